/*
 * Presents the calendar to screen readers through Qt's accessibility interfaces. A factory gives
 * the control's window a group whose children are the navigation bar's parts and the day grid, and
 * gives the focus box the grid's own interface. Captions that the control paints for a read-only
 * month or year have no widget on show, so they get interfaces registered by hand.
 * EnableCalendarAccessibility installs the factory, names the bar's widgets, and then turns focus,
 * date and setting changes into announcements by the grid.
 */
#include "host/qt/accessible_calendar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>

#include <array>
#include <vector>

#include "control/calendar.h"
#include "host/qt/accessible_day_grid.h"
#include "host/qt/control_host.h"
#include "host/qt/site_widget.h"

namespace bv {

namespace {

// A cross cast: Widget is the host's own interface, and the result is null for a null pointer or a
// widget that is not a QWidget.
QWidget* QtOf(Widget* widget) { return dynamic_cast<QWidget*>(widget); }

// The month or the year of a read-only bar, which the control paints as a caption where the
// hidden widget stands: static text with the caption's words as its name.
class CaptionAccessible final : public QAccessibleInterface {
public:
    enum class Part { Month, Year };

    CaptionAccessible(QAccessibleInterface& site, ControlHost& host, Part part) : m_site(site), m_host(host), m_part(part) {}

    // The host can outlast its calendar, so both the parent interface and the calendar are
    // checked.
    bool isValid() const override { return m_site.isValid() && CalendarOf(m_host) != nullptr; }
    // There is no QObject behind a caption, so Qt cannot tie its interface to an object's end;
    // CalendarAccessible deletes it by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_site.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &m_site; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const Calendar* calendar = CalendarOf(m_host);
        if (!calendar) return {};
        if (t == QAccessible::Description) return m_part == Part::Month ? QStringLiteral("Month") : QStringLiteral("Year");
        if (t != QAccessible::Name) return {};
        const CalendarWidgets& widgets = calendar->Widgets();
        // The hidden widgets still hold the current values, so the words are read from them and
        // not kept here.
        if (m_part == Part::Year) return QString::fromStdString(widgets.txtYear->Text());
        try {
            const int index = widgets.cbxMonth->ListIndex();
            // A list with nothing selected has a negative index and gives an empty name.
            return index < 0 ? QString() : QString::fromStdString(widgets.cbxMonth->ItemText(index));
        } catch (...) {
            // A failed lookup becomes an empty name, since the exception would otherwise pass into
            // Qt's accessibility code.
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const QWidget* hidden = shownIn();
        if (!hidden) return {};
        // pos() is relative to the parent, so the parent does the mapping: a widget at (40, 4) in
        // a parent whose corner is at (100, 200) on the screen gives (140, 204).
        return QRect(hidden->parentWidget()->mapToGlobal(hidden->pos()), hidden->size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    // The widget whose place the caption takes.
    const QWidget* shownIn() const
    {
        const Calendar* calendar = CalendarOf(m_host);
        if (!calendar) return nullptr;
        const CalendarWidgets& widgets = calendar->Widgets();
        return m_part == Part::Month ? QtOf(widgets.cbxMonth) : QtOf(widgets.txtYear);
    }

    QAccessibleInterface& m_site;
    ControlHost& m_host;
    Part m_part;
};

// The control's window: a group of the bar's parts, left to right, and then the day grid.
class CalendarAccessible final : public QAccessibleWidget {
public:
    explicit CalendarAccessible(SiteWidget* site) : QAccessibleWidget(site, QAccessible::Grouping), m_host(site->host()) {}

    ~CalendarAccessible() override
    {
        // The captions hold a reference to this object, so they must go with it. An id of 0 marks
        // a caption that was never asked for.
        for (const QAccessible::Id id : m_captionIds) {
            if (id) QAccessible::deleteAccessibleInterface(id);
        }
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && CalendarOf(m_host) != nullptr; }
    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget by the application wins over this one.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return QStringLiteral("Calendar");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(parts().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto shown = parts();
        return index >= 0 && index < static_cast<int>(shown.size()) ? shown[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares pointers, which works because caption() returns the same interface for a part
        // each time.
        const auto shown = parts();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The coordinates are the screen's, as are the parts' rectangles; where parts overlap, the
        // earlier one in the list wins.
        for (QAccessibleInterface* part : parts()) {
            if (part->rect().contains(x, y)) return part;
        }
        return nullptr;
    }

private:
    // Built anew at each call, so a change of the read-only settings or of a widget's visibility
    // shows at once. With all shown, the order is previous, month, year, next, grid, or indexes 0
    // to 4; hiding the previous button moves the month from 1 to 0. An index is therefore good
    // only until the next such change.
    std::vector<QAccessibleInterface*> parts() const
    {
        std::vector<QAccessibleInterface*> shown;
        const Calendar* calendar = CalendarOf(m_host);
        if (!calendar) return shown;
        const CalendarWidgets& widgets = calendar->Widgets();
        const auto addWidget = [&](Widget* widget) {
            QWidget* qt = QtOf(widget);
            if (qt && !qt->isHidden()) {
                if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(qt)) shown.push_back(face);
            }
        };
        addWidget(widgets.btnPrev);
        if (calendar->MonthReadOnly() != 0) {
            shown.push_back(caption(CaptionAccessible::Part::Month));
        } else {
            addWidget(widgets.cbxMonth);
        }
        if (calendar->YearReadOnly() != 0) {
            shown.push_back(caption(CaptionAccessible::Part::Year));
        } else {
            addWidget(widgets.txtYear);
        }
        addWidget(widgets.btnNext);
        // Added without the visibility test of the bar's widgets, because this box stands for the
        // whole painted day grid.
        if (QWidget* grid = QtOf(widgets.ctlFocus)) {
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid)) shown.push_back(face);
        }
        return shown;
    }

    QAccessibleInterface* caption(CaptionAccessible::Part part) const
    {
        // Month is slot 0 and Year slot 1, so the array's size must follow the number of parts.
        QAccessible::Id& id = m_captionIds[static_cast<size_t>(part)];
        if (!id) {
            // Registered on first use; Qt then owns the interface under its id. The cast is needed
            // because a caption's parent() returns a non-const pointer.
            id = QAccessible::registerAccessibleInterface(
                new CaptionAccessible(const_cast<CalendarAccessible&>(*this), m_host, part));
        }
        return QAccessible::accessibleInterface(id);
    }

    ControlHost& m_host;
    mutable std::array<QAccessible::Id, 2> m_captionIds{};
};

// The host of a widget that is a control's window, or of the focus box inside one.
ControlHost* HostOfWindow(QObject* object)
{
    // A null object gives null, so the factory may pass the parent of a widget that has none.
    auto* site = dynamic_cast<SiteWidget*>(object);
    return site ? &site->host() : nullptr;
}

QAccessibleInterface* CalendarAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (ControlHost* host = HostOfWindow(object)) {
        // Null leaves the object to Qt's other factories. The static_cast holds because
        // HostOfWindow has just matched the type.
        return CalendarOf(*host) ? new CalendarAccessible(static_cast<SiteWidget*>(object)) : nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    ControlHost* host = widget ? HostOfWindow(widget->parentWidget()) : nullptr;
    const Calendar* calendar = host ? CalendarOf(*host) : nullptr;
    // Other children of the site, such as the buttons, fall through and keep Qt's standard
    // interfaces.
    if (calendar && QtOf(calendar->Widgets().ctlFocus) == widget) return new DayGridAccessible(widget, *host);
    return nullptr;
}

DayGridAccessible* GridOf(QWidget* focusBox)
{
    return dynamic_cast<DayGridAccessible*>(QAccessible::queryAccessibleInterface(focusBox));
}

// Tells the grid's interface of the focus box's focus once Qt has announced the focus box itself,
// so the selected cell is the last thing focused.
class GridFocusFollower final : public QObject {
public:
    // As a child of the focus box the filter is destroyed with it, so m_focusBox stays valid for
    // as long as the filter exists.
    explicit GridFocusFollower(QWidget* focusBox) : QObject(focusBox), m_focusBox(focusBox)
    {
        focusBox->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_focusBox && event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            // Queued, so that it runs after Qt has finished with the focus event. Passing this as
            // the context drops the call if the filter is destroyed before then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (DayGridAccessible* grid = GridOf(m_focusBox)) grid->announceFocusedCell();
                },
                Qt::QueuedConnection);
        }
        // False lets the event go on to the focus box; true would swallow it.
        return false;
    }

private:
    QWidget* m_focusBox;
};

}  // namespace

void EnableCalendarAccessibility(ControlHost& host)
{
    // Qt ignores a factory it already has, so calling this for several hosts installs just one.
    QAccessible::installFactory(CalendarAccessibleFactory);
    const Calendar* calendar = CalendarOf(host);
    if (!calendar) return;
    const CalendarWidgets& widgets = calendar->Widgets();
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
        if (QWidget* qt = QtOf(naming.widget)) {
            qt->setAccessibleName(QString::fromUtf8(naming.name));
            qt->setAccessibleDescription(QString::fromUtf8(naming.description));
        }
    }

    QWidget* focusBox = QtOf(widgets.ctlFocus);
    if (!focusBox) return;
    auto* follower = new GridFocusFollower(focusBox);
    // Follows the filter, which dies with the focus box; the listeners test it before they touch
    // the raw focusBox pointer, as the host may still call them after the box has gone.
    const QPointer<QObject> alive(follower);
    host.addEventListener([alive, focusBox](int32_t dispid, std::vector<Variant>& args) {
        // The count is checked before args[0] and args[1] are read.
        if (dispid != kEventDateChange || !alive || !QAccessible::isActive() || args.size() < 2) return;
        if (DayGridAccessible* grid = GridOf(focusBox)) {
            try {
                const double oldDate = ToDate(args[0]);
                const double newDate = ToDate(args[1]);
                if (oldDate != newDate) grid->announceDateChange(oldDate, newDate);
            } catch (...) {
                // A date outside the calendar's range is nothing to announce.
            }
        }
    });
    host.addSettingListener([alive, focusBox, &host](int32_t setting) {
        if (!alive || !QAccessible::isActive()) return;
        DayGridAccessible* grid = GridOf(focusBox);
        if (!grid) return;
        switch (static_cast<CalendarSetting>(setting)) {
        // The cells move with the week column, the direction and the bar.
        case CalendarSetting::WeekNumbersShown:
        case CalendarSetting::RightToLeft:
        case CalendarSetting::NavigationBarHidden:
            // The flag is true for the week column alone; the direction and the bar pass false.
            grid->announceTableReshaped(static_cast<CalendarSetting>(setting) == CalendarSetting::WeekNumbersShown);
            break;
        // What the cells say of themselves and whether they can be picked.
        case CalendarSetting::DateRange:
        case CalendarSetting::TodayMarked:
        case CalendarSetting::DateLooks:
        case CalendarSetting::DateFilter:
            grid->announceCellsRestated();
            break;
        case CalendarSetting::SelectionMode: grid->announceSelectionModeChanged(); break;
        case CalendarSetting::Selection: grid->announceSelectionChanged(); break;
        case CalendarSetting::MaximumRangeLength: break;
        case CalendarSetting::SelectionHidden:
            // The listener is told only which setting changed, so the new value is read from the
            // calendar and inverted: hidden true announces shown false.
            if (const Calendar* calendar = CalendarOf(host)) grid->announceSelectionShown(!calendar->Options().SelectionHidden);
            break;
        default:
            break;
        }
    });
}

}  // namespace bv
