/*
 * Builds the tree a screen reader walks for a sited Calendar and keeps the reader told of changes.
 * Qt asks CalendarAccessibleFactory for a widget's interface: the control's window becomes a
 * group, the focus box a day table, and other widgets are left to Qt. The group collects its
 * children anew on each request, so visibility and read-only settings show at once. A follower on
 * the focus box and two listeners on the control's notices pass focus, date and setting changes to
 * the first day table, which sends the events. EnableCalendarAccessibility ties these halves
 * together for one host.
 */
#include "calendar_qt/accessible_calendar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

#include "calendar_qt/accessible_day_grid.h"
#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/site_widget.h"

namespace bv {

namespace {

// The month or the year of a read-only bar, which the control paints as a caption where the
// hidden widget stands: static text with the caption's words as its name.
class CaptionAccessible final : public QAccessibleInterface {
public:
    // The values index m_captionIds of the window, Month at 0 and Year at 1, so a further part
    // needs a larger array there.
    enum class Part { Month, Year };

    // Keeps a plain reference to the window; that holds because the window deletes its captions in
    // its own destructor.
    CaptionAccessible(FacedAccessible& window, Part part) : m_window(window), m_part(part) {}

    bool isValid() const override { return m_window.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &m_window; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const Calendar* calendar = m_window.calendar();
        if (!calendar) return {};
        if (t == QAccessible::Description) return m_part == Part::Month ? QStringLiteral("Month") : QStringLiteral("Year");
        if (t != QAccessible::Name) return {};
        const CalendarWidgets& widgets = calendar->Widgets();
        if (m_part == Part::Year) return QString::fromStdString(widgets.txtYear->Text());
        // No month chosen gives a negative index and so an empty name; a failing lookup gives the
        // same, as no exception may reach Qt from here.
        try {
            const int index = widgets.cbxMonth->ListIndex();
            return index < 0 ? QString() : QString::fromStdString(widgets.cbxMonth->ItemText(index));
        } catch (...) {
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Where the widget whose place the caption takes stands.
    QRect rect() const override
    {
        const Calendar* calendar = m_window.calendar();
        if (!calendar) return {};
        const CalendarWidgets& widgets = calendar->Widgets();
        // The cast gives both branches of the conditional one pointer type; the two widgets have
        // different ones.
        return m_window.site().globalRectOf(m_part == Part::Month ? static_cast<Widget*>(widgets.cbxMonth) : widgets.txtYear);
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    FacedAccessible& m_window;
    Part m_part;
};

// The control's window: a group of the bar's parts, left to right, and then the day grid.
class CalendarWindowAccessible final : public FacedAccessible {
public:
    using FacedAccessible::FacedAccessible;

    // The captions are registered with Qt by this window and have no object whose end would remove
    // them. An id of 0 marks a caption that was not asked for.
    ~CalendarWindowAccessible() override
    {
        for (const QAccessible::Id id : m_captionIds) {
            if (id) QAccessible::deleteAccessibleInterface(id);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = faceText(t);
        if (t == QAccessible::Name && own.isEmpty()) return QStringLiteral("Calendar");
        return own;
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    // Counted from a fresh list, as in child and indexOfChild, so an index holds only until a
    // widget is hidden or a read-only setting changes.
    int childCount() const override { return static_cast<int>(parts().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto shown = parts();
        return index >= 0 && index < static_cast<int>(shown.size()) ? shown[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto shown = parts();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QAccessibleInterface* part : parts()) {
            if (part->rect().contains(x, y)) return part;
        }
        return nullptr;
    }

private:
    // The one source of the children and their order. A hidden widget is left out, so with the
    // previous button hidden the month moves from index 1 to index 0. Without a calendar the list
    // is empty.
    std::vector<QAccessibleInterface*> parts() const
    {
        std::vector<QAccessibleInterface*> shown;
        const Calendar* control = calendar();
        if (!control) return shown;
        const CalendarWidgets& widgets = control->Widgets();
        // Skips a widget that is null or hidden, or for which the site has no object or Qt no
        // interface, so the list holds no null entry from the bar.
        const auto addWidget = [&](const Widget* widget) {
            QObject* object = widget && widget->Visible() ? site().objectOf(widget) : nullptr;
            if (QAccessibleInterface* face = object ? QAccessible::queryAccessibleInterface(object) : nullptr) {
                shown.push_back(face);
            }
        };
        addWidget(widgets.btnPrev);
        // The caption is added without a look at the widget's visibility, since the widget is
        // hidden while its caption stands in for it.
        if (control->MonthReadOnly() != 0) {
            shown.push_back(caption(CaptionAccessible::Part::Month));
        } else {
            addWidget(widgets.cbxMonth);
        }
        if (control->YearReadOnly() != 0) {
            shown.push_back(caption(CaptionAccessible::Part::Year));
        } else {
            addWidget(widgets.txtYear);
        }
        addWidget(widgets.btnNext);
        QObject* grid = site().objectOf(widgets.ctlFocus);
        QAccessibleInterface* face = grid ? QAccessible::queryAccessibleInterface(grid) : nullptr;
        // The focus box leads to the first month's table, which knows the others. An interface of
        // another class is taken as a single child.
        if (auto* first = dynamic_cast<DayGridAccessible*>(face)) {
            // A table per month shown, in panel order.
            for (DayGridAccessible* table : first->tables()) shown.push_back(table);
        } else if (face) {
            shown.push_back(face);
        }
        return shown;
    }

    // Makes the caption on first request and hands out the same object afterwards, so that
    // indexOfChild can compare pointers. The const_cast is needed because parent() gives out a
    // window that is not const.
    QAccessibleInterface* caption(CaptionAccessible::Part part) const
    {
        QAccessible::Id& id = m_captionIds[static_cast<size_t>(part)];
        if (!id) {
            id = QAccessible::registerAccessibleInterface(
                new CaptionAccessible(const_cast<CalendarWindowAccessible&>(*this), part));
        }
        return QAccessible::accessibleInterface(id);
    }

    // Mutable because child and childAt, which are const, may have to create a caption.
    mutable std::array<QAccessible::Id, 2> m_captionIds{};
};

// The widget container's side of the tree: the SiteWidget and the widgets over it.
class WidgetAccessSite final : public CalendarAccessSite {
public:
    explicit WidgetAccessSite(ControlHost& host) : m_host(host) {}

    // Each further month's table owns a site of its own, so a copy over the same host is handed
    // out.
    std::unique_ptr<CalendarAccessSite> clone() const override { return std::make_unique<WidgetAccessSite>(m_host); }
    const Calendar* calendar() const override { return CalendarOf(m_host); }
    const DateServices& dates() const override { return m_host.Dates(); }
    QPoint toGlobal(QPoint client) const override { return m_host.siteWidget()->mapToGlobal(client); }
    QPoint fromGlobal(QPoint global) const override { return m_host.siteWidget()->mapFromGlobal(global); }
    QObject* objectOf(const Widget* widget) const override { return widget ? m_host.qtWidget(widget->Name()) : nullptr; }
    QRect globalRectOf(const Widget* widget) const override
    {
        const QWidget* qt = widget ? m_host.qtWidget(widget->Name()) : nullptr;
        if (!qt) return {};
        // A widget's position counts from its parent's corner, so the parent, not the widget, maps
        // it to the screen.
        return QRect(qt->parentWidget()->mapToGlobal(qt->pos()), qt->size());
    }
    // The click itself carries no point: the mouse-down must come first to tell the control where
    // it falls.
    void clickAt(float x, float y) override
    {
        m_host.deliverMouseDown(1, 0, x, y);
        m_host.deliverClick();
    }

private:
    ControlHost& m_host;
};

// Returns null for whatever is not the control's window or its focus box; Qt then goes on to its
// other factories and gives the bar's buttons their usual interfaces.
QAccessibleInterface* CalendarAccessibleFactory(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (ControlHost* host = ControlHostOf(widget)) {
        if (!CalendarOf(*host)) return nullptr;
        return NewCalendarWindowAccessible(AccessibleFace::make<QAccessibleWidget>(widget, QAccessible::Grouping),
                                           std::make_unique<WidgetAccessSite>(*host));
    }
    // The widgets of the control are children of its window, so the host is found through the
    // parent. Only the one standing for ctlFocus becomes the day table.
    ControlHost* host = ControlHostOf(widget->parentWidget());
    const Calendar* calendar = host ? CalendarOf(*host) : nullptr;
    if (calendar && host->qtWidget(calendar->Widgets().ctlFocus->Name()) == widget) {
        return new DayGridAccessible(AccessibleFace::make<QAccessibleWidget>(widget, QAccessible::Table),
                                     std::make_unique<WidgetAccessSite>(*host));
    }
    return nullptr;
}

// Asking Qt creates the interface if there is none yet. The cast gives null when there is none or
// it is of another class, and callers then say nothing.
DayGridAccessible* GridOf(QObject* focusBox)
{
    return dynamic_cast<DayGridAccessible*>(QAccessible::queryAccessibleInterface(focusBox));
}

// Tells the grid's interface of the focus box's focus once the toolkit has announced the focus
// box itself, so the selected cell is the last thing focused.
class GridFocusFollower final : public QObject {
public:
    // Made a child of the focus box, so it is deleted with it; the listeners of
    // FollowCalendarForScreenReaders rely on that to know whether the box still exists.
    explicit GridFocusFollower(QObject* focusBox) : QObject(focusBox), m_focusBox(focusBox)
    {
        focusBox->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_focusBox && event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            // Queued, so it runs after the current focus event is dealt with; a direct call would
            // come before Qt's own notice. With the follower as context, the call is dropped if
            // the box goes first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (DayGridAccessible* grid = GridOf(m_focusBox)) grid->announceFocusedCell();
                },
                Qt::QueuedConnection);
        }
        // The event is watched and not consumed, so the focus box still handles it.
        return false;
    }

private:
    QObject* m_focusBox;
};

}  // namespace

QAccessibleInterface* NewCalendarWindowAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site)
{
    return new CalendarWindowAccessible(std::move(face), std::move(site));
}

// The names are given once, during this call, and `name` is not kept. The listeners stay with
// `notices`, possibly longer than the focus box, so they check `alive` before touching it.
void FollowCalendarForScreenReaders(SiteNotices& notices, const Calendar& calendar, QObject* focusBox,
                                    const AccessibleNamer& name)
{
    const CalendarWidgets& widgets = calendar.Widgets();
    struct Naming {
        Widget* widget;
        const char* name;
        const char* description;
    };
    const std::array<Naming, 4> namings{{
        {widgets.btnPrev, "Previous month", "Go To Previous Month"},
        {widgets.btnNext, "Next month", "Go To Next Month"},
        // On Linux Qt names a combo box by its current text, the month on show; "Month" is its name
        // elsewhere and its description here.
        {widgets.cbxMonth, "Month", "Month"},
        {widgets.txtYear, "Year", "Type a year and press Enter to show it"},
    }};
    for (const Naming& naming : namings) {
        if (naming.widget) name(*naming.widget, QString::fromUtf8(naming.name), QString::fromUtf8(naming.description));
    }

    // Without a focus box there is no table to speak for, so the bar's names are all that is set.
    if (!focusBox) return;
    auto* follower = new GridFocusFollower(focusBox);
    const QPointer<QObject> alive(follower);
    notices.addEventListener([alive, focusBox](int32_t dispid, std::vector<Variant>& args) {
        // The old and the new date are read from args[0] and args[1], so a shorter list is
        // dropped. `alive` is tested before GridOf, which would otherwise be given a deleted
        // object.
        if (dispid != kEventDateChange || !alive || !QAccessible::isActive() || args.size() < 2) return;
        if (DayGridAccessible* grid = GridOf(focusBox)) {
            try {
                const double oldDate = ToDate(args[0]);
                const double newDate = ToDate(args[1]);
                // Setting the date it already has moves nothing, and announcing it would make a
                // reader repeat the day.
                if (oldDate != newDate) grid->announceDateChange(oldDate, newDate);
            } catch (...) {
                // A date outside the calendar's range is nothing to announce.
            }
        }
    });
    notices.addSettingListener([alive, focusBox](int32_t setting) {
        if (!alive || !QAccessible::isActive()) return;
        DayGridAccessible* grid = GridOf(focusBox);
        if (!grid) return;
        switch (static_cast<CalendarSetting>(setting)) {
        // The cells move with the week column, the direction and the bar.
        case CalendarSetting::WeekNumbersShown:
        case CalendarSetting::RightToLeft:
        case CalendarSetting::NavigationBarHidden:
            // Passes true only for the week numbers, which add or remove row headers; the other
            // two settings only move what is there.
            grid->announceTableReshaped(static_cast<CalendarSetting>(setting) == CalendarSetting::WeekNumbersShown);
            break;
        // What the cells say of themselves and whether they can be picked.
        case CalendarSetting::DateRange:
        case CalendarSetting::TodayMarked:
        case CalendarSetting::DateLooks:
        case CalendarSetting::DateFilter:
            grid->announceCellsRestated();
            break;
        case CalendarSetting::MonthsShown: grid->announceMonthsShown(); break;
        case CalendarSetting::ShownMonths: grid->announceShownMonths(); break;
        case CalendarSetting::SelectionMode: grid->announceSelectionModeChanged(); break;
        case CalendarSetting::Selection: grid->announceSelectionChanged(); break;
        // A new limit alters no name, state or selection by itself, so there is nothing to tell.
        case CalendarSetting::MaximumRangeLength: break;
        case CalendarSetting::SelectionHidden:
            // The option says hidden while the method asks for shown, hence the negation.
            if (const Calendar* control = grid->calendar()) grid->announceSelectionShown(!control->Options().SelectionHidden);
            break;
        default:
            break;
        }
    });
}

// Goes through for each host. Qt ignores a factory function it already has, so only the names and
// the listeners are added per control.
void EnableCalendarAccessibility(ControlHost& host)
{
    QAccessible::installFactory(CalendarAccessibleFactory);
    const Calendar* calendar = CalendarOf(host);
    if (!calendar) return;
    // The lambda may hold the host by reference because it is used only while this call runs.
    FollowCalendarForScreenReaders(host, *calendar, host.qtWidget(calendar->Widgets().ctlFocus->Name()),
                                   [&host](Widget& widget, const QString& name, const QString& description) {
                                       if (QWidget* qt = host.qtWidget(widget.Name())) {
                                           qt->setAccessibleName(name);
                                           qt->setAccessibleDescription(description);
                                       }
                                   });
}

void InstallCalendarAccessibility() { ControlHost::addSitingHook(&EnableCalendarAccessibility); }

}  // namespace bv
