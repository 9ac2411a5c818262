// The drawing layer over images of device pixel ratios above 1: logical coordinates in, device
// pixels out, each logical edge on its nearest device pixel, so that rectangles which meet still
// meet; bitmaps made for such a window hold its device pixels; text measures stay logical; the
// focus frame stays its own inverse; any coordinate stays inside the image.
#include <QImage>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

#include "case_names.h"
#include "platform/gdi.h"
#include "platform/gdi_bitmap.h"
#include "platform/qt/gdi_qt.h"

namespace bv {
namespace {

// Draws known shapes through a device context onto an in-memory frame, once for each ratio, and
// reads the pixels back to see where they landed. SetUp builds m_frame and hands its address to
// CreateImageDC, so drawing through m_window shows at once in the image the assertions read.
// Expected edges come from Device, worked out here from the logical numbers without asking the
// drawing layer, and RunOf turns a row of pixels into one span that can be compared with two such
// edges.
constexpr int kLogicalWidth = 40;
constexpr int kLogicalHeight = 30;
constexpr QRgb kBackground = qRgb(12, 34, 56);

// Halves round up: at ratio 1.5, logical 3 is 4.5 and gives 5, and logical 7 is 10.5 and gives 11,
// so a rectangle from 3 to 7 must cover device pixels 5 to 10.
int Device(int logical, double ratio) { return int(std::floor(logical * ratio + 0.5)); }

COLORREF ColorAt(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return Rgb(uint8_t(qRed(pixel)), uint8_t(qGreen(pixel)), uint8_t(qBlue(pixel)));
}

// Leaves `color` behind as the context's background color. The ASSERT returns from this helper
// only: a failed fill is recorded, but the calling test goes on.
void Fill(HDC dc, const Rect& rect, COLORREF color)
{
    SetBkColor(dc, color);
    ASSERT_TRUE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, {}, 0, nullptr));
}

class DevicePixels : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        m_ratio = GetParam();
        // At 1.25 the frame is 50 by 38 device pixels, as 30 * 1.25 is 37.5 and rounds up.
        m_frame = QImage(Device(kLogicalWidth, m_ratio), Device(kLogicalHeight, m_ratio), QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(m_ratio);
        m_frame.fill(kBackground);
        m_window = CreateImageDC(&m_frame);
    }
    void TearDown() override { DeleteDC(m_window); }

    // The device pixels [from, to) of a row that have `color`, as one run, or -1, -1.
    std::pair<int, int> RunOf(const QImage& image, int y, COLORREF color) const
    {
        // `to` is one past the last match, so a matching pixel at any other x means a gap came
        // before it. Matches at 5 to 10 give {5, 11}.
        int from = -1;
        int to = -1;
        for (int x = 0; x < image.width(); ++x)
            if (ColorAt(image, x, y) == color) {
                if (from < 0) from = x;
                EXPECT_TRUE(to < 0 || to == x) << "a second run at " << x;
                to = x + 1;
            }
        return {from, to};
    }

    double m_ratio = 1;
    QImage m_frame;
    HDC m_window = nullptr;
};

TEST_P(DevicePixels, RectanglesThatMeetStillMeetOnTheNearestDeviceEdges)
{
    const COLORREF red = Rgb(255, 0, 0);
    const COLORREF blue = Rgb(0, 0, 255);
    Fill(m_window, {3, 2, 7, 9}, red);
    Fill(m_window, {7, 2, 12, 9}, blue);
    // Logical row 5 is inside both rectangles at each ratio; at 1.25 it is device row 6, between
    // the edges 3 and 11.
    const int y = Device(5, m_ratio);
    EXPECT_EQ(RunOf(m_frame, y, red), std::pair(Device(3, m_ratio), Device(7, m_ratio)));
    EXPECT_EQ(RunOf(m_frame, y, blue), std::pair(Device(7, m_ratio), Device(12, m_ratio)));
    // The same edge rule for rows: the first and last red rows are checked together with their
    // neighbors just outside.
    EXPECT_EQ(ColorAt(m_frame, Device(5, m_ratio), Device(2, m_ratio)), red);
    EXPECT_NE(ColorAt(m_frame, Device(5, m_ratio), Device(2, m_ratio) - 1), red);
    EXPECT_EQ(ColorAt(m_frame, Device(5, m_ratio), Device(9, m_ratio) - 1), red);
    EXPECT_NE(ColorAt(m_frame, Device(5, m_ratio), Device(9, m_ratio)), red);

    Rect inverted{5, 0, 9, 1};
    ASSERT_TRUE(InvertRect(m_window, &inverted));
    // The inverted color is derived from pixel (0, 0), which lies left of the inverted rectangle
    // and still has the background. The mask drops the top byte that ~ sets, as ColorAt leaves it
    // zero.
    EXPECT_EQ(RunOf(m_frame, 0, ~ColorAt(m_frame, 0, 0) & 0xFFFFFF),
              std::pair(Device(5, m_ratio), Device(9, m_ratio)));
}

TEST_P(DevicePixels, ABitmapForTheWindowHoldsItsDevicePixelsAndCopiesOneToOne)
{
    HDC memory = CreateCompatibleDC(m_window);
    const HBITMAP bitmap = CreateCompatibleBitmap(m_window, 20, 10);
    const HGDIOBJ saved = SelectObject(memory, bitmap);
    // Points at the image of the bitmap now selected, so it has to be read before the old bitmap
    // is selected back.
    QImage* pixels = ImageOf(memory);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->size(), QSize(Device(20, m_ratio), Device(10, m_ratio)));
    EXPECT_EQ(pixels->devicePixelRatio(), m_ratio);
    Fill(memory, {0, 0, 20, 10}, Rgb(1, 2, 3));
    Fill(memory, {4, 3, 9, 6}, Rgb(200, 100, 50));
    // Text drawn at device resolution, so the copy must carry device pixels, not logical ones.
    SelectObject(memory, std::make_shared<FontObject>(FontDesc{"DejaVu Sans", 80000}));
    SetTextColor(memory, Rgb(0, 255, 0));
    ASSERT_TRUE(ExtTextOutA(memory, 10, 0, 0, nullptr, "Wg", 2, nullptr));
    // Source and destination offsets are equal, so a device pixel has the same coordinates in both
    // images and the loop can compare them directly.
    ASSERT_TRUE(BitBlt(m_window, 2, 1, 18, 9, memory, 2, 1, SRCCOPY));
    int differing = 0;
    for (int y = Device(1, m_ratio); y < Device(10, m_ratio); ++y)
        for (int x = Device(2, m_ratio); x < Device(20, m_ratio); ++x)
            differing += m_frame.pixel(x, y) != pixels->pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(ColorAt(m_frame, Device(2, m_ratio) - 1, Device(5, m_ratio)), Rgb(12, 34, 56));
    // Selecting the saved bitmap hands back the test's own one, which can be deleted only once it
    // is no longer selected.
    DeleteObject(SelectObject(memory, saved));
    DeleteDC(memory);
}

TEST_P(DevicePixels, APictureOfRatioOneIsEnlargedPixelByPixelOntoTheWindow)
{
    QImage plain(4, 2, QImage::Format_RGB32);
    plain.fill(qRgb(9, 9, 9));
    plain.setPixel(1, 0, qRgb(250, 0, 0));
    HDC source = CreateImageDC(&plain);
    ASSERT_TRUE(BitBlt(m_window, 10, 10, 4, 2, source, 0, 0, SRCCOPY));
    // Picture pixel (1, 0) lands on logical column 11. At 1.5 that is the single device column 17,
    // at 3.0 the columns 33 to 35.
    EXPECT_EQ(RunOf(m_frame, Device(10, m_ratio), Rgb(250, 0, 0)), std::pair(Device(11, m_ratio), Device(12, m_ratio)));
    EXPECT_EQ(ColorAt(m_frame, Device(13, m_ratio), Device(11, m_ratio)), Rgb(9, 9, 9));
    DeleteDC(source);
}

TEST_P(DevicePixels, TextMeasuresAreLogicalAtEveryRatio)
{
    // Its pixels are never set, since this image serves for measuring and not for drawing.
    QImage plain(kLogicalWidth, kLogicalHeight, QImage::Format_RGB32);
    HDC reference = CreateImageDC(&plain);
    const HFONT font = std::make_shared<FontObject>(FontDesc{"DejaVu Sans", 100000});
    SelectObject(reference, font);
    SelectObject(m_window, font);
    Size atOne;
    Size atRatio;
    ASSERT_TRUE(GetTextExtentPoint32A(reference, "Wednesday", 9, &atOne));
    ASSERT_TRUE(GetTextExtentPoint32A(m_window, "Wednesday", 9, &atRatio));
    EXPECT_EQ(atRatio.Width, atOne.Width);
    EXPECT_EQ(atRatio.Height, atOne.Height);
    DeleteDC(reference);
}

TEST_P(DevicePixels, AFocusFrameOfAnySizeIsItsOwnInverse)
{
    for (const Rect& rect : {Rect{2, 2, 3, 3}, Rect{2, 2, 4, 3}, Rect{2, 2, 5, 5}, Rect{1, 1, 30, 20},
                             Rect{-5, -5, 35, 25}}) {
        // A deep copy, which later drawing leaves alone. The frame must differ from it after the
        // first call, or a call that draws nothing would pass as its own inverse.
        const QImage before = m_frame.copy();
        ASSERT_TRUE(DrawFocusRect(m_window, &rect));
        EXPECT_NE(m_frame, before) << rect.Left << "," << rect.Top << " " << rect.Right << "," << rect.Bottom;
        ASSERT_TRUE(DrawFocusRect(m_window, &rect));
        EXPECT_EQ(m_frame, before) << rect.Left << "," << rect.Top << " " << rect.Right << "," << rect.Bottom;
    }
}

TEST_P(DevicePixels, TheWidestCoordinatesStayInsideTheImage)
{
    // INT_MAX * 1.25 no longer fits an int, nor does the width INT_MAX - INT_MIN, so scaling or
    // subtracting in int would overflow.
    Fill(m_window, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Rgb(7, 7, 7));
    EXPECT_EQ(ColorAt(m_frame, 0, 0), Rgb(7, 7, 7));
    EXPECT_EQ(ColorAt(m_frame, m_frame.width() - 1, m_frame.height() - 1), Rgb(7, 7, 7));
    const Rect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_TRUE(InvertRect(m_window, &huge));
    EXPECT_TRUE(DrawFocusRect(m_window, &huge));
    EXPECT_TRUE(BitBlt(m_window, INT_MIN, INT_MIN, INT_MAX, INT_MAX, m_window, INT_MAX, INT_MAX, SRCCOPY));
    SelectObject(m_window, std::make_shared<FontObject>(FontDesc{"DejaVu Sans", 80000}));
    EXPECT_TRUE(ExtTextOutA(m_window, INT_MAX, INT_MIN, 0, nullptr, "12", 2, nullptr));
    HDC memory = CreateCompatibleDC(m_window);
    EXPECT_EQ(CreateCompatibleBitmap(m_window, INT_MAX, 2), nullptr);
    DeleteDC(memory);
}

INSTANTIATE_TEST_SUITE_P(Ratios, DevicePixels, ::testing::Values(1.25, 1.5, 2.0, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // The factor of 100 keeps the decimal point out of the name, which
                             // gtest would reject: 1.25 becomes "ratio 125".
                             return test::CaseName(("ratio " + std::to_string(int(info.param * 100))).c_str());
                         });

}  // namespace
}  // namespace bv
