// Device contexts over raster images. A memory device context draws into the image of the bitmap
// selected in it; a window's device context (CreateImageDC) into a framebuffer the container keeps.
// Fills, inversions, copies and focus frames write pixels directly, so they are exact; text is drawn
// by QPainter into a mask whose pixels are then set in the text color, so text colors are exact as
// well and no text pixel lands outside the clip. The mask's pixels are kept per font and text as a
// stamp (text_stamps.h), so a caption drawn again costs only its pixels. Every operation clips to
// the image in 64-bit arithmetic, so no int32 coordinate can reach outside it.
//
// Coordinates are logical, 96-dpi pixels. An image with a device pixel ratio above 1 holds device
// pixels: every edge is mapped to the nearest device pixel, so rectangles that meet still meet and
// a one-pixel frame line becomes as many device pixels wide, and text is rasterised at the device
// resolution. At ratio 1 the mapping is the identity. An image's offset() is the device pixel its
// first pixel stands for: the framebuffer of a window too large to keep whole holds only a part of
// it, and everything drawn is placed by the whole window's coordinates and clipped to that part. A color bitmap
// whose pixels are all one color (a new one is black) keeps that color unwritten until a call
// needs its pixels, so a paint that fills its surface and then most of it again writes each pixel
// once. The font bridge is in qt/gdi_qt.cpp.
#include "platform/gdi.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <utility>

#include "platform/gdi_bitmap.h"
#include "platform/qt/gdi_qt.h"
#include "platform/text_stamps.h"

namespace bv {

namespace {

// Drawing is on one thread, like the platform's user interface.
uint64_t g_pixelBytesWritten = 0;

constexpr COLORREF kWhite = Rgb(255, 255, 255);
constexpr int64_t kDefaultFontSizeCy = 8 * 10000;
// Larger bitmaps than these are refused, as the platform refuses what it cannot allocate.
constexpr int32_t kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;  // 256 MB at 32 bits a pixel

// A rectangle in 64-bit coordinates, so that edges given as any int32 values never overflow here.
struct Box {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Right = 0;
    int64_t Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

struct ImageBitmap final : BitmapObject {
    ImageBitmap(QImage pixels, QImage::Format kind, double deviceRatio)
        : Image(std::move(pixels)),
          Format(kind),
          Ratio(deviceRatio),
          Width(Image.width()),
          Height(Image.height()),
          Origin(Image.offset()),
          IsDirect(kind == QImage::Format_RGB32 && !Image.isNull())
    {
    }

    QImage Image;
    QImage::Format Format;  // kept apart from the image, which a bitmap without pixels lacks
    double Ratio;           // device pixels per logical pixel, likewise
    // The image's, read once: a bitmap never changes its size or kind (deleted, it has none).
    int64_t Width;
    int64_t Height;
    QPoint Origin;  // the device pixel of the window its first pixel stands for
    bool IsDirect;
    std::optional<QRgb> PendingColor;  // every pixel is to be this color and is not written yet
    // While a pending color waits: the device pixels written since it was set, as boxes that
    // meet merged into one, so that a cell's frame and face, a row of cells and the rows of a
    // grid end as one box each.
    std::vector<Box> Written;
    // The image's rows, read once while no one else can share its pixels (see RowsOf).
    uchar* Bits = nullptr;
    qsizetype Stride = 0;
    DeviceContext* SelectedInto = nullptr;  // a bitmap is selected in one device context at most
    bool Deleted = false;
};

Box Intersect(const Box& a, const Box& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

Box BoundsOf(const QImage& image) { return {0, 0, image.width(), image.height()}; }

Box BoxOf(const Rect& rect) { return {rect.Left, rect.Top, rect.Right, rect.Bottom}; }

double UsableRatio(double ratio) { return ratio >= kMinDeviceRatio && ratio <= kMaxDeviceRatio ? ratio : 1.0; }

double RatioOf(const QImage& image) { return UsableRatio(image.devicePixelRatio()); }

Box DeviceBox(const Box& box, double ratio)
{
    if (ratio == 1.0) return box;
    return {DeviceEdge(box.Left, ratio), DeviceEdge(box.Top, ratio), DeviceEdge(box.Right, ratio),
            DeviceEdge(box.Bottom, ratio)};
}

// A box of device pixels of the whole window, in the pixels of an image that holds part of it.
Box InImage(const Box& box, const QImage& image)
{
    const QPoint origin = image.offset();
    return {box.Left - origin.x(), box.Top - origin.y(), box.Right - origin.x(), box.Bottom - origin.y()};
}

Box DeviceBoxOf(const Rect& rect, const QImage& image) { return InImage(DeviceBox(BoxOf(rect), RatioOf(image)), image); }

QRgb QRgbOf(COLORREF color) { return qRgb(RedOf(color), GreenOf(color), BlueOf(color)); }

bool IsDirect32(const QImage& image)
{
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

bool IsMono(const QImage& image)
{
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
}

// A two-color image takes the entry of its color table nearest in brightness.
uint MonoIndexOf(const QImage& image, QRgb color)
{
    const int gray = qGray(color);
    const int distance0 = std::abs(qGray(image.color(0)) - gray);
    const int distance1 = std::abs(qGray(image.color(1)) - gray);
    return distance1 < distance0 ? 1 : 0;
}

void PutPixel(QImage& image, int x, int y, QRgb color)
{
    g_pixelBytesWritten += sizeof(QRgb);
    if (IsDirect32(image)) {
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = color;
    } else if (IsMono(image)) {
        image.setPixel(x, y, MonoIndexOf(image, color));
    } else if (image.format() != QImage::Format_Indexed8) {
        image.setPixelColor(x, y, QColor(color));
    }
}

void InvertPixel(QImage& image, int x, int y)
{
    g_pixelBytesWritten += sizeof(QRgb);
    if (IsDirect32(image)) {
        QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        pixel = (pixel ^ 0x00FFFFFFu) | 0xFF000000u;
    } else if (IsMono(image)) {
        image.setPixel(x, y, image.pixelIndex(x, y) ^ 1u);
    } else if (image.format() != QImage::Format_Indexed8) {
        image.setPixelColor(x, y, QColor((image.pixel(x, y) ^ 0x00FFFFFFu) | 0xFF000000u));
    }
}

// The rows of a 32-bit image, found once per operation: asking the image for each row costs a
// call and a check for sharing every time, which is most of the work on a small rectangle.
class Rows32 {
public:
    explicit Rows32(QImage& image) : m_bits(image.bits()), m_stride(image.bytesPerLine()) {}
    Rows32(uchar* bits, qsizetype stride) : m_bits(bits), m_stride(stride) {}
    QRgb* operator[](int64_t y) const { return reinterpret_cast<QRgb*>(m_bits + y * m_stride); }

private:
    uchar* m_bits;
    qsizetype m_stride;
};

class ConstRows32 {
public:
    explicit ConstRows32(const QImage& image) : m_bits(image.constBits()), m_stride(image.bytesPerLine()) {}
    const QRgb* operator[](int64_t y) const { return reinterpret_cast<const QRgb*>(m_bits + y * m_stride); }

private:
    const uchar* m_bits;
    qsizetype m_stride;
};

// The C library's wide-character fill is a 32-bit fill tuned for the machine, about twice as
// fast as a plain loop on long rows; short runs (text) are not worth the call.
static_assert(sizeof(wchar_t) == sizeof(QRgb));

void FillRow(QRgb* from, QRgb* to, QRgb color)
{
    g_pixelBytesWritten += uint64_t(to - from) * sizeof(QRgb);
    constexpr ptrdiff_t kShortRun = 16;
    if (to - from < kShortRun) {
        std::fill(from, to, color);
        return;
    }
    std::wmemset(reinterpret_cast<wchar_t*>(from), static_cast<wchar_t>(color), size_t(to - from));
}

void FillRows(const Rows32& rows, const Box& box, QRgb color)
{
    const int64_t width = box.Right - box.Left;
    if (width <= 0 || box.Bottom <= box.Top) return;
    if (width == 1) {  // a frame's side: one pixel a row, with no call per row
        g_pixelBytesWritten += uint64_t(box.Bottom - box.Top) * sizeof(QRgb);
        for (int64_t y = box.Top; y < box.Bottom; ++y) rows[y][box.Left] = color;
        return;
    }
    for (int64_t y = box.Top; y < box.Bottom; ++y) FillRow(rows[y] + box.Left, rows[y] + box.Right, color);
}

// `box` lies inside the image in all the pixel loops below.
void FillBox(QImage& image, const Box& box, QRgb color)
{
    if (box.IsEmpty()) return;
    if (IsDirect32(image)) {
        FillRows(Rows32(image), box, color);
        return;
    }
    for (int y = int(box.Top); y < int(box.Bottom); ++y)
        for (int x = int(box.Left); x < int(box.Right); ++x) PutPixel(image, x, y, color);
}

void InvertBox(QImage& image, const Box& box, const Rows32* knownRows = nullptr)
{
    if (box.IsEmpty()) return;
    if (IsDirect32(image)) {
        const Rows32 rows = knownRows != nullptr ? *knownRows : Rows32(image);
        g_pixelBytesWritten += uint64_t(box.Right - box.Left) * uint64_t(box.Bottom - box.Top) * sizeof(QRgb);
        for (int64_t y = box.Top; y < box.Bottom; ++y) {
            for (QRgb* pixel = rows[y] + box.Left; pixel != rows[y] + box.Right; ++pixel)
                *pixel = (*pixel ^ 0x00FFFFFFu) | 0xFF000000u;
        }
        return;
    }
    for (int y = int(box.Top); y < int(box.Bottom); ++y)
        for (int x = int(box.Left); x < int(box.Right); ++x) InvertPixel(image, x, y);
}

// An image whose pixels are still to be written; width and height are device pixels.
QImage AllocateImage(int32_t width, int32_t height, QImage::Format format, double ratio = 1.0)
{
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, format);
    if (image.isNull()) return image;
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    image.setDevicePixelRatio(ratio);
    if (format == QImage::Format_Mono) image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return image;
}

// A black image.
QImage NewImage(int32_t width, int32_t height, QImage::Format format, double ratio = 1.0)
{
    QImage image = AllocateImage(width, height, format, ratio);
    if (image.isNull()) return image;
    if (format == QImage::Format_Mono)
        image.fill(0u);
    else
        image.fill(QRgbOf(0));
    return image;
}

// Whether `to` can take `from`'s pixels by sharing them: the same size and kind in everything an
// image carries besides its pixels, and no painter holding on to either's memory.
bool CanShare(const QImage& to, const QImage& from)
{
    return IsDirect32(to) && to.format() == from.format() && to.size() == from.size() &&
           to.dotsPerMeterX() == from.dotsPerMeterX() && to.dotsPerMeterY() == from.dotsPerMeterY() &&
           to.devicePixelRatio() == from.devicePixelRatio() && to.offset() == from.offset() &&
           to.textKeys().isEmpty() && from.textKeys().isEmpty() && !to.paintingActive() && !from.paintingActive();
}

// Every device context starts with a font of its own: an empty name stands for the machine's
// default sans-serif family (a font object never has an empty name).
HFONT NewDefaultFont()
{
    FontDesc own;
    own.SizeCy = kDefaultFontSizeCy;
    return std::make_shared<FontObject>(own);
}

// The font database exists only inside a GUI application; without one there is no text.
bool HasFonts() { return HasTextFonts(); }

// What a call draws into, read once for the call: the image, its rows, bounds and resolution.
struct Canvas {
    QImage* Image;
    Rows32 Rows;  // only while IsDirect
    Box Bounds;
    QPoint Origin;  // the image's offset()
    double Ratio;
    bool IsDirect;
};

// Sets the runs' pixels in `color`, each run offset by (originX, originY) and clipped to `area`,
// which lies inside the image.
void SetRuns(const Canvas& canvas, const std::vector<TextRun>& runs, int64_t originX, int64_t originY,
             const Box& area, QRgb color)
{
    if (runs.empty()) return;
    const bool isDirect = canvas.IsDirect;
    const Rows32& rows = canvas.Rows;
    QImage& image = *canvas.Image;
    for (const TextRun& run : runs) {
        const int64_t y = originY + run.Dy;
        if (y < area.Top || y >= area.Bottom) continue;
        const int64_t from = std::max(originX + run.Dx0, area.Left);
        const int64_t to = std::min(originX + run.Dx1, area.Right);
        if (from >= to) continue;
        if (isDirect) {
            FillRow(rows[y] + from, rows[y] + to, color);
        } else {
            for (int64_t x = from; x < to; ++x) PutPixel(image, int(x), int(y), color);
        }
    }
}

// Draws the first `count` characters of `text` with the top-left corner of their box at the
// logical point (x, y), its glyphs rasterised at the image's device resolution; `clip` is in
// device pixels. Only the part of the image the glyphs can touch is considered: glyphs may reach
// past their advance box (italics, bearings, underline), and a margin of one line height on
// every side takes them in.
void DrawTextAt(const Canvas& canvas, const FontDesc& font, std::string_view text, int count, int32_t x, int32_t y,
                const Box* clip, QRgb color)
{
    const double ratio = canvas.Ratio;
    const TextStamp* stamp = StampOfText(font, text, count, true, ratio);
    if (stamp == nullptr) return;
    const int64_t deviceX = DeviceEdge(x, ratio) - canvas.Origin.x();
    const int64_t deviceY = DeviceEdge(y, ratio) - canvas.Origin.y();
    const Box reach{deviceX - stamp->DeviceMargin, deviceY - stamp->DeviceMargin,
                    deviceX + stamp->DeviceWidth + stamp->DeviceMargin,
                    deviceY + stamp->DeviceHeight + stamp->DeviceMargin};
    Box area = Intersect(canvas.Bounds, reach);
    if (clip != nullptr) area = Intersect(area, *clip);
    if (area.IsEmpty()) return;
    if (stamp->HasRuns) {
        SetRuns(canvas, stamp->Runs, deviceX, deviceY, area, color);
        return;
    }
    // Too large to keep: rasterised for the part that shows, as it would be every time.
    const std::vector<TextRun> runs = RasteriseText(font, text, count, ratio, area.Left - deviceX,
                                                    area.Top - deviceY, area.Right - deviceX, area.Bottom - deviceY);
    SetRuns(canvas, runs, area.Left, area.Top, area, color);
}

// Inverts the dots of one row of the focus frame, from fromX to toX inclusive: every other pixel,
// counted from the frame's top-left corner, so the dots alternate along and across the band.
void FocusDotsInRow(QImage& image, const Box& frame, int64_t y, int64_t fromX, int64_t toX)
{
    if (y < 0 || y >= image.height()) return;
    int64_t x = std::max<int64_t>(fromX, 0);
    if (((x - frame.Left) + (y - frame.Top)) & 1) ++x;
    for (const int64_t end = std::min<int64_t>(toX, image.width() - 1); x <= end; x += 2)
        InvertPixel(image, int(x), int(y));
}

// The classic 3-D scheme, by system color index.
constexpr SystemColorTable kClassicColors = {
    Rgb(192, 192, 192),  // 0 scroll bar
    Rgb(0, 128, 128),    // 1 desktop
    Rgb(0, 0, 128),      // 2 active caption
    Rgb(128, 128, 128),  // 3 inactive caption
    Rgb(192, 192, 192),  // 4 menu
    Rgb(255, 255, 255),  // 5 window
    Rgb(0, 0, 0),        // 6 window frame
    Rgb(0, 0, 0),        // 7 menu text
    Rgb(0, 0, 0),        // 8 window text
    Rgb(255, 255, 255),  // 9 caption text
    Rgb(192, 192, 192),  // 10 active border
    Rgb(192, 192, 192),  // 11 inactive border
    Rgb(128, 128, 128),  // 12 application workspace
    Rgb(0, 0, 128),      // 13 highlight
    Rgb(255, 255, 255),  // 14 highlight text
    Rgb(192, 192, 192),  // 15 button face
    Rgb(128, 128, 128),  // 16 button shadow
    Rgb(128, 128, 128),  // 17 grey text
    Rgb(0, 0, 0),        // 18 button text
    Rgb(192, 192, 192),  // 19 inactive caption text
    Rgb(255, 255, 255),  // 20 button highlight
    Rgb(0, 0, 0),        // 21 3-D dark shadow
    Rgb(192, 192, 192),  // 22 3-D light
    Rgb(0, 0, 0),        // 23 tooltip text
    Rgb(255, 255, 225),  // 24 tooltip background
    Rgb(192, 192, 192),  // 25 unused
    Rgb(0, 0, 128),      // 26 hot-tracked item
    Rgb(0, 0, 128),      // 27 active caption gradient
    Rgb(128, 128, 128),  // 28 inactive caption gradient
    Rgb(0, 0, 128),      // 29 highlighted menu item
    Rgb(192, 192, 192),  // 30 menu bar
};

// The platform's table is state of the whole system, so it is state of the whole process here.
SystemColorTable g_systemColors = kClassicColors;
// The table of the innermost SystemColorScope, if any; drawing is on one thread.
const SystemColorTable* g_scopedColors = nullptr;

const SystemColorTable& ActiveColors() { return g_scopedColors != nullptr ? *g_scopedColors : g_systemColors; }

}  // namespace

struct DeviceContext {
    QImage* Window = nullptr;             // a window's framebuffer, kept by the container
    bool HoldsPart = false;               // the framebuffer holds only part of the window
    std::shared_ptr<ImageBitmap> Bitmap;  // a memory device context's selected bitmap
    HFONT Font;
    COLORREF BkColor = kWhite;
    COLORREF TextColor = Rgb(0, 0, 0);
    Box Drawn;  // a window's: the device pixels written since TakeDrawnRect, as one box
};

HDC CreateImageDC(QImage* image, bool holdsPart)
{
    if (image == nullptr) return nullptr;
    auto* dc = new DeviceContext;
    dc->Window = image;
    dc->HoldsPart = holdsPart;
    dc->Font = NewDefaultFont();
    return dc;
}

namespace {

// Beyond this many apart, the pending color is written rather than followed further.
constexpr size_t kMaxWrittenBoxes = 64;

bool Contains(const Box& outer, const Box& inner)
{
    return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
           outer.Bottom >= inner.Bottom;
}

// The one box that two boxes make together, if they make one.
std::optional<Box> Joined(const Box& a, const Box& b)
{
    if (Contains(a, b)) return a;
    if (Contains(b, a)) return b;
    if (a.Top == b.Top && a.Bottom == b.Bottom && (a.Right == b.Left || b.Right == a.Left))
        return Box{std::min(a.Left, b.Left), a.Top, std::max(a.Right, b.Right), a.Bottom};
    if (a.Left == b.Left && a.Right == b.Right && (a.Bottom == b.Top || b.Bottom == a.Top))
        return Box{a.Left, std::min(a.Top, b.Top), a.Right, std::max(a.Bottom, b.Bottom)};
    return std::nullopt;
}

// Calls gap(box) for every part of `area` that no box of `boxes` covers, band by band between
// their edges, until it returns false; false then.
template <class Gap>
bool EachGap(const std::vector<Box>& boxes, const Box& area, Gap gap)
{
    std::vector<int64_t> edges{area.Top, area.Bottom};
    for (const Box& box : boxes) {
        if (box.Top > area.Top && box.Top < area.Bottom) edges.push_back(box.Top);
        if (box.Bottom > area.Top && box.Bottom < area.Bottom) edges.push_back(box.Bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const int64_t top = edges[band];
        const int64_t bottom = edges[band + 1];
        spans.clear();
        for (const Box& box : boxes)
            if (box.Top <= top && box.Bottom >= bottom && box.Right > area.Left && box.Left < area.Right)
                spans.emplace_back(box.Left, box.Right);
        std::sort(spans.begin(), spans.end());
        int64_t x = area.Left;
        for (const auto& [from, to] : spans) {
            if (from > x && !gap(Box{x, top, from, bottom})) return false;
            x = std::max(x, to);
        }
        if (x < area.Right && !gap(Box{x, top, area.Right, bottom})) return false;
    }
    return true;
}

bool IsWritten(const ImageBitmap& bitmap, const Box& box)
{
    if (box.IsEmpty()) return true;
    for (const Box& written : bitmap.Written)
        if (Contains(written, box)) return true;
    return EachGap(bitmap.Written, box, [](const Box&) { return false; });
}

void WritePending(ImageBitmap& bitmap);

// A box joins the latest few, which are where a paint's next piece meets what it drew: the
// pieces of a frame, the cells of a row, the rows of a grid.
constexpr size_t kJoinedLatest = 4;

void MarkWritten(ImageBitmap& bitmap, Box box)
{
    std::vector<Box>& written = bitmap.Written;
    for (size_t back = 0; back < kJoinedLatest && back < written.size();) {
        const size_t i = written.size() - 1 - back;
        if (const auto joined = Joined(written[i], box)) {
            box = *joined;
            written.erase(written.begin() + ptrdiff_t(i));
            back = 0;  // the larger box may join another now
            continue;
        }
        ++back;
    }
    written.push_back(box);
    if (written.size() > kMaxWrittenBoxes) WritePending(bitmap);
}

// The bitmap's rows. Its bits are read once and kept while the image shares its pixels with no
// other: the drawing layer makes every bitmap, and forgets them whenever it lets the image out
// (ImageOf) or shares it (a whole-image BitBlt).
Rows32 RowsOf(ImageBitmap& bitmap)
{
    if (bitmap.Bits == nullptr) {
        bitmap.Bits = bitmap.Image.bits();
        bitmap.Stride = bitmap.Image.bytesPerLine();
    }
    return {bitmap.Bits, bitmap.Stride};
}

void ForgetRows(ImageBitmap& bitmap) { bitmap.Bits = nullptr; }

// Writes the pending color into every pixel not written since it was set.
void WritePending(ImageBitmap& bitmap)
{
    if (!bitmap.PendingColor) return;
    const QRgb color = *bitmap.PendingColor;
    bitmap.PendingColor.reset();
    const bool isDirect = IsDirect32(bitmap.Image);
    EachGap(bitmap.Written, BoundsOf(bitmap.Image), [&](const Box& gap) {
        if (isDirect)
            FillRows(RowsOf(bitmap), gap, color);
        else
            FillBox(bitmap.Image, gap, color);
        return true;
    });
    bitmap.Written.clear();
}

// What a window's device context has written, for the container to present.
void NoteDrawn(DeviceContext& dc, const Box& box)
{
    if (dc.Window == nullptr || box.IsEmpty()) return;
    dc.Drawn = dc.Drawn.IsEmpty() ? box
                                  : Box{std::min(dc.Drawn.Left, box.Left), std::min(dc.Drawn.Top, box.Top),
                                        std::max(dc.Drawn.Right, box.Right), std::max(dc.Drawn.Bottom, box.Bottom)};
}

QImage* ImageOfDc(HDC dc)
{
    if (dc == nullptr) return nullptr;
    if (dc->Window != nullptr) return dc->Window;
    return dc->Bitmap ? &dc->Bitmap->Image : nullptr;
}

// The canvas of a device context whose pending color is dealt with.
Canvas CanvasOf(DeviceContext& dc)
{
    if (dc.Window != nullptr) {
        QImage& image = *dc.Window;
        const bool isDirect = IsDirect32(image);
        return {&image,          isDirect ? Rows32(image) : Rows32(nullptr, 0), BoundsOf(image), image.offset(),
                RatioOf(image), isDirect};
    }
    ImageBitmap& bitmap = *dc.Bitmap;
    return {&bitmap.Image, bitmap.IsDirect ? RowsOf(bitmap) : Rows32(nullptr, 0), {0, 0, bitmap.Width, bitmap.Height},
            bitmap.Origin,  UsableRatio(bitmap.Ratio),                         bitmap.IsDirect};
}

// The image a call draws into. A pending color is written first, unless every pixel of
// `touched` (device pixels, inside the image) has been written since it was set.
QImage* PixelsOf(HDC dc, const Box* touched = nullptr)
{
    QImage* image = ImageOfDc(dc);
    if (image == nullptr || dc->Window != nullptr) return image;
    ImageBitmap& bitmap = *dc->Bitmap;
    if (bitmap.PendingColor && (touched == nullptr || !IsWritten(bitmap, *touched))) WritePending(bitmap);
    return image;
}

// Fills `rect` of the device context's image. On a bitmap of one pending color, a fill of the
// whole bitmap only changes that color, and a fill of part of it is noted, the rest still to be
// written in the pending color when a call needs it: every pixel once.
void FillOpaque(DeviceContext& dc, const Rect& rect, QRgb color)
{
    if (dc.Window != nullptr) {
        QImage& image = *dc.Window;
        const Box box = Intersect(BoundsOf(image), DeviceBoxOf(rect, image));
        FillBox(image, box, color);
        NoteDrawn(dc, box);
        return;
    }
    ImageBitmap& bitmap = *dc.Bitmap;
    const Box bounds{0, 0, bitmap.Width, bitmap.Height};
    const Box device = DeviceBox(BoxOf(rect), UsableRatio(bitmap.Ratio));
    const Box box = Intersect(bounds, {device.Left - bitmap.Origin.x(), device.Top - bitmap.Origin.y(),
                                       device.Right - bitmap.Origin.x(), device.Bottom - bitmap.Origin.y()});
    if (box.IsEmpty()) return;
    if (bitmap.PendingColor) {
        if (Contains(box, bounds)) {
            bitmap.PendingColor = color;
            bitmap.Written.clear();
            return;
        }
        MarkWritten(bitmap, box);
    }
    if (bitmap.IsDirect)
        FillRows(RowsOf(bitmap), box, color);
    else
        FillBox(bitmap.Image, box, color);
}

// Device pixels per logical pixel of what the device context draws into.
double RatioOf(const DeviceContext& dc)
{
    if (dc.Window != nullptr) return RatioOf(*dc.Window);
    return dc.Bitmap ? dc.Bitmap->Ratio : 1.0;
}

// The logical pixel that a device pixel lies in, by the edges DeviceEdge draws.
int64_t LogicalOf(int64_t device, double ratio)
{
    if (ratio == 1.0) return device;
    return static_cast<int64_t>(std::ceil((double(device) + 0.5) / ratio)) - 1;
}

// A copy between images of two device resolutions: each target pixel of `block` (device pixels,
// inside the target) takes the first device pixel of its logical pixel's counterpart in the
// source, `shiftX`, `shiftY` logical pixels away. Pixel by pixel, as nothing the control draws
// takes this path.
void CopyAcrossRatios(QImage& to, const QImage& from, const Box& block, int64_t shiftX, int64_t shiftY)
{
    const double toRatio = RatioOf(to);
    const double fromRatio = RatioOf(from);
    const QPoint toOrigin = to.offset();
    const QPoint fromOrigin = from.offset();
    for (int64_t y = block.Top; y < block.Bottom; ++y) {
        const int64_t sourceY = DeviceEdge(LogicalOf(y + toOrigin.y(), toRatio) + shiftY, fromRatio) - fromOrigin.y();
        if (sourceY < 0 || sourceY >= from.height()) continue;
        for (int64_t x = block.Left; x < block.Right; ++x) {
            const int64_t sourceX =
                DeviceEdge(LogicalOf(x + toOrigin.x(), toRatio) + shiftX, fromRatio) - fromOrigin.x();
            if (sourceX < 0 || sourceX >= from.width()) continue;
            PutPixel(to, int(x), int(y), from.pixel(int(sourceX), int(sourceY)));
        }
    }
}

}  // namespace

int64_t DeviceEdge(int64_t logical, double ratio)
{
    if (ratio == 1.0) return logical;
    return static_cast<int64_t>(std::floor(double(logical) * ratio + 0.5));
}

QImage* ImageOf(HDC dc)
{
    QImage* image = PixelsOf(dc);
    if (image != nullptr && dc->Window == nullptr) ForgetRows(*dc->Bitmap);
    return image;
}

HDC CreateCompatibleDC(HDC compatible)
{
    // Of the same device resolution, so that a bitmap made for it matches the target's.
    const double ratio = compatible != nullptr ? RatioOf(*compatible) : 1.0;
    const auto side = int32_t(std::max<int64_t>(1, DeviceEdge(1, ratio)));
    auto* dc = new DeviceContext;
    dc->Bitmap =
        std::make_shared<ImageBitmap>(NewImage(side, side, QImage::Format_Mono, ratio), QImage::Format_Mono, ratio);
    dc->Bitmap->SelectedInto = dc;
    dc->Font = NewDefaultFont();
    return dc;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height)
{
    if (dc == nullptr) return nullptr;
    // The format of the device context given, so a bitmap made for a fresh memory device context
    // is monochrome like the bitmap it holds.
    const bool isColor = dc->Window != nullptr || (dc->Bitmap && dc->Bitmap->Format == QImage::Format_RGB32);
    const QImage::Format format = isColor ? QImage::Format_RGB32 : QImage::Format_Mono;
    // Width and height are logical; the bitmap holds the device pixels they cover.
    const double ratio = RatioOf(*dc);
    const int64_t deviceWidth = DeviceEdge(width, ratio);
    const int64_t deviceHeight = DeviceEdge(height, ratio);
    // Made for a window whose framebuffer holds only part of it, the bitmap holds the same part:
    // nothing drawn outside it could ever be shown.
    Box part{0, 0, deviceWidth, deviceHeight};
    if (dc->Window != nullptr && dc->HoldsPart) {
        const QPoint origin = dc->Window->offset();
        part = Intersect(part, {origin.x(), origin.y(), origin.x() + int64_t{dc->Window->width()},
                                origin.y() + int64_t{dc->Window->height()}});
    }
    const int64_t partWidth = part.Right - part.Left;
    const int64_t partHeight = part.Bottom - part.Top;
    // A bitmap without pixels: everything drawn on it is clipped away.
    if (part.IsEmpty()) return std::make_shared<ImageBitmap>(QImage(), format, ratio);
    if (partWidth > kMaxBitmapSide || partHeight > kMaxBitmapSide || partWidth * partHeight > kMaxBitmapPixels)
        return nullptr;
    // A color bitmap's black is written when its pixels are first needed, if ever.
    const bool isPending = format == QImage::Format_RGB32;
    QImage image = isPending ? AllocateImage(int32_t(partWidth), int32_t(partHeight), format, ratio)
                             : NewImage(int32_t(partWidth), int32_t(partHeight), format, ratio);
    if (image.isNull()) return nullptr;
    image.setOffset(QPoint(int(part.Left), int(part.Top)));
    auto bitmap = std::make_shared<ImageBitmap>(std::move(image), format, ratio);
    if (isPending) bitmap->PendingColor = QRgbOf(0);
    return bitmap;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (dc == nullptr || !object) return nullptr;
    if (auto font = std::dynamic_pointer_cast<FontObject>(object)) return std::exchange(dc->Font, std::move(font));
    auto bitmap = std::dynamic_pointer_cast<ImageBitmap>(object);
    if (!bitmap || dc->Window != nullptr || bitmap->Deleted) return nullptr;
    if (bitmap->SelectedInto != nullptr && bitmap->SelectedInto != dc) return nullptr;
    dc->Bitmap->SelectedInto = nullptr;
    bitmap->SelectedInto = dc;
    return std::exchange(dc->Bitmap, std::move(bitmap));
}

bool DeleteObject(HGDIOBJ object)
{
    if (!object) return false;
    auto* bitmap = dynamic_cast<ImageBitmap*>(object.get());
    if (bitmap == nullptr) return true;  // a font handle lives as long as someone refers to it
    // The platform refuses to delete a bitmap that a device context still draws into.
    if (bitmap->SelectedInto != nullptr || bitmap->Deleted) return false;
    bitmap->Deleted = true;
    ForgetRows(*bitmap);
    bitmap->Image = QImage();
    bitmap->Width = bitmap->Height = 0;
    bitmap->IsDirect = false;
    bitmap->PendingColor.reset();
    bitmap->Written.clear();
    return true;
}

bool DeleteDC(HDC dc)
{
    if (dc == nullptr) return false;
    if (dc->Bitmap) dc->Bitmap->SelectedInto = nullptr;
    delete dc;
    return true;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return dc != nullptr ? std::exchange(dc->BkColor, color) : 0;
}

COLORREF GetBkColor(HDC dc) { return dc != nullptr ? dc->BkColor : 0; }

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return dc != nullptr ? std::exchange(dc->TextColor, color) : 0;
}

COLORREF GetTextColor(HDC dc) { return dc != nullptr ? dc->TextColor : 0; }

bool GetTextExtentPoint32A(HDC dc, std::string_view text, int count, Size* size)
{
    if (dc == nullptr || size == nullptr || count < 0 || !HasFonts()) return false;
    // Asked as drawing the text asks, so that the caption measured and then drawn is looked up
    // once; the measures are the same at every ratio.
    const TextStamp* stamp = StampOfText(dc->Font->Desc, text, count, true, RatioOf(*dc));
    if (stamp == nullptr) return false;
    size->Width = stamp->Width;
    size->Height = stamp->Height;
    return true;
}

bool GetTextInkColumns(HDC dc, std::string_view text, int count, int32_t* left, int32_t* right)
{
    if (dc == nullptr || left == nullptr || right == nullptr || count < 0 || !HasFonts()) return false;
    const TextStamp* stamp = StampOfText(dc->Font->Desc, text, count, true, 1.0);
    if (stamp == nullptr || !stamp->HasRuns || stamp->Runs.empty()) return false;
    int64_t first = stamp->Runs.front().Dx0;
    int64_t last = stamp->Runs.front().Dx1;
    for (const TextRun& run : stamp->Runs) {
        first = std::min<int64_t>(first, run.Dx0);
        last = std::max<int64_t>(last, run.Dx1);
    }
    *left = static_cast<int32_t>(first);
    *right = static_cast<int32_t>(last);
    return true;
}

bool ExtTextOutA(HDC dc, int32_t x, int32_t y, uint32_t options, const Rect* rect, std::string_view text,
                 int count, const int* spacing)
{
    if (dc == nullptr || (dc->Window == nullptr && !dc->Bitmap) || count < 0 || spacing != nullptr) return false;
    if (rect != nullptr && (options & ETO_OPAQUE) != 0) FillOpaque(*dc, *rect, QRgbOf(dc->BkColor));
    if (count == 0 || text.empty()) return true;
    if (!HasFonts()) return false;
    const QImage& bounds = *ImageOfDc(dc);
    const bool isClipped = rect != nullptr && (options & ETO_CLIPPED) != 0;
    const Box clip = isClipped ? Intersect(BoundsOf(bounds), DeviceBoxOf(*rect, bounds)) : BoundsOf(bounds);
    // Clipped text lands only where the opaque fill has just written.
    PixelsOf(dc, isClipped ? &clip : nullptr);
    DrawTextAt(CanvasOf(*dc), dc->Font->Desc, text, count, x, y, isClipped ? &clip : nullptr, QRgbOf(dc->TextColor));
    NoteDrawn(*dc, clip);
    return true;
}

bool InvertRect(HDC dc, const Rect* rect)
{
    const QImage* bounds = ImageOfDc(dc);
    if (bounds == nullptr || rect == nullptr) return false;
    const Box box = Intersect(BoundsOf(*bounds), DeviceBoxOf(*rect, *bounds));
    PixelsOf(dc, &box);
    const Canvas canvas = CanvasOf(*dc);
    InvertBox(*canvas.Image, box, canvas.IsDirect ? &canvas.Rows : nullptr);
    NoteDrawn(*dc, box);
    return true;
}

bool BitBlt(HDC dest, int32_t logicalX, int32_t logicalY, int32_t logicalWidth, int32_t logicalHeight, HDC source,
            int32_t logicalSourceX, int32_t logicalSourceY, uint32_t rop)
{
    QImage* to = PixelsOf(dest);
    const QImage* from = ImageOfDc(source);
    if (to == nullptr || from == nullptr || rop != SRCCOPY) return false;
    // The block in the target's device pixels; the source is read at the target's resolution.
    const double ratio = RatioOf(*to);
    const Box target = InImage(DeviceBox({logicalX, logicalY, int64_t{logicalX} + logicalWidth,
                                          int64_t{logicalY} + logicalHeight},
                                         ratio),
                               *to);
    const int64_t x = target.Left;
    const int64_t y = target.Top;
    const int64_t width = target.Right - target.Left;
    const int64_t height = target.Bottom - target.Top;
    const int64_t sourceX = DeviceEdge(logicalSourceX, ratio) - from->offset().x();
    const int64_t sourceY = DeviceEdge(logicalSourceY, ratio) - from->offset().y();
    if (RatioOf(*from) != ratio) {
        PixelsOf(source);
        CopyAcrossRatios(*to, *from, Intersect(BoundsOf(*to), target), int64_t{logicalSourceX} - logicalX,
                         int64_t{logicalSourceY} - logicalY);
        NoteDrawn(*dest, Intersect(BoundsOf(*to), target));
        return true;
    }
    // The offsets (i, j) inside the width x height block that land in both images.
    const Box block = Intersect(Intersect({0, 0, width, height}, {-x, -y, to->width() - x, to->height() - y}),
                                {-sourceX, -sourceY, from->width() - sourceX, from->height() - sourceY});
    if (block.IsEmpty()) return true;

    const int blockWidth = int(block.Right - block.Left);
    const int blockHeight = int(block.Bottom - block.Top);
    int fromX = int(sourceX + block.Left);
    int fromY = int(sourceY + block.Top);
    const int toX = int(x + block.Left);
    const int toY = int(y + block.Top);
    // Only the block is read: a surface drawn in part need not write the rest.
    const Box read{fromX, fromY, int64_t{fromX} + blockWidth, int64_t{fromY} + blockHeight};
    PixelsOf(source, &read);
    NoteDrawn(*dest, {toX, toY, int64_t{toX} + blockWidth, int64_t{toY} + blockHeight});
    // A whole image onto a whole image of its kind shares the pixels. Images are copy-on-write, so
    // whichever is written next takes a copy of its own first, and a surface deleted after its one
    // copy to the window (every paint) costs no copy at all.
    if (from != to && toX == 0 && toY == 0 && fromX == 0 && fromY == 0 && blockWidth == to->width() &&
        blockHeight == to->height() && CanShare(*to, *from)) {
        *to = *from;
        // Both images hold the same pixels now; a bitmap's rows are to be found again, detached.
        for (HDC dc : {dest, source})
            if (dc->Window == nullptr) ForgetRows(*dc->Bitmap);
        return true;
    }
    QImage overlap;
    if (from == to) {  // a copy within one image reads the pixels as they were before it
        overlap = from->copy(fromX, fromY, blockWidth, blockHeight);
        from = &overlap;
        fromX = 0;
        fromY = 0;
    }
    if (IsDirect32(*to) && IsDirect32(*from)) {
        g_pixelBytesWritten += uint64_t(blockWidth) * uint64_t(blockHeight) * sizeof(QRgb);
        const ConstRows32 in(*from);
        const Rows32 out(*to);
        // Whole rows of two images of one width are one block of memory: one copy, not one a row.
        const qsizetype rowBytes = qsizetype(blockWidth) * qsizetype(sizeof(QRgb));
        if (toX == 0 && fromX == 0 && to->bytesPerLine() == rowBytes && from->bytesPerLine() == rowBytes) {
            std::copy(in[fromY], in[fromY] + qsizetype(blockWidth) * blockHeight, out[toY]);
            return true;
        }
        for (int j = 0; j < blockHeight; ++j)
            std::copy(in[fromY + j] + fromX, in[fromY + j] + fromX + blockWidth, out[toY + j] + toX);
        return true;
    }
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) PutPixel(*to, toX + i, toY + j, from->pixel(fromX + i, fromY + j));
    return true;
}

bool DrawFocusRect(HDC dc, const Rect* rect)
{
    QImage* image = PixelsOf(dc);
    if (image == nullptr || rect == nullptr) return false;
    if (rect->IsEmpty()) return true;
    // The outline is a band as wide as one logical pixel is in whole device pixels, its dots one
    // device pixel each.
    const double ratio = RatioOf(*image);
    const Box frame = DeviceBoxOf(*rect, *image);
    NoteDrawn(*dc, Intersect(BoundsOf(*image), frame));
    const int64_t band = std::max<int64_t>(1, std::lround(ratio));
    // Each pixel of the band once, so a frame narrower than two bands is not inverted twice.
    for (int64_t y = std::max<int64_t>(frame.Top, 0); y < std::min<int64_t>(frame.Bottom, image->height()); ++y) {
        if (y < frame.Top + band || y >= frame.Bottom - band) {
            FocusDotsInRow(*image, frame, y, frame.Left, frame.Right - 1);
            continue;
        }
        const int64_t leftEnd = std::min(frame.Left + band, frame.Right) - 1;
        FocusDotsInRow(*image, frame, y, frame.Left, leftEnd);
        FocusDotsInRow(*image, frame, y, std::max(frame.Right - band, leftEnd + 1), frame.Right - 1);
    }
    return true;
}

uint64_t PixelBytesWritten() { return g_pixelBytesWritten; }

QRect TakeDrawnRect(HDC dc)
{
    if (dc == nullptr || dc->Window == nullptr || dc->Drawn.IsEmpty()) return {};
    // In the window's device pixels (the framebuffer may hold only a part of it), then outwards
    // to whole logical pixels, so that every device pixel written is inside.
    const QPoint origin = dc->Window->offset();
    Box drawn = std::exchange(dc->Drawn, Box{});
    drawn = {drawn.Left + origin.x(), drawn.Top + origin.y(), drawn.Right + origin.x(), drawn.Bottom + origin.y()};
    const double ratio = RatioOf(*dc->Window);
    const auto down = [ratio](int64_t device) { return int(std::floor(double(device) / ratio)); };
    const auto up = [ratio](int64_t device) { return int(std::ceil(double(device) / ratio)); };
    return QRect(QPoint(down(drawn.Left), down(drawn.Top)), QPoint(up(drawn.Right) - 1, up(drawn.Bottom) - 1));
}

COLORREF GetSysColor(int index)
{
    return index >= 0 && index < kSystemColorCount ? ActiveColors()[size_t(index)] : 0;
}

void SetSysColor(int index, COLORREF color)
{
    if (index >= 0 && index < kSystemColorCount) g_systemColors[size_t(index)] = color;
}

void ResetSysColors() { g_systemColors = kClassicColors; }

SystemColorTable ClassicSystemColors() { return kClassicColors; }

SystemColorScope::SystemColorScope(const SystemColorTable& table) : m_outer(g_scopedColors) { g_scopedColors = &table; }

SystemColorScope::~SystemColorScope() { g_scopedColors = m_outer; }

bool OleTranslateColor(OLE_COLOR color, COLORREF* rgb)
{
    constexpr uint32_t kSystemColorFlag = 0x80;
    COLORREF result = 0;
    const uint32_t kind = color >> 24;
    if (kind == 0) {
        result = color;
    } else if (kind == kSystemColorFlag) {
        const uint32_t index = color & 0x00FFFFFFu;
        if (index >= uint32_t(kSystemColorCount)) return false;
        result = ActiveColors()[index];
    } else {
        return false;
    }
    if (rgb != nullptr) *rgb = result;
    return true;
}

}  // namespace bv
