// Our stand-in for the drawing calls the control makes of the designed platform's GDI and user32:
// device contexts over raster images, bitmaps, fonts, text, fills, inversion, copies, focus frames
// and the system color table. Solid fills, inversions and copies are exact to the pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/export.h"
#include "platform/gdi_types.h"

namespace bv {

// ExtTextOutA options.
inline constexpr uint32_t ETO_OPAQUE = 0x0002;
inline constexpr uint32_t ETO_CLIPPED = 0x0004;
// BitBlt raster operation: a plain copy.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;

// System color indexes.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int kSystemColorCount = 31;

// Coordinates are logical (96-dpi) pixels. An image of a device pixel ratio in this range holds
// that many device pixels per logical pixel; one of any other ratio is drawn on as at 1.
inline constexpr double kMinDeviceRatio = 0.25;
inline constexpr double kMaxDeviceRatio = 8.0;
// The device pixel edge nearest to a logical edge, halves upwards, so that the mapping commutes
// with whole device pixel shifts and rectangles that meet still meet.
BV_EXPORT int64_t DeviceEdge(int64_t logical, double ratio);

// A memory device context compatible with `dc` (or with the screen for nullptr). It starts with a
// 1 x 1 monochrome bitmap and its own default font selected, white background, black text.
BV_EXPORT HDC CreateCompatibleDC(HDC dc);
// A bitmap of width x height in the format of `dc`'s current bitmap (32-bit RGB for a window).
BV_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
// Selects a bitmap or a font and returns the object of the same kind that it displaced.
BV_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BV_EXPORT bool DeleteObject(HGDIOBJ object);
BV_EXPORT bool DeleteDC(HDC dc);

BV_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);  // returns the previous color
BV_EXPORT COLORREF GetBkColor(HDC dc);
BV_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
BV_EXPORT COLORREF GetTextColor(HDC dc);

// Width and height in pixels of the text in the selected font. The text is UTF-8; `count` is
// its length in characters.
BV_EXPORT bool GetTextExtentPoint32A(HDC dc, std::string_view text, int count, Size* size);
// The columns [left, right) that the text's glyphs set, relative to where it is drawn, in logical
// pixels: within its extent, or past it by a side bearing. False for a text without glyphs.
BV_EXPORT bool GetTextInkColumns(HDC dc, std::string_view text, int count, int32_t* left, int32_t* right);
// Draws the text with its top-left corner at (x, y); ETO_OPAQUE fills `rect` with the background
// color first, ETO_CLIPPED clips the text to `rect`. `spacing` must be null.
BV_EXPORT bool ExtTextOutA(HDC dc, int32_t x, int32_t y, uint32_t options, const Rect* rect, std::string_view text,
                 int count, const int* spacing);
// Every pixel of the rectangle becomes its bitwise inverse.
BV_EXPORT bool InvertRect(HDC dc, const Rect* rect);
BV_EXPORT bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
            int32_t sourceY, uint32_t rop);
// A dotted outline of the rectangle that inverts, so a second call restores the pixels.
BV_EXPORT bool DrawFocusRect(HDC dc, const Rect* rect);

// The bytes of pixels the drawing calls have written into images since the process began: what a
// paint costs in memory traffic, for the benchmarks.
BV_EXPORT uint64_t PixelBytesWritten();

// The system color table; its default is the classic 3-D scheme.
BV_EXPORT COLORREF GetSysColor(int index);
BV_EXPORT void SetSysColor(int index, COLORREF color);  // for tests and hosts that change the scheme
BV_EXPORT void ResetSysColors();

using SystemColorTable = std::array<COLORREF, kSystemColorCount>;
BV_EXPORT SystemColorTable ClassicSystemColors();

// While one lives, GetSysColor and OleTranslateColor read `table` instead of the system's, so a
// host can draw one control in colors of its own (its application's palette, say) without
// changing them for every other. Scopes nest; the innermost wins. The table must outlive it.
class BV_EXPORT SystemColorScope {
public:
    explicit SystemColorScope(const SystemColorTable& table);
    ~SystemColorScope();
    SystemColorScope(const SystemColorScope&) = delete;
    SystemColorScope& operator=(const SystemColorScope&) = delete;

private:
    const SystemColorTable* m_outer{};
};

// Translates an automation color to RGB; returns false for an invalid value (a system color
// index outside the table, or high bits other than 0x80 set).
BV_EXPORT bool OleTranslateColor(OLE_COLOR color, COLORREF* rgb);

}  // namespace bv
