// The drawing surface of one paint: a memory bitmap as large as the client area on which the whole
// picture is composed, then copied to the window in one piece so the user never sees it half drawn.
// Colors in and out are COLORREF; callers translate automation colors first. Coordinates are
// logical pixels, also on a high-DPI window: the bitmap is made compatible with the window, so it
// holds the device pixels and the drawing layer maps onto them. Coordinate arithmetic raises the
// overflow error (6) instead of wrapping.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/export.h"
#include "platform/gdi_types.h"
#include "platform/std_font.h"

namespace bv {

// The looks of Draw3DRect; any other value draws a black frame around the face.
enum class FrameStyle : int32_t { Raised = 0, Flat = 1, Sunken = 2, Pushed = 3 };

class BV_EXPORT OffScreenDC {
public:
    OffScreenDC() = default;
    ~OffScreenDC();
    OffScreenDC(const OffScreenDC&) = delete;
    OffScreenDC& operator=(const OffScreenDC&) = delete;

    // The memory device context's own colors; FillRect sets the background color.
    COLORREF BackColor() const;
    void SetBackColor(COLORREF color);
    COLORREF TextColor() const;
    void SetTextColor(COLORREF color);

    // The font object whose handle is selected, or nothing. Assigning nothing puts the device
    // context's own font back; assigning nothing while no font is held does nothing. A changed
    // font object has a new handle, so callers assign it again after changing it.
    FontRef Font() const { return m_currentFont; }
    void SetFont(FontRef font);

    // Read from the system color table at the first Draw3DRect; 0 until then.
    COLORREF ThreeDFaceColor() const { return m_threeDFaceColor; }
    COLORREF ThreeDHighlightColor() const { return m_threeDHighlightColor; }
    COLORREF ThreeDShadowColor() const { return m_threeDShadowColor; }

    // Creates the memory device context and a bitmap in the format of controlDC (not of the fresh
    // memory device context, which is monochrome). Called once, before anything else.
    void Initialize(HDC controlDC, int32_t controlWidth, int32_t controlHeight);

    // Fills the rectangle with color and draws caption in it, clipped, placed by captionAlign:
    // horizontal by captionAlign mod 3 (centred, left, right), vertical by captionAlign div 3
    // (middle, top, bottom), 3 pixels from the edges. Other values draw at the surface's origin.
    void FillRect(int32_t left, int32_t top, int32_t width, int32_t height, COLORREF color,
                  std::string_view caption, int32_t captionAlign);
    // A one-pixel frame (top and left edges in one color, bottom and right in another, by
    // appearance) around a face in the 3-D face color with the caption placed on it.
    void Draw3DRect(int32_t left, int32_t top, int32_t width, int32_t height, std::string_view caption,
                    int32_t captionAlign, FrameStyle appearance);
    void InvertRect(int32_t left, int32_t top, int32_t width, int32_t height);
    // Copies the rectangle to the same place on the target; a width or height of -1 is the
    // surface's own.
    void BlastToScreen(int32_t left, int32_t top, int32_t width, int32_t height);

private:
    void ReleaseMemoryDC();
    // The face in the 3-D face color with its caption, inverted when pushed.
    void DrawFace(int32_t left, int32_t top, int32_t width, int32_t height, std::string_view caption,
                  int32_t captionAlign, FrameStyle appearance);

    HDC m_targetDC{};             // not owned
    HDC m_memoryDC{};             // owned, with the bitmap selected in it
    HGDIOBJ m_savedBitmap{};      // the bitmap the memory device context held before ours
    int32_t m_surfaceWidth{};
    int32_t m_surfaceHeight{};
    FontRef m_currentFont{};
    HGDIOBJ m_savedFont{};        // the memory device context's own font while a font object's is in
    COLORREF m_threeDFaceColor{};
    COLORREF m_threeDHighlightColor{};
    COLORREF m_threeDShadowColor{};
};

}  // namespace bv
