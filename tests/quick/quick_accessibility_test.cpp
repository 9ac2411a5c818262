// The QML type as a screen reader sees it, through Qt's own accessibility API, against the widget
// in the same process: the same tree from the control's window down (the bar's parts, the day
// table of 6 x 7 named days under the full day names), reached from the Qt Quick window; a day
// activated as a click; and the events a date change sends. Qt Quick gives its items their roles
// only while accessibility is active, which needs a platform with an accessibility bridge: on the
// offscreen platform these tests skip, and CTest runs them again on X11 with a private bus.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <brookvale/calendarwidget.h>

#include "quick_fixture.h"
#include "widget_host.h"

namespace bv::test {
namespace {

using brookvale::CalendarWidget;

// A Friday. With Sunday first, the grid's first row runs from 26 January to 1 February, so row 1,
// column 1 (counted from 0) is Monday 3 February. In the QML snippets the same date is new
// Date(1997, 1, 14), as JavaScript counts months from 0.
const QDate kFeb14(1997, 2, 14);

// Points at the running fixture's list between SetUp and TearDown and is null otherwise;
// RecordUpdate drops events while it is null.
std::vector<std::string>* g_heard = nullptr;  // the update handler is a plain function

// Flattens each event to "type role name", with both enums as decimal numbers. The last test
// builds its expected strings in the same form, so the two must change together.
void RecordUpdate(QAccessibleEvent* event)
{
    QAccessibleInterface* target = event->accessibleInterface();
    if (!g_heard || !target) return;
    g_heard->push_back(std::to_string(event->type()) + " " + std::to_string(target->role()) + " " +
                       target->text(QAccessible::Name).toStdString());
}

// Each node as "role name (description) [selected]", indented by depth; a combo box's list is
// left out, as its twelve months say nothing new.
void Describe(QAccessibleInterface* node, int depth, std::vector<std::string>& lines)
{
    // A null interface adds no line, so a root that could not be found gives an empty tree rather
    // than a crash.
    if (!node) return;
    std::string line = std::string(2 * depth, ' ') + std::to_string(node->role()) + " \"" +
                       node->text(QAccessible::Name).toStdString() + "\"";
    const QString description = node->text(QAccessible::Description);
    if (!description.isEmpty()) line += " (" + description.toStdString() + ")";
    if (node->state().selected) line += " selected";
    lines.push_back(line);
    // The box's own line is already in the list by now; only its children are skipped.
    if (node->role() == QAccessible::ComboBox) return;
    for (int i = 0; i < node->childCount(); ++i) Describe(node->child(i), depth + 1, lines);
}

// Depth counts from the given root, so two trees compare equal however deep each root sits in its
// own window.
std::vector<std::string> TreeOf(QAccessibleInterface* root)
{
    std::vector<std::string> lines;
    Describe(root, 0, lines);
    return lines;
}

// Searches depth first, the starting node included, and returns the first node whose role and
// exact name both match. A null start gives null, which callers catch with ASSERT_NE.
QAccessibleInterface* Find(QAccessibleInterface* node, QAccessible::Role role, const QString& name)
{
    if (!node) return nullptr;
    if (node->role() == role && node->text(QAccessible::Name) == name) return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = Find(node->child(i), role, name)) return found;
    }
    return nullptr;
}

class QuickAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QAccessible::setActive(true);
        if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
            GTEST_SKIP() << "Qt Quick gives its items their accessible roles only with an accessibility bridge";
        }
        // Activation may not take effect at once, so wait up to 10 seconds in steps of 50 ms;
        // qWait keeps the event loop running meanwhile.
        QDeadlineTimer deadline(10000);
        while (!QAccessible::isActive() && !deadline.hasExpired()) QTest::qWait(50);
        if (!QAccessible::isActive()) GTEST_SKIP() << "Qt's accessibility bridge did not come up";
        // Set before the handler is installed, so that no event arrives while there is nowhere to
        // record it. A skipped test never gets here.
        g_heard = &heard;
        QAccessible::installUpdateHandler(RecordUpdate);
    }
    void TearDown() override
    {
        // The handler goes first, then the pointer, which would otherwise outlive the list it
        // points to. This runs after a skipped SetUp too, where both are already unset.
        QAccessible::installUpdateHandler(nullptr);
        g_heard = nullptr;
    }

    // Fills from SetUp on, events of building the view included, so a test clears it just before
    // the step it wants to observe.
    std::vector<std::string> heard;
};

TEST_F(QuickAccessibilityTest, TheTreeIsTheWidgetsFromTheControlsWindowDown)
{
    // One setup said twice: settings is QML appended to the document's own properties, configure
    // makes the same change on the widget. Each must mirror the other, or the trees differ for a
    // reason of the test's making.
    struct Case {
        const char* name;
        QByteArray settings;
        std::function<void(CalendarWidget&)> configure;
    };
    const Case cases[] = {
        {"as designed", "", [](CalendarWidget&) {}},
        {"week numbers, month and year read-only", "weekNumbersShown: true; monthReadOnly: true; yearReadOnly: true",
         [](CalendarWidget& widget) {
             widget.setWeekNumbersShown(true);
             widget.setMonthReadOnly(true);
             widget.setYearReadOnly(true);
         }},
        {"without the buttons", "navigationButtonsShown: false",
         [](CalendarWidget& widget) { widget.setNavigationButtonsShown(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarWidget widget;
        widget.setFirstDayOfWeek(CalendarWidget::Sunday);
        widget.setDate(kFeb14);
        c.configure(widget);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QuickCalendarView quick(CalendarDocument("firstDayOfWeek: Calendar.Sunday; date: new Date(1997, 1, 14); " + c.settings));
        ASSERT_TRUE(quick.isLoaded());

        const std::vector<std::string> widgetTree = TreeOf(QAccessible::queryAccessibleInterface(widget.controlWindow()));
        const std::vector<std::string> quickTree = TreeOf(QAccessible::queryAccessibleInterface(quick.host().siteItem()));
        // The 42 days alone are not enough to pass. Without this, two empty trees, as from two
        // null interfaces, would count as equal.
        ASSERT_GT(widgetTree.size(), 50u);
        EXPECT_EQ(quickTree, widgetTree);
    }
}

TEST_F(QuickAccessibilityTest, TheCalendarIsInTheWindowsTreeAndItsPartsLeadBackToIt)
{
    QuickCalendarView quick(CalendarDocument("firstDayOfWeek: Calendar.Sunday; date: new Date(1997, 1, 14)"));
    ASSERT_TRUE(quick.isLoaded());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&quick.view());
    QAccessibleInterface* calendar = Find(window, QAccessible::Grouping, QStringLiteral("Calendar"));
    ASSERT_NE(calendar, nullptr) << "the control's window is a node of the Qt Quick window's tree";
    // Compares pointers: the parent has to be the very interface object the window's query
    // returned, not just one that describes the same thing.
    EXPECT_EQ(calendar->parent(), window);
    QAccessibleInterface* table = Find(calendar, QAccessible::Table, QStringLiteral("February 1997"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->parent(), calendar);
    for (const char* name : {"Previous month", "Next month", "Year"}) {
        // The year is looked up as an edit box, the two others as buttons; the role has to match
        // as well as the name.
        QAccessibleInterface* part = Find(calendar, name == std::string("Year") ? QAccessible::EditableText : QAccessible::Button,
                                          QString::fromUtf8(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->parent(), calendar) << name << " leads back to the calendar";
    }
    QAccessibleInterface* cell = table->tableInterface()->cellAt(1, 1);
    EXPECT_EQ(cell->text(QAccessible::Name), QLocale().toString(QDate(1997, 2, 3), QLocale::LongFormat));
    // Both the cell's rectangle and childAt use screen coordinates. The centre is used to keep
    // clear of the borders with neighbouring cells.
    EXPECT_EQ(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell) << "the hit test finds it";
}

TEST_F(QuickAccessibilityTest, ActivatingADayIsAClickAndTheChangeIsHeard)
{
    QuickCalendarView quick(CalendarDocument("firstDayOfWeek: Calendar.Sunday; date: new Date(1997, 1, 14)"));
    ASSERT_TRUE(quick.isLoaded());
    quick.item().forceActiveFocus();
    // Lets pending focus events be delivered before the focused state is read and the list of
    // events is cleared.
    QApplication::processEvents();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(quick.part("ctlFocus"));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->state().focused);
    QAccessibleInterface* monday = table->tableInterface()->cellAt(1, 1);
    heard.clear();
    // No event loop runs between this and the checks below, so the date change and both events
    // must happen before doAction returns.
    monday->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(quick.item().date(), QDate(1997, 2, 3).startOfDay());
    const std::string name = monday->text(QAccessible::Name).toStdString();
    const std::string cellRole = std::to_string(QAccessible::Cell);
    // Looks for the whole string anywhere in the list, so other events and their order do not
    // matter.
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::to_string(QAccessible::Selection) + " " + cellRole + " " + name), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::to_string(QAccessible::Focus) + " " + cellRole + " " + name), heard.end());
}

// The selected cells a screen reader lists, as "name (description)".
QStringList SelectedCellsOf(QAccessibleInterface* grid)
{
    QStringList cells;
    // Keeps the table's own order, as the test relies on the first and last entries being the ends
    // of a range.
    for (QAccessibleInterface* cell : grid->tableInterface()->selectedCells()) {
        QString line = cell->text(QAccessible::Name);
        if (cell->state().selected && !cell->text(QAccessible::Description).isEmpty())
            line += " (" + cell->text(QAccessible::Description) + ")";
        else if (!cell->state().selected)
            line += " [not selected]";
        cells << line;
    }
    return cells;
}

TEST_F(QuickAccessibilityTest, ScreenReadersReadTheSelectionAsTheWidgetsReaders)
{
    // A Tuesday. The week case expects seven days from Monday 13 May even though the grid starts
    // on Sunday, so Sunday 19 May falls in the grid's next row.
    const QDate may14(2024, 5, 14);
    struct Case {
        const char* name;
        QByteArray settings;
        std::function<void(CalendarWidget&)> configure;
        // The exact number of selected cells: 14 to 16 May is 3, both ends counted, while 14 and
        // 20 May as separate dates are 2.
        int cells;
        // Empty means no range descriptions are checked; otherwise the last cell must also end
        // with "(End of range)".
        QString firstDescription;
    };
    const Case cases[] = {
        {"a range", "selectionMode: Calendar.Range; Component.onCompleted: setSelectedRange(new Date(2024, 4, 14), new Date(2024, 4, 16))",
         [&](CalendarWidget& widget) {
             widget.setSelectionMode(CalendarWidget::Range);
             widget.setSelectedRange(may14, may14.addDays(2));
         },
         3, QStringLiteral("Start of range")},
        {"a week", "selectionMode: Calendar.Week; Component.onCompleted: setSelectedRange(new Date(2024, 4, 14), new Date(2024, 4, 14))",
         [&](CalendarWidget& widget) {
             widget.setSelectionMode(CalendarWidget::Week);
             widget.setSelectedRange(may14, may14);
         },
         7, QString()},
        {"several dates",
         "selectionMode: Calendar.MultipleDates; Component.onCompleted: setSelectedDates([new Date(2024, 4, 14), new Date(2024, 4, 20)])",
         [&](CalendarWidget& widget) {
             widget.setSelectionMode(CalendarWidget::MultipleDates);
             widget.setSelectedDates({may14, may14.addDays(6)});
         },
         2, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarWidget widget;
        widget.setFirstDayOfWeek(CalendarWidget::Sunday);
        widget.setDate(QDate(2024, 5, 15));
        c.configure(widget);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QuickCalendarView quick(CalendarDocument("firstDayOfWeek: Calendar.Sunday; date: new Date(2024, 4, 15); " + c.settings));
        ASSERT_TRUE(quick.isLoaded());
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(quick.part("ctlFocus"));
        ASSERT_NE(grid, nullptr);
        // SelectedCellsOf uses the table interface without checking it, so the test has to stop
        // here if there is none.
        ASSERT_NE(grid->tableInterface(), nullptr);
        EXPECT_TRUE(grid->state().multiSelectable);
        const QStringList cells = SelectedCellsOf(grid);
        // An ASSERT, as front() and back() below need a list that is not empty.
        ASSERT_EQ(cells.size(), c.cells) << cells.join(", ").toStdString();
        // A count of 7 stands for the week case here, so another case with seven cells would also
        // be expected to start on 13 May.
        EXPECT_TRUE(cells.front().startsWith(QLocale().toString(c.cells == 7 ? QDate(2024, 5, 13) : may14, QLocale::LongFormat)))
            << cells.front().toStdString();
        if (!c.firstDescription.isEmpty()) {
            EXPECT_TRUE(cells.front().endsWith("(" + c.firstDescription + ")")) << cells.front().toStdString();
            EXPECT_TRUE(cells.back().endsWith("(End of range)")) << cells.back().toStdString();
        }
        QAccessibleInterface* widgetGrid = QAccessible::queryAccessibleInterface(HostOf(widget).qtWidget("ctlFocus"));
        ASSERT_NE(widgetGrid, nullptr);
        // Compares the full lists, which also covers the cells between the first and the last.
        EXPECT_EQ(cells, SelectedCellsOf(widgetGrid)) << "the widget's readers hear the same";
    }
}

}  // namespace
}  // namespace bv::test
