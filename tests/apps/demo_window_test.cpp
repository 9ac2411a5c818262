// The demo's window as its user sees it: the keyboard starts on the calendar and reaches the
// event log last, the buttons answer their access keys, the event log keeps its last line in view
// after every event, Save and Load, however long the log has grown; each option box acts on the
// form's calendar, with what it causes in the log, and keeps its state for a loaded form.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "demo_window.h"
#include "host/qt/site_widget.h"
#include "host/qt/sited_object.h"

namespace bv {
namespace {

TEST(DemoWindow, TheLogShowsItsLastLineAfterEventsSaveAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    demo::DemoWindow window(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    // Far more lines than the log has room for: each change of the date is two.
    Calendar* calendar = CalendarOf(*window.form().controls().front());
    ASSERT_NE(calendar, nullptr);
    for (int day = 1; day <= 28; ++day) calendar->LetDay(day);
    settle();
    EXPECT_EQ(window.lastShownLine().toStdString().rfind("DateChange(", 0), 0u) << window.lastShownLine().toStdString();

    const QString path = dir.filePath("form.json");
    QString error;
    ASSERT_TRUE(window.saveForm(path, error)) << error.toStdString();
    settle();
    EXPECT_EQ(window.lastShownLine().toStdString(), ("Saved " + path).toStdString());
    ASSERT_TRUE(window.loadForm(path, error)) << error.toStdString();
    settle();
    EXPECT_EQ(window.lastShownLine().toStdString(), ("Loaded " + path).toStdString());
}

// Where Tab goes from `start`, in order, until it comes back (or gives up after 100 presses).
std::vector<QWidget*> TabStopsFrom(QWidget* start)
{
    std::vector<QWidget*> stops{start};
    start->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 100; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start) break;
        stops.push_back(QApplication::focusWidget());
    }
    return stops;
}

// Where the keyboard starts and ends: on the calendar's grid, so the arrow keys pick days at once,
// and the event log last, under its name; the same once a loaded form has taken the old one's place.
TEST(DemoWindow, TheKeyboardStartsOnTheCalendarAndReachesTheNamedLogLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    demo::DemoWindow window(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* log = window.findChild<QListWidget*>("eventLog");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(log)->text(QAccessible::Name).toStdString(), "Event log");

    const QString path = dir.filePath("form.json");
    QString error;
    ASSERT_TRUE(window.saveForm(path, error)) << error.toStdString();
    for (const bool isLoaded : {false, true}) {
        SCOPED_TRACE(isLoaded ? "after a load" : "at start");
        if (isLoaded) {
            ASSERT_TRUE(window.loadForm(path, error)) << error.toStdString();
            QApplication::processEvents();  // the new form shows once the layout has placed it
        }
        QWidget* grid = window.form().controls().front()->qtWidget("ctlFocus");
        if (!isLoaded) {
            EXPECT_EQ(QApplication::focusWidget(), grid);
            // The grid takes the arrow keys: the date moves.
            const double before = CalendarOf(*window.form().controls().front())->Value();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            EXPECT_EQ(CalendarOf(*window.form().controls().front())->Value(), before + 1);
        }
        // Tab goes round the calendar's widgets, the boxes and the buttons, and the log last.
        const std::vector<QWidget*> stops = TabStopsFrom(grid);
        std::vector<std::string> names;
        for (QWidget* stop : stops) names.push_back(stop ? stop->objectName().toStdString() : "(none)");
        EXPECT_EQ(names, (std::vector<std::string>{"ctlFocus", "btnPrev", "cbxMonth", "txtYear", "btnNext",
                                                   "chkPageKeys", "chkDateRange", "chkTodayMarked", "chkHolidays",
                                                   "chkWeekNumbers", "chkRightToLeft", "cmdSave", "cmdLoad",
                                                   "cmdProperties", "cmdAbout", "eventLog"}));
    }
}

// Alt and the underlined letter press each button, as a click does.
TEST(DemoWindow, TheButtonsAnswerTheirAccessKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));  // where a headless Save and Load go
    demo::DemoWindow window(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* log = window.findChild<QListWidget*>("eventLog");
    const auto lastLine = [log] { return log->count() ? log->item(log->count() - 1)->text().toStdString() : ""; };
    const QString form = QDir(dir.path()).absoluteFilePath("calendar-form.json");

    // A button pressed by its key clicks a moment later; a modal window it opens is closed as soon
    // as it shows, and its title says which one it was.
    const auto pressed = [&](Qt::Key key) {
        QString title;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&title] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                title = modal->windowTitle();
                modal->close();
            }
        });
        closer.start(10);
        const int lines = log->count();
        window.activateWindow();  // again once a dialog has gone
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty() || log->count() > lines; }, 10000));
        return title.isEmpty() ? lastLine() : title.toStdString();
    };
    const struct {
        const char* button;
        const char* caption;
        Qt::Key key;
        std::string result;
    } rows[] = {
        {"cmdSave", "Save...", Qt::Key_S, ("Saved " + form).toStdString()},
        {"cmdLoad", "Load...", Qt::Key_L, ("Loaded " + form).toStdString()},
        {"cmdProperties", "Properties...", Qt::Key_P, "Calendar1 Properties"},
        {"cmdAbout", "About...", Qt::Key_A, "About Brookvale Calendar"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        auto* button = window.findChild<QPushButton*>(row.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).toStdString(), row.caption);
        EXPECT_EQ(pressed(row.key), row.result);
    }
    QDir::setCurrent(previous);
}

// The demo window shown, its calendar on 1 February 1997 and its log empty.
class DemoOptionsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_NE(Shown(), nullptr);
        Shown()->LetValue(Serial(1997, 2, 1));
        Log()->clear();
    }

    Calendar* Shown() { return CalendarOf(*window.form().controls().front()); }
    double Serial(int y, int m, int d) { return window.form().dates().MakeDate(y, m, d); }
    QCheckBox* Box(const char* name) { return window.findChild<QCheckBox*>(name); }
    QListWidget* Log() { return window.findChild<QListWidget*>("eventLog"); }
    std::vector<std::string> Logged()
    {
        std::vector<std::string> lines;
        for (int row = 0; row < Log()->count(); ++row) lines.push_back(Log()->item(row)->text().toStdString());
        Log()->clear();
        return lines;
    }

    demo::DemoWindow window{true};
};

TEST_F(DemoOptionsTest, EachBoxTurnsItsOptionOnAndOffOnTheFormsCalendar)
{
    struct Case {
        const char* box;
        const char* text;
        std::vector<std::string> loggedOn;  // after the box's own line
        std::function<void(DemoOptionsTest&, const CalendarOptions&)> expectOn;
    };
    const Case cases[] = {
        {"chkPageKeys", "Page keys move months", {},
         [](DemoOptionsTest& t, const CalendarOptions& o) {
             EXPECT_TRUE(o.PageKeysMoveMonths);
             // PageDown on the grid now moves a month, logged as any change is.
             QTest::keyClick(t.window.form().controls().front()->qtWidget("ctlFocus"), Qt::Key_PageDown);
             EXPECT_EQ(t.Logged(), (std::vector<std::string>{"WillChangeDate(1997-03-01)",
                                                             "DateChange(1997-02-01, 1997-03-01)"}));
             t.Shown()->LetValue(t.Serial(1997, 2, 1));
             t.Logged();
         }},
        {"chkDateRange", "Date range (3rd to the 2nd of next month)",
         {"WillChangeDate(1997-02-03)", "DateChange(1997-02-01, 1997-02-03)"},
         [](DemoOptionsTest& t, const CalendarOptions& o) {
             EXPECT_EQ(o.MinimumDate, t.Serial(1997, 2, 3));
             EXPECT_EQ(o.MaximumDate, t.Serial(1997, 3, 2));
             EXPECT_EQ(t.Shown()->Value(), t.Serial(1997, 2, 3));
         }},
        {"chkTodayMarked", "Today marked", {},
         [](DemoOptionsTest&, const CalendarOptions& o) { EXPECT_TRUE(o.TodayMarked); }},
        {"chkHolidays", "Holidays marked", {},
         [](DemoOptionsTest& t, const CalendarOptions& o) {
             std::vector<double> marked;
             for (const auto& [date, look] : o.DateLooks) {
                 marked.push_back(date);
                 EXPECT_EQ(look.Foreground, Rgb(176, 0, 0));
                 EXPECT_EQ(look.Background, Rgb(255, 236, 160));
                 EXPECT_EQ(look.Bold, 1);
             }
             EXPECT_EQ(marked, (std::vector<double>{t.Serial(1997, 1, 1), t.Serial(1997, 2, 17), t.Serial(1997, 5, 1),
                                                    t.Serial(1997, 12, 25), t.Serial(1997, 12, 26)}));
             // Off unmarks them also once another year is shown.
             t.Shown()->LetValue(t.Serial(1998, 6, 1));
             t.Logged();
         }},
        {"chkWeekNumbers", "Week numbers (ISO 8601)", {},
         [](DemoOptionsTest& t, const CalendarOptions& o) {
             EXPECT_TRUE(o.WeekNumbersShown);
             EXPECT_EQ(o.WeekNumbers, WeekNumberRule::Iso8601);
             EXPECT_EQ(t.Shown()->State().CellWidth, 28) << "the day cells narrowed for the column";
         }},
        {"chkRightToLeft", "Right to left", {},
         [](DemoOptionsTest& t, const CalendarOptions& o) {
             EXPECT_TRUE(o.RightToLeft);
             ControlHost& host = *t.window.form().controls().front();
             EXPECT_EQ(host.siteWidget()->layoutDirection(), Qt::RightToLeft) << "the bar's widgets mirror too";
             EXPECT_GT(host.qtWidget("btnPrev")->x(), host.qtWidget("btnNext")->x());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        QCheckBox* box = Box(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), c.text);
        box->click();
        std::vector<std::string> logged{std::string(c.text) + ": on"};
        logged.insert(logged.end(), c.loggedOn.begin(), c.loggedOn.end());
        EXPECT_EQ(Logged(), logged);
        c.expectOn(*this, Shown()->Options());

        box->click();
        EXPECT_EQ(Logged(), std::vector<std::string>{std::string(c.text) + ": off"});
        EXPECT_EQ(Shown()->Options(), CalendarOptions{}) << "off again is the control as designed";
        EXPECT_EQ(window.form().controls().front()->siteWidget()->layoutDirection(), Qt::LeftToRight);
        Shown()->LetValue(Serial(1997, 2, 1));
        Logged();
    }
}

// The holidays follow the shown month into other years, with nothing logged for it: ticked in
// December 2026, PageDown shows January 2027 with its New Year's Day marked.
TEST_F(DemoOptionsTest, HolidaysAreMarkedInEveryMonthShown)
{
    Box("chkPageKeys")->click();
    Shown()->LetValue(Serial(2026, 12, 10));
    Box("chkHolidays")->click();
    Logged();
    const auto marked = [this] {
        std::vector<double> dates;
        for (const auto& [date, look] : Shown()->Options().DateLooks) dates.push_back(date);
        return dates;
    };
    // December's grid ends in January: the next year's days shown are marked too.
    EXPECT_EQ(marked(), (std::vector<double>{Serial(2026, 1, 1), Serial(2026, 5, 1), Serial(2026, 12, 17),
                                             Serial(2026, 12, 25), Serial(2026, 12, 26), Serial(2027, 1, 1),
                                             Serial(2027, 5, 1), Serial(2027, 12, 25), Serial(2027, 12, 26)}));
    const struct {
        const char* what;
        std::function<void()> change;
        double shown;  // a day of the month now shown
        std::vector<double> expected;
    } steps[] = {
        {"PageDown", [&] { QTest::keyClick(window.form().controls().front()->qtWidget("ctlFocus"), Qt::Key_PageDown); },
         Serial(2027, 1, 10),
         {Serial(2026, 1, 1), Serial(2026, 5, 1), Serial(2026, 12, 25), Serial(2026, 12, 26), Serial(2027, 1, 1),
          Serial(2027, 1, 17), Serial(2027, 5, 1), Serial(2027, 12, 25), Serial(2027, 12, 26)}},
        {"a date in June 1998", [&] { Shown()->LetValue(Serial(1998, 6, 3)); }, Serial(1998, 6, 3),
         {Serial(1998, 1, 1), Serial(1998, 5, 1), Serial(1998, 6, 17), Serial(1998, 12, 25), Serial(1998, 12, 26)}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Shown()->Value(), step.shown);
        EXPECT_EQ(marked(), step.expected);
        for (const std::string& line : Logged()) EXPECT_EQ(line.find("Holidays"), std::string::npos) << line;
    }
    Box("chkHolidays")->click();
    EXPECT_TRUE(marked().empty());
}

// In the last month the control holds, the range's end would be in the year 10000: it ends on the
// last day there is.
TEST_F(DemoOptionsTest, TheRangeInDecember9999EndsOnTheLastDay)
{
    Shown()->LetValue(Serial(9999, 12, 1));
    Logged();
    Box("chkDateRange")->click();
    EXPECT_EQ(Shown()->Options().MinimumDate, Serial(9999, 12, 3));
    EXPECT_EQ(Shown()->Options().MaximumDate, CalendarOptions::kLastDate);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Date range (3rd to the 2nd of next month): on",
                                                  "WillChangeDate(9999-12-03)", "DateChange(9999-12-01, 9999-12-03)"}));
}

// A loaded form's calendar takes the checked boxes, after the line saying it was loaded.
TEST_F(DemoOptionsTest, ALoadedFormTakesTheCheckedBoxes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("form.json");
    QString error;
    ASSERT_TRUE(window.saveForm(path, error)) << error.toStdString();
    Box("chkWeekNumbers")->click();
    Box("chkDateRange")->click();
    Shown()->LetValue(Serial(1997, 2, 20));
    Logged();

    const Calendar* before = Shown();
    ASSERT_TRUE(window.loadForm(path, error)) << error.toStdString();
    ASSERT_NE(Shown(), before);
    EXPECT_EQ(Logged(), (std::vector<std::string>{("Loaded " + path).toStdString(),
                                                  "Date range (3rd to the 2nd of next month): on",
                                                  "WillChangeDate(1997-02-03)", "DateChange(1997-02-01, 1997-02-03)",
                                                  "Week numbers (ISO 8601): on"}));
    EXPECT_TRUE(Box("chkWeekNumbers")->isChecked());
    EXPECT_TRUE(Box("chkDateRange")->isChecked());
    EXPECT_FALSE(Box("chkHolidays")->isChecked());
    EXPECT_TRUE(Shown()->Options().WeekNumbersShown);
    EXPECT_EQ(Shown()->Options().MinimumDate, Serial(1997, 2, 3));

    // The boxes act on the new form's calendar from now on.
    Box("chkWeekNumbers")->click();
    EXPECT_FALSE(Shown()->Options().WeekNumbersShown);
}

}  // namespace
}  // namespace bv
