// Which date each of the 42 grid cells shows and where a day's cell lies. Pure functions of the
// shown month and year, StartOfWeek and the cell geometry of the state record.
#pragma once

#include <cstdint>

#include "control/calendar_state.h"
#include "host/date_services.h"

namespace bv {

inline constexpr int32_t kGridRows = 6;
inline constexpr int32_t kGridColumns = 7;

// x of the left edge of the cell of `day` of the shown month.
int32_t DayCellLeft(const CalendarState& state, const DateServices& dates, int32_t day);
// y of the top edge of the cell of `day` of the shown month.
int32_t DayCellTop(const CalendarState& state, const DateServices& dates, int32_t day);

// The run of previous-month days that opens the grid of (month, year): first day shown and the
// previous month's last day; (0, -1) when the 1st is in the first column.
struct LeadingRun {
    int32_t firstShown = 0;
    int32_t lastOfPrevious = -1;
};
LeadingRun LeadingDays(const CalendarState& state, const DateServices& dates, int32_t month, int32_t year);

// The date that cell (row, column) shows; outside the grid the count simply continues.
double CellDate(const CalendarState& state, const DateServices& dates, int32_t row, int32_t column);

}  // namespace bv
