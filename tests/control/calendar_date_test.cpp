// The date model: property checks, SetDate's protocol of events, edit request, clamp,
// invalidation, navigation bar and focus frame.
#include "calendar_fixture.h"

#include "platform/automation_error.h"

namespace bv::test {
namespace {

// The table picks years where the century rule shows: 1900 and 1500 divide by 100 but not by 400
// and get 28 days, while 2000 divides by 400 and gets 29. Months 0 and 13 give 31 days rather than
// an error, so a range check on the month belongs to the caller.
TEST(DaysInMonth, GregorianRuleForEveryYear)
{
    struct Case { int32_t month, year, days; };
    for (auto c : {Case{2, 1900, 28}, Case{2, 2000, 29}, Case{2, 1996, 29}, Case{2, 1997, 28}, Case{2, 1500, 28},
                   Case{4, 1997, 30}, Case{6, 1, 30}, Case{9, 9999, 30}, Case{11, 1997, 30}, Case{1, 1997, 31},
                   Case{12, 1997, 31}, Case{13, 1997, 31}, Case{0, 1997, 31}})
        EXPECT_EQ(Calendar::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

using DateProtocol = CalendarTest;

// The six bad lets run one after another on the same calendar, and the date, events and notices
// are read once at the end. A let that changed something before raising would show there,
// whichever row did it.
TEST_F(DateProtocol, RejectedValuesRaiseTheirErrorAndChangeNothing)
{
    Site({.today = 0});
    // The upper limit in the Day message follows the current month: April has 30 days, so 31 is
    // refused and the text names 30.
    calendar->LetMonth(4);  // a 30-day month
    Clear();
    struct Case {
        std::function<void()> let;
        std::string description;
    };
    const std::string range = "Invalid Property Value.  The value for the ";
    const Case cases[] = {
        {[&] { calendar->LetDay(0); }, range + "Day property must be between 1 and 30."},
        {[&] { calendar->LetDay(31); }, range + "Day property must be between 1 and 30."},
        {[&] { calendar->LetMonth(0); }, range + "Month property must be between 1 and 12."},
        {[&] { calendar->LetMonth(13); }, range + "Month property must be between 1 and 12."},
        {[&] { calendar->LetYear(99); }, range + "Year property must be between 100 and 9999."},
        {[&] { calendar->LetYear(10000); }, range + "Year property must be between 100 and 9999."},
    };
    for (const auto& c : cases) {
        try {
            c.let();
            ADD_FAILURE() << "no error for " << c.description;
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.Number(), -2147221502);
            EXPECT_EQ(e.Source(), "Tarnwick");
            EXPECT_EQ(e.Description(), c.description);
        }
    }
    EXPECT_EQ(ShownDate(), "1997-04-14");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(host->takeChangeNotices().empty());
}

// WillChangeDate carries the date as plain arithmetic gives it: 31 January moved to month 2 is
// three days past 28 February, so 3 March. DateChange then carries the old date and the one
// clamped to 28 February. Choosing the day already selected still runs the whole protocol.
TEST_F(DateProtocol, ChangesRaiseEventsWithTheUnclampedNewDateThenTheClampedOne)
{
    struct Case {
        const char* name;
        int y, m, d;
        std::function<void(Calendar&)> change;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"month into a shorter month", 1997, 1, 31, [](Calendar& c) { c.LetMonth(2); },
         {"WillChangeDate(1997-03-03)", "DateChange(1997-01-31,1997-02-28)"}},
        {"year from a leap day", 1996, 2, 29, [](Calendar& c) { c.LetYear(1997); },
         {"WillChangeDate(1997-03-01)", "DateChange(1996-02-29,1997-02-28)"}},
        {"the day already selected", 1997, 2, 14, [](Calendar& c) { c.LetDay(14); },
         {"WillChangeDate(1997-02-14)", "DateChange(1997-02-14,1997-02-14)"}},
        {"a value with a time of day", 1997, 2, 14, [](Calendar& c) { c.LetValue(35900.75); },
         {"WillChangeDate(1998-04-15)", "DateChange(1997-02-14,1998-04-15)"}},
    };
    for (const auto& c : cases) {
        // Setting the start date raises events of its own, so Clear has to come after it and
        // before the change under test.
        Site({.today = 0});
        calendar->LetValue(Date(c.y, c.m, c.d));
        Clear();
        c.change(*calendar);
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(host->takeChangeNotices(), std::vector<std::string>{"Value"}) << c.name;
        // 35900.75 is 15 April 1998 at 18:00; the stored value must be the whole number 35900.
        EXPECT_EQ(calendar->Value(), std::floor(calendar->Value())) << c.name;
    }
}

// The two differ in what the caller sees: a handler that returns true ends the let without an
// error, while a container that refuses the edit makes it raise. The event comes before the
// container is asked, so a refused change has already been announced.
TEST_F(DateProtocol, AVetoIsSilentAndARefusalRaisesAfterWillChangeDate)
{
    Site();
    onWillChangeDate = [](double) { return true; };
    calendar->LetDay(20);
    EXPECT_EQ(events, std::vector<std::string>{"WillChangeDate(1997-02-20)"});
    EXPECT_EQ(ShownDate(), "1997-02-14");
    EXPECT_TRUE(site->invalidated.empty());

    // With the vetoing handler still set, the change would end before the container is asked for
    // the edit.
    onWillChangeDate = nullptr;
    Clear();
    host->setRefuseEdits(true);
    try {
        calendar->LetMonth(5);
        ADD_FAILURE() << "a refused edit must raise";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), -2147221501);
        EXPECT_EQ(e.Source(), "Tarnwick");
        EXPECT_EQ(e.Description(), "The Value property cannot be changed at this time.");
    }
    EXPECT_EQ(events, std::vector<std::string>{"WillChangeDate(1997-05-14)"});
    EXPECT_EQ(ShownDate(), "1997-02-14");
    EXPECT_EQ(MonthList().ListIndex(), 1);
    EXPECT_TRUE(host->takeChangeNotices().empty());
}

TEST_F(DateProtocol, InvalidatesTwoCellsWithinAMonthAndTheGridForAnother)
{
    Site();  // February 1997: the 1st is a Saturday, cells 32 x 22 from (1, 44)
    // A week start of 1 puts Sunday in column 0. The 1st is then in column 6, and the 14th is cell
    // 6 + 13 = 19, which is row 2, column 5.
    calendar->LetStartOfWeek(1);
    Clear();
    calendar->LetDay(3);  // from Friday 14th (row 2, col 5) to Monday 3rd (row 1, col 1)
    // The old cell comes first, then the new one. For the 14th the left edge is 1 + 5 * 32 = 161
    // and the top is 44 + 2 * 22 = 88.
    EXPECT_EQ(site->invalidated, (std::vector<Rect>{{161, 88, 193, 110}, {33, 66, 65, 88}}));
    EXPECT_EQ(State().ChangedDays, (std::array<int32_t, 2>{14, 3}));

    Clear();
    calendar->LetMonth(3);
    EXPECT_EQ(site->invalidated, std::vector<Rect>{State().DateArea});
    EXPECT_EQ(MonthList().ListIndex(), 2);
    EXPECT_EQ(YearBox().Text(), "1997");
    // The list reported the program's change, and the bar ignored it: one change only.
    EXPECT_EQ(events, (std::vector<std::string>{"WillChangeDate(1997-03-03)", "DateChange(1997-02-03,1997-03-03)"}));

    calendar->LetYear(2001);
    EXPECT_EQ(YearBox().Text(), "2001");
    EXPECT_FALSE(State().SyncingNavigation);
}

TEST_F(DateProtocol, FocusRectIsTheSelectedCellInsetByOnePixel)
{
    Site({.width = 233, .height = 170});  // cells 33 x 21
    calendar->LetStartOfWeek(1);
    calendar->LetValue(Date(1997, 2, 14));
    EXPECT_EQ(State().CellWidth, 33);
    EXPECT_EQ(State().CellHeight, 21);
    // The 14th is again in row 2, column 5. Its cell starts at (1 + 5 * 33, 44 + 2 * 21) = (166,
    // 86) and ends at (199, 107), and each side moves in by one.
    EXPECT_EQ(State().FocusRect, (Rect{167, 87, 198, 106}));
}

TEST_F(DateProtocol, AHandlerThatChangesTheDateRunsANestedChangeFirst)
{
    Site();
    bool nested = false;
    onWillChangeDate = [&](double) {
        if (!nested) {
            // The flag goes up before the nested LetDay, because that call raises WillChangeDate
            // and enters this handler again.
            nested = true;
            calendar->LetDay(1);
        }
        return false;
    };
    calendar->LetDay(20);
    // The nested change runs to its end inside the outer WillChangeDate. The outer DateChange
    // therefore gives the 1st, not the 14th, as its old date, and the outer date wins because it
    // is stored last.
    EXPECT_EQ(events, (std::vector<std::string>{"WillChangeDate(1997-02-20)", "WillChangeDate(1997-02-01)",
                                                "DateChange(1997-02-14,1997-02-01)",
                                                "DateChange(1997-02-01,1997-02-20)"}));
    EXPECT_EQ(ShownDate(), "1997-02-20");
}

// A handler that changes the date on every WillChangeDate: the nesting stops at its bound, the
// change past it is refused to the handler that asked for it, and every change begun completes.
TEST_F(DateProtocol, DateChangesFromHandlersNestOnlySoDeep)
{
    struct Case {
        const char* name;
        std::function<void(Calendar&, int depth)> change;
    };
    // The month stays in 1 to 12 and the day in 1 to 28, so no range error mixes with the refusal
    // that the test counts.
    const Case cases[] = {
        {"Month", [](Calendar& c, int depth) { c.LetMonth(depth % 12 + 1); }},
        {"Value", [](Calendar& c, int depth) { c.LetValue(DateServices().MakeDate(2000 + depth, 1, 1)); }},
        {"Day", [](Calendar& c, int) { c.LetDay(c.Day() % 28 + 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site();
        int depth = 0;
        int deepest = 0;
        std::vector<int32_t> refusals;
        onWillChangeDate = [&](double) {
            ++depth;
            deepest = std::max(deepest, depth);
            // The refusal is caught inside the handler, so it ends only the innermost request; the
            // handler returns normally and the changes further out carry on.
            try {
                c.change(*calendar, depth);
            } catch (const AutomationError& e) {
                refusals.push_back(e.Number());
            }
            --depth;
            return false;
        };
        calendar->LetMonth(5);
        EXPECT_EQ(deepest, Calendar::kMaxNestedDateChanges);
        EXPECT_EQ(refusals, std::vector<int32_t>{kErrOutOfStackSpace});
        // Searching with rfind at position 0 is a prefix test, which keeps WillChangeDate out of
        // the count.
        const auto dateChanges = std::count_if(events.begin(), events.end(),
                                               [](const std::string& e) { return e.rfind("DateChange", 0) == 0; });
        EXPECT_EQ(dateChanges, Calendar::kMaxNestedDateChanges) << "each change begun completes";
        EXPECT_EQ(ShownDate(), "1997-05-14") << "the outer change ends on its own date";
        EXPECT_GE(calendar->Day(), 1);
        EXPECT_LE(calendar->Day(), Calendar::DaysInMonth(calendar->Month(), calendar->Year()));
        onWillChangeDate = nullptr;
        EXPECT_NO_THROW(calendar->LetDay(2)) << "the bound is of nesting, not of changes";
    }
}

// SetDate takes day, month, year, so 14 is the month below. After the error both the flag and the
// selected date must be as they were before the call.
TEST_F(DateProtocol, AWidgetErrorClearsTheSyncFlagAndKeepsTheDate)
{
    Site();
    // A month outside 1..12 reaches SetDate only from callers that skip the checks.
    EXPECT_THROW(calendar->SetDate(1, 14, 1997), AutomationError);
    EXPECT_FALSE(State().SyncingNavigation);
    EXPECT_EQ(ShownDate(), "1997-02-14");
}

}  // namespace
}  // namespace bv::test
