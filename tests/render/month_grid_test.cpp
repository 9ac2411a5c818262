// Cell to date and date to cell, both ways, for the months of the examples, the months at the
// ends of the date range and a long sweep.
#include <gtest/gtest.h>

#include "host/date_services.h"
#include "platform/automation_error.h"
#include "render/month_grid.h"

namespace bv {
namespace {

class GridMapping : public ::testing::Test {
protected:
    DateServices dates{MakeLocale("en_US"), [] { return 0.0; }};
    CalendarState state;

    MonthGrid Show(int32_t month, int32_t year, int32_t startOfWeek)
    {
        state.Month = month;
        state.Year = year;
        state.StartOfWeek = startOfWeek;
        state.DateArea = {1, 44, 225, 176};
        state.CellWidth = 32;
        state.CellHeight = 22;
        return ShownMonthGrid(state, dates);
    }
    static std::string Text(const YearMonthDay& d)
    {
        return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
    }
    // The serial of cell k's date, which lies within the date range.
    double SerialOf(const MonthGrid& grid, int32_t k) const
    {
        const YearMonthDay d = grid.DateOf(k);
        return dates.MakeDate(d.year, d.month, d.day);
    }
    // The leading run as the painter numbers it: first day shown and the previous month's last
    // day, (0, -1) when the 1st is in the first column.
    static std::pair<int32_t, int32_t> LeadingRun(const MonthGrid& grid)
    {
        if (grid.LeadingCells() == 0) return {0, -1};
        return {grid.Cell(0).day, grid.Cell(grid.LeadingCells() - 1).day};
    }
};

TEST_F(GridMapping, LeadingRunsAndCellDatesOfTheExampleMonths)
{
    struct Case {
        int32_t month, year, startOfWeek;
        int32_t firstShown, lastOfPrevious;
        std::string first, second, last;  // cells (0,0), (1,1), (5,6)
    };
    const Case cases[] = {
        {2, 1998, 1, 0, -1, "1998-2-1", "1998-2-9", "1998-3-14"},
        {8, 1998, 1, 26, 31, "1998-7-26", "1998-8-3", "1998-9-5"},
        {8, 1998, 2, 27, 31, "1998-7-27", "1998-8-4", "1998-9-6"},
        {10, 1997, 1, 28, 30, "1997-9-28", "1997-10-6", "1997-11-8"},
        {2, 1997, 1, 26, 31, "1997-1-26", "1997-2-3", "1997-3-8"},
    };
    for (const auto& c : cases) {
        const MonthGrid grid = Show(c.month, c.year, c.startOfWeek);
        const auto [firstShown, lastOfPrevious] = LeadingRun(grid);
        EXPECT_EQ(firstShown, c.firstShown) << c.month << "/" << c.year;
        EXPECT_EQ(lastOfPrevious, c.lastOfPrevious) << c.month << "/" << c.year;
        EXPECT_EQ(Text(grid.DateOf(0)), c.first);
        EXPECT_EQ(Text(grid.DateOf(8)), c.second);
        EXPECT_EQ(Text(grid.DateOf(41)), c.last);
    }
}

TEST_F(GridMapping, DayCellsOfAugust1998)
{
    const MonthGrid grid = Show(8, 1998, 1);
    struct Case { int32_t day, left, top; };
    for (auto c : {Case{1, 193, 44}, Case{2, 1, 66}, Case{31, 33, 154}}) {
        const Rect cell = CellBounds(state, grid.CellOfDay(c.day));
        EXPECT_EQ(cell.Left, c.left) << c.day;
        EXPECT_EQ(cell.Top, c.top) << c.day;
        EXPECT_EQ(cell, (Rect{c.left, c.top, c.left + 32, c.top + 22})) << c.day;
    }
}

// The months next to the ends of the date range number their cells like any other month and
// say which cells lie beyond the years 100..9999.
TEST_F(GridMapping, TheMonthsAtTheEndsOfTheRange)
{
    struct Case {
        int32_t month, year, startOfWeek;
        int32_t leading;
        std::string first, last;  // cells 0 and 41
        int32_t firstInRange, lastInRange;  // cells
    };
    const Case cases[] = {
        // 1 January 100 was a Friday: Monday first leaves 28..31 December 99 before it.
        {1, 100, 2, 4, "99-12-28", "100-2-7", 4, 41},
        {1, 100, 1, 5, "99-12-27", "100-2-6", 5, 41},
        {1, 100, 6, 0, "100-1-1", "100-2-11", 0, 41},  // Friday first: no cell before the year 100
        // 31 December 9999 was a Friday: Sunday first, rows 4 and 5 run into January 10000.
        {12, 9999, 1, 3, "9999-11-28", "10000-1-8", 0, 33},
        {12, 9999, 7, 4, "9999-11-27", "10000-1-7", 0, 34},
        {2, 100, 2, 0, "100-2-1", "100-3-14", 0, 41},
        {11, 9999, 1, 1, "9999-10-31", "9999-12-11", 0, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " from weekday " +
                     std::to_string(c.startOfWeek));
        const MonthGrid grid = Show(c.month, c.year, c.startOfWeek);
        EXPECT_EQ(grid.LeadingCells(), c.leading);
        EXPECT_EQ(Text(grid.DateOf(0)), c.first);
        EXPECT_EQ(Text(grid.DateOf(41)), c.last);
        for (int32_t k = 0; k < kGridCells; ++k) {
            EXPECT_EQ(grid.Cell(k).isInDateRange, k >= c.firstInRange && k <= c.lastInRange) << "cell " << k;
            EXPECT_EQ(grid.Cell(k).day, grid.DateOf(k).day) << "cell " << k;
        }
    }
}

TEST_F(GridMapping, BadArgumentsAreAnErrorNotAGrid)
{
    struct Case {
        const char* what;
        int32_t year, month, firstWeekday, cell;
        int32_t error;
    };
    const Case cases[] = {
        {"month 0", 1997, 0, 1, 0, kErrInvalidCall},
        {"month 13", 1997, 13, 1, 0, kErrInvalidCall},
        {"weekday 0", 1997, 2, 0, 0, kErrInvalidCall},
        {"weekday 8", 1997, 2, 8, 0, kErrInvalidCall},
        {"cell -1", 1997, 2, 1, -1, kErrInvalidCall},
        {"cell 42", 1997, 2, 1, 42, kErrInvalidCall},
    };
    for (const auto& c : cases) {
        try {
            const MonthGrid grid(c.year, c.month, c.firstWeekday);
            grid.Cell(c.cell);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.Number(), c.error) << c.what;
        }
    }
    const MonthGrid february(1997, 2, 1);
    for (int32_t day : {0, 29}) EXPECT_THROW(february.CellOfDay(day), AutomationError) << day;
    state.StartOfWeek = 8;
    EXPECT_THROW(FirstColumnWeekday(state, dates), AutomationError);
}

// Every day of every month over four centuries sits in the cell that shows it, for every first
// weekday, and the 42 cells run day by day.
TEST_F(GridMapping, CellsAndDaysAgreeEverywhere)
{
    for (int32_t startOfWeek = 0; startOfWeek <= 7; ++startOfWeek) {
        for (int32_t year = 1800; year < 2200; ++year) {
            for (int32_t month = 1; month <= 12; ++month) {
                const MonthGrid grid = Show(month, year, startOfWeek);
                const double first = dates.MakeDate(year, month, 1);
                const auto run = LeadingRun(grid);
                const int32_t lead = run.second < 0 ? 0 : run.second - run.first + 1;
                ASSERT_LE(lead, 6);
                ASSERT_EQ(SerialOf(grid, 0), first - lead);
                ASSERT_EQ(SerialOf(grid, 41), first - lead + 41);
                const int32_t day = 1 + (year + month) % 28;  // a different day each month
                const int32_t k = lead + day - 1;
                const Rect cell = CellBounds(state, grid.CellOfDay(day));
                ASSERT_EQ(cell.Left, 1 + 32 * (k % 7));
                ASSERT_EQ(cell.Top, 44 + 22 * (k / 7));
                ASSERT_EQ(SerialOf(grid, k), first + day - 1);
            }
        }
    }
}

// Over the whole date range: the cells run day by day, the painted numbers and the months they
// belong to follow the dates, and every day of the shown month maps to its cell and back. The
// first weekday turns with the year, so each one meets every kind of month.
TEST_F(GridMapping, EveryMonthOfTheRangeRunsDayByDayBothWays)
{
    for (int32_t year = 100; year <= 9999; ++year) {
        const int32_t firstWeekday = 1 + year % 7;
        {
            for (int32_t month = 1; month <= 12; ++month) {
                const MonthGrid grid(year, month, firstWeekday);
                ASSERT_EQ(grid.DaysInShownMonth(), DateServices::DaysInMonth(month, year));
                ASSERT_EQ(dates.WeekdayOf(dates.MakeDate(year, month, 1), firstWeekday) - 1, grid.LeadingCells());
                int32_t previousSerial = 0;
                for (int32_t k = 0; k < kGridCells; ++k) {
                    const GridCell cell = grid.Cell(k);
                    const YearMonthDay date = grid.DateOf(k);
                    const CellMonth expected = date.month == month ? CellMonth::Shown
                                               : k < grid.LeadingCells() ? CellMonth::Previous
                                                                         : CellMonth::Next;
                    ASSERT_EQ(cell.month, expected) << year << "-" << month << " cell " << k;
                    if (cell.month == CellMonth::Shown) {
                        ASSERT_EQ(grid.CellOfDay(cell.day), k);
                    }
                    if (!cell.isInDateRange) continue;
                    const double serial = dates.MakeDate(date.year, date.month, date.day);
                    if (k > 0 && grid.Cell(k - 1).isInDateRange) {
                        ASSERT_EQ(serial, previousSerial + 1);
                    }
                    previousSerial = int32_t(serial);
                    ASSERT_EQ(dates.DayOf(serial), cell.day);
                }
            }
        }
    }
}

}  // namespace
}  // namespace bv
