// The navigation bar through its real widgets: picks in the month list, clicks on the month
// buttons, years typed into the year box, the lock, vetoes and refusals, and the tab order.
#include "input_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

namespace bv::test {
namespace {

using Events = std::vector<std::string>;

// Drives the bar from both sides: Combo() and YearEdit() are the real Qt widgets that receive the
// input, while MonthList() and YearBox() show what the control itself reads from them.
class NavigationBarTest : public InputTest {
protected:
    QComboBox* Combo() const { return Qt<QComboBox>("cbxMonth"); }
    QLineEdit* YearEdit() const { return Qt<QLineEdit>("txtYear"); }

    // The user opens the list, moves to an entry and takes it with Enter.
    void PickFromPopup(int index)
    {
        // The list must be open before the entry is chosen. Moving the view's current index only
        // highlights it; Enter in the view makes it a pick, even when it is the month already
        // shown.
        Combo()->showPopup();
        Combo()->view()->setCurrentIndex(Combo()->model()->index(index, 0));
        QTest::keyClick(Combo()->view(), Qt::Key_Return);
    }

    // The box selects its text when it gains the focus, so what is typed replaces the year.
    void TypeYear(const std::string& text)
    {
        // The focus is taken away first so that FocusOn is a real gain even if the box had it
        // already. Without that gain the old text would not be selected and the new digits would
        // be added to it. For an empty text there is nothing to type, so Backspace deletes the
        // selection.
        FocusOffChildren();
        FocusOn("txtYear");
        if (text.empty())
            QTest::keyClick(YearEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(YearEdit(), QString::fromStdString(text));
        // Guards the tests' premise that the box now holds exactly this text. A failure leaves
        // this helper only, not the calling test.
        ASSERT_EQ(YearBox().Text(), text);
    }

    // With no position given, the click lands in the middle of the button.
    void ClickButton(const std::string& name) { QTest::mouseClick(Qt(name), Qt::LeftButton); }

    // A point of the grid whose cell shows `date`, as the control's hit test finds it.
    QPoint PointOfDate(double date) const
    {
        // Tries every second pixel, row by row, and returns the first match, a point near the
        // cell's top left. The answer holds only for the month shown now, so call it before
        // anything changes the grid.
        for (int y = 0; y < 176; y += 2) {
            for (int x = 0; x < 232; x += 2) {
                int32_t area = calUnknownArea;
                double hit = 0;
                calendar->HitTest(x, y, area, hit);
                // The date counts only when the area is a day cell. Dates are whole day numbers,
                // so comparing the doubles exactly is enough.
                if (area == calDateArea && hit == date) return {x, y};
            }
        }
        ADD_FAILURE() << "no cell shows " << DateText(date);
        return {};
    }
};

// A pick offers WillChangeDate the new month with the old day number and shortens the day
// afterwards. From 31 January, the pick of February offers "31 February", which is 3 days past the
// 28th and so reads as 3 March, but the date set is 28 February. Picking the shown month still
// raises both events, with the same date twice.
TEST_F(NavigationBarTest, PickingAMonthKeepsTheDayNumberUntilSetDateShortensIt)
{
    enum class Pick { ByKeyDown, FromPopup };
    struct Case {
        const char* name;
        int y, m, d;
        Pick pick;
        int index;
        Events expected;
        const char* date;
    };
    const Case cases[] = {
        {"into a shorter month", 1997, 1, 31, Pick::ByKeyDown, 1,
         {"WillChangeDate(1997-03-03)", "DateChange(1997-01-31,1997-02-28)"}, "1997-02-28"},
        {"from the open list", 1997, 1, 31, Pick::FromPopup, 1,
         {"WillChangeDate(1997-03-03)", "DateChange(1997-01-31,1997-02-28)"}, "1997-02-28"},
        {"the shown month", 1997, 2, 14, Pick::FromPopup, 1,
         {"WillChangeDate(1997-02-14)", "DateChange(1997-02-14,1997-02-14)"}, "1997-02-14"},
        {"a later month", 1997, 2, 14, Pick::FromPopup, 11,
         {"WillChangeDate(1997-12-14)", "DateChange(1997-02-14,1997-12-14)"}, "1997-12-14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteActive();
        Select(c.y, c.m, c.d);
        FocusOn("cbxMonth");
        // Down on the closed list moves one entry, from January at 0 to February at 1, so the
        // index in that row is only the expected result.
        if (c.pick == Pick::ByKeyDown)
            QTest::keyClick(Combo(), Qt::Key_Down);
        else
            PickFromPopup(c.index);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(ShownDate(), c.date);
        EXPECT_EQ(MonthList().ListIndex(), c.index);
        EXPECT_TRUE(HasFocus("cbxMonth")) << "the focus stays in the list";
    }
}

// A pick that changes nothing gives way to the shown month, as a refused year does, so the list
// never names a month the grid does not show.
TEST_F(NavigationBarTest, ARefusedPickLeavesTheListOnTheShownMonth)
{
    enum class Refusal { Veto, Host, Range };
    enum class Pick { ByKeyDown, FromPopup };
    struct Case {
        const char* name;
        Refusal refusal;
        Pick pick;
        Events expected;
    };
    // Down and the popup both ask for March here. A veto and a refusal by the host come after
    // WillChangeDate, so that event is seen; a date outside the range is turned down before any
    // event.
    const Case cases[] = {
        {"vetoed, a key", Refusal::Veto, Pick::ByKeyDown, {"WillChangeDate(1997-03-14)"}},
        {"vetoed, the open list", Refusal::Veto, Pick::FromPopup, {"WillChangeDate(1997-03-14)"}},
        {"refused by the host, a key", Refusal::Host, Pick::ByKeyDown, {"WillChangeDate(1997-03-14)"}},
        {"refused by the host, the open list", Refusal::Host, Pick::FromPopup, {"WillChangeDate(1997-03-14)"}},
        {"outside the date range, a key", Refusal::Range, Pick::ByKeyDown, {}},
        {"outside the date range, the open list", Refusal::Range, Pick::FromPopup, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteActive();
        onWillChangeDate = [&](double) { return c.refusal == Refusal::Veto; };
        host->setRefuseEdits(c.refusal == Refusal::Host);
        if (c.refusal == Refusal::Range) {
            CalendarOptions options;
            // A range of one day keeps the shown date valid and puts every other month outside it.
            options.MinimumDate = options.MaximumDate = Date(1997, 2, 14);
            calendar->SetOptions(options);
            Clear();
        }
        FocusOn("cbxMonth");
        if (c.pick == Pick::ByKeyDown)
            QTest::keyClick(Combo(), Qt::Key_Down);
        else
            PickFromPopup(2);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(ShownDate(), "1997-02-14");
        EXPECT_EQ(MonthList().ListIndex(), 1);
        EXPECT_EQ(Combo()->currentText().toStdString(), "February");
        EXPECT_TRUE(HasFocus("cbxMonth")) << "the focus stays in the list";
        // Both obstacles are removed so that the next row's setup does not run under them.
        onWillChangeDate = nullptr;
        host->setRefuseEdits(false);
    }
}

TEST_F(NavigationBarTest, TheLockedBarChangesNothing)
{
    SiteActive();
    calendar->LetLocked(-1);
    FocusOn("cbxMonth");
    // Neither the key nor the mouse gets through the lock: the index stays at 1 and the list does
    // not open.
    QTest::keyClick(Combo(), Qt::Key_Down);
    QTest::mouseClick(Combo(), Qt::LeftButton);
    EXPECT_FALSE(Combo()->view()->isVisible());
    EXPECT_EQ(MonthList().ListIndex(), 1);
    EXPECT_TRUE(events.empty());

    // A pick that still gets through snaps back and sets the date it had.
    PickFromPopup(5);
    EXPECT_EQ(MonthList().ListIndex(), 1);
    EXPECT_EQ(events, (Events{"WillChangeDate(1997-02-14)", "DateChange(1997-02-14,1997-02-14)"}));

    // The pick above raised the same two events that Enter in the year box raises below, so they
    // must be cleared to tell them apart.
    Clear();
    for (const char* name : {"btnNext", "btnPrev"}) {
        // The buttons are really disabled, so Qt does not pass the click on to them.
        EXPECT_FALSE(Qt(name)->isEnabled()) << name;
        ClickButton(name);
    }
    EXPECT_TRUE(events.empty());

    // The year box is read-only; its Enter still ends in SetDate with the shown date.
    FocusOn("txtYear");
    QTest::keyClicks(YearEdit(), "2001");
    EXPECT_EQ(YearBox().Text(), "1997");
    QTest::keyClick(YearEdit(), Qt::Key_Return);
    EXPECT_EQ(events, (Events{"WillChangeDate(1997-02-14)", "DateChange(1997-02-14,1997-02-14)"}));
    EXPECT_EQ(ShownDate(), "1997-02-14");
}

// Unlike a pick in the list, a button shortens the day before it asks: from 31 January,
// WillChangeDate already gets 28 February. A step past December or January carries into the year,
// so the year box changes too.
TEST_F(NavigationBarTest, TheButtonsStepAMonthAndFocusTheGrid)
{
    struct Case {
        int y, m, d;
        const char* button;
        Events expected;
        int listIndex;
        const char* yearText;
    };
    const Case cases[] = {
        {1997, 1, 31, "btnNext", {"WillChangeDate(1997-02-28)", "DateChange(1997-01-31,1997-02-28)"}, 1, "1997"},
        {1997, 3, 31, "btnPrev", {"WillChangeDate(1997-02-28)", "DateChange(1997-03-31,1997-02-28)"}, 1, "1997"},
        {1997, 12, 15, "btnNext", {"WillChangeDate(1998-01-15)", "DateChange(1997-12-15,1998-01-15)"}, 0, "1998"},
        {1997, 1, 15, "btnPrev", {"WillChangeDate(1996-12-15)", "DateChange(1997-01-15,1996-12-15)"}, 11, "1996"},
    };
    for (const auto& c : cases) {
        // The last expected event is the DateChange text, which names the starting date. This
        // needs a non-empty list in every row.
        SCOPED_TRACE(std::string(c.button) + " from " + c.expected.back());
        SiteActive();
        Select(c.y, c.m, c.d);
        FocusOn("txtYear");
        ClickButton(c.button);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(MonthList().ListIndex(), c.listIndex);
        EXPECT_EQ(YearBox().Text(), c.yearText);
        EXPECT_TRUE(HasFocus("ctlFocus"));
        // The image is kept before Repainted() is called, so it shows what the step itself drew.
        const QImage shown = host->windowImage();
        EXPECT_EQ(shown, Repainted()) << "the frame is drawn once, in the new cell";
    }
}

// At either end of the range there is no month to step to, so no event is raised. In the refused
// step WillChangeDate comes first. In all three rows the focus stays in the year box, whereas a
// successful step moves it to the grid.
TEST_F(NavigationBarTest, AButtonThatCannotStepLeavesDateAndFocus)
{
    struct Case {
        const char* name;
        int y, m, d;
        const char* button;
        bool refuses;
        Events expected;
    };
    const Case cases[] = {
        {"after December 9999", 9999, 12, 15, "btnNext", false, {}},
        {"before January 100", 100, 1, 15, "btnPrev", false, {}},
        {"a refusal", 1997, 2, 14, "btnNext", true, {"WillChangeDate(1997-03-14)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteActive();
        Select(c.y, c.m, c.d);
        const std::string start = ShownDate();
        // The refusal is switched on only after Select, which has to set the starting date first.
        host->setRefuseEdits(c.refuses);
        FocusOn("txtYear");
        ClickButton(c.button);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(ShownDate(), start);
        EXPECT_TRUE(HasFocus("txtYear"));
        // Nothing escapes the control itself either.
        auto& button = std::string(c.button) == "btnNext" ? *calendar->Widgets().btnNext : *calendar->Widgets().btnPrev;
        // The handler is called directly, with no Qt event in between, so an exception from it
        // would reach this check. In the last row the host is still refusing at this point.
        EXPECT_NO_THROW(button.onClick());
        EXPECT_EQ(ShownDate(), start);
    }
}

TEST_F(NavigationBarTest, TheYearBoxSelectsItsTextAndTakesATypedYearOnEnter)
{
    SiteActive();
    Select(1997, 5, 15);
    FocusOffChildren();
    FocusOn("txtYear");  // a program's focus: the line edit alone would select nothing
    EXPECT_EQ(YearEdit()->selectedText(), "1997");
    EXPECT_EQ(YearBox().SelStart(), 0);

    // The spy listens to the line edit's own signal. A count of 0 shows that the control took the
    // Enter before the line edit could act on it.
    QSignalSpy enters(YearEdit(), &QLineEdit::returnPressed);
    QTest::keyClicks(YearEdit(), "2001");
    EXPECT_EQ(YearBox().Text(), "2001");
    QTest::keyClick(YearEdit(), Qt::Key_Return);
    EXPECT_EQ(events, (Events{"WillChangeDate(2001-05-15)", "DateChange(1997-05-15,2001-05-15)"}));
    EXPECT_EQ(enters.count(), 0) << "the Enter is consumed";
    // After Enter the box's text equals the shown year, so leaving has nothing to take and the
    // list stays at two events.
    QTest::keyClick(YearEdit(), Qt::Key_Tab);
    EXPECT_TRUE(HasFocus("btnNext"));
    EXPECT_EQ(events.size(), 2u) << "the accepted year is not taken again on leaving";

    // Tabbing into the box selects it too.
    FocusOn("cbxMonth");
    QTest::keyClick(Combo(), Qt::Key_Tab);
    EXPECT_TRUE(HasFocus("txtYear"));
    EXPECT_EQ(YearEdit()->selectedText(), "2001");
}

// Enter takes any text that reads as a year from 100 to 9999, even the shown one, and then raises
// both events with the same date. Leaving takes it only if the year differs from the shown one.
TEST_F(NavigationBarTest, TypedTextsOnEnterOrOnLeaving)
{
    enum class Then { Enter, Leave };
    struct Case {
        int y, m, d;
        const char* text;
        Then then;
        const char* taken;  // the new date, or nullptr: nothing happens and the box shows the year
    };
    // Texts are read as numbers first: "1e3" is 1000, "&H7D" is 7 * 16 + 13 = 125, and "99.5" lies
    // between 99 and 100 and goes to the even 100. So "99.5" is just inside the range while "99"
    // is not, and "1e5" is 100000, far above it.
    const Case cases[] = {
        {1997, 5, 15, "2001", Then::Leave, "2001-05-15"},
        {1997, 5, 15, "1e3", Then::Enter, "1000-05-15"},
        {1997, 5, 15, "99.5", Then::Enter, "0100-05-15"},  // halves go to the even neighbour
        {1997, 5, 15, "&H7D", Then::Enter, "0125-05-15"},
        {1997, 5, 15, "1e3", Then::Leave, "1000-05-15"},
        {1997, 5, 15, "1997", Then::Enter, "1997-05-15"},
        {1997, 5, 15, "1997", Then::Leave, nullptr},
        {1997, 5, 15, "", Then::Enter, nullptr},
        {1997, 5, 15, "abc", Then::Enter, nullptr},
        {1997, 5, 15, "0", Then::Enter, nullptr},
        {1997, 5, 15, "99", Then::Enter, nullptr},
        {1997, 5, 15, "-5", Then::Enter, nullptr},
        {1997, 5, 15, "1e5", Then::Enter, nullptr},
        {1997, 5, 15, "", Then::Leave, nullptr},
        {1997, 5, 15, "abc", Then::Leave, nullptr},
        {1997, 5, 15, "1e5", Then::Leave, nullptr},
        // Texts that read as the shown year, or as no year, give way to the year's digits.
        {1000, 5, 15, "1e3", Then::Leave, nullptr},
        {1000, 5, 15, "1e3", Then::Enter, "1000-05-15"},
        {100, 1, 15, "abc", Then::Leave, nullptr},
        {101, 1, 15, "0", Then::Enter, nullptr},
        {1000, 5, 15, "99", Then::Leave, nullptr},
        {1997, 5, 15, "1997", Then::Leave, nullptr},
    };
    // One site serves all rows. Select gives each row its starting date, and the event counts
    // below rely on an empty list after it.
    SiteActive();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + (c.then == Then::Enter ? "\" and Enter" : "\" and leaving"));
        Select(c.y, c.m, c.d);
        const std::string start = ShownDate();
        TypeYear(c.text);
        // Created inside the loop, so the count starts at 0 for each row.
        QSignalSpy enters(YearEdit(), &QLineEdit::returnPressed);
        QTest::keyClick(YearEdit(), c.then == Then::Enter ? Qt::Key_Return : Qt::Key_Tab);
        EXPECT_EQ(enters.count(), 0);
        if (c.taken) {
            EXPECT_EQ(events, (Events{std::string("WillChangeDate(") + c.taken + ")",
                                      "DateChange(" + start + "," + c.taken + ")"}));
            EXPECT_EQ(ShownDate(), c.taken);
        } else {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(ShownDate(), start);
        }
        // Whatever was typed, the box shows the year once its text has been taken.
        EXPECT_EQ(DateServices::LeadingNumber(YearBox().Text()), State().Year);
        // The digits must match exactly: a "1e3" left standing for the year 1000 would fail here.
        EXPECT_EQ(YearBox().Text(), std::to_string(State().Year));
        if (!c.taken) {
            // State().Year alone could have moved along with the box, so an untaken text is also
            // compared with the year the row started from.
            EXPECT_EQ(YearBox().Text(), std::to_string(c.y));
        }
        FocusOffChildren();  // a restored or accepted box has nothing more to take
        // Counted again after the focus has gone, because leaving the box is what could offer the
        // year a second time.
        EXPECT_EQ(events.size(), c.taken ? 2u : 0u);
    }
}

// The new year is put beside the old month and day, and "29 February 1997" reads as 1 March. That
// is what WillChangeDate gets; the date set is 28 February, as with a pick in the month list.
TEST_F(NavigationBarTest, AYearFromALeapDayIsShortenedAfterWillChangeDate)
{
    SiteActive();
    Select(1996, 2, 29);
    TypeYear("1997");
    QTest::keyClick(YearEdit(), Qt::Key_Return);
    EXPECT_EQ(events, (Events{"WillChangeDate(1997-03-01)", "DateChange(1996-02-29,1997-02-28)"}));
}

// A vetoed or refused year gives way to the shown one, so it is not offered again on leaving.
TEST_F(NavigationBarTest, AVetoedOrRefusedYearGivesWayToTheShownYear)
{
    enum class Then { Enter, Leave };
    struct Case {
        const char* name;
        bool veto;
        Then then;
    };
    const Case cases[] = {
        {"veto, Enter", true, Then::Enter},
        {"veto, leaving", true, Then::Leave},
        {"refusal, Enter", false, Then::Enter},
        {"refusal, leaving", false, Then::Leave},
    };
    SiteActive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(1997, 5, 15);
        onWillChangeDate = [&](double) { return c.veto; };
        // Exactly one obstacle is active in a row: the handler's veto or the host's refusal.
        host->setRefuseEdits(!c.veto);
        TypeYear("2001");
        QTest::keyClick(YearEdit(), c.then == Then::Enter ? Qt::Key_Return : Qt::Key_Tab);
        EXPECT_EQ(YearBox().Text(), "1997");
        // Leaving comes after the box has gone back to 1997, so the single WillChangeDate below
        // proves that 2001 is not offered twice.
        FocusOffChildren();
        EXPECT_EQ(events, (Events{"WillChangeDate(2001-05-15)"}));
        EXPECT_EQ(ShownDate(), "1997-05-15");
        onWillChangeDate = nullptr;
        host->setRefuseEdits(false);
    }
}

// Escape takes back what was typed: the box shows the shown year, selected, and keeps the focus;
// nothing is offered, then or when the box is left.
TEST_F(NavigationBarTest, EscapeInTheYearBoxRestoresTheShownYearAndTakesNothing)
{
    enum class Then { Tab, Enter, Type };
    struct Case {
        const char* name;
        std::string typed;
        Then then;
        Events afterwards;
        const char* box;  // the box's text at the end
    };
    // Enter after Escape raises both events with the same date, because Enter takes even the shown
    // year. Tab raises none, because the restored text is no change.
    const Case cases[] = {
        {"a year, then Tab", "1984", Then::Tab, {}, "1997"},
        {"a year, then Enter", "1984", Then::Enter, {"WillChangeDate(1997-05-15)", "DateChange(1997-05-15,1997-05-15)"},
         "1997"},
        {"no year, then Tab", "", Then::Tab, {}, "1997"},
        {"a letter, then another year", "x", Then::Type, {"WillChangeDate(2001-05-15)", "DateChange(1997-05-15,2001-05-15)"},
         "2001"},
    };
    SiteActive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(1997, 5, 15);
        TypeYear(c.typed);
        QTest::keyClick(YearEdit(), Qt::Key_Escape);
        EXPECT_EQ(YearBox().Text(), "1997");
        EXPECT_EQ(YearEdit()->selectedText().toStdString(), "1997") << "typing replaces it";
        EXPECT_TRUE(HasFocus("txtYear"));
        EXPECT_TRUE(events.empty());
        switch (c.then) {
        case Then::Tab: QTest::keyClick(YearEdit(), Qt::Key_Tab); break;
        case Then::Enter: QTest::keyClick(YearEdit(), Qt::Key_Return); break;
        case Then::Type:
            // Escape left the restored year selected, so these digits replace it; otherwise the
            // box would hold more than "2001".
            QTest::keyClicks(YearEdit(), "2001");
            QTest::keyClick(YearEdit(), Qt::Key_Return);
            break;
        }
        EXPECT_EQ(events, c.afterwards);
        EXPECT_EQ(YearBox().Text(), c.box);
        FocusOffChildren();
    }
}

// With nothing typed to cancel, Escape is no key of the box's: it goes on to the box's parents.
TEST_F(NavigationBarTest, EscapeWithNothingToCancelGoesOn)
{
    SiteActive();
    FocusOn("txtYear");
    // The event is built by hand so that its accepted flag can be read after sending. False means
    // that neither the box nor a parent it was passed to took the key.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(YearEdit(), &escape);
    EXPECT_FALSE(escape.isAccepted());
    EXPECT_EQ(YearBox().Text(), "1997");
    EXPECT_TRUE(events.empty());
}

// The press moves the focus from the box to the grid, and leaving the box takes 2001. So the date
// events come before the Click of the release, and the frame must be right after both a new year
// and a new focus.
TEST_F(NavigationBarTest, ATypedYearTakenWhenTheGridIsPressedKeepsOneFrame)
{
    SiteActive();
    Select(1997, 5, 15);
    TypeYear("2001");
    QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, QPoint(100, 30));  // the day-name row
    EXPECT_EQ(events, (Events{"WillChangeDate(2001-05-15)", "DateChange(1997-05-15,2001-05-15)", "Click"}));
    EXPECT_TRUE(HasFocus("ctlFocus"));
    const QImage shown = host->windowImage();
    EXPECT_EQ(shown, Repainted());
}

// A click on a day picks the day the grid showed when the button went down; a year still being
// typed is dropped (where a click elsewhere on the grid takes it, above).
TEST_F(NavigationBarTest, AClickOnADayDropsAnUnfinishedYear)
{
    struct Case {
        const char* name;
        int m, d;  // the day clicked, in 1997
        bool veto;
        Events expected;
        const char* date;
    };
    const Case cases[] = {
        {"a day of the shown month", 5, 20, false,
         {"WillChangeDate(1997-05-20)", "DateChange(1997-05-15,1997-05-20)", "Click"}, "1997-05-20"},
        {"a day of the next month", 6, 3, false,
         {"WillChangeDate(1997-06-03)", "DateChange(1997-05-15,1997-06-03)", "Click"}, "1997-06-03"},
        {"the selected day", 5, 15, false, {"Click"}, "1997-05-15"},
        {"a day the veto refuses", 5, 20, true, {"WillChangeDate(1997-05-20)", "Click"}, "1997-05-15"},
    };
    SiteActive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(1997, 5, 15);
        // Looked up while the grid still shows May 1997. If the press took 2001 first, the same
        // cell would change its day: the one for 20 May 1997 holds 22 May in 2001.
        const QPoint day = PointOfDate(Date(1997, c.m, c.d));
        TypeYear("2001");
        // Set after the year has been typed, so the veto meets only the click. The list then holds
        // one WillChangeDate, for the clicked day and not for 2001.
        onWillChangeDate = [&](double) { return c.veto; };
        QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, day);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(ShownDate(), c.date);
        // The typed 2001 is gone even where the date did not change, for the selected day and for
        // the vetoed one.
        EXPECT_EQ(YearBox().Text(), "1997") << "the shown year";
        EXPECT_TRUE(HasFocus("ctlFocus"));
        onWillChangeDate = nullptr;
    }
}

TEST_F(NavigationBarTest, TabGoesFromTheGridAcrossTheBar)
{
    SiteActive();
    FocusOn("ctlFocus");
    for (const char* name : {"btnPrev", "cbxMonth", "txtYear", "btnNext"}) {
        // The key goes to whichever widget has the focus now, so each step depends on the one
        // before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(HasFocus(name)) << name;
    }
    for (const char* name : {"txtYear", "cbxMonth", "btnPrev", "ctlFocus"}) {
        // Qt reports Shift+Tab as the key Backtab with Shift held, so both are sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(HasFocus(name)) << name;
    }
    // The way leads through the year box twice; with its text unchanged, leaving it offers
    // nothing.
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace bv::test
