// Appearance and behaviour properties: their checks, their side effects and nothing more.
#include "calendar_fixture.h"

#include "error_of.h"
#include "platform/automation_error.h"

namespace bv::test {
namespace {

using Properties = CalendarTest;

TEST_F(Properties, DayBoldAndItalicFollowTheirFlagOrTheDayFont)
{
    Site();
    // Turned on in the font itself, so an unmarked day reads as bold; the zero given to day 5
    // below then overrides the font for that day alone.
    calendar->DayFont()->SetBold(true);
    EXPECT_EQ(calendar->DayBold(5), -1);
    calendar->LetDayBold(5, 0);
    EXPECT_EQ(calendar->DayBold(5), 0);
    calendar->LetDayBold(6, 1);  // a true that is not -1 switches the style off
    EXPECT_EQ(calendar->DayBold(6), 0);
    // The mark is stored as given, 1 and not -1 or 0, while DayBold reads it as 0: the getter
    // interprets, the setter does not normalize.
    EXPECT_EQ(State().DayBoldFlags[6], 1);
    calendar->LetDayItalic(7, -1);
    calendar->LetMonth(3);
    EXPECT_EQ(calendar->DayItalic(7), -1);  // flags stay when the month changes
    EXPECT_EQ(calendar->DayItalic(8), 0);
    // The two neighbours of the valid range 1 to 31 and a negative; the index is checked on
    // reading as well as on writing.
    for (int32_t day : {0, 32, -1}) {
        EXPECT_EQ(ErrorOf([&] { (void)calendar->DayBold(day); }), kErrSubscriptOutOfRange);
        EXPECT_EQ(ErrorOf([&] { calendar->LetDayBold(day, -1); }), kErrSubscriptOutOfRange);
        EXPECT_EQ(ErrorOf([&] { (void)calendar->DayItalic(day); }), kErrSubscriptOutOfRange);
        EXPECT_EQ(ErrorOf([&] { calendar->LetDayItalic(day, -1); }), kErrSubscriptOutOfRange);
    }
}

// Nothing is no font: refused, and the control keeps the font it has and goes on painting.
TEST_F(Properties, AFontSetToNothingIsRefusedAndTheFontStays)
{
    struct Case {
        const char* name;
        std::function<FontRef()> get;
        std::function<void(FontRef)> set;
    };
    Site();
    const Case cases[] = {
        {"DayFont", [&] { return calendar->DayFont(); }, [&](FontRef f) { calendar->SetDayFont(std::move(f)); }},
        {"DayNameFont", [&] { return calendar->DayNameFont(); },
         [&](FontRef f) { calendar->SetDayNameFont(std::move(f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FontRef before = c.get();
        const QImage shown = host->windowImage();
        EXPECT_EQ(ErrorOf([&] { c.set(nullptr); }), kErrInvalidPropertyValue);
        EXPECT_EQ(c.get(), before);
        // Painting uses the font, so an unchanged picture shows that the refused null never
        // reached the property.
        calendar->Refresh();
        EXPECT_EQ(host->windowImage(), shown);
        EXPECT_EQ(calendar->DayBold(9), 0);
    }
}

TEST_F(Properties, RangeErrorsNameTheirPropertyAndLimits)
{
    Site();
    struct Case {
        std::function<void()> let;
        std::string description;
    };
    // The full text is compared, since it carries the property's name and its limits; a change of
    // a limit has to be followed here.
    const std::string prefix = "Invalid Property Value.  The value for the ";
    const Case cases[] = {
        {[&] { calendar->LetStartOfWeek(-1); }, prefix + "StartOfWeek property must be between 0 and 7."},
        {[&] { calendar->LetStartOfWeek(8); }, prefix + "StartOfWeek property must be between 0 and 7."},
        {[&] { calendar->LetDayNameFormat(3); }, prefix + "DayNameFormat property must be between 0 and 2."},
        {[&] { calendar->LetDayNameFormat(-1); }, prefix + "DayNameFormat property must be between 0 and 2."},
    };
    for (const auto& c : cases) {
        try {
            c.let();
            // Reached when the setter accepted the value; without this line a missing error would
            // pass unseen.
            ADD_FAILURE() << c.description;
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.Number(), PropertyValueOutOfRange);
            EXPECT_EQ(e.Description(), c.description);
        }
    }
    // A refused value leaves the old one standing, and the day names with it.
    EXPECT_EQ(calendar->StartOfWeek(), 0);
    EXPECT_EQ(calendar->DayNameFormat(), 1);
    EXPECT_EQ(State().DayNames[1], "Mon");
    // Both limits, 0 and 7, belong to the valid range.
    for (int32_t value : {0, 1, 7}) {
        calendar->LetStartOfWeek(value);
        EXPECT_EQ(calendar->StartOfWeek(), value);
    }
}

TEST_F(Properties, SettingAFlagToItsValueTouchesNoWidget)
{
    Site();
    auto& list = Child("cbxMonth");
    list.SetLeft(50);  // a relayout would put it back at 20
    // Setting an equal value must not lay out the bar, which the moved list shows. The change to 0
    // further down does lay it out and puts the list at 3, its place without the previous button.
    calendar->LetShowIterrationButtons(-1);
    calendar->LetMonthReadOnly(0);
    calendar->LetYearReadOnly(0);
    EXPECT_EQ(list.Left(), 50);
    EXPECT_TRUE(list.Visible());
    calendar->LetShowIterrationButtons(0);
    EXPECT_FALSE(Child("btnPrev").Visible());
    EXPECT_FALSE(Child("btnNext").Visible());
    EXPECT_EQ(list.Left(), 3);
    calendar->LetShowIterrationButtons(1);  // another true: stored and shown
    EXPECT_EQ(calendar->ShowIterrationButtons(), 1);
    EXPECT_TRUE(Child("btnNext").Visible());
}

TEST_F(Properties, LockedLocksTheBarAndUnlockingUndoesIt)
{
    Site();
    auto& widgets = calendar->Widgets();
    calendar->LetLocked(-1);
    EXPECT_TRUE(widgets.cbxMonth->Locked());
    EXPECT_TRUE(widgets.txtYear->Locked());
    EXPECT_FALSE(widgets.btnNext->Enabled());
    EXPECT_FALSE(widgets.btnPrev->Enabled());
    // With the same picture for both states, a locked button shows the picture it has when
    // enabled.
    EXPECT_EQ(widgets.btnPrev->DisabledPicture(), widgets.btnPrev->GetPicture());
    calendar->LetLocked(0);
    EXPECT_FALSE(widgets.cbxMonth->Locked());
    EXPECT_FALSE(widgets.txtYear->Locked());
    EXPECT_TRUE(widgets.btnNext->Enabled());
    EXPECT_TRUE(widgets.btnPrev->Enabled());
}

// A color that is neither an RGB value nor a known system color made every later paint fail
// silently, leaving the window blank or stale.
TEST_F(Properties, AColorThePlatformCannotTranslateIsRefusedAndTheControlStillPaints)
{
    Site();
    calendar->LetDayColor(0x0000FF);
    calendar->LetDayNameColor(0x80000008u);
    // Refreshes first, so that the comparison is of a new paint made with the colors now held.
    const auto repainted = [this] {
        host->Refresh();
        return host->windowImage();
    };
    const QImage painted = repainted();
    // 0x01000000 is one above the largest RGB value, 0x00FFFFFF; 0x80FFFFFF has the high bit of a
    // system color but no index the platform knows.
    for (const OLE_COLOR bad : {0x01000000u, 0x62983A2Eu, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu}) {
        SCOPED_TRACE(bad);
        // Both setters get each value and both properties are checked afterwards, so a refusal by
        // one cannot hide a change to the other.
        for (const bool names : {false, true}) {
            try {
                names ? calendar->LetDayNameColor(bad) : calendar->LetDayColor(bad);
                ADD_FAILURE() << "accepted";
            } catch (const AutomationError& error) {
                EXPECT_EQ(error.Number(), kErrInvalidPropertyValue);
            }
        }
        EXPECT_EQ(calendar->DayColor(), 0x0000FFu);
        EXPECT_EQ(calendar->DayNameColor(), 0x80000008u);
        EXPECT_EQ(repainted(), painted);
    }
}

TEST_F(Properties, ColorsFontsAndFormatRepaintAtOnceAndSendNoNotice)
{
    Site();
    calendar->LetStartOfWeek(1);
    const QImage before = host->windowImage();
    calendar->LetDayNameColor(0x0000FF);
    EXPECT_EQ(calendar->DayNameColor(), 0x0000FFu);
    EXPECT_EQ(calendar->DayColor(), 0u);
    EXPECT_NE(host->windowImage(), before);

    const QImage small = host->windowImage();
    FontRef font = calendar->DayFont();
    font->SetSize(140000);  // through the shared object: seen at the next repaint
    EXPECT_EQ(host->windowImage(), small);
    calendar->Refresh();
    EXPECT_NE(host->windowImage(), small);

    auto shared = StdFont::Create();
    calendar->SetDayNameFont(shared);
    // Assigning keeps the very object and not a copy, so later changes made through it reach the
    // calendar.
    EXPECT_EQ(calendar->DayNameFont(), shared);
    calendar->LetDayNameFormat(2);
    EXPECT_EQ(State().DayNames[3], "Wednesday");
    // Notices and events belong to the date: a change of appearance repaints but tells the
    // container nothing.
    EXPECT_TRUE(host->takeChangeNotices().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(Properties, VersionIsMajorMinorRevision)
{
    Site();
    EXPECT_EQ(calendar->Version(), BROOKVALE_VERSION);  // the build's, from the project version
}

}  // namespace
}  // namespace bv::test
