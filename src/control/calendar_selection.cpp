// Picking more than the date: ranges, sets of days and whole weeks. The date stays the focus day
// that the keys move from; these rules add the picked days after the date path has moved it, and
// every change of them goes through SetSelection.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "control/calendar.h"
#include "host/guard.h"
#include "host/key_codes.h"
#include "platform/checked_math.h"
#include "render/month_grid.h"
#include "render/paint.h"

namespace bv {

namespace {

constexpr int32_t kMonday = 2;
constexpr int32_t kThursday = 5;

// What a reader or a picture sees of a selection: its anchor and open state are the input's own.
bool LooksSame(const DaySelection& a, const DaySelection& b)
{
    return a.HasRange == b.HasRange && a.Start == b.Start && a.End == b.End && a.Dates == b.Dates;
}

}  // namespace

bool Calendar::SetSelection(const DaySelection& proposed)
{
    if (proposed == m_state.Selection) return true;
    if (LooksSame(proposed, m_state.Selection)) {
        // A one-day range closing or opening again draws nothing new, but a host that shows the
        // range's end (a binding to an end column) must hear it.
        const bool isEndShownChanged = proposed.HasRange && proposed.IsOpen != m_state.Selection.IsOpen;
        m_state.Selection = proposed;
        if (isEndShownChanged) Announce(CalendarSetting::Selection);
        return true;
    }
    if (m_selectionVeto) {
        const Lifetime::Tracker alive = m_lifetime.Track();
        const bool accepted = m_selectionVeto(proposed);
        if (!alive || !accepted) return false;
    }
    const DaySelection was = std::exchange(m_state.Selection, proposed);
    if (m_state.Year != 0) RepaintPickChanges(was);  // else nothing is painted yet
    Announce(CalendarSetting::Selection);
    return true;
}

void Calendar::RepaintPickChanges(const DaySelection& was)
{
    // Only the cells whose look changed are drawn: extending a range by a day redraws two.
    std::vector<int32_t> changed;
    IgnoringAnyError([&] {
        const bool isOneMonth = ShownMonthCount() == 1;
        for (int32_t panel = 0; panel < ShownMonthCount(); ++panel) {
            const MonthGrid grid = PanelGrid(m_state, m_dates, panel);
            const YearMonthDay month = PanelMonth(m_state, panel);
            const bool isDatePanel = month.year == m_state.Year && month.month == m_state.Month;
            const double firstCell = m_dates.MakeDate(month.year, month.month, 1) - grid.LeadingCells();
            for (int32_t k = 0; k < kGridCells; ++k) {
                const GridCell cell = grid.Cell(k);
                const bool isShown = cell.month == CellMonth::Shown;
                // Several months draw their neighbours' days blank.
                if (!cell.isInDateRange || (!isOneMonth && !isShown)) continue;
                const double date = firstCell + k;
                const bool isDateMonthDay = isShown && isDatePanel;
                if (PickLookOf(m_state, was, date, isDateMonthDay, cell.day) !=
                    PickLookOf(m_state, m_state.Selection, date, isDateMonthDay, cell.day)) {
                    changed.push_back(PanelCellCode(panel, k));
                    const Rect bounds = PanelCellBounds(m_state, panel, k);
                    m_site.Window().InvalidateRect(&bounds, false);
                }
            }
        }
    });
    if (changed.empty()) return;
    // The paint inverts the focus frame again on top: its cell is drawn afresh, so that the frame
    // is drawn once.
    IgnoringAnyError([&] {
        const int32_t panel = DatePanel(m_state);
        const int32_t focus = PanelCellCode(panel, PanelGrid(m_state, m_dates, panel).CellOfDay(m_state.Day));
        if (std::find(changed.begin(), changed.end(), focus) == changed.end()) {
            changed.push_back(focus);
            const Rect bounds = DayCellBounds(m_state, m_dates);
            m_site.Window().InvalidateRect(&bounds, false);
        }
    });
    m_state.ChangedCells = std::move(changed);
    {
        const FlagScope changedOnly(m_state.RepaintChangedOnly, true);
        m_site.Window().UpdateWindow();
    }
    m_state.ChangedCells.clear();
}

bool Calendar::ClearSelection() { return SetSelection({}); }

bool Calendar::SelectRange(double start, double end)
{
    start = std::floor(start);
    end = std::floor(end);
    if (start > end) std::swap(start, end);
    switch (m_state.Options.Selection) {
    case SelectionMode::Range: {
        const int32_t most = m_state.Options.MaximumRangeLength;
        if (!IsAvailableDate(start) || !IsAvailableDate(end) || (most > 0 && end - start + 1 > most)) return false;
        DaySelection range;
        range.HasRange = true;
        range.Start = range.Anchor = start;
        range.End = end;
        return SetSelection(range);
    }
    case SelectionMode::Week: {
        if (!IsInDateRange(start) || !IsInDateRange(end)) return false;
        DaySelection weeks = WeekOf(start);
        weeks.End = WeekOf(end).End;
        return SetSelection(weeks);
    }
    default: return false;
    }
}

bool Calendar::SelectDates(const std::set<int32_t>& dates)
{
    if (m_state.Options.Selection != SelectionMode::MultipleDates) return false;
    DaySelection picked;
    for (const int32_t date : dates)
        if (IsAvailableDate(date)) picked.Dates.insert(date);
    return SetSelection(picked);
}

bool Calendar::IsPicked(double date) const
{
    if (m_state.Options.SelectionHidden) return false;
    switch (m_state.Options.Selection) {
    case SelectionMode::SingleDate: return date == Value();
    case SelectionMode::NoSelection: return false;
    default: return m_state.Selection.Contains(date);
    }
}

DaySelection Calendar::RangeFrom(double anchor, double end, bool isOpen) const
{
    const int32_t most = m_state.Options.MaximumRangeLength;
    if (most > 0) end = std::clamp(end, anchor - (most - 1), anchor + (most - 1));
    DaySelection range;
    range.HasRange = true;
    range.Anchor = anchor;
    range.Start = std::min(anchor, end);
    range.End = std::max(anchor, end);
    range.IsOpen = isOpen;
    return range;
}

DaySelection Calendar::WeekOf(double date) const
{
    // The week-number rule's weeks: from Monday, or with the locale's rule from the grid's first
    // weekday where that is not Monday.
    const int32_t first = FirstColumnWeekday(m_state, m_dates);
    const int32_t weekStart =
        m_state.Options.WeekNumbers == WeekNumberRule::Locale && first != kMonday ? first : kMonday;
    DaySelection week;
    week.HasRange = true;
    week.Start = week.Anchor = date - (m_dates.WeekdayOf(date, weekStart) - 1);
    week.End = week.Start + 6;
    return week;
}

void Calendar::PickOnClick(double date, bool isWeekNumber, int16_t shift)
{
    const DaySelection& now = m_state.Selection;
    switch (m_state.Options.Selection) {
    case SelectionMode::SingleDate:
    case SelectionMode::NoSelection: return;
    case SelectionMode::Range: {
        // Shift, or a range a first click opened, ends at the day; otherwise the day starts one.
        // A drag goes on from a press the veto let through.
        const bool isEnd = now.HasRange && ((shift & kShiftBit) != 0 || now.IsOpen);
        const Lifetime::Tracker alive = m_lifetime.Track();
        const bool isTaken = SetSelection(isEnd ? RangeFrom(now.Anchor, date, false) : RangeFrom(date, date, true));
        if (alive) m_isDragging = isTaken;
        return;
    }
    case SelectionMode::MultipleDates: {
        DaySelection picked;
        if ((shift & kCtrlBit) != 0) {
            picked = now;
            const auto day = static_cast<int32_t>(date);
            if (!picked.Dates.erase(day)) picked.Dates.insert(day);
        } else {
            picked.Dates.insert(static_cast<int32_t>(date));
        }
        SetSelection(picked);
        return;
    }
    case SelectionMode::Week: {
        // A week number's day is the first of its row in the month; its number is the week of
        // the row's Thursday under ISO 8601, of the row itself under the locale's rule.
        double day = date;
        if (isWeekNumber) {
            const int32_t first = FirstColumnWeekday(m_state, m_dates);
            const double rowStart = date - (m_dates.WeekdayOf(date, first) - 1);
            const bool isRowWeek = m_state.Options.WeekNumbers == WeekNumberRule::Locale && first != kMonday;
            day = isRowWeek ? rowStart : rowStart + (kThursday - first + 7) % 7;
        }
        SetSelection(WeekOf(day));
        return;
    }
    }
}

void Calendar::PickAfterStep(double before, bool isExtending)
{
    const double focus = Value();
    switch (m_state.Options.Selection) {
    case SelectionMode::Range: {
        if (!isExtending) {
            if (focus != before) SetSelection(RangeFrom(focus, focus, false));
            return;
        }
        const DaySelection& now = m_state.Selection;
        const DaySelection range = RangeFrom(now.HasRange ? now.Anchor : before, focus, false);
        const double movingEnd = range.Start == range.Anchor ? range.End : range.Start;
        const Lifetime::Tracker alive = m_lifetime.Track();
        const bool isTaken = SetSelection(range);
        // The longest range stops the focus at its end, as the range stops.
        if (alive && isTaken && movingEnd != focus) SetDate(movingEnd);
        return;
    }
    case SelectionMode::Week:
        if (focus != before || !m_state.Selection.HasRange) SetSelection(WeekOf(focus));
        return;
    default: return;
    }
}

void Calendar::PickOnSpace(int16_t shift)
{
    if (m_state.Locked != 0 || !IsAvailableDate(Value())) return;
    const auto day = static_cast<int32_t>(Value());
    DaySelection picked;
    if ((shift & kCtrlBit) != 0) {
        picked = m_state.Selection;
        if (!picked.Dates.erase(day)) picked.Dates.insert(day);
    } else {
        picked.Dates.insert(day);
    }
    SetSelection(picked);
}

void Calendar::MouseMove(int16_t button, int16_t /*shift*/, float x, float y)
{
    constexpr int16_t kLeftButton = 1;
    if (!m_isDragging || (button & kLeftButton) == 0 || m_state.Options.Selection != SelectionMode::Range) return;
    IgnoringAnyError([&] {
        const PointHit hit = HitAt(RoundToLong(x), RoundToLong(y));
        if (hit.Area != HitArea::Dates || !IsAvailableDate(hit.Date)) return;
        const DaySelection& now = m_state.Selection;
        if (!now.HasRange) return;
        const DaySelection range = RangeFrom(now.Anchor, hit.Date, now.IsOpen && hit.Date == now.Anchor);
        if (LooksSame(range, now)) return;
        const Lifetime::Tracker alive = m_lifetime.Track();
        if (SetSelection(range) && alive) {
            const double movingEnd = range.Start == range.Anchor ? range.End : range.Start;
            if (movingEnd != Value()) SetDate(movingEnd);
        }
    });
}

void Calendar::MouseUp(int16_t /*button*/, int16_t /*shift*/, float /*x*/, float /*y*/)
{
    m_isDragging = false;
}

}  // namespace bv
