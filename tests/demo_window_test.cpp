// The demo's window as its user sees it: the event log keeps its last line in view after every
// event, Save and Load, however long the log has grown; each option box acts on the form's
// calendar, with what it causes in the log, and keeps its state for a loaded form.
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/calendar.h"
#include "demo_window.h"
#include "host/qt/site_widget.h"
#include "host/qt/sited_calendar.h"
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
    auto* calendar = dynamic_cast<Calendar*>(&SitedObject::Of(window.form().controls().front()->control())->Callbacks());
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
