// The calendar on a high-DPI screen: the framebuffer holds device pixels and everything is drawn
// at that resolution, while geometry, hit testing and mouse input stay in logical pixels. The
// pictures at ratio 2 are compared with the picture at ratio 1: every pixel that is not text is a
// 2 x 2 block of its ratio-1 color (frames at their doubled place with their doubled width), and
// the text is rasterised afresh: no grey levels of a smoothly enlarged picture, and detail finer
// than the blocks of a picture enlarged pixel by pixel.
//
// The WindowRatio tests run again in processes of their own with QT_SCALE_FACTOR set (see
// CMakeLists.txt), where the container follows the window's ratio by itself.
#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "calendar_fixture.h"
#include "host/qt/qt_picture_button.h"
#include "host/qt/site_widget.h"
#include "platform/gdi.h"
#include "resources/arrow_pictures.h"

namespace bv::test {
namespace {

constexpr OLE_COLOR kBlueDays = 0xFF0000;  // COLORREF blue
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kBlack = 0x000000;

uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The device edge of a logical edge, as the drawing layer maps it.
int Device(int logical, double ratio) { return int(std::floor(logical * ratio + 0.5)); }

// A logical rectangle: left, top, width, height.
struct Box {
    int left, top, width, height;
    bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

class HighDpi : public CalendarTest {
protected:
    void Show()
    {
        Site();
        calendar->LetStartOfWeek(1);
        calendar->LetDayColor(kBlueDays);
        calendar->LetValue(Date(1997, 10, 15));
        Focus("txtYear");  // no focus frame unless a test asks for it
    }
    QImage PictureAt(double ratio)
    {
        host->setDevicePixelRatio(ratio);
        return host->windowImage();
    }
    // Every 3-D cell of the day-name row and the grid, frame included.
    std::vector<Box> Cells() const
    {
        const CalendarState& s = State();
        std::vector<Box> cells;
        for (int i = 0; i < 7; ++i)
            cells.push_back({s.DayNameArea.Left + i * s.CellWidth, s.DayNameArea.Top + 1, s.CellWidth,
                             s.DayNameArea.Bottom - s.DayNameArea.Top - 2});
        for (int k = 0; k < 42; ++k)
            cells.push_back({s.DateArea.Left + (k % 7) * s.CellWidth, s.DateArea.Top + (k / 7) * s.CellHeight,
                             s.CellWidth, s.CellHeight});
        return cells;
    }
    static Box FaceOf(const Box& cell) { return {cell.left + 1, cell.top + 1, cell.width - 2, cell.height - 2}; }
};

// The colors of a device block that a logical pixel covers, at an integer ratio.
std::set<uint32_t> BlockColors(const QImage& image, int x, int y, int ratio)
{
    std::set<uint32_t> colors;
    for (int j = 0; j < ratio; ++j)
        for (int i = 0; i < ratio; ++i) colors.insert(At(image, x * ratio + i, y * ratio + j));
    return colors;
}

TEST_F(HighDpi, AtRatioTwoEveryPixelOutsideTheCaptionsIsItsRatioOneColorDoubled)
{
    Show();
    const QImage one = PictureAt(1);
    const QImage two = PictureAt(2);
    ASSERT_EQ(two.size(), one.size() * 2);
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    const std::vector<Box> cells = Cells();
    int checked = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const bool isOnFace =
                std::any_of(cells.begin(), cells.end(), [&](const Box& c) { return FaceOf(c).Contains(x, y); });
            if (isOnFace) continue;  // the captions' place: below
            ++checked;
            ASSERT_EQ(BlockColors(two, x, y, 2), std::set<uint32_t>{At(one, x, y)}) << x << "," << y;
        }
    }
    EXPECT_GT(checked, one.width() * one.height() / 4);
    // The frames are exactly two device pixels wide: the ring of the face next to them is face.
    for (const Box& cell : cells) {
        const Box face = FaceOf(cell);
        const uint32_t faceColor = At(one, face.left, face.top);
        for (int x = face.left; x < face.left + face.width; ++x)
            for (const int y : {face.top, face.top + face.height - 1})
                ASSERT_EQ(BlockColors(two, x, y, 2), std::set<uint32_t>{faceColor}) << x << "," << y;
        for (int y = face.top; y < face.top + face.height; ++y)
            for (const int x : {face.left, face.left + face.width - 1})
                ASSERT_EQ(BlockColors(two, x, y, 2), std::set<uint32_t>{faceColor}) << x << "," << y;
    }
}

// Text measures over the faces of the grid, where every caption is a day number.
struct TextMeasures {
    int inkBlocks = 0;          // 2 x 2 device blocks holding text
    int mixedBlocks = 0;        // of those, blocks that are not one color: detail below a logical pixel
    int intermediateLevels = 0; // face pixels in neither the face nor a text color
};

TextMeasures MeasureText(const QImage& two, const std::vector<Box>& faces, uint32_t faceColor,
                         const std::set<uint32_t>& textColors)
{
    TextMeasures m;
    for (const Box& face : faces) {
        if (At(two, face.left * 2 + 3, face.top * 2 + 3) != faceColor) continue;  // the pushed cell
        for (int y = face.top; y < face.top + face.height; ++y) {
            for (int x = face.left; x < face.left + face.width; ++x) {
                const std::set<uint32_t> colors = BlockColors(two, x, y, 2);
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        const uint32_t c = At(two, x * 2 + i, y * 2 + j);
                        m.intermediateLevels += c != faceColor && !textColors.count(c);
                    }
                if (colors == std::set<uint32_t>{faceColor}) continue;
                ++m.inkBlocks;
                m.mixedBlocks += colors.size() > 1;
            }
        }
    }
    return m;
}

TEST_F(HighDpi, TextAtRatioTwoIsDrawnAtDeviceResolutionNotEnlarged)
{
    Show();
    const QImage one = PictureAt(1);
    const QImage two = PictureAt(2);
    const std::vector<Box> cells = Cells();
    std::vector<Box> faces;
    for (size_t k = 7; k < cells.size(); ++k) faces.push_back(FaceOf(cells[k]));
    const uint32_t face = 0xC0C0C0;
    const std::set<uint32_t> text{kBlue, kGrey};

    const TextMeasures ours = MeasureText(two, faces, face, text);
    QImage smooth = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const TextMeasures blurred = MeasureText(smooth, faces, face, text);
    QImage blocky = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const TextMeasures enlarged = MeasureText(blocky, faces, face, text);

    // A smooth enlargement greys every glyph edge; ours has exactly the text colors.
    EXPECT_EQ(ours.intermediateLevels, 0);
    EXPECT_GT(blurred.intermediateLevels, 1000);
    // An enlargement pixel by pixel has no detail below a logical pixel; ours has it at a good
    // share of the glyphs' blocks (their edges), as glyphs rasterised at twice the size do.
    EXPECT_EQ(enlarged.mixedBlocks, 0);
    ASSERT_GT(ours.inkBlocks, 500);
    EXPECT_GT(ours.mixedBlocks * 3, ours.inkBlocks) << ours.mixedBlocks << " of " << ours.inkBlocks;
    // And the captions stand where they stood: the ink of each cell centred within a device pixel
    // or two of its doubled ratio-1 centre.
    for (const Box& f : faces) {
        const auto centre = [&](const QImage& image, int ratio) {
            double sumX = 0, sumY = 0;
            int n = 0;
            for (int y = f.top * ratio; y < (f.top + f.height) * ratio; ++y)
                for (int x = f.left * ratio; x < (f.left + f.width) * ratio; ++x)
                    if (text.count(At(image, x, y))) {
                        sumX += x + 0.5;
                        sumY += y + 0.5;
                        ++n;
                    }
            return n == 0 ? std::pair{-1.0, -1.0} : std::pair{sumX / n / ratio, sumY / n / ratio};
        };
        const auto [x1, y1] = centre(one, 1);
        const auto [x2, y2] = centre(two, 2);
        if (x1 < 0) continue;  // the pushed cell's text is inverted
        EXPECT_NEAR(x2, x1, 1.0) << f.left << "," << f.top;
        EXPECT_NEAR(y2, y1, 1.0) << f.left << "," << f.top;
    }
}

TEST_F(HighDpi, FractionalRatiosPutEveryFrameEdgeOnItsNearestDevicePixel)
{
    Show();
    for (const double ratio : {1.25, 1.5, 2.0}) {
        const QImage image = PictureAt(ratio);
        ASSERT_EQ(image.width(), Device(232, ratio)) << ratio;
        ASSERT_EQ(image.height(), Device(176, ratio)) << ratio;
        const CalendarState& s = State();
        // The outline's left column and top row, then each grid cell of a raised day: highlight
        // from its left edge, shadow up to its right edge, face between, no device column lost.
        EXPECT_EQ(At(image, 0, image.height() / 2), kBlack) << ratio;
        EXPECT_EQ(At(image, image.width() / 2, 0), kBlack) << ratio;
        for (int k = 0; k < 42; ++k) {
            const int left = s.DateArea.Left + (k % 7) * s.CellWidth;
            const int top = s.DateArea.Top + (k / 7) * s.CellHeight;
            if (At(image, Device(left, ratio), Device(top, ratio)) != 0xFFFFFF) continue;  // pushed
            const int y = Device(top + 2, ratio);
            EXPECT_EQ(At(image, Device(left + 1, ratio) - 1, y), 0xFFFFFFu) << ratio << " cell " << k;
            EXPECT_EQ(At(image, Device(left + 1, ratio), y), 0xC0C0C0u) << ratio << " cell " << k;
            EXPECT_EQ(At(image, Device(left + s.CellWidth - 1, ratio) - 1, y), 0xC0C0C0u) << ratio << " cell " << k;
            EXPECT_EQ(At(image, Device(left + s.CellWidth - 1, ratio), y), 0x808080u) << ratio << " cell " << k;
            EXPECT_EQ(At(image, Device(left + s.CellWidth, ratio) - 1, y), 0x808080u) << ratio << " cell " << k;
        }
    }
}

TEST_F(HighDpi, GeometryHitTestAndTheMouseStayLogical)
{
    Show();
    const CalendarState before = State();
    std::vector<QRect> childPlaces;
    for (const char* name : {"btnPrev", "btnNext", "cbxMonth", "txtYear", "ctlFocus"})
        childPlaces.push_back(host->qtWidget(name)->geometry());
    const auto hitAt = [&](int x, int y) {
        int32_t area = -1;
        double date = 0;
        calendar->HitTest(x, y, area, date);
        return std::pair{area, date};
    };
    const std::vector<QPoint> points{{5, 5}, {40, 40}, {100, 100}, {200, 150}, {231, 175}, {120, 30}};
    std::vector<std::pair<int32_t, double>> hits;
    for (const QPoint& p : points) hits.push_back(hitAt(p.x(), p.y()));

    for (const double ratio : {1.25, 1.5, 2.0}) {
        host->setDevicePixelRatio(ratio);
        EXPECT_EQ(host->ScaleWidth(), 232);
        EXPECT_EQ(host->ScaleHeight(), 176);
        EXPECT_EQ(host->siteWidget()->size(), QSize(232, 176));
        EXPECT_EQ(State().CellWidth, before.CellWidth);
        EXPECT_EQ(State().CellHeight, before.CellHeight);
        EXPECT_EQ(State().DateArea, before.DateArea);
        EXPECT_EQ(State().DayNameArea, before.DayNameArea);
        EXPECT_EQ(State().FocusRect, before.FocusRect);
        int i = 0;
        for (const char* name : {"btnPrev", "btnNext", "cbxMonth", "txtYear", "ctlFocus"})
            EXPECT_EQ(host->qtWidget(name)->geometry(), childPlaces[size_t(i++)]) << name;
        for (size_t k = 0; k < points.size(); ++k) EXPECT_EQ(hitAt(points[k].x(), points[k].y()), hits[k]) << k;
    }
    // A click at a logical point selects the date under it, as at ratio 1.
    const int x = before.DateArea.Left + 3 * before.CellWidth + 4;
    const int y = before.DateArea.Top + 2 * before.CellHeight + 4;
    const double expected = hitAt(x, y).second;
    QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(calendar->Value(), expected);
    EXPECT_EQ(host->pixel(x, y), At(host->windowImage(), Device(x, 2.0), Device(y, 2.0)));
}

TEST_F(HighDpi, TheFocusFrameIsABandOfDevicePixelDotsThatASecondDrawingRemoves)
{
    Show();
    host->setDevicePixelRatio(2);
    const QImage unfocused = host->windowImage();
    Focus("ctlFocus");
    ASSERT_EQ(host->FocusedChild(), calendar->Widgets().ctlFocus);
    calendar->Refresh();
    const QImage focused = host->windowImage();
    const Rect f = State().FocusRect;
    const QRect outer(f.Left * 2, f.Top * 2, (f.Right - f.Left) * 2, (f.Bottom - f.Top) * 2);
    const QRect inner = outer.adjusted(2, 2, -2, -2);
    int changed = 0;
    int band = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const bool isInBand = outer.contains(x, y) && !inner.contains(x, y);
            band += isInBand;
            if (At(focused, x, y) == At(unfocused, x, y)) continue;
            ++changed;
            ASSERT_TRUE(isInBand) << x << "," << y;
            EXPECT_EQ(At(focused, x, y), ~At(unfocused, x, y) & 0xFFFFFF);
            // Dots of one device pixel: the neighbour along the row is left alone.
            const int nx = x + 1 < outer.right() + 1 ? x + 1 : x - 1;
            EXPECT_EQ(At(focused, nx, y), At(unfocused, nx, y)) << x << "," << y;
        }
    EXPECT_EQ(changed * 2, band);
    // Drawn again on the window, it goes.
    HDC dc = host->Dc();
    DrawFocusRect(dc, &f);
    EXPECT_EQ(host->windowImage(), unfocused);
}

TEST_F(HighDpi, BackToRatioOneThePictureIsTheSameToThePixel)
{
    Show();
    const QImage before = PictureAt(1);
    PictureAt(2);
    host->setDevicePixelRatio(0);  // the window's, 1 here
    EXPECT_EQ(host->devicePixelRatio(), host->siteWidget()->devicePixelRatioF());
    if (host->devicePixelRatio() == 1.0) EXPECT_EQ(host->windowImage(), before);
}

TEST_F(HighDpi, ARatioNoScreenHasFollowsTheWindowAndAHugeWindowStaysAllocatable)
{
    Show();
    for (const double wrong : {-1.0, 0.0, 100.0, std::nan("")}) {
        host->setDevicePixelRatio(wrong);
        EXPECT_EQ(host->devicePixelRatio(), host->siteWidget()->devicePixelRatioF()) << wrong;
    }
    host->setDevicePixelRatio(8);
    host->resize(16384, 100);
    EXPECT_LE(host->framebuffer().width(), 32767);
    EXPECT_FALSE(host->framebuffer().isNull());
    host->resize(232, 176);
    EXPECT_EQ(host->framebuffer().size(), QSize(232 * 8, 176 * 8));
}

// In its own process with QT_SCALE_FACTOR set, the container takes the window's ratio by itself.
TEST_F(HighDpi, WindowRatioIsTheFramebuffersAndTheSnapshotsWithTheSameLogicalGeometry)
{
    Show();
    const double ratio = host->siteWidget()->devicePixelRatioF();
    if (const char* factor = std::getenv("QT_SCALE_FACTOR")) EXPECT_DOUBLE_EQ(ratio, std::atof(factor));
    EXPECT_EQ(host->devicePixelRatio(), ratio);
    EXPECT_EQ(host->framebuffer().size(), QSize(Device(232, ratio), Device(176, ratio)));
    const QImage grabbed = host->grabWithChildren();
    EXPECT_EQ(grabbed.width(), Device(232, ratio));
    EXPECT_EQ(host->siteWidget()->size(), QSize(232, 176));
    int32_t area = -1;
    double date = 0;
    calendar->HitTest(State().DateArea.Left + 2, State().DateArea.Top + 2, area, date);
    EXPECT_EQ(date, Date(1997, 9, 28));  // Sunday-first October 1997 starts on 28 September
    // The day numbers are drawn in the day color at the device resolution.
    const QImage image = host->windowImage();
    std::set<uint32_t> colors;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colors.insert(At(image, x, y));
    EXPECT_TRUE(colors.count(kBlue));
}

// Whether `pattern`, its transparent pixels left out, appears pixel for pixel somewhere in `image`.
bool Holds(const QImage& image, const QImage& pattern)
{
    for (int top = 0; top + pattern.height() <= image.height(); ++top)
        for (int left = 0; left + pattern.width() <= image.width(); ++left) {
            bool isMatch = true;
            for (int y = 0; y < pattern.height() && isMatch; ++y)
                for (int x = 0; x < pattern.width() && isMatch; ++x) {
                    const QRgb p = pattern.pixel(x, y);
                    isMatch = qAlpha(p) == 0 || At(image, left + x, top + y) == (p & 0xFFFFFF);
                }
            if (isMatch) return true;
        }
    return false;
}

TEST_F(HighDpi, WindowRatioShowsTheArrowsPixelSharp)
{
    Show();
    const double ratio = host->siteWidget()->devicePixelRatioF();
    const struct {
        const char* button;
        Picture picture;
    } arrows[] = {{"btnPrev", PreviousArrowPicture()}, {"btnNext", NextArrowPicture()}};
    for (const auto& arrow : arrows) {
        // At one device pixel per pixel the art to the pixel; on denser screens the arrow drawn
        // at the device resolution, not the art enlarged.
        const QImage sharp =
            ratio == 1.0 ? ImageOfPicture(arrow.picture) : ImageOfPicture(arrow.picture.sharper->RenderAt(ratio));
        const QImage shown = host->qtWidget(arrow.button)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(Holds(shown, sharp)) << arrow.button << " at " << ratio;
        if (ratio != 1.0) {
            const QSize size(qRound(arrow.picture.width * ratio), qRound(arrow.picture.height * ratio));
            const QImage blocks = ImageOfPicture(arrow.picture).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            EXPECT_FALSE(Holds(shown, blocks)) << arrow.button << " enlarged at " << ratio;
        }
    }
}

}  // namespace
}  // namespace bv::test
