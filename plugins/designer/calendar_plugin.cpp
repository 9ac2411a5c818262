/*
 * Describes two widgets to Qt's form tools and creates them on demand. A host takes the plugin
 * objects from the collection, reads their texts, icon and XML, and calls createWidget for each
 * instance. The calendar plugin also registers a task menu factory when it is initialized with a
 * form editor, while the date field plugin ignores that argument. The calendar's icon comes from
 * its widget class; the date field's is painted here.
 */
#include "calendar_plugin.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

#include <algorithm>

#include <brookvale/calendarwidget.h>
#include <brookvale/dateedit.h>

#include "appearance_task_menu.h"

namespace brookvale::designer {

BrookvaleWidgets::BrookvaleWidgets(QObject* parent) : QObject(parent)
{
    // The collection is the QObject parent of both plugins and deletes them with itself, so the
    // list can hold plain pointers.
    m_widgets << new CalendarPlugin(this) << new DateEditPlugin(this);
}

QList<QDesignerCustomWidgetInterface*> BrookvaleWidgets::customWidgets() const { return m_widgets; }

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
    // The class attribute has to equal name(), or the tool cannot match the snippet to this
    // plugin. The geometry gives a newly dropped calendar its starting size.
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
    // A second call would register another factory with the same manager.
    if (m_isInitialized) {
        return;
    }
    // Set before the form editor is looked at, so a first call with a null core counts as the
    // initialization too.
    m_isInitialized = true;
    // QUiLoader has no form editor and so no task menus.
    if (core && core->extensionManager()) {
        // The manager is also the factory's parent, so the factory lives as long as the manager
        // that may call it.
        QExtensionManager* manager = core->extensionManager();
        manager->registerExtensions(new AppearanceTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
    }
}

namespace {

// Drawn at each size the icon holds rather than scaled from one picture, so that the widget box's
// small size stays sharp.
QPixmap FieldPicture(int s, bool disabled)
{
    QPixmap picture(s, s);
    // A new QPixmap starts with undefined content; the fill keeps the parts that nothing paints
    // see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Takes fractions of the side, so one layout serves every size: at 16 pixels, at(0.25, 0.38,
    // 0.72, 0.6) starts at (4, 6.08) and is 11.52 wide and 9.6 high.
    const auto at = [&](double x, double y, double w, double h) { return QRectF(x * s, y * s, w * s, h * s); };
    const QColor ink = disabled ? QColor(0x80, 0x80, 0x80) : QColor(0x20, 0x20, 0x20);
    painter.setRenderHint(QPainter::Antialiasing);
    // The page that drops down: a maroon binding over a white sheet with a grid of days.
    const QRectF page = at(0.25, 0.38, 0.72, 0.6);
    painter.fillRect(page, Qt::white);
    painter.fillRect(at(0.25, 0.38, 0.72, 0.12), disabled ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x80, 0, 0));
    // The outline never gets thinner than one pixel: sides up to 32 give 1, 48 gives 1.5 and 64
    // gives 2.
    painter.setPen(QPen(ink, std::max(1.0, s / 32.0)));
    // Outlined after the fills, which would otherwise cover the inner half of the line.
    painter.drawRect(page);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(at(0.31 + column * 0.16, 0.56 + row * 0.13, 0.08, 0.07), ink);
    // The field: a white box with its drop-down button at the right.
    const QRectF field = at(0.02, 0.04, 0.96, 0.28);
    painter.fillRect(field, Qt::white);
    painter.drawRect(field);
    // Shares the field's top, height and right edge (0.74 + 0.24 = 0.02 + 0.96 = 0.98), so its
    // left edge reads as the divider.
    const QRectF button = at(0.74, 0.04, 0.24, 0.28);
    painter.fillRect(button, QColor(0xd4, 0xd0, 0xc8));
    painter.drawRect(button);
    QPainterPath arrow;
    // A triangle pointing down, its tip at 0.86, the middle of the button (0.74 + 0.24 / 2).
    arrow.moveTo(0.80 * s, 0.14 * s);
    arrow.lineTo(0.92 * s, 0.14 * s);
    arrow.lineTo(0.86 * s, 0.23 * s);
    arrow.closeSubpath();
    painter.fillPath(arrow, ink);
    painter.fillRect(at(0.08, 0.12, 0.5, 0.1), ink);  // the date's text
    return picture;
}

}  // namespace

DateEditPlugin::DateEditPlugin(QObject* parent) : QObject(parent) {}

QString DateEditPlugin::name() const { return QStringLiteral("brookvale::DateEdit"); }

QString DateEditPlugin::group() const { return QStringLiteral("Brookvale"); }

QString DateEditPlugin::toolTip() const { return tr("Date field with a calendar drop-down"); }

QString DateEditPlugin::whatsThis() const
{
    return tr("A date field whose drop-down is the month-view calendar; an empty field holds no "
              "date, so that a NULL column stays NULL, and aboutToChangeDate can refuse a date.");
}

QString DateEditPlugin::includeFile() const { return QStringLiteral("<brookvale/dateedit.h>"); }

QIcon DateEditPlugin::icon() const { return fieldIcon(); }

QIcon DateEditPlugin::fieldIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(FieldPicture(side, false), QIcon::Normal);
        // The grey variant is supplied so that QIcon need not derive a disabled look from the
        // normal picture.
        icon.addPixmap(FieldPicture(side, true), QIcon::Disabled);
    }
    return icon;
}

bool DateEditPlugin::isContainer() const { return false; }

QString DateEditPlugin::domXml() const
{
    return QStringLiteral(R"(<ui language="c++" displayname="Date Field with Calendar">
 <widget class="brookvale::DateEdit" name="dateEdit">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>120</width><height>24</height></rect>
  </property>
 </widget>
</ui>
)");
}

QWidget* DateEditPlugin::createWidget(QWidget* parent) { return new DateEdit(parent); }

bool DateEditPlugin::isInitialized() const { return m_isInitialized; }

// Nothing is registered here, so the form editor may be null.
void DateEditPlugin::initialize(QDesignerFormEditorInterface*) { m_isInitialized = true; }

}  // namespace brookvale::designer
