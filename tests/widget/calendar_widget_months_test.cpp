// monthsShown on the widget: the months' hits, the page signal and calls of the first month, the
// size hints, and the year view picking the first month.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <brookvale/calendarwidget.h>

#include "widget_host.h"

inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;
using Area = CalendarWidget::Area;

// Two months, February and March 1997, Sunday first, each at the designed 232 x 176.
class MonthsWidgetTest : public ::testing::Test {
public:
    void SetUp() override
    {
        widget.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        widget.setFirstDayOfWeek(CalendarWidget::Sunday);
        widget.setDate(QDate(1997, 2, 14));
        widget.setMonthsShown(QSize(2, 1));
        widget.resize(widget.sizeHint());
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // The middle of the cell hitTest finds a date in, or (-1, -1).
    QPoint CentreOf(QDate date) const
    {
        QRect cell;
        for (int y = 0; y < widget.height(); y += 2)
            for (int x = 0; x < widget.width(); x += 2) {
                const CalendarWidget::HitResult hit = widget.hitTest({x, y});
                if (hit.area == Area::Dates && hit.date == date) cell |= QRect(x, y, 1, 1);
            }
        return cell.isNull() ? QPoint(-1, -1) : cell.center();
    }

    CalendarWidget widget;
};

TEST_F(MonthsWidgetTest, HitTestNamesTheMonthOfThePanel)
{
    EXPECT_EQ(widget.sizeHint(), QSize(2 * 232, 176));
    ASSERT_EQ(widget.size(), QSize(2 * 232, 176));
    const struct {
        const char* what;
        QPoint at;
        Area area;
        QDate date;
        QDate month;
    } cases[] = {
        {"the bar", {100, 10}, Area::Navigation, {}, {1997, 2, 1}},
        {"the second month's caption", {232 + 100, 10}, Area::Navigation, {}, {1997, 3, 1}},
        {"a day of March", CentreOf({1997, 3, 12}), Area::Dates, {1997, 3, 12}, {1997, 3, 1}},
        {"a day of February", CentreOf({1997, 2, 12}), Area::Dates, {1997, 2, 12}, {1997, 2, 1}},
        // 26 January, the first cell of February's grid, is drawn blank.
        {"a blank neighbouring day", {6, 50}, Area::Unknown, {}, {1997, 2, 1}},
        {"outside the widget", {2 * 232 + 10, 10}, Area::Unknown, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CalendarWidget::HitResult hit = widget.hitTest(c.at);
        EXPECT_EQ(hit.area, c.area);
        EXPECT_EQ(hit.date, c.date);
        EXPECT_EQ(hit.month, c.month);
    }
    // One month: the month is the shown one wherever the calendar is.
    widget.setMonthsShown(QSize(1, 1));
    widget.resize(widget.sizeHint());
    EXPECT_EQ(widget.hitTest({6, 50}).month, QDate(1997, 2, 1));
    EXPECT_EQ(widget.hitTest({6, 50}).date, QDate(1997, 1, 26));
}

// currentPageChanged, yearShown and monthShown are the first month's; a date change that stays in
// the months shown says nothing of a page.
TEST_F(MonthsWidgetTest, ThePageIsTheFirstMonthShown)
{
    const struct {
        const char* what;
        std::function<void(CalendarWidget&)> act;
        QDate date;
        int pages;  // currentPageChanged signals
        QDate first;
    } cases[] = {
        {"a date in the second month", [](CalendarWidget& w) { w.setDate({1997, 3, 20}); }, {1997, 3, 20}, 0,
         {1997, 2, 1}},
        {"a date after them", [](CalendarWidget& w) { w.setDate({1997, 4, 20}); }, {1997, 4, 20}, 1, {1997, 3, 1}},
        {"the next month", [](CalendarWidget& w) { w.showNextMonth(); }, {1997, 3, 14}, 1, {1997, 3, 1}},
        {"the previous year", [](CalendarWidget& w) { w.showPreviousYear(); }, {1996, 2, 14}, 1, {1996, 2, 1}},
        {"setCurrentPage", [](CalendarWidget& w) { w.setCurrentPage(2001, 7); }, {2001, 7, 14}, 1, {2001, 7, 1}},
        {"fewer months, the date kept in view", [](CalendarWidget& w) {
             w.setDate({1997, 3, 20});
             w.setMonthsShown(QSize(1, 1));
         },
         {1997, 3, 20}, 1, {1997, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One month shows the date's; two then start there.
        widget.setMonthsShown(QSize(1, 1));
        widget.setDate(QDate(1997, 2, 14));
        widget.setMonthsShown(QSize(2, 1));
        ASSERT_EQ(widget.monthShown(), 2);
        QSignalSpy pages(&widget, &CalendarWidget::currentPageChanged);
        c.act(widget);
        EXPECT_EQ(widget.date(), c.date);
        EXPECT_EQ(pages.count(), c.pages);
        EXPECT_EQ(QDate(widget.yearShown(), widget.monthShown(), 1), c.first);
        if (!pages.isEmpty()) {
            EXPECT_EQ(pages.last().at(0).toInt(), c.first.year());
            EXPECT_EQ(pages.last().at(1).toInt(), c.first.month());
        }
    }
}

TEST_F(MonthsWidgetTest, TheSizeHintsGrowWithTheMonths)
{
    const QSize one = CalendarWidget().sizeHint();
    const QSize least = CalendarWidget().minimumSizeHint();
    for (const QSize months : {QSize(2, 1), QSize(1, 1), QSize(3, 4), QSize(4, 3), QSize(1, 2)}) {
        SCOPED_TRACE(std::to_string(months.width()) + " x " + std::to_string(months.height()));
        const bool isChange = widget.monthsShown() != months;
        QSignalSpy changed(&widget, &CalendarWidget::monthsShownChanged);
        widget.setMonthsShown(months);
        EXPECT_EQ(widget.monthsShown(), months);
        EXPECT_EQ(changed.count(), isChange ? 1 : 0) << "notified once per real change";
        EXPECT_EQ(widget.sizeHint(), QSize(one.width() * months.width(), one.height() * months.height()));
        EXPECT_GE(widget.minimumSizeHint().width(), least.width() * months.width());
    }
}

// The year view picks a month that becomes the first shown, also one already shown and one
// whose picking leaves the date where it is.
TEST_F(MonthsWidgetTest, TheYearViewPicksTheFirstMonthShown)
{
    widget.setYearViewEnabled(true);
    widget.setDate(QDate(1997, 3, 20));  // in the second month
    QTest::keyClick(&widget, Qt::Key_Up, Qt::ControlModifier);
    QWidget* view = widget.findChild<QWidget*>("yearView");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    const QList<QAccessibleInterface*> cursor = table->tableInterface()->selectedCells();
    ASSERT_EQ(cursor.size(), 1);
    EXPECT_EQ(cursor.front()->text(QAccessible::Name), "February 1997") << "the view opens on the first month";
    // March, one to the right, already shown second: it becomes the first, the date stays.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(widget.date(), QDate(1997, 3, 20));
    EXPECT_EQ(QDate(widget.yearShown(), widget.monthShown(), 1), QDate(1997, 3, 1));
}

}  // namespace
