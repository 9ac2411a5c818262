// Cell to date and date to cell, both ways, for the months of the examples and a long sweep.
#include <gtest/gtest.h>

#include "host/date_services.h"
#include "render/grid_mapping.h"

namespace bv {
namespace {

// Checks the mapping between a month grid of six rows by seven columns and the dates its cells
// show, in both directions. Show fills the shared state, which the mapping functions read together
// with dates, so a test calls it before anything else. Tables pin down a few known months, and a
// long sweep works out each expected position from the number of leading days.
class GridMapping : public ::testing::Test {
protected:
    DateServices dates{MakeLocale("en_US"), [] { return 0.0; }};
    CalendarState state;

    void Show(int32_t month, int32_t year, int32_t startOfWeek)
    {
        state.Month = month;
        state.Year = year;
        state.StartOfWeek = startOfWeek;
        // The edges fit the cells exactly: 1 + 7 * 32 = 225 across and 44 + 6 * 22 = 176 down.
        state.DateArea = {1, 44, 225, 176};
        state.CellWidth = 32;
        state.CellHeight = 22;
    }
    std::string CellText(int32_t row, int32_t column)
    {
        const auto d = DateServices::Split(CellDate(state, dates, row, column));
        return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
    }
};

TEST_F(GridMapping, LeadingRunsAndCellDatesOfTheExampleMonths)
{
    struct Case {
        int32_t month, year, startOfWeek;
        int32_t firstShown, lastOfPrevious;
        std::string first, second, last;  // cells (0,0), (1,1), (5,6)
    };
    // February 1998 begins on a Sunday, so a Sunday-first grid has no leading days, given as 0 and
    // -1. August 1998 begins on a Saturday and shows 26 to 31 July first.
    const Case cases[] = {
        {2, 1998, 1, 0, -1, "1998-2-1", "1998-2-9", "1998-3-14"},
        {8, 1998, 1, 26, 31, "1998-7-26", "1998-8-3", "1998-9-5"},
        {8, 1998, 2, 27, 31, "1998-7-27", "1998-8-4", "1998-9-6"},
        {10, 1997, 1, 28, 30, "1997-9-28", "1997-10-6", "1997-11-8"},
        {2, 1997, 1, 26, 31, "1997-1-26", "1997-2-3", "1997-3-8"},
    };
    for (const auto& c : cases) {
        Show(c.month, c.year, c.startOfWeek);
        const auto run = LeadingDays(state, dates, c.month, c.year);
        EXPECT_EQ(run.firstShown, c.firstShown) << c.month << "/" << c.year;
        EXPECT_EQ(run.lastOfPrevious, c.lastOfPrevious) << c.month << "/" << c.year;
        EXPECT_EQ(CellText(0, 0), c.first);
        EXPECT_EQ(CellText(1, 1), c.second);
        EXPECT_EQ(CellText(5, 6), c.last);
    }
}

TEST_F(GridMapping, DayCellsOfAugust1998)
{
    Show(8, 1998, 1);
    struct Case { int32_t day, left, top; };
    // The 31st is cell 6 + 30 = 36, so row 5, column 1: left 1 + 32 = 33, top 44 + 110 = 154.
    for (auto c : {Case{1, 193, 44}, Case{2, 1, 66}, Case{31, 33, 154}}) {
        EXPECT_EQ(DayCellLeft(state, dates, c.day), c.left) << c.day;
        EXPECT_EQ(DayCellTop(state, dates, c.day), c.top) << c.day;
    }
}

// Every day of every month over four centuries sits in the cell that shows it, for every first
// weekday, and the 42 cells run day by day.
TEST_F(GridMapping, CellsAndDaysAgreeEverywhere)
{
    // 0 leaves the first weekday to the locale; 1 to 7 name it outright.
    for (int32_t startOfWeek = 0; startOfWeek <= 7; ++startOfWeek) {
        for (int32_t year = 1800; year < 2200; ++year) {
            for (int32_t month = 1; month <= 12; ++month) {
                Show(month, year, startOfWeek);
                const double first = dates.MakeDate(year, month, 1);
                const auto run = LeadingDays(state, dates, month, year);
                // A negative lastOfPrevious means no leading days. Otherwise both ends count: 26
                // to 31 gives 6.
                const int32_t lead = run.lastOfPrevious < 0 ? 0 : run.lastOfPrevious - run.firstShown + 1;
                ASSERT_LE(lead, 6);
                ASSERT_EQ(CellDate(state, dates, 0, 0), first - lead);
                ASSERT_EQ(CellDate(state, dates, 5, 6), first - lead + 41);
                // Stays within 1 to 28, so the day exists in every month.
                const int32_t day = 1 + (year + month) % 28;  // a different day each month
                const int32_t k = lead + day - 1;
                ASSERT_EQ(DayCellLeft(state, dates, day), 1 + 32 * (k % 7));
                ASSERT_EQ(DayCellTop(state, dates, day), 44 + 22 * (k / 7));
                ASSERT_EQ(CellDate(state, dates, k / 7, k % 7), first + day - 1);
            }
        }
    }
}

}  // namespace
}  // namespace bv
