// The grid's keys through real key events on the hidden focus box, and the focus frame that
// its focus changes toggle in place.
#include "input_fixture.h"

#include "host/qt/qt_text_box.h"

namespace bv::test {
namespace {

using Events = std::vector<std::string>;

// Sites a calendar showing 14 February 1997, presses keys on its ctlFocus child, and compares the
// recorded events, the date and the window's pixels with what is expected. SiteFocused comes first
// in the key tests, since a key takes effect through the focused child, and it leaves the event
// list empty so that exact comparisons hold. The focus frame is tested by comparing the live
// window with a full repaint. A separate test checks the conversion between Qt modifiers and shift
// bits, which the year-limit test uses to call the key handler directly.
class KeyboardTest : public InputTest {
protected:
    void SiteFocused()
    {
        SiteActive();
        FocusOn("ctlFocus");
        ASSERT_TRUE(HasFocus("ctlFocus"));
        // Clearing comes last, so nothing recorded while siting and focusing counts as the result
        // of a key.
        Clear();
    }
    // Qt("ctlFocus") calls the fixture's widget lookup. Before :: the compiler ignores functions,
    // so Qt::Key still names the library's namespace.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(Qt("ctlFocus"), key, modifiers); }
};

TEST_F(KeyboardTest, KeysMoveTheDateByTheirStep)
{
    constexpr auto kShift = Qt::ShiftModifier;
    constexpr auto kCtrl = Qt::ControlModifier;
    struct Case {
        int y, m, d;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    // Plain Left and Right step a day, Up and Down a week, Home and End go to the month's ends.
    // Shift makes Left and Right step a month, Ctrl a year, and Ctrl makes Home and End go to the
    // year's ends. A day the target month lacks is clamped: 31 March less a month gives 28
    // February.
    const Case cases[] = {
        {1997, 3, 31, Qt::Key_Left, kShift, "1997-02-28"},
        {1996, 2, 29, Qt::Key_Right, kCtrl, "1997-02-28"},
        {1997, 3, 1, Qt::Key_Left, {}, "1997-02-28"},
        {1997, 2, 28, Qt::Key_Right, {}, "1997-03-01"},
        {1997, 1, 30, Qt::Key_Down, {}, "1997-02-06"},
        {1997, 2, 3, Qt::Key_Up, {}, "1997-01-27"},
        {1997, 5, 15, Qt::Key_End, {}, "1997-05-31"},
        {1997, 5, 15, Qt::Key_End, kCtrl, "1997-12-31"},
        {1997, 5, 15, Qt::Key_Home, {}, "1997-05-01"},
        {1997, 5, 15, Qt::Key_Home, kCtrl, "1997-01-01"},
        {1996, 2, 15, Qt::Key_End, {}, "1996-02-29"},
        {1997, 2, 15, Qt::Key_End, {}, "1997-02-28"},
        {1997, 5, 15, Qt::Key_Up, kShift, "1997-05-08"},
        {1997, 5, 15, Qt::Key_Down, kCtrl | kShift, "1997-05-22"},
        {1997, 5, 15, Qt::Key_Home, kShift, "1997-05-01"},
        {1997, 5, 15, Qt::Key_End, kShift | Qt::AltModifier, "1997-05-31"},
        {1997, 5, 15, Qt::Key_Left, kCtrl | kShift, "1997-04-15"},  // Shift wins over Ctrl
        {1997, 5, 15, Qt::Key_Right, kShift, "1997-06-15"},
        {1997, 5, 15, Qt::Key_Left, kCtrl, "1996-05-15"},
        {1997, 5, 15, Qt::Key_Left, Qt::AltModifier, "1997-05-14"},  // Alt is not looked at
        {1997, 12, 31, Qt::Key_Right, {}, "1998-01-01"},
    };
    SiteFocused();
    for (const auto& c : cases) {
        Select(c.y, c.m, c.d);
        // Read before the key, because DateChange reports the old date as well as the new one.
        const std::string start = ShownDate();
        Key(c.key, c.modifiers);
        SCOPED_TRACE(start + " key " + std::to_string(c.key));
        // The whole list is compared, so order and count matter: Shift+Left on 31 March gives
        // WillChangeDate(1997-02-28), then DateChange(1997-03-31,1997-02-28).
        EXPECT_EQ(events, (Events{std::string("WillChangeDate(") + c.expected + ")",
                                  "DateChange(" + start + "," + c.expected + ")"}));
        EXPECT_EQ(ShownDate(), c.expected);
        // The bar follows a step into another month or year.
        EXPECT_EQ(MonthList().ListIndex(), State().Month - 1);
        EXPECT_EQ(YearBox().Text(), std::to_string(State().Year));
    }
}

TEST_F(KeyboardTest, KeysToTheDateAlreadySelectedStillRaiseBothEvents)
{
    SiteFocused();
    // Home on the 1st and End on the 28th both aim at the day they start from.
    for (const auto& c : {std::pair{Qt::Key_Home, 1}, std::pair{Qt::Key_End, 28}}) {
        Select(1997, 2, c.second);
        Key(c.first);
        const std::string date = ShownDate();
        EXPECT_EQ(events, (Events{"WillChangeDate(" + date + ")", "DateChange(" + date + "," + date + ")"}));
        EXPECT_EQ(State().Day, c.second);
    }
}

TEST_F(KeyboardTest, OtherKeysAreIgnored)
{
    SiteFocused();
    // The page keys belong here as long as PageKeysMoveMonths is not set; months_test.cpp sets it
    // and expects them to step by months.
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A,
                              Qt::Key_Space, Qt::Key_Delete, Qt::Key_F4}) {
        Key(key);
        Key(key, Qt::ControlModifier);
        EXPECT_TRUE(events.empty()) << key;
    }
    EXPECT_EQ(ShownDate(), "1997-02-14");
    EXPECT_TRUE(HasFocus("ctlFocus"));
}

TEST_F(KeyboardTest, LettersTypedOnTheGridDoNotPileUpInTheHiddenBox)
{
    SiteFocused();
    auto* box = dynamic_cast<QLineEdit*>(Qt("ctlFocus"));
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, QString(300, u'a'));
    // One leftover character is tolerated; what matters is that the text does not grow with the
    // 300 typed.
    EXPECT_LE(box->text().size(), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ShownDate(), "1997-02-14");
}

TEST_F(KeyboardTest, TheLockDoesNotStopTheKeys)
{
    SiteFocused();
    calendar->LetLocked(-1);
    Key(Qt::Key_Right);
    EXPECT_EQ(events, (Events{"WillChangeDate(1997-02-15)", "DateChange(1997-02-14,1997-02-15)"}));
}

TEST_F(KeyboardTest, AVetoOrARefusalChangesNothingAndKeepsTheFrame)
{
    SiteFocused();
    const QImage framed = host->windowImage();
    // Returning true is the veto: WillChangeDate has been raised, but no DateChange follows.
    onWillChangeDate = [](double) { return true; };
    Key(Qt::Key_Right);
    EXPECT_EQ(events, Events{"WillChangeDate(1997-02-15)"});

    // The handler is removed so that the second refusal comes from the host alone.
    onWillChangeDate = nullptr;
    host->setRefuseEdits(true);
    Clear();
    Key(Qt::Key_Down);
    // This also proves the veto held: from the 14th, Down aims at the 21st, while a date moved to
    // the 15th would give the 22nd.
    EXPECT_EQ(events, Events{"WillChangeDate(1997-02-21)"});
    EXPECT_EQ(ShownDate(), "1997-02-14");
    EXPECT_EQ(host->windowImage(), framed);
    EXPECT_EQ(Repainted(), framed);
}

TEST_F(KeyboardTest, StepsBeyondTheYearLimitsChangeNothing)
{
    struct Case {
        int y, m, d;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Each step would land in year 99 or 10000, for example 28 December 9999 plus seven days. Such
    // a step is dropped before WillChangeDate is raised.
    const Case cases[] = {
        {100, 1, 1, Qt::Key_Left, {}},
        {100, 1, 5, Qt::Key_Up, {}},
        {100, 1, 31, Qt::Key_Left, Qt::ShiftModifier},
        {100, 6, 15, Qt::Key_Left, Qt::ControlModifier},
        {9999, 12, 31, Qt::Key_Right, {}},
        {9999, 12, 28, Qt::Key_Down, {}},
        {9999, 12, 1, Qt::Key_Right, Qt::ShiftModifier},
        {9999, 6, 15, Qt::Key_Right, Qt::ControlModifier},
    };
    SiteFocused();
    for (const auto& c : cases) {
        Select(c.y, c.m, c.d);
        const std::string start = ShownDate();
        Key(c.key, c.modifiers);
        EXPECT_TRUE(events.empty()) << start;
        EXPECT_EQ(ShownDate(), start);
        // The control itself lets nothing escape, whichever container calls it.
        int16_t keyCode = VirtualKeyOf(c.key);
        int16_t shift = ShiftBitsOf(c.modifiers);
        // Calling the handler directly bypasses the Qt event path, so an exception could not be
        // swallowed on the way.
        EXPECT_NO_THROW(calendar->Widgets().ctlFocus->onKeyDown(keyCode, shift)) << start;
        EXPECT_EQ(ShownDate(), start);
    }
    // The last day of the range is still reachable.
    Select(9999, 12, 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ShownDate(), "9999-12-31");
}

TEST_F(KeyboardTest, FocusDrawsTheFrameInsideTheSelectedCellAndLosingItRemovesIt)
{
    SiteActive();
    FocusOffChildren();
    const QImage plain = host->windowImage();
    ASSERT_EQ(plain, Repainted()) << "no frame while no child has the focus";
    // 1 February is a Saturday, cell 6 counting from 0, so the 14th is cell 19, which is 2 * 7 +
    // 5. The rectangle lies one pixel inside the cell's edges.
    ASSERT_EQ(State().FocusRect, (Rect{162, 89, 192, 109}));  // the 14th: row 2, column 5

    FocusOn("ctlFocus");
    const QImage framed = host->windowImage();
    EXPECT_TRUE(IsInvertedDottedFrame(plain, framed, State().FocusRect));
    FocusOn("txtYear");
    EXPECT_EQ(host->windowImage(), plain);
    FocusOn("ctlFocus");
    EXPECT_EQ(host->windowImage(), framed);
    FocusOffChildren();
    EXPECT_EQ(host->windowImage(), plain);
    EXPECT_TRUE(site->invalidated.empty()) << "focus changes toggle the frame in place";
}

TEST_F(KeyboardTest, TheFrameFollowsTheSelectedDay)
{
    SiteFocused();
    const Rect before = State().FocusRect;
    for (const auto& step : {std::pair{Qt::Key_Right, Qt::KeyboardModifiers{}},  // same month
                             std::pair{Qt::Key_Right, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        Key(step.first, step.second);
        const QImage framed = host->windowImage();
        EXPECT_EQ(framed, Repainted()) << "no frame left behind, one in the new cell";
        // Taking the focus away yields the frameless picture to compare with; it is given back for
        // the next key.
        FocusOffChildren();
        EXPECT_TRUE(IsInvertedDottedFrame(host->windowImage(), framed, State().FocusRect));
        FocusOn("ctlFocus");
    }
    // Both steps end in row 2, column 6, as February and March 1997 both start on a Saturday, so
    // the rectangle differs from the 14th's.
    EXPECT_NE(State().FocusRect, before);
}

// The platform's shift bits (1 Shift, 2 Ctrl, 4 Alt), as the container reads Qt's modifiers and as
// a host turns a script's bits back into modifiers.
TEST(ShiftBits, EachModifierHasItsBitAndEveryCombinationComesBack)
{
    const struct {
        Qt::KeyboardModifiers modifiers;
        int16_t bits;
    } rows[] = {
        {{}, 0},
        {Qt::ShiftModifier, 1},
        {Qt::ControlModifier, 2},
        {Qt::AltModifier, 4},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier, 7},
    };
    for (const auto& row : rows) EXPECT_EQ(ShiftBitsOf(row.modifiers), row.bits) << row.bits;
    for (int16_t bits = 0; bits < 8; ++bits) {
        EXPECT_EQ(ShiftBitsOf(ModifiersOfShiftBits(bits)), bits);
        // The round trip cannot show this, since ShiftBitsOf drops the keypad modifier.
        EXPECT_FALSE(ModifiersOfShiftBits(bits) & Qt::KeypadModifier);
    }
}

}  // namespace
}  // namespace bv::test
