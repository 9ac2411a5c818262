// The control's setting notices to its site, in order among its events: one per setting a call
// changed, after the change is complete, and none for a call that sets what a setting already
// holds, that is vetoed or that fails.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calendar_fixture.h"
#include "case_names.h"
#include "platform/automation_error.h"

namespace bv::test {
namespace {

// The names under which notices are written into the event list, so that one list of strings can
// check notices and date events together, in order.
const std::map<CalendarSetting, std::string> kSettingNames{
    {CalendarSetting::Value, "Value"},
    {CalendarSetting::DayFont, "DayFont"},
    {CalendarSetting::DayNameFont, "DayNameFont"},
    {CalendarSetting::DayBold, "DayBold"},
    {CalendarSetting::DayItalic, "DayItalic"},
    {CalendarSetting::StartOfWeek, "StartOfWeek"},
    {CalendarSetting::DayNameFormat, "DayNameFormat"},
    {CalendarSetting::ShowIterrationButtons, "ShowIterrationButtons"},
    {CalendarSetting::MonthReadOnly, "MonthReadOnly"},
    {CalendarSetting::YearReadOnly, "YearReadOnly"},
    {CalendarSetting::Locked, "Locked"},
    {CalendarSetting::DayColor, "DayColor"},
    {CalendarSetting::DayNameColor, "DayNameColor"},
    {CalendarSetting::PageKeysMoveMonths, "PageKeysMoveMonths"},
    {CalendarSetting::DateRange, "DateRange"},
    {CalendarSetting::TodayMarked, "TodayMarked"},
    {CalendarSetting::DateLooks, "DateLooks"},
    {CalendarSetting::WeekNumbersShown, "WeekNumbersShown"},
    {CalendarSetting::WeekNumbers, "WeekNumbers"},
    {CalendarSetting::RightToLeft, "RightToLeft"},
    {CalendarSetting::SelectionHidden, "SelectionHidden"},
    {CalendarSetting::NavigationBarHidden, "NavigationBarHidden"},
    {CalendarSetting::DateFilter, "DateFilter"},
    {CalendarSetting::MonthsShown, "MonthsShown"},
    {CalendarSetting::ShownMonths, "ShownMonths"},
};

// 14 February 1997, Sunday first; notices recorded among the events by their names.
class SettingNotices : public CalendarTest {
protected:
    // Site() has to come first, as the listener is added to the host. The table test calls this
    // once per case and expects each case to start from 14 February again, whatever the case
    // before it changed.
    void SiteListening()
    {
        Site();
        host->addSettingListener([this](int32_t setting) {
            const auto found = kSettingNames.find(static_cast<CalendarSetting>(setting));
            // A setting missing from the map is still recorded, by its number, so an unexpected
            // notice fails the comparison instead of passing unseen.
            events.push_back(found != kSettingNames.end() ? found->second : "setting " + std::to_string(setting));
        });
    }
};

// Makes a new font object on every call. The second call of a font case therefore passes a
// different object with the same size, and the silence expected then shows that fonts are compared
// by content. Sizes are set in ten-thousandths of a point: 12 becomes 120000.
FontRef FontOfSize(int points)
{
    auto font = StdFont::Create();
    font->SetSize(points * 10000);
    return font;
}

using Edit = std::function<void(CalendarOptions&)>;

// Wraps an edit as a read, change and write back of the whole option set, so the fields the edit
// leaves alone keep their current values and cause no notice. Run a second time, the copy read
// already holds the edit, and equal options are set. The edit is captured by value because the
// returned function outlives this call.
std::function<void(Calendar&)> WithOptions(Edit edit)
{
    return [edit](Calendar& c) {
        CalendarOptions options = c.Options();
        edit(options);
        c.SetOptions(options);
    };
}

TEST_F(SettingNotices, OneNoticePerChangedSettingAndNoneForTheValueItHad)
{
    using Events = std::vector<std::string>;
    // Each case runs twice on the same calendar, and the second run starts from what the first one
    // left. The Locked case uses this: it passes -1 while unlocked and then 1, a different number
    // for the same true, which must not be announced.
    const struct {
        const char* what;
        std::function<void(Calendar&)> call;
        Events first;
        // Not always empty: setting the day or month already shown still asks and reports, as in
        // DateChange(1997-02-20,1997-02-20), but without a Value notice. A second click on the
        // selected day causes no events at all.
        Events again;  // the same call once more
    } cases[] = {
        {"StartOfWeek", [](Calendar& c) { c.LetStartOfWeek(2); }, {"StartOfWeek"}, {}},
        {"StartOfWeek out of range", [](Calendar& c) { c.LetStartOfWeek(9); }, {}, {}},
        {"DayNameFormat", [](Calendar& c) { c.LetDayNameFormat(2); }, {"DayNameFormat"}, {}},
        {"DayFont, then another object alike", [](Calendar& c) { c.SetDayFont(FontOfSize(12)); }, {"DayFont"}, {}},
        {"DayNameFont, then another object alike", [](Calendar& c) { c.SetDayNameFont(FontOfSize(12)); },
         {"DayNameFont"}, {}},
        {"DayColor", [](Calendar& c) { c.LetDayColor(0x0000FF); }, {"DayColor"}, {}},
        {"DayNameColor", [](Calendar& c) { c.LetDayNameColor(0x80000000u | 13); }, {"DayNameColor"}, {}},
        {"ShowIterrationButtons", [](Calendar& c) { c.LetShowIterrationButtons(0); }, {"ShowIterrationButtons"}, {}},
        {"MonthReadOnly", [](Calendar& c) { c.LetMonthReadOnly(-1); }, {"MonthReadOnly"}, {}},
        {"YearReadOnly", [](Calendar& c) { c.LetYearReadOnly(-1); }, {"YearReadOnly"}, {}},
        {"Locked, then another true", [](Calendar& c) { c.LetLocked(c.Locked() == 0 ? -1 : 1); }, {"Locked"}, {}},
        {"DayBold on a day the font leaves plain", [](Calendar& c) { c.LetDayBold(5, -1); }, {"DayBold"}, {}},
        {"DayBold off on a day that is plain already", [](Calendar& c) { c.LetDayBold(5, 0); }, {}, {}},
        {"DayItalic", [](Calendar& c) { c.LetDayItalic(12, -1); }, {"DayItalic"}, {}},
        {"DayBold of no day", [](Calendar& c) { c.LetDayBold(32, -1); }, {}, {}},
        {"a day of the month",
         [](Calendar& c) { c.LetDay(20); },
         {"WillChangeDate(1997-02-20)", "DateChange(1997-02-14,1997-02-20)", "Value"},
         {"WillChangeDate(1997-02-20)", "DateChange(1997-02-20,1997-02-20)"}},
        {"another month",
         [](Calendar& c) { c.LetMonth(3); },
         {"WillChangeDate(1997-03-14)", "DateChange(1997-02-14,1997-03-14)", "Value", "ShownMonths"},
         {"WillChangeDate(1997-03-14)", "DateChange(1997-03-14,1997-03-14)"}},
        {"a click on a day",
         [](Calendar& c) { c.MouseDown(1, 0, 34, 67); },
         {"WillChangeDate(1997-02-03)", "DateChange(1997-02-14,1997-02-03)", "Value"},
         {}},
        {"PageKeysMoveMonths", WithOptions([](CalendarOptions& o) { o.PageKeysMoveMonths = true; }),
         {"PageKeysMoveMonths"}, {}},
        {"a range that keeps the date", WithOptions([](CalendarOptions& o) { o.MinimumDate = 35462; }),  // 1 Feb
         {"DateRange"}, {}},
        {"a range that leaves the date out: the date moves first",
         WithOptions([](CalendarOptions& o) { o.MaximumDate = 35470; }),  // 9 Feb
         {"WillChangeDate(1997-02-09)", "DateChange(1997-02-14,1997-02-09)", "Value", "DateRange"},
         {}},
        {"three options at once, in the order of their fields",
         WithOptions([](CalendarOptions& o) {
             // Assigned in the reverse of the expected order, so the notices can't merely be
             // following the order of assignment.
             o.WeekNumbersShown = true;
             o.TodayMarked = true;
             o.PageKeysMoveMonths = true;
         }),
         {"PageKeysMoveMonths", "TodayMarked", "WeekNumbersShown"},
         {}},
        {"DateLooks", WithOptions([](CalendarOptions& o) { o.DateLooks[35480].Bold = 1; }), {"DateLooks"}, {}},
        {"one date's look, in the grid",
         [](Calendar& c) {
             // The look is a local rebuilt on each call, so the repeat passes another object with
             // equal fields and must still count as no change. 35475 is 14 February, the date
             // shown, counting from 35462 for the 1st.
             const DateLook bold{.Bold = 1};
             c.SetDateLook(35475, &bold);
         },
         {"DateLooks"},
         {}},
        {"one date's look, far from the grid",
         [](Calendar& c) {
             // 40000 falls in July 2009, a date that is not on screen, yet the change is announced
             // like one in the grid.
             const DateLook italic{.Italic = 1};
             c.SetDateLook(40000, &italic);
         },
         {"DateLooks"},
         {}},
        {"a date that is not marked, unmarked", [](Calendar& c) { c.SetDateLook(35480, nullptr); }, {}, {}},
        {"WeekNumbers", WithOptions([](CalendarOptions& o) { o.WeekNumbers = WeekNumberRule::Locale; }),
         {"WeekNumbers"}, {}},
        {"RightToLeft", WithOptions([](CalendarOptions& o) { o.RightToLeft = true; }), {"RightToLeft"}, {}},
        {"SelectionHidden", WithOptions([](CalendarOptions& o) { o.SelectionHidden = true; }), {"SelectionHidden"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CaseName(c.what));
        SiteListening();
        for (const Events* expected : {&c.first, &c.again}) {
            // Drops what siting the calendar recorded and, before the repeat, the events of the
            // first call.
            events.clear();
            try {
                // An AutomationError is swallowed, so a case that is refused is judged by its
                // events alone; any other exception fails the test.
                c.call(*calendar);
            } catch (const AutomationError&) {
            }
            // Compares the whole list, so a missing, extra or misplaced event fails.
            EXPECT_EQ(events, *expected) << (expected == &c.first ? "the first call" : "the same call again");
        }
    }
}

// Vetoed, refused or failed: a date that is not taken is not announced; options taken are, also
// when the date they would move cannot move.
TEST_F(SettingNotices, WhatIsNotTakenIsNotAnnounced)
{
    using Events = std::vector<std::string>;
    SiteListening();
    // Returning true vetoes the change. LetDay then returns without throwing, and only the
    // question itself is recorded.
    onWillChangeDate = [](double) { return true; };
    calendar->LetDay(20);
    EXPECT_EQ(events, Events{"WillChangeDate(1997-02-20)"});
    // Without this the next call would end at the veto again and never get as far as the host's
    // refusal.
    onWillChangeDate = nullptr;

    events.clear();
    // Stays on for the rest of the test, so the date move that SetOptions tries below is refused
    // as well.
    host->setRefuseEdits(true);
    // Unlike a veto, the host's refusal reaches the caller as an exception, though the event
    // asking about the change has already fired.
    EXPECT_THROW(calendar->LetDay(20), AutomationError);
    EXPECT_EQ(events, Events{"WillChangeDate(1997-02-20)"});

    events.clear();
    CalendarOptions options = calendar->Options();
    // The date shown is still 14 February, since neither attempt moved it, so this minimum leaves
    // it out and forces a move to 1 March.
    options.MinimumDate = 35490;  // 1 March
    EXPECT_THROW(calendar->SetOptions(options), AutomationError);
    // The move is asked about first and fails, so there is no DateChange and no Value; the range
    // is announced all the same, although the call throws.
    EXPECT_EQ(events, (Events{"WillChangeDate(1997-03-01)", "DateRange"}));
    EXPECT_EQ(calendar->Options().MinimumDate, 35490);
    // The new minimum is kept while the date stays where it was, so after such a failure the date
    // shown lies before MinimumDate.
    EXPECT_EQ(ShownDate(), "1997-02-14");
}

}  // namespace
}  // namespace bv::test
