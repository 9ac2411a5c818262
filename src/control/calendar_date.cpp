// The date model: the four date properties and SetDate, the one path of every date change.
#include "control/calendar.h"

#include <utility>

#include "platform/automation_error.h"
#include "render/month_grid.h"

namespace bv {

int32_t Calendar::DaysInMonth(int32_t month, int32_t year)
{
    return DateServices::DaysInMonth(month, year);
}

void Calendar::LetDay(int32_t value)
{
    const int32_t last = DaysInMonth(m_state.Month, m_state.Year);
    if (value < 1 || value > last)
        RaiseUserError(PropertyValueOutOfRange, {"Day", "1", std::to_string(last)});
    SetDate(value, m_state.Month, m_state.Year);
}

void Calendar::LetMonth(int32_t value)
{
    if (value < 1 || value > 12) RaiseUserError(PropertyValueOutOfRange, {"Month", "1", "12"});
    SetDate(m_state.Day, value, m_state.Year);
}

void Calendar::LetYear(int32_t value)
{
    if (value < 100 || value > 9999) RaiseUserError(PropertyValueOutOfRange, {"Year", "100", "9999"});
    SetDate(m_state.Day, m_state.Month, value);
}

double Calendar::Value() const
{
    return m_dates.MakeDate(m_state.Year, m_state.Month, m_state.Day);
}

void Calendar::LetValue(double value) { SetDate(value); }

void Calendar::SetDate(double date) { SetDate(m_dates.DayOf(date), m_dates.MonthOf(date), m_dates.YearOf(date)); }

void Calendar::RaiseWillChangeDate(double newDate, bool& cancel)
{
    std::vector<Variant> args{Variant::Date(newDate), Variant::Bool(false)};
    m_site.RaiseEvent(kEventWillChangeDate, args);
    cancel = IsTrue(args[1]);
}

void Calendar::InvalidateDayCell(int32_t day)
{
    const int32_t panel = DatePanel(m_state);
    const Rect cell = PanelCellBounds(m_state, panel, PanelGrid(m_state, m_dates, panel).CellOfDay(day));
    m_site.Window().InvalidateRect(&cell, false);
}

void Calendar::SyncNavigation(int32_t month, int32_t year)
{
    SyncingScope syncing(m_state);
    if (m_widgets.cbxMonth->ListIndex() != month - 1) m_widgets.cbxMonth->SetListIndex(month - 1);
    if (DateServices::LeadingNumber(m_widgets.txtYear->Text()) != year)
        m_widgets.txtYear->SetText(std::to_string(year));
}

void Calendar::PlaceFocusRect()
{
    if (m_state.Day < 1 || DatePanel(m_state) < 0) return;  // no date yet: the frame stays empty
    const Rect cell = DayCellBounds(m_state, m_dates);
    m_state.FocusRect = {cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
}

void Calendar::SetDate(int32_t day, int32_t month, int32_t year)
{
    // A handler that always changes the date again would recurse until the stack ran out.
    if (m_dateChangeDepth >= kMaxNestedDateChanges) RaisePlatformError(kErrOutOfStackSpace);
    const Lifetime::Tracker alive = m_lifetime.Track();
    const NestingScope nesting(m_dateChangeDepth, alive);
    const std::optional<int32_t> viewRequest = std::exchange(m_viewRequest, std::nullopt);
    const double newDate = m_dates.MakeDate(year, month, day);
    const double shortened = m_dates.MakeDate(year, month, std::min(day, DaysInMonth(month, year)));
    // Outside the host's date range, or on a day its filter refuses, the change is refused before
    // anyone is asked.
    if (!IsAvailableDate(shortened)) return;
    bool cancel = false;
    RaiseWillChangeDate(newDate, cancel);
    // A handler that closed the control ends the change here: nothing of it is left to touch. A
    // handler may also have changed the range; the one it left is the one the date must keep to.
    if (!alive || cancel || !IsAvailableDate(shortened)) return;

    // Taken after the event: a handler may have changed the date in a nested SetDate.
    const double oldDate = Value();
    if (!m_site.RequestEdit("Value")) RaiseUserError(PropertyCannotChange, {"Value"});

    day = std::min(day, DaysInMonth(month, year));
    const bool isWithinMonth = month == m_state.Month && year == m_state.Year;
    const int32_t oldPanel = DatePanel(m_state);
    const int32_t oldDay = m_state.Day;
    const Rect oldCell = oldDay >= 1 ? DayCellBounds(m_state, m_dates) : Rect{};
    const std::optional<int32_t> view = ViewFor(year, month, viewRequest);
    const bool scrolled = view.has_value();
    // The bar first: a widget that fails leaves the date as it was.
    if (scrolled) {
        if (ShownMonthCount() == 1)
            SyncNavigation(month, year);
        else
            SyncNavigation(*view % 12 + 1, *view / 12);
    }
    m_state.Day = day;
    m_state.Month = month;
    m_state.Year = year;
    if (scrolled) SetFirstShown(*view);
    // Only the changed cells are drawn while the view stays: two of them, in one panel or two.
    const bool isCellsOnly = !scrolled && oldDay >= 1;
    if (scrolled) {
        // One month: its grid; several: their captions too.
        m_site.Window().InvalidateRect(ShownMonthCount() == 1 ? &m_state.DateArea : nullptr, false);
    } else if (isWithinMonth) {
        m_site.Window().InvalidateRect(&oldCell, false);
        InvalidateDayCell(day);
        m_state.ChangedDays = {oldDay, day};
    } else if (isCellsOnly) {
        m_site.Window().InvalidateRect(&oldCell, false);
        InvalidateDayCell(day);
        const MonthGrid oldGrid = PanelGrid(m_state, m_dates, oldPanel);
        const int32_t newPanel = DatePanel(m_state);
        m_state.ChangedCells = {PanelCellCode(oldPanel, oldGrid.CellOfDay(oldDay)),
                                PanelCellCode(newPanel, PanelGrid(m_state, m_dates, newPanel).CellOfDay(day))};
    }
    PlaceFocusRect();
    {
        // Only this change's own repaint may draw the changed cells alone; a later paint, asked
        // for by anyone, is whole.
        const FlagScope changedOnly(m_state.RepaintChangedOnly, isCellsOnly);
        m_site.Window().UpdateWindow();
    }
    m_state.ChangedCells.clear();
    m_site.PropertyChanged("Value");

    const double taken = Value();
    std::vector<Variant> args{Variant::Date(oldDate), Variant::Date(taken)};
    m_site.RaiseEvent(kEventDateChange, args);
    // After the event, so that a host's handler of the notice that changes the date again
    // changes it after every sink has heard of this change.
    if (alive && taken != oldDate) Announce(CalendarSetting::Value);
    if (alive && scrolled) Announce(CalendarSetting::ShownMonths);
}

}  // namespace bv
