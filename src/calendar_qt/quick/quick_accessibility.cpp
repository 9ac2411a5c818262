#include "calendar_qt/quick/quick_accessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include "calendar_qt/accessible_calendar.h"
#include "calendar_qt/accessible_day_grid.h"
#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "host/quick/quick_components.h"
#include "host/quick/quick_control_host.h"
#include "host/quick/signal_relay.h"
#include "host/quick/site_item.h"

namespace bv {

namespace {

// The face of an item of the control's (its window, its focus box): its object, window and place,
// its parent in Qt Quick's tree, its focus, and the focus as its one action.
class QuickItemFace : public QAccessibleObject, public QAccessibleActionInterface {
public:
    QuickItemFace(QQuickItem* item, QAccessible::Role role) : QAccessibleObject(item), m_role(role) {}

    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return item() ? item()->window() : nullptr; }
    // As Qt Quick finds an item's parent: the nearest ancestor with an interface, else the window.
    QAccessibleInterface* parent() const override
    {
        QQuickItem* self = item();
        QQuickWindow* quickWindow = self ? self->window() : nullptr;
        if (!quickWindow) return nullptr;
        for (QQuickItem* above = self->parentItem(); above && above != quickWindow->contentItem(); above = above->parentItem()) {
            if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(above)) return found;
        }
        return QAccessible::queryAccessibleInterface(quickWindow);
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override
    {
        QQuickItem* self = item();
        if (!self || !self->window()) return {};
        const QPointF topLeft = self->mapToGlobal(QPointF(0, 0));
        return QRect(topLeft.toPoint(), self->size().toSize());
    }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        QQuickItem* self = item();
        if (!self) return state;
        state.invisible = !self->isVisible();
        state.focusable = self->activeFocusOnTab();
        state.focused = self->hasActiveFocus();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && state().focusable) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {setFocusAction()}; }
    // The focus comes with the window's: a reader's grab of it is where the keys then go.
    void doAction(const QString& name) override
    {
        if (name != setFocusAction() || !item()) return;
        if (QQuickWindow* window = item()->window()) window->requestActivate();
        item()->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAccessible::Role m_role;
};

// The Qt Quick container's side of the tree: the site item and the Controls items over it.
class QuickAccessSite final : public CalendarAccessSite {
public:
    explicit QuickAccessSite(QuickControlHost& host) : m_host(host) {}

    std::unique_ptr<CalendarAccessSite> clone() const override { return std::make_unique<QuickAccessSite>(m_host); }
    const Calendar* calendar() const override { return CalendarOf(m_host.control()); }
    const DateServices& dates() const override { return m_host.Dates(); }
    QPoint toGlobal(QPoint client) const override { return m_host.siteItem()->mapToGlobal(QPointF(client)).toPoint(); }
    QPoint fromGlobal(QPoint global) const override
    {
        return m_host.siteItem()->mapFromGlobal(QPointF(global)).toPoint();
    }
    QObject* objectOf(const Widget* widget) const override { return widget ? m_host.quickItem(widget->Name()) : nullptr; }
    QRect globalRectOf(const Widget* widget) const override
    {
        const QQuickItem* item = widget ? m_host.quickItem(widget->Name()) : nullptr;
        if (!item) return {};
        return QRect(item->mapToGlobal(QPointF(0, 0)).toPoint(), item->size().toSize());
    }
    void clickAt(float x, float y) override
    {
        m_host.deliverMouseDown(1, 0, x, y);
        m_host.deliverClick();
    }

private:
    QuickControlHost& m_host;
};

QAccessibleInterface* QuickCalendarAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* window = dynamic_cast<SiteItem*>(object)) {
        QuickControlHost& host = window->host();
        if (!CalendarOf(host.control())) return nullptr;
        return NewCalendarWindowAccessible(AccessibleFace::make<QuickItemFace>(window, QAccessible::Grouping),
                                           std::make_unique<QuickAccessSite>(host));
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    auto* window = item ? dynamic_cast<SiteItem*>(item->parentItem()) : nullptr;
    const Calendar* calendar = window ? CalendarOf(window->host().control()) : nullptr;
    if (calendar && window->host().quickItem(calendar->Widgets().ctlFocus->Name()) == item) {
        return new DayGridAccessible(AccessibleFace::make<QuickItemFace>(item, QAccessible::Table),
                                     std::make_unique<QuickAccessSite>(window->host()));
    }
    return nullptr;
}

// Qt Quick makes the interfaces of its items as soon as they are made, while a reader listens:
// the window's and the focus box's were then made before the control they belong to was sited,
// as Qt Quick's own. They go, as objects a reader is told are gone, for the calendar's to come.
void ForgetInterfaceMadeBefore(QObject* object)
{
    if (!object || !QAccessible::isActive()) return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (!made || dynamic_cast<FacedAccessible*>(made)) return;
    QAccessibleEvent gone(made, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// An attached property of the item's that keeps the value given: a Controls item sets some of its
// own when a reader starts to listen (a text field its description, to its placeholder text).
void KeepAttached(QuickComponents& components, QQuickItem* item, const char* name, const QString& value)
{
    QQmlProperty property = components.attached(item, name);
    property.write(value);
    auto* keeper = new SignalRelay(item, [property, value]() mutable {
        if (property.read().toString() != value) property.write(value);
    });
    property.connectNotifySignal(keeper, SLOT(relay()));
}

}  // namespace

void EnableQuickCalendarAccessibility(QuickControlHost& host)
{
    QAccessible::installFactory(QuickCalendarAccessibleFactory);
    const Calendar* calendar = CalendarOf(host.control());
    if (!calendar) return;
    QuickComponents& components = QuickComponents::of(host.engine());
    // An item with an Accessible of its own is a node of Qt Quick's tree.
    components.attached(host.siteItem(), "Accessible.role").write(static_cast<int>(QAccessible::Grouping));
    components.attached(host.siteItem(), "Accessible.name").write(QStringLiteral("Calendar"));
    QQuickItem* focusBox = host.quickItem(calendar->Widgets().ctlFocus->Name());
    ForgetInterfaceMadeBefore(host.siteItem());
    ForgetInterfaceMadeBefore(focusBox);
    FollowCalendarForScreenReaders(host, *calendar, focusBox, [&](Widget& widget, const QString& name, const QString& description) {
        QQuickItem* item = host.quickItem(widget.Name());
        if (!item) return;
        // A combo box is named by the text it shows, as Qt names one on Linux.
        if (!item->inherits("QQuickComboBox")) KeepAttached(components, item, "Accessible.name", name);
        KeepAttached(components, item, "Accessible.description", description);
    });
}

void InstallQuickCalendarAccessibility() { QuickControlHost::addSitingHook(&EnableQuickCalendarAccessibility); }

}  // namespace bv
