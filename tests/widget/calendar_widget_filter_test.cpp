// Days that are never available: a filter's refused days are drawn and treated as the days
// outside the date range, the bar, the month list, the year box and the keys land on an available
// day, screen readers hear "unavailable", and the veto keeps the last word.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

#include <brookvale/calendarwidget.h>

#include "host/qt/control_host.h"
#include "widget_host.h"

// GoogleTest finds this printer by argument-dependent lookup. QDate lives in the global namespace,
// so the function has to stay outside the anonymous namespace below. With it a failed comparison
// shows 2024-06-14 rather than the raw bytes of the date.
inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;

const QDate kMay15(2024, 5, 15);  // a Wednesday
const QDate kHoliday(2024, 5, 29);  // a Wednesday refused besides the weekends

// Monday first, weekends and the holiday refused, on 15 May 2024, shown and focused.
class DateFilterTest : public ::testing::Test {
protected:
    // The filter reads holidays through this whenever it is called, so a test can change the set
    // later and have the rule read again. If the window is not exposed, the fatal assertion here
    // also keeps the test body from running.
    void SetUp() override
    {
        widget.setFirstDayOfWeek(CalendarWidget::Monday);
        widget.setDate(kMay15);
        // Qt numbers the weekdays from 1 for Monday to 7 for Sunday, so below 6 means Monday to
        // Friday.
        widget.setDateFilter([this](QDate date) { return date.dayOfWeek() < 6 && !holidays.contains(date); });
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    QWidget* child(const char* name) { return HostOf(widget).qtWidget(name); }

    // Declared before the widget and therefore destroyed after it, because the widget's filter
    // refers to this set.
    QSet<QDate> holidays{kHoliday};
    CalendarWidget widget;
};

// Two ways of passing a refused day are told apart here. A step by month or year takes the nearer
// available day: Saturday 15 June gives Friday 14, one day away, not Monday 17. An arrow key keeps
// its direction: Down from 22 May meets the holiday on the 29th and goes on to the 30th, while Up
// from 5 June meets the same day and goes back to the 28th.
TEST_F(DateFilterTest, EveryRouteLandsOnAnAvailableDay)
{
    // Returns a closure that holds its own copies of the key and modifiers. Nothing is pressed
    // while the table is built, only when the loop calls input().
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [this, k, modifiers] { QTest::keyClick(&widget, k, modifiers); };
    };
    struct Case {
        const char* name;
        QDate from;
        std::function<void()> input;
        QDate expected;
        // Far enough away to limit nothing; the last two rows narrow it to Sunday 16 June 2024.
        QDate maximum = QDate(9999, 12, 31);
    };
    const Case cases[] = {
        {"the next-month button: Saturday 15 June gives Friday", kMay15,
         [this] { QTest::mouseClick(child("btnNext"), Qt::LeftButton); }, {2024, 6, 14}},
        {"the previous-month button: Monday 15 April is taken", kMay15,
         [this] { QTest::mouseClick(child("btnPrev"), Qt::LeftButton); }, {2024, 4, 15}},
        {"June in the month list, by its Down key", kMay15, [this] { QTest::keyClick(child("cbxMonth"), Qt::Key_Down); },
         {2024, 6, 14}},
        {"2027 in the year box: Saturday 15 May gives Friday", kMay15,
         [this] {
             auto* box = static_cast<QLineEdit*>(child("txtYear"));
             box->setFocus();
             // The typed digits replace the selected year instead of being added to it; Return
             // then enters the new one.
             box->selectAll();
             QTest::keyClicks(box, "2027");
             QTest::keyClick(box, Qt::Key_Return);
         },
         {2027, 5, 14}},
        {"Shift+Right", kMay15, key(Qt::Key_Right, Qt::ShiftModifier), {2024, 6, 14}},
        {"Ctrl+Right: Thursday 15 May 2025 is taken", kMay15, key(Qt::Key_Right, Qt::ControlModifier), {2025, 5, 15}},
        {"Right from a Friday passes the weekend", {2024, 5, 17}, key(Qt::Key_Right), {2024, 5, 20}},
        {"Left from a Monday passes it backwards", {2024, 5, 20}, key(Qt::Key_Left), {2024, 5, 17}},
        {"Down onto the holiday passes it forwards", {2024, 5, 22}, key(Qt::Key_Down), {2024, 5, 30}},
        {"Up onto the holiday passes it backwards", {2024, 6, 5}, key(Qt::Key_Up), {2024, 5, 28}},
        {"Home: Saturday 1 June gives Monday 3", {2024, 6, 14}, key(Qt::Key_Home), {2024, 6, 3}},
        {"End: Sunday 30 June gives Friday 28", {2024, 6, 14}, key(Qt::Key_End), {2024, 6, 28}},
        {"Ctrl+Home: Saturday 1 January 2022 gives Monday 3", {2022, 6, 15}, key(Qt::Key_Home, Qt::ControlModifier),
         {2022, 1, 3}},
        {"Ctrl+End: Saturday 31 December 2022 gives Friday 30", {2022, 6, 15}, key(Qt::Key_End, Qt::ControlModifier),
         {2022, 12, 30}},
        {"the slot, as the button", kMay15, [this] { widget.showNextMonth(); }, {2024, 6, 14}},
        {"a page, as the list", kMay15, [this] { widget.setCurrentPage(2024, 6); }, {2024, 6, 14}},
        {"a click on a Saturday does nothing", kMay15,
         [this] { QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, {190, 100}); }, kMay15},
        {"setDate on a Sunday does nothing", kMay15, [this] { widget.setDate({2024, 5, 19}); }, kMay15},
        {"the range ends on a Sunday: the step stops on the Friday before", {2024, 5, 20},
         [this] { widget.showNextMonth(); }, {2024, 6, 14}, {2024, 6, 16}},
        {"the range's last available day is on show: no step", {2024, 6, 14}, [this] { widget.showNextMonth(); },
         {2024, 6, 14}, {2024, 6, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is opened before the starting date is set, so a maximum left by the row before
        // cannot interfere, and narrowed only afterwards. With 16 June as the maximum, a month's
        // step from 20 May would reach 20 June, beyond the range, and has to end on Friday 14
        // June.
        widget.setMaximumDate(QDate(9999, 12, 31));
        widget.setDate(c.from);
        // A starting day that the filter refused would leave the previous row's date in place, and
        // the input would then be judged from the wrong day.
        ASSERT_EQ(widget.date(), c.from);
        widget.setMaximumDate(c.maximum);
        widget.setFocus();
        c.input();
        EXPECT_EQ(widget.date(), c.expected);
    }
}

TEST_F(DateFilterTest, TheVetoKeepsTheLastWord)
{
    // The handler objects to 14 June alone. The button aims at Saturday 15 June and the filter
    // turns that into the 14th, so the veto can only work if it is asked about the day finally
    // chosen. Once it refuses, the date stays on 15 May and no other day is tried.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate,
                     [](QDate date, bool* accept) { *accept = date != QDate(2024, 6, 14); });
    QTest::mouseClick(child("btnNext"), Qt::LeftButton);
    EXPECT_EQ(widget.date(), kMay15);
}

// Setting a filter checks the current date at once. From Saturday 18 May, Friday is one day away
// and Monday two, so Friday wins; from 15 May, the 14th and 16th are equally near and the earlier
// is taken. The search stays within the month: with all of May refused, the date does not move.
TEST_F(DateFilterTest, ARuleThatRefusesTheDateMovesItToTheNearestAvailableDay)
{
    QSignalSpy changes(&widget, &CalendarWidget::dateChanged);
    struct Case {
        const char* name;
        QDate from;
        std::function<bool(QDate)> filter;
        QDate expected;
    };
    const Case cases[] = {
        {"Saturday to Friday, nearer than Monday", {2024, 5, 18}, [](QDate d) { return d.dayOfWeek() < 6; },
         {2024, 5, 17}},
        {"Sunday to Monday", {2024, 5, 19}, [](QDate d) { return d.dayOfWeek() < 6; }, {2024, 5, 20}},
        {"a tie goes to the earlier day", kMay15, [](QDate d) { return d != kMay15; }, {2024, 5, 14}},
        {"the last day of the month keeps to its month", {2024, 5, 31}, [](QDate d) { return d.day() < 31; },
         {2024, 5, 30}},
        {"a rule that allows the date leaves it", kMay15, [](QDate d) { return d.dayOfWeek() < 6; }, kMay15},
        {"a rule that throws refuses nothing", {2024, 5, 18}, [](QDate) -> bool { throw std::runtime_error("no"); },
         {2024, 5, 18}},
        {"a month with no day available keeps the date", kMay15, [](QDate d) { return d.month() != 5; }, kMay15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's rule could refuse this row's starting day, so it is removed first.
        widget.setDateFilter({});
        widget.setDate(c.from);
        // Drops the signals of the setup, so that the count below covers only what setting the
        // filter caused.
        changes.clear();
        widget.setDateFilter(c.filter);
        EXPECT_EQ(widget.date(), c.expected);
        EXPECT_EQ(changes.count(), c.expected == c.from ? 0 : 1);
    }

    // The rule changes by itself: refresh() reads it again.
    widget.setDateFilter([this](QDate date) { return !holidays.contains(date); });
    widget.setDate({2024, 5, 17});
    // Changing the set does not tell the widget anything, so the date still stands on the next
    // line. After refresh() the 17th is refused; this rule allows weekends, so the 16th and 18th
    // tie and the earlier one is taken.
    holidays.insert({2024, 5, 17});
    EXPECT_EQ(widget.date(), QDate(2024, 5, 17));
    widget.refresh();
    EXPECT_EQ(widget.date(), QDate(2024, 5, 16));
    widget.setDateFilter({});
    widget.setDate({2024, 5, 18});
    EXPECT_EQ(widget.date(), QDate(2024, 5, 18)) << "an empty function clears the rule";
}

QImage CellPicture(const CalendarWidget& widget, QDate date) { return CellPictureOf(widget, date); }

TEST_F(DateFilterTest, RefusedDaysLookAsDaysOutsideTheRangeAndAreHeardUnavailable)
{
    // The yardstick: the same month, first weekday and selected day, but with a maximum of 17 May
    // in place of a filter. Both days compared are Saturdays, refused by the filter in one
    // calendar and beyond the maximum in the other; 1 June also covers a day of the neighbouring
    // month.
    CalendarWidget ranged;
    ranged.setFirstDayOfWeek(CalendarWidget::Monday);
    ranged.setDate(kMay15);
    ranged.setMaximumDate({2024, 5, 17});
    for (const QDate day : {QDate(2024, 5, 18), QDate(2024, 6, 1)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const QImage refused = CellPicture(widget, day);
        // Two null images compare equal, so without this check the next line could pass with no
        // picture at all.
        ASSERT_FALSE(refused.isNull());
        EXPECT_EQ(refused, CellPicture(ranged, day));
    }
    EXPECT_NE(CellPicture(widget, {2024, 5, 17}), CellPicture(widget, {2024, 5, 18})) << "available days differ";

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(widget.controlWindow());
    ASSERT_NE(window, nullptr);
    QAccessibleTableInterface* table = window->child(4)->tableInterface();
    ASSERT_NE(table, nullptr);
    // May 2024 begins on a Wednesday: row 2 is 13..19 May, row 4 from 27 May to 2 June.
    const struct {
        // Both count from 0 with Monday as column 0, so row 2, column 5 is Saturday 18 May.
        int row, column;
        const char* description;
    } cells[] = {
        {2, 4, ""},  // Friday 17 May
        {2, 5, "unavailable"},
        {4, 2, "unavailable"},  // the holiday
        {4, 5, "Day of the next month, unavailable"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(table->cellAt(c.row, c.column)->text(QAccessible::Description).toStdString(), c.description);
    }
}

}  // namespace
