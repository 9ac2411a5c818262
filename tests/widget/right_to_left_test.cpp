// The widget laid out right to left, against the same widget left to right: 14 February 1997,
// Sunday first (cell 0 is 26 January, the 14th is row 2, column 5), today pinned to 3 February.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/sited_object.h"
#include "widget_host.h"

inline void PrintTo(const QDate& date, std::ostream* os) { *os << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;
using Area = CalendarWidget::Area;

QDate D(int y, int m, int d) { return QDate(y, m, d); }

class RightToLeftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.findChild<bv::FormWindow*>("calendarForm")->dates().SetClock([] { return 35464.0; });
        widget.setFirstDayOfWeek(CalendarWidget::FirstDayOfWeek::Sunday);
        widget.setDate(D(1997, 2, 14));
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        widget.setFocus();
    }

    QWidget* Child(const char* name) const { return HostOf(widget).qtWidget(name); }

    QImage ArrowOf(const char* button) const
    {
        return static_cast<QToolButton*>(Child(button))->icon().pixmap(QSize(13, 12)).toImage();
    }

    QImage Snapshot()
    {
        widget.refresh();
        return widget.controlWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    CalendarWidget widget;
};

// Each cell, day name and week number of the left-to-right picture, pixel for pixel, in its
// mirrored place: the pushed day, the focus frame, today's frame and a marked date move with
// their days, and no text is mirrored.
TEST_F(RightToLeftTest, EveryCellIsDrawnInItsMirroredPlace)
{
    QTextCharFormat holiday;
    holiday.setBackground(QColor(255, 255, 0));
    holiday.setForeground(QColor(200, 0, 0));
    widget.setDateTextFormat(D(1997, 2, 10), holiday);
    widget.setTodayMarked(true);
    widget.setMinimumDate(D(1997, 2, 5));
    ASSERT_TRUE(Child("ctlFocus")->hasFocus());
    const struct {
        const char* name;
        bool weeks;
        int ltrLeft, rtlLeft, width;  // the grid's left edge either way, and the cell width
        int ltrWeeks, rtlWeeks;       // the week column's left edge
    } layouts[] = {
        {"seven columns", false, 1, 1, 32, 0, 0},
        {"with week numbers", true, 29, 1, 28, 1, 197},
    };
    QImage plainLtr;
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        widget.setWeekNumbersShown(l.weeks);
        widget.setLayoutDirection(Qt::LeftToRight);
        const QImage ltr = Snapshot();
        if (plainLtr.isNull()) plainLtr = ltr;
        widget.setLayoutDirection(Qt::RightToLeft);
        const QImage rtl = Snapshot();
        ASSERT_NE(rtl, ltr);
        for (int row = -1; row < 6; ++row) {  // -1: the day names, one pixel row inside the band
            const int top = row < 0 ? 26 : 44 + 22 * row;
            const int height = row < 0 ? 17 : 22;
            for (int column = 0; column < 7; ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                const QRect ltrCell(l.ltrLeft + l.width * column, top, l.width, height);
                const QRect rtlCell(l.rtlLeft + l.width * (6 - column), top, l.width, height);
                EXPECT_EQ(rtl.copy(rtlCell), ltr.copy(ltrCell));
            }
            if (l.weeks)
                EXPECT_EQ(rtl.copy(l.rtlWeeks, top, l.width, height), ltr.copy(l.ltrWeeks, top, l.width, height));
        }
    }
    // Back to left to right, everything is where it was.
    widget.setWeekNumbersShown(false);
    widget.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(Snapshot(), plainLtr);
    EXPECT_EQ(Child("btnPrev")->geometry(), QRect(1, 1, 17, 24));
    Child("ctlFocus")->clearFocus();
    EXPECT_NE(Snapshot(), plainLtr) << "the focus frame was among the pixels compared";
}

// The hit test and the mouse read the mirrored grid: the rightmost column is the first weekday,
// and the week numbers are right of it.
TEST_F(RightToLeftTest, HitTestAndClicksFollowTheMirroredGrid)
{
    widget.setLayoutDirection(Qt::RightToLeft);
    struct Case {
        const char* name;
        bool weeks;
        QPoint point;
        Area area;
        QDate date;
    };
    const Case cases[] = {
        {"the leftmost cell of row 0 is its last day", false, QPoint(20, 50), Area::Dates, D(1997, 2, 1)},
        {"the rightmost cell of row 0 is its first", false, QPoint(210, 50), Area::Dates, D(1997, 1, 26)},
        {"a cell owns its right and bottom lines", false, QPoint(33, 66), Area::Dates, D(1997, 2, 1)},
        {"one pixel further, the next cell", false, QPoint(34, 67), Area::Dates, D(1997, 2, 7)},
        {"the last cell drawn, bottom left", false, QPoint(2, 175), Area::Dates, D(1997, 3, 8)},
        {"right of the grid", false, QPoint(226, 100), Area::Unknown, {}},
        {"the day names", false, QPoint(100, 30), Area::DayNames, {}},
        {"weeks: the rightmost day cell", true, QPoint(190, 50), Area::Dates, D(1997, 1, 26)},
        {"weeks: the leftmost day cell", true, QPoint(2, 50), Area::Dates, D(1997, 2, 1)},
        {"weeks: the column right of the grid", true, QPoint(210, 100), Area::WeekNumbers, D(1997, 2, 9)},
        {"weeks: its right edge", true, QPoint(225, 100), Area::WeekNumbers, D(1997, 2, 9)},
        {"weeks: a row with no February day", true, QPoint(210, 170), Area::Unknown, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setWeekNumbersShown(c.weeks);
        const CalendarWidget::HitResult hit = widget.hitTest(c.point);
        EXPECT_EQ(hit.area, c.area);
        EXPECT_EQ(hit.date, c.date);
    }

    widget.setWeekNumbersShown(false);
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(210, 100));
    EXPECT_EQ(widget.date(), D(1997, 2, 9)) << "the rightmost cell of row 2, a Sunday";
    widget.setWeekNumbersShown(true);
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(210, 130));
    EXPECT_EQ(widget.date(), D(1997, 2, 16)) << "a click on the week number of row 3";
}

// Left and Right step the way they point; the modifiers keep what they do.
TEST_F(RightToLeftTest, LeftAndRightKeysFollowTheVisualDirection)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QDate expected;
    } cases[] = {
        {"Left: the next day", Qt::Key_Left, {}, D(1997, 2, 15)},
        {"Right: the previous day", Qt::Key_Right, {}, D(1997, 2, 13)},
        {"Shift+Left: a month later", Qt::Key_Left, Qt::ShiftModifier, D(1997, 3, 14)},
        {"Shift+Right: a month earlier", Qt::Key_Right, Qt::ShiftModifier, D(1997, 1, 14)},
        {"Ctrl+Left: a year later", Qt::Key_Left, Qt::ControlModifier, D(1998, 2, 14)},
        {"Ctrl+Right: a year earlier", Qt::Key_Right, Qt::ControlModifier, D(1996, 2, 14)},
        {"Up: a week earlier, as ever", Qt::Key_Up, {}, D(1997, 2, 7)},
    };
    widget.setLayoutDirection(Qt::RightToLeft);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setDate(D(1997, 2, 14));
        QTest::keyClick(&widget, c.key, c.modifiers);
        EXPECT_EQ(widget.date(), c.expected);
    }
    widget.setDate(D(1997, 2, 14));
    widget.setLayoutDirection(Qt::LeftToRight);
    QTest::keyClick(&widget, Qt::Key_Left);
    EXPECT_EQ(widget.date(), D(1997, 2, 13)) << "left to right again";
}

// The bar mirrored: the previous-month button at the right edge with the right-pointing arrow,
// the month list beside it, the year box left of the list, the next-month button at the left.
TEST_F(RightToLeftTest, TheNavigationBarIsMirrored)
{
    widget.setLayoutDirection(Qt::LeftToRight);
    const QImage ltrNext = ArrowOf("btnNext");
    const QImage ltrPrev = ArrowOf("btnPrev");
    widget.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(Child("btnPrev")->geometry(), QRect(208, 1, 17, 24));
    EXPECT_EQ(Child("btnNext")->geometry(), QRect(1, 1, 17, 24));
    EXPECT_EQ(Child("txtYear")->geometry().left(), 20);
    EXPECT_EQ(Child("cbxMonth")->geometry().left(), 53);
    EXPECT_EQ(Child("cbxMonth")->geometry().right() + 1, 206);
    EXPECT_EQ(ArrowOf("btnPrev"), ltrNext) << "previous points right";
    EXPECT_EQ(ArrowOf("btnNext"), ltrPrev);
    EXPECT_NE(ltrNext, ltrPrev);

    const struct {
        const char* name;
        QPoint point;
        QDate expected;
    } clicks[] = {
        {"the button on the right: the previous month", QPoint(216, 12), D(1997, 1, 14)},
        {"the button on the left: the next month", QPoint(9, 12), D(1997, 3, 14)},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        widget.setDate(D(1997, 2, 14));
        QWidget* button = widget.controlWindow()->childAt(c.point);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(widget.date(), c.expected);
    }

    // Without the buttons, the year box and the list still keep two pixels from the bar's ends.
    widget.setNavigationButtonsShown(false);
    EXPECT_EQ(Child("txtYear")->geometry().left(), 3);
    EXPECT_EQ(Child("cbxMonth")->geometry().right() + 1, 223);
}

// The accessible table keeps its columns in the grid's order (column 0 is the first weekday)
// and places them where they are drawn.
TEST_F(RightToLeftTest, TheAccessibleTableKeepsItsColumnsWhereTheyAreDrawn)
{
    widget.setLayoutDirection(Qt::RightToLeft);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Child("ctlFocus"));
    ASSERT_TRUE(grid && grid->tableInterface());
    QAccessibleTableInterface* table = grid->tableInterface();
    const QWidget* window = widget.controlWindow();
    const bv::DateServices& dates = widget.findChild<bv::FormWindow*>("calendarForm")->dates();
    const double january26 = 35456;  // a Sunday
    const struct {
        const char* name;
        bool weeks;
        int row, column;
        QRect drawn;
        double date;
    } cases[] = {
        {"column 0, rightmost", false, 0, 0, QRect(193, 44, 32, 22), january26},
        {"column 6, leftmost", false, 2, 6, QRect(1, 88, 32, 22), january26 + 20},
        {"the selected day", false, 2, 5, QRect(33, 88, 32, 22), january26 + 19},
        {"with the week column on the right", true, 0, 0, QRect(169, 44, 28, 22), january26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setWeekNumbersShown(c.weeks);
        QAccessibleInterface* cell = table->cellAt(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->rect(), QRect(window->mapToGlobal(c.drawn.topLeft()), c.drawn.size()));
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), dates.LocaleLongDate(c.date));
        EXPECT_EQ(grid->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        QAccessibleInterface* header = cell->tableCellInterface()->columnHeaderCells().value(0);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->rect().left(), cell->rect().left()) << "the name over its column";
        if (c.weeks) {
            QAccessibleInterface* week = cell->tableCellInterface()->rowHeaderCells().value(0);
            ASSERT_NE(week, nullptr);
            EXPECT_EQ(week->rect(), QRect(window->mapToGlobal(QPoint(197, 44)), QSize(28, 22))) << "right of the grid";
            EXPECT_EQ(grid->childAt(week->rect().center().x(), week->rect().center().y()), week);
        }
    }
    const QAccessibleInterface* sunday = table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().value(0);
    EXPECT_EQ(sunday->text(QAccessible::Name).toStdString(), dates.LocaleDayName(january26, false));
    widget.setWeekNumbersShown(false);
    QAccessibleInterface* first = table->cellAt(1, 0);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(widget.date(), D(1997, 2, 2)) << "activating column 0 clicks where it is drawn";
}

// The direction comes from the parent or the application as well as from the widget itself.
TEST(RightToLeft, TheWidgetFollowsAnInheritedDirection)
{
    QWidget parent;
    auto* calendar = new CalendarWidget(&parent);
    EXPECT_FALSE(ControlOf(*calendar).Options().RightToLeft);
    parent.setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(ControlOf(*calendar).Options().RightToLeft);
    parent.setLayoutDirection(Qt::LeftToRight);
    EXPECT_FALSE(ControlOf(*calendar).Options().RightToLeft);

    QApplication::setLayoutDirection(Qt::RightToLeft);
    {
        CalendarWidget born;
        EXPECT_TRUE(ControlOf(born).Options().RightToLeft) << "made in a right-to-left application";
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_FALSE(ControlOf(*calendar).Options().RightToLeft);
}

}  // namespace
