/*
 * Adds a context-menu action to a calendar on a Designer form. The extension manager asks the
 * factory for a task menu, whose action runs the property pages on a copy through EditOnCopy; the
 * differences that come back are then written to the form as one command.
 */
#include "appearance_task_menu.h"

#include <QAction>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>

#include <brookvale/calendarwidget.h>

#include "appearance_edit.h"

namespace brookvale::designer {

AppearanceTaskMenu::AppearanceTaskMenu(CalendarWidget* calendar, QObject* parent)
    : QObject(parent), m_calendar(calendar), m_edit(new QAction(tr("Edit Appearance..."), this))
{
    connect(m_edit, &QAction::triggered, this, &AppearanceTaskMenu::editAppearance);
}

QAction* AppearanceTaskMenu::preferredEditAction() const { return m_edit; }

QList<QAction*> AppearanceTaskMenu::taskActions() const { return {m_edit}; }

void AppearanceTaskMenu::editAppearance()
{
    // Without a form there is nowhere to put what the pages apply.
    QDesignerFormWindowInterface* form =
        m_calendar ? QDesignerFormWindowInterface::findFormWindow(m_calendar) : nullptr;
    if (!form) {
        return;
    }
    QWidget* dialogParent = m_calendar->window();
    // The call has to block until the pages are closed, because EditOnCopy compares and destroys
    // the copy as soon as it returns.
    const QList<PropertyValue> changes =
        EditOnCopy(*m_calendar, [&](CalendarWidget& copy) { copy.showPropertyPages(dialogParent); });
    // No changes means no empty undo step. The QPointer is tested again because it turns null if
    // the calendar was deleted while the pages were open.
    if (changes.isEmpty() || !m_calendar) {
        return;
    }
    // Through the cursor, as the property editor writes: recorded, undoable and saved with the form.
    form->beginCommand(tr("Edit Appearance"));
    for (const PropertyValue& change : changes) {
        form->cursor()->setWidgetProperty(m_calendar, QString::fromLatin1(change.name), change.value);
    }
    form->endCommand();
}

AppearanceTaskMenuFactory::AppearanceTaskMenuFactory(QExtensionManager* parent) : QExtensionFactory(parent) {}

QObject* AppearanceTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const
{
    auto* calendar = qobject_cast<CalendarWidget*>(object);
    // Null tells the manager that this factory has nothing for that object or interface.
    if (!calendar || iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension))) {
        return nullptr;
    }
    return new AppearanceTaskMenu(calendar, parent);
}

}  // namespace brookvale::designer
