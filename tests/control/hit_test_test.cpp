// HitTest: the three bands, the shared boundary rows, the ceiling cell arithmetic, the points of
// the date area without a cell, a grid with no cells and coordinates at the limits of a Long.
#include "calendar_fixture.h"

#include <climits>

#include "platform/automation_error.h"

namespace bv::test {
namespace {

constexpr double kSentinel = -12345.5;  // no date HitTest could compute

struct HitCase {
    int32_t x, y;
    int32_t area;
    const char* date;  // nullptr: HitDate keeps the sentinel
};

class HitTestTest : public CalendarTest {
protected:
    void SiteShowing(int year, int month, SitingOptions options = {})
    {
        Site(options);
        calendar->LetStartOfWeek(1);  // Sunday first
        calendar->LetValue(Date(year, month, 14));
    }

    void Check(const HitCase& c)
    {
        int32_t area = -1;
        double hitDate = kSentinel;
        calendar->HitTest(c.x, c.y, area, hitDate);
        EXPECT_EQ(area, c.area) << "(" << c.x << ", " << c.y << ")";
        if (c.date)
            EXPECT_EQ(DateText(hitDate), c.date) << "(" << c.x << ", " << c.y << ")";
        else
            EXPECT_EQ(hitDate, kSentinel) << "(" << c.x << ", " << c.y << ")";
    }
};

TEST_F(HitTestTest, February1997ByBandsAndCells)
{
    SiteShowing(1997, 2);
    ASSERT_EQ(State().NavigationArea, (Rect{1, 1, 225, 25}));
    ASSERT_EQ(State().DayNameArea, (Rect{1, 25, 225, 44}));
    ASSERT_EQ(State().DateArea, (Rect{1, 44, 225, 176}));
    const HitCase cases[] = {
        {100, 10, calNavigationArea, nullptr},
        {100, 25, calNavigationArea, nullptr},  // the shared row goes to the upper band
        {100, 30, calDayNameArea, nullptr},
        {100, 44, calDayNameArea, nullptr},  // DateArea's top row itself
        {100, 0, calUnknownArea, nullptr},   // above the bar
        {226, 100, calUnknownArea, nullptr},
        {226, 10, calUnknownArea, nullptr},  // right of the bar, in the bar's rows
        {20, 50, calDateArea, "1997-01-26"},
        {33, 66, calDateArea, "1997-01-26"},  // a cell owns its right and bottom boundary
        {34, 67, calDateArea, "1997-02-03"},
        {40, 70, calDateArea, "1997-02-03"},
        {225, 176, calDateArea, "1997-03-08"},
        {2, 45, calDateArea, "1997-01-26"},    // first pixel inside the grid
        {161, 88, calDateArea, "1997-02-06"},  // the 14th's drawn corner hits the cell above-left
        {162, 89, calDateArea, "1997-02-14"},
        {-1000, 10, calNavigationArea, nullptr},  // no left edge is tested
        {-1000, 30, calDayNameArea, nullptr},
    };
    for (const auto& c : cases) Check(c);
}

TEST_F(HitTestTest, February1998StartsTheGridWithTheFirst)
{
    SiteShowing(1998, 2);
    const HitCase cases[] = {
        {2, 45, calDateArea, "1998-02-01"},
        {225, 132, calDateArea, "1998-02-28"},  // end of row 3
        {2, 133, calDateArea, "1998-03-01"},    // row 4 opens March
        {225, 176, calDateArea, "1998-03-14"},
    };
    for (const auto& c : cases) Check(c);
}

// The cells of 99 and 10000 show a number but hold no date: no error, no date, as the margins.
TEST_F(HitTestTest, CellsBeyondTheDateRangeHitNoDate)
{
    struct Case {
        int year, month;
        std::vector<HitCase> hits;
    };
    const Case cases[] = {
        {100, 1, {{20, 50, calUnknownArea, nullptr},    // 27 December 99
                  {161, 66, calUnknownArea, nullptr},   // 31 December 99, its bottom-right pixel
                  {162, 50, calDateArea, "0100-01-01"},
                  {225, 176, calDateArea, "0100-02-06"}}},
        {9999, 12, {{20, 50, calDateArea, "9999-11-28"},
                    {170, 140, calDateArea, "9999-12-31"},
                    {200, 140, calUnknownArea, nullptr},  // 1 January 10000
                    {225, 176, calUnknownArea, nullptr}}},
    };
    for (const auto& c : cases) {
        SiteShowing(c.year, c.month);
        for (const auto& hit : c.hits) Check(hit);
    }
}

TEST_F(HitTestTest, PointsOfTheDateAreaWithoutACellHitNoDate)
{
    SiteShowing(1997, 2, {.height = 180});  // cells stay 22 high, four pixel rows remain below them
    ASSERT_EQ(State().CellHeight, 22);
    const HitCase cases[] = {
        {1, 100, calUnknownArea, nullptr},  // DateArea Left itself: column -1
        {0, 100, calUnknownArea, nullptr},
        {-5, 100, calUnknownArea, nullptr},
        {100, 176, calDateArea, "1997-03-05"},  // last row of the grid
        {100, 177, calUnknownArea, nullptr},    // row 6
        {100, 180, calUnknownArea, nullptr},
        {100, 181, calUnknownArea, nullptr},  // below DateArea
    };
    for (const auto& c : cases) Check(c);
}

TEST_F(HitTestTest, AGridWithoutCellsHasNoDates)
{
    struct Case {
        SitingOptions size;
        HitCase hit;
    };
    const Case cases[] = {
        {{.width = 232, .height = 48}, {100, 46, calUnknownArea, nullptr}},  // CellHeight 0
        {{.width = 8, .height = 176}, {1, 100, calUnknownArea, nullptr}},    // CellWidth 0
        {{.width = 8, .height = 176}, {1, 10, calNavigationArea, nullptr}},
    };
    for (const auto& c : cases) {
        SiteShowing(1997, 2, c.size);
        ASSERT_TRUE(State().CellWidth == 0 || State().CellHeight == 0);
        Check(c.hit);
        // The mouse on such a point selects nothing.
        calendar->MouseDown(1, 0, float(c.hit.x), float(c.hit.y));
        EXPECT_EQ(ShownDate(), "1997-02-14");
    }
}

TEST_F(HitTestTest, CoordinatesAtTheLimitsOfALong)
{
    SiteShowing(1997, 2);
    const HitCase cases[] = {
        {INT32_MIN + 1, 100, calUnknownArea, nullptr},
        {INT32_MAX, 100, calUnknownArea, nullptr},
        {100, INT32_MIN, calUnknownArea, nullptr},
        {100, INT32_MAX, calUnknownArea, nullptr},
        {INT32_MIN, 10, calNavigationArea, nullptr},
        {INT32_MAX, INT32_MAX, calUnknownArea, nullptr},
    };
    for (const auto& c : cases) Check(c);

    // x - DateArea Left overflows: an overflow error, not a wrapped column.
    int32_t area = -1;
    double hitDate = kSentinel;
    try {
        calendar->HitTest(INT32_MIN, 100, area, hitDate);
        ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), kErrOverflow);
    }
    EXPECT_EQ(hitDate, kSentinel);
}

}  // namespace
}  // namespace bv::test
