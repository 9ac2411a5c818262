/*
 * Works out which date each grid cell shows, the week number of each row and the pixels of a cell
 * in one or several month panels. A MonthGrid is fixed at construction by the number of leading
 * cells and two month lengths, from which cells and days convert both ways. The free functions
 * take year, month and first weekday from the state to build such grids. Pixels start from the
 * first panel's cell geometry and are then shifted by whole panels, so the layout must have filled
 * in the areas, cell sizes and panel sizes before.
 */
#include "render/month_grid.h"

#include "platform/automation_error.h"
#include "platform/checked_math.h"

#include <algorithm>

namespace bv {

namespace {

constexpr int32_t kFirstYear = 100;
constexpr int32_t kLastYear = 9999;

}  // namespace

MonthGrid::MonthGrid(int32_t year, int32_t month, int32_t firstWeekday) : m_year(year), m_month(month)
{
    // This check comes first because adding 7 below keeps the difference positive only for
    // weekdays within 1 to 7.
    if (month < 1 || month > 12 || firstWeekday < 1 || firstWeekday > 7) RaisePlatformError(kErrInvalidCall);
    // Both weekdays are 1..7, so the difference is above -7 and the sum positive.
    m_leading = (DateServices::SundayBasedWeekday(year, month, 1) - firstWeekday + 7) % 7;
    m_days = DateServices::DaysInMonth(month, year);
    m_daysOfPrevious = month == 1 ? DateServices::DaysInMonth(12, year - 1) : DateServices::DaysInMonth(month - 1, year);
}

GridCell MonthGrid::Cell(int32_t k) const
{
    const YearMonthDay date = DateOf(k);
    const CellMonth month = k < m_leading ? CellMonth::Previous
                            : k < m_leading + m_days ? CellMonth::Shown
                                                     : CellMonth::Next;
    // The range test uses the cell's own year, so in January of year 100 the leading December
    // cells are out of range while the month's own days are in.
    return {date.day, month, date.year >= kFirstYear && date.year <= kLastYear};
}

YearMonthDay MonthGrid::DateOf(int32_t k) const
{
    if (k < 0 || k >= kGridCells) RaisePlatformError(kErrInvalidCall);
    if (k < m_leading) {
        const bool isJanuary = m_month == 1;
        // With 31 days in the previous month and 3 leading cells, k = 0 gives 29 and k = 2 gives
        // 31.
        return {isJanuary ? m_year - 1 : m_year, isJanuary ? 12 : m_month - 1, m_daysOfPrevious - m_leading + 1 + k};
    }
    const int32_t day = k - m_leading + 1;
    if (day <= m_days) return {m_year, m_month, day};
    const bool isDecember = m_month == 12;
    return {isDecember ? m_year + 1 : m_year, isDecember ? 1 : m_month + 1, day - m_days};
}

int32_t MonthGrid::CellOfDay(int32_t day) const
{
    if (day < 1 || day > m_days) RaisePlatformError(kErrInvalidCall);
    return m_leading + day - 1;
}

int32_t FirstColumnWeekday(const CalendarState& state, const DateServices& dates)
{
    if (state.StartOfWeek >= 1 && state.StartOfWeek <= 7) return state.StartOfWeek;
    if (state.StartOfWeek != 0) RaisePlatformError(kErrSubscriptOutOfRange);
    const int32_t localeFirst = dates.Locale().FirstDayOfWeek();
    // A locale value outside 1 to 7 becomes Sunday here, because the MonthGrid constructor would
    // refuse it.
    return localeFirst >= 1 && localeFirst <= 7 ? localeFirst : 1;
}

MonthGrid ShownMonthGrid(const CalendarState& state, const DateServices& dates)
{
    return MonthGrid(state.Year, state.Month, FirstColumnWeekday(state, dates));
}

int32_t WeekNumberOfRow(const CalendarState& state, const DateServices& dates, const MonthGrid& grid, int32_t row)
{
    constexpr int32_t kMonday = 2;
    constexpr int32_t kThursday = 5;
    const int32_t first = FirstColumnWeekday(state, dates);
    const YearMonthDay start = grid.DateOf(row * kGridColumns);
    const YearMonthDay end = grid.DateOf(row * kGridColumns + kGridColumns - 1);
    // DateOf can return the year 99 or 10000, so such rows leave before a date is made from them.
    if (start.year < kFirstYear || end.year > kLastYear) return 0;
    const double rowStart = dates.MakeDate(start.year, start.month, start.day);
    // Under the locale rule, a grid that starts on Monday is still numbered by the ISO branch
    // below.
    if (state.Options.WeekNumbers == WeekNumberRule::Locale && first != kMonday) {
        // Week 1 is the week, from the first column's weekday, that holds 1 January of the year
        // in which the row ends.
        const double january1 = dates.MakeDate(end.year, 1, 1);
        const double week1 = january1 - (dates.WeekdayOf(january1, first) - 1);
        // The row ends on or after 1 January of end.year, so rowStart is never before week1. Both
        // fall on the first column's weekday, which makes the difference whole weeks, and the row
        // holding 1 January gets 1 even if it starts in December.
        return static_cast<int32_t>((rowStart - week1) / 7) + 1;
    }
    // ISO 8601: the week of the row's Thursday, counted in that Thursday's year.
    const double thursday = rowStart + (kThursday - first + 7) % 7;
    // The year comes from the Thursday, not the row's start: the row from Monday 29 December 2025
    // has its Thursday on 1 January 2026, so it is week 1.
    const double yearStart = dates.MakeDate(dates.YearOf(thursday), 1, 1);
    return static_cast<int32_t>((thursday - yearStart) / 7) + 1;
}

bool IsAllowedByFilter(const CalendarState& state, double date)
{
    if (!state.DayFilter) return true;
    try {
        return state.DayFilter(date);
    } catch (...) {
        return true;
    }
}

int32_t DrawnColumn(const CalendarState& state, int32_t column)
{
    return state.Options.RightToLeft ? kGridColumns - 1 - column : column;
}

Rect CellBounds(const CalendarState& state, int32_t k)
{
    const int32_t column = DrawnColumn(state, MonthGrid::ColumnOf(k));
    const int32_t left = CheckedAdd(state.DateArea.Left, CheckedMul(column, state.CellWidth));
    const int32_t top = CheckedAdd(state.DateArea.Top, CheckedMul(MonthGrid::RowOf(k), state.CellHeight));
    return {left, top, CheckedAdd(left, state.CellWidth), CheckedAdd(top, state.CellHeight)};
}

int32_t WeekColumnLeft(const CalendarState& state)
{
    if (!state.Options.RightToLeft) return state.NavigationArea.Left;
    // DateArea.Left plus seven cells is the grid's right edge, where the week column begins.
    return CheckedAdd(state.DateArea.Left, CheckedMul(kGridColumns, state.CellWidth));
}

int32_t ShownMonthCount(const CalendarState& state)
{
    return std::max(state.Options.MonthColumns, 1) * std::max(state.Options.MonthRows, 1);
}

YearMonthDay PanelMonth(const CalendarState& state, int32_t index)
{
    // Month 0 is the mark that PanelGrid tests for to raise its error.
    if (index < 0 || index >= ShownMonthCount(state)) return {0, 0, 0};
    // Before the first date the view has no month of its own: it is the date's.
    const int32_t firstMonth = state.FirstShownMonth != 0 ? state.FirstShownMonth : state.Month;
    const int32_t firstYear = state.FirstShownMonth != 0 ? state.FirstShownYear : state.Year;
    // Counting months from zero lets the year carry by itself: November 2024 with index 2 is 24288
    // + 10 + 2 = 24300, which divides into 2025 and remainder 0, January 2025.
    const int32_t months = firstYear * 12 + (firstMonth - 1) + index;
    return {months / 12, months % 12 + 1, 1};
}

int32_t PanelOfMonth(const CalendarState& state, int32_t year, int32_t month)
{
    const YearMonthDay first = PanelMonth(state, 0);
    // Both sides use months from 1, so the extra one cancels out.
    const int32_t index = (year * 12 + month) - (first.year * 12 + first.month);
    return index >= 0 && index < ShownMonthCount(state) ? index : -1;
}

int32_t DatePanel(const CalendarState& state) { return PanelOfMonth(state, state.Year, state.Month); }

MonthGrid PanelGrid(const CalendarState& state, const DateServices& dates, int32_t index)
{
    const YearMonthDay month = PanelMonth(state, index);
    if (month.month == 0) RaisePlatformError(kErrInvalidCall);
    return MonthGrid(month.year, month.month, FirstColumnWeekday(state, dates));
}

PanelShift PanelOffset(const CalendarState& state, int32_t index)
{
    const int32_t columns = std::max(state.Options.MonthColumns, 1);
    const int32_t column = index % columns;
    const int32_t row = index / columns;
    const int32_t dx = CheckedMul(column, state.PanelWidth);
    // Right to left the first panel is the rightmost, so later columns lie at negative offsets.
    return {state.Options.RightToLeft ? -dx : dx, CheckedMul(row, state.PanelHeight)};
}

Rect ShiftedRect(const Rect& rect, PanelShift shift)
{
    return {CheckedAdd(rect.Left, shift.dx), CheckedAdd(rect.Top, shift.dy), CheckedAdd(rect.Right, shift.dx),
            CheckedAdd(rect.Bottom, shift.dy)};
}

Rect PanelCellBounds(const CalendarState& state, int32_t index, int32_t k)
{
    // The mirroring happens twice, independently: CellBounds mirrors the columns within a panel,
    // PanelOffset the panels themselves.
    return ShiftedRect(CellBounds(state, k), PanelOffset(state, index));
}

Rect DayCellBounds(const CalendarState& state, const DateServices& dates)
{
    // When no panel shows the date's month this is -1, and PanelGrid then raises the invalid-call
    // error before any bounds are computed.
    const int32_t panel = DatePanel(state);
    return PanelCellBounds(state, panel, PanelGrid(state, dates, panel).CellOfDay(state.Day));
}

}  // namespace bv
