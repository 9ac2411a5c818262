// "Edit Appearance..." in Designer's context menu of a calendar: the calendar's own property pages
// (Appearance with its live preview, Font, Color). What the user applies goes to the form through
// the form window's cursor, one undo step for the lot.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

class QAction;

namespace brookvale {
class CalendarWidget;
}

namespace brookvale::designer {

class AppearanceTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    AppearanceTaskMenu(CalendarWidget* calendar, QObject* parent);

    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

private:
    void editAppearance();

    QPointer<CalendarWidget> m_calendar;
    QAction* m_edit;
};

class AppearanceTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT

public:
    explicit AppearanceTaskMenuFactory(QExtensionManager* parent);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};

}  // namespace brookvale::designer
