// The drawing layer against a window-like target: an RGB32 framebuffer behind CreateImageDC.
// Pixels are compared exactly; text is checked by where its ink lies, not by glyph shapes.
#include <QFontMetrics>
#include <QImage>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_bitmap.h"
#include "platform/qt/gdi_qt.h"

namespace bv {
namespace {

// Calls the drawing functions on a small in-memory frame and compares the result with a simple
// model worked out pixel by pixel. WindowTest owns the frame and the context that draws into it,
// so a change made through m_window is visible in m_frame at once. A typical test lists awkward
// rectangles or positions in a table, resets the frame for each row, makes one call and then
// checks the whole frame, inside and outside the expected area. Contains, Inverse and InkOf form
// the model. It uses 64-bit arithmetic where coordinates near INT_MIN and INT_MAX would overflow
// an int.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The frame is filled with the same color written as qRgb(12, 34, 56); the two have to be changed
// together.
constexpr COLORREF kBackground = Rgb(12, 34, 56);

// Converts channel by channel because the layouts differ: a COLORREF has red in its low byte, a
// QRgb has blue there. Comparing the raw numbers would swap the two.
COLORREF ColorAt(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return Rgb(uint8_t(qRed(pixel)), uint8_t(qGreen(pixel)), uint8_t(qBlue(pixel)));
}

// The mask clears the top byte that ~ sets, so the result compares equal to what ColorAt returns:
// (12, 34, 56) becomes (243, 221, 199).
COLORREF Inverse(COLORREF color) { return ~color & 0x00FFFFFFu; }

// The smallest box holding every pixel that differs from `background`.
struct Ink {
    // The extreme starting values let the first differing pixel set all four sides. Without such a
    // pixel they stay as they are and describe no box, so `count` has to be checked before the
    // sides are used.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;  // inclusive
    int bottom = INT_MIN;
    int count = 0;
};

Ink InkOf(const QImage& image, COLORREF background)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (ColorAt(image, x, y) == background) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
            ++ink.count;
        }
    }
    return ink;
}

// Left and top are inside, right and bottom are not, so a rectangle with no width or with its
// sides reversed contains nothing. Comparing without subtracting keeps it valid for INT_MIN and
// INT_MAX.
bool Contains(const Rect& rect, int x, int y)
{
    return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = QImage(kWidth, kHeight, QImage::Format_RGB32);
        m_frame.fill(qRgb(12, 34, 56));
        m_window = CreateImageDC(&m_frame);
        ASSERT_NE(m_window, nullptr);
    }
    // The system colors are shared by the whole process, so they are put back after each test.
    void TearDown() override
    {
        for (HDC dc : m_memoryDCs) DeleteDC(dc);
        DeleteDC(m_window);
        ResetSysColors();
    }

    // A memory device context holding a color bitmap of the window's size, filled with `color`.
    HDC NewColorDC(COLORREF color)
    {
        HDC dc = CreateCompatibleDC(m_window);
        m_memoryDCs.push_back(dc);
        // The bitmap is made compatible with the window, not with `dc`: a fresh memory context
        // holds a monochrome bitmap, and asking for one like it would give no colors.
        SelectObject(dc, CreateCompatibleBitmap(m_window, kWidth, kHeight));
        SetBkColor(dc, color);
        const Rect all{0, 0, kWidth, kHeight};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, {}, 0, nullptr);
        return dc;
    }

    // Fills with a different color at every pixel, so misplaced copies and inversions show.
    void PaintGradient(QImage& image)
    {
        // The products stay within a byte for this frame: at most 63 * 4 = 252, 47 * 5 = 235 and
        // (63 + 47) * 2 = 220. Red alone gives the column and green the row.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
    }

    // m_window draws into this very object through its address, so it has to live until TearDown
    // has deleted the context.
    QImage m_frame;
    HDC m_window = nullptr;
    // Contexts that TearDown deletes. A test that calls DeleteDC itself must not put its context
    // in here, or it would be deleted twice.
    std::vector<HDC> m_memoryDCs;
};

TEST_F(WindowTest, OpaqueFillCoversExactlyTheClippedRectangle)
{
    struct Row {
        Rect rect;
        Rect expected;  // what lies inside the window
    };
    // The rows with INT_MIN and INT_MAX have widths that don't fit an int, so clipping has to
    // happen before any subtraction.
    const Row rows[] = {
        {{10, 20, 40, 25}, {10, 20, 40, 25}},
        {{-5, -7, 3, 2}, {0, 0, 3, 2}},
        {{60, 40, INT_MAX, INT_MAX}, {60, 40, kWidth, kHeight}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, kWidth, kHeight}},
        {{30, 10, 30, 20}, {}},          // no width
        {{40, 10, 20, 20}, {}},          // right before left
        {{5, 30, 9, 29}, {}},            // bottom before top
        {{70, 50, 80, 60}, {}},          // beyond the window
        {{INT_MIN, 0, INT_MIN + 5, 9}, {}},
    };
    constexpr COLORREF kFill = Rgb(200, 100, 50);  // distinct channels catch a red/blue swap
    for (const Row& row : rows) {
        // Starts each row from a plain frame, so that the fill of the previous row can't hide a
        // missing one.
        m_frame.fill(qRgb(12, 34, 56));
        SetBkColor(m_window, kFill);
        EXPECT_TRUE(ExtTextOutA(m_window, 0, 0, ETO_OPAQUE, &row.rect, {}, 0, nullptr));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Pixels outside the expected area are compared as well, which catches a fill that
                // is one row or column too large.
                const COLORREF expected = Contains(row.expected, x, y) ? kFill : kBackground;
                ASSERT_EQ(ColorAt(m_frame, x, y), expected)
                    << "rect " << row.rect.Left << "," << row.rect.Top << "," << row.rect.Right << ","
                    << row.rect.Bottom << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(WindowTest, ColorsAreHeldPerDeviceContext)
{
    EXPECT_EQ(GetBkColor(m_window), Rgb(255, 255, 255));
    EXPECT_EQ(GetTextColor(m_window), Rgb(0, 0, 0));
    // The setters return the color they replace, here still the default.
    EXPECT_EQ(SetBkColor(m_window, Rgb(1, 2, 3)), Rgb(255, 255, 255));
    EXPECT_EQ(SetTextColor(m_window, Rgb(4, 5, 6)), Rgb(0, 0, 0));
    EXPECT_EQ(GetBkColor(m_window), Rgb(1, 2, 3));
    EXPECT_EQ(GetTextColor(m_window), Rgb(4, 5, 6));
    // Created after the window's colors were changed, yet it must start with the defaults and not
    // inherit them.
    HDC memory = CreateCompatibleDC(m_window);
    EXPECT_EQ(GetBkColor(memory), Rgb(255, 255, 255));
    EXPECT_EQ(GetTextColor(memory), Rgb(0, 0, 0));
    DeleteDC(memory);
}

TEST_F(WindowTest, InvertRectNegatesEveryPixelOnceAndTwiceRestores)
{
    PaintGradient(m_frame);
    const QImage before = m_frame.copy();
    // The second row reaches past the left and bottom sides of the window, the third covers all of
    // it, and the last has no width and must change nothing.
    const Rect rows[] = {{3, 4, 20, 9}, {-10, 40, 10, kHeight + 10}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {8, 8, 8, 20}};
    for (const Rect& rect : rows) {
        ASSERT_TRUE(InvertRect(m_window, &rect));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF original = ColorAt(before, x, y);
                ASSERT_EQ(ColorAt(m_frame, x, y), Contains(rect, x, y) ? Inverse(original) : original) << x << "," << y;
                // RGB32 keeps its alpha byte at 0xFF; pixel() would hide a lost one.
                ASSERT_EQ(reinterpret_cast<const QRgb*>(m_frame.constScanLine(y))[x] >> 24, 0xFFu);
            }
        }
        ASSERT_TRUE(InvertRect(m_window, &rect));
        // Comparing with the first copy after each row also means the next row starts from the
        // gradient again.
        ASSERT_EQ(m_frame, before);
    }
}

TEST_F(WindowTest, FocusRectInvertsEveryOtherOutlinePixelAndTwiceRestores)
{
    // In the narrow rows two sides share the same pixels. Each dot there must be inverted once:
    // inverting it for both sides would restore it and leave a gap. The two rows whose outline
    // lies wholly outside the window must leave the frame as it was.
    const Rect rows[] = {
        {2, 3, 12, 10},   // even width, even height
        {5, 5, 14, 12},   // odd width and height: the far corners are dots too
        {20, 6, 21, 15},  // one pixel wide
        {20, 30, 31, 31}, // one pixel high
        {40, 40, 41, 41}, // one pixel
        {-3, -4, kWidth + 5, kHeight + 2},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {50, 2, 70, 9},   // right edge outside the window
    };
    PaintGradient(m_frame);
    const QImage before = m_frame.copy();
    for (const Rect& rect : rows) {
        ASSERT_TRUE(DrawFocusRect(m_window, &rect));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Widened to 64 bits because the distances below don't fit an int when a side is
                // INT_MIN: x - INT_MIN is already 2147483648 at x = 0.
                const bool isOutline = Contains(rect, x, y) && (x == rect.Left || y == rect.Top ||
                                                                 int64_t{x} == int64_t{rect.Right} - 1 ||
                                                                 int64_t{y} == int64_t{rect.Bottom} - 1);
                // Dots are counted from the top left corner, by the sum of both distances. For {5,
                // 5, 14, 12} the far corner is (13, 11), 8 + 6 = 14 is even and it is a dot; for
                // {2, 3, 12, 10} it is (11, 9), 9 + 6 = 15 is odd and it is not.
                const bool isDot = isOutline && ((int64_t{x} - rect.Left + int64_t{y} - rect.Top) % 2 == 0);
                const COLORREF original = ColorAt(before, x, y);
                ASSERT_EQ(ColorAt(m_frame, x, y), isDot ? Inverse(original) : original)
                    << "rect " << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom << " at "
                    << x << "," << y;
            }
        }
        ASSERT_TRUE(DrawFocusRect(m_window, &rect));
        ASSERT_EQ(m_frame, before);
    }
    // Two pixels worked out by hand, so the pattern's starting point doesn't rest on the formula
    // above alone.
    const Rect first = rows[0];
    DrawFocusRect(m_window, &first);
    EXPECT_EQ(ColorAt(m_frame, 2, 3), Inverse(ColorAt(before, 2, 3)));  // the first dot is the corner
    EXPECT_EQ(ColorAt(m_frame, 3, 3), ColorAt(before, 3, 3));
}

TEST_F(WindowTest, EmptyFocusRectDrawsNothing)
{
    PaintGradient(m_frame);
    const QImage before = m_frame.copy();
    // No width, no height, and both pairs of sides reversed: the calls succeed without touching a
    // pixel.
    for (const Rect& rect : {Rect{5, 5, 5, 20}, Rect{5, 5, 20, 5}, Rect{20, 20, 10, 10}}) {
        EXPECT_TRUE(DrawFocusRect(m_window, &rect));
        EXPECT_EQ(m_frame, before);
    }
}

TEST_F(WindowTest, BitBltCopiesTheRectangleClippedToBothImages)
{
    struct Row {
        int32_t x, y, width, height, sourceX, sourceY;
    };
    const Row rows[] = {
        {0, 0, kWidth, kHeight, 0, 0},
        {5, 6, 10, 7, 20, 30},
        {-4, -3, 12, 10, 0, 0},             // destination partly above and left of the window
        {50, 40, 30, 30, 50, 40},           // past the bottom-right corner of both
        {10, 10, 20, 20, -5, -8},           // source partly outside its image
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
        {0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {3, 3, -5, 10, 0, 0},               // a negative size copies nothing
    };
    QImage source(kWidth, kHeight, QImage::Format_RGB32);
    // Every source pixel has its own color, so a copy that is shifted by one can't match.
    PaintGradient(source);
    HDC sourceDC = CreateImageDC(&source);
    for (const Row& row : rows) {
        m_frame.fill(qRgb(12, 34, 56));
        ASSERT_TRUE(BitBlt(m_window, row.x, row.y, row.width, row.height, sourceDC, row.sourceX, row.sourceY, SRCCOPY));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // i and j are the offsets within the requested rectangle, and sx and sy the source
                // pixel that belongs to them. For {10, 10, 20, 20, -5, -8} the source begins at i
                // = 5 and j = 8, so copying starts at window pixel (15, 18) with source pixel (0,
                // 0), and the strips to its left and above keep the background.
                const int64_t i = int64_t{x} - row.x;
                const int64_t j = int64_t{y} - row.y;
                const int64_t sx = row.sourceX + i;
                const int64_t sy = row.sourceY + j;
                // A pixel is copied only if it lies in the requested rectangle and its source
                // pixel exists. A negative width or height fails the first condition everywhere.
                const bool isCopied = i >= 0 && i < row.width && j >= 0 && j < row.height && sx >= 0 &&
                                      sx < kWidth && sy >= 0 && sy < kHeight;
                const COLORREF expected = isCopied ? ColorAt(source, int(sx), int(sy)) : kBackground;
                ASSERT_EQ(ColorAt(m_frame, x, y), expected) << "row at " << row.x << "," << row.y << " pixel " << x
                                                            << "," << y;
            }
        }
    }
    DeleteDC(sourceDC);
}

TEST_F(WindowTest, BitBltWithinOneImageReadsThePixelsAsTheyWere)
{
    PaintGradient(m_frame);
    const QImage before = m_frame.copy();
    // Source and destination overlap, shifted by one pixel down and right. A copy going forward in
    // place would read pixels it had just written and smear the first ones across the square.
    ASSERT_TRUE(BitBlt(m_window, 1, 1, 20, 20, m_window, 0, 0, SRCCOPY));
    for (int y = 1; y <= 20; ++y)
        for (int x = 1; x <= 20; ++x) ASSERT_EQ(ColorAt(m_frame, x, y), ColorAt(before, x - 1, y - 1));
}

TEST_F(WindowTest, BitBltRefusesOtherRasterOperations)
{
    // The source is red throughout, so even a partial copy would show in the frame.
    HDC source = NewColorDC(Rgb(255, 0, 0));
    EXPECT_FALSE(BitBlt(m_window, 0, 0, kWidth, kHeight, source, 0, 0, 0x00EE0086));
    EXPECT_EQ(ColorAt(m_frame, 0, 0), kBackground);
}

TEST_F(WindowTest, CompatibleBitmapTakesTheFormatOfTheDeviceContextGiven)
{
    HDC memory = CreateCompatibleDC(m_window);
    m_memoryDCs.push_back(memory);
    ASSERT_NE(ImageOf(memory), nullptr);
    EXPECT_EQ(ImageOf(memory)->format(), QImage::Format_Mono);  // a fresh memory DC's own bitmap
    EXPECT_EQ(ImageOf(memory)->size(), QSize(1, 1));

    struct Row {
        // The context passed to CreateCompatibleBitmap, which decides the format. The one the
        // bitmap is later selected into has no say in it.
        HDC from;
        QImage::Format format;
    };
    HDC colorMemory = NewColorDC(Rgb(0, 0, 0));
    // The two memory contexts give different formats because of the bitmaps they hold: the
    // untouched one has its own monochrome bitmap, the other a color one.
    for (const Row& row : {Row{m_window, QImage::Format_RGB32}, Row{memory, QImage::Format_Mono},
                           Row{colorMemory, QImage::Format_RGB32}}) {
        HDC target = CreateCompatibleDC(m_window);
        const HBITMAP bitmap = CreateCompatibleBitmap(row.from, 7, 5);
        ASSERT_TRUE(bitmap);
        ASSERT_TRUE(SelectObject(target, bitmap));
        EXPECT_EQ(ImageOf(target)->format(), row.format);
        EXPECT_EQ(ImageOf(target)->size(), QSize(7, 5));
        // 3780 dots per meter is 96 dots per inch: 96 / 0.0254 is about 3779.5.
        EXPECT_EQ(ImageOf(target)->dotsPerMeterX(), 3780);
        DeleteDC(target);
    }
}

TEST_F(WindowTest, BitmapsOfNoSizeAndAbsurdSizes)
{
    // A size of zero or less still yields an object that can be selected; it is the image behind
    // it that is null.
    for (const auto& [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, -5}, std::pair{INT_MIN, 3}}) {
        const HBITMAP empty = CreateCompatibleBitmap(m_window, width, height);
        ASSERT_TRUE(empty);  // a bitmap without pixels, on which everything is clipped away
        HDC memory = CreateCompatibleDC(m_window);
        SelectObject(memory, empty);
        EXPECT_TRUE(ImageOf(memory)->isNull());
        const Rect all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        EXPECT_TRUE(ExtTextOutA(memory, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &all, "x", 1, nullptr));
        EXPECT_TRUE(InvertRect(memory, &all));
        EXPECT_TRUE(DrawFocusRect(memory, &all));
        // Copying from an image without pixels succeeds and writes nothing, which the check after
        // the loop confirms for all four sizes.
        EXPECT_TRUE(BitBlt(m_window, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY));
        DeleteDC(memory);
    }
    EXPECT_EQ(ColorAt(m_frame, 0, 0), kBackground);
    EXPECT_FALSE(CreateCompatibleBitmap(m_window, INT_MAX, INT_MAX));
    // Each side is reasonable alone, but at four bytes a pixel the two make 4,096,000,000 bytes,
    // more than an int can hold.
    EXPECT_FALSE(CreateCompatibleBitmap(m_window, 32000, 32000));
}

TEST_F(WindowTest, SelectObjectReturnsTheDisplacedObjectOfTheSameKind)
{
    HDC memory = CreateCompatibleDC(m_window);
    m_memoryDCs.push_back(memory);
    const HBITMAP first = CreateCompatibleBitmap(m_window, 4, 4);
    const HBITMAP second = CreateCompatibleBitmap(m_window, 6, 6);
    const HFONT font = std::make_shared<FontObject>(FontDesc{"DejaVu Serif", 120000});

    // A memory context starts with a bitmap and a font of its own. Both are kept here so that they
    // can be selected back at the end.
    const HGDIOBJ ownBitmap = SelectObject(memory, first);
    ASSERT_TRUE(ownBitmap);
    EXPECT_NE(ownBitmap, HGDIOBJ(first));
    const HGDIOBJ ownFont = SelectObject(memory, font);  // a font leaves the bitmap in place
    // The returned object has the general type, so the cast is what shows that a font came back
    // and not the bitmap.
    ASSERT_TRUE(std::dynamic_pointer_cast<FontObject>(ownFont));
    EXPECT_EQ(std::dynamic_pointer_cast<FontObject>(ownFont)->Desc.SizeCy, 80000);  // 8 pt
    EXPECT_EQ(ImageOf(memory)->size(), QSize(4, 4));
    // From here on, each selection must return what the previous one of the same kind put in,
    // whatever was selected of the other kind in between.
    EXPECT_EQ(SelectObject(memory, second), HGDIOBJ(first));
    EXPECT_EQ(SelectObject(memory, ownFont), HGDIOBJ(font));
    EXPECT_EQ(SelectObject(memory, ownBitmap), HGDIOBJ(second));
    EXPECT_EQ(ImageOf(memory)->size(), QSize(1, 1));
    EXPECT_FALSE(SelectObject(memory, nullptr));
}

TEST_F(WindowTest, BitmapSelectionRules)
{
    // Not added to m_memoryDCs, because the test deletes it halfway through.
    HDC one = CreateCompatibleDC(m_window);
    HDC other = CreateCompatibleDC(m_window);
    m_memoryDCs.push_back(other);
    const HBITMAP bitmap = CreateCompatibleBitmap(m_window, 3, 3);

    EXPECT_FALSE(SelectObject(m_window, bitmap));  // a window keeps its framebuffer
    const HGDIOBJ own = SelectObject(one, bitmap);
    EXPECT_FALSE(SelectObject(other, bitmap));     // one device context at a time
    EXPECT_FALSE(DeleteObject(bitmap));            // not while selected

    // Colors the bitmap while the first context holds it, so that its contents can be recognized
    // in the second.
    SetBkColor(one, Rgb(9, 8, 7));
    const Rect all{0, 0, 3, 3};
    ExtTextOutA(one, 0, 0, ETO_OPAQUE, &all, {}, 0, nullptr);
    DeleteDC(one);  // the bitmap outlives the device context that drew into it
    // Possible only because deleting the first context released the bitmap; the same call was
    // refused above.
    ASSERT_TRUE(SelectObject(other, bitmap));
    EXPECT_EQ(ColorAt(*ImageOf(other), 2, 2), Rgb(9, 8, 7));

    // Selecting something else is what frees the bitmap for the DeleteObject call that follows.
    EXPECT_EQ(SelectObject(other, own), HGDIOBJ(bitmap));  // a deleted DC's bitmap lives on with its holder
    EXPECT_TRUE(DeleteObject(bitmap));
    // A handle kept after deletion stays usable as a pointer, but each further use of the object
    // is refused.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(SelectObject(other, bitmap));  // a deleted bitmap is gone
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST_F(WindowTest, EveryCallToleratesANullDeviceContext)
{
    const Rect rect{0, 0, 10, 10};
    Size size{7, 7};
    EXPECT_FALSE(CreateCompatibleBitmap(nullptr, 5, 5));
    // The bitmap is a valid one, so the null context is the only reason left to refuse.
    EXPECT_FALSE(SelectObject(nullptr, CreateCompatibleBitmap(m_window, 2, 2)));
    EXPECT_FALSE(DeleteDC(nullptr));
    // The color functions have no separate error value: the 0 returned here is also what Rgb(0, 0,
    // 0) gives.
    EXPECT_EQ(SetBkColor(nullptr, Rgb(1, 1, 1)), 0u);
    EXPECT_EQ(GetBkColor(nullptr), 0u);
    EXPECT_EQ(SetTextColor(nullptr, Rgb(1, 1, 1)), 0u);
    EXPECT_EQ(GetTextColor(nullptr), 0u);
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "abc", 3, &size));
    EXPECT_FALSE(ExtTextOutA(nullptr, 0, 0, ETO_OPAQUE, &rect, "abc", 3, nullptr));
    EXPECT_FALSE(InvertRect(nullptr, &rect));
    EXPECT_FALSE(DrawFocusRect(nullptr, &rect));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 5, 5, m_window, 0, 0, SRCCOPY));
    // Here the target is valid and the source is null, so the frame must stay untouched; the
    // background is checked below.
    EXPECT_FALSE(BitBlt(m_window, 0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(ImageOf(nullptr), nullptr);
    EXPECT_EQ(CreateImageDC(nullptr), nullptr);
    EXPECT_EQ(ColorAt(m_frame, 0, 0), kBackground);

    HDC screenLike = CreateCompatibleDC(nullptr);  // compatible with the screen
    ASSERT_NE(screenLike, nullptr);
    EXPECT_TRUE(DeleteDC(screenLike));
}

TEST_F(WindowTest, TextExtentMeasuresCharactersInTheSelectedFont)
{
    Size empty, wed, wednesdayPrefix, bigWed, umlaut, umlautPrefix;
    ASSERT_TRUE(GetTextExtentPoint32A(m_window, "", 0, &empty));
    ASSERT_TRUE(GetTextExtentPoint32A(m_window, "Wed", 3, &wed));
    // The count limits what is measured: only "Wed" of the longer text, so the width must equal
    // that of the three letters alone.
    ASSERT_TRUE(GetTextExtentPoint32A(m_window, "Wednesday", 3, &wednesdayPrefix));
    ASSERT_TRUE(GetTextExtentPoint32A(m_window, "\xC3\x84", 1, &umlaut));     // one character, two bytes
    // The count is in characters and not bytes. Taken as bytes, 1 would cut the first letter in
    // half.
    ASSERT_TRUE(GetTextExtentPoint32A(m_window, "\xC3\x84\xC3\x84", 1, &umlautPrefix));
    EXPECT_EQ(empty.Width, 0);
    // Text without characters still has the height of a line, the same as any other text in that
    // font.
    EXPECT_GT(empty.Height, 0);
    EXPECT_GT(wed.Width, 0);
    EXPECT_EQ(wed.Height, empty.Height);
    EXPECT_EQ(wednesdayPrefix.Width, wed.Width);
    EXPECT_GT(umlaut.Width, 0);
    EXPECT_EQ(umlautPrefix.Width, umlaut.Width);
    EXPECT_FALSE(GetTextExtentPoint32A(m_window, "Wed", -1, &wed));

    const FontDesc big{"DejaVu Sans", 240000, 700};
    // The expected sizes are measured with the same QFont at run time, so the test holds no pixel
    // numbers that depend on the installed font.
    const QFontMetrics metrics(QFontOf(big));
    SelectObject(m_window, std::make_shared<FontObject>(big));
    ASSERT_TRUE(GetTextExtentPoint32A(m_window, "Wed", 3, &bigWed));
    EXPECT_EQ(bigWed.Width, metrics.horizontalAdvance("Wed"));
    EXPECT_EQ(bigWed.Height, metrics.height());
    EXPECT_GT(bigWed.Width, wed.Width);
}

TEST(FontOf, PointSizesArePixelsAt96Dpi)
{
    struct Row {
        int64_t sizeCy;
        int pixels;
    };
    // SizeCy counts ten-thousandths of a point, and a point is 96 / 72 pixels: 80000 is 8 points
    // or 10.67 pixels, which rounds to 11, and 90000 is exactly 12. Sizes of zero or less give 1,
    // because QFont takes no pixel size below that.
    for (const Row& row : {Row{80000, 11}, Row{90000, 12}, Row{120000, 16}, Row{240000, 32}, Row{0, 1}, Row{-5, 1}}) {
        FontDesc sized;
        sized.SizeCy = row.sizeCy;
        EXPECT_EQ(QFontOf(sized).pixelSize(), row.pixels) << row.sizeCy;
    }
    FontDesc styled{"DejaVu Serif", 100000, 700, 0, true, true, true};
    const QFont font = QFontOf(styled);
    EXPECT_EQ(font.family(), "DejaVu Serif");
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    // A weight of 0 counts as unspecified and gives the normal weight.
    EXPECT_EQ(QFontOf(FontDesc{"X", 80000, 0}).weight(), QFont::Normal);
}

// Text of a known font drawn at (x, y): the ink lies in its extent box, starts at its left, sits
// on the baseline at y + ascent, and has exactly the text color.
TEST_F(WindowTest, TextIsDrawnFromItsTopLeftCornerInTheTextColor)
{
    const FontDesc font{"DejaVu Sans", 120000};
    SelectObject(m_window, std::make_shared<FontObject>(font));
    const QFontMetrics metrics(QFontOf(font));
    constexpr COLORREF kText = Rgb(200, 10, 60);
    SetTextColor(m_window, kText);
    struct Row {
        int32_t x, y;
    };
    for (const Row& row : {Row{4, 3}, Row{17, 20}, Row{0, 0}}) {
        m_frame.fill(qRgb(12, 34, 56));
        Size extent;
        ASSERT_TRUE(GetTextExtentPoint32A(m_window, "HH", 2, &extent));
        // With neither flag set nor a rectangle given, nothing is filled or cut off, so every
        // changed pixel belongs to the text.
        ASSERT_TRUE(ExtTextOutA(m_window, row.x, row.y, 0, nullptr, "HH", 2, nullptr));
        const Ink ink = InkOf(m_frame, kBackground);
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.left, row.x);
        EXPECT_LE(ink.left, row.x + 2);  // the left side bearing of "H"
        EXPECT_LT(ink.right, row.x + extent.Width);
        EXPECT_GE(ink.top, row.y);
        // `bottom` is inclusive and the ascent counts the rows above the baseline, hence the - 1.
        EXPECT_EQ(ink.bottom, row.y + metrics.ascent() - 1);  // "H" stands on the baseline
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF color = ColorAt(m_frame, x, y);
                // Rules out blended edge pixels: the text is drawn without smoothing, in one
                // color.
                ASSERT_TRUE(color == kBackground || color == kText) << x << "," << y;
            }
    }
}

TEST_F(WindowTest, ClippedTextIsTheUnclippedTextCutToTheRectangle)
{
    SelectObject(m_window, std::make_shared<FontObject>(FontDesc{"DejaVu Sans", 180000}));
    SetTextColor(m_window, Rgb(255, 255, 0));
    // The reference is drawn at the same position as the clipped versions below, so that pixels
    // can be compared one to one.
    ASSERT_TRUE(ExtTextOutA(m_window, 2, 2, 0, nullptr, "Wg", 2, nullptr));
    const QImage unclipped = m_frame.copy();
    // Without ink in the reference, the comparisons below would hold for a function that draws
    // nothing.
    ASSERT_GT(InkOf(unclipped, kBackground).count, 0);

    // The third rectangle cuts only the rows above 12, and the last has no width, so no text at
    // all may appear.
    const Rect clips[] = {{8, 6, 20, 17}, {0, 0, 5, 40}, {INT_MIN, 12, INT_MAX, INT_MAX}, {9, 9, 9, 30}};
    for (const Rect& clip : clips) {
        m_frame.fill(qRgb(12, 34, 56));
        ASSERT_TRUE(ExtTextOutA(m_window, 2, 2, ETO_CLIPPED, &clip, "Wg", 2, nullptr));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF expected = Contains(clip, x, y) ? ColorAt(unclipped, x, y) : kBackground;
                ASSERT_EQ(ColorAt(m_frame, x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(WindowTest, OpaqueTextFillsFirstThenDrawsOverTheFill)
{
    constexpr COLORREF kFill = Rgb(0, 0, 255);
    constexpr COLORREF kText = Rgb(255, 128, 0);
    SetBkColor(m_window, kFill);
    SetTextColor(m_window, kText);
    const Rect rect{5, 5, 40, 30};
    // One rectangle serves both purposes: it is filled, and the text is cut to it.
    ASSERT_TRUE(ExtTextOutA(m_window, 8, 8, ETO_OPAQUE | ETO_CLIPPED, &rect, "Hi", 2, nullptr));
    int textPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF color = ColorAt(m_frame, x, y);
            if (!Contains(rect, x, y)) {
                ASSERT_EQ(color, kBackground);
            } else {
                ASSERT_TRUE(color == kFill || color == kText);
                textPixels += color == kText;
            }
        }
    // If the fill came after the text, the colors inside would still be allowed ones but no text
    // pixel would be left.
    EXPECT_GT(textPixels, 0);
}

TEST_F(WindowTest, TextFarOutsideTheImageDrawsNothing)
{
    struct Row {
        int32_t x, y;
        const char* text;
    };
    // With x at INT_MAX - 3, adding the width of the text overflows an int, and the text must not
    // wrap round to the left side. The last row is an ordinary position that merely lies too far
    // left.
    const Row rows[] = {{INT_MAX, INT_MAX, "Wide"}, {INT_MIN, INT_MIN, "Wide"}, {INT_MAX - 3, 5, "WWWW"},
                        {INT_MIN + 1, 5, "WWWW"}, {5, INT_MAX, "g"}, {-500, 10, "W"}};
    for (const Row& row : rows) {
        EXPECT_TRUE(ExtTextOutA(m_window, row.x, row.y, 0, nullptr, row.text, int(strlen(row.text)), nullptr));
        const Rect all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        // A clip rectangle this large cuts nothing off, so the position alone has to keep the text
        // out.
        EXPECT_TRUE(ExtTextOutA(m_window, row.x, row.y, ETO_CLIPPED, &all, row.text, int(strlen(row.text)), nullptr));
    }
    // One check is enough for all rows, as the frame isn't reset between them and any stray pixel
    // would remain.
    EXPECT_EQ(InkOf(m_frame, kBackground).count, 0);
}

TEST_F(WindowTest, ExtTextOutRefusesSpacingAndNegativeCounts)
{
    const Rect rect{0, 0, 10, 10};
    const int spacing[] = {5, 5};
    SetBkColor(m_window, Rgb(1, 1, 1));
    // The refusal has to come before any drawing: the rectangle and ETO_OPAQUE are valid, and a
    // fill done first would show at (0, 0).
    EXPECT_FALSE(ExtTextOutA(m_window, 0, 0, ETO_OPAQUE, &rect, "ab", 2, spacing));
    EXPECT_FALSE(ExtTextOutA(m_window, 0, 0, ETO_OPAQUE, &rect, "ab", -1, nullptr));
    EXPECT_EQ(ColorAt(m_frame, 0, 0), kBackground);
}

TEST_F(WindowTest, MonochromeBitmapsHoldBlackAndWhite)
{
    HDC memory = CreateCompatibleDC(m_window);
    m_memoryDCs.push_back(memory);
    // Made compatible with `memory` itself, whose own bitmap is monochrome; the window would give
    // a color bitmap.
    SelectObject(memory, CreateCompatibleBitmap(memory, 4, 1));
    ASSERT_EQ(ImageOf(memory)->format(), QImage::Format_Mono);
    // A nearly white and a dark color come first, to show that a fill goes to the closer of black
    // and white.
    const COLORREF fills[] = {Rgb(250, 240, 230), Rgb(20, 30, 10), Rgb(255, 255, 255), Rgb(0, 0, 0)};
    for (int x = 0; x < 4; ++x) {
        SetBkColor(memory, fills[x]);
        const Rect pixel{x, 0, x + 1, 1};
        ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &pixel, {}, 0, nullptr);
    }
    // Pixel 3 was filled with black, so it is the inversion that makes it white in the last check.
    const Rect inverted{3, 0, 4, 1};
    InvertRect(memory, &inverted);
    ASSERT_TRUE(BitBlt(m_window, 0, 0, 4, 1, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(ColorAt(m_frame, 0, 0), Rgb(255, 255, 255));
    EXPECT_EQ(ColorAt(m_frame, 1, 0), Rgb(0, 0, 0));
    EXPECT_EQ(ColorAt(m_frame, 2, 0), Rgb(255, 255, 255));
    EXPECT_EQ(ColorAt(m_frame, 3, 0), Rgb(255, 255, 255));
}

TEST(SystemColors, OleTranslateColorTable)
{
    struct Row {
        OLE_COLOR color;
        std::optional<COLORREF> rgb;  // nothing for an invalid color
    };
    // A top byte of 0x00 means plain red, green and blue with red lowest, so 0x00563412 is (0x12,
    // 0x34, 0x56). A top byte of 0x80 means that the rest is an index into the system colors. The
    // rows with other top bytes are refused.
    const Row rows[] = {
        {0x00000000, Rgb(0, 0, 0)},
        {0x00563412, Rgb(0x12, 0x34, 0x56)},
        {0x00FFFFFF, Rgb(255, 255, 255)},
        {0x80000000u | COLOR_BTNFACE, Rgb(192, 192, 192)},
        {0x80000000u | COLOR_BTNHIGHLIGHT, Rgb(255, 255, 255)},
        {0x80000000u | COLOR_BTNSHADOW, Rgb(128, 128, 128)},
        {0x80000000u | COLOR_WINDOW, Rgb(255, 255, 255)},
        {0x80000000u | COLOR_WINDOWTEXT, Rgb(0, 0, 0)},
        {0x80000000u | COLOR_BTNTEXT, Rgb(0, 0, 0)},
        {0x8000001E, GetSysColor(30)},  // the last entry
        {0x8000001F, std::nullopt},     // one past the table
        {0x80FFFFFF, std::nullopt},
        {0x01000005, std::nullopt},     // a palette index
        {0x02123456, std::nullopt},     // a palette-relative color
        {0xFF000000, std::nullopt},
        {0x81000000, std::nullopt},
    };
    for (const Row& row : rows) {
        // A recognizable value that no valid row produces. It must still be there after a refusal,
        // which shows that the output is left alone on failure.
        COLORREF rgb = 0xDEADBEEF;
        EXPECT_EQ(OleTranslateColor(row.color, &rgb), row.rgb.has_value()) << std::hex << row.color;
        EXPECT_EQ(rgb, row.rgb.value_or(0xDEADBEEF)) << std::hex << row.color;
        // The output is optional: without it the call still tells whether the color is valid.
        EXPECT_EQ(OleTranslateColor(row.color, nullptr), row.rgb.has_value());
    }
}

TEST(SystemColors, ChangesShowInTranslationUntilReset)
{
    SetSysColor(COLOR_BTNFACE, Rgb(1, 2, 3));
    SetSysColor(kSystemColorCount, Rgb(9, 9, 9));  // outside the table: ignored
    SetSysColor(-1, Rgb(9, 9, 9));
    COLORREF rgb = 0;
    EXPECT_TRUE(OleTranslateColor(0x80000000u | COLOR_BTNFACE, &rgb));
    EXPECT_EQ(rgb, Rgb(1, 2, 3));
    // Reading outside the table gives 0, which can't be told apart from black.
    EXPECT_EQ(GetSysColor(kSystemColorCount), 0u);
    EXPECT_EQ(GetSysColor(-1), 0u);
    // Needed for the last check and for other tests too, since they expect the default button
    // color and this test has no fixture to reset it.
    ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Rgb(192, 192, 192));
}

}  // namespace
}  // namespace bv
