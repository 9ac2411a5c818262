// The geometry of the bands and cells, and the bar's widgets at every width.
#include "calendar_fixture.h"

namespace bv::test {
namespace {

using Layout = CalendarTest;

TEST_F(Layout, TheBandsAreSevenCellsWideAndTheGridReachesTheBottom)
{
    struct Case {
        int width, height;
        int32_t cellWidth, cellHeight, right;
    };
    Site();
    // The expected cells are (width - 2) / 7 by (height - 44) / 6, rounded toward zero: 232 gives
    // 230 / 7 = 32 and a right edge of 1 + 7 * 32 = 225, while 233 gives 33. Height 0 gives -44 /
    // 6 = -7, so a cell height can be negative.
    for (auto c : {Case{232, 176, 32, 22, 225}, Case{233, 176, 33, 22, 232}, Case{239, 181, 33, 22, 232},
                   Case{240, 182, 34, 23, 239}, Case{8, 40, 0, 0, 1}, Case{0, 0, 0, -7, 1}}) {
        host->resize(c.width, c.height);
        EXPECT_EQ(State().CellWidth, c.cellWidth) << c.width;
        EXPECT_EQ(State().CellHeight, c.cellHeight) << c.height;
        EXPECT_EQ(State().NavigationArea.Right, c.right);
        EXPECT_EQ(State().DayNameArea.Right, c.right);
        EXPECT_EQ(State().DateArea.Right, c.right);
        EXPECT_EQ(State().DateArea.Bottom, c.height);
        EXPECT_EQ(State().NavigationArea.Bottom, 25);  // fixed at creation
        EXPECT_EQ(State().DateArea.Top, 44);
    }
}

TEST_F(Layout, TheBarPlacesOrHidesTheListAndTheYearBox)
{
    struct Case {
        int width;
        int16_t buttons;
        bool shown;
        double listLeft, listWidth, yearLeft, nextLeft;
    };
    Site();
    // The order of the rows matters: the row for 85 expects 20, 13 and 33 because the row for 86
    // left them there. The next button still follows the right edge, 1 + 7 * 11 - 17 = 61.
    const Case cases[] = {
        {232, -1, true, 20, 153, 173, 208},
        {232, 0, true, 3, 187, 190, 208},
        {86, -1, true, 20, 13, 33, 68},   // q = 12: 77 < 84, room for all
        {85, -1, false, 20, 13, 33, 61},  // q = 11: crowded, both hidden, places kept
        {50, 0, true, 3, 5, 8, 26},       // never crowded without buttons
    };
    for (const auto& c : cases) {
        calendar->LetShowIterrationButtons(c.buttons);
        host->resize(c.width, 176);
        const Widget& list = Child("cbxMonth");
        const Widget& year = Child("txtYear");
        EXPECT_EQ(list.Visible(), c.shown) << c.width;
        EXPECT_EQ(year.Visible(), c.shown) << c.width;
        EXPECT_EQ(list.Left(), c.listLeft) << c.width;
        EXPECT_EQ(list.Width(), c.listWidth) << c.width;
        EXPECT_EQ(year.Left(), c.yearLeft) << c.width;
        EXPECT_EQ(Child("btnNext").Left(), c.nextLeft) << c.width;
        EXPECT_EQ(Child("btnNext").Visible(), c.buttons != 0);
    }
}

TEST_F(Layout, WideningACrowdedBarShowsOnlyWhatIsNotReadOnly)
{
    Site();
    // The list is hidden for two reasons at width 80, read-only and crowded, and regaining the
    // room lifts just the second.
    calendar->LetMonthReadOnly(-1);
    host->resize(80, 176);
    EXPECT_FALSE(Child("txtYear").Visible());
    host->resize(232, 176);
    EXPECT_TRUE(Child("txtYear").Visible());
    EXPECT_FALSE(Child("cbxMonth").Visible());
}

TEST_F(Layout, TooNarrowABarWithoutButtonsKeepsTheListsWidth)
{
    Site();
    calendar->LetShowIterrationButtons(0);
    // Read after the buttons are off, since the list is wider without them: 187 against 153 at
    // width 232.
    const double before = Child("cbxMonth").Width();
    host->resize(40, 176);  // q = 5: the year box would start left of the list
    EXPECT_EQ(Child("cbxMonth").Width(), before);
    EXPECT_EQ(State().CellWidth, 5);
}

TEST_F(Layout, TheFocusFrameFollowsTheSelectedCellAfterARelayout)
{
    Site();
    calendar->LetStartOfWeek(1);
    host->resize(233, 170);
    // With Sunday first, six January days lead, so the 14th is cell 19: column 5, row 2. Its
    // corner is 1 + 5 * 33 = 166 and 44 + 2 * 21 = 86, and the frame lies one pixel inside the
    // cell.
    EXPECT_EQ(State().FocusRect, (Rect{167, 87, 198, 106}));  // 14 February 1997 in 33 x 21 cells
}

}  // namespace
}  // namespace bv::test
