// The drawing surface of one paint: a memory bitmap as large as the client area on which the whole
// picture is composed, then copied to the window in one piece so the user never sees it half drawn.
// Colors in and out are COLORREF; callers translate automation colors first. Coordinate arithmetic
// raises the overflow error (6) instead of wrapping.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gdi_types.h"
#include "platform/std_font.h"

namespace bv {

// The looks of Draw3DRect; any other value draws a black frame around the face.
enum FrameStyle : int32_t { Raised = 0, Flat = 1, Sunken = 2, Pushed = 3 };

class OffScreenDC {
public:
    OffScreenDC() = default;
    ~OffScreenDC();
    OffScreenDC(const OffScreenDC&) = delete;
    OffScreenDC& operator=(const OffScreenDC&) = delete;

    // The memory device context's own colors; FillRect sets the background color.
    COLORREF BackColor() const;
    void SetBackColor(COLORREF rgbNew);
    COLORREF TextColor() const;
    void SetTextColor(COLORREF rgbNew);

    // The font object whose handle is selected, or nothing. Assigning nothing puts the device
    // context's own font back; assigning nothing while no font is held does nothing. A changed
    // font object has a new handle, so callers assign it again after changing it.
    FontRef Font() const { return m_CurrentFont; }
    void SetFont(FontRef NewFont);

    // Read from the system color table at the first Draw3DRect; 0 until then.
    COLORREF ThreeDFaceColor() const { return m_ThreeDFaceColor; }
    COLORREF ThreeDHighlightColor() const { return m_ThreeDHighlightColor; }
    COLORREF ThreeDShadowColor() const { return m_ThreeDShadowColor; }

    // Creates the memory device context and a bitmap in the format of CtlHdc (not of the fresh
    // memory device context, which is monochrome). Called once, before anything else.
    void Initialize(HDC CtlHdc, int32_t CtlWidth, int32_t CtlHeight);

    // Fills the rectangle with rgbColor and draws sCaption in it, clipped, placed by CaptionAlign:
    // horizontal by CaptionAlign mod 3 (centred, left, right), vertical by CaptionAlign div 3
    // (middle, top, bottom), 3 pixels from the edges. Other values draw at the surface's origin.
    void FillRect(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight, COLORREF rgbColor,
                  std::string_view sCaption, int32_t CaptionAlign);
    // A one-pixel frame (top and left edges in one color, bottom and right in another, by
    // Appearance) around a face in the 3-D face color with the caption placed on it.
    void Draw3DRect(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight, std::string_view sCaption,
                    int32_t CaptionAlign, int32_t Appearance);
    void InvertRect(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight);
    // Copies the rectangle to the same place on the target; a width or height of -1 is the
    // surface's own.
    void BlastToScreen(int32_t Left, int32_t Top, int32_t Width, int32_t Height);

private:
    void ReleaseMemoryDC();

    HDC m_TargetDC{};             // not owned
    HDC m_MemoryDC{};             // owned, with the bitmap selected in it
    HGDIOBJ m_SavedBitmap{};      // the bitmap the memory device context held before ours
    int32_t m_SurfaceWidth{};
    int32_t m_SurfaceHeight{};
    FontRef m_CurrentFont{};
    HGDIOBJ m_SavedFont{};        // the memory device context's own font while a font object's is in
    COLORREF m_ThreeDFaceColor{};
    COLORREF m_ThreeDHighlightColor{};
    COLORREF m_ThreeDShadowColor{};
};

}  // namespace bv
