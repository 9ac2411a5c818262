// What the control paints into its window: the outline, the bar, the name row, the grid with its
// grey neighbours and pushed selection, the per-day styles and the focus frame.
#include <QImage>

#include <set>

#include "calendar_fixture.h"
#include "platform/gdi.h"

namespace bv::test {
namespace {

constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kHighlight = 0xFFFFFF;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kBlack = 0x000000;
constexpr OLE_COLOR kBlueDays = 0xFF0000;  // COLORREF blue, 0x0000FF on screen

class Painting : public CalendarTest {
protected:
    void Show(int y, int m, int d, SitingOptions options = {}, int startOfWeek = 1)
    {
        Site(options);
        calendar->LetStartOfWeek(startOfWeek);
        calendar->LetDayColor(kBlueDays);
        calendar->LetValue(Date(y, m, d));
        Focus("txtYear");  // activating the form gave the grid the focus; its frame is tested below
    }
    QImage Window() const { return host->windowImage(); }
    QImage Repainted()
    {
        host->Refresh();
        return host->windowImage();
    }
    uint32_t At(const QImage& image, int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    // The colors inside a grid cell's face other than the face color itself: its text.
    std::set<uint32_t> TextColors(const QImage& image, int row, int column, uint32_t face = kFace) const
    {
        std::set<uint32_t> colors;
        const int left = State().DateArea.Left + column * State().CellWidth;
        const int top = State().DateArea.Top + row * State().CellHeight;
        for (int y = top + 1; y < top + State().CellHeight - 1; ++y)
            for (int x = left + 1; x < left + State().CellWidth - 1; ++x)
                if (At(image, x, y) != face) colors.insert(At(image, x, y));
        return colors;
    }
    QImage Cell(const QImage& image, int row, int column) const
    {
        return image.copy(State().DateArea.Left + column * State().CellWidth,
                          State().DateArea.Top + row * State().CellHeight, State().CellWidth, State().CellHeight);
    }
    // The cell of a day of the shown month, from the grid mapping's own rule.
    std::pair<int, int> CellOfDay(int day) const
    {
        const double first = form->dates().MakeDate(State().Year, State().Month, 1);
        const int k = form->dates().WeekdayOf(first, State().StartOfWeek) - 1 + day - 1;
        return {k / 7, k % 7};
    }
    double Date(int y, int m, int d) const { return form->dates().MakeDate(y, m, d); }
};

TEST_F(Painting, GridShowsNeighbouringMonthsInGreyAndTheMonthInDayColor)
{
    using Colors = std::set<uint32_t>;
    struct Case {
        int year, month;
        std::vector<int> greyCells;  // cell indexes 0..41
    };
    const Case cases[] = {
        {1997, 10, {0, 1, 2, 34, 35, 36, 37, 38, 39, 40, 41}},  // 28-30 September, 1-8 November
        {1998, 2, {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}},  // none before the 1st
    };
    for (const auto& c : cases) {
        Show(c.year, c.month, 15);
        const QImage image = Window();
        const auto [selectedRow, selectedColumn] = CellOfDay(15);
        for (int k = 0; k < 42; ++k) {
            if (k == selectedRow * 7 + selectedColumn) continue;
            const bool grey = std::find(c.greyCells.begin(), c.greyCells.end(), k) != c.greyCells.end();
            EXPECT_EQ(TextColors(image, k / 7, k % 7), grey ? Colors{kGrey} : Colors{0x0000FF})
                << c.year << "-" << c.month << " cell " << k;
        }
    }
}

// The months next to the ends of the date range paint like any other month: each grid equals,
// pixel for pixel, that of a month whose cells show the same numbers in the same places.
TEST_F(Painting, TheMonthsAtTheEndsOfTheRangePaintLikeAnyOther)
{
    struct Case {
        const char* what;
        int year, month, startOfWeek;
        int sameYear, sameMonth, sameStartOfWeek;
        std::vector<int> greyCells;
    };
    const Case cases[] = {
        {"January 100, Monday first: 28-31 December 99 before it", 100, 1, 2, 1998, 1, 1,
         {0, 1, 2, 3, 35, 36, 37, 38, 39, 40, 41}},
        {"December 9999, Sunday first: 1-8 January 10000 after it", 9999, 12, 1, 1997, 10, 1,
         {0, 1, 2, 34, 35, 36, 37, 38, 39, 40, 41}},
    };
    const auto grid = [this](const QImage& image) {
        const Rect area = State().DateArea;
        return image.copy(area.Left, area.Top, 7 * State().CellWidth, 6 * State().CellHeight);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.sameYear, c.sameMonth, 20, {}, c.sameStartOfWeek);
        const QImage expected = grid(Window());
        Show(c.year, c.month, 20, {}, c.startOfWeek);  // from 14 February 1997, today
        const QImage image = Window();
        EXPECT_EQ(grid(image), expected);
        for (int k : c.greyCells) EXPECT_EQ(TextColors(image, k / 7, k % 7), std::set<uint32_t>{kGrey}) << k;
    }
}

TEST_F(Painting, TheSelectedDayIsPushedAndItsGreyNamesakeIsRaised)
{
    Show(1997, 10, 30);
    const QImage image = Window();
    // 30 October is row 4, column 4; the grey 30 September is row 0, column 2.
    const int left = 1 + 4 * 32, top = 44 + 4 * 22;
    EXPECT_EQ(At(image, left, top), kBlack);                // pushed: black top-left
    EXPECT_EQ(At(image, left + 31, top + 21), kHighlight);  // highlight bottom-right
    EXPECT_EQ(TextColors(image, 4, 4, 0x3F3F3F), std::set<uint32_t>{0xFFFF00});  // inverted blue
    EXPECT_EQ(At(image, 1 + 2 * 32, 44), kHighlight);       // raised: highlight top-left
    EXPECT_EQ(TextColors(image, 0, 2), std::set<uint32_t>{kGrey});
}

TEST_F(Painting, OutlineBarAndNameRow)
{
    struct Case {
        int height;
        bool bottomOutlineSeen;
    };
    for (auto c : {Case{176, false}, Case{179, true}}) {
        Show(1997, 10, 15, {.height = c.height});
        const QImage image = Window();
        EXPECT_EQ(At(image, 0, 0), kBlack);
        EXPECT_EQ(At(image, 0, 100), kBlack);
        EXPECT_EQ(At(image, 225, 100), kBlack);        // the column x = NavigationArea Right
        EXPECT_EQ(At(image, 226, 100), kFace);         // container color beyond the block
        EXPECT_EQ(At(image, 5, 5), kBlack);            // under the previous button
        EXPECT_EQ(At(image, 18, 1), kHighlight);       // the panel starts right of it, raised
        EXPECT_EQ(At(image, 100, 25), kBlack);         // line above the names
        EXPECT_EQ(At(image, 100, 43), kBlack);         // line below them
        EXPECT_EQ(At(image, 1, 26), kHighlight);       // a raised name cell
        if (c.bottomOutlineSeen) {
            EXPECT_EQ(At(image, 100, 176), kBlack);
            EXPECT_EQ(At(image, 100, 177), kFace);
            EXPECT_EQ(At(image, 100, 178), kFace);
        }
    }
}

TEST_F(Painting, WithoutButtonsThePanelSpansTheBar)
{
    Show(1997, 10, 15);
    calendar->LetShowIterrationButtons(0);
    calendar->Refresh();
    const QImage image = Window();
    EXPECT_EQ(At(image, 1, 1), kHighlight);
    EXPECT_EQ(At(image, 5, 5), kFace);
    EXPECT_EQ(At(image, 224, 24), kShadow);
}

TEST_F(Painting, ReadOnlyMonthAndYearAreSunkenBoxesInTheirPlaces)
{
    Show(1997, 10, 15);
    calendar->LetDayNameColor(0x0000FF);  // red
    calendar->LetMonthReadOnly(-1);
    calendar->LetYearReadOnly(-1);
    calendar->Refresh();
    const QImage image = Window();
    const Widget& list = Child("cbxMonth");
    const Widget& year = Child("txtYear");
    EXPECT_FALSE(list.Visible());
    EXPECT_FALSE(year.Visible());
    const int lx = int(list.Left()), ly = int(list.Top()), lw = int(list.Width()) - 1, lh = int(list.Height());
    EXPECT_EQ(At(image, lx, ly), kShadow);
    EXPECT_EQ(At(image, lx + lw - 1, ly + lh - 1), kHighlight);
    EXPECT_EQ(At(image, lx + lw - 1, ly + 1), kHighlight);  // one pixel narrower than the list
    const int yx = int(year.Left()), yy = int(year.Top()), yw = int(year.Width()), yh = int(year.Height());
    EXPECT_EQ(At(image, yx, yy), kShadow);
    EXPECT_EQ(At(image, yx + yw - 1, yy + yh - 1), kHighlight);
    std::set<uint32_t> text;
    for (int y = ly + 1; y < ly + lh - 1; ++y)
        for (int x = lx + 1; x < lx + lw - 1; ++x) text.insert(At(image, x, y));
    EXPECT_EQ(text, (std::set<uint32_t>{kFace, 0xFF0000}));
}

TEST_F(Painting, PerDayStylesChangeOnlyTheirDayAndTheFontComesBack)
{
    Show(1997, 10, 1);
    calendar->DayFont()->SetBold(true);
    calendar->Refresh();
    const QImage plain = Window();
    calendar->LetDayBold(5, 0);
    calendar->LetDayItalic(12, -1);
    calendar->LetDayBold(31, -1);
    calendar->Refresh();
    const QImage styled = Window();
    EXPECT_TRUE(calendar->DayFont()->Bold());
    EXPECT_FALSE(calendar->DayFont()->Italic());
    for (int day = 1; day <= 31; ++day) {
        const auto [row, column] = CellOfDay(day);
        const bool flagged = day == 5 || day == 12;  // 31 is bold already
        EXPECT_EQ(Cell(plain, row, column) != Cell(styled, row, column), flagged) << "day " << day;
    }
    // November's days keep the font's own style, not the last day's flag.
    EXPECT_EQ(Cell(plain, 5, 6), Cell(styled, 5, 6));
}

// A date change within the month repaints the whole control, so what changed without a repaint
// of its own shows then everywhere, not only in the two cells of the change.
TEST_F(Painting, ADateChangeWithinTheMonthShowsWhatChangedWithoutARepaint)
{
    struct Case {
        const char* what;
        std::function<void(Calendar&)> change;
    };
    const Case cases[] = {
        {"a per-day style", [](Calendar& c) { c.LetDayBold(5, -1); }},
        {"the shared day font, changed in place", [](Calendar& c) { c.DayFont()->SetSize(120000); }},
        {"a system color", [](Calendar&) { SetSysColor(COLOR_BTNFACE, Rgb(200, 220, 240)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(1997, 10, 15);
        const QImage before = Window();
        c.change(*calendar);
        EXPECT_EQ(Window(), before) << "no repaint of its own";
        calendar->LetDay(16);
        const QImage changed = Window();
        const auto [row, column] = CellOfDay(5);
        EXPECT_NE(Cell(changed, row, column), Cell(before, row, column)) << "day 5, away from the change";
        EXPECT_EQ(changed, Repainted());
        ResetSysColors();
    }
}

TEST_F(Painting, AFontOfWeight600KeepsItsWeightThroughPaints)
{
    Show(1997, 10, 1);
    calendar->DayFont()->SetWeight(600);
    calendar->LetDayBold(3, 0);
    calendar->Refresh();
    EXPECT_EQ(calendar->DayFont()->Weight(), 600);
}

// One font object for the days and the day names, as after a load without saved fonts: painting
// styles the days without touching it, so the week numbers, drawn in the day names' font after
// the grid, do not take the style of the grid's last cell.
TEST_F(Painting, PaintingLeavesTheFontObjectsAsTheyWere)
{
    Show(1997, 10, 1);
    const FontRef shared = calendar->DayFont();
    calendar->SetDayNameFont(shared);
    CalendarOptions options;
    options.WeekNumbersShown = true;
    // The last cell, 8 November: bold, italic and underlined.
    options.DateLooks[int32_t(Date(1997, 11, 8))] = DateLook{.Bold = 1, .Italic = 1, .Underline = 1};
    calendar->SetOptions(options);
    calendar->LetDayBold(5, -1);
    calendar->LetDayItalic(12, -1);
    const HFONT handle = shared->Handle();
    const FontDesc desc = shared->Desc();

    const QImage sharing = Repainted();
    EXPECT_EQ(shared->Handle(), handle) << "not even changed and changed back";
    EXPECT_EQ(shared->Desc(), desc);

    auto apart = StdFont::Create();
    CopyFont(*shared, *apart);
    calendar->SetDayNameFont(apart);
    EXPECT_EQ(Repainted(), sharing) << "a font of its own for the day names paints the same";
}

TEST_F(Painting, TheFocusFrameIsDrawnOnlyWhileTheGridHasTheFocus)
{
    Show(1997, 10, 15);
    calendar->Refresh();
    const QImage unfocused = Window();
    Focus("ctlFocus");
    ASSERT_EQ(host->FocusedChild(), calendar->Widgets().ctlFocus);
    calendar->Refresh();
    const QImage focused = Window();
    const Rect frame = State().FocusRect;
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            if (At(focused, x, y) == At(unfocused, x, y)) continue;
            ++changed;
            const bool onOutline = (x == frame.Left || x == frame.Right - 1 || y == frame.Top || y == frame.Bottom - 1);
            EXPECT_TRUE(onOutline && x >= frame.Left && x < frame.Right && y >= frame.Top && y < frame.Bottom)
                << x << "," << y;
            EXPECT_EQ(At(focused, x, y), ~At(unfocused, x, y) & 0xFFFFFF);
        }
    EXPECT_GT(changed, 20);
}

TEST_F(Painting, UseSystemStartsTheRowAndTheGridOnTheLocalesFirstDay)
{
    Site({.locale = "de_DE"});
    calendar->LetValue(Date(1997, 10, 15));  // a Wednesday 1st: two Monday-first leading days
    const QImage useSystem = Window();
    EXPECT_EQ(TextColors(useSystem, 0, 1), std::set<uint32_t>{kGrey});
    EXPECT_EQ(TextColors(useSystem, 0, 2), std::set<uint32_t>{kBlack});
    calendar->LetStartOfWeek(2);
    EXPECT_EQ(Window(), useSystem);
}

}  // namespace
}  // namespace bv::test
