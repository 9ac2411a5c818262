#include "calendar_plugin.h"

#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

#include <brookvale/calendarwidget.h>

#include "appearance_task_menu.h"

namespace brookvale::designer {

CalendarPlugin::CalendarPlugin(QObject* parent) : QObject(parent) {}

// As the form file names the class, so that a loader finds this plugin for it.
QString CalendarPlugin::name() const { return QStringLiteral("brookvale::CalendarWidget"); }

QString CalendarPlugin::group() const { return QStringLiteral("Brookvale"); }

QString CalendarPlugin::toolTip() const { return tr("Month-view calendar"); }

QString CalendarPlugin::whatsThis() const
{
    return tr("A month-view calendar with a navigation bar; the date is its USER property, and "
              "aboutToChangeDate can refuse a date before it changes.");
}

// In angle brackets, so that Designer writes a global include into the form for uic.
QString CalendarPlugin::includeFile() const { return QStringLiteral("<brookvale/calendarwidget.h>"); }

QIcon CalendarPlugin::icon() const { return CalendarWidget::calendarIcon(); }

bool CalendarPlugin::isContainer() const { return false; }

QString CalendarPlugin::domXml() const
{
    return QStringLiteral(R"(<ui language="c++" displayname="Calendar">
 <widget class="brookvale::CalendarWidget" name="calendar">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>232</width><height>176</height></rect>
  </property>
 </widget>
</ui>
)");
}

QWidget* CalendarPlugin::createWidget(QWidget* parent) { return new CalendarWidget(parent); }

bool CalendarPlugin::isInitialized() const { return m_isInitialized; }

void CalendarPlugin::initialize(QDesignerFormEditorInterface* core)
{
    if (m_isInitialized) {
        return;
    }
    m_isInitialized = true;
    // QUiLoader has no form editor and so no task menus.
    if (core && core->extensionManager()) {
        QExtensionManager* manager = core->extensionManager();
        manager->registerExtensions(new AppearanceTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
    }
}

}  // namespace brookvale::designer
