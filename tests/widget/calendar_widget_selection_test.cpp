// Picking more than one date: a range by clicks, drags and Shift with the keys, sets of days with
// Ctrl, whole weeks, the veto of a new selection, the calls, the pictures, and what screen readers
// hear. The default mode keeps every key and click as they were.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <ostream>
#include <vector>

#include <brookvale/calendarwidget.h>

#include "host/qt/control_host.h"
#include "widget_host.h"

// Sends mouse events, keys and direct calls to one shown calendar and compares the picked dates,
// the signals, the pixels and the accessible states. Many tests are tables whose cases hold an
// input and the result it should give. Where cases are independent, the loop passes through
// another selection mode first, which drops the earlier picks; in the veto and Ctrl tables each
// case goes on from the one before, so their order matters. PrintTo lets GoogleTest print dates in
// ISO form.
inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;

const QDate kMay15(2024, 5, 15);  // a Wednesday

QDate May(int day) { return {2024, 5, day}; }

// The centre of the cell showing `date`, found by the widget's own hit test.
QPoint CentreOf(const CalendarWidget& widget, QDate date)
{
    // Grows from single pixels to the whole cell, so the clicks depend on no cell size or position
    // written into the tests.
    QRect cell;
    for (int y = 0; y < widget.height(); ++y)
        for (int x = 0; x < widget.width(); ++x)
            if (widget.hitTest({x, y}).area == CalendarWidget::Area::Dates && widget.hitTest({x, y}).date == date)
                cell |= QRect(x, y, 1, 1);
    // A test that asks for a day not on show fails here with a reason, instead of clicking at a
    // meaningless point.
    if (cell.isNull()) throw std::logic_error("no cell shows the date");
    return cell.center();
}

// A day's cell without the boundary lines it shares with its neighbours.
QImage CellPicture(const CalendarWidget& widget, QDate date) { return CellPictureOf(widget, date, 1); }

// Monday first, ISO weeks, 15 May 2024, shown, in the mode each test sets.
class SelectionTest : public ::testing::Test {
public:
    // The window has to be exposed before a test sends it events or takes its picture. The mode is
    // left at its default, which TheDefaultModePicksTheDateAsBefore relies on.
    void SetUp() override
    {
        widget.setFirstDayOfWeek(CalendarWidget::Monday);
        widget.setDate(kMay15);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // The point comes from the widget's hit test but the event goes to controlWindow(), so both
    // must share one origin. The cell is looked up at each click, and so is found again after an
    // earlier click has turned the page.
    void Click(QDate date, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, modifiers, CentreOf(widget, date));
    }
    // Presses on the first day, moves over each day of the path, the first included, and releases
    // on the last. The path must not be empty.
    void Drag(std::vector<QDate> path)
    {
        QWidget* window = widget.controlWindow();
        QTest::mousePress(window, Qt::LeftButton, {}, CentreOf(widget, path.front()));
        for (const QDate& day : path) {
            // The move names no button of its own and the left one as held, which is how Qt
            // reports a move during a drag.
            QMouseEvent move(QEvent::MouseMove, CentreOf(widget, day), window->mapToGlobal(CentreOf(widget, day)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, CentreOf(widget, path.back()));
    }
    // Keys go to the widget itself, unlike the mouse events, which go to controlWindow(). Each
    // repetition is a full press and release.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int times = 1)
    {
        for (int i = 0; i < times; ++i) QTest::keyClick(&widget, key, modifiers);
    }

    CalendarWidget widget;
};

using Range = QPair<QDate, QDate>;

// The point that stays fixed is the day where the range began, not its earlier end: a click on 20
// May and then on 8 May gives 8 to 20 May, and a drag from 10 May back to 7 May gives 7 to 10 May.
TEST_F(SelectionTest, RangeByTheMouse)
{
    struct Case {
        const char* name;
        std::function<void(SelectionTest&)> input;
        Range expected;
        bool isOpen = false;  // rangeEnd invalid: the next click ends it
        // The longest range in days, both ends counted; 0 sets no limit. With 5, clicks on 10 and
        // 20 May give 10 to 14 May. With 4, a drag from 20 back to 10 May is cut at its far end
        // and gives 17 to 20 May.
        int maximum = 0;
    };
    const Case cases[] = {
        {"one click starts a range on its day", [](SelectionTest& t) { t.Click(May(10)); }, {May(10), May(10)}, true},
        {"a second click ends it", [](SelectionTest& t) { t.Click(May(10)), t.Click(May(20)); }, {May(10), May(20)}},
        {"a second click before the first makes it the start",
         [](SelectionTest& t) { t.Click(May(20)), t.Click(May(8)); }, {May(8), May(20)}},
        {"Shift+click moves the end from where the range began",
         [](SelectionTest& t) { t.Click(May(10)), t.Click(May(14)), t.Click(May(22), Qt::ShiftModifier); },
         {May(10), May(22)}},
        {"a third click starts a new range",
         [](SelectionTest& t) { t.Click(May(10)), t.Click(May(20)), t.Click(May(6)); }, {May(6), May(6)}, true},
        {"a drag spans the days passed over", [](SelectionTest& t) { t.Drag({May(10), May(13), May(17)}); },
         {May(10), May(17)}},
        {"a drag back past its start spans the other way", [](SelectionTest& t) { t.Drag({May(10), May(12), May(7)}); },
         {May(7), May(10)}},
        {"a neighbouring month's day crosses into it",
         [](SelectionTest& t) { t.Click(May(28)), t.Click(QDate(2024, 6, 2)); }, {May(28), QDate(2024, 6, 2)}},
        {"the longest range stops a second click", [](SelectionTest& t) { t.Click(May(10)), t.Click(May(20)); },
         {May(10), May(14)}, false, 5},
        {"the longest range stops a drag", [](SelectionTest& t) { t.Drag({May(20), May(10)}); }, {May(17), May(20)},
         false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setSelectionMode(CalendarWidget::NoSelection);  // a new mode starts with nothing picked
        widget.setDate(kMay15);
        widget.setMaximumRangeLength(c.maximum);
        widget.setSelectionMode(CalendarWidget::Range);
        // A pair of invalid dates means nothing is picked. Without this check a range left by the
        // case before could pass for the result of this one.
        ASSERT_EQ(widget.selectedRange(), Range());
        c.input(*this);
        EXPECT_EQ(widget.selectedRange(), c.expected);
        // selectedRange gives an open range its start as both ends, so {10 May, 10 May} alone does
        // not tell open from closed; rangeEnd does.
        EXPECT_EQ(widget.rangeEnd().isValid(), !c.isOpen);
    }
}

// With nothing picked yet, Shift extends from the focus day, 15 May in each case. Shift+Left then
// gives 14 to 15 May with the focus on the 14th, so the focus is the moving end and not
// necessarily the later one.
TEST_F(SelectionTest, RangeByTheKeys)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
        Range expected;
        QDate focus;
        // With 3, four presses of Shift+Right from 15 May stop at 17 May, and the focus stops
        // there too, so the focus does not run on past the end of the range.
        int maximum = 0;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Case cases[] = {
        {"Shift+Right twice", Qt::Key_Right, shift, 2, {May(15), May(17)}, May(17)},
        {"Shift+Left", Qt::Key_Left, shift, 1, {May(14), May(15)}, May(14)},
        {"Shift+Down: a week on", Qt::Key_Down, shift, 1, {May(15), May(22)}, May(22)},
        {"Shift+Up: a week back", Qt::Key_Up, shift, 1, {May(8), May(15)}, May(8)},
        {"Shift+End: to the month's end", Qt::Key_End, shift, 1, {May(15), May(31)}, May(31)},
        {"Shift+Home: from the month's start", Qt::Key_Home, shift, 1, {May(1), May(15)}, May(1)},
        {"Shift+PageDown: a month on, into June", Qt::Key_PageDown, shift, 1, {May(15), QDate(2024, 6, 15)},
         QDate(2024, 6, 15)},
        {"Shift+PageUp: a month back", Qt::Key_PageUp, shift, 1, {QDate(2024, 4, 15), May(15)}, QDate(2024, 4, 15)},
        {"Right alone: the focus day alone", Qt::Key_Right, {}, 1, {May(16), May(16)}, May(16)},
        {"the longest range stops the keys and the focus", Qt::Key_Right, shift, 4, {May(15), May(17)}, May(17), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaving Range mode drops the last case's range, and the focus goes back to 15 May before
        // the mode is entered again. Otherwise Shift would extend from where the last case began.
        widget.setSelectionMode(CalendarWidget::SingleDate);
        widget.setDate(kMay15);
        widget.setMaximumRangeLength(c.maximum);
        widget.setSelectionMode(CalendarWidget::Range);
        Key(c.key, c.modifiers, c.times);
        EXPECT_EQ(widget.selectedRange(), c.expected);
        EXPECT_EQ(widget.date(), c.focus);
    }
}

// The cases build on each other: the first leaves 10 to 12 May, the second grows it to 10 to 19
// May, and the third has to leave that as it is.
TEST_F(SelectionTest, TheVetoRefusesANewSelectionAndNothingChanges)
{
    widget.setSelectionMode(CalendarWidget::Range);
    widget.setSelectedRange(May(10), May(12));
    // Refuses ranges of more than ten days.
    std::vector<QPair<QDate, QDate>> offered;
    // The handler answers through the pointer while the signal is being emitted, and a pointer
    // left alone means consent. The offer is noted before the verdict, so refused ranges are seen
    // as well.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeSelection, &widget,
            [&](QDate start, QDate end, const QList<QDate>&, bool* accept) {
                offered.push_back({start, end});
                // daysTo leaves out the first day, so 10 means eleven days. 10 to 19 May gives 9
                // and passes; 10 to 26 May gives 16 and is refused.
                if (start.daysTo(end) >= 10) *accept = false;
            });
    QSignalSpy changed(&widget, &CalendarWidget::selectionChanged);
    struct Case {
        const char* name;
        std::function<void()> input;
        Range offered;
        Range expected;
    };
    const Case cases[] = {
        {"Shift+click", [this] { Click(May(25), Qt::ShiftModifier); }, {May(10), May(25)}, {May(10), May(12)}},
        {"Shift+Down twice: the second refused", [this] {
             // Puts the focus on the end of the range, which leaves the range alone. The first
             // Down then offers 10 to 19 May and is taken, the second offers 10 to 26 May and is
             // refused.
             widget.setDate(May(12));
             Key(Qt::Key_Down, Qt::ShiftModifier, 2);
         },
         {May(10), May(26)}, {May(10), May(19)}},
        {"a call", [this] { EXPECT_FALSE(widget.setSelectedRange(May(1), May(31))); }, {May(1), May(31)},
         {May(10), May(19)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offered.clear();
        changed.clear();
        const Range before = widget.selectedRange();
        c.input();
        ASSERT_FALSE(offered.empty());
        EXPECT_EQ(offered.back(), c.offered);
        EXPECT_EQ(widget.selectedRange(), c.expected);
        // A refusal must be silent. The two Shift+Down presses therefore give one signal, for the
        // step that was taken.
        EXPECT_EQ(changed.count(), before == c.expected ? 0 : 1);
    }
}

TEST_F(SelectionTest, APressTheVetoRefusedStartsNoDrag)
{
    widget.setSelectionMode(CalendarWidget::Range);
    widget.setSelectedRange(May(10), May(12));
    // Refuses just the ranges that start on 5 May. If the move to 8 May extended from the old
    // start on the 10th, it would offer 8 to 10 May, which this handler accepts, and the check
    // below would fail.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeSelection, &widget,
                     [](QDate start, QDate, const QList<QDate>&, bool* accept) { *accept = start != May(5); });
    Drag({May(5), May(8)});
    EXPECT_EQ(widget.selectedRange(), Range(May(10), May(12))) << "the old range is no anchor for the drag";
}

TEST_F(SelectionTest, SetSelectedRangeKeepsToWhatTheUserCouldPick)
{
    // Weekends refused, the dates up to 24 May.
    widget.setDateFilter([](QDate date) { return date.dayOfWeek() < 6; });
    // 24 May is a Friday and 27 May a Monday, so the case ending on the 27th is refused for the
    // maximum date and not for the weekend filter.
    widget.setMaximumDate(May(24));
    struct Case {
        const char* name;
        CalendarWidget::SelectionMode mode;
        QDate start;
        QDate end;
        int maximum;
        bool isTaken;
        Range expected;
    };
    // The filter is asked about the ends given, not about each day spanned: 17 to 20 May is taken
    // across a weekend, while 13 to 18 May ends on a Saturday and is refused. Week mode widens 8
    // and 15 May to 6 to 19 May, although the 19th is a Sunday. The limit counts both ends, so 6
    // to 9 May just fits into 4 and 6 to 10 May does not.
    const Case cases[] = {
        {"ends in either order", CalendarWidget::Range, May(14), May(6), 0, true, {May(6), May(14)}},
        {"refused days between the ends are spanned", CalendarWidget::Range, May(17), May(20), 0, true,
         {May(17), May(20)}},
        {"an end on a refused day is refused", CalendarWidget::Range, May(13), May(18), 0, false, {}},
        {"an end past the maximum date is refused", CalendarWidget::Range, May(20), May(27), 0, false, {}},
        {"longer than the longest range is refused", CalendarWidget::Range, May(6), May(10), 4, false, {}},
        {"as long as the longest range is taken", CalendarWidget::Range, May(6), May(9), 4, true, {May(6), May(9)}},
        {"Week takes the weeks of both ends whole", CalendarWidget::Week, May(8), May(15), 0, true,
         {May(6), May(19)}},
        {"SingleDate takes no range", CalendarWidget::SingleDate, May(6), May(9), 0, false, {}},
        {"MultipleDates takes no range", CalendarWidget::MultipleDates, May(6), May(9), 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused call leaves the selection as it was, so it has to be empty beforehand for the
        // refused cases to expect an empty range.
        widget.setSelectionMode(CalendarWidget::NoSelection);
        widget.setSelectionMode(c.mode);
        widget.setMaximumRangeLength(c.maximum);
        EXPECT_EQ(widget.setSelectedRange(c.start, c.end), c.isTaken);
        EXPECT_EQ(widget.selectedRange(), c.expected);
    }
}

TEST_F(SelectionTest, TheEndsSetOneAtATimeAsABindingSetsThem)
{
    struct Case {
        const char* name;
        std::function<void(SelectionTest&)> input;
        Range expected;
        bool isOpen = false;
    };
    const Case cases[] = {
        {"a start alone is a range still open", [](SelectionTest& t) { t.widget.setRangeStart(May(6)); },
         {May(6), May(6)}, true},
        {"an end closes it", [](SelectionTest& t) { t.widget.setRangeStart(May(6)), t.widget.setRangeEnd(May(9)); },
         {May(6), May(9)}},
        {"an invalid end opens it again",
         [](SelectionTest& t) { t.widget.setRangeStart(May(6)), t.widget.setRangeEnd(May(9)), t.widget.setRangeEnd({}); },
         {May(6), May(6)}, true},
        {"the next click after an invalid end ends the range there",
         [](SelectionTest& t) {
             // A closed range would make the next click start a new one. Clearing the end opens it
             // again at 6 May, so the click on 13 May ends it there.
             t.widget.setSelectedRange(May(6), May(9));
             t.widget.setRangeEnd({});
             t.Click(May(13));
         },
         {May(6), May(13)}},
        {"writing back the range read keeps where Shift extends from",
         [](SelectionTest& t) {
             // The clicks give 8 to 20 May, begun on the 20th. Writing the same range back must
             // not move that point to the 8th: Shift+click on 24 May then gives 20 to 24 May,
             // where a forgotten start would give 8 to 24 May.
             t.Click(May(20)), t.Click(May(8));
             t.widget.setSelectedRange(t.widget.rangeStart(), t.widget.rangeEnd());
             t.Click(May(24), Qt::ShiftModifier);
         },
         {May(20), May(24)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setSelectionMode(CalendarWidget::NoSelection);
        widget.setSelectionMode(CalendarWidget::Range);
        c.input(*this);
        EXPECT_EQ(widget.selectedRange(), c.expected);
        EXPECT_EQ(widget.rangeEnd().isValid(), !c.isOpen);
    }
}

// The picked days stay the same when a one-day range closes or opens again, but rangeEnd, which a
// binding follows through selectionChanged, does not.
TEST_F(SelectionTest, ClosingOrOpeningAOneDayRangeIsHeard)
{
    struct Case {
        const char* name;
        std::function<void(SelectionTest&)> input;
        QDate end;
    };
    const Case cases[] = {
        {"a second click on the start", [](SelectionTest& t) { t.Click(May(10)); }, May(10)},
        {"the end set to the start", [](SelectionTest& t) { t.widget.setRangeEnd(May(10)); }, May(10)},
        {"an invalid end after closing",
         [](SelectionTest& t) { t.Click(May(10)), t.widget.setRangeEnd({}); }, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setSelectionMode(CalendarWidget::NoSelection);
        widget.setSelectionMode(CalendarWidget::Range);
        Click(May(10));
        ASSERT_FALSE(widget.rangeEnd().isValid());
        // Made after the first click, so the signal for opening the range is not counted.
        QSignalSpy changed(&widget, &CalendarWidget::selectionChanged);
        c.input(*this);
        EXPECT_EQ(widget.rangeEnd(), c.end);
        // The case with an invalid end makes two changes, the click that closes the range and the
        // call that opens it again. The other two make one.
        EXPECT_EQ(changed.count(), c.end.isValid() ? 1 : 2);
    }
}

TEST_F(SelectionTest, UnavailableDaysArePickedByNoClick)
{
    widget.setDateFilter([](QDate date) { return date.dayOfWeek() < 6; });
    // 3 May is a Friday, which the filter lets through, so the minimum date alone refuses it.
    widget.setMinimumDate(May(6));
    struct Case {
        const char* name;
        CalendarWidget::SelectionMode mode;
        QDate day;
        Qt::KeyboardModifiers modifiers;
    };
    // Each case starts with nothing picked, and a refused click has to leave it so. The Week case
    // shows that the clicked day counts, even though the week of Saturday 11 May also holds days
    // that could be picked.
    const Case cases[] = {
        {"Range, a Saturday", CalendarWidget::Range, May(18), {}},
        {"Range, before the minimum", CalendarWidget::Range, May(3), {}},
        {"MultipleDates, Ctrl on a Sunday", CalendarWidget::MultipleDates, May(19), Qt::ControlModifier},
        {"Week, a Saturday", CalendarWidget::Week, May(11), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setSelectionMode(CalendarWidget::SingleDate);
        widget.setSelectionMode(c.mode);
        Click(c.day, c.modifiers);
        EXPECT_TRUE(widget.selectedDates().isEmpty());
    }
    // A range's end on one is refused as a click too.
    widget.setSelectionMode(CalendarWidget::Range);
    Click(May(15));
    // The range opened on 15 May stays as it is; it is neither stretched to the Saturday nor cut
    // back to the last day that could be picked.
    Click(May(18), Qt::ShiftModifier);
    EXPECT_EQ(widget.selectedRange(), Range(May(15), May(15)));
}

TEST_F(SelectionTest, MultipleDatesByCtrl)
{
    widget.setSelectionMode(CalendarWidget::MultipleDates);
    QSignalSpy changed(&widget, &CalendarWidget::selectionChanged);
    struct Case {
        const char* name;
        std::function<void()> input;
        QList<QDate> expected;
    };
    // One running story, each case starting from the picks and the focus of the last. The
    // Ctrl+click that removes 10 May still leaves the focus there, so three steps to the right
    // reach 13 May, the day Ctrl+Space then adds. The lists are expected in date order, whatever
    // the order of the clicks.
    const Case cases[] = {
        {"a click picks its day alone", [this] { Click(May(10)); }, {May(10)}},
        {"Ctrl+click adds a day", [this] { Click(May(14), Qt::ControlModifier); }, {May(10), May(14)}},
        {"Ctrl+click adds another", [this] { Click(May(2), Qt::ControlModifier); }, {May(2), May(10), May(14)}},
        {"Ctrl+click on a picked day removes it", [this] { Click(May(10), Qt::ControlModifier); }, {May(2), May(14)}},
        {"the keys move the focus only", [this] { Key(Qt::Key_Right, {}, 3); }, {May(2), May(14)}},
        {"Ctrl+Space adds the focus day", [this] { Key(Qt::Key_Space, Qt::ControlModifier); },
         {May(2), May(13), May(14)}},
        {"Ctrl+Space again removes it", [this] { Key(Qt::Key_Space, Qt::ControlModifier); }, {May(2), May(14)}},
        {"Space picks the focus day alone", [this] { Key(Qt::Key_Space); }, {May(13)}},
        {"a click on another month's day picks it", [this] { Click(QDate(2024, 6, 1), Qt::ControlModifier); },
         {May(13), QDate(2024, 6, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QDate> before = widget.selectedDates();
        changed.clear();
        c.input();
        EXPECT_EQ(widget.selectedDates(), c.expected);
        // The keys that move the focus alone change no picks, so that case expects no signal.
        EXPECT_EQ(changed.count(), before == c.expected ? 0 : 1);
    }
    widget.setMaximumDate(May(20));
    // Dates that cannot be picked, here 25 May and the invalid one, are dropped without failing
    // the call, and the rest comes back sorted. A range, in contrast, is refused whole when one
    // end is out of bounds.
    EXPECT_TRUE(widget.setSelectedDates({May(25), May(3), May(19), QDate()}));
    EXPECT_EQ(widget.selectedDates(), (QList<QDate>{May(3), May(19)})) << "days past the maximum are left out";
}

TEST_F(SelectionTest, WeekPicksTheWholeWeekOfTheRuleInForce)
{
    struct Case {
        const char* name;
        CalendarWidget::FirstDayOfWeek first;
        CalendarWidget::WeekNumbering rule;
        std::function<void(SelectionTest&)> input;
        Range expected;
    };
    // Sunday 19 May tells the rules apart. By ISO 8601 it closes the week of 13 to 19 May even
    // with Sunday in the first column; by the locale's rule with Sunday first it opens 19 to 25
    // May. With the keys, the focus day decides: Down goes from 15 to 22 May, and so to the week
    // of 20 to 26 May.
    const Case cases[] = {
        {"a click, Monday first", CalendarWidget::Monday, CalendarWidget::Iso8601,
         [](SelectionTest& t) { t.Click(May(15)); }, {May(13), May(19)}},
        {"a click, Sunday first: still Monday to Sunday by ISO 8601", CalendarWidget::Sunday, CalendarWidget::Iso8601,
         [](SelectionTest& t) { t.Click(May(19)); }, {May(13), May(19)}},
        {"a click, Sunday first by the locale's rule: Sunday to Saturday", CalendarWidget::Sunday,
         CalendarWidget::Locale, [](SelectionTest& t) { t.Click(May(19)); }, {May(19), May(25)}},
        {"a week across two months", CalendarWidget::Monday, CalendarWidget::Iso8601,
         [](SelectionTest& t) { t.Click(May(31)); }, {May(27), QDate(2024, 6, 2)}},
        {"Down: the next week", CalendarWidget::Monday, CalendarWidget::Iso8601,
         [](SelectionTest& t) { t.Key(Qt::Key_Down); }, {May(20), May(26)}},
        {"Right from Sunday: the next week", CalendarWidget::Monday, CalendarWidget::Iso8601,
         [](SelectionTest& t) {
             t.widget.setDate(May(19));
             t.Key(Qt::Key_Right);
         },
         {May(20), May(26)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setSelectionMode(CalendarWidget::SingleDate);
        widget.setFirstDayOfWeek(c.first);
        widget.setWeekNumbering(c.rule);
        widget.setDate(kMay15);
        // The mode comes last, after the rule, the first day and the date, so the week is picked
        // by this case's settings and the keys start from its focus day.
        widget.setSelectionMode(CalendarWidget::Week);
        c.input(*this);
        EXPECT_EQ(widget.selectedRange(), c.expected);
    }
}

TEST_F(SelectionTest, AWeekNumberPicksTheWeekItNumbers)
{
    widget.setWeekNumbersShown(true);
    widget.setFirstDayOfWeek(CalendarWidget::Sunday);
    widget.setSelectionMode(CalendarWidget::Week);
    // The row of Sunday 12 to Saturday 18 May is numbered by its Thursday: ISO week 20, 13 to 19 May.
    const QPoint day = CentreOf(widget, May(14));
    QPoint number;
    // Walks in from the left edge at the height of 14 May's cell, so the number found belongs to
    // that day's row.
    for (int x = 0; x < day.x() && number.isNull(); ++x)
        if (widget.hitTest({x, day.y()}).area == CalendarWidget::Area::WeekNumbers) number = {x, day.y()};
    ASSERT_FALSE(number.isNull());
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, number);
    // The picked week is not the row: Sunday 12 May, in the row, is left out, and Sunday 19 May,
    // in the row below, is in.
    EXPECT_EQ(widget.selectedRange(), Range(May(13), May(19)));
}

// Shift and Ctrl must pick no range and no set in this mode. Shift+Right turns to 10 June, which
// brings 12 June into view for the last click. selectedDates then holds the date itself, while
// selectedRange stays empty and neither signal of the selection is sent.
TEST_F(SelectionTest, TheDefaultModePicksTheDateAsBefore)
{
    ASSERT_EQ(widget.selectionMode(), CalendarWidget::SingleDate);
    QSignalSpy changed(&widget, &CalendarWidget::selectionChanged);
    QSignalSpy offered(&widget, &CalendarWidget::aboutToChangeSelection);
    Click(May(10), Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);  // a month on, as designed
    Click(QDate(2024, 6, 12), Qt::ControlModifier);
    EXPECT_EQ(widget.date(), QDate(2024, 6, 12));
    EXPECT_EQ(widget.selectedDates(), QList<QDate>{QDate(2024, 6, 12)});
    EXPECT_EQ(widget.selectedRange(), Range());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(offered.count(), 0);
}

TEST_F(SelectionTest, ModesAreSetByTheirEnumAndAnnounced)
{
    QSignalSpy modes(&widget, &CalendarWidget::selectionModeChanged);
    QSignalSpy picks(&widget, &CalendarWidget::selectionChanged);
    widget.setSelectionMode(CalendarWidget::Range);
    widget.setSelectedRange(May(1), May(3));
    // Forgets the signal for picking 1 to 3 May, so the count below covers just the changes of
    // mode.
    picks.clear();
    widget.setSelectionMode(static_cast<CalendarWidget::SelectionMode>(9));
    EXPECT_EQ(widget.selectionMode(), CalendarWidget::Range) << "a number outside the enum changes nothing";
    // Goes through Qt's property system, as a binding or a form would, and must have the same
    // effect as the setter.
    EXPECT_TRUE(widget.setProperty("selectionMode", QVariant::fromValue(CalendarWidget::MultipleDates)));
    EXPECT_EQ(widget.selectionMode(), CalendarWidget::MultipleDates);
    // One for Range and one for MultipleDates; the number outside the enum is not announced.
    EXPECT_EQ(modes.count(), 2);
    EXPECT_EQ(picks.count(), 1) << "the range went with its mode";
    EXPECT_TRUE(widget.selectedDates().isEmpty());
    // A negative length becomes 0, which means no limit.
    widget.setMaximumRangeLength(-3);
    EXPECT_EQ(widget.maximumRangeLength(), 0);
}

TEST_F(SelectionTest, TheBandIsDrawnAcrossTheDaysBetweenItsEnds)
{
    // The places in this list have roles: the first day lies before the range, the second is its
    // start, the last its end, and the loop below takes the four between. They cover both months,
    // so the band is checked on the neighbouring month's days too.
    const std::vector<QDate> days{May(27), May(28), May(29), May(31), QDate(2024, 6, 1), QDate(2024, 6, 2),
                                  QDate(2024, 6, 4)};
    widget.clearFocus();  // no focus frame in the pictures
    for (const bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "palette colors" : "classic");
        // Drops the range of the first pass, so that no band gets into the second pass's reference
        // pictures.
        widget.setSelectionMode(CalendarWidget::SingleDate);
        widget.setPaletteColors(palette);
        // The default mode's pictures: 28 May selected, the other days plain.
        widget.setDate(May(28));
        const QImage selected = CellPicture(widget, May(28));
        // Moves the selected day away from the listed days, so that each is pictured plain, in the
        // same order as the list.
        widget.setDate(May(2));
        std::vector<QImage> plain;
        for (const QDate day : days) plain.push_back(CellPicture(widget, day));
        widget.setSelectionMode(CalendarWidget::Range);
        ASSERT_TRUE(widget.setSelectedRange(May(28), QDate(2024, 6, 4)));
        // A picture holds the day's number, so whole cells can be compared just for the same day,
        // here 28 May with 28 May. Days of different numbers are compared below by one pixel near
        // the top of the cell.
        EXPECT_EQ(CellPicture(widget, May(28)), selected) << "an end looks as the selected day";
        EXPECT_EQ(CellPicture(widget, May(27)), plain[0]) << "the day before the range is plain";
        for (size_t i = 2; i + 1 < days.size(); ++i) {
            SCOPED_TRACE(days[i].toString(Qt::ISODate).toStdString());
            const QImage between = CellPicture(widget, days[i]);
            EXPECT_NE(between, plain[i]) << "the band crosses the day";
            EXPECT_NE(between.pixel(between.width() / 2, 2), selected.pixel(selected.width() / 2, 2))
                << "the ends stand out from the band";
        }
        // The reference picture of a selected day shows 28 May, so for 4 June the test asks no
        // more than that it is no longer plain.
        EXPECT_NE(CellPicture(widget, days.back()), plain.back()) << "the end among the next month's days";
    }
}

TEST_F(SelectionTest, ThePicksRepaintOnlyWhatChangedAndTheWindowShowsWhatAWholePaintWould)
{
    struct Case {
        const char* name;
        CalendarWidget::SelectionMode mode;
        std::function<void(SelectionTest&)> input;
    };
    const Case cases[] = {
        {"Shift+Right, the focus in the grid", CalendarWidget::Range,
         [](SelectionTest& t) { t.Key(Qt::Key_Right, Qt::ShiftModifier, 3); }},
        {"Shift+Left back over the anchor", CalendarWidget::Range,
         [](SelectionTest& t) { t.Key(Qt::Key_Left, Qt::ShiftModifier, 5); }},
        {"a drag out and back", CalendarWidget::Range, [](SelectionTest& t) { t.Drag({May(8), May(20), May(12)}); }},
        {"a call away from the focus day", CalendarWidget::Range,
         [](SelectionTest& t) { t.widget.setSelectedRange(May(1), May(3)); }},
        {"Ctrl+click twice", CalendarWidget::MultipleDates,
         [](SelectionTest& t) { t.Click(May(3), Qt::ControlModifier), t.Click(May(9), Qt::ControlModifier); }},
        {"a week, then the next by Down", CalendarWidget::Week,
         [](SelectionTest& t) { t.Click(May(8)), t.Key(Qt::Key_Down); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setSelectionMode(CalendarWidget::SingleDate);
        widget.setDate(kMay15);
        widget.setSelectionMode(c.mode);
        // With the focus in the grid, its frame moves along with the keys and has to be repainted
        // correctly as well.
        widget.setFocus();
        c.input(*this);
        // The picture has to be taken before refresh(). It shows what the input's own repaints
        // left in the window, and a cell they missed would still hold old pixels and differ from
        // the picture taken afterwards.
        const QImage shown = HostOf(widget).windowImage();
        widget.refresh();
        EXPECT_EQ(shown, HostOf(widget).windowImage());
    }
}

TEST_F(SelectionTest, NoSelectionDrawsNoDayPicked)
{
    // A second calendar in the default mode with 2 May selected, so its 11 May is an ordinary day
    // to compare with.
    CalendarWidget plain;
    plain.setFirstDayOfWeek(CalendarWidget::Monday);
    plain.setDate(May(2));
    widget.setSelectionMode(CalendarWidget::NoSelection);
    Click(May(10));
    Key(Qt::Key_Right);
    EXPECT_EQ(widget.date(), May(11)) << "the grid still navigates";
    EXPECT_TRUE(widget.selectedDates().isEmpty());
    // The other calendar was not given the focus, so a focus frame on 11 May here would make the
    // pictures differ for the wrong reason.
    widget.clearFocus();
    EXPECT_EQ(CellPicture(widget, May(11)), CellPicture(plain, May(11)));
}

// Screen readers: the table is multi-selectable, picked cells say so, a range's ends are
// described, and a change of the selection reaches the handler Qt gives every event.
std::vector<QAccessible::Event>* g_events = nullptr;

// Qt takes a plain function as the handler, which can capture nothing, so the list to fill is
// reached through g_events. While that is null, events are dropped.
void RecordEvent(QAccessibleEvent* event)
{
    if (g_events) g_events->push_back(event->type());
}

TEST_F(SelectionTest, ScreenReadersReadTheRange)
{
    QAccessible::setActive(true);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(HostOf(widget).qtWidget("ctlFocus"));
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    // The same interface is asked again after the change of mode, so its state has to be worked
    // out from the current mode.
    EXPECT_FALSE(grid->state().multiSelectable) << "one date: a single-selection table";
    widget.setSelectionMode(CalendarWidget::Range);
    EXPECT_TRUE(grid->state().multiSelectable);
    widget.setSelectedRange(May(14), May(16));
    QStringList names;
    QStringList descriptions;
    for (QAccessibleInterface* cell : table->selectedCells()) {
        names << cell->text(QAccessible::Name);
        descriptions << cell->text(QAccessible::Description);
        EXPECT_TRUE(cell->state().selected);
    }
    // Stops the test here if the count is wrong, because names[0] below needs an entry.
    ASSERT_EQ(names.size(), 3);
    EXPECT_TRUE(names[0].contains("14")) << names[0].toStdString();
    // The cells are expected in date order: 14 May begins the range, 15 May has no description,
    // and 16 May ends it.
    EXPECT_EQ(descriptions, (QStringList{"Start of range", "", "End of range"}));
    // The focus day outside the range is not picked: the date is no longer the pick.
    widget.setDate(May(20));
    EXPECT_EQ(table->selectedCells().size(), 3);
    // With Monday first, row 0 starts on 29 April, so row 3, column 0 is 20 May, which now has the
    // focus and must still not read as selected.
    EXPECT_FALSE(table->cellAt(3, 0)->state().selected) << "Monday 20 May";
}

TEST_F(SelectionTest, AChangeOfTheSelectionIsAnnounced)
{
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        GTEST_SKIP() << "the offscreen platform has no accessibility bridge, so Qt hands no event to the handler";
    std::vector<QAccessible::Event> events;
    g_events = &events;
    QAccessible::installUpdateHandler(RecordEvent);
    QAccessible::setActive(true);
    widget.setSelectionMode(CalendarWidget::Range);
    // A copy made before the click, which serves twice: it holds the events of the mode change,
    // and its size marks where those of the click begin.
    const std::vector<QAccessible::Event> onMode = events;
    Click(May(10));
    // The handler and the pointer are withdrawn before the local list goes out of scope, or a
    // later event would be written to a list that no longer exists.
    QAccessible::installUpdateHandler(nullptr);
    g_events = nullptr;
    EXPECT_NE(std::find(onMode.begin(), onMode.end(), QAccessible::StateChanged), onMode.end())
        << "the table became multi-selectable";
    // The search begins after the events of the mode change, so a SelectionWithin sent for that
    // cannot stand in for the one the click owes.
    EXPECT_NE(std::find(events.begin() + onMode.size(), events.end(), QAccessible::SelectionWithin), events.end());
}

}  // namespace
