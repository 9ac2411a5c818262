// The year view: zooming out by key and by click, moving and picking among months and years,
// going back without a change, the veto, the date range and the filter having their say on a
// pick, the view as screen readers meet it, and the option off leaving the calendar as it was.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <brookvale/calendarwidget.h>
#include <brookvale/dateedit.h>

#include "widget_host.h"

// Sends synthetic keys and clicks to a calendar and checks two results: what its year view then
// shows, and what date the calendar holds. Input mostly goes through the fixture's helpers to the
// calendar itself, while the view's state is read back through its accessible table, so the checks
// need no access to how the view draws. Table-driven tests run all their rows on one widget, so
// each loop has to undo what the row before left behind. Tests that need the option untouched, a
// parent widget or a date field build their own widgets instead of using the fixture. PrintTo
// stands in QDate's own namespace, the global one, where the test library's lookup finds it, and
// failures print ISO dates.
inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;

// What the user sees of the view: whether it is open, its title and the cell the cursor is on,
// read through the view's accessible table (the names a screen reader hears).
struct Seen {
    // A value-initialized Seen stands for a closed view: false and two empty strings. The case
    // tables write it as {}.
    bool open{};
    std::string title;
    std::string cursor;
};

// Gives null when the calendar has no such child, so callers either check for that or call it once
// the view is known to be open.
QWidget* YearViewOf(const CalendarWidget& widget) { return widget.findChild<QWidget*>("yearView"); }

// Turns the view into plain values that can be compared in one go. A missing or hidden view gives
// the empty Seen, so a closed view must match an empty title and cursor too, not just the flag.
Seen SeenOf(const CalendarWidget& widget)
{
    QWidget* view = YearViewOf(widget);
    if (!view || !view->isVisible()) return {};
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    // The bracketed texts here and below match no real title or cell name, so a broken accessible
    // interface shows up as a readable mismatch instead of a null dereference.
    if (!table || !table->tableInterface()) return {true, "(no table)", ""};
    const QList<QAccessibleInterface*> selected = table->tableInterface()->selectedCells();
    // The cursor is taken to be the single selected cell. None selected, or more than one, both
    // come out as "(no cell)" and fail the comparison.
    return {true, table->text(QAccessible::Name).toStdString(),
            selected.size() == 1 ? selected.front()->text(QAccessible::Name).toStdString() : "(no cell)"};
}

// A point on the bar's face between the month list and the year box.
QPoint TitlePoint(CalendarWidget& widget)
{
    // Computed from the live geometry, so the point stays in the gap when the locale changes the
    // width of either control. It counts on the list being left of the box, as it is left to
    // right.
    const QRect list = HostOf(widget).qtWidget("cbxMonth")->geometry();
    const QRect box = HostOf(widget).qtWidget("txtYear")->geometry();
    return QPoint((list.right() + box.left()) / 2, list.center().y());
}

// The members are public because the case tables call them through a YearViewTest reference, and
// protected access from a test's derived class does not reach through a reference to the base.
class YearViewTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Pinned so that the expected names, such as "May 2026", and the Sunday-first grid do not
        // depend on the machine running the tests.
        widget.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // The 31st is a day that shorter months lack, so picking one of them shows the clamping:
        // February gives the 28th, November the 30th.
        widget.setDate(QDate(2026, 5, 31));
        widget.setYearViewEnabled(true);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // Keys go to the calendar even while the view is open, so the tests that use this also rely on
    // the calendar handing them on to the view.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&widget, k, modifiers); }
    void zoomOut() { key(Qt::Key_Up, Qt::ControlModifier); }
    void clickTitle() { QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, TitlePoint(widget)); }
    // A click on the view's cell in row and column as drawn.
    void clickCell(int row, int column)
    {
        // The assertions here leave this helper and not the calling test, which carries on and
        // then fails on its own checks.
        QWidget* view = YearViewOf(widget);
        ASSERT_NE(view, nullptr);
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(view)->tableInterface()->cellAt(row, column);
        ASSERT_NE(cell, nullptr);
        // Accessible rectangles are in screen coordinates, while mouseClick wants a point within
        // the view.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->mapFromGlobal(cell->rect().center()));
    }

    // The test library makes a new fixture, and so a new calendar, for each test. State carries
    // over only between the rows of a table.
    CalendarWidget widget;
};

TEST_F(YearViewTest, KeysAndClicksZoomMoveAndPick)
{
    struct Case {
        const char* name;
        std::function<void(YearViewTest&)> input;
        Seen seen;
        QDate date;  // afterwards; the day 31 May 2026 kept unless a pick moved it
    };
    using T = YearViewTest;
    const QDate may31(2026, 5, 31);
    // Both levels have three rows of four cells, so Up and Down move by four. From May, Right and
    // Down give 5 + 1 + 4 = October; Up gives January, and Left from there December 2025. The
    // decade's cells run from 2019 to 2030: Down twice from 2026 passes 2030 and reaches 2034,
    // which brings up the next decade. Cell (2, 3) of the months is number 2 * 4 + 3 = 11 counted
    // from zero, December.
    const Case cases[] = {
        {"Ctrl+Up shows the months", [](T& t) { t.zoomOut(); }, {true, "2026", "May 2026"}, may31},
        {"a click on the title shows the months", [](T& t) { t.clickTitle(); }, {true, "2026", "May 2026"}, may31},
        {"Ctrl+Up twice shows the decade", [](T& t) { t.zoomOut(); t.zoomOut(); }, {true, "2020 \u2013 2029", "2026"}, may31},
        {"a click on the months' title shows the decade",
         [](T& t) { t.clickTitle(); QTest::mouseClick(YearViewOf(t.widget), Qt::LeftButton, {}, QPoint(5, 5)); },
         {true, "2020 \u2013 2029", "2026"}, may31},
        {"Ctrl+Up in the decade stays there", [](T& t) { t.zoomOut(); t.zoomOut(); t.zoomOut(); },
         {true, "2020 \u2013 2029", "2026"}, may31},
        {"Right and Down move a month and a row", [](T& t) { t.zoomOut(); t.key(Qt::Key_Right); t.key(Qt::Key_Down); },
         {true, "2026", "October 2026"}, may31},
        {"Left from January goes to the year before",
         [](T& t) { t.zoomOut(); t.key(Qt::Key_Up); t.key(Qt::Key_Left); },
         {true, "2025", "December 2025"}, may31},
        {"PageDown moves a year in the months", [](T& t) { t.zoomOut(); t.key(Qt::Key_PageDown); },
         {true, "2027", "May 2027"}, may31},
        {"Down past the decade's last row moves on",
         [](T& t) { t.zoomOut(); t.zoomOut(); t.key(Qt::Key_Down); t.key(Qt::Key_Down); },
         {true, "2030 \u2013 2039", "2034"}, may31},
        {"PageUp moves a decade in the years", [](T& t) { t.zoomOut(); t.zoomOut(); t.key(Qt::Key_PageUp); },
         {true, "2010 \u2013 2019", "2016"}, may31},
        {"Escape in the months changes nothing", [](T& t) { t.zoomOut(); t.key(Qt::Key_Right); t.key(Qt::Key_Escape); },
         {}, may31},
        {"Escape in the decade goes back to the months it came from",
         [](T& t) { t.zoomOut(); t.zoomOut(); t.key(Qt::Key_Right); t.key(Qt::Key_Escape); },
         {true, "2026", "May 2026"}, may31},
        {"Enter on a month shows it, the day clamped",
         [](T& t) { t.zoomOut(); t.key(Qt::Key_Up); t.key(Qt::Key_Right); t.key(Qt::Key_Enter); },
         {}, QDate(2026, 2, 28)},
        {"Enter on a year shows its months",
         [](T& t) { t.zoomOut(); t.zoomOut(); t.key(Qt::Key_Left); t.key(Qt::Key_Left); t.key(Qt::Key_Return); },
         {true, "2024", "May 2024"}, may31},
        {"a year, then a month: a leap February", 
         [](T& t) { t.zoomOut(); t.zoomOut(); t.key(Qt::Key_Left); t.key(Qt::Key_Left); t.key(Qt::Key_Return);
                    // The view is now at May 2024: Up gives January, Right gives February. The
                    // 31st is clamped to the length of February in the picked year, so 2024 gives
                    // the 29th where 2026 gave the 28th.
                    t.key(Qt::Key_Up); t.key(Qt::Key_Right); t.key(Qt::Key_Return); },
         {}, QDate(2024, 2, 29)},
        {"a click on a month picks it", [](T& t) { t.zoomOut(); t.clickCell(2, 3); }, {}, QDate(2026, 12, 31)},
        {"a click on the year box is the box's",
         [](T& t) {
             QWidget* box = HostOf(t.widget).qtWidget("txtYear");
             QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
         },
         {}, may31},
        {"a click on the grid is a day's", [](T& t) { QTest::mouseClick(t.widget.controlWindow(), Qt::LeftButton, {}, QPoint(30, 140)); },
         {}, QDate(2026, 5, 24)},  // Sunday first in the US: the fourth row's first day
        {"a click on the neighbouring decade's year shows its months",
         [](T& t) { t.zoomOut(); t.zoomOut(); t.clickCell(0, 0); }, {true, "2019", "May 2019"}, may31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setYearViewEnabled(false);  // closes a view a row left open
        widget.setYearViewEnabled(true);
        // Earlier rows may have picked another date, and the view opens on the month of the
        // current one, so the date is put back before the input runs.
        widget.setDate(QDate(2026, 5, 31));
        c.input(*this);
        const Seen seen = SeenOf(widget);
        EXPECT_EQ(seen.open, c.seen.open);
        EXPECT_EQ(seen.title, c.seen.title);
        EXPECT_EQ(seen.cursor, c.seen.cursor);
        EXPECT_EQ(widget.date(), c.date);
    }
}

// The same key call that moves the cursor in an open view must move the day again after Escape. 31
// May plus one day is 1 June; a view still taking the keys would leave the date alone.
TEST_F(YearViewTest, TheKeysGoBackToTheGridWhenTheViewCloses)
{
    zoomOut();
    ASSERT_TRUE(SeenOf(widget).open);
    key(Qt::Key_Escape);
    ASSERT_FALSE(SeenOf(widget).open);
    key(Qt::Key_Right);  // a day on, in the grid
    EXPECT_EQ(widget.date(), QDate(2026, 6, 1));
}

TEST_F(YearViewTest, TheVetoRefusingAPickKeepsTheViewOpen)
{
    std::vector<QDate> offered;
    // Records the offer before deciding, so refused dates are in the list as well.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate, [&](QDate date, bool* accept) {
        offered.push_back(date);
        *accept = date.month() != 7;
    });
    // Made after SetUp has set the date, so the count starts at zero for the picks below.
    QSignalSpy changed(&widget, &CalendarWidget::dateChanged);
    zoomOut();
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Enter);  // July refused
    // Exactly one entry: passing over June and July offers nothing, and Enter offers the whole
    // date with its day kept, not just a month.
    EXPECT_EQ(offered, std::vector<QDate>{QDate(2026, 7, 31)});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(widget.date(), QDate(2026, 5, 31));
    // The refused pick leaves the cursor on July, which is why a single Right is enough to reach
    // August.
    EXPECT_EQ(SeenOf(widget).cursor, "July 2026");
    key(Qt::Key_Right);
    key(Qt::Key_Enter);  // August taken
    EXPECT_FALSE(SeenOf(widget).open);
    EXPECT_EQ(widget.date(), QDate(2026, 8, 31));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(YearViewTest, TheDateRangeBoundsTheCursorAndClampsThePick)
{
    // The range begins and ends inside a month. November 2025 and August 2026 can therefore still
    // be reached, and the picked day may need moving as well: 31 August becomes the 10th, while 30
    // November is already past the 20th and stays.
    widget.setDateRange(QDate(2025, 11, 20), QDate(2026, 8, 10));
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        std::string cursor;
        QDate date;  // after Enter
    };
    // Six steps back from May 2026 is November 2025, the first month in the range. The seventh
    // would be October, entirely outside it, and must leave the cursor where it is.
    const std::vector<Qt::Key> sixLeft(6, Qt::Key_Left);
    const std::vector<Qt::Key> sevenLeft(7, Qt::Key_Left);
    const Case cases[] = {
        {"the last month, the day moved into the range", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "August 2026",
         QDate(2026, 8, 10)},
        {"no further than the range's last month", {Qt::Key_Down, Qt::Key_Down}, "May 2026", QDate(2026, 5, 31)},
        {"no year away past the range", {Qt::Key_PageUp}, "May 2026", QDate(2026, 5, 31)},
        {"the first month, the day clamped to its length", sixLeft, "November 2025", QDate(2025, 11, 30)},
        {"before the first month the cursor stays", sevenLeft, "November 2025", QDate(2025, 11, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enter closes the view in each row, so resetting the date is enough here and the option
        // need not be toggled.
        widget.setDate(QDate(2026, 5, 31));
        zoomOut();
        for (Qt::Key k : c.keys) key(k);
        EXPECT_EQ(SeenOf(widget).cursor, c.cursor);
        key(Qt::Key_Enter);
        EXPECT_FALSE(SeenOf(widget).open);
        EXPECT_EQ(widget.date(), c.date);
    }
    // In the decade, the years the range leaves out cannot be reached nor picked.
    zoomOut();
    zoomOut();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(YearViewOf(widget));
    // The decade's cells start at 2019, so row 1, column 1 is 2019 + 5 = 2024. The name is checked
    // first, so that the state below is known to belong to that year.
    QAccessibleInterface* year2024 = table->tableInterface()->cellAt(1, 1);
    ASSERT_EQ(year2024->text(QAccessible::Name), "2024");
    EXPECT_TRUE(year2024->state().disabled);
    // Only the end of 2025 is in the range, and that is enough to keep the year enabled.
    EXPECT_FALSE(table->tableInterface()->cellAt(1, 2)->state().disabled);  // 2025
    // The last row left 30 November 2025 as the date, so the decade opens on 2025 and both presses
    // ask for 2024, which is refused.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(SeenOf(widget).cursor, "2025");
}

TEST_F(YearViewTest, TheFilterHasItsSayOnTheDayAPickLandsOn)
{
    widget.setDateFilter([](QDate date) { return date.dayOfWeek() < 6; });  // weekdays only
    zoomOut();
    key(Qt::Key_Up);     // January
    key(Qt::Key_Right);  // February: the 31st clamped to the 28th, a Saturday, the nearest weekday the 27th
    key(Qt::Key_Enter);
    // The 27th is one day from the clamped date. The next weekday after it, Monday 2 March, is two
    // days off and outside the picked month.
    EXPECT_EQ(widget.date(), QDate(2026, 2, 27));
}

TEST_F(YearViewTest, ScreenReadersMeetATableOfNamedCells)
{
    struct Case {
        const char* name;
        QLocale locale;
        int zoomOuts;
        std::string title;
        std::vector<std::string> firstRow;
    };
    const Case cases[] = {
        {"months", QLocale(QLocale::English, QLocale::UnitedStates), 1, "2026",
         {"January 2026", "February 2026", "March 2026", "April 2026"}},
        {"months in German", QLocale(QLocale::German, QLocale::Germany), 1, "2026",
         {"Januar 2026", "Februar 2026", "M\u00e4rz 2026", "April 2026"}},
        {"years", QLocale(QLocale::English, QLocale::UnitedStates), 2, "2020 \u2013 2029",
         {"2019", "2020", "2021", "2022"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row picks a date, so closing the view left by the row before is all the reset needed.
        widget.setYearViewEnabled(false);
        widget.setYearViewEnabled(true);
        widget.setLocale(c.locale);
        for (int i = 0; i < c.zoomOuts; ++i) zoomOut();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(YearViewOf(widget));
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_EQ(table->text(QAccessible::Name).toStdString(), c.title);
        EXPECT_EQ(table->tableInterface()->rowCount(), 3);
        EXPECT_EQ(table->tableInterface()->columnCount(), 4);
        // Twelve children for three rows of four: the title is the table's name and not a child,
        // and there are no header cells.
        EXPECT_EQ(table->childCount(), 12);
        for (int column = 0; column < 4; ++column) {
            QAccessibleInterface* cell = table->tableInterface()->cellAt(0, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), c.firstRow[column]);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            ASSERT_NE(cell->tableCellInterface(), nullptr);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
            // The cell a screen reader finds at a point is the one drawn there.
            EXPECT_EQ(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        }
        // One line covers both levels. In the months this cell is May, the cursor, and must be
        // selected; in the years it is 2019 + 4 = 2023 and must not be.
        EXPECT_TRUE(table->tableInterface()->cellAt(1, 0)->state().selected == (c.zoomOuts == 1))
            << "May is in row 1, column 0; 2026 in row 1, column 3";
    }
}

// Right to left the months run from the right, and Left steps on to the next one.
TEST_F(YearViewTest, RightToLeftMirrorsTheCellsAndTheArrows)
{
    widget.setLayoutDirection(Qt::RightToLeft);
    zoomOut();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(YearViewOf(widget));
    const QRect january = table->tableInterface()->cellAt(0, 0)->rect();
    const QRect april = table->tableInterface()->cellAt(0, 3)->rect();
    // Columns keep their logical order, so cell (0, 0) is still January. Only the place on the
    // screen is mirrored.
    EXPECT_GT(january.left(), april.left());
    key(Qt::Key_Left);
    EXPECT_EQ(SeenOf(widget).cursor, "June 2026");
    // From June, two steps right pass May and end on April, so both arrows are seen to be swapped.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(SeenOf(widget).cursor, "April 2026");
}

TEST_F(YearViewTest, ItDoesNotOpenWhileLocked)
{
    widget.setLocked(true);
    zoomOut();
    // Both ways of opening the view are tried, since each could get past the lock on its own.
    clickTitle();
    EXPECT_FALSE(SeenOf(widget).open);
}

TEST_F(YearViewTest, TheOptionNotifiesAndTurningItOffClosesTheView)
{
    QSignalSpy spy(&widget, &CalendarWidget::yearViewEnabledChanged);
    zoomOut();
    ASSERT_TRUE(SeenOf(widget).open);
    // setProperty returns true only for a property declared in the class, so this also shows that
    // the option can be set by name.
    EXPECT_TRUE(widget.setProperty("yearViewEnabled", false));
    EXPECT_FALSE(SeenOf(widget).open);
    // Setting the value it already has must not notify again, which keeps the count at one.
    widget.setYearViewEnabled(false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), false);
    EXPECT_FALSE(widget.property("yearViewEnabled").toBool());
    // A calendar nobody has configured has the option off; the fixture turned it on for the one
    // above.
    EXPECT_FALSE(CalendarWidget().isYearViewEnabled());
}

// The same input with the option off (as made, or turned on and off again) reaches the control as
// before: the same date, the same picture, and no view. With it on, the same input differs.
TEST(YearViewOff, TheSameInputDoesWhatItDidBefore)
{
    // Plays one fixed input on a fresh calendar and returns what came of it. Runs are compared
    // with each other and not with fixed values, so the locale need not be pinned.
    const auto run = [](std::function<void(CalendarWidget&)> setup) {
        CalendarWidget widget;
        widget.setDate(QDate(2026, 5, 31));
        setup(widget);
        widget.show();
        // An ASSERT would not compile here, because it returns nothing and the lambda returns an
        // Outcome.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QTest::keyClick(&widget, Qt::Key_Up, Qt::ControlModifier);
        QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, TitlePoint(widget));
        QTest::keyClick(&widget, Qt::Key_Escape);
        QTest::keyClick(&widget, Qt::Key_Right);
        struct Outcome {
            QDate date;
            QImage picture;
            bool viewShown;
        };
        // With the option off there may be no view at all, so the pointer is tested before its
        // visibility.
        const QWidget* view = YearViewOf(widget);
        return Outcome{widget.date(), widget.grab().toImage(), view && view->isVisible()};
    };
    const auto asMade = run([](CalendarWidget&) {});
    const auto offAgain = run([](CalendarWidget& w) {
        w.setYearViewEnabled(true);
        w.setYearViewEnabled(false);
    });
    const auto on = run([](CalendarWidget& w) { w.setYearViewEnabled(true); });
    EXPECT_FALSE(asMade.viewShown);
    EXPECT_FALSE(offAgain.viewShown);
    EXPECT_EQ(asMade.date, offAgain.date);
    EXPECT_EQ(asMade.picture, offAgain.picture);
    EXPECT_NE(on.date, asMade.date) << "with the option on, Ctrl+Up and Escape move no day";
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counting F5 alone keeps the Ctrl+Up that opens the view out of the total.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) ++presses;
        // False lets the event go on to the watched widget; true would swallow it.
        return false;
    }
    int presses{};
};

// A key the open view has no use for goes on to the parents once, whether the keyboard gave it to
// the view or a caller sent it to the calendar.
TEST(YearViewKeys, AKeyTheViewLeavesReachesTheParentOnce)
{
    QWidget parent;
    // The parent owns the calendar and deletes it at the end of the test.
    auto* widget = new CalendarWidget(&parent);
    widget->setYearViewEnabled(true);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    KeyCounter counter;
    parent.installEventFilter(&counter);
    QTest::keyClick(widget, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(SeenOf(*widget).open);
    // Built after the view has opened, because YearViewOf could give null before that.
    const struct {
        const char* name;
        QWidget* target;
    } cases[] = {{"sent to the calendar", widget}, {"sent to the view", YearViewOf(*widget)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counter.presses = 0;
        QTest::keyClick(c.target, Qt::Key_F5);
        // Zero would mean the view swallowed the key. Two would mean it was passed on by hand and
        // then travelled up the parents as well.
        EXPECT_EQ(counter.presses, 1);
        EXPECT_TRUE(SeenOf(*widget).open);
    }
}

TEST(YearViewInTheDateField, ThePopupHasItOnAndEscapeGoesBackOneStep)
{
    brookvale::DateEdit field;
    field.setDate(QDate(2026, 5, 31));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.showPopup();
    ASSERT_TRUE(field.isPopupShown());
    CalendarWidget* popup = field.calendarPopup();
    ASSERT_NE(popup, nullptr);
    // Nothing in this test turns the option on: the date field does so for its popup, unlike a
    // calendar made on its own.
    EXPECT_TRUE(popup->isYearViewEnabled());
    // The focus widget is asked for again at each key, because the focus may move as the popup and
    // the view open and close.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(SeenOf(*popup).open);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);  // June
    EXPECT_FALSE(SeenOf(*popup).open);
    EXPECT_TRUE(field.isPopupShown()) << "a month picked shows its days, to pick one";
    // One month on from May, with the 31st clamped to June's 30 days. The popup's date moves while
    // the field's stays.
    EXPECT_EQ(popup->date(), QDate(2026, 6, 30));
    EXPECT_EQ(field.date(), QDate(2026, 5, 31)) << "nothing is set until a day is picked";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(SeenOf(*popup).open);
    EXPECT_TRUE(field.isPopupShown()) << "Escape leaves the view first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(field.isPopupShown());
}

}  // namespace
