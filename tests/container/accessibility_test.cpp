// The calendar as a screen reader sees it in process, through Qt's own accessibility API on the
// real container: the group of the bar's widgets and the day grid, the grid as a table of named
// days with weekday headers (and the week numbers as row headers), the states of its cells,
// activating a day as a click does (veto included), and the events that follow every date change.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QDate>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "automation/calendar_interface.h"
#include "calendar_qt/accessible_calendar.h"
#include "case_names.h"
#include "host/qt/sited_object.h"
#include "input_fixture.h"

namespace bv::test {
namespace {

// What the update handler heard: the event and what its target said at that moment.
struct Heard {
    QAccessible::Event type;
    QAccessible::Role role;
    std::string name;
    bool isSelected;
    bool isFocused;
};

std::vector<Heard>* g_heard = nullptr;  // the update handler is a plain function

void RecordUpdate(QAccessibleEvent* event)
{
    if (!g_heard) return;
    QAccessibleInterface* target = event->accessibleInterface();
    if (!target) return;
    const QAccessible::State state = target->state();
    g_heard->push_back({event->type(), target->role(), target->text(QAccessible::Name).toStdString(),
                        bool(state.selected), bool(state.focused)});
}

std::string Name(QAccessibleInterface* face) { return face ? face->text(QAccessible::Name).toStdString() : "(none)"; }

class AccessibilityTest : public InputTest {
protected:
    void SetUp() override
    {
        g_heard = &heard;
        QAccessible::installUpdateHandler(RecordUpdate);
        QAccessible::setActive(true);
    }
    // Qt hands events to the update handler only while accessibility is active, which needs a
    // platform with an accessibility bridge: X11 has one, the offscreen platform none.
    // The bridge switches on once it has reached the accessibility bus.
    bool CanHearEvents() const
    {
        if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return false;
        QDeadlineTimer deadline(10000);
        while (!QAccessible::isActive() && !deadline.hasExpired()) QTest::qWait(50);
        return QAccessible::isActive();
    }
    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        g_heard = nullptr;
    }

    // February 1997, Sunday first, 14 February selected, on an active form.
    void SiteCalendar(SitingOptions options = {})
    {
        SiteActive(options);
        heard.clear();
    }

    QAccessibleInterface* Window() const { return QAccessible::queryAccessibleInterface(host->siteWidget()); }
    QAccessibleInterface* Grid() const { return QAccessible::queryAccessibleInterface(Qt("ctlFocus")); }
    QAccessibleTableInterface* Table() const { return Grid() ? Grid()->tableInterface() : nullptr; }
    QAccessibleInterface* Cell(int row, int column) const { return Table()->cellAt(row, column); }
    QRect Global(int x, int y, int w, int h) const
    {
        return QRect(host->siteWidget()->mapToGlobal(QPoint(x, y)), QSize(w, h));
    }

    // "Role Name" of each child of the control's window, in order.
    std::vector<std::string> Parts() const
    {
        std::vector<std::string> parts;
        for (int i = 0; i < Window()->childCount(); ++i) {
            QAccessibleInterface* part = Window()->child(i);
            parts.push_back(std::to_string(part->role()) + " " + Name(part));
        }
        return parts;
    }

    // The names of the targets of every event of `type` heard (of targets of `role` only, unless
    // it is NoRole), in order.
    std::vector<std::string> HeardNames(QAccessible::Event type, QAccessible::Role role = QAccessible::NoRole) const
    {
        std::vector<std::string> names;
        for (const Heard& h : heard) {
            if (h.type == type && (role == QAccessible::NoRole || h.role == role)) names.push_back(h.name);
        }
        return names;
    }

    // The calendar's options as `edit` leaves them, set as a host does; what was heard before is
    // forgotten, so that `heard` holds what the change sent.
    template <class Edit>
    void SetOptionsHeard(Edit edit)
    {
        CalendarOptions after = calendar->Options();
        edit(after);
        heard.clear();
        calendar->SetOptions(after);
    }

    std::vector<Heard> heard;
};

std::string Part(QAccessible::Role role, const char* name) { return std::to_string(role) + " " + name; }

#define SKIP_WITHOUT_EVENTS()                                                                          \
    if (!CanHearEvents()) GTEST_SKIP() << "no accessibility bridge here; CTest runs this test again " \
                                          "on X11 with a private accessibility bus"

TEST_F(AccessibilityTest, TheWindowIsAGroupOfTheBarAndTheGrid)
{
    SiteCalendar({.locale = "en_GB"});
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->role(), QAccessible::Grouping);
    EXPECT_EQ(Name(Window()), "Calendar");
    EXPECT_EQ(Parts(), (std::vector<std::string>{Part(QAccessible::Button, "Previous month"),
                                                 Part(QAccessible::ComboBox, "February"),
                                                 Part(QAccessible::EditableText, "Year"),
                                                 Part(QAccessible::Button, "Next month"),
                                                 Part(QAccessible::Table, "February 1997")}));
    EXPECT_EQ(Qt("cbxMonth")->accessibleName().toStdString(), "Month");
    const struct {
        const char* widget;
        const char* description;
    } descriptions[] = {
        {"btnPrev", "Go To Previous Month"},
        {"btnNext", "Go To Next Month"},
        {"cbxMonth", "Month"},
        {"txtYear", "Type a year and press Enter to show it"},
    };
    for (const auto& d : descriptions) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Qt(d.widget));
        EXPECT_EQ(face->text(QAccessible::Description).toStdString(), d.description) << d.widget;
        EXPECT_EQ(face->parent(), Window()) << d.widget;
        EXPECT_EQ(Window()->child(Window()->indexOfChild(face)), face) << d.widget;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Qt("cbxMonth"))->text(QAccessible::Value).toStdString(), "February");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Qt("txtYear"))->text(QAccessible::Value).toStdString(), "1997");
    EXPECT_EQ(Grid()->parent(), Window());
    EXPECT_EQ(Window()->indexOfChild(Grid()), 4);
    EXPECT_EQ(Grid()->rect(), Global(1, 44, 224, 132));
}

TEST_F(AccessibilityTest, ReadOnlyMonthAndYearAreStaticTextInTheirPlaces)
{
    SiteCalendar({.locale = "en_GB"});
    calendar->LetMonthReadOnly(-1);
    calendar->LetYearReadOnly(-1);
    EXPECT_EQ(Parts(), (std::vector<std::string>{Part(QAccessible::Button, "Previous month"),
                                                 Part(QAccessible::StaticText, "February"),
                                                 Part(QAccessible::StaticText, "1997"),
                                                 Part(QAccessible::Button, "Next month"),
                                                 Part(QAccessible::Table, "February 1997")}));
    QAccessibleInterface* month = Window()->child(1);
    QAccessibleInterface* year = Window()->child(2);
    EXPECT_EQ(month->text(QAccessible::Description).toStdString(), "Month");
    EXPECT_EQ(year->text(QAccessible::Description).toStdString(), "Year");
    EXPECT_EQ(month->parent(), Window());
    EXPECT_EQ(Window()->indexOfChild(year), 2);
    EXPECT_EQ(month->rect(), Global(Qt("cbxMonth")->x(), Qt("cbxMonth")->y(), Qt("cbxMonth")->width(), Qt("cbxMonth")->height()));
    EXPECT_EQ(Window()->childAt(year->rect().center().x(), year->rect().center().y()), year);
    EXPECT_TRUE(year->state().readOnly);

    // The captions follow the shown month; the widgets come back with their names.
    calendar->LetValue(Date(2001, 7, 4));
    EXPECT_EQ(Name(month), "July");
    EXPECT_EQ(Name(year), "2001");
    calendar->LetMonthReadOnly(0);
    calendar->LetYearReadOnly(0);
    EXPECT_EQ(Parts()[1], Part(QAccessible::ComboBox, "July"));
    EXPECT_EQ(Parts()[2], Part(QAccessible::EditableText, "Year"));
}

// The column headers carry the full day names in the order the grid shows them.
TEST_F(AccessibilityTest, ColumnHeadersFollowTheStartOfTheWeek)
{
    const struct {
        const char* what;
        const char* locale;
        int32_t startOfWeek;
        const char* first;
        const char* last;
    } cases[] = {
        {"Sunday first", "en_GB", 1, "Sunday", "Saturday"},
        {"Monday first", "en_GB", 2, "Monday", "Sunday"},
        {"Saturday first", "en_US", 7, "Saturday", "Friday"},
        {"the British first day", "en_GB", 0, "Monday", "Sunday"},
        {"the American first day", "en_US", 0, "Sunday", "Saturday"},
        {"the German first day in German", "de_DE", 0, "Montag", "Sonntag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CaseName(c.what));
        SiteCalendar({.locale = c.locale});
        calendar->LetStartOfWeek(c.startOfWeek);
        ASSERT_NE(Table(), nullptr);
        EXPECT_EQ(Table()->rowCount(), 6);
        EXPECT_EQ(Table()->columnCount(), 7);
        const QLocale locale{QString::fromLatin1(c.locale)};
        for (int column = 0; column < 7; ++column) {
            QAccessibleInterface* header = Cell(0, column)->tableCellInterface()->columnHeaderCells().value(0);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
            EXPECT_EQ(Grid()->child(column), header);
            EXPECT_EQ(Grid()->indexOfChild(header), column);
            // Each header names the weekday of every day in its column.
            const QString day = header->text(QAccessible::Name);
            for (int row = 0; row < 6; ++row) {
                EXPECT_TRUE(Name(Cell(row, column)).starts_with(day.toStdString())) << Name(Cell(row, column));
            }
            EXPECT_EQ(Table()->columnDescription(column), day);
        }
        EXPECT_EQ(Name(Grid()->child(0)), c.first);
        EXPECT_EQ(Name(Grid()->child(6)), c.last);
        EXPECT_EQ(Grid()->child(0)->rect(), Global(1, 25, 32, 19));
    }
}

// February 1997, Sunday first, starts with 26 January and ends with 8 March; each cell is named
// with its full date and says which month it belongs to.
TEST_F(AccessibilityTest, CellsAreNamedWithTheirFullDates)
{
    SiteCalendar({.locale = "en_GB"});
    const QLocale british{QStringLiteral("en_GB")};
    for (int k = 0; k < 42; ++k) {
        const int row = k / 7;
        const int column = k % 7;
        const QDate day = QDate(1997, 1, 26).addDays(k);
        QAccessibleInterface* cell = Cell(row, column);
        ASSERT_NE(cell, nullptr);
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), british.toString(day, QLocale::LongFormat));
        const char* month = day.month() == 1 ? "Day of the previous month" : day.month() == 3 ? "Day of the next month" : "";
        EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), month);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
        EXPECT_EQ(cell->tableCellInterface()->table(), Grid());
        EXPECT_EQ(cell->parent(), Grid());
        EXPECT_EQ(Grid()->child(7 + k), cell);
        EXPECT_EQ(Grid()->indexOfChild(cell), 7 + k);
        EXPECT_EQ(cell->rect(), Global(1 + 32 * column, 44 + 22 * row, 32, 22));
        EXPECT_EQ(Grid()->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        EXPECT_EQ(cell->state().selected, day == QDate(1997, 2, 14));
        EXPECT_TRUE(cell->state().selectable);
    }
    EXPECT_EQ(Name(Cell(2, 5)), "Friday, 14 February 1997");
    EXPECT_EQ(Table()->selectedCellCount(), 1);
    EXPECT_EQ(Table()->selectedCells().value(0), Cell(2, 5));
    EXPECT_EQ(Table()->cellAt(6, 0), nullptr);
    EXPECT_EQ(Table()->cellAt(0, 7), nullptr);
}

TEST_F(AccessibilityTest, TheSelectedCellIsFocusedWhileTheGridHasTheFocus)
{
    SiteCalendar({.locale = "en_GB"});
    FocusOn("txtYear");
    EXPECT_FALSE(Grid()->state().focused);
    EXPECT_FALSE(Cell(2, 5)->state().focused);
    EXPECT_TRUE(Cell(2, 5)->state().selected);
    FocusOn("ctlFocus");
    QApplication::processEvents();
    EXPECT_TRUE(Grid()->state().focused);
    EXPECT_TRUE(Cell(2, 5)->state().focused);
    EXPECT_FALSE(Cell(2, 6)->state().focused);
}

// A host that holds no date hides the selection: no cell is selected, and the focus stays on the
// day the keys move from.
TEST_F(AccessibilityTest, AHiddenSelectionLeavesNoCellSelected)
{
    SiteCalendar({.locale = "en_GB"});
    FocusOn("ctlFocus");
    QApplication::processEvents();
    ASSERT_EQ(Table()->selectedCellCount(), 1);
    CalendarOptions options = calendar->Options();
    options.SelectionHidden = true;
    calendar->SetOptions(options);
    EXPECT_EQ(Table()->selectedCellCount(), 0);
    EXPECT_TRUE(Table()->selectedCells().isEmpty());
    EXPECT_FALSE(Cell(2, 5)->state().selected);
    EXPECT_FALSE(Cell(2, 5)->tableCellInterface()->isSelected());
    EXPECT_TRUE(Cell(2, 5)->state().focused) << "14 February keeps the focus frame";
    QTest::keyClick(Qt("ctlFocus"), Qt::Key_Right);
    EXPECT_EQ(Table()->selectedCellCount(), 0);
    EXPECT_TRUE(Cell(2, 6)->state().focused);
    EXPECT_FALSE(Cell(2, 6)->state().selected);
}

TEST_F(AccessibilityTest, HidingAndShowingTheSelectionIsAnnounced)
{
    SKIP_WITHOUT_EVENTS();
    SiteCalendar({.locale = "en_GB"});
    FocusOn("ctlFocus");
    QApplication::processEvents();
    const auto setHidden = [&](bool hidden) {
        CalendarOptions options = calendar->Options();
        options.SelectionHidden = hidden;
        heard.clear();
        calendar->SetOptions(options);
    };
    setHidden(true);
    EXPECT_EQ(HeardNames(QAccessible::SelectionRemove), (std::vector<std::string>{"Friday, 14 February 1997"}));
    EXPECT_TRUE(HeardNames(QAccessible::Selection).empty());

    // A move while it is hidden moves the focus only.
    heard.clear();
    QTest::keyClick(Qt("ctlFocus"), Qt::Key_Right);
    EXPECT_TRUE(HeardNames(QAccessible::Selection).empty());
    EXPECT_TRUE(HeardNames(QAccessible::SelectionRemove).empty());
    EXPECT_EQ(HeardNames(QAccessible::Focus), (std::vector<std::string>{"Saturday, 15 February 1997"}));

    setHidden(false);
    EXPECT_EQ(HeardNames(QAccessible::Selection), (std::vector<std::string>{"Saturday, 15 February 1997"}));
    for (const Heard& h : heard) {
        if (h.type == QAccessible::Selection) { EXPECT_TRUE(h.isSelected); }
    }
}

// The grid's own focus is announced first, then the selected day's, so a screen reader ends on
// the day.
TEST_F(AccessibilityTest, GainingTheFocusEndsOnTheSelectedDay)
{
    SKIP_WITHOUT_EVENTS();
    SiteCalendar({.locale = "en_GB"});
    FocusOn("txtYear");
    heard.clear();
    FocusOn("ctlFocus");
    QApplication::processEvents();
    const auto focused = HeardNames(QAccessible::Focus);
    ASSERT_EQ(focused.size(), 2u);
    EXPECT_EQ(focused.front(), "February 1997");
    EXPECT_EQ(focused.back(), "Friday, 14 February 1997");
    EXPECT_TRUE(heard.back().isFocused);
}

// The events of the day table and its parts, "Type Name" in order; the bar's own widgets (the
// month list, the year box) announce themselves, and so does the caret of the hidden focus box
// behind the table, which Qt's line edit reports whatever its interface.
std::vector<std::string> GridEvents(const std::vector<Heard>& heard)
{
    std::vector<std::string> events;
    for (const Heard& h : heard) {
        if (h.role != QAccessible::Table && h.role != QAccessible::Cell && h.role != QAccessible::RowHeader) continue;
        if (h.type == QAccessible::TextSelectionChanged || h.type == QAccessible::TextCaretMoved) continue;
        events.push_back(std::to_string(int(h.type)) + " " + h.name);
    }
    return events;
}

std::string Event(QAccessible::Event type, const std::string& name) { return std::to_string(int(type)) + " " + name; }

// Each date change moves the selection, and the focus while the grid has it. A change into another
// month resets the table, whose cells then are new objects, and renames it: a handful of events,
// not one per cell, and no reader keeps a day's name under another day.
TEST_F(AccessibilityTest, DateChangesAreAnnounced)
{
    SKIP_WITHOUT_EVENTS();
    SiteCalendar({.locale = "en_GB"});
    FocusOn("ctlFocus");
    QApplication::processEvents();
    for (int k = 0; k < 42; ++k) Cell(k / 7, k % 7);  // a client that has read every cell
    const QAccessible::Id before = QAccessible::uniqueId(Cell(2, 6));
    heard.clear();

    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* shown;
        std::vector<std::string> events;
    } steps[] = {
        {"a day later", Qt::Key_Right, Qt::NoModifier, "1997-02-15",
         {Event(QAccessible::SelectionRemove, "Friday, 14 February 1997"),
          Event(QAccessible::Selection, "Saturday, 15 February 1997"),
          Event(QAccessible::Focus, "Saturday, 15 February 1997")}},
        {"a month later", Qt::Key_Right, Qt::ShiftModifier, "1997-03-15",
         {Event(QAccessible::TableModelChanged, "March 1997"), Event(QAccessible::NameChanged, "March 1997"),
          Event(QAccessible::Selection, "Saturday, 15 March 1997"), Event(QAccessible::Focus, "Saturday, 15 March 1997")}},
        // Into a month whose grid no longer shows the old day: nothing of the old cells is left.
        {"the year's first day", Qt::Key_Home, Qt::ControlModifier, "1997-01-01",
         {Event(QAccessible::TableModelChanged, "January 1997"), Event(QAccessible::NameChanged, "January 1997"),
          Event(QAccessible::Selection, "Wednesday, 1 January 1997"),
          Event(QAccessible::Focus, "Wednesday, 1 January 1997")}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        heard.clear();
        QTest::keyClick(Qt("ctlFocus"), step.key, step.modifiers);
        EXPECT_EQ(ShownDate(), step.shown);
        EXPECT_EQ(GridEvents(heard), step.events);
        for (const Heard& h : heard) {
            if (h.type == QAccessible::Focus && h.role == QAccessible::Cell) {
                EXPECT_TRUE(h.isFocused && h.isSelected);
            }
        }
    }
    // The cells a client read before are gone; the same places are new cells with the new days.
    EXPECT_EQ(QAccessible::accessibleInterface(before), nullptr);
    EXPECT_NE(QAccessible::uniqueId(Cell(2, 6)), before);
    EXPECT_EQ(Name(Cell(2, 6)), "Saturday, 18 January 1997");

    // A change while the focus is elsewhere moves the selection only.
    FocusOn("txtYear");
    heard.clear();
    calendar->LetValue(Date(1997, 1, 3));
    EXPECT_EQ(GridEvents(heard), (std::vector<std::string>{Event(QAccessible::SelectionRemove, "Wednesday, 1 January 1997"),
                                                           Event(QAccessible::Selection, "Friday, 3 January 1997")}));

    // A change to the selected date itself says nothing.
    heard.clear();
    calendar->LetValue(Date(1997, 1, 3));
    EXPECT_TRUE(heard.empty());
}

// Beyond its date a cell says what the grid shows of it: a day outside the date range is
// "unavailable" and can be neither selected, focused nor pressed; today's framed cell says "today";
// a marked date says what its mark means, or "marked".
TEST_F(AccessibilityTest, CellsSayWhetherTheyAreUnavailableTodayOrMarked)
{
    SiteCalendar({.locale = "en_GB"});
    CalendarOptions options;
    options.MinimumDate = Date(1997, 2, 5);
    options.MaximumDate = Date(1997, 2, 28);
    options.TodayMarked = true;
    DateLook holiday;
    holiday.Bold = 1;
    holiday.Description = "Holiday";
    options.DateLooks[int32_t(Date(1997, 2, 14))] = holiday;
    options.DateLooks[int32_t(Date(1997, 2, 20))] = holiday;
    options.DateLooks[int32_t(Date(1997, 2, 21))] = DateLook{.Bold = 1};
    options.DateLooks[int32_t(Date(1997, 2, 3))] = holiday;
    calendar->SetOptions(options);
    const struct {
        int row, column;
        const char* date;
        const char* description;
        bool isAvailable;
    } cells[] = {
        {0, 0, "Sunday, 26 January 1997", "Day of the previous month, unavailable", false},
        {1, 1, "Monday, 3 February 1997", "unavailable, Holiday", false},
        {1, 3, "Wednesday, 5 February 1997", "", true},
        {2, 5, "Friday, 14 February 1997", "today, Holiday", true},
        {3, 4, "Thursday, 20 February 1997", "Holiday", true},
        {3, 5, "Friday, 21 February 1997", "marked", true},
        {5, 0, "Sunday, 2 March 1997", "Day of the next month, unavailable", false},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.date);
        QAccessibleInterface* cell = Cell(c.row, c.column);
        EXPECT_EQ(Name(cell), c.date);
        EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), c.description);
        const QAccessible::State state = cell->state();
        EXPECT_EQ(bool(state.disabled), !c.isAvailable);
        EXPECT_EQ(bool(state.selectable), c.isAvailable);
        EXPECT_EQ(bool(state.focusable), c.isAvailable);
        EXPECT_EQ(cell->actionInterface()->actionNames().isEmpty(), !c.isAvailable);
    }
    // Pressing an unavailable day does nothing.
    Clear();
    Cell(1, 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ShownDate(), "1997-02-14");
    EXPECT_TRUE(events.empty());
}

// A host that changes the range, today's frame or the marks: the cells a reader has met and whose
// state or words changed say so, and no others.
TEST_F(AccessibilityTest, CellsThatChangeWithTheOptionsAreAnnounced)
{
    SKIP_WITHOUT_EVENTS();
    SiteCalendar({.locale = "en_GB"});
    for (int k = 0; k < 42; ++k) Cell(k / 7, k % 7);
    const auto heardOf = [&](QAccessible::Event type) { return HeardNames(type, QAccessible::Cell); };
    const auto setOptions = [&](auto edit) { SetOptionsHeard(edit); };
    setOptions([&](CalendarOptions& o) { o.MaximumDate = Date(1997, 3, 5); });
    EXPECT_EQ(heardOf(QAccessible::StateChanged),
              (std::vector<std::string>{"Thursday, 6 March 1997", "Friday, 7 March 1997", "Saturday, 8 March 1997"}));
    EXPECT_EQ(heardOf(QAccessible::DescriptionChanged), heardOf(QAccessible::StateChanged)) << "now also unavailable";

    setOptions([&](CalendarOptions& o) { o.TodayMarked = true; });
    EXPECT_EQ(heardOf(QAccessible::DescriptionChanged), std::vector<std::string>{"Friday, 14 February 1997"});
    EXPECT_TRUE(heardOf(QAccessible::StateChanged).empty());

    setOptions([&](CalendarOptions& o) { o.DateLooks[int32_t(Date(1997, 2, 20))] = DateLook{.Bold = 1}; });
    EXPECT_EQ(heardOf(QAccessible::DescriptionChanged), std::vector<std::string>{"Thursday, 20 February 1997"});

    setOptions([&](CalendarOptions& o) { o.WeekNumbers = WeekNumberRule::Locale; });
    EXPECT_TRUE(heardOf(QAccessible::DescriptionChanged).empty()) << "nothing the cells say changed";
}

// Activating a cell is a click on it: MouseDown and Click through the host, so the handler's veto
// applies, a locked calendar ignores it, and a day of the next month shows that month.
TEST_F(AccessibilityTest, ActivatingACellSelectsItsDateAsAClickDoes)
{
    const struct {
        const char* what;
        int row, column;
        bool isVetoed;
        bool isLocked;
        const char* expectedDate;
        std::vector<std::string> expectedEvents;
    } cases[] = {
        {"a day of the month", 1, 1, false, false, "1997-02-03",
         {"WillChangeDate(1997-02-03)", "DateChange(1997-02-14,1997-02-03)", "Click"}},
        {"a day of the next month", 5, 6, false, false, "1997-03-08",
         {"WillChangeDate(1997-03-08)", "DateChange(1997-02-14,1997-03-08)", "Click"}},
        {"a vetoed day", 1, 1, true, false, "1997-02-14", {"WillChangeDate(1997-02-03)", "Click"}},
        {"a day of a locked calendar", 1, 1, false, true, "1997-02-14", {"Click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CaseName(c.what));
        SiteCalendar({.locale = "en_GB"});
        calendar->LetLocked(c.isLocked ? -1 : 0);
        onWillChangeDate = [&c](double) { return c.isVetoed; };
        Clear();
        QAccessibleActionInterface* action = Cell(c.row, c.column)->actionInterface();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        action->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(ShownDate(), c.expectedDate);
        EXPECT_EQ(events, c.expectedEvents);
        // The click gives the grid the focus, as a click with the mouse does.
        EXPECT_TRUE(HasFocus("ctlFocus"));
        EXPECT_EQ(Grid()->state().readOnly, c.isLocked);
        onWillChangeDate = nullptr;
    }
}

// With the week numbers shown each row has a header: the week's number as the column left of the
// grid paints it, read as "Week N", the first child of its row as in Qt's own tables. The headers
// follow the shown month and the rule, and go with the week numbers.
TEST_F(AccessibilityTest, WeekNumbersAreTheRowHeaders)
{
    SiteCalendar({.locale = "en_GB"});
    for (int row = 0; row < 6; ++row) {
        EXPECT_TRUE(Cell(row, 0)->tableCellInterface()->rowHeaderCells().isEmpty());
    }
    EXPECT_EQ(Grid()->childCount(), 49);

    CalendarOptions options;
    options.WeekNumbersShown = true;
    calendar->SetOptions(options);
    EXPECT_EQ(Grid()->childCount(), 55);
    EXPECT_EQ(Table()->rowCount(), 6);
    EXPECT_EQ(Table()->columnCount(), 7);
    // Another month shown makes new headers (while a client listens), so they are asked for anew.
    const auto rowHeaders = [this] {
        std::vector<QAccessibleInterface*> headers;
        for (int row = 0; row < 6; ++row) headers.push_back(Cell(row, 0)->tableCellInterface()->rowHeaderCells().value(0));
        return headers;
    };

    const struct {
        const char* what;
        int year, month;
        WeekNumberRule rule;
        std::vector<std::string> weeks;
    } cases[] = {
        {"February 1997", 1997, 2, WeekNumberRule::Iso8601, {"5", "6", "7", "8", "9", "10"}},
        {"December 2026, a year of 53 weeks", 2026, 12, WeekNumberRule::Iso8601, {"49", "50", "51", "52", "53", "1"}},
        {"December 2026 by the locale's rule, Sunday first", 2026, 12, WeekNumberRule::Locale,
         {"49", "50", "51", "52", "1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CaseName(c.what));
        calendar->LetValue(Date(c.year, c.month, 9));
        options.WeekNumbers = c.rule;
        calendar->SetOptions(options);
        const std::vector<QAccessibleInterface*> headers = rowHeaders();
        for (int row = 0; row < 6; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            QAccessibleInterface* header = headers[row];
            ASSERT_NE(header, nullptr);
            EXPECT_TRUE(header->isValid());
            EXPECT_EQ(header->role(), QAccessible::RowHeader);
            EXPECT_EQ(Name(header), c.weeks[row]);
            EXPECT_EQ(header->text(QAccessible::Description).toStdString(), "Week " + c.weeks[row]);
            EXPECT_EQ(Table()->rowDescription(row), header->text(QAccessible::Description));
            EXPECT_TRUE(header->state().readOnly);
            EXPECT_EQ(header->parent(), Grid());
            // Each row's cells share it; it comes first among the row's children.
            for (int column = 0; column < 7; ++column) {
                EXPECT_EQ(Cell(row, column)->tableCellInterface()->rowHeaderCells(), QList<QAccessibleInterface*>{header});
                EXPECT_EQ(Grid()->child(7 + 8 * row + 1 + column), Cell(row, column));
                EXPECT_EQ(Grid()->indexOfChild(Cell(row, column)), 7 + 8 * row + 1 + column);
            }
            EXPECT_EQ(Grid()->child(7 + 8 * row), header);
            EXPECT_EQ(Grid()->indexOfChild(header), 7 + 8 * row);
            // The painted cell: one cell wide left of the grid, the row's height, and where the
            // control's hit test finds the row's week number.
            EXPECT_EQ(header->rect(), Global(1, 44 + 22 * row, 28, 22));
            EXPECT_EQ(header->rect().right() + 1, Cell(row, 0)->rect().left());
            // A point on it leads from the control's window through the table to it.
            EXPECT_EQ(Window()->childAt(header->rect().center().x(), header->rect().center().y()), Grid());
            EXPECT_EQ(Grid()->childAt(header->rect().center().x(), header->rect().center().y()), header);
            const QPoint local = host->siteWidget()->mapFromGlobal(header->rect().center());
            int32_t area = -1;
            double hit = 0;
            calendar->HitTest(local.x(), local.y(), area, hit);
            EXPECT_EQ(area, calUnknownArea);
            double firstDay = 0;
            EXPECT_EQ(calendar->HitWeekNumber(local.x(), local.y(), firstDay), row < 5);
        }
        EXPECT_EQ(Grid()->child(0)->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(Grid()->child(55), nullptr);
        EXPECT_EQ(Grid()->rect(), Global(1, 44, 224, 132)) << "the week numbers and the days";
    }

    // Without the week numbers the table is as it was, and the headers it had are gone: deleted
    // once a screen reader has heard them destroyed, and without one no longer valid.
    const std::vector<QAccessibleInterface*> headers = rowHeaders();
    const QAccessible::Id firstHeader = QAccessible::uniqueId(headers[0]);
    const QPoint firstHeaderMiddle = headers[0]->rect().center();
    options.WeekNumbersShown = false;
    calendar->SetOptions(options);
    EXPECT_EQ(Grid()->childCount(), 49);
    EXPECT_EQ(Grid()->rect(), Global(1, 44, 224, 132));
    EXPECT_EQ(Grid()->child(7), Cell(0, 0));
    EXPECT_EQ(Grid()->indexOfChild(Cell(1, 0)), 14);
    EXPECT_TRUE(Cell(0, 0)->tableCellInterface()->rowHeaderCells().isEmpty());
    QAccessibleInterface* gone = QAccessible::accessibleInterface(firstHeader);
    if (QAccessible::isActive()) {
        EXPECT_EQ(gone, nullptr);
    } else {
        ASSERT_NE(gone, nullptr);
        EXPECT_FALSE(gone->isValid());
        EXPECT_EQ(Grid()->indexOfChild(gone), -1);
    }
    EXPECT_EQ(Table()->rowDescription(0), "");
    QAccessibleInterface* there = Grid()->childAt(firstHeaderMiddle.x(), firstHeaderMiddle.y());
    EXPECT_TRUE(there == nullptr || there->role() != QAccessible::RowHeader) << "the days took the column's place";
}

// Pressing a week number is a click on it: that week's first day in the shown month (and in the
// date range), through the veto; nothing to press in a row without such a day.
TEST_F(AccessibilityTest, PressingAWeekNumberSelectsAsAClickOnItDoes)
{
    const struct {
        const char* what;
        int row;
        double minimumDate;  // 0: no range
        bool isVetoed;
        bool isLocked;
        const char* expectedDate;
        std::vector<std::string> expectedEvents;
    } cases[] = {
        {"the first row: its first February day is the 1st", 0, 0, false, false, "1997-02-01",
         {"WillChangeDate(1997-02-01)", "DateChange(1997-02-14,1997-02-01)", "Click"}},
        {"the third row", 2, 0, false, false, "1997-02-09",
         {"WillChangeDate(1997-02-09)", "DateChange(1997-02-14,1997-02-09)", "Click"}},
        {"the third row from the 12th on", 2, 12, false, false, "1997-02-12",
         {"WillChangeDate(1997-02-12)", "DateChange(1997-02-14,1997-02-12)", "Click"}},
        {"a vetoed week", 2, 0, true, false, "1997-02-14", {"WillChangeDate(1997-02-09)", "Click"}},
        {"a week of a locked calendar", 2, 0, false, true, "1997-02-14", {"Click"}},
        {"the last row: no February day", 5, 0, false, false, "1997-02-14", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CaseName(c.what));
        std::vector<std::string> results[2];
        for (const bool isPressed : {true, false}) {
            SiteCalendar({.locale = "en_GB"});
            CalendarOptions options;
            options.WeekNumbersShown = true;
            if (c.minimumDate != 0) options.MinimumDate = Date(1997, 2, int(c.minimumDate));
            calendar->SetOptions(options);
            calendar->LetLocked(c.isLocked ? -1 : 0);
            onWillChangeDate = [&c](double) { return c.isVetoed; };
            FocusOn("txtYear");
            Clear();
            QAccessibleInterface* header = Table()->cellAt(c.row, 0)->tableCellInterface()->rowHeaderCells().value(0);
            ASSERT_NE(header, nullptr);
            QAccessibleActionInterface* action = header->actionInterface();
            ASSERT_NE(action, nullptr);
            const bool hasDay = c.row < 5;
            EXPECT_EQ(action->actionNames(), hasDay ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{});
            if (isPressed) {
                action->doAction(QAccessibleActionInterface::pressAction());
                EXPECT_EQ(ShownDate(), c.expectedDate);
                EXPECT_EQ(events, c.expectedEvents);
                EXPECT_EQ(HasFocus("txtYear"), !hasDay) << "a press on nothing to press leaves the focus";
            } else if (hasDay) {
                // The same with the mouse on the header's place.
                QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {},
                                  host->siteWidget()->mapFromGlobal(header->rect().center()));
            }
            results[isPressed ? 0 : 1] = events;
            results[isPressed ? 0 : 1].push_back(ShownDate());
            onWillChangeDate = nullptr;
        }
        if (c.row < 5) {
            EXPECT_EQ(results[0], results[1]);
        }
    }
}

// The week numbers change with the month: the row headers are new objects with the new numbers.
TEST_F(AccessibilityTest, RowHeadersAreNewWithTheMonth)
{
    SKIP_WITHOUT_EVENTS();
    SiteCalendar({.locale = "en_GB"});
    CalendarOptions options;
    options.WeekNumbersShown = true;
    calendar->SetOptions(options);
    const QAccessible::Id first = QAccessible::uniqueId(Table()->cellAt(0, 0)->tableCellInterface()->rowHeaderCells().value(0));
    heard.clear();
    calendar->LetValue(Date(1997, 3, 14));
    EXPECT_EQ(QAccessible::accessibleInterface(first), nullptr);
    std::vector<std::string> weeks;
    for (int row = 0; row < 6; ++row) weeks.push_back(Name(Table()->cellAt(row, 0)->tableCellInterface()->rowHeaderCells().value(0)));
    EXPECT_EQ(weeks, (std::vector<std::string>{"9", "10", "11", "12", "13", "14"}));
    for (const Heard& h : heard) EXPECT_NE(h.role, QAccessible::RowHeader) << "no event per header";
}

// A host that turns the week numbers or the direction on or off: a screen reader hears the row
// headers come and go and the cells move, and hears nothing of an option that moves nothing.
TEST_F(AccessibilityTest, RowHeadersAndMovedCellsAreAnnouncedWhenTheOptionsReshapeTheTable)
{
    SKIP_WITHOUT_EVENTS();
    SiteCalendar({.locale = "en_GB"});
    for (int k = 0; k < 42; ++k) Cell(k / 7, k % 7);  // a client that has read every cell
    const auto heardOf = [&](QAccessible::Event type, QAccessible::Role role) { return HeardNames(type, role); };
    const auto setOptions = [&](auto edit) { SetOptionsHeard(edit); };
    const std::vector<std::string> weeks{"5", "6", "7", "8", "9", "10"};

    setOptions([](CalendarOptions& o) { o.WeekNumbersShown = true; });
    EXPECT_EQ(heardOf(QAccessible::ObjectCreated, QAccessible::RowHeader), weeks);
    EXPECT_EQ(heardOf(QAccessible::LocationChanged, QAccessible::Cell).size(), 42u) << "the cells narrowed";
    EXPECT_EQ(heardOf(QAccessible::LocationChanged, QAccessible::Table).size(), 1u);

    setOptions([](CalendarOptions& o) { o.RightToLeft = true; });
    EXPECT_TRUE(heardOf(QAccessible::ObjectCreated, QAccessible::RowHeader).empty());
    EXPECT_EQ(heardOf(QAccessible::LocationChanged, QAccessible::Cell).size(), 42u) << "the cells mirrored";

    setOptions([](CalendarOptions& o) { o.WeekNumbersShown = false; });
    EXPECT_EQ(heardOf(QAccessible::ObjectDestroyed, QAccessible::RowHeader), weeks) << "announced while they answer";
    EXPECT_TRUE(Table()->cellAt(0, 0)->tableCellInterface()->rowHeaderCells().isEmpty());

    setOptions([](CalendarOptions& o) { o.TodayMarked = true; });
    EXPECT_TRUE(heardOf(QAccessible::LocationChanged, QAccessible::Cell).empty());
    EXPECT_TRUE(heardOf(QAccessible::LocationChanged, QAccessible::Table).empty());
}

// Several months shown, as columns by rows of the widget's size each.
struct MonthsLayout {
    int columns;
    int rows;
    int Count() const { return columns * rows; }
};

class SeveralMonths : public AccessibilityTest {
protected:
    // February 1997 first, in the British locale, Sunday first, on an active form.
    void SiteMonths(MonthsLayout layout)
    {
        SiteCalendar({.width = 232 * layout.columns, .height = 176 * layout.rows, .locale = "en_GB"});
        SetOptionsHeard([&](CalendarOptions& o) {
            o.MonthColumns = layout.columns;
            o.MonthRows = layout.rows;
        });
        heard.clear();
    }
    // The tables among the window's children, in order.
    std::vector<QAccessibleInterface*> Tables() const
    {
        std::vector<QAccessibleInterface*> tables;
        for (int i = 0; i < Window()->childCount(); ++i) {
            if (Window()->child(i)->role() == QAccessible::Table) tables.push_back(Window()->child(i));
        }
        return tables;
    }
    // "March 1997": the month `k` months after February 1997, as Qt's British locale writes it.
    static std::string MonthAfterFebruary(int k)
    {
        return QLocale(QStringLiteral("en_GB")).toString(QDate(1997, 2, 1).addMonths(k), QStringLiteral("MMMM yyyy")).toStdString();
    }
    std::vector<std::string> TableNames() const
    {
        std::vector<std::string> names;
        for (QAccessibleInterface* table : Tables()) names.push_back(Name(table));
        return names;
    }
    // The table and the cell whose state is selected, by name; "(none)" when there is none.
    std::string SelectedCell() const
    {
        std::string found = "(none)";
        for (QAccessibleInterface* table : Tables()) {
            for (QAccessibleInterface* cell : table->tableInterface()->selectedCells()) found = Name(table) + ": " + Name(cell);
        }
        return found;
    }
};

// The first month's table is the grid's as with one month; the others follow it in panel order,
// each named by its month, each with its weekday headers and six weeks; the neighbouring days a
// month draws blank are cells with no date.
TEST_F(SeveralMonths, EachMonthShownIsATableOfItsOwn)
{
    const struct {
        MonthsLayout layout;
        // A day of the last month shown and where its table has it.
        const char* lastDay;
        int row;
        int column;
        // The first cell of the last table: a day of the month before, or blank.
        const char* firstCell;
    } cases[] = {
        {{1, 1}, "Friday, 28 February 1997", 4, 5, "Sunday, 26 January 1997"},
        {{2, 1}, "Monday, 31 March 1997", 5, 1, ""},
        {{3, 4}, "Saturday, 31 January 1998", 4, 6, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout.columns) + " x " + std::to_string(c.layout.rows));
        SiteMonths(c.layout);
        const std::vector<QAccessibleInterface*> tables = Tables();
        ASSERT_EQ(int(tables.size()), c.layout.Count());
        EXPECT_EQ(tables[0], Grid()) << "the first month's table is the focus box's";
        for (int k = 0; k < c.layout.Count(); ++k) {
            QAccessibleInterface* table = tables[k];
            EXPECT_EQ(Name(table), MonthAfterFebruary(k));
            EXPECT_EQ(table->parent(), Window());
            EXPECT_EQ(Window()->indexOfChild(table), 4 + k);
            ASSERT_NE(table->tableInterface(), nullptr);
            EXPECT_EQ(table->tableInterface()->rowCount(), 6);
            EXPECT_EQ(table->tableInterface()->columnCount(), 7);
            EXPECT_EQ(Name(table->child(0)), "Sunday");
            EXPECT_EQ(Name(table->child(6)), "Saturday");
            // Only the date's month has it selected.
            EXPECT_EQ(table->tableInterface()->selectedCellCount(), k == 0 ? 1 : 0) << Name(table);
        }
        QAccessibleInterface* last = tables.back();
        QAccessibleInterface* day = last->tableInterface()->cellAt(c.row, c.column);
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(Name(day), c.lastDay);
        EXPECT_EQ(day->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(day->tableCellInterface()->columnIndex(), c.column);
        EXPECT_EQ(day->tableCellInterface()->table(), last);
        EXPECT_EQ(day->parent(), last);
        EXPECT_FALSE(day->state().invisible);
        EXPECT_TRUE(last->rect().contains(day->rect())) << "the table covers its days";
        const QPoint middle = day->rect().center();
        EXPECT_EQ(Window()->childAt(middle.x(), middle.y()), last);
        EXPECT_EQ(last->childAt(middle.x(), middle.y()), day);

        QAccessibleInterface* first = last->tableInterface()->cellAt(0, 0);
        EXPECT_EQ(Name(first), c.firstCell);
        EXPECT_EQ(bool(first->state().invisible), std::string(c.firstCell).empty());
        EXPECT_EQ(SelectedCell(), "February 1997: Friday, 14 February 1997");
    }
}

// A key into the next month moves the focus into the table that holds it; a key before the first
// month shown scrolls the view, and every table is reset and renamed for its new month.
TEST_F(SeveralMonths, KeysCarryTheFocusAcrossTheMonthsTables)
{
    const struct {
        MonthsLayout layout;
        int marchTable;  // the table that holds 1 March after the first key
    } cases[] = {{{1, 1}, 0}, {{2, 1}, 1}, {{3, 4}, 1}};
    const bool isHearing = CanHearEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout.columns) + " x " + std::to_string(c.layout.rows));
        SiteMonths(c.layout);
        Select(1997, 2, 28);
        FocusOn("ctlFocus");
        QApplication::processEvents();
        heard.clear();

        QTest::keyClick(Qt("ctlFocus"), Qt::Key_Right);
        ASSERT_EQ(ShownDate(), "1997-03-01");
        EXPECT_EQ(SelectedCell(), "March 1997: Saturday, 1 March 1997");
        QAccessibleInterface* march = Tables()[c.marchTable];
        QAccessibleInterface* focused = march->tableInterface()->cellAt(0, 6);
        EXPECT_EQ(Name(focused), "Saturday, 1 March 1997");
        EXPECT_TRUE(focused->state().focused);
        EXPECT_EQ(Name(Tables()[0]), c.layout.Count() == 1 ? "March 1997" : "February 1997");
        if (isHearing) {
            const std::vector<std::string> moved =
                c.layout.Count() == 1
                    ? std::vector<std::string>{Event(QAccessible::TableModelChanged, "March 1997"),
                                               Event(QAccessible::NameChanged, "March 1997"),
                                               Event(QAccessible::Selection, "Saturday, 1 March 1997"),
                                               Event(QAccessible::Focus, "Saturday, 1 March 1997")}
                    : std::vector<std::string>{Event(QAccessible::SelectionRemove, "Friday, 28 February 1997"),
                                               Event(QAccessible::Selection, "Saturday, 1 March 1997"),
                                               Event(QAccessible::Focus, "Saturday, 1 March 1997")};
            EXPECT_EQ(GridEvents(heard), moved);
        }

        heard.clear();
        QTest::keyClick(Qt("ctlFocus"), Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(ShownDate(), "1997-01-01");
        std::vector<std::string> names;
        std::vector<std::string> events;
        for (int k = 0; k < c.layout.Count(); ++k) {
            names.push_back(MonthAfterFebruary(k - 1));
            events.push_back(Event(QAccessible::TableModelChanged, names.back()));
            events.push_back(Event(QAccessible::NameChanged, names.back()));
        }
        EXPECT_EQ(TableNames(), names);
        EXPECT_EQ(SelectedCell(), "January 1997: Wednesday, 1 January 1997");
        EXPECT_TRUE(Tables()[0]->tableInterface()->cellAt(0, 3)->state().focused);
        if (isHearing) {
            events.push_back(Event(QAccessible::Selection, "Wednesday, 1 January 1997"));
            events.push_back(Event(QAccessible::Focus, "Wednesday, 1 January 1997"));
            EXPECT_EQ(GridEvents(heard), events);
        }
    }
}

// More months shown add their tables, fewer take them away, and the tables that stay are reset;
// the selection and the focus are told again where they now stand.
TEST_F(SeveralMonths, ShowingMoreOrFewerMonthsIsAnnounced)
{
    SKIP_WITHOUT_EVENTS();
    SiteMonths({1, 1});
    FocusOn("ctlFocus");
    QApplication::processEvents();
    Name(Grid());
    SetOptionsHeard([](CalendarOptions& o) { o.MonthColumns = 2; });
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"February 1997", "March 1997"}));
    EXPECT_EQ(GridEvents(heard), (std::vector<std::string>{Event(QAccessible::TableModelChanged, "February 1997"),
                                                           Event(QAccessible::NameChanged, "February 1997"),
                                                           Event(QAccessible::LocationChanged, "February 1997"),
                                                           Event(QAccessible::ObjectCreated, "March 1997"),
                                                           Event(QAccessible::Selection, "Friday, 14 February 1997"),
                                                           Event(QAccessible::Focus, "Friday, 14 February 1997")}));

    SetOptionsHeard([](CalendarOptions& o) { o.MonthColumns = 1; });
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"February 1997"}));
    EXPECT_EQ(GridEvents(heard), (std::vector<std::string>{Event(QAccessible::ObjectDestroyed, "March 1997"),
                                                           Event(QAccessible::TableModelChanged, "February 1997"),
                                                           Event(QAccessible::NameChanged, "February 1997"),
                                                           Event(QAccessible::LocationChanged, "February 1997"),
                                                           Event(QAccessible::Selection, "Friday, 14 February 1997"),
                                                           Event(QAccessible::Focus, "Friday, 14 February 1997")}));
}

// Each month's table has its weeks as row headers, numbered as a lone calendar of that month
// numbers them, but for a row of blank neighbouring days, which has none; pressing one picks the
// week's first day in that month.
TEST_F(SeveralMonths, EachTableHasItsWeeksAsRowHeaders)
{
    const auto weeksOf = [](QAccessibleInterface* table) {
        std::vector<std::string> weeks;
        for (int row = 0; row < 6; ++row) {
            weeks.push_back(Name(table->tableInterface()->cellAt(row, 0)->tableCellInterface()->rowHeaderCells().value(0)));
        }
        return weeks;
    };
    const auto showWeeks = [this] { SetOptionsHeard([](CalendarOptions& o) { o.WeekNumbersShown = true; }); };
    SiteMonths({1, 1});
    showWeeks();
    std::vector<std::string> february = weeksOf(Grid());
    Select(1997, 3, 14);
    const std::vector<std::string> march = weeksOf(Grid());
    ASSERT_EQ(february.size(), 6u);
    ASSERT_FALSE(february[5].empty()) << "a lone month numbers its last row, of the next month's days";

    SiteMonths({2, 1});
    showWeeks();
    ASSERT_EQ(Tables().size(), 2u);
    february[5].clear();  // 2 to 8 March, drawn blank beside March
    EXPECT_EQ(weeksOf(Tables()[0]), february);
    EXPECT_EQ(weeksOf(Tables()[1]), march);

    QAccessibleInterface* week = Tables()[1]->tableInterface()->cellAt(2, 0)->tableCellInterface()->rowHeaderCells().value(0);
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->parent(), Tables()[1]);
    ASSERT_NE(week->actionInterface(), nullptr);
    week->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ShownDate(), "1997-03-09");
}

// A range across two months: each table has its days of it, the ends described in theirs.
TEST_F(SeveralMonths, ARangeIsReadAcrossTheMonthsTables)
{
    SiteMonths({2, 1});
    SetOptionsHeard([](CalendarOptions& o) { o.Selection = SelectionMode::Range; });
    ASSERT_TRUE(calendar->SelectRange(Date(1997, 2, 25), Date(1997, 3, 3)));
    const std::vector<QAccessibleInterface*> tables = Tables();
    ASSERT_EQ(tables.size(), 2u);
    std::vector<std::string> picked;
    for (QAccessibleInterface* table : tables) {
        EXPECT_TRUE(table->state().multiSelectable);
        for (QAccessibleInterface* cell : table->tableInterface()->selectedCells()) {
            picked.push_back(Name(table) + ": " + Name(cell) + (cell->text(QAccessible::Description).isEmpty()
                                                                   ? std::string()
                                                                   : " (" + cell->text(QAccessible::Description).toStdString() + ")"));
        }
    }
    EXPECT_EQ(picked, (std::vector<std::string>{"February 1997: Tuesday, 25 February 1997 (Start of range)",
                                                "February 1997: Wednesday, 26 February 1997",
                                                "February 1997: Thursday, 27 February 1997",
                                                "February 1997: Friday, 28 February 1997",
                                                "March 1997: Saturday, 1 March 1997", "March 1997: Sunday, 2 March 1997",
                                                "March 1997: Monday, 3 March 1997 (End of range)"}));
}

// The demo's way: the control comes from the library's class factory as a sited object.
TEST_F(AccessibilityTest, ASitedObjectCalendarIsRecognisedToo)
{
    FormWindow sited;
    sited.dates().SetLocale(MakeLocale("en_GB"));
    sited.dates().SetClock([&sited] { return sited.dates().MakeDate(1997, 2, 14); });
    ControlHost& object = sited.addControl("Calendar1", SitedObject::Factory(CLSID_Calendar), 232, 176);
    sited.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(object.siteWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Name(window), "Calendar");
    ASSERT_EQ(window->childCount(), 5);
    QAccessibleInterface* grid = window->child(4);
    ASSERT_NE(grid->tableInterface(), nullptr);
    EXPECT_EQ(Name(grid->tableInterface()->selectedCells().value(0)), "Friday, 14 February 1997");
}

// Another control keeps Qt's own interface for its window, and a calendar's interfaces go with it.
TEST_F(AccessibilityTest, OtherControlsAreLeftAloneAndInterfacesGoWithTheirCalendar)
{
    class Blank : public HostedControl {
    public:
        explicit Blank(ControlSite& site) { site.AddTextBox("ctlFocus", -20, 60, 10, 19); }
        void Initialize() override {}
        void InitProperties() override {}
        void ReadProperties(PropertyBag&) override {}
        void WriteProperties(PropertyBag&) override {}
        void Resize() override {}
        void Paint() override {}
        void MouseDown(int16_t, int16_t, float, float) override {}
        void Click() override {}
        void DblClick() override {}
    };
    FormWindow other;
    ControlHost& blank = other.addControl(
        "Blank1", [](ControlSite& s) { return std::make_unique<Blank>(s); }, 100, 100);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(blank.siteWidget())->role(), QAccessible::Client);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(blank.qtWidget("ctlFocus"))->role(), QAccessible::EditableText);

    SiteCalendar();
    const QAccessible::Id cell = QAccessible::uniqueId(Cell(2, 5));
    const QAccessible::Id header = QAccessible::uniqueId(Grid()->child(0));
    calendar->LetMonthReadOnly(-1);
    const QAccessible::Id caption = QAccessible::uniqueId(Window()->child(1));
    CalendarOptions weeks;
    weeks.WeekNumbersShown = true;
    calendar->SetOptions(weeks);
    const QAccessible::Id week = QAccessible::uniqueId(Table()->cellAt(0, 0)->tableCellInterface()->rowHeaderCells().value(0));
    ASSERT_NE(QAccessible::accessibleInterface(cell), nullptr);
    ASSERT_NE(QAccessible::accessibleInterface(week), nullptr);
    form.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(cell), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(header), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(caption), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(week), nullptr);
}

}  // namespace
}  // namespace bv::test
