// Saving to and restoring from a property bag: what a save writes, what each entry restores,
// and what a bag the control did not write (out of range, wrong types, failing) leaves behind.
#include "calendar_fixture.h"

#include <set>

#include "host/memory_property_bag.h"
#include "platform/automation_error.h"

namespace bv::test {
namespace {

using Strings = std::vector<std::string>;

// Listed in the order a save writes them, since tests compare this list whole: a name that is
// missing, added or moved fails them. A new stored setting needs its entry here, at the place
// where WriteProperties writes it.
const Strings kAllEntries = {"Day",          "Month",        "Year",         "StartOfWeek", "DayNameFont",
                             "DayFont",      "DayNameFormat", "DayColor",    "DayNameColor",
                             "ShowIterrationButtons", "MonthReadOnly", "YearReadOnly", "Locked"};

// A stored value, as a case of a table gives it.
struct Entry {
    std::string name;
    Variant value;
};

std::unique_ptr<MemoryPropertyBag> BagOf(const std::vector<Entry>& entries)
{
    auto bag = std::make_unique<MemoryPropertyBag>();
    for (const auto& entry : entries) bag->Write(entry.name, entry.value);
    return bag;
}

Strings NamesIn(const MemoryPropertyBag& bag)
{
    Strings names;
    for (const auto& entry : bag.Entries()) names.push_back(entry.name);
    return names;
}

// nullptr means that the save left the entry out. Names are compared exactly here, while a restore
// also accepts an entry stored as "day" for "Day". The result points at the bag's own value and
// not at a copy, so use it while the bag lives and is not written to.
const Variant* Find(const MemoryPropertyBag& bag, const std::string& name)
{
    for (const auto& entry : bag.Entries())
        if (entry.name == name) return &entry.value;
    return nullptr;
}

// Fails the reads and writes of the named entries only, as a store with damaged entries would.
class FailingBag : public PropertyBag {
public:
    explicit FailingBag(std::set<std::string> failing) : m_failing(std::move(failing)) {}
    // Public so that a test can store entries past the failure check and can look at what a partly
    // failed save got through.
    MemoryPropertyBag inner;

    Variant Read(const std::string& name, const Variant& defaultValue) override
    {
        // Raised before the inner bag is asked, so a named entry fails even when it is stored, and
        // the caller gets neither its value nor the default. The match is exact in case.
        if (m_failing.count(name)) RaisePlatformError(kErrInvalidCall);
        return inner.Read(name, defaultValue);
    }
    void Write(const std::string& name, const Variant& value, const Variant& defaultValue) override
    {
        // Comes before the inner bag compares value and default, so a named entry fails even when
        // it would have been left out.
        if (m_failing.count(name)) RaisePlatformError(kErrInvalidCall);
        inner.Write(name, value, defaultValue);
    }

private:
    std::set<std::string> m_failing;
};

class Persistence : public CalendarTest {
protected:
    // Sites a saved instance and keeps what its ReadProperties raised.
    void Load(PropertyBag& bag, double today = 0)
    {
        SitingOptions options;
        options.bag = &bag;
        options.today = today;
        options.keepLoadEvents = true;
        // Tables call Load once per case on one fixture; without this the events of the case
        // before would still be in the list compared.
        events.clear();
        Site(options);
    }

    // The date shown is the date held: the month list and the year box agree with it.
    void ExpectShows(const std::string& date)
    {
        EXPECT_EQ(ShownDate(), date);
        // The list counts from 0 and months from 1: February, month 2, is index 1.
        EXPECT_EQ(MonthList().ListIndex(), calendar->Month() - 1);
        EXPECT_EQ(YearBox().Text(), std::to_string(calendar->Year()));
    }
};

TEST_F(Persistence, ANewInstanceWritesItsDateAndLeavesOutWhatEqualsTheDefaults)
{
    SitingOptions options;
    options.today = DateServices().MakeDate(1998, 3, 3);
    Site(options);
    MemoryPropertyBag bag;
    calendar->WriteProperties(bag);

    // The fonts stay: a new instance's fonts are copies, never the control's own font object.
    EXPECT_EQ(NamesIn(bag), (Strings{"Day", "Month", "Year", "DayNameFont", "DayFont"}));
    EXPECT_EQ(*Find(bag, "Day"), Variant(int32_t{3}));
    EXPECT_EQ(*Find(bag, "Month"), Variant(int32_t{3}));
    EXPECT_EQ(*Find(bag, "Year"), Variant(int32_t{1998}));
    // The cast proves that the entry holds a font object and not a name or a description of one.
    // The raw pointer is good while the bag keeps the entry.
    const auto* nameFont = dynamic_cast<const StdFont*>(Find(bag, "DayNameFont")->AsDispatch().get());
    ASSERT_NE(nameFont, nullptr);
    EXPECT_TRUE(nameFont->Bold());
}

TEST_F(Persistence, EveryChangedSettingIsWrittenInTableOrder)
{
    Site();
    // Each of the eight settings is moved off its default, because a save leaves out a value that
    // equals it: start 0, format 1, colors 0, buttons -1 and the other three flags 0. A setting
    // left alone here would be missing from the list compared below.
    calendar->LetStartOfWeek(2);
    calendar->LetDayNameFormat(0);
    calendar->LetDayColor(0xFF);
    calendar->LetDayNameColor(0x80000008u);
    calendar->LetShowIterrationButtons(0);
    calendar->LetMonthReadOnly(-1);
    calendar->LetYearReadOnly(-1);
    calendar->LetLocked(-1);
    MemoryPropertyBag bag;
    calendar->WriteProperties(bag);
    EXPECT_EQ(NamesIn(bag), kAllEntries);
    // Colors are stored as a signed Long, so one with the high bit set comes out negative:
    // 0x80000008 is kept as -2147483640.
    EXPECT_EQ(*Find(bag, "DayNameColor"), Variant(static_cast<int32_t>(0x80000008u)));
    EXPECT_EQ(*Find(bag, "Locked"), Variant::Bool(true));
}

TEST_F(Persistence, AnEmptyBagGivesTodayThroughSetDateAndTheDefaults)
{
    MemoryPropertyBag bag;
    // An empty bag is not an invalid one: the missing date entries default to today and pass
    // through SetDate, so the events come. The old date they report is worked out from the zero
    // parts: month 0 of 2000 is December 1999, and day 0 of that is the last day of November,
    // 1999-11-30.
    Load(bag);
    // The creation state's date (0, 0, 0) is the OldDate: year 2000, month 0, day 0.
    EXPECT_EQ(events, (Strings{"WillChangeDate(1997-02-14)", "DateChange(1999-11-30,1997-02-14)"}));
    EXPECT_EQ(host->takeChangeNotices(), Strings{"Value"});
    ExpectShows("1997-02-14");
    EXPECT_EQ(calendar->StartOfWeek(), 0);
    EXPECT_EQ(calendar->DayNameFormat(), 1);
    EXPECT_EQ(State().DayNames[1], "Mon");
    EXPECT_EQ(calendar->DayColor(), 0u);
    EXPECT_EQ(calendar->DayNameColor(), 0u);
    EXPECT_EQ(calendar->ShowIterrationButtons(), -1);
    for (const char* name : {"btnPrev", "btnNext", "cbxMonth", "txtYear"}) EXPECT_TRUE(Child(name).Visible()) << name;
    EXPECT_EQ(calendar->MonthReadOnly(), 0);
    EXPECT_EQ(calendar->YearReadOnly(), 0);
    EXPECT_EQ(calendar->Locked(), 0);
    EXPECT_FALSE(MonthList().Locked());
    EXPECT_FALSE(YearBox().Locked());
    EXPECT_TRUE(calendar->Widgets().btnPrev->Enabled());
    // One shared object, the control's own font, and not made bold as a new instance's is.
    EXPECT_EQ(calendar->DayFont(), host->ControlFont());
    EXPECT_EQ(calendar->DayNameFont(), host->ControlFont());
    EXPECT_FALSE(calendar->DayNameFont()->Bold());
}

TEST_F(Persistence, StoredDatesGoThroughSetDateOrFallBackToTodayQuietly)
{
    const Strings today;  // no events: today is taken as a new instance takes it
    // The first case overflows: 31 February 1997 counts on to 3 March, which WillChangeDate
    // reports, while the date then set is held to the last day of the month asked for, 28
    // February. Letter case in names does not matter, and numeric text, doubles and short integers
    // convert. From the month 13 row on, a part that is out of range, no number, too large for a
    // Long or Null rejects the date as a whole.
    struct Case {
        std::vector<Entry> entries;
        std::string shown;
        Strings events;
    } cases[] = {
        {{{"Day", int32_t{31}}, {"Month", int32_t{2}}, {"Year", int32_t{1997}}},
         "1997-02-28",
         {"WillChangeDate(1997-03-03)", "DateChange(1999-11-30,1997-02-28)"}},
        {{{"day", int32_t{5}}, {"month", int32_t{6}}, {"year", int32_t{2001}}},
         "2001-06-05",
         {"WillChangeDate(2001-06-05)", "DateChange(1999-11-30,2001-06-05)"}},
        {{{"Day", "12"}, {"Month", 3.0}, {"Year", int16_t{1999}}},
         "1999-03-12",
         {"WillChangeDate(1999-03-12)", "DateChange(1999-11-30,1999-03-12)"}},
        {{{"Month", int32_t{13}}}, "1997-02-14", today},
        {{{"Month", int32_t{0}}}, "1997-02-14", today},
        {{{"Year", int32_t{50}}}, "1997-02-14", today},
        {{{"Year", int32_t{10000}}}, "1997-02-14", today},
        {{{"Day", int32_t{0}}}, "1997-02-14", today},
        {{{"Day", int32_t{-3}}}, "1997-02-14", today},
        {{{"Day", "abc"}}, "1997-02-14", today},
        {{{"Day", 1e12}}, "1997-02-14", today},
        {{{"Month", Variant::Null()}}, "1997-02-14", today},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown + " from entry " + c.entries[0].name);
        auto bag = BagOf(c.entries);
        Load(*bag);
        EXPECT_EQ(events, c.events);
        // Events and the Value notice go together: a date that went through SetDate gives one
        // notice, a quiet fallback none.
        EXPECT_EQ(host->takeChangeNotices().size(), c.events.empty() ? 0u : 1u);
        ExpectShows(c.shown);
        // The restored date is one to navigate from.
        const int32_t month = calendar->Month();
        calendar->Widgets().btnNext->onClick();
        EXPECT_EQ(calendar->Month(), month % 12 + 1);
    }
}

TEST_F(Persistence, EachStoredFlagIsRestoredThroughItsProperty)
{
    // Each bag of this table holds one entry, so whatever a check sees beyond it comes from the
    // defaults.
    struct Case {
        std::string key;
        std::function<void()> check;
    } cases[] = {
        {"ShowIterrationButtons",
         [this] {
             EXPECT_EQ(calendar->ShowIterrationButtons(), 0);
             EXPECT_FALSE(Child("btnPrev").Visible());
             EXPECT_FALSE(Child("btnNext").Visible());
             // Across the whole bar of 224 pixels from x = 1.
             EXPECT_EQ(Child("cbxMonth").Left(), 3);
             // The list and the year box share the bar without a gap: the list starts at 3 and is
             // 187 wide, so it ends at 190, where the box begins.
             EXPECT_EQ(Child("txtYear").Left(), 190);
             EXPECT_EQ(Child("cbxMonth").Width(), 187);
         }},
        {"MonthReadOnly",
         [this] {
             EXPECT_EQ(calendar->MonthReadOnly(), -1);
             EXPECT_FALSE(Child("cbxMonth").Visible());
             EXPECT_TRUE(Child("txtYear").Visible());
         }},
        {"YearReadOnly",
         [this] {
             EXPECT_EQ(calendar->YearReadOnly(), -1);
             EXPECT_FALSE(Child("txtYear").Visible());
             EXPECT_TRUE(Child("cbxMonth").Visible());
         }},
        {"Locked",
         [this] {
             EXPECT_EQ(calendar->Locked(), -1);
             EXPECT_TRUE(MonthList().Locked());
             EXPECT_TRUE(YearBox().Locked());
             EXPECT_FALSE(calendar->Widgets().btnPrev->Enabled());
             EXPECT_FALSE(calendar->Widgets().btnNext->Enabled());
             EXPECT_TRUE(Child("cbxMonth").Visible());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Stores the opposite of the default, which is true for the buttons and false for the
        // other three flags; storing the default itself would prove no restoring.
        const bool value = c.key != "ShowIterrationButtons";
        auto bag = BagOf({{c.key, Variant::Bool(value)}});
        Load(*bag);
        c.check();
    }
    // With the buttons shown the list starts after the previous button.
    MemoryPropertyBag empty;
    Load(empty);
    EXPECT_EQ(Child("cbxMonth").Left(), 20);
}

TEST_F(Persistence, SavingAndReadingAgainRestoresEverySettingButNotTheDayMarks)
{
    Site();
    calendar->SetDate(15, 6, 2003);
    calendar->LetStartOfWeek(2);
    calendar->LetDayNameFormat(2);
    calendar->LetDayColor(0x00FF00);
    calendar->LetDayNameColor(0x80000008u);
    calendar->LetShowIterrationButtons(0);
    calendar->LetMonthReadOnly(-1);
    calendar->LetYearReadOnly(-1);
    calendar->LetLocked(-1);
    auto dayFont = StdFont::Create();
    dayFont->SetName("DejaVu Serif");
    dayFont->SetSize(105000);
    dayFont->SetItalic(true);
    // A weight between normal and bold shows whether the exact number is kept; saving a bold flag
    // alone could bring back 700 instead.
    dayFont->SetWeight(600);
    calendar->SetDayFont(dayFont);
    calendar->DayNameFont()->SetUnderline(true);
    calendar->DayNameFont()->SetStrikethrough(true);
    calendar->DayNameFont()->SetCharset(2);
    // The marks of single days are set so that their loss can be seen after the load: a save has
    // no entry for them.
    calendar->LetDayBold(5, -1);
    calendar->LetDayItalic(6, -1);
    // A copy of the values and not a reference, because Load replaces the calendar and its font
    // may go with it.
    const FontDesc dayNameDesc = calendar->DayNameFont()->Desc();

    MemoryPropertyBag bag;
    calendar->WriteProperties(bag);
    dayFont->SetName("Changed After Saving");  // the bag holds what was saved, not the object
    // Sites a second calendar, so what is read from here on belongs to the new instance and can
    // only have come from the bag.
    Load(bag);

    ExpectShows("2003-06-15");
    EXPECT_EQ(calendar->StartOfWeek(), 2);
    EXPECT_EQ(calendar->DayNameFormat(), 2);
    EXPECT_EQ(State().DayNames[1], "Monday");
    EXPECT_EQ(calendar->DayColor(), 0x00FF00u);
    EXPECT_EQ(calendar->DayNameColor(), 0x80000008u);
    EXPECT_EQ(calendar->ShowIterrationButtons(), 0);
    EXPECT_EQ(calendar->MonthReadOnly(), -1);
    EXPECT_EQ(calendar->YearReadOnly(), -1);
    EXPECT_EQ(calendar->Locked(), -1);
    EXPECT_FALSE(Child("btnPrev").Visible());
    EXPECT_FALSE(Child("cbxMonth").Visible());
    EXPECT_FALSE(Child("txtYear").Visible());

    const FontDesc& day = calendar->DayFont()->Desc();
    EXPECT_EQ(day.Name, "DejaVu Serif");
    EXPECT_EQ(day.SizeCy, 105000);
    EXPECT_EQ(day.Weight, 600);
    EXPECT_TRUE(day.Italic);
    EXPECT_FALSE(day.Underline);
    const FontDesc& dayName = calendar->DayNameFont()->Desc();
    EXPECT_EQ(dayName.Name, dayNameDesc.Name);
    EXPECT_EQ(dayName.SizeCy, dayNameDesc.SizeCy);
    EXPECT_EQ(dayName.Weight, 700);
    EXPECT_EQ(dayName.Charset, 2);
    EXPECT_TRUE(dayName.Underline);
    EXPECT_TRUE(dayName.Strikethrough);
    EXPECT_FALSE(dayName.Italic);
    EXPECT_NE(calendar->DayFont(), calendar->DayNameFont());

    EXPECT_EQ(State().DayBoldFlags, (std::array<int32_t, 32>{}));
    EXPECT_EQ(State().DayItalicFlags, (std::array<int32_t, 32>{}));
    EXPECT_EQ(calendar->DayBold(5), -1);  // from the day font, weight 600
    EXPECT_EQ(calendar->DayItalic(6), -1);
    // Day 7 was never marked, so this true can only come from the italic day font; day 6 reads the
    // same for that reason and not for its old mark.
    EXPECT_EQ(calendar->DayItalic(7), -1);
}

TEST_F(Persistence, StoredFormatsAndWeekStartsAreKeptInRange)
{
    // Out of range means back to the default and not to the nearest limit: format 3 gives 1 and
    // start 99 gives 0, while start 7 is the upper limit and is kept. Text that is no number is
    // treated the same way.
    struct Case {
        std::vector<Entry> entries;
        int32_t startOfWeek;
        int32_t format;
        std::string monday;
    } cases[] = {
        {{{"DayNameFormat", int32_t{2}}}, 0, 2, "Monday"},
        {{{"DayNameFormat", int32_t{0}}}, 0, 0, "M"},
        {{{"DayNameFormat", int32_t{-4}}}, 0, 1, "Mon"},
        {{{"DayNameFormat", int32_t{3}}}, 0, 1, "Mon"},
        {{{"DayNameFormat", "Long"}}, 0, 1, "Mon"},  // no number: read as the default
        {{{"StartOfWeek", "Monday"}}, 0, 1, "Mon"},
        {{{"StartOfWeek", int32_t{7}}}, 7, 1, "Mon"},
        {{{"StartOfWeek", int32_t{99}}}, 0, 1, "Mon"},
        {{{"StartOfWeek", int32_t{-1}}}, 0, 1, "Mon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries[0].name + " " + ToString(c.entries[0].value));
        auto bag = BagOf(c.entries);
        Load(*bag);
        EXPECT_EQ(calendar->StartOfWeek(), c.startOfWeek);
        EXPECT_EQ(calendar->DayNameFormat(), c.format);
        // Names are indexed by weekday and not by column: with the week starting at 7, index 1 is
        // still Monday.
        EXPECT_EQ(State().DayNames[1], c.monday);
        EXPECT_NO_THROW(host->Refresh());
    }
}

// A stored color the platform cannot translate went in unchecked and no paint succeeded after.
TEST_F(Persistence, StoredColorsThePlatformCannotTranslateReadAsBlack)
{
    struct Case {
        OLE_COLOR stored;
        OLE_COLOR read;
    } cases[] = {
        {0x00FF00u, 0x00FF00u}, {0x80000008u, 0x80000008u}, {0x62983A2Eu, 0u}, {0xFFFFFFFFu, 0u}, {0x80FFFFFFu, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto bag = BagOf({{"DayColor", static_cast<int32_t>(c.stored)}, {"DayNameColor", static_cast<int32_t>(c.stored)}});
        Load(*bag);
        EXPECT_EQ(calendar->DayColor(), c.read);
        EXPECT_EQ(calendar->DayNameColor(), c.read);
        // Comparing pictures catches a paint that fails without raising: the old month would
        // simply stay in the window.
        const QImage before = host->windowImage();
        calendar->LetValue(Date(1997, 3, 14));  // another month: the grid must be painted anew
        EXPECT_NE(host->windowImage(), before);
    }
}

// As a missing entry does: the control's own font object, so the control paints and saves.
TEST_F(Persistence, AFontEntryThatIsNoFontReadsAsItsDefault)
{
    // The reference picture comes from a bag with the same date and no font entries, so the
    // entries below must paint exactly as absent ones do.
    auto withoutFont = BagOf({{"Day", int32_t{9}}, {"Month", int32_t{4}}, {"Year", int32_t{2002}}});
    Load(*withoutFont);
    const QImage painted = host->windowImage();
    const std::pair<const char*, Variant> entries[] = {{"5", Variant(int32_t{5})},
                                                       {"a name", Variant("DejaVu Sans")},
                                                       {"null", Variant::Null()},
                                                       {"no object", Variant(std::shared_ptr<Dispatchable>())}};
    for (const auto& [what, value] : entries) {
        SCOPED_TRACE(what);
        auto bag = BagOf({{"DayFont", value}, {"Day", int32_t{9}}, {"Month", int32_t{4}}, {"Year", int32_t{2002}}});
        Load(*bag);
        EXPECT_EQ(calendar->DayFont(), host->ControlFont());
        EXPECT_EQ(calendar->DayNameFont(), host->ControlFont());
        // Day 9 has no mark of its own, so its style is asked of the font; a null font would make
        // this raise.
        EXPECT_EQ(calendar->DayBold(9), ToVariantBool(host->ControlFont()->Bold()));
        MemoryPropertyBag saved;
        calendar->WriteProperties(saved);
        EXPECT_NE(Find(saved, "Day"), nullptr);
        EXPECT_EQ(Find(saved, "DayFont"), nullptr) << "the control's own font is the default, left out";
        ExpectShows("2002-04-09");
        EXPECT_EQ(host->windowImage(), painted);
        host->Refresh();
        calendar->LetDay(20);
        EXPECT_EQ(ShownDate(), "2002-04-20");
    }
}

TEST_F(Persistence, FailingReadsCostOnlyTheirOwnStep)
{
    // Steps fail separately, but the date is one step: without the month, day 5 and year 2001 are
    // dropped as well and today is shown. A font entry that raises leaves the property null, in
    // contrast to one that holds no font, which gives the control's own.
    struct Case {
        std::set<std::string> failing;
        std::string shown;
        int32_t startOfWeek;
        bool hasFonts;
    } cases[] = {
        {{"Month"}, "1997-02-14", 3, true},
        {{"DayFont", "DayNameFont"}, "2001-06-05", 3, false},
        {{"StartOfWeek"}, "2001-06-05", 0, true},
        {{"Day", "Month", "Year", "StartOfWeek", "DayNameFont", "DayFont", "DayNameFormat", "DayColor",
          "DayNameColor", "ShowIterrationButtons", "MonthReadOnly", "YearReadOnly", "Locked"},
         "1997-02-14", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failing.size()) + " failing, first " + *c.failing.begin());
        FailingBag bag(c.failing);
        for (const Entry& entry : std::vector<Entry>{{"Day", int32_t{5}}, {"Month", int32_t{6}}, {"Year", int32_t{2001}},
                                                     {"StartOfWeek", int32_t{3}}, {"Locked", Variant::Bool(true)}})
            bag.inner.Write(entry.name, entry.value);
        Load(bag);
        ExpectShows(c.shown);
        EXPECT_EQ(calendar->StartOfWeek(), c.startOfWeek);
        EXPECT_EQ(calendar->DayFont() != nullptr, c.hasFonts);
        if (!c.hasFonts) {
            // A font left unset by a failing read: its uses fail, a flagged day needs none.
            EXPECT_THROW((void)calendar->DayBold(9), AutomationError);
            calendar->LetDayBold(5, 0);
            EXPECT_EQ(calendar->DayBold(5), 0);
        }
        // A flag that cannot be read stays at its default of 0; in the other cases the stored true
        // arrives, which shows that one failing step does not end the load.
        EXPECT_EQ(calendar->Locked(), c.failing.count("Locked") ? 0 : -1);
        EXPECT_NO_THROW(host->Refresh());
    }
    // Nothing could be read at all: the store refuses everything.
    MemoryPropertyBag refusing;
    // Here the refusal comes from the bag itself, with no names involved; today is taken quietly,
    // without the events that an empty bag causes.
    refusing.SetRefuseAll(true);
    Load(refusing);
    EXPECT_TRUE(events.empty());
    ExpectShows("1997-02-14");
}

TEST_F(Persistence, AVetoedDateWhileLoadingGivesTodayWithoutADateChange)
{
    // True vetoes the change. The handler has to be in place before Load, because the event is
    // raised while the properties are read.
    onWillChangeDate = [](double) { return true; };
    auto bag = BagOf({{"Day", int32_t{5}}, {"Month", int32_t{6}}, {"Year", int32_t{2001}}, {"StartOfWeek", int32_t{2}}});
    Load(*bag);
    // The stored date was offered and refused, so no DateChange follows. Today then arrives
    // without asking again, or a second event would be in the list.
    EXPECT_EQ(events, Strings{"WillChangeDate(2001-06-05)"});
    EXPECT_TRUE(host->takeChangeNotices().empty());
    ExpectShows("1997-02-14");
    EXPECT_EQ(calendar->StartOfWeek(), 2);  // the other steps still ran
}

TEST_F(Persistence, WritingToAFailingBagLosesNothingOfTheControl)
{
    Site();
    calendar->SetDate(7, 8, 2004);
    calendar->LetStartOfWeek(5);
    calendar->LetLocked(-1);
    // Kept as the shared object and as a copy of its values: the first shows later that the
    // property still refers to the same font, the second that the font was not altered.
    const FontRef dayFont = calendar->DayFont();
    const FontDesc dayDesc = dayFont->Desc();
    // Empties what the setup recorded, so that events and repaints found at the end can only come
    // from the two saves.
    Clear();

    MemoryPropertyBag refusing;
    refusing.SetRefuseAll(true);
    EXPECT_NO_THROW(calendar->WriteProperties(refusing));
    FailingBag partly({"Month", "DayFont"});
    EXPECT_NO_THROW(calendar->WriteProperties(partly));
    // Of the thirteen names two are refused and six equal their defaults, which the inner bag
    // leaves out; Day, Year, StartOfWeek, DayNameFont and Locked remain, still in writing order.
    Strings expected = kAllEntries;
    std::erase_if(expected, [](const std::string& name) {
        return name == "Month" || name == "DayFont" || name == "DayNameFormat" || name == "DayColor" ||
               name == "DayNameColor" || name == "ShowIterrationButtons" || name == "MonthReadOnly" ||
               name == "YearReadOnly";
    });
    EXPECT_EQ(NamesIn(partly.inner), expected);

    ExpectShows("2004-08-07");
    EXPECT_EQ(calendar->StartOfWeek(), 5);
    EXPECT_EQ(calendar->Locked(), -1);
    EXPECT_EQ(calendar->DayFont(), dayFont);
    EXPECT_EQ(dayFont->Desc().Name, dayDesc.Name);
    EXPECT_EQ(dayFont->Desc().Weight, dayDesc.Weight);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(site->invalidated.empty());
}

// A site that cannot give the control's own font, the default of both font entries.
class NoControlFontSite : public RecordingSite {
public:
    using RecordingSite::RecordingSite;
    FontRef ControlFont() override { RaisePlatformError(kErrInvalidCall); }
};

TEST_F(Persistence, ASiteWithoutTheControlFontCostsOnlyTheFontSteps)
{
    form = std::make_unique<FormWindow>();
    form->dates().SetLocale(MakeLocale("en_US"));
    auto bag = BagOf({{"Day", int32_t{9}}, {"Month", int32_t{4}}, {"Year", int32_t{2002}}, {"Locked", Variant::Bool(true)}});
    host = &form->addControl(
        "Calendar1",
        [this](ControlSite& hostSite) {
            // The calendar is given this site by reference, so the fixture owns it beyond the
            // return of the factory. The cast rests on the host passing itself as the site.
            site = std::make_unique<NoControlFontSite>(static_cast<ControlHost&>(hostSite));
            return std::make_unique<Calendar>(*site);
        },
        232, 176, 8, 8, bag.get());
    // The bag is read inside addControl, so the restored state can be checked as soon as it
    // returns.
    calendar = static_cast<Calendar*>(host->control());
    ExpectShows("2002-04-09");
    EXPECT_EQ(calendar->Locked(), -1);

    MemoryPropertyBag saved;
    EXPECT_NO_THROW(calendar->WriteProperties(saved));
    for (const char* name : {"Day", "Month", "Year", "Locked"}) EXPECT_NE(Find(saved, name), nullptr) << name;
}

}  // namespace
}  // namespace bv::test
