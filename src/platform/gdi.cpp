// Device contexts over raster images. A memory device context draws into the image of the bitmap
// selected in it; a window's device context (CreateImageDC) into a framebuffer the container keeps.
// Fills, inversions, copies and focus frames write pixels directly, so they are exact; text is drawn
// by QPainter into a mask that is then set in the text color, so text colors are exact as well and
// no text pixel lands outside the clip. Every operation clips to the image in 64-bit arithmetic, so
// no int32 coordinate can reach outside it. The font bridge is in gdi_qt.cpp.
#include "platform/gdi.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/gdi_bitmap.h"
#include "platform/gdi_qt.h"

namespace bv {

namespace {

constexpr COLORREF kWhite = Rgb(255, 255, 255);
constexpr int kDotsPerMeterAt96Dpi = 3780;
constexpr int64_t kDefaultFontSizeCy = 8 * 10000;
// Larger bitmaps than these are refused, as the platform refuses what it cannot allocate.
constexpr int32_t kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;  // 256 MB at 32 bits a pixel

struct ImageBitmap final : BitmapObject {
    ImageBitmap(QImage pixels, QImage::Format kind) : image(std::move(pixels)), format(kind) {}

    QImage image;
    QImage::Format format;  // kept apart from the image, which a bitmap without pixels lacks
    DeviceContext* selectedInto = nullptr;  // a bitmap is selected in one device context at most
    bool deleted = false;
};

// A rectangle in 64-bit coordinates, so that edges given as any int32 values never overflow here.
struct Box {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
};

Box Intersect(const Box& a, const Box& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

Box BoundsOf(const QImage& image) { return {0, 0, image.width(), image.height()}; }

Box BoxOf(const Rect& rect) { return {rect.Left, rect.Top, rect.Right, rect.Bottom}; }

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
    if (IsDirect32(image)) {
        QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        pixel = (pixel ^ 0x00FFFFFFu) | 0xFF000000u;
    } else if (IsMono(image)) {
        image.setPixel(x, y, image.pixelIndex(x, y) ^ 1u);
    } else if (image.format() != QImage::Format_Indexed8) {
        image.setPixelColor(x, y, QColor((image.pixel(x, y) ^ 0x00FFFFFFu) | 0xFF000000u));
    }
}

// `box` lies inside the image in all the pixel loops below.
void FillBox(QImage& image, const Box& box, QRgb color)
{
    if (box.IsEmpty()) return;
    for (int y = int(box.top); y < int(box.bottom); ++y) {
        if (IsDirect32(image)) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + box.left, row + box.right, color);
        } else {
            for (int x = int(box.left); x < int(box.right); ++x) PutPixel(image, x, y, color);
        }
    }
}

void InvertBox(QImage& image, const Box& box)
{
    if (box.IsEmpty()) return;
    for (int y = int(box.top); y < int(box.bottom); ++y)
        for (int x = int(box.left); x < int(box.right); ++x) InvertPixel(image, x, y);
}

QImage NewImage(int32_t width, int32_t height, QImage::Format format)
{
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, format);
    if (image.isNull()) return image;
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    if (format == QImage::Format_Mono) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(0u);
    } else {
        image.fill(QRgbOf(0));
    }
    return image;
}

// Every device context starts with a font of its own: an empty name stands for the machine's
// default sans-serif family (a font object never has an empty name).
HFONT NewDefaultFont()
{
    FontSpec own;
    own.sizeCy = kDefaultFontSizeCy;
    return std::make_shared<FontObject>(own);
}

// The font database exists only inside a GUI application; without one there is no text.
bool HasFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The first `count` characters (code points) of UTF-8 text.
QString CharactersOf(std::string_view text, int count)
{
    const QString all = QString::fromUtf8(text.data(), qsizetype(text.size()));
    qsizetype end = 0;
    for (int n = 0; n < count && end < all.size(); ++n) {
        const bool isPair = all[end].isHighSurrogate() && end + 1 < all.size() && all[end + 1].isLowSurrogate();
        end += isPair ? 2 : 1;
    }
    return all.left(end);
}

// Draws `text` with the top-left corner of its box at (x, y). The glyphs are rendered into a mask
// covering only the part of the image they can touch, then set pixel by pixel in `color`.
void DrawTextAt(QImage& image, const QFont& font, int32_t x, int32_t y, const QString& text, const Box* clip,
                QRgb color)
{
    const QFontMetrics metrics(font);
    const int64_t width = metrics.horizontalAdvance(text);
    const int64_t height = metrics.height();
    // Glyphs may reach past their advance box (italics, bearings, underline); a margin of one line
    // height on every side takes them in.
    const int64_t margin = height;
    Box area = Intersect(BoundsOf(image), {x - margin, y - margin, x + width + margin, y + height + margin});
    if (clip != nullptr) area = Intersect(area, *clip);
    if (area.IsEmpty()) return;

    QImage mask(int(area.right - area.left), int(area.bottom - area.top), QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull()) return;
    mask.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    mask.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(double(x - area.left), double(y - area.top + metrics.ascent())), text);
    }
    for (int row = 0; row < mask.height(); ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        for (int column = 0; column < mask.width(); ++column) {
            if (qAlpha(line[column]) >= 128) PutPixel(image, int(area.left) + column, int(area.top) + row, color);
        }
    }
}

// Inverts the dots of a horizontal run of the focus frame: every other pixel of the frame,
// counted from its top-left corner.
void FocusDotsInRow(QImage& image, const Box& frame, int64_t y, int64_t fromX, int64_t toX)
{
    if (y < 0 || y >= image.height()) return;
    int64_t x = std::max<int64_t>(fromX, 0);
    if (((x - frame.left) + (y - frame.top)) & 1) ++x;
    for (const int64_t end = std::min<int64_t>(toX, image.width() - 1); x <= end; x += 2)
        InvertPixel(image, int(x), int(y));
}

void FocusDotsInColumn(QImage& image, const Box& frame, int64_t x, int64_t fromY, int64_t toY)
{
    if (x < 0 || x >= image.width()) return;
    int64_t y = std::max<int64_t>(fromY, 0);
    if (((x - frame.left) + (y - frame.top)) & 1) ++y;
    for (const int64_t end = std::min<int64_t>(toY, image.height() - 1); y <= end; y += 2)
        InvertPixel(image, int(x), int(y));
}

// The classic 3-D scheme, by system color index.
constexpr std::array<COLORREF, kSystemColorCount> kClassicColors = {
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
std::array<COLORREF, kSystemColorCount> g_systemColors = kClassicColors;

}  // namespace

struct DeviceContext {
    QImage* window = nullptr;             // a window's framebuffer, kept by the container
    std::shared_ptr<ImageBitmap> bitmap;  // a memory device context's selected bitmap
    HFONT font;
    COLORREF bkColor = kWhite;
    COLORREF textColor = Rgb(0, 0, 0);
};

HDC CreateImageDC(QImage* image)
{
    if (image == nullptr) return nullptr;
    auto* dc = new DeviceContext;
    dc->window = image;
    dc->font = NewDefaultFont();
    return dc;
}

QImage* ImageOf(HDC dc)
{
    if (dc == nullptr) return nullptr;
    if (dc->window != nullptr) return dc->window;
    return dc->bitmap ? &dc->bitmap->image : nullptr;
}

HDC CreateCompatibleDC(HDC)
{
    auto* dc = new DeviceContext;
    dc->bitmap = std::make_shared<ImageBitmap>(NewImage(1, 1, QImage::Format_Mono), QImage::Format_Mono);
    dc->bitmap->selectedInto = dc;
    dc->font = NewDefaultFont();
    return dc;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height)
{
    if (dc == nullptr) return nullptr;
    // The format of the device context given, so a bitmap made for a fresh memory device context
    // is monochrome like the bitmap it holds.
    const bool isColor = dc->window != nullptr || (dc->bitmap && dc->bitmap->format == QImage::Format_RGB32);
    const QImage::Format format = isColor ? QImage::Format_RGB32 : QImage::Format_Mono;
    // A bitmap without pixels: everything drawn on it is clipped away.
    if (width <= 0 || height <= 0) return std::make_shared<ImageBitmap>(QImage(), format);
    if (width > kMaxBitmapSide || height > kMaxBitmapSide || int64_t{width} * height > kMaxBitmapPixels)
        return nullptr;
    QImage image = NewImage(width, height, format);
    if (image.isNull()) return nullptr;
    return std::make_shared<ImageBitmap>(std::move(image), format);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (dc == nullptr || !object) return nullptr;
    if (auto font = std::dynamic_pointer_cast<FontObject>(object)) return std::exchange(dc->font, std::move(font));
    auto bitmap = std::dynamic_pointer_cast<ImageBitmap>(object);
    if (!bitmap || dc->window != nullptr || bitmap->deleted) return nullptr;
    if (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc) return nullptr;
    dc->bitmap->selectedInto = nullptr;
    bitmap->selectedInto = dc;
    return std::exchange(dc->bitmap, std::move(bitmap));
}

bool DeleteObject(HGDIOBJ object)
{
    if (!object) return false;
    auto* bitmap = dynamic_cast<ImageBitmap*>(object.get());
    if (bitmap == nullptr) return true;  // a font handle lives as long as someone refers to it
    // The platform refuses to delete a bitmap that a device context still draws into.
    if (bitmap->selectedInto != nullptr || bitmap->deleted) return false;
    bitmap->deleted = true;
    bitmap->image = QImage();
    return true;
}

bool DeleteDC(HDC dc)
{
    if (dc == nullptr) return false;
    if (dc->bitmap) dc->bitmap->selectedInto = nullptr;
    delete dc;
    return true;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return dc != nullptr ? std::exchange(dc->bkColor, color) : 0;
}

COLORREF GetBkColor(HDC dc) { return dc != nullptr ? dc->bkColor : 0; }

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return dc != nullptr ? std::exchange(dc->textColor, color) : 0;
}

COLORREF GetTextColor(HDC dc) { return dc != nullptr ? dc->textColor : 0; }

bool GetTextExtentPoint32A(HDC dc, std::string_view text, int count, Size* size)
{
    if (dc == nullptr || size == nullptr || count < 0 || !HasFonts()) return false;
    const QFontMetrics metrics(QFontOf(dc->font->spec));
    size->cx = metrics.horizontalAdvance(CharactersOf(text, count));
    size->cy = metrics.height();
    return true;
}

bool ExtTextOutA(HDC dc, int32_t x, int32_t y, uint32_t options, const Rect* rect, std::string_view text,
                 int count, const int* spacing)
{
    QImage* image = ImageOf(dc);
    if (image == nullptr || count < 0 || spacing != nullptr) return false;
    if (rect != nullptr && (options & ETO_OPAQUE) != 0)
        FillBox(*image, Intersect(BoundsOf(*image), BoxOf(*rect)), QRgbOf(dc->bkColor));
    if (count == 0 || text.empty()) return true;
    if (!HasFonts()) return false;
    const QString characters = CharactersOf(text, count);
    const Box clip = rect != nullptr ? BoxOf(*rect) : Box{};
    const bool isClipped = rect != nullptr && (options & ETO_CLIPPED) != 0;
    DrawTextAt(*image, QFontOf(dc->font->spec), x, y, characters, isClipped ? &clip : nullptr,
               QRgbOf(dc->textColor));
    return true;
}

bool InvertRect(HDC dc, const Rect* rect)
{
    QImage* image = ImageOf(dc);
    if (image == nullptr || rect == nullptr) return false;
    InvertBox(*image, Intersect(BoundsOf(*image), BoxOf(*rect)));
    return true;
}

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
            int32_t sourceY, uint32_t rop)
{
    QImage* to = ImageOf(dest);
    const QImage* from = ImageOf(source);
    if (to == nullptr || from == nullptr || rop != SRCCOPY) return false;
    // The offsets (i, j) inside the width x height block that land in both images.
    const Box block = Intersect(Intersect({0, 0, width, height}, {-int64_t{x}, -int64_t{y}, to->width() - int64_t{x},
                                                                   to->height() - int64_t{y}}),
                                {-int64_t{sourceX}, -int64_t{sourceY}, from->width() - int64_t{sourceX},
                                 from->height() - int64_t{sourceY}});
    if (block.IsEmpty()) return true;

    const int blockWidth = int(block.right - block.left);
    const int blockHeight = int(block.bottom - block.top);
    int fromX = int(sourceX + block.left);
    int fromY = int(sourceY + block.top);
    QImage overlap;
    if (from == to) {  // a copy within one image reads the pixels as they were before it
        overlap = from->copy(fromX, fromY, blockWidth, blockHeight);
        from = &overlap;
        fromX = 0;
        fromY = 0;
    }
    const int toX = int(x + block.left);
    const int toY = int(y + block.top);
    for (int j = 0; j < blockHeight; ++j) {
        if (IsDirect32(*to) && IsDirect32(*from)) {
            const QRgb* in = reinterpret_cast<const QRgb*>(from->constScanLine(fromY + j)) + fromX;
            std::copy(in, in + blockWidth, reinterpret_cast<QRgb*>(to->scanLine(toY + j)) + toX);
        } else {
            for (int i = 0; i < blockWidth; ++i) PutPixel(*to, toX + i, toY + j, from->pixel(fromX + i, fromY + j));
        }
    }
    return true;
}

bool DrawFocusRect(HDC dc, const Rect* rect)
{
    QImage* image = ImageOf(dc);
    if (image == nullptr || rect == nullptr) return false;
    if (rect->IsEmpty()) return true;
    const Box frame = BoxOf(*rect);
    const int64_t right = frame.right - 1;
    const int64_t bottom = frame.bottom - 1;
    // Each pixel of the outline once, so a one-pixel-wide or -high frame is not inverted twice.
    FocusDotsInRow(*image, frame, frame.top, frame.left, right);
    if (bottom > frame.top) FocusDotsInRow(*image, frame, bottom, frame.left, right);
    FocusDotsInColumn(*image, frame, frame.left, frame.top + 1, bottom - 1);
    if (right > frame.left) FocusDotsInColumn(*image, frame, right, frame.top + 1, bottom - 1);
    return true;
}

COLORREF GetSysColor(int index)
{
    return index >= 0 && index < kSystemColorCount ? g_systemColors[size_t(index)] : 0;
}

void SetSysColor(int index, COLORREF color)
{
    if (index >= 0 && index < kSystemColorCount) g_systemColors[size_t(index)] = color;
}

void ResetSysColors() { g_systemColors = kClassicColors; }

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
        result = g_systemColors[index];
    } else {
        return false;
    }
    if (rgb != nullptr) *rgb = result;
    return true;
}

}  // namespace bv
