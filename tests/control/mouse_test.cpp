// The mouse on the control's own surface, through real Qt mouse events: which presses select a
// day, which raise events, where the focus goes, and Click and DblClick after the press.
#include "input_fixture.h"

namespace bv::test {
namespace {

using Events = std::vector<std::string>;

using MouseTest = InputTest;

// Covers the press and the release together: date events come from the press and Click follows
// them. The veto row still ends with the focus on the grid, unlike a refusal by the host.
TEST_F(MouseTest, APressSelectsTheDayUnderItAndFocusesTheGrid)
{
    struct Case {
        const char* name;
        QPoint at;
        bool locked, vetoes;
        Events expected;
        const char* date;
        int listIndex;
    };
    // February 1997 starts on a Saturday, so its six rows run from Sunday 26 January at the top
    // left to Saturday 8 March at the bottom right. The second and third rows of the table press
    // exactly these two corner cells, which also move the month list. The last three points hit no
    // cell at all and leave only Click.
    const Case cases[] = {
        {"a day of the shown month", {40, 70}, false, false,
         {"WillChangeDate(1997-02-03)", "DateChange(1997-02-14,1997-02-03)", "Click"}, "1997-02-03", 1},
        {"a day of the previous month", {20, 50}, false, false,
         {"WillChangeDate(1997-01-26)", "DateChange(1997-02-14,1997-01-26)", "Click"}, "1997-01-26", 0},
        {"a day of the next month", {225, 175}, false, false,
         {"WillChangeDate(1997-03-08)", "DateChange(1997-02-14,1997-03-08)", "Click"}, "1997-03-08", 2},
        {"the selected day", {162, 89}, false, false, {"Click"}, "1997-02-14", 1},
        {"locked", {40, 70}, true, false, {"Click"}, "1997-02-14", 1},
        {"a veto", {40, 70}, false, true,
         {"WillChangeDate(1997-02-03)", "Click"}, "1997-02-14", 1},
        {"the bar's free surface", {19, 12}, false, false, {"Click"}, "1997-02-14", 1},
        {"the day-name row", {100, 30}, false, false, {"Click"}, "1997-02-14", 1},
        {"right of the bands", {229, 100}, false, false, {"Click"}, "1997-02-14", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected DateChange texts start from 14 February in every row, so the site must be
        // set up anew after a row that moved the date.
        SiteActive();
        // The lock is a number here: -1 is true and 0 is false.
        calendar->LetLocked(c.locked ? -1 : 0);
        onWillChangeDate = [&c](double) { return c.vetoes; };
        // The focus starts in a child widget, so finding it on ctlFocus afterwards proves that the
        // press moved it.
        FocusOn("txtYear");
        Clear();
        QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(ShownDate(), c.date);
        EXPECT_EQ(MonthList().ListIndex(), c.listIndex);
        // ListIndex counts from 0 and Month from 1: February is index 1 and month 2.
        EXPECT_EQ(State().Month, c.listIndex + 1) << "the grid shows the list's month";
        EXPECT_TRUE(HasFocus("ctlFocus"));
        // The frame was drawn once, in the selected cell, as a complete repaint draws it.
        const QImage shown = host->windowImage();
        // A frame left behind in the old cell, or drawn twice, would make the two images differ.
        EXPECT_EQ(shown, Repainted());
    }
}

// A cell beyond the date range is pressed like the grid's margins: no date, no date event, the
// focus on the grid.
TEST_F(MouseTest, APressOnACellBeyondTheDateRangeChangesNothing)
{
    struct Case {
        const char* name;
        int year, month;
        QPoint at;
        const char* date;
        int listIndex;
    };
    // The corner cells of the first and last months of the range, years 100 to 9999, fall just
    // outside it.
    const Case cases[] = {
        {"27 December 99", 100, 1, {20, 50}, "0100-01-14", 0},
        {"8 January 10000", 9999, 12, {225, 175}, "9999-12-14", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteActive();
        Select(c.year, c.month, 14);
        FocusOn("txtYear");
        // Select has just changed the shown date, so its traces must be gone before the click is
        // judged.
        Clear();
        QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(events, Events{"Click"});
        EXPECT_EQ(ShownDate(), c.date);
        EXPECT_EQ(MonthList().ListIndex(), c.listIndex);
        EXPECT_TRUE(HasFocus("ctlFocus"));
        // Nothing visible changed, so the press must not ask for a repaint.
        EXPECT_TRUE(site->invalidated.empty());
        EXPECT_EQ(host->windowImage(), Repainted());
    }
}

TEST_F(MouseTest, ARefusedChangeLeavesTheFocusWhereItWas)
{
    SiteActive();
    FocusOn("txtYear");
    host->setRefuseEdits(true);
    Clear();
    // Only a press, with no release, so the list holds what the press raised and no Click. The
    // host's refusal comes after WillChangeDate, which is why that event is still seen.
    QTest::mousePress(host->siteWidget(), Qt::LeftButton, {}, QPoint(40, 70));
    EXPECT_EQ(events, Events{"WillChangeDate(1997-02-03)"});
    EXPECT_EQ(ShownDate(), "1997-02-14");
    EXPECT_TRUE(HasFocus("txtYear"));
}

TEST_F(MouseTest, EveryButtonAndModifierPressesAlike)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"right", Qt::RightButton, {}},
        {"middle", Qt::MiddleButton, {}},
        {"shift", Qt::LeftButton, Qt::ShiftModifier},
        {"ctrl", Qt::LeftButton, Qt::ControlModifier},
        {"ctrl+shift+right", Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteActive();
        // No child holds the focus at the start, so it can reach ctlFocus only through the press.
        FocusOffChildren();
        Clear();
        QTest::mousePress(host->siteWidget(), c.button, c.modifiers, QPoint(40, 70));
        EXPECT_EQ(events, (Events{"WillChangeDate(1997-02-03)", "DateChange(1997-02-14,1997-02-03)"}));
        EXPECT_TRUE(HasFocus("ctlFocus"));
        // The release comes after the checks, which keeps Click out of the compared events and
        // leaves no button held down for the next row.
        QTest::mouseRelease(host->siteWidget(), c.button, c.modifiers, QPoint(40, 70));
    }
}

TEST_F(MouseTest, ClickAndDblClickFollowThePressesDateEvents)
{
    SiteActive();
    QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, QPoint(40, 70));
    QTest::mouseDClick(host->siteWidget(), Qt::LeftButton, {}, QPoint(40, 70));
    // This release adds nothing: the list below has one Click from the first click and one
    // DblClick. The double click finds 3 February already selected, so it raises no date events.
    QTest::mouseRelease(host->siteWidget(), Qt::LeftButton, {}, QPoint(40, 70));
    EXPECT_EQ(events, (Events{"WillChangeDate(1997-02-03)", "DateChange(1997-02-14,1997-02-03)", "Click", "DblClick"}));

    // Neither looks at the area, the lock or the date.
    calendar->LetLocked(-1);
    Clear();
    // The day-name row is no day, and the control is locked, yet both events still come.
    QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, QPoint(100, 30));
    QTest::mouseDClick(host->siteWidget(), Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(events, (Events{"Click", "DblClick"}));
    EXPECT_EQ(ShownDate(), "1997-02-03");
}

// The point is in the year box's own coordinates. The box handles the click itself, so the control
// raises no Click and ctlFocus does not take the focus.
TEST_F(MouseTest, APressOnAChildWidgetIsNotAPressOnTheGrid)
{
    SiteActive();
    QTest::mouseClick(Qt("txtYear"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(HasFocus("txtYear"));
}

}  // namespace
}  // namespace bv::test
