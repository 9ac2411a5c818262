// The drawing surface, seen as the user sees it: everything is read from the window's framebuffer
// after BlastToScreen. Captions are checked against the drawing layer's own text output at the
// position the placement rules give, so the checks hold whatever the font rasteriser does.
#include "render/offscreen_dc.h"

#include <QImage>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "platform/automation_error.h"
#include "platform/qt/gdi_qt.h"

namespace bv {
namespace {

// Exercises OffScreenDC by drawing into it, copying the result into an in-memory window and
// comparing pixels. The fixture wraps a QImage in a device context; tests initialize a surface
// from that context, draw, and then read the image, which stays untouched until a copy runs.
// Expected pixels come from literal maps, from small formulas, or from a second drawing made
// another way. The image and the system color table are shared state: the image is replaced where
// a test needs a clean start, and the table is reset after each test.
constexpr int kWidth = 80;
constexpr int kHeight = 60;
constexpr COLORREF kSentinel = Rgb(1, 2, 3);  // what the window showed before any copy
// Face, highlight, shadow and black all differ, so a frame edge drawn in the wrong one of them
// fails the comparison.
constexpr COLORREF kFace = Rgb(200, 180, 160);
constexpr COLORREF kHighlight = Rgb(250, 240, 230);
constexpr COLORREF kShadow = Rgb(90, 80, 70);
constexpr COLORREF kBlack = Rgb(0, 0, 0);

// Goes channel by channel because QRgb keeps red in the high color byte and COLORREF keeps it in
// the low one; comparing the raw numbers would swap red and blue.
COLORREF ColorAt(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return Rgb(uint8_t(qRed(pixel)), uint8_t(qGreen(pixel)), uint8_t(qBlue(pixel)));
}

// The mask clears the top byte that ~ sets, so the result can equal a value built by Rgb. Example:
// (200, 180, 160) becomes (55, 75, 95).
COLORREF Inverse(COLORREF color) { return ~color & 0x00FFFFFFu; }

QImage NewFrame()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Must stay the same color as kSentinel: tests count sentinel pixels to learn what no copy has
    // reached.
    image.fill(qRgb(1, 2, 3));
    return image;
}

// Adds up the comparison results, each 0 or 1. An exact match is required, so blended pixels at
// the edges of letters do not count as the text color.
int CountOf(const QImage& image, COLORREF color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += ColorAt(image, x, y) == color;
    return count;
}

// Builds a separate font object on each call, so a test may change its font without affecting
// another's.
FontRef NewFont(const char* name, int64_t sizeCy, bool bold)
{
    FontRef font = StdFont::Create();
    font->SetName(name);
    font->SetSize(sizeCy);
    font->SetBold(bold);
    return font;
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = NewFrame();
        // The context holds the address of m_frame, so tests may assign a new image to the member
        // but must not let it go away before the context does.
        m_window = CreateImageDC(&m_frame);
        // The surface reads these on its first frame, so they have to be in the table before a
        // test draws one.
        SetSysColor(COLOR_BTNFACE, kFace);
        SetSysColor(COLOR_BTNHIGHLIGHT, kHighlight);
        SetSysColor(COLOR_BTNSHADOW, kShadow);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the image still exists when its
        // context is released. The color table is not part of the fixture and would carry over
        // into the next test without the reset.
        DeleteDC(m_window);
        ResetSysColors();
    }

    // What the surface holds, as it reaches the window.
    const QImage& Shown(OffScreenDC& surface)
    {
        // Copies the whole surface, -1 standing for its own width and height. The result is a
        // reference to m_frame, so the next copy or reassignment changes it; a caller that keeps a
        // picture must take a copy().
        surface.BlastToScreen(0, 0, -1, -1);
        return m_frame;
    }

    // Checks a rectangle of the window against a map: one character per pixel, a row per string.
    void ExpectPixels(int left, int top, const std::vector<std::string>& rows, const std::map<char, COLORREF>& colors)
    {
        // Looks up each character with at(), so one that is missing from the color map throws and
        // fails the test instead of passing unnoticed.
        for (size_t j = 0; j < rows.size(); ++j)
            for (size_t i = 0; i < rows[j].size(); ++i)
                EXPECT_EQ(ColorAt(m_frame, left + int(i), top + int(j)), colors.at(rows[j][i]))
                    << "pixel " << left + int(i) << "," << top + int(j);
    }

    QImage m_frame;
    HDC m_window = nullptr;
};

TEST_F(SurfaceTest, FillRectPaintsExactlyItsPixels)
{
    constexpr COLORREF kBase = Rgb(255, 255, 255);
    constexpr COLORREF kFill = Rgb(10, 100, 250);
    OffScreenDC surface;
    surface.Initialize(m_window, kWidth, kHeight);
    surface.FillRect(0, 0, kWidth, kHeight, kBase, "", 0);
    surface.FillRect(10, 20, 30, 5, kFill, "", 0);
    EXPECT_EQ(surface.BackColor(), kFill);  // the fill's color stays the background color
    const QImage& shown = Shown(surface);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Right and bottom edges are exclusive: left 10 with width 30 covers columns 10 to 39,
            // and top 20 with height 5 covers rows 20 to 24.
            const bool isInside = x >= 10 && x < 40 && y >= 20 && y < 25;
            ASSERT_EQ(ColorAt(shown, x, y), isInside ? kFill : kBase) << x << "," << y;
        }
}

TEST_F(SurfaceTest, EmptyAndNegativeSizesFillNothing)
{
    OffScreenDC surface;
    surface.Initialize(m_window, kWidth, kHeight);
    surface.FillRect(0, 0, kWidth, kHeight, kBlack, "", 0);
    // The caption matters here: with zero width or negative height its letters must be clipped
    // away along with the fill, or the count of black pixels would drop.
    surface.FillRect(10, 10, 0, 20, Rgb(255, 0, 0), "Hi", 0);
    surface.FillRect(10, 10, 20, -3, Rgb(255, 0, 0), "Hi", 0);
    surface.FillRect(-1000000, INT_MIN, 2000000, INT_MAX, Rgb(0, 255, 0), "", 0);  // ends at y = -1
    EXPECT_EQ(CountOf(Shown(surface), kBlack), kWidth * kHeight);
}

// The placement table, checked against the drawing layer's own text output at the expected spot.
TEST_F(SurfaceTest, CaptionIsPlacedByItsAlignment)
{
    struct Row {
        // Codes 0 to 8 combine two choices. The remainder by 3 gives centre, left or right; the
        // quotient gives centre, top or bottom. Example: 5 has remainder 2 and quotient 1, so the
        // caption sits at the top right.
        int32_t align;
        int32_t left, top, width, height;
        bool isFiveNarrower = false;  // the rectangle is 5 pixels narrower than the caption
        bool isHidden = false;        // the caption lies wholly outside the rectangle
    };
    const Row rows[] = {
        {0, 10, 8, 50, 30},  {1, 10, 8, 50, 30},  {2, 10, 8, 50, 30},
        {3, 10, 8, 50, 30},  {4, 10, 8, 50, 30},  {5, 10, 8, 50, 30},
        {6, 10, 8, 50, 30},  {7, 10, 8, 50, 30},  {8, 10, 8, 50, 30},
        {0, 20, 15, 0, 30, true},
        {0, 0, 0, 40, 7},    // shorter than the text: centred above and below
        {9, 0, 0, 40, 30},   // outside the table: at the surface's origin, clipped
        {-1, 0, 0, 40, 30},
        {9, 30, 20, 30, 20, false, true},  // at the origin, so clipped away entirely
    };
    constexpr COLORREF kFill = Rgb(255, 255, 255);
    constexpr COLORREF kText = Rgb(160, 0, 40);
    const std::string caption = "Sep";

    QImage expected = NewFrame();
    HDC reference = CreateImageDC(&expected);  // a device context with the same own font
    Size extent;
    // Measured rather than hard-coded, so the expected positions follow whatever font is
    // installed. The 3 is the length of the caption.
    ASSERT_TRUE(GetTextExtentPoint32A(reference, caption, 3, &extent));
    SetBkColor(reference, kFill);
    SetTextColor(reference, kText);

    for (const Row& row : rows) {
        // Derived from the measured text so that the width difference is exactly -5, whatever the
        // font.
        const int32_t width = row.isFiveNarrower ? extent.Width - 5 : row.width;
        int32_t x = 0;
        int32_t y = 0;
        // Codes outside the table skip the formulas and leave the caption at 0, 0.
        if (row.align >= 0 && row.align <= 8) {
            const int32_t horizontal = row.align % 3;
            const int32_t vertical = row.align / 3;
            // Margins are 3 pixels. With left 10 and width 50, left alignment starts at 13 and
            // right alignment ends at 57, so it starts at 57 minus the text width.
            x = horizontal == 0 ? row.left + (width - extent.Width) / 2
                : horizontal == 1 ? row.left + 3 : row.left + width - 3 - extent.Width;
            y = vertical == 0 ? row.top + (row.height - extent.Height) / 2
                : vertical == 1 ? row.top + 3 : row.top + row.height - 3 - extent.Height;
        }
        if (row.isFiveNarrower) {
            // The row has left 20 and a difference of -5; -5 / 2 is -2 in C++, giving 18. Rounding
            // down would give 17.
            EXPECT_EQ(x, row.left - 2);  // the halving truncates toward zero
        }

        expected = NewFrame();
        const Rect rect{row.left, row.top, row.left + width, row.top + row.height};
        // ETO_OPAQUE fills the rectangle with the background color and ETO_CLIPPED cuts the text
        // at its edges, which is the look FillRect has to match.
        ExtTextOutA(reference, x, y, ETO_OPAQUE | ETO_CLIPPED, &rect, caption, 3, nullptr);

        m_frame = NewFrame();
        OffScreenDC surface;
        surface.Initialize(m_window, kWidth, kHeight);
        // Covers the surface in the sentinel color so that the area around the rectangle equals
        // the untouched part of the expected image; the comparison below takes in the whole
        // window.
        surface.FillRect(0, 0, kWidth, kHeight, kSentinel, "", 0);
        surface.SetTextColor(kText);
        surface.FillRect(row.left, row.top, width, row.height, kFill, caption, row.align);
        ASSERT_EQ(Shown(surface), expected) << "alignment " << row.align << " in " << row.left << "," << row.top;
        if (row.isHidden) {
            EXPECT_EQ(CountOf(m_frame, kText), 0);
        } else {
            // Guards the image comparison: two pictures that both lack the caption would be equal
            // as well.
            EXPECT_GT(CountOf(m_frame, kText), 0) << "alignment " << row.align;
        }
    }
    DeleteDC(reference);
}

// A fixed 4 x 4 raised frame: H highlight, S shadow, F face.
TEST_F(SurfaceTest, RaisedFrameOfFourByFour)
{
    OffScreenDC surface;
    surface.Initialize(m_window, kWidth, kHeight);
    surface.FillRect(0, 0, kWidth, kHeight, kBlack, "", 0);
    // The shadow owns the top right and bottom left corners, so the highlight runs three pixels
    // along the top and three down the left side.
    surface.Draw3DRect(0, 0, 4, 4, "", 0, FrameStyle::Raised);
    Shown(surface);
    ExpectPixels(0, 0, {"HHHS", "HFFS", "HFFS", "SSSS"},
                 {{'H', kHighlight}, {'S', kShadow}, {'F', kFace}});
    // The first pixels past the right and bottom edges must keep the black base, which catches a
    // frame drawn one pixel too large.
    EXPECT_EQ(ColorAt(m_frame, 4, 0), kBlack);
    EXPECT_EQ(ColorAt(m_frame, 0, 4), kBlack);
    EXPECT_EQ(surface.BackColor(), kFace);
}

// Runs the same 6 x 5 frame through the four named styles and two values outside them. Unknown
// values keep the normal face but get black edges; Pushed is the one style here whose face is
// inverted.
TEST_F(SurfaceTest, FrameColorsOfEveryStyle)
{
    struct Row {
        FrameStyle appearance;
        COLORREF topLeft;
        COLORREF bottomRight;
        COLORREF face;
    };
    const Row rows[] = {
        {FrameStyle::Raised, kHighlight, kShadow, kFace},
        {FrameStyle::Flat, kShadow, kShadow, kFace},
        {FrameStyle::Sunken, kShadow, kHighlight, kFace},
        {FrameStyle::Pushed, kBlack, kHighlight, Inverse(kFace)},
        {FrameStyle(4), kBlack, kBlack, kFace},
        {FrameStyle(-1), kBlack, kBlack, kFace},
    };
    // The bottom right color is laid over both shared corners, so T covers five pixels of the top
    // row and four of the left column.
    const std::vector<std::string> map = {"TTTTTB", "TFFFFB", "TFFFFB", "TFFFFB", "BBBBBB"};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.appearance));
        OffScreenDC surface;
        surface.Initialize(m_window, kWidth, kHeight);
        surface.FillRect(0, 0, kWidth, kHeight, Rgb(7, 7, 7), "", 0);
        surface.Draw3DRect(5, 6, 6, 5, "", 0, row.appearance);
        Shown(surface);
        ExpectPixels(5, 6, map, {{'T', row.topLeft}, {'B', row.bottomRight}, {'F', row.face}});
        // The frame covers 6 x 5 = 30 pixels; all the others must still show the base color.
        EXPECT_EQ(CountOf(m_frame, Rgb(7, 7, 7)), kWidth * kHeight - 30);
    }
}

TEST_F(SurfaceTest, PushedInvertsFaceAndCaptionButNotTheFrame)
{
    constexpr COLORREF kText = Rgb(0, 0, 200);
    // Returns a deep copy because the next call replaces m_frame, and the two pictures are
    // compared afterwards.
    auto draw = [&](FrameStyle appearance) {
        m_frame = NewFrame();
        OffScreenDC surface;
        surface.Initialize(m_window, kWidth, kHeight);
        surface.SetTextColor(kText);
        surface.Draw3DRect(4, 4, 40, 24, "30", 0, appearance);
        EXPECT_EQ(surface.TextColor(), kText);  // the frame never touches the text color
        return Shown(surface).copy();
    };
    const QImage raised = draw(FrameStyle::Raised);
    const QImage pushed = draw(FrameStyle::Pushed);
    int captionPixels = 0;
    // Covers the inside of the frame. The rectangle spans columns 4 to 43 and rows 4 to 27, so
    // leaving out one pixel on each side gives 5 to 42 and 5 to 26.
    for (int y = 5; y < 27; ++y)
        for (int x = 5; x < 43; ++x) {
            ASSERT_EQ(ColorAt(pushed, x, y), Inverse(ColorAt(raised, x, y))) << x << "," << y;
            captionPixels += ColorAt(pushed, x, y) == Inverse(kText);
        }
    // Without this the inversion check could pass on a bare face. The caption's (0, 0, 200) must
    // show up as (255, 255, 55).
    EXPECT_GT(captionPixels, 0);
    // Black ends one pixel before the right and bottom edges, where the highlight takes over the
    // corners. None of these edge pixels is inverted.
    for (int x = 4; x < 43; ++x) EXPECT_EQ(ColorAt(pushed, x, 4), kBlack) << x;
    for (int y = 4; y < 27; ++y) EXPECT_EQ(ColorAt(pushed, 4, y), kBlack) << y;
    for (int x = 4; x < 44; ++x) EXPECT_EQ(ColorAt(pushed, x, 27), kHighlight) << x;
    for (int y = 4; y < 28; ++y) EXPECT_EQ(ColorAt(pushed, 43, y), kHighlight) << y;
}

TEST_F(SurfaceTest, SystemColorsAreReadOncePerSurface)
{
    OffScreenDC surface;
    surface.Initialize(m_window, kWidth, kHeight);
    // Initialize does not read the table; the three colors stay 0 until the first frame is drawn.
    EXPECT_EQ(surface.ThreeDFaceColor(), 0u);
    EXPECT_EQ(surface.ThreeDHighlightColor(), 0u);
    EXPECT_EQ(surface.ThreeDShadowColor(), 0u);
    surface.Draw3DRect(0, 0, 4, 4, "", 0, FrameStyle::Raised);
    // Changed between two frames of the same surface: the second frame must still use the face
    // color read by the first.
    SetSysColor(COLOR_BTNFACE, Rgb(1, 1, 1));
    surface.Draw3DRect(0, 0, 4, 4, "", 0, FrameStyle::Raised);
    EXPECT_EQ(surface.ThreeDFaceColor(), kFace);
    EXPECT_EQ(surface.ThreeDHighlightColor(), kHighlight);
    EXPECT_EQ(surface.ThreeDShadowColor(), kShadow);
    EXPECT_EQ(ColorAt(Shown(surface), 1, 1), kFace);

    // A black face reads as "not read yet", so every frame reads the table again.
    SetSysColor(COLOR_BTNFACE, kBlack);
    OffScreenDC blackFaced;
    blackFaced.Initialize(m_window, kWidth, kHeight);
    blackFaced.Draw3DRect(0, 0, 4, 4, "", 0, FrameStyle::Raised);
    // The highlight serves as the witness: the face has to stay black for the table to be read
    // again, so a different entry must change to make the second reading visible.
    SetSysColor(COLOR_BTNHIGHLIGHT, Rgb(9, 9, 9));
    blackFaced.Draw3DRect(0, 0, 4, 4, "", 0, FrameStyle::Raised);
    EXPECT_EQ(blackFaced.ThreeDHighlightColor(), Rgb(9, 9, 9));
    EXPECT_EQ(ColorAt(Shown(blackFaced), 0, 0), Rgb(9, 9, 9));
}

// Compares whole pictures of one caption drawn under different sequences of font assignments. Each
// picture comes from a new surface, so no font selection carries over between them; the font
// objects themselves are shared.
class SurfaceFontTest : public SurfaceTest {
protected:
    // The caption drawn after `assign` has set up the surface's fonts.
    QImage CaptionAfter(const std::function<void(OffScreenDC&)>& assign)
    {
        m_frame = NewFrame();
        OffScreenDC surface;
        surface.Initialize(m_window, kWidth, kHeight);
        // Has to run between Initialize and the fill, so that the assignments act on an
        // initialized surface and are complete before the caption is drawn.
        assign(surface);
        surface.FillRect(0, 0, kWidth, kHeight, Rgb(255, 255, 255), "Wed 28", 4);
        return Shown(surface).copy();
    }

    FontRef m_fontA = NewFont("DejaVu Serif", 160000, true);
    FontRef m_fontB = NewFont("DejaVu Sans Mono", 200000, false);
};

TEST_F(SurfaceFontTest, NothingAfterAFontPutsTheOwnFontBack)
{
    const QImage own = CaptionAfter([](OffScreenDC&) {});
    const QImage withA = CaptionAfter([&](OffScreenDC& s) { s.SetFont(m_fontA); });
    // If both fonts produced the same picture, the equality checks below would prove nothing.
    ASSERT_NE(own, withA);
    EXPECT_EQ(CaptionAfter([&](OffScreenDC& s) {
                  s.SetFont(m_fontA);
                  s.SetFont(nullptr);
                  EXPECT_EQ(s.Font(), nullptr);
              }),
              own);
    // Nothing while nothing is held changes nothing.
    EXPECT_EQ(CaptionAfter([&](OffScreenDC& s) { s.SetFont(nullptr); }), own);
}

TEST_F(SurfaceFontTest, FontANothingFontBKeepsTheOwnFontSaved)
{
    const QImage own = CaptionAfter([](OffScreenDC&) {});
    const QImage withB = CaptionAfter([&](OffScreenDC& s) { s.SetFont(m_fontB); });
    const QImage withA = CaptionAfter([&](OffScreenDC& s) { s.SetFont(m_fontA); });
    ASSERT_NE(withA, withB);
    EXPECT_EQ(CaptionAfter([&](OffScreenDC& s) {
                  s.SetFont(m_fontA);
                  s.SetFont(nullptr);
                  // Font B is assigned while nothing is held, so the font it displaces must be the
                  // surface's own one, put back by the step before.
                  s.SetFont(m_fontB);
                  EXPECT_EQ(s.Font(), m_fontB);
              }),
              withB);
    // Had font A's selection been saved, going back to nothing would draw in A.
    EXPECT_EQ(CaptionAfter([&](OffScreenDC& s) {
                  s.SetFont(m_fontA);
                  s.SetFont(nullptr);
                  s.SetFont(m_fontB);
                  s.SetFont(nullptr);
              }),
              own);
    // Font to font without nothing between: the own font stays saved.
    EXPECT_EQ(CaptionAfter([&](OffScreenDC& s) {
                  s.SetFont(m_fontA);
                  s.SetFont(m_fontB);
                  s.SetFont(nullptr);
              }),
              own);
}

// The three pictures share one font object whose bold flag carries over from one step to the next,
// so the order of the steps matters.
TEST_F(SurfaceFontTest, AChangedFontShowsOnlyWhenAssignedAgain)
{
    const FontRef font = NewFont("DejaVu Sans", 120000, false);
    const QImage plain = CaptionAfter([&](OffScreenDC& s) { s.SetFont(font); });
    // The selected handle is the font as it was; the change needs a new assignment.
    EXPECT_EQ(CaptionAfter([&](OffScreenDC& s) {
                  s.SetFont(font);
                  font->SetBold(true);
              }),
              plain);
    const QImage bold = CaptionAfter([&](OffScreenDC& s) {
        // The previous picture left the font bold; it must be plain at the first assignment so
        // that the second one has a change to pick up.
        font->SetBold(false);
        s.SetFont(font);
        font->SetBold(true);
        s.SetFont(font);
    });
    EXPECT_NE(bold, plain);
    // The font is still bold from the step above, so a single assignment on a new surface must
    // give the same picture as assigning it twice.
    EXPECT_EQ(CaptionAfter([&](OffScreenDC& s) { s.SetFont(font); }), bold);
}

TEST_F(SurfaceTest, BlastToScreenCopiesToTheSamePlace)
{
    OffScreenDC surface;
    surface.Initialize(m_window, kWidth, kHeight);
    // Ten-pixel strips with a different red in each, so a copy shifted sideways by a strip shows
    // up. The highest value is 70 * 3 = 210, which fits in a byte.
    for (int x = 0; x < kWidth; x += 10) surface.FillRect(x, 0, 10, kHeight, Rgb(uint8_t(x * 3), 50, 100), "", 0);
    surface.FillRect(0, 30, kWidth, 30, Rgb(9, 99, 199), "", 0);
    // Repeats the pattern as a formula. Example: column 27 lies in the strip starting at 20, so
    // its red is 27 / 10 * 30 = 60, the same as 20 * 3.
    auto drawn = [](int x, int y) { return y >= 30 ? Rgb(9, 99, 199) : Rgb(uint8_t(x / 10 * 30), 50, 100); };

    // The position applies to both source and target: window pixel 5, 6 must receive surface pixel
    // 5, 6, not the surface's corner.
    surface.BlastToScreen(5, 6, 10, 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool isCopied = x >= 5 && x < 15 && y >= 6 && y < 10;
            ASSERT_EQ(ColorAt(m_frame, x, y), isCopied ? drawn(x, y) : kSentinel) << x << "," << y;
        }
    surface.BlastToScreen(0, 0, -2, 10);  // only -1 stands for the surface's size
    surface.BlastToScreen(0, 0, 10, -2);
    // Just the 10 x 4 = 40 pixels of the first copy have changed. No drawn color equals the
    // sentinel, so the count is exact.
    EXPECT_EQ(CountOf(m_frame, kSentinel), kWidth * kHeight - 40);
    surface.BlastToScreen(0, 0, -1, -1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(ColorAt(m_frame, x, y), drawn(x, y)) << x << "," << y;
}

TEST_F(SurfaceTest, BlastToScreenOfAPartialSizeUsesTheSurfaceSize)
{
    OffScreenDC surface;
    surface.Initialize(m_window, 20, 10);  // smaller than the window
    surface.FillRect(0, 0, 20, 10, Rgb(255, 0, 0), "", 0);
    surface.BlastToScreen(0, 0, -1, -1);
    // 20 x 10 = 200 pixels. -1 must resolve to the surface's size, not the window's, and column 20
    // is the first one left alone.
    EXPECT_EQ(CountOf(m_frame, Rgb(255, 0, 0)), 200);
    EXPECT_EQ(ColorAt(m_frame, 19, 9), Rgb(255, 0, 0));
    EXPECT_EQ(ColorAt(m_frame, 20, 9), kSentinel);
}

// Sums that leave the 32-bit range must raise an error instead of wrapping. The margin rows
// isolate the caption's own arithmetic: with top INT_MIN + 2 and height 0 the rectangle is valid,
// but the 3-pixel bottom margin goes one below the minimum.
TEST_F(SurfaceTest, CoordinateOverflowRaisesError6)
{
    struct Row {
        const char* what;
        std::function<void(OffScreenDC&)> call;
        bool isOverflow;
    };
    // The rows that must not throw mark the limits of the rule: INT_MAX + 0 still fits, INT_MIN +
    // INT_MAX is -1, and an alignment outside the table does no placement arithmetic.
    const Row rows[] = {
        {"left + width", [](OffScreenDC& s) { s.FillRect(INT_MAX, 0, 1, 1, 0, "", 0); }, true},
        {"top + height", [](OffScreenDC& s) { s.FillRect(0, INT_MAX, 1, 1, 0, "", 0); }, true},
        {"width - text width", [](OffScreenDC& s) { s.FillRect(0, 0, INT_MIN, 5, 0, "x", 0); }, true},
        // With no caption nothing is measured or placed, so the same rectangle is fine.
        {"no caption", [](OffScreenDC& s) { s.FillRect(0, 0, INT_MIN, 5, 0, "", 0); }, false},
        {"alignment outside", [](OffScreenDC& s) { s.FillRect(0, 0, INT_MIN, 5, 0, "x", 9); }, false},
        {"left margin", [](OffScreenDC& s) { s.FillRect(INT_MAX - 1, 0, 0, 5, 0, "x", 1); }, true},
        {"right margin", [](OffScreenDC& s) { s.FillRect(INT_MIN, 0, 0, 5, 0, "x", 2); }, true},
        {"bottom margin", [](OffScreenDC& s) { s.FillRect(0, INT_MIN + 2, 10, 0, 0, "x", 7); }, true},
        {"frame width - 1", [](OffScreenDC& s) { s.Draw3DRect(0, 0, INT_MIN, 4, "", 0, FrameStyle::Raised); }, true},
        {"face left", [](OffScreenDC& s) { s.Draw3DRect(INT_MAX, 0, 0, 4, "", 0, FrameStyle::Raised); }, true},
        {"invert", [](OffScreenDC& s) { s.InvertRect(0, INT_MAX, 0, 1); }, true},
        {"invert at the limit", [](OffScreenDC& s) { s.InvertRect(INT_MAX, INT_MAX, 0, 0); }, false},
        {"huge but in range", [](OffScreenDC& s) { s.FillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, "y", 0); }, false},
    };
    for (const Row& row : rows) {
        // A new surface per row keeps a call that was cut short by an exception from affecting the
        // next one.
        OffScreenDC surface;
        surface.Initialize(m_window, kWidth, kHeight);
        if (!row.isOverflow) {
            EXPECT_NO_THROW(row.call(surface)) << row.what;
            continue;
        }
        try {
            row.call(surface);
            // Reached when the call returns normally, which for these rows is the failure.
            ADD_FAILURE() << row.what << ": no error";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.Number(), kErrOverflow) << row.what;
        }
    }
}

TEST_F(SurfaceTest, WithoutInitializeNothingIsDrawnAndNothingBreaks)
{
    {
        // The inner scope also runs the destructor of a surface that holds a font but was never
        // initialized.
        OffScreenDC surface;
        surface.SetFont(NewFont("DejaVu Sans", 90000, false));
        surface.SetTextColor(Rgb(5, 5, 5));
        surface.FillRect(0, 0, 10, 10, Rgb(255, 0, 0), "x", 0);
        surface.Draw3DRect(0, 0, 10, 10, "x", 0, FrameStyle::Pushed);
        surface.InvertRect(0, 0, 10, 10);
        surface.BlastToScreen(0, 0, -1, -1);
        // Colors stay 0 although red and a text color were passed in, while the assigned font is
        // remembered.
        EXPECT_EQ(surface.BackColor(), 0u);
        EXPECT_EQ(surface.TextColor(), 0u);
        EXPECT_NE(surface.Font(), nullptr);
    }
    OffScreenDC empty;
    // Zero size is a separate case from no Initialize at all. Both copies must leave the window
    // alone, the one that takes the surface's size and the one that asks for the full window.
    empty.Initialize(m_window, 0, 0);  // nothing to show
    empty.FillRect(0, 0, kWidth, kHeight, Rgb(255, 0, 0), "", 0);
    empty.BlastToScreen(0, 0, -1, -1);
    empty.BlastToScreen(0, 0, kWidth, kHeight);
    EXPECT_EQ(CountOf(m_frame, kSentinel), kWidth * kHeight);
}

TEST_F(SurfaceTest, ASecondInitializeStartsAfreshAndKeepsTheFont)
{
    const FontRef font = NewFont("DejaVu Serif", 160000, true);
    QImage once;
    {
        OffScreenDC surface;
        surface.Initialize(m_window, kWidth, kHeight);
        surface.SetFont(font);
        surface.FillRect(0, 0, kWidth, kHeight, Rgb(255, 255, 255), "Mo", 4);
        // Kept as a deep copy because m_frame is replaced before the second surface draws.
        once = Shown(surface).copy();
    }
    m_frame = NewFrame();
    OffScreenDC surface;
    // Starts deliberately small: if the second Initialize kept the 10 x 10 drawing area, the fill
    // and caption would be cut off and the pictures would differ.
    surface.Initialize(m_window, 10, 10);
    surface.SetFont(font);
    // The font is not assigned again after this call, so the caption matches only if Initialize
    // selects the held font into the new drawing area.
    surface.Initialize(m_window, kWidth, kHeight);
    surface.FillRect(0, 0, kWidth, kHeight, Rgb(255, 255, 255), "Mo", 4);
    EXPECT_EQ(Shown(surface), once);
    EXPECT_EQ(surface.Font(), font);
}

}  // namespace
}  // namespace bv
