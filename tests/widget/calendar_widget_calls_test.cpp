// The calls and signals Qt applications use on a calendar: the month-showing slots act as the
// navigation bar does (the day kept or clamped, the range and the veto apply), the input signals
// carry the day, Return activates, and the bar can be hidden with the grid taking its room.
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/sited_object.h"
#include "widget_host.h"

// Readable failures: gtest would print the characters' bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// gtest finds PrintTo through the namespace of the argument's type, so both overloads stand in the
// global namespace beside QString and QDate. Moved into the unnamed namespace below, they would no
// longer be found. An invalid date prints as an empty string.
inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;
using Area = CalendarWidget::Area;

const QDate kFeb14(1997, 2, 14);  // a Friday; February 1997 begins on a Saturday

// An invalid date becomes a word, so that a click off the days can be written in the expected
// lists as "clicked none".
QString Text(QDate date) { return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("none"); }

// A shown widget, Sunday first, with every signal of a change or an input recorded in order.
class CalendarCallsTest : public ::testing::Test {
protected:
    // The date is set and the window exposed before the recorders are connected, so the signals of
    // this preparation do not reach the list. A failed wait is fatal and keeps the test body from
    // running.
    void SetUp() override
    {
        // The pixel positions in the tests below count on this: Sunday in the first column puts
        // January 26 to February 1 in the first row and February 2 to 8 in the second.
        widget.setFirstDayOfWeek(CalendarWidget::Sunday);
        widget.setDate(kFeb14);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        // The five recorders append to one list, so a test compares the order across signals as
        // well as their arguments. The old date that dateChanged also carries is dropped.
        QObject::connect(&widget, &CalendarWidget::dateChanged,
                         [this](QDate date, QDate) { events.push_back("dateChanged " + Text(date)); });
        QObject::connect(&widget, &CalendarWidget::currentPageChanged, [this](int year, int month) {
            events.push_back(QString("currentPageChanged %1 %2").arg(year).arg(month));
        });
        QObject::connect(&widget, &CalendarWidget::clicked,
                         [this](QDate date) { events.push_back("clicked " + Text(date)); });
        QObject::connect(&widget, &CalendarWidget::doubleClicked,
                         [this](QDate date) { events.push_back("doubleClicked " + Text(date)); });
        QObject::connect(&widget, &CalendarWidget::activated,
                         [this](QDate date) { events.push_back("activated " + Text(date)); });
    }

    // Declared before the widget and so destroyed after it: the recorders write into this list,
    // and it outlives the object that calls them.
    std::vector<QString> events;
    CalendarWidget widget;
};

TEST_F(CalendarCallsTest, TheSlotsMoveTheMonthAsTheBarDoes)
{
    // The value counts days from 1899-12-30: January 1, 2026 is 46023, and 336 days later is
    // December 3.
    const double dec3rd2026 = 46359;  // today, for showToday
    // A fixed clock keeps the showToday case independent of the day the test runs.
    HostOf(widget).Dates().SetClock([=] { return dec3rd2026; });
    struct Case {
        const char* name;
        QDate from;
        std::function<void(CalendarWidget&)> call;
        QDate expected;
        std::vector<QString> events;
        // Both defaults come last so that a case can leave them out: the range then stays open to
        // its end and nothing is vetoed.
        QDate maximum = QDate(9999, 12, 31);
        bool vetoed = false;
    };
    // A target day is first clamped to its month, then to the range. From 2024-05-15 the next
    // month means 2024-06-15; a maximum of June 10 gives June 10, and a maximum of May 20 gives
    // May 20, where the page has not changed and so dateChanged comes alone. showToday takes only
    // the month from the clock: today is the 3rd, yet May 31 goes to December 31.
    const Case cases[] = {
        {"next month, clamped to its end", {2024, 1, 31}, &CalendarWidget::showNextMonth, {2024, 2, 29},
         {"dateChanged 2024-02-29", "currentPageChanged 2024 2"}},
        {"previous month, across the year", {2024, 1, 15}, &CalendarWidget::showPreviousMonth, {2023, 12, 15},
         {"dateChanged 2023-12-15", "currentPageChanged 2023 12"}},
        {"next year from a leap day", {2024, 2, 29}, &CalendarWidget::showNextYear, {2025, 2, 28},
         {"dateChanged 2025-02-28", "currentPageChanged 2025 2"}},
        {"previous year", {2024, 5, 15}, &CalendarWidget::showPreviousYear, {2023, 5, 15},
         {"dateChanged 2023-05-15", "currentPageChanged 2023 5"}},
        {"a page", {2024, 5, 31}, [](CalendarWidget& w) { w.setCurrentPage(2030, 6); }, {2030, 6, 30},
         {"dateChanged 2030-06-30", "currentPageChanged 2030 6"}},
        {"the page on show: nothing", {2024, 5, 15}, [](CalendarWidget& w) { w.setCurrentPage(2024, 5); },
         {2024, 5, 15}, {}},
        {"month 13: nothing", {2024, 5, 15}, [](CalendarWidget& w) { w.setCurrentPage(2024, 13); }, {2024, 5, 15}, {}},
        {"month 0: nothing", {2024, 5, 15}, [](CalendarWidget& w) { w.setCurrentPage(2024, 0); }, {2024, 5, 15}, {}},
        {"year 99: nothing", {2024, 5, 15}, [](CalendarWidget& w) { w.setCurrentPage(99, 5); }, {2024, 5, 15}, {}},
        {"today's month, the day kept", {2024, 5, 31}, &CalendarWidget::showToday, {2026, 12, 31},
         {"dateChanged 2026-12-31", "currentPageChanged 2026 12"}},
        {"the selected date's month is on show", {2024, 5, 15}, &CalendarWidget::showSelectedDate, {2024, 5, 15}, {}},
        {"next month stops at the range's end", {2024, 5, 15}, &CalendarWidget::showNextMonth, {2024, 6, 10},
         {"dateChanged 2024-06-10", "currentPageChanged 2024 6"}, {2024, 6, 10}},
        {"next month beyond the range: its last day", {2024, 5, 15}, &CalendarWidget::showNextMonth, {2024, 5, 20},
         {"dateChanged 2024-05-20"}, {2024, 5, 20}},
        {"next month from the range's last day: nothing", {2024, 5, 20}, &CalendarWidget::showNextMonth,
         {2024, 5, 20}, {}, {2024, 5, 20}},
        {"the veto refuses", {2024, 5, 15}, &CalendarWidget::showNextYear, {2024, 5, 15}, {}, {9999, 12, 31}, true},
    };
    bool veto = false;
    // Connected once for the whole table. The handler reads the flag by reference, so each case
    // switches the veto without a new connection.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate, [&](QDate, bool* accept) { *accept = !veto; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The veto of the case must not act on its preparation, or setDate below could be refused
        // and the case would start from another date.
        veto = false;
        // The range is opened first, because a maximum left by the case before could otherwise
        // clamp the starting date.
        widget.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        widget.setDate(c.from);
        // No case has a maximum before its starting date, so narrowing the range here leaves that
        // date where it is.
        widget.setMaximumDate(c.maximum);
        veto = c.vetoed;
        // Moving to the starting date has sent signals of its own; only those of the call under
        // test are to be compared.
        events.clear();
        c.call(widget);
        EXPECT_EQ(widget.date(), c.expected);
        EXPECT_EQ(events, c.events);
        // The page has to follow the date even where no signal is expected, so both are checked
        // for the refused and the empty cases too.
        EXPECT_EQ(widget.yearShown(), c.expected.year());
        EXPECT_EQ(widget.monthShown(), c.expected.month());
    }
}

// The bar's buttons give the grid the focus; a call leaves it where the application put it.
TEST_F(CalendarCallsTest, TheSlotsLeaveTheFocusAlone)
{
    // A window of its own, because the test needs a second widget that can hold the focus. The
    // layout makes both children the window's, which deletes them.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* calendar = new CalendarWidget;
    layout->addWidget(field);
    layout->addWidget(calendar);
    window.show();
    window.activateWindow();
    // hasFocus is true only in an active window, so without activation the test could not tell
    // anything and is skipped instead of failed.
    if (!QTest::qWaitForWindowActive(&window)) GTEST_SKIP() << "the offscreen window did not become active";
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    calendar->showNextMonth();
    calendar->setCurrentPage(2030, 1);
    EXPECT_TRUE(field->hasFocus());
    // Shows that the calls did take effect; otherwise calls that do nothing would pass the focus
    // check as well.
    EXPECT_EQ(calendar->yearShown(), 2030);
}

TEST_F(CalendarCallsTest, InputSignalsCarryTheDayAndReturnActivates)
{
    // Mouse input goes to the control's own window, whose coordinates the points are in, while
    // keys go to the widget itself.
    const auto click = [this](QPoint at) { QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, at); };
    // A plain click comes first, as in a double click by hand. That is why the expected lists
    // begin with the signals of a single click.
    const auto doubleClick = [this](QPoint at) {
        QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget.controlWindow(), Qt::LeftButton, {}, at);
    };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&widget, k, modifiers); };
    struct Case {
        const char* name;
        std::function<void()> input;
        std::vector<QString> events;
        // Only the case outside the range sets this; the others keep the whole range.
        QDate minimum = QDate(100, 1, 1);
    };
    // The date moves before the input is reported: dateChanged, then currentPageChanged if the
    // month differs, then clicked. (40, 70) is Monday of the second row, February 3; with a
    // minimum of February 10 the same point reports no day and moves nothing. Down adds a week, 14
    // to 21, and Shift+Right a month, February 14 to March 14.
    const Case cases[] = {
        {"a click on a day", [&] { click({40, 70}); }, {"dateChanged 1997-02-03", "clicked 1997-02-03"}},
        {"a click on the selected day", [&] { click({162, 89}); }, {"clicked 1997-02-14"}},
        {"a click on the previous month's day", [&] { click({20, 50}); },
         {"dateChanged 1997-01-26", "currentPageChanged 1997 1", "clicked 1997-01-26"}},
        {"a click on the day names", [&] { click({100, 30}); }, {"clicked none"}},
        {"a click on the bar", [&] { click({100, 1}); }, {"clicked none"}},
        {"a click on a day outside the range", [&] { click({40, 70}); }, {"clicked none"}, QDate(1997, 2, 10)},
        {"a double click on a day", [&] { doubleClick({40, 70}); },
         {"dateChanged 1997-02-03", "clicked 1997-02-03", "doubleClicked 1997-02-03", "activated 1997-02-03"}},
        {"a double click on the day names", [&] { doubleClick({100, 30}); }, {"clicked none", "doubleClicked none"}},
        {"Return", [&] { key(Qt::Key_Return); }, {"activated 1997-02-14"}},
        {"Enter", [&] { key(Qt::Key_Enter, Qt::KeypadModifier); }, {"activated 1997-02-14"}},
        {"a key within the month", [&] { key(Qt::Key_Down); }, {"dateChanged 1997-02-21"}},
        {"a key into the next month", [&] { key(Qt::Key_Right, Qt::ShiftModifier); },
         {"dateChanged 1997-03-14", "currentPageChanged 1997 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setMinimumDate(QDate(100, 1, 1));
        widget.setDate(kFeb14);
        // Narrowed after the date is set; February 14 lies inside even the narrowest range used,
        // from February 10, so the starting date holds.
        widget.setMinimumDate(c.minimum);
        events.clear();
        c.input();
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(CalendarCallsTest, ADoubleClickOnADayTheVetoRefusesActivatesNothing)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so weekends are refused. It is 0 for an
    // invalid date, which therefore passes, as the second half of the test needs.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate,
                     [](QDate date, bool* accept) { *accept = date.dayOfWeek() < 6; });
    const QPoint saturday8th(220, 70);
    // Makes sure that the point lies on the Saturday; on a weekday the veto would not come into
    // play.
    ASSERT_EQ(widget.hitTest(saturday8th).date, QDate(1997, 2, 8));
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, saturday8th);
    QTest::mouseDClick(widget.controlWindow(), Qt::LeftButton, {}, saturday8th);
    // The click signals still carry the day, since it is in the range and was hit. Neither
    // dateChanged nor activated appears, because the day did not become the date.
    EXPECT_EQ(events, (std::vector<QString>{"clicked 1997-02-08", "doubleClicked 1997-02-08"}));

    // Without a date, Return has nothing to activate.
    widget.setDate(QDate());
    events.clear();
    QTest::keyClick(&widget, Qt::Key_Return);
    EXPECT_EQ(events, std::vector<QString>{});
}

// One signature each, so that &CalendarWidget::clicked names one signal; a handler that takes no
// argument, by pointer or by the signal's text, still connects.
TEST_F(CalendarCallsTest, EachInputSignalHasOneSignature)
{
    const QMetaObject& meta = CalendarWidget::staticMetaObject;
    for (const char* name : {"clicked", "doubleClicked", "activated", "currentPageChanged"}) {
        SCOPED_TRACE(name);
        int found = 0;
        // Starting at methodOffset leaves out the methods of the base classes. moc lists a signal
        // with a default argument once more for the shorter form, so such an argument would also
        // raise the count above 1.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Signal && meta.method(i).name() == name) ++found;
        EXPECT_EQ(found, 1);
    }
    int plain = 0;
    QObject::connect(&widget, &CalendarWidget::clicked, [&] { ++plain; });
    QSignalSpy byText(&widget, SIGNAL(clicked(QDate)));
    // A spy made from text is valid only if the signal was found under exactly this signature.
    ASSERT_TRUE(byText.isValid());
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(40, 70));
    EXPECT_EQ(plain, 1);
    ASSERT_EQ(byText.count(), 1);
    EXPECT_EQ(byText.at(0).at(0).toDate(), QDate(1997, 2, 3));
}

TEST_F(CalendarCallsTest, WithoutTheBarTheGridTakesItsRoom)
{
    struct Case {
        const char* name;
        std::function<void(CalendarWidget&)> setUp;
    };
    const Case cases[] = {
        {"the designed bar", [](CalendarWidget&) {}},
        {"no buttons", [](CalendarWidget& w) { w.setNavigationButtonsShown(false); }},
        {"read-only month and year", [](CalendarWidget& w) {
             w.setMonthReadOnly(true);
             w.setYearReadOnly(true);
         }},
        {"week numbers, right to left", [](CalendarWidget& w) {
             w.setWeekNumbersShown(true);
             w.setLayoutDirection(Qt::RightToLeft);
         }},
    };
    // Object names of the bar's child widgets, by which the host looks them up.
    const char* const barWidgets[] = {"btnPrev", "cbxMonth", "txtYear", "btnNext"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new calendar for each case, so that the settings of one do not reach the next.
        CalendarWidget calendar;
        calendar.setFirstDayOfWeek(CalendarWidget::Sunday);
        calendar.setDate(kFeb14);
        c.setUp(calendar);
        calendar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
        const QImage withBar = calendar.grab().toImage();
        // Which parts are visible depends on the case's settings, so the state before hiding is
        // kept and compared later instead of being assumed.
        std::vector<bool> shown;
        for (const char* name : barWidgets) shown.push_back(HostOf(calendar).qtWidget(name)->isVisible());
        // Copied as a number, since hiding the bar changes the cell height it is compared with.
        const int cellHeight = ControlOf(calendar).State().CellHeight;

        QSignalSpy spy(&calendar, &CalendarWidget::navigationBarVisibleChanged);
        calendar.setNavigationBarVisible(false);
        EXPECT_FALSE(calendar.isNavigationBarVisible());
        ASSERT_EQ(spy.count(), 1);
        EXPECT_FALSE(spy.at(0).at(0).toBool());
        for (const char* name : barWidgets) EXPECT_FALSE(HostOf(calendar).qtWidget(name)->isVisible()) << name;
        const bv::CalendarState& state = ControlOf(calendar).State();
        EXPECT_EQ(state.DayNameArea.Top, 1) << "the day names at the top";
        EXPECT_GT(state.CellHeight, cellHeight);
        EXPECT_EQ(calendar.hitTest({100, 3}).area, Area::DayNames);
        // Six rows fill the grid. The bottom edge, 176, is exclusive, so the hit test below at y =
        // 175 falls on the last row of pixels.
        EXPECT_EQ(state.DateArea.Top + 6 * state.CellHeight, 176) << "the grid down to the bottom";
        EXPECT_EQ(calendar.hitTest({100, 175}).area, Area::Dates);
        // Keys and calls still move the date, and a hidden bar stays hidden through the bar's settings.
        QTest::keyClick(&calendar, Qt::Key_Down);
        calendar.showNextMonth();
        // Down goes from February 14 to 21, and the next month keeps the day: March 21.
        EXPECT_EQ(calendar.date(), QDate(1997, 3, 21));
        // Switching twice runs the setter in both directions and ends at the case's own setting,
        // which the comparison of the pictures at the end depends on.
        calendar.setNavigationButtonsShown(!calendar.navigationButtonsShown());
        calendar.setNavigationButtonsShown(!calendar.navigationButtonsShown());
        calendar.setMonthReadOnly(!calendar.isMonthReadOnly());
        calendar.setMonthReadOnly(!calendar.isMonthReadOnly());
        for (const char* name : barWidgets) EXPECT_FALSE(HostOf(calendar).qtWidget(name)->isVisible()) << name;

        // Back, the picture is the one before to the pixel.
        calendar.setDate(kFeb14);
        // The date is put back first, since the picture taken before hiding shows February 14.
        calendar.setNavigationBarVisible(true);
        // One signal for hiding and one for showing: the changes to the buttons and the read-only
        // month in between have sent none.
        EXPECT_EQ(spy.count(), 2);
        std::vector<bool> shownAgain;
        for (const char* name : barWidgets) shownAgain.push_back(HostOf(calendar).qtWidget(name)->isVisible());
        EXPECT_EQ(shownAgain, shown);
        EXPECT_EQ(calendar.grab().toImage(), withBar);
    }
}

}  // namespace
