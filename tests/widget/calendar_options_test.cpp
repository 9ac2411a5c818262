// The widget's options against their effects, through real Qt input on the shown widget: what
// each route reaches, which dates the veto is asked about and what dateChanged reports.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QMetaProperty>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/sited_object.h"
#include "render/month_grid.h"
#include "widget_host.h"

// Dates in failure messages as ISO text.
inline void PrintTo(const QDate& date, std::ostream* os) { *os << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;

QDate D(int y, int m, int d) { return QDate(y, m, d); }

// Holds one shown widget and a listener on its veto signal that notes each date it is asked about.
// The listener never touches the accept flag, so it observes the veto without refusing anything.
class CalendarOptionsTest : public ::testing::Test {
protected:
    // The listener is connected last, so `offered` starts out without whatever the widget asked
    // while it was being set up. A derived fixture that has to prepare the first paint does so
    // before calling this.
    void SetUp() override
    {
        // Fixes the column of each date whatever the machine's locale says. The tests click at
        // fixed points and read fixed cells, which are right only for a grid that starts on a
        // Sunday.
        widget.setFirstDayOfWeek(CalendarWidget::FirstDayOfWeek::Sunday);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QObject::connect(&widget, &CalendarWidget::aboutToChangeDate,
                         [this](QDate date, bool*) { offered.push_back(date); });
    }

    // Finds an inner widget by its name in the host. The callers cast the result without a check,
    // so the name and the cast type have to be changed together.
    QWidget* Child(const char* name) const { return HostOf(widget).qtWidget(name); }

    // As the user does: the open list, an entry, Enter.
    void PickMonth(int index)
    {
        // `index` counts from 0, so 1 is February and 10 is November. Setting the view's current
        // index only highlights the entry; the Return sent to the open list is what chooses it, so
        // the popup has to be shown first.
        auto* list = static_cast<QComboBox*>(Child("cbxMonth"));
        list->setFocus();
        list->showPopup();
        list->view()->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
    }

    void EnterYear(const QString& text)
    {
        // The text is put in whole rather than typed key by key. Return then enters it, and the
        // year cases depend on that key.
        auto* box = static_cast<QLineEdit*>(Child("txtYear"));
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    CalendarWidget widget;
    // The dates the veto was asked about, in the order asked. Moves made while preparing a case
    // land here too, so tests clear it just before the action they measure.
    std::vector<QDate> offered;
};

}  // namespace

// Each route with its option: where it lands, and whether the veto was asked. With the default
// range and no page keys the same routes behave as the designed control does.
TEST_F(CalendarOptionsTest, PageKeysAndTheDateRangeDecideWhereEachRouteLands)
{
    // These helpers return closures instead of acting, so the table below can name an action that
    // runs only when `act` is called, after the case's range and start date are in place. The
    // `const char*` captures are string literals and outlive the table.
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [this, k, modifiers] { QTest::keyClick(&widget, k, modifiers); };
    };
    const auto click = [this](const char* name) { return [this, name] { QTest::mouseClick(Child(name), Qt::LeftButton); }; };
    const auto pick = [this](int index) { return [this, index] { PickMonth(index); }; };
    const auto year = [this](const char* text) { return [this, text] { EnterYear(text); }; };
    // `at` is in the coordinates of the control's window. With 32 x 22 cells starting at (1, 44),
    // (20, 50) is row 0, column 0, which is 26 January 1997. (40, 70) gives (40 - 1) / 32 = 1 and
    // (70 - 44) / 22 = 1, so row 1, column 1, which is 3 February.
    const auto press = [this](QPoint at) {
        return [this, at] { QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, at); };
    };
    const auto set = [this](QDate date) { return [this, date] { widget.setDate(date); }; };
    const QDate none;
    struct Case {
        const char* name;
        bool pageKeys;
        QDate minimum, maximum;  // invalid: the default range
        QDate start;
        std::function<void()> act;
        QDate expected;
        std::vector<QDate> offered;  // the veto's dates; empty when none was asked
    };
    // The veto may be asked about another date than the one reached. Picking February on 31
    // January offers 3 March, since day 31 of a 28-day month runs three days over, yet the date
    // lands on 28 February. When a range edge cuts a move short, the veto is asked about the edge
    // and not about the date beyond it. An action that leaves the date where it was asks nothing.
    const Case cases[] = {
        {"PageDown without the option: nothing", false, none, none, D(1997, 1, 31), key(Qt::Key_PageDown),
         D(1997, 1, 31), {}},
        {"PageDown: a month, clamped to its length", true, none, none, D(1997, 1, 31), key(Qt::Key_PageDown),
         D(1997, 2, 28), {D(1997, 2, 28)}},
        {"PageUp: a month back", true, none, none, D(1997, 3, 15), key(Qt::Key_PageUp), D(1997, 2, 15),
         {D(1997, 2, 15)}},
        {"Shift+PageDown: a year", true, none, none, D(1996, 2, 29), key(Qt::Key_PageDown, Qt::ShiftModifier),
         D(1997, 2, 28), {D(1997, 2, 28)}},
        {"Shift+PageUp: a year back", true, none, none, D(1997, 5, 15), key(Qt::Key_PageUp, Qt::ShiftModifier),
         D(1996, 5, 15), {D(1996, 5, 15)}},
        {"Ctrl+PageDown: a month, as PageDown", true, none, none, D(1997, 5, 15),
         key(Qt::Key_PageDown, Qt::ControlModifier), D(1997, 6, 15), {D(1997, 6, 15)}},
        {"PageUp on the first date the model holds: nothing", true, none, none, D(100, 1, 15), key(Qt::Key_PageUp),
         D(100, 1, 15), {}},
        {"Right on the maximum: nothing", false, none, D(1997, 2, 14), D(1997, 2, 14), key(Qt::Key_Right),
         D(1997, 2, 14), {}},
        {"Left on the minimum: nothing", false, D(1997, 2, 14), none, D(1997, 2, 14), key(Qt::Key_Left),
         D(1997, 2, 14), {}},
        {"Down past the maximum stops at it", false, none, D(1997, 2, 18), D(1997, 2, 14), key(Qt::Key_Down),
         D(1997, 2, 18), {D(1997, 2, 18)}},
        {"Shift+Left past the minimum stops at it", false, D(1997, 2, 3), none, D(1997, 2, 14),
         key(Qt::Key_Left, Qt::ShiftModifier), D(1997, 2, 3), {D(1997, 2, 3)}},
        {"Home before the minimum stops at it", false, D(1997, 2, 3), none, D(1997, 2, 14), key(Qt::Key_Home),
         D(1997, 2, 3), {D(1997, 2, 3)}},
        {"Ctrl+End past the maximum stops at it", false, none, D(1997, 6, 30), D(1997, 2, 14),
         key(Qt::Key_End, Qt::ControlModifier), D(1997, 6, 30), {D(1997, 6, 30)}},
        {"PageDown past the maximum lands on it", true, none, D(1997, 3, 10), D(1997, 2, 14), key(Qt::Key_PageDown),
         D(1997, 3, 10), {D(1997, 3, 10)}},
        {"the next button lands on the maximum", false, none, D(1997, 3, 10), D(1997, 2, 14), click("btnNext"),
         D(1997, 3, 10), {D(1997, 3, 10)}},
        {"the next button on the maximum: nothing", false, none, D(1997, 2, 14), D(1997, 2, 14), click("btnNext"),
         D(1997, 2, 14), {}},
        {"the previous button lands on the minimum", false, D(1997, 1, 20), none, D(1997, 2, 14), click("btnPrev"),
         D(1997, 1, 20), {D(1997, 1, 20)}},
        {"a month in range keeps the list's unshortened day", false, none, D(1997, 12, 31), D(1997, 1, 31), pick(1),
         D(1997, 2, 28), {D(1997, 3, 3)}},
        {"a month past the maximum lands on it", false, none, D(1997, 4, 10), D(1997, 2, 14), pick(10),
         D(1997, 4, 10), {D(1997, 4, 10)}},
        {"a month past the maximum while on it: nothing", false, none, D(1997, 4, 10), D(1997, 4, 10), pick(10),
         D(1997, 4, 10), {}},
        {"a year past the maximum lands on it", false, none, D(1998, 3, 1), D(1997, 5, 14), year("2001"),
         D(1998, 3, 1), {D(1998, 3, 1)}},
        {"a year before the minimum lands on it", false, D(1990, 7, 1), none, D(1997, 5, 14), year("1980"),
         D(1990, 7, 1), {D(1990, 7, 1)}},
        {"a click on a day before the minimum: nothing", false, D(1997, 2, 1), none, D(1997, 2, 14),
         press(QPoint(20, 50)), D(1997, 2, 14), {}},
        {"a click on a day in range", false, D(1997, 2, 1), none, D(1997, 2, 14), press(QPoint(40, 70)),
         D(1997, 2, 3), {D(1997, 2, 3)}},
        {"setDate outside is refused", false, none, D(1997, 12, 31), D(1997, 2, 14), set(D(1998, 1, 1)),
         D(1997, 2, 14), {}},
        {"setDate on the edge is taken", false, none, D(1997, 12, 31), D(1997, 2, 14), set(D(1997, 12, 31)),
         D(1997, 12, 31), {D(1997, 12, 31)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the range fully before the start date is set. Left narrow by the previous case, it
        // could refuse the new start, as the "setDate outside is refused" case shows.
        widget.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        widget.setPageKeysMoveMonths(c.pageKeys);
        widget.setDate(c.start);
        // The range is narrowed only after the start date is set. Each start lies inside its own
        // range, so the edges must not move it, which the assertion on the date confirms before
        // the action runs.
        if (c.minimum.isValid()) widget.setMinimumDate(c.minimum);
        if (c.maximum.isValid()) widget.setMaximumDate(c.maximum);
        ASSERT_EQ(widget.date(), c.start);
        // An earlier case may have left the focus in the month list, the year box or a button, so
        // it is brought back to the calendar before the next action.
        widget.setFocus();
        // Drops the dates offered while the case was prepared, because `setDate` asks the veto as
        // well. The spy is created only now for the same reason.
        offered.clear();
        QSignalSpy changed(&widget, &CalendarWidget::dateChanged);
        c.act();
        EXPECT_EQ(widget.date(), c.expected);
        // Compares the whole list, so a second question for one action fails the case just as a
        // wrong date does.
        EXPECT_EQ(offered, c.offered);
        // A move emits the signal once even where it was clamped, and an action that ends on the
        // start date emits nothing.
        EXPECT_EQ(changed.count(), c.expected != c.start ? 1 : 0);
        // The bar shows the month and year of the date, whatever was picked or typed.
        EXPECT_EQ(static_cast<QComboBox*>(Child("cbxMonth"))->currentIndex(), widget.date().month() - 1);
        EXPECT_EQ(static_cast<QLineEdit*>(Child("txtYear"))->text(), QString::number(widget.date().year()));
    }
}

TEST_F(CalendarOptionsTest, ARangeThatLeavesTheDateOutMovesItToTheNearestDateInside)
{
    widget.setDate(D(1997, 2, 14));
    // The `setDate` above has already been offered to the veto; without this the list below would
    // hold two dates.
    offered.clear();
    QSignalSpy changed(&widget, &CalendarWidget::dateChanged);
    QSignalSpy range(&widget, &CalendarWidget::dateRangeChanged);
    // Raising the minimum past 14 February pushes the date to 1 March by the ordinary route: the
    // veto is asked once and dateChanged comes once.
    widget.setMinimumDate(D(1997, 3, 1));
    EXPECT_EQ(widget.date(), D(1997, 3, 1));
    EXPECT_EQ(offered, std::vector<QDate>{D(1997, 3, 1)});
    ASSERT_EQ(changed.count(), 1);
    // The signal's second argument is the date that was left.
    EXPECT_EQ(changed.at(0).at(1).toDate(), D(1997, 2, 14));
    EXPECT_EQ(range.count(), 1);

    // One call moves both edges and the date here, yet it adds a single dateRangeChanged to the
    // count.
    widget.setMaximumDate(D(1997, 1, 1));  // before the minimum: the minimum comes down to it
    EXPECT_EQ(widget.minimumDate(), D(1997, 1, 1));
    EXPECT_EQ(widget.maximumDate(), D(1997, 1, 1));
    EXPECT_EQ(widget.date(), D(1997, 1, 1));

    widget.setDateRange(D(50, 1, 1), D(12000, 1, 1));  // beyond the years the control holds
    EXPECT_EQ(widget.minimumDate(), D(100, 1, 1));
    EXPECT_EQ(widget.maximumDate(), D(9999, 12, 31));
    widget.setMinimumDate(QDate());
    EXPECT_EQ(widget.minimumDate(), D(100, 1, 1)) << "an invalid date changes nothing";
    // One signal each for the first minimum, the maximum that pulled the minimum down, and the
    // range cut to the years 100 to 9999. The invalid date adds none.
    EXPECT_EQ(range.count(), 3);

    // A veto keeps the date where it was, out of the new range; no route leads further out.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate, [](QDate, bool* accept) { *accept = false; });
    widget.setMinimumDate(D(1997, 6, 1));
    // The range is taken although the date may not follow it, so the date being inside the range
    // is not an invariant once a veto refuses the move.
    EXPECT_EQ(widget.date(), D(1997, 1, 1));
    EXPECT_EQ(widget.minimumDate(), D(1997, 6, 1));
}

TEST_F(CalendarOptionsTest, EveryOptionIsAQtPropertyThatIsOffByDefault)
{
    // `off` is the value a new widget must report and `on` is one that differs from it. The rows
    // run on one widget without a reset, so the maximum of 2030 is chosen to lie after the minimum
    // of 2000 set just before; otherwise it would pull that minimum down.
    const struct {
        const char* property;
        QVariant off, on;
    } cases[] = {
        {"pageKeysMoveMonths", false, true},
        {"minimumDate", D(100, 1, 1), D(2000, 1, 1)},
        {"maximumDate", D(9999, 12, 31), D(2030, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        // An unknown name gives index -1 and an invalid QMetaProperty, which has no notify signal,
        // so a renamed or removed property stops at the next assertion.
        const QMetaProperty property = widget.metaObject()->property(widget.metaObject()->indexOfProperty(c.property));
        ASSERT_TRUE(property.hasNotifySignal());
        EXPECT_TRUE(property.isDesignable());
        EXPECT_EQ(widget.property(c.property), c.off);
        QSignalSpy spy(&widget, property.notifySignal());
        // setProperty returns true only for a declared property. For an unknown name it would
        // store a dynamic property and return false.
        ASSERT_TRUE(widget.setProperty(c.property, c.on));
        EXPECT_EQ(widget.property(c.property), c.on);
        widget.setProperty(c.property, c.on);
        // The value was set twice, and setting what is already there must not notify again.
        EXPECT_EQ(spy.count(), 1);
    }
}

namespace {

// The painted options, on 14 February 1997 (Sunday first, so cell 0 is 26 January) with today
// pinned to 3 February, row 1, column 1.
class PaintedOptionsTest : public CalendarOptionsTest {
protected:
    void SetUp() override
    {
        auto* form = widget.findChild<bv::FormWindow*>("calendarForm");
        ASSERT_NE(form, nullptr);
        // The clock is replaced before the base SetUp shows the widget, so the first paint already
        // sees the pinned day. The lambda reads `today` through `this` at each call, so a test can
        // change the day simply by assigning the member.
        form->dates().SetClock([this] { return today; });
        CalendarOptionsTest::SetUp();
        // The base class has connected its listener by now, so `offered` already holds this date
        // when a test body starts.
        widget.setDate(D(1997, 2, 14));
    }

    QImage Snapshot()
    {
        // Assigning `today` tells the widget nothing, so it is refreshed before the picture is
        // taken. The fixed pixel format lets two pictures be compared with ==.
        widget.refresh();
        return widget.controlWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The pixels of one cell (row, column) of the 232 x 176 layout, 32 x 22 pixels each.
    static QRect Cell(int row, int column) { return QRect(1 + 32 * column, 44 + 22 * row, 32, 22); }

    // Counts exact matches only, so a smoothed edge pixel of a glyph does not count as its color.
    // QRect's bottom and right are the last pixels inside, hence the inclusive loops: a cell has
    // 32 x 22 = 704 pixels.
    static int Count(const QImage& image, const QRect& area, QColor color)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == color) ++n;
        return n;
    }

    // Days counted from 30 December 1899, the same numbers that key the control's date looks. So
    // 35456 is 26 January and 35475 is 14 February, the two other days the painted cases use.
    double today = 35464;  // 3 February 1997
};

const QColor kTodayRed(192, 0, 0);
const QColor kUnavailable(168, 168, 168);
const QColor kGrey(128, 128, 128);

TEST_F(PaintedOptionsTest, EachPaintedOptionShowsInTheCellsItConcerns)
{
    // Taken once, before the first option is set. It is the baseline for the colors in each case
    // and for the check that the case left nothing behind.
    const QImage plain = Snapshot();
    struct Case {
        const char* name;
        std::function<void()> on;
        QRect cell;
        QColor color;         // a color the option brings into the cell
        int countAtLeast;     // of that color there
        QColor gone;          // a color of the plain cell that the option takes away (invalid: none)
        QColor kept = {};     // one that stays (invalid: none)
    };
    QTextCharFormat holiday;
    holiday.setForeground(QColor(200, 0, 0));
    holiday.setBackground(QColor(255, 255, 0));
    // The frame lies 2 pixels inside a 32 x 22 cell, so it is a ring of 28 x 18 one pixel wide: 2
    // x 28 + 2 x 16 = 88 pixels, which leaves no room for a gap. The background's 20 x 28 = 560 of
    // 704 pixels leaves room for the text and the edges. A cell's date is 26 January plus 7 x row
    // + column, so Cell(3, 6) is 22 February, two days past that case's maximum.
    const Case cases[] = {
        {"today's frame, 2 pixels inside, all round", [&] { widget.setTodayMarked(true); }, Cell(1, 1), kTodayRed,
         88, {}},
        {"today among the previous month's days", [&] { today = 35456; widget.setTodayMarked(true); }, Cell(0, 0),
         kTodayRed, 88, {}},
        {"today on the selected, pushed day", [&] { today = 35475; widget.setTodayMarked(true); }, Cell(2, 5),
         kTodayRed, 88, {}},
        {"days before the minimum: light grey on a flat face", [&] { widget.setMinimumDate(D(1997, 2, 1)); },
         Cell(0, 0), kUnavailable, 4, QColor(255, 255, 255)},
        {"days after the maximum", [&] { widget.setMaximumDate(D(1997, 2, 20)); }, Cell(3, 6), kUnavailable, 4,
         QColor(0, 0, 0)},
        {"a marked date's background and foreground", [&] { widget.setDateTextFormat(D(1997, 2, 10), holiday); },
         Cell(2, 1), QColor(255, 255, 0), 20 * 28, QColor(192, 192, 192)},
        {"its foreground", [&] { widget.setDateTextFormat(D(1997, 2, 10), holiday); }, Cell(2, 1),
         QColor(200, 0, 0), 4, {}},
        {"a marked neighbouring day: the background, the text stays grey",
         [&] { widget.setDateTextFormat(D(1997, 3, 1), holiday); }, Cell(4, 6), QColor(255, 255, 0), 500,
         QColor(192, 192, 192), kGrey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases change `today`, so it is put back before each option is switched on.
        today = 35464;
        c.on();
        const QImage image = Snapshot();
        EXPECT_GE(Count(image, c.cell, c.color), c.countAtLeast);
        EXPECT_EQ(Count(plain, c.cell, c.color), 0) << "not in the plain picture";
        // Less than half, not zero, since a few pixels of that color may remain. The plain cell
        // needs at least two of them, because otherwise the halved count is 0 and the check cannot
        // pass.
        if (c.gone.isValid()) EXPECT_LT(Count(image, c.cell, c.gone), Count(plain, c.cell, c.gone) / 2);
        if (c.kept.isValid()) EXPECT_EQ(Count(image, c.cell, c.kept), Count(plain, c.cell, c.kept));
        // Off again, nothing of it stays.
        widget.setTodayMarked(false);
        widget.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        // An invalid date with an empty format clears the formats of all dates at once, so the
        // reset need not know which date the case marked.
        widget.setDateTextFormat(QDate(), {});
        widget.setDate(D(1997, 2, 14));
        EXPECT_EQ(Snapshot(), plain);
    }
}

TEST_F(PaintedOptionsTest, MarkedBoldItalicAndUnderlineGiveWayToTheDaysOwnFlags)
{
    const QColor ink(0, 0, 0);  // the day color
    const QRect cell = Cell(2, 1);  // 10 February
    // Weight and underline are measured by the number of pure black pixels in the cell: both add
    // some, and the plain count is what must come back afterwards.
    const int plainInk = Count(Snapshot(), cell, ink);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);

    widget.setDateTextFormat(D(1997, 2, 10), bold);
    const int boldInk = Count(Snapshot(), cell, ink);
    EXPECT_GT(boldInk, plainInk);
    EXPECT_EQ(widget.dateTextFormat(D(1997, 2, 10)), bold);
    EXPECT_EQ(widget.dateTextFormat().size(), 1);

    // An explicit false is not the same as no flag. It suppresses the bold of the date's format
    // for as long as February is shown, while the format itself stays stored.
    widget.setDayBold(10, false);  // the day's own flag wins in the shown month
    EXPECT_EQ(Count(Snapshot(), cell, ink), plainInk);
    widget.setDate(D(1997, 3, 14));  // another month: the day flag is for March 10 now
    EXPECT_EQ(widget.dateTextFormat(D(1997, 2, 10)), bold) << "kept across months";

    widget.setDate(D(1997, 2, 14));
    // A new format replaces the old one for that date rather than adding to it, so bold is gone
    // and the extra black comes from the underline.
    widget.setDateTextFormat(D(1997, 2, 10), underlined);
    EXPECT_GT(Count(Snapshot(), cell, ink), plainInk);
    // The marked day is painted underlined, and that must not leak into the control's own day
    // font, which the other days use.
    EXPECT_FALSE(ControlOf(widget).DayFont()->Underline()) << "the day font is as it was after the paint";
    // An empty format removes the date's entry, so the map ends up empty rather than holding a
    // blank format.
    widget.setDateTextFormat(D(1997, 2, 10), {});
    EXPECT_TRUE(widget.dateTextFormat().isEmpty());
    EXPECT_EQ(Count(Snapshot(), cell, ink), plainInk);
}

}  // namespace

namespace {

using Area = CalendarWidget::Area;

// Week numbers at 232 x 176: eight columns of (232 - 2) div 8 = 28 pixels, the week column first.
TEST_F(PaintedOptionsTest, WeekNumbersTakeAColumnThatHitTestAndClicksKnow)
{
    // The same point as in the first row of the table below. Without the week column it lies on a
    // day, so the change of area there comes from the option alone.
    const CalendarWidget::HitResult before = widget.hitTest(QPoint(20, 50));
    EXPECT_EQ(before.area, Area::Dates);
    widget.setWeekNumbersShown(true);
    // A reference to the control's live state, not a snapshot: the checks at the end read the
    // restored layout through it.
    const bv::CalendarState& state = ControlOf(widget).State();
    // The grid starts at 1, the week column takes 28 pixels, so the days start at 29 and their
    // right edge is 29 + 7 x 28 = 225.
    EXPECT_EQ(state.CellWidth, 28);
    EXPECT_EQ(state.DateArea.Left, 29);
    EXPECT_EQ(state.NavigationArea.Right, 225);

    struct Case {
        const char* name;
        QPoint point;
        Area area;
        QDate date;
    };
    // A point's row is (y - 44) / 22, so y = 100 is row 2 and y = 170 is row 5, which holds 2 to 8
    // March. A week number stands for the first day of its row that belongs to the shown month,
    // hence no date in row 5, whereas a day cell gives its date even in a neighbouring month. x =
    // 225 is the grid's right edge and still counts as the last column.
    const Case cases[] = {
        {"row 0: its first day in February is the 1st", QPoint(20, 50), Area::WeekNumbers, D(1997, 2, 1)},
        {"row 2", QPoint(20, 100), Area::WeekNumbers, D(1997, 2, 9)},
        {"row 5: no February day", QPoint(20, 170), Area::Unknown, {}},
        {"the first day cell now", QPoint(40, 50), Area::Dates, D(1997, 1, 26)},
        {"the last day cell", QPoint(225, 150), Area::Dates, D(1997, 3, 1)},
        {"the day names", QPoint(20, 30), Area::DayNames, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CalendarWidget::HitResult hit = widget.hitTest(c.point);
        EXPECT_EQ(hit.area, c.area);
        EXPECT_EQ(hit.date, c.date);
    }

    offered.clear();
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(20, 100));
    EXPECT_EQ(widget.date(), D(1997, 2, 9));
    EXPECT_EQ(offered, std::vector<QDate>{D(1997, 2, 9)});
    widget.setMinimumDate(D(1997, 2, 12));
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(20, 100));
    EXPECT_EQ(widget.date(), D(1997, 2, 12)) << "the week's first day in the range";

    // The accessible table: its cells follow the narrower grid, its rows read as the weeks.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Child("ctlFocus"));
    ASSERT_TRUE(grid && grid->tableInterface());
    QAccessibleTableInterface* table = grid->tableInterface();
    EXPECT_EQ(table->rowDescription(0), "Week 5");  // 26 January 1997, ISO 8601
    EXPECT_EQ(table->rowDescription(2), "Week 7");
    // value(0) gives a null pointer for an empty list, so missing row headers fail the next
    // assertion instead of reading past the end.
    QAccessibleInterface* week = table->cellAt(2, 0)->tableCellInterface()->rowHeaderCells().value(0);
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->text(QAccessible::Name), "7");
    // The header's rectangle is in screen coordinates. Mapping its centre back into the control's
    // window and hit-testing it checks that the accessible geometry agrees with the layout that
    // clicks use.
    const CalendarWidget::HitResult onWeek = widget.hitTest(widget.controlWindow()->mapFromGlobal(week->rect().center()));
    EXPECT_EQ(onWeek.area, Area::WeekNumbers);
    EXPECT_EQ(onWeek.date, D(1997, 2, 12)) << "the week's first day in the range";
    const QRect first = table->cellAt(0, 0)->rect();
    EXPECT_EQ(first.size(), QSize(28, 22));
    EXPECT_EQ(first.topLeft(), widget.controlWindow()->mapToGlobal(QPoint(29, 44)));

    // The table interface obtained before is used on after the switch, so its cells and headers
    // have to follow the current layout instead of one remembered from when it was queried.
    widget.setWeekNumbersShown(false);
    EXPECT_EQ(state.CellWidth, 32);
    EXPECT_EQ(state.DateArea.Left, 1);
    EXPECT_EQ(table->rowDescription(0), "");
    EXPECT_TRUE(table->cellAt(2, 0)->tableCellInterface()->rowHeaderCells().isEmpty());
}

// A screen reader hears a marked date's tooltip after the date, and "unavailable" outside the range.
TEST_F(CalendarOptionsTest, TheCellsSayTheirFormatsTooltipAndWhetherTheRangeHoldsThem)
{
    widget.setDate(D(1997, 2, 14));
    QTextCharFormat holiday;
    // The format is bold as well as having a tooltip, and the description must be the tooltip
    // alone, without the "marked" a format without one gets.
    holiday.setFontWeight(QFont::Bold);
    holiday.setToolTip(QStringLiteral("Holiday"));
    widget.setDateTextFormat(D(1997, 2, 10), holiday);
    QTextCharFormat plain;
    plain.setForeground(QColor(176, 0, 0));
    widget.setDateTextFormat(D(1997, 2, 11), plain);
    widget.setDateRange(D(1997, 2, 3), D(1997, 3, 31));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(Child("ctlFocus"))->tableInterface();
    ASSERT_NE(table, nullptr);
    // Row and column count the day cells from 0, so (2, 1) is 26 January + 15 days, 10 February,
    // and (1, 0) is 2 February, the day before the range begins.
    const auto said = [table](int row, int column) {
        return table->cellAt(row, column)->text(QAccessible::Description).toStdString();
    };
    EXPECT_EQ(said(2, 1), "Holiday");          // 10 February, Sunday first
    EXPECT_EQ(said(2, 2), "marked");           // a format without a tooltip
    EXPECT_EQ(said(1, 0), "unavailable");      // 2 February
    EXPECT_TRUE(table->cellAt(1, 0)->state().disabled);
    EXPECT_EQ(said(1, 1), "");                 // 3 February, the range's first day
}

// Every option on and then off again: the picture is the plain one, pixel for pixel.
// A date is marked alone: the control's looks follow the widget's formats call by call, and only a
// date the grid shows is repainted, so a call costs the same however many dates are marked.
TEST_F(PaintedOptionsTest, MarkingOneDateRepaintsOnlyWhenTheGridShowsIt)
{
    QTextCharFormat holiday;
    holiday.setForeground(QColor(200, 0, 0));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    struct Row {
        QDate date;
        QTextCharFormat format;
        int paints;
    };
    // The rows build on each other and their order matters: "as it already is" relies on the first
    // row, and the last one removes what the second added. The grid shows 42 days, 26 January to 8
    // March, so 9 March is the first date past it.
    const Row rows[] = {
        {D(1997, 2, 10), holiday, 1},  // in the shown month
        {D(1997, 3, 8), holiday, 1},   // the grid's last cell
        {D(1997, 1, 26), bold, 1},     // its first
        {D(1997, 3, 9), holiday, 0},   // the day after it
        {D(2000, 1, 1), holiday, 0},
        {D(1997, 2, 10), holiday, 0},  // as it already is
        {D(1997, 2, 10), bold, 1},
        {D(2000, 1, 1), {}, 0},
        {D(1997, 1, 25), {}, 0},  // not marked
        {D(1997, 3, 8), {}, 1},
    };
    bv::ControlHost& host = HostOf(widget);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.date.toString(Qt::ISODate).toStdString());
        // The count is read again straight after the call, with no turn of the event loop between,
        // so the difference is what the call itself painted.
        const int before = host.paintCount();
        widget.setDateTextFormat(row.date, row.format);
        EXPECT_EQ(host.paintCount() - before, row.paints);
        EXPECT_EQ(widget.dateTextFormat(row.date), row.format);
    }
    const auto& looks = ControlOf(widget).Options().DateLooks;
    // Five dates were marked, and 1 January 2000 and 8 March were cleared again, which leaves 26
    // January, 10 February and 9 March. Equal sizes plus the lookups below mean that the widget's
    // formats and the control's looks hold the same dates.
    EXPECT_EQ(looks.size(), 3u);
    EXPECT_EQ(widget.dateTextFormat().size(), 3);
    for (const QDate& date : widget.dateTextFormat().keys())
        EXPECT_TRUE(looks.contains(static_cast<int32_t>(QDate(1899, 12, 30).daysTo(date)))) << date.toString().toStdString();
}

TEST_F(PaintedOptionsTest, EveryOptionOffAgainLeavesThePlainPicture)
{
    const QImage plain = Snapshot();
    // The widget's own choices beyond the designed control, which these options leave alone.
    bv::CalendarOptions widgetOwn;
    // The one option expected to differ from a default CalendarOptions; the comparison at the end
    // needs it.
    widgetOwn.FitText = true;
    QTextCharFormat holiday;
    holiday.setBackground(QColor(255, 255, 0));
    holiday.setFontUnderline(true);
    widget.setPageKeysMoveMonths(true);
    // The range contains 14 February, so the date stays put and the picture changes only through
    // the options.
    widget.setDateRange(D(1997, 2, 5), D(1997, 2, 25));
    widget.setTodayMarked(true);
    widget.setDateTextFormat(D(1997, 2, 10), holiday);
    widget.setWeekNumbersShown(true);
    EXPECT_NE(Snapshot(), plain);

    widget.setPageKeysMoveMonths(false);
    widget.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    widget.setTodayMarked(false);
    widget.setDateTextFormat(QDate(), {});
    widget.setWeekNumbersShown(false);
    EXPECT_EQ(Snapshot(), plain);
    // The picture cannot show whether the page keys were switched off again, so the options are
    // compared as well.
    EXPECT_EQ(ControlOf(widget).Options(), widgetOwn);
}

TEST_F(PaintedOptionsTest, WeekNumbersFollowTheChosenRule)
{
    const bv::Calendar& control = ControlOf(widget);
    struct Case {
        const char* name;
        QDate shown;
        CalendarWidget::FirstDayOfWeek first;
        CalendarWidget::WeekNumbering rule;
        std::vector<int> weeks;  // rows 0..5
    };
    using F = CalendarWidget::FirstDayOfWeek;
    using R = CalendarWidget::WeekNumbering;
    // Under ISO the row's Thursday decides. For January 2021 that is 31 December 2020 in row 0
    // with either first day, hence 53, then 7 January, hence 1. In December 2024 the last row,
    // from Monday the 30th, has its Thursday on 2 January 2025 and so is week 1.
    const Case cases[] = {
        // 1 January 2021 is a Friday: ISO puts it in week 53 of 2020.
        {"ISO, Monday first, January 2021", D(2021, 1, 15), F::Monday, R::Iso8601, {53, 1, 2, 3, 4, 5}},
        {"ISO, Sunday first: the row's Thursday decides", D(2021, 1, 15), F::Sunday, R::Iso8601, {53, 1, 2, 3, 4, 5}},
        {"the locale's rule, Sunday first: the week of 1 January is 1", D(2021, 1, 15), F::Sunday, R::Locale,
         {1, 2, 3, 4, 5, 6}},
        {"the locale's rule with Monday first is ISO", D(2021, 1, 15), F::Monday, R::Locale, {53, 1, 2, 3, 4, 5}},
        {"ISO across the year's end, December 2024", D(2024, 12, 15), F::Monday, R::Iso8601, {48, 49, 50, 51, 52, 1}},
    };
    widget.setWeekNumbersShown(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setFirstDayOfWeek(c.first);
        widget.setWeekNumbering(c.rule);
        widget.setDate(c.shown);
        // The numbers are computed from the control's state and the form's dates rather than read
        // from pixels, so this part checks the rule and not the drawing.
        const bv::MonthGrid grid = bv::ShownMonthGrid(control.State(), widget.findChild<bv::FormWindow*>()->dates());
        std::vector<int> weeks;
        // The lists are compared whole, so the grid must have exactly the six rows each case
        // gives.
        for (int r = 0; r < bv::kGridRows; ++r)
            weeks.push_back(bv::WeekNumberOfRow(control.State(), widget.findChild<bv::FormWindow*>()->dates(), grid, r));
        EXPECT_EQ(weeks, c.weeks);
    }
    // The edge of the years the control holds has no number rather than a failed paint.
    widget.setFirstDayOfWeek(F::Monday);
    // The ISO rule from the last case still holds. 1 January 100 is a Friday in Qt's calendar, so
    // row 0 has its Thursday in year 99, before the first year the control holds, and 0 stands for
    // no number.
    widget.setDate(D(100, 1, 5));
    const bv::MonthGrid first = bv::ShownMonthGrid(control.State(), widget.findChild<bv::FormWindow*>()->dates());
    EXPECT_EQ(bv::WeekNumberOfRow(control.State(), widget.findChild<bv::FormWindow*>()->dates(), first, 0), 0);
    // Week numbers are still shown, so this grab takes the paint through the row without a number.
    const QImage image = widget.controlWindow()->grab().toImage();
    EXPECT_FALSE(image.isNull());
}

}  // namespace
