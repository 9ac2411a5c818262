// Creation: the fixed band edges and widget places, the defaults of a new instance, the names
// and the font copies.
#include "calendar_fixture.h"

namespace bv::test {
namespace {

using Lifecycle = CalendarTest;

// The bands meet at y 25 and 44 without a gap, and the 132 pixels of DateArea hold six rows of 22.
// The year box begins where the month list ends, 20 + 153 = 173, and btnNext ends at 208 + 17 =
// 225, the right edge of the bands.
TEST_F(Lifecycle, InitializePlacesTheBandsAndWidgets)
{
    Site();  // list height 21, text height 13
    EXPECT_EQ(State().NavigationArea, (Rect{1, 1, 225, 25}));
    EXPECT_EQ(State().DayNameArea, (Rect{1, 25, 225, 44}));
    EXPECT_EQ(State().DateArea, (Rect{1, 44, 225, 176}));
    struct Case {
        const char* name;
        double left, top, width, height;
    };
    // ctlFocus ends at -20 + 10 = -10, left of the control's edge, so it takes no room on screen
    // although it stays visible.
    for (auto c : {Case{"btnPrev", 1, 1, 17, 24}, Case{"cbxMonth", 20, 3, 153, 21}, Case{"txtYear", 173, 3, 33, 21},
                   Case{"btnNext", 208, 1, 17, 24}, Case{"ctlFocus", -20, 60, 10, 19}}) {
        const Widget& w = Child(c.name);
        EXPECT_EQ(w.Left(), c.left) << c.name;
        EXPECT_EQ(w.Top(), c.top) << c.name;
        EXPECT_EQ(w.Width(), c.width) << c.name;
        EXPECT_EQ(w.Height(), c.height) << c.name;
        EXPECT_TRUE(w.Visible()) << c.name;
    }
    auto& next = *calendar->Widgets().btnNext;
    EXPECT_EQ(next.DisabledPicture(), next.GetPicture());
    EXPECT_EQ(next.GetPicture().width, 13);
    EXPECT_EQ(calendar->Widgets().btnPrev->GetPicture().width, 12);
}

// Setting the first date does not count as a change: no event is raised and the container gets no
// notice. In the Boolean properties -1 is true and 0 is false.
TEST_F(Lifecycle, ANewInstanceShowsTodayWithTheDefaultsAndSaysNothing)
{
    Site({.today = 35790});  // 26 December 1997
    EXPECT_EQ(ShownDate(), "1997-12-26");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(host->takeChangeNotices().empty());
    EXPECT_EQ(calendar->StartOfWeek(), 0);
    EXPECT_EQ(calendar->DayNameFormat(), 1);
    EXPECT_EQ(calendar->DayColor(), 0u);
    EXPECT_EQ(calendar->DayNameColor(), 0u);
    EXPECT_EQ(calendar->ShowIterrationButtons(), -1);
    EXPECT_EQ(calendar->MonthReadOnly(), 0);
    EXPECT_EQ(calendar->YearReadOnly(), 0);
    EXPECT_EQ(calendar->Locked(), 0);
    EXPECT_EQ(MonthList().Count(), 12);
    EXPECT_EQ(MonthList().ItemText(0), "January");
    EXPECT_EQ(MonthList().ListIndex(), 11);
    EXPECT_EQ(YearBox().Text(), "1997");
    EXPECT_FALSE(State().SyncingNavigation);
    // The flags are indexed by the day number itself, so the days use elements 1 to 31.
    for (int day = 1; day <= 31; ++day) EXPECT_EQ(State().DayBoldFlags[day], 0);
}

TEST_F(Lifecycle, FontsAreCopiesOfTheContainerFontAndTheNameFontIsBold)
{
    Site();
    const FontRef container = host->ContainerFont();
    const FontRef dayFont = calendar->DayFont();
    const FontRef nameFont = calendar->DayNameFont();
    ASSERT_TRUE(dayFont && nameFont);
    // These two compare references, so they ask for separate font objects; the lines after them
    // compare the contents.
    EXPECT_NE(dayFont, container);
    EXPECT_NE(dayFont, nameFont);
    EXPECT_EQ(dayFont->Name(), container->Name());
    EXPECT_EQ(dayFont->Size(), container->Size());
    EXPECT_EQ(dayFont->Bold(), container->Bold());
    EXPECT_TRUE(nameFont->Bold());
    // A later change to the container's font must not show through, as it would if the object were
    // shared.
    container->SetSize(200000);
    EXPECT_NE(dayFont->Size(), 200000);
}

// The form is built by hand because the container's font has to be in place before the control is
// added and copies it. 600 lies between the usual 400 and 700, so a copy that carried only the
// Bold flag could not reproduce it.
TEST_F(Lifecycle, CopyFontEndsWithTheSourcesExactWeight)
{
    form = std::make_unique<FormWindow>();
    auto source = StdFont::Create();
    source->SetName("DejaVu Serif");
    source->SetSize(123400);
    source->SetItalic(true);
    source->SetUnderline(true);
    source->SetStrikethrough(true);
    source->SetCharset(2);
    source->SetWeight(600);
    form->setContainerFont(source);
    form->dates().SetLocale(MakeLocale("en_US"));
    auto& sited = form->addControl("Calendar1", [](ControlSite& s) { return std::make_unique<Calendar>(s); }, 232, 176);
    const auto& copy = *static_cast<Calendar*>(sited.control())->DayFont();
    EXPECT_EQ(copy.Weight(), 600);
    EXPECT_TRUE(copy.Bold());
    EXPECT_EQ(copy.Name(), "DejaVu Serif");
    EXPECT_EQ(copy.Size(), 123400);
    EXPECT_TRUE(copy.Italic());
    EXPECT_TRUE(copy.Underline());
    EXPECT_TRUE(copy.Strikethrough());
    EXPECT_EQ(copy.Charset(), 2);
}

// DayNames keeps its order whatever the week start: after LetStartOfWeek(2) element 0 is still
// Sunday. Code that needs the names by column has to apply the shift itself.
TEST_F(Lifecycle, DayNamesFollowTheFormatInSundayFirstOrder)
{
    Site();
    const auto names = [&] { return std::vector<std::string>(State().DayNames.begin(), State().DayNames.end()); };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(), (Names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    calendar->LetDayNameFormat(0);
    EXPECT_EQ(names(), (Names{"S", "M", "T", "W", "T", "F", "S"}));
    calendar->LetDayNameFormat(2);
    EXPECT_EQ(names(), (Names{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
    calendar->LetStartOfWeek(2);
    EXPECT_EQ(State().DayNames[0], "Sunday");
}

// The second letter of the German name for March takes two bytes in UTF-8, so a name cut or
// converted byte by byte would be damaged there.
TEST_F(Lifecycle, GermanNamesKeepWholeCharacters)
{
    Site({.locale = "de_DE"});
    EXPECT_EQ(MonthList().ItemText(2), "März");
    calendar->LetDayNameFormat(2);
    EXPECT_EQ(State().DayNames[0], "Sonntag");
    EXPECT_EQ(State().DayNames[1], "Montag");
}

// A site that answers with no container font.
class NoContainerFontSite : public RecordingSite {
public:
    using RecordingSite::RecordingSite;
    FontRef ContainerFont() override { return nullptr; }
};

// The properties are set in steps, the date before the fonts. A null container font stops the run
// at that point without an error, so DayNameFormat is left at 0 instead of its default 1.
TEST_F(Lifecycle, WithoutAContainerFontInitPropertiesEndsQuietlyAtTheFontStep)
{
    form = std::make_unique<FormWindow>();
    form->dates().SetLocale(MakeLocale("en_US"));
    const double today = form->dates().MakeDate(1997, 2, 14);
    form->dates().SetClock([today] { return today; });
    host = &form->addControl(
        "Calendar1",
        [this](ControlSite& hostSite) {
            // The fixture keeps the wrapper, because the calendar receives it by reference and
            // goes on using it after this lambda has returned.
            site = std::make_unique<NoContainerFontSite>(static_cast<ControlHost&>(hostSite));
            return std::make_unique<Calendar>(*site);
        },
        232, 176);
    calendar = static_cast<Calendar*>(host->control());
    EXPECT_EQ(ShownDate(), "1997-02-14");          // the step before the fonts ran
    EXPECT_EQ(calendar->DayNameFont(), nullptr);   // the steps after them did not
    EXPECT_EQ(calendar->DayNameFormat(), 0);
    EXPECT_NO_THROW(host->Refresh());
}

}  // namespace
}  // namespace bv::test
