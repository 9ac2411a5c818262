// A sited control that takes its system colors from a Qt palette: a dark palette paints the 3-D
// faces, their light and dark edges, the texts in system colors and the container's background
// from the palette's roles; other controls and the system's own table stay as they were, and
// turning it off gives back the classic picture to the pixel.
#include <QImage>
#include <QPalette>

#include <set>

#include "calendar_fixture.h"
#include "host/qt/site_widget.h"
#include "platform/gdi.h"

namespace bv::test {
namespace {

// Reads pixels of the painted window to tell which color table a control paints with. The first
// two tests site a calendar on 15 October 1997, give its host a palette and compare the picture
// with colors worked out from that same palette; the second also adds a neighbour control and then
// takes the palette away again. The last test needs no control: it nests color scopes and asks
// GetSysColor and OleTranslateColor which table is in force at each depth.
constexpr OLE_COLOR kButtonText = 0x80000000u | COLOR_BTNTEXT;

// The alpha byte is masked off, so that comparisons are about color only.
uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
// Packs red into the high byte, as QImage pixels have it: (60, 63, 65) gives 0x3C3F41. A COLORREF
// keeps red in the low byte, so its values must not be compared with these.
uint32_t Rgb24(const QColor& c) { return uint32_t(c.red()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.blue()); }

// Nearly every role gets a color of its own, so that a face, edge or text painted from the wrong
// role shows up as a wrong value.
QPalette DarkPalette()
{
    const struct {
        QPalette::ColorRole role;
        QColor color;
    } roles[] = {
        {QPalette::Window, {45, 45, 48}},      {QPalette::WindowText, {220, 220, 220}},
        {QPalette::Base, {30, 30, 30}},        {QPalette::Text, {225, 225, 225}},
        {QPalette::Button, {60, 63, 65}},      {QPalette::ButtonText, {235, 235, 210}},
        {QPalette::Light, {100, 104, 108}},    {QPalette::Midlight, {80, 83, 86}},
        {QPalette::Dark, {20, 21, 22}},        {QPalette::Mid, {40, 42, 44}},
        {QPalette::Shadow, {0, 0, 0}},         {QPalette::Highlight, {42, 130, 218}},
        {QPalette::HighlightedText, {255, 255, 255}},
    };
    QPalette dark;
    for (const auto& entry : roles) dark.setColor(entry.role, entry.color);
    return dark;
}

// The cell helpers hold only after Show(), which fixes the month, the Sunday start and the layout
// they count from.
class PaletteColors : public CalendarTest {
protected:
    void Show()
    {
        Site({.height = 181});
        calendar->LetStartOfWeek(1);
        calendar->LetValue(Date(1997, 10, 15));
        Focus("txtYear");
    }
    QImage Window() const { return host->windowImage(); }
    // The cell of day `day` of October 1997, Sunday first (the 1st is in column 3).
    std::pair<int, int> CellOf(int day) const { return {(day + 2) / 7, (day + 2) % 7}; }
    // Right and Bottom lie one past the cell, so its last column of pixels is Right - 1.
    Rect CellRect(int row, int column) const
    {
        const CalendarState& s = State();
        const int left = s.DateArea.Left + column * s.CellWidth;
        const int top = s.DateArea.Top + row * s.CellHeight;
        return {left, top, left + s.CellWidth, top + s.CellHeight};
    }
    // Collects the distinct colors inside a cell, leaving out the one-pixel edge on each side.
    // Comparing the whole set also catches a stray color that a look at single pixels would miss.
    std::set<uint32_t> FaceColors(const QImage& image, const Rect& cell) const
    {
        std::set<uint32_t> colors;
        for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
            for (int x = cell.Left + 1; x < cell.Right - 1; ++x) colors.insert(At(image, x, y));
        return colors;
    }
};

TEST_F(PaletteColors, ADarkPalettePaintsFacesEdgesTextsAndBackgroundFromItsRoles)
{
    Show();
    calendar->LetDayColor(kButtonText);
    calendar->LetDayNameColor(kButtonText);
    const QPalette dark = DarkPalette();
    // No Refresh stands between this call and the picture, so the switch has to show without one.
    host->setSystemColorsFromPalette(&dark);
    ASSERT_TRUE(host->hasPaletteColors());
    const QImage image = Window();
    const uint32_t face = Rgb24(dark.color(QPalette::Button));
    const uint32_t light = Rgb24(dark.color(QPalette::Light));
    const uint32_t shadow = Rgb24(dark.color(QPalette::Dark));
    const uint32_t text = Rgb24(dark.color(QPalette::ButtonText));

    // Day 9 falls in row 1, column 4 and day 15 in row 2, column 3. The selected day swaps its
    // edges and inverts face and text: the face 0x3C3F41 becomes 0xC3C0BE.
    const struct {
        const char* what;
        int day;
        uint32_t topLeft, bottomRight, faceColor;
        std::set<uint32_t> faceColors;
    } cases[] = {
        {"a raised day", 9, light, shadow, face, {face, text}},
        {"the pushed day", 15, 0x000000, light, ~face & 0xFFFFFF, {~face & 0xFFFFFF, ~text & 0xFFFFFF}},
    };
    for (const auto& c : cases) {
        const auto [row, column] = CellOf(c.day);
        const Rect cell = CellRect(row, column);
        // Three pixels along the edge keeps the sample clear of the corners, where light and dark
        // edges meet.
        EXPECT_EQ(At(image, cell.Left, cell.Top + 3), c.topLeft) << c.what;
        EXPECT_EQ(At(image, cell.Left + 3, cell.Top), c.topLeft) << c.what;
        EXPECT_EQ(At(image, cell.Right - 1, cell.Top + 3), c.bottomRight) << c.what;
        EXPECT_EQ(At(image, cell.Left + 3, cell.Bottom - 1), c.bottomRight) << c.what;
        EXPECT_EQ(At(image, cell.Left + 1, cell.Top + 1), c.faceColor) << c.what;
        EXPECT_EQ(FaceColors(image, cell), c.faceColors) << c.what;
    }
    // The neighbouring months keep their fixed grey; the names are in the button text.
    EXPECT_EQ(FaceColors(image, CellRect(0, 0)), (std::set<uint32_t>{face, 0x808080}));
    const CalendarState& s = State();
    const Rect firstName{s.DayNameArea.Left, s.DayNameArea.Top + 1, s.DayNameArea.Left + s.CellWidth,
                         s.DayNameArea.Bottom - 1};
    EXPECT_EQ(FaceColors(image, firstName), (std::set<uint32_t>{face, text}));
    // Beyond the calendar block, the container's background: the system button face.
    ASSERT_LT(s.DateArea.Top + 6 * s.CellHeight + 1, 181);
    // Row 180 is the last of the 181 the control was sited with, and the assertion above proves
    // that it lies below the sixth week.
    EXPECT_EQ(At(image, 60, 180), face);
    // The child widgets follow the same palette.
    EXPECT_EQ(host->qtWidget("txtYear")->palette().color(QPalette::Base), dark.color(QPalette::Base));
    // The system's table is as it was.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Rgb(192, 192, 192));
}

// Both controls are repainted while the palette is set on one of them, so a table that leaked out
// of the first control's paint would color the second.
TEST_F(PaletteColors, OnlyTheControlThatAsksTakesThePaletteAndOffGivesTheClassicPictureBack)
{
    Show();
    // Taken before the palette and the second control exist, as the picture to return to.
    const QImage classic = Window();
    ControlHost& other = form->addControl(
        "Calendar2", [](ControlSite& s) { return std::make_unique<Calendar>(s); }, 232, 176, 8, 200);
    const QPalette dark = DarkPalette();
    host->setSystemColorsFromPalette(&dark);
    other.Refresh();
    host->Refresh();
    const Rect cell = CellRect(1, 1);
    EXPECT_EQ(At(Window(), cell.Left + 1, cell.Top + 1), Rgb24(dark.color(QPalette::Button)));
    EXPECT_EQ(other.pixel(cell.Left + 1, cell.Top + 1), 0xC0C0C0u);
    EXPECT_FALSE(other.hasPaletteColors());

    host->setSystemColorsFromPalette(nullptr);
    EXPECT_FALSE(host->hasPaletteColors());
    // Compares the entire image, so a single pixel left in a palette color fails.
    EXPECT_EQ(Window(), classic);
    EXPECT_EQ(host->qtWidget("txtYear")->palette().color(QPalette::Base), form->palette().color(QPalette::Base));
}

// Each scope lasts until its closing brace, so the expected face goes from red to blue, back to
// red and then to the system's grey.
TEST(SystemColorScope, TheInnermostTableWinsUntilItEndsAndTheSystemsIsUntouched)
{
    SystemColorTable red = ClassicSystemColors();
    red[COLOR_BTNFACE] = Rgb(255, 0, 0);
    SystemColorTable blue = ClassicSystemColors();
    blue[COLOR_BTNFACE] = Rgb(0, 0, 255);
    COLORREF translated = 0;
    {
        const SystemColorScope outer(red);
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Rgb(255, 0, 0));
        {
            const SystemColorScope inner(blue);
            EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Rgb(0, 0, 255));
            // The high bit marks a system color index; the translation has to go through the same
            // innermost table as GetSysColor.
            ASSERT_TRUE(OleTranslateColor(0x80000000u | COLOR_BTNFACE, &translated));
            EXPECT_EQ(translated, Rgb(0, 0, 255));
        }
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Rgb(255, 0, 0));
        // The outer table differs from the classic one in its button face alone, so the shadow
        // keeps its classic grey.
        EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Rgb(128, 128, 128));
    }
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Rgb(192, 192, 192));
    ASSERT_TRUE(OleTranslateColor(0x80000000u | COLOR_BTNFACE, &translated));
    EXPECT_EQ(translated, Rgb(192, 192, 192));
}

}  // namespace
}  // namespace bv::test
