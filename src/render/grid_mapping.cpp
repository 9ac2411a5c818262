/*
 * Turns days into cell positions and cells into dates through one number: the weekday of the 1st,
 * 1 to 7 counted from StartOfWeek. The cell positions read the shown month from the state, while
 * LeadingDays takes its month as arguments.
 */
#include "render/grid_mapping.h"

#include "platform/checked_math.h"

namespace bv {

namespace {

int32_t WeekdayOfFirst(const CalendarState& state, const DateServices& dates, int32_t month, int32_t year)
{
    return dates.WeekdayOf(dates.MakeDate(year, month, 1), state.StartOfWeek);
}

}  // namespace

int32_t DayCellLeft(const CalendarState& state, const DateServices& dates, int32_t day)
{
    const int32_t column = dates.WeekdayOf(dates.MakeDate(state.Year, state.Month, day), state.StartOfWeek) - 1;
    return CheckedAdd(state.DateArea.Left, CheckedMul(state.CellWidth, column));
}

int32_t DayCellTop(const CalendarState& state, const DateServices& dates, int32_t day)
{
    const int32_t first = WeekdayOfFirst(state, dates, state.Month, state.Year);
    // With the 1st in column 4, day 4 gives 6 / 7 = row 0 and day 5 gives 7 / 7 = row 1.
    const int32_t row = CheckedSub(CheckedAdd(day, first), 2) / kGridColumns;
    return CheckedAdd(state.DateArea.Top, CheckedMul(state.CellHeight, row));
}

LeadingRun LeadingDays(const CalendarState& state, const DateServices& dates, int32_t month, int32_t year)
{
    const double first = dates.MakeDate(year, month, 1);
    const int32_t w = dates.WeekdayOf(first, state.StartOfWeek);
    if (w == 1) return {};
    const double lastOfPrevious = dates.AddToDate("d", -1, first);
    // With w = 4 and a previous month of 31 days, 2 - w steps back two days, giving 29 to 31.
    return {dates.DayOf(dates.AddToDate("d", 2 - w, lastOfPrevious)), dates.DayOf(lastOfPrevious)};
}

double CellDate(const CalendarState& state, const DateServices& dates, int32_t row, int32_t column)
{
    const double first = dates.MakeDate(state.Year, state.Month, 1);
    const int32_t lead = dates.WeekdayOf(first, state.StartOfWeek) - 1;
    const int32_t offset = CheckedSub(CheckedAdd(column, CheckedMul(kGridColumns, row)), lead);
    return dates.AddToDate("d", offset, first);
}

}  // namespace bv
