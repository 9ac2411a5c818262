// Plain types of the drawing layer: rectangles, sizes, colors, and the handles of GDI objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace bv {

// Left, Top, Right, Bottom in pixels; Right and Bottom are exclusive.
struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int32_t Width = 0;
    int32_t Height = 0;
};

// RGB with red in the lowest byte.
using COLORREF = uint32_t;
// An automation color: an RGB value, or 0x80000000 | index of a system color.
using OLE_COLOR = uint32_t;

constexpr COLORREF Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t RedOf(COLORREF c) { return c & 0xFF; }
constexpr uint8_t GreenOf(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr uint8_t BlueOf(COLORREF c) { return (c >> 16) & 0xFF; }

// What a font handle stands for: the font object's state when the handle was made.
struct FontDesc {
    std::string Name;
    int64_t SizeCy = 0;  // points, in ten-thousandths
    int16_t Weight = 400;
    int16_t Charset = 0;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    bool operator==(const FontDesc&) const = default;
};

// GDI objects. Handles are shared, so an object selected into a device context stays valid
// while it is selected, whoever else lets go of it.
struct GdiObject {
    virtual ~GdiObject() = default;
};
struct FontObject : GdiObject {
    explicit FontObject(FontDesc s) : Desc(std::move(s)) {}
    const FontDesc Desc;
};
struct BitmapObject;

using HGDIOBJ = std::shared_ptr<GdiObject>;
using HFONT = std::shared_ptr<FontObject>;
using HBITMAP = std::shared_ptr<BitmapObject>;

struct DeviceContext;
using HDC = DeviceContext*;

}  // namespace bv
