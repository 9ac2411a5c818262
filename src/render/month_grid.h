// The 42 cells of the day grid for one shown month: the previous month's last days, the month's
// own days, then the next month's first days, six rows of seven from the left-most weekday on.
// MonthGrid is plain arithmetic on (year, month, first weekday): it never fails for the months
// next to the years 100..9999 and says which cells lie outside them. Painting, hit testing, the
// focus frame and the invalidated cells all read it; CellBounds adds the state's cell geometry.
#pragma once

#include <cstdint>

#include "host/date_services.h"
#include "platform/export.h"
#include "state/calendar_state.h"

namespace bv {

inline constexpr int32_t kGridRows = 6;
inline constexpr int32_t kGridColumns = 7;
inline constexpr int32_t kGridCells = kGridRows * kGridColumns;

enum class CellMonth { Previous, Shown, Next };

struct GridCell {
    int32_t day = 0;  // the day number painted in the cell, 1..31
    CellMonth month = CellMonth::Shown;
    bool isInDateRange = false;  // its date lies within 1 January 100 .. 31 December 9999
};

class BV_EXPORT MonthGrid {
public:
    // month 1..12 and firstWeekday 1 (Sunday) .. 7, else the invalid-call error; any year.
    MonthGrid(int32_t year, int32_t month, int32_t firstWeekday);

    int32_t Year() const { return m_year; }
    int32_t Month() const { return m_month; }
    // Cells before the 1st, 0..6.
    int32_t LeadingCells() const { return m_leading; }
    int32_t DaysInShownMonth() const { return m_days; }

    // Cell k = 7 x row + column, 0..41; outside that the invalid-call error.
    GridCell Cell(int32_t k) const;
    // The date cell k shows, its year possibly 99 or 10000.
    YearMonthDay DateOf(int32_t k) const;
    // The cell of a day 1..DaysInShownMonth() of the shown month; the inverse of Cell.
    int32_t CellOfDay(int32_t day) const;

    static int32_t RowOf(int32_t k) { return k / kGridColumns; }
    static int32_t ColumnOf(int32_t k) { return k % kGridColumns; }

private:
    int32_t m_year;
    int32_t m_month;
    int32_t m_leading;
    int32_t m_days;
    int32_t m_daysOfPrevious;
};

// The weekday (1 = Sunday) of the grid's first column: StartOfWeek, or for 0 the locale's first
// day of the week (Sunday when the locale names none). Another StartOfWeek is the
// subscript-out-of-range error.
BV_EXPORT int32_t FirstColumnWeekday(const CalendarState& state, const DateServices& dates);

// The grid of the month the state shows, under its StartOfWeek.
BV_EXPORT MonthGrid ShownMonthGrid(const CalendarState& state, const DateServices& dates);

// The week number of grid row 0..5 under the option's rule; 0 where the row's dates leave the
// years 100..9999.
BV_EXPORT int32_t WeekNumberOfRow(const CalendarState& state, const DateServices& dates, const MonthGrid& grid,
                                  int32_t row);

// Whether the host's filter lets the user pick the date (no filter refuses nothing). A filter that
// throws refuses nothing either: the day is drawn and treated as any other.
BV_EXPORT bool IsAllowedByFilter(const CalendarState& state, double date);

// Where a column of the grid (0 = the first weekday) is drawn, counted from DateArea Left: the
// column itself, or in a right-to-left layout its mirror. The mirror is its own inverse, so it
// also turns a drawn column back into the grid's.
BV_EXPORT int32_t DrawnColumn(const CalendarState& state, int32_t column);

// The pixels of cell k: (DateArea Left + drawn column x CellWidth, DateArea Top + row x
// CellHeight), one cell large, right and bottom exclusive; the overflow error instead of wrapping.
BV_EXPORT Rect CellBounds(const CalendarState& state, int32_t k);

// The left edge of the week-number column: the bar's left edge, or right of the grid in a
// right-to-left layout.
BV_EXPORT int32_t WeekColumnLeft(const CalendarState& state);

// Several months shown: one panel per month, in reading order from FirstShownMonth, columns by
// rows as the options say (right to left the first panel is the top-right one).
BV_EXPORT int32_t ShownMonthCount(const CalendarState& state);
// Panel `index`'s year and month (day 1); {0, 0, 0} outside 0 .. ShownMonthCount() - 1.
BV_EXPORT YearMonthDay PanelMonth(const CalendarState& state, int32_t index);
// The panel that shows (year, month); -1 when none does.
BV_EXPORT int32_t PanelOfMonth(const CalendarState& state, int32_t year, int32_t month);
// The panel of the date's month.
BV_EXPORT int32_t DatePanel(const CalendarState& state);
BV_EXPORT MonthGrid PanelGrid(const CalendarState& state, const DateServices& dates, int32_t index);
// How far panel `index` lies right of (dx) and below (dy) the first panel, whose areas the state
// holds; negative dx right to left.
struct PanelShift {
    int32_t dx = 0;
    int32_t dy = 0;
};
BV_EXPORT PanelShift PanelOffset(const CalendarState& state, int32_t index);
BV_EXPORT Rect ShiftedRect(const Rect& rect, PanelShift shift);
// CellBounds in panel `index`.
BV_EXPORT Rect PanelCellBounds(const CalendarState& state, int32_t index, int32_t k);
// The date's cell, in its panel.
BV_EXPORT Rect DayCellBounds(const CalendarState& state, const DateServices& dates);
// The cells a repaint names (state.ChangedCells): panel x kGridCells + cell.
inline constexpr int32_t PanelCellCode(int32_t index, int32_t k) { return index * kGridCells + k; }

}  // namespace bv
