// Every fill is one opaque text output, with or without a caption, so no brush is ever made. The
// bitmap that Initialize creates is kept in no field: it stays selected in the memory device
// context and comes back as the object displaced when the saved bitmap is selected again.
#include "render/offscreen_dc.h"

#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "platform/gdi_bitmap.h"

namespace bv {

namespace {

constexpr int32_t kCaptionMargin = 3;
constexpr COLORREF kBlack = Rgb(0, 0, 0);

// Where a caption of `extent` starts along one axis of a span: rule 0 centres it, 1 puts it at
// the near edge (left, top), 2 at the far edge (right, bottom), always kCaptionMargin inside.
int32_t CaptionStart(int32_t rule, int32_t start, int32_t length, int32_t extent)
{
    switch (rule) {
    case 1:
        return CheckedAdd(start, kCaptionMargin);
    case 2:
        return CheckedSub(CheckedSub(CheckedAdd(start, length), kCaptionMargin), extent);
    default:
        return CheckedAdd(start, CheckedDiv(CheckedSub(length, extent), 2));
    }
}

// The text calls count characters, not bytes.
int CharacterCount(std::string_view text)
{
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

Rect RectOf(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return {left, top, CheckedAdd(left, width), CheckedAdd(top, height)};
}

}  // namespace

OffScreenDC::~OffScreenDC()
{
    ReleaseMemoryDC();
    m_CurrentFont.reset();
}

void OffScreenDC::ReleaseMemoryDC()
{
    if (m_MemoryDC == nullptr) return;
    if (m_SavedFont) SelectObject(m_MemoryDC, m_SavedFont);
    DeleteObject(SelectObject(m_MemoryDC, m_SavedBitmap));
    DeleteDC(m_MemoryDC);
    m_MemoryDC = nullptr;
    m_SavedBitmap.reset();
    m_SavedFont.reset();
}

COLORREF OffScreenDC::BackColor() const { return GetBkColor(m_MemoryDC); }

void OffScreenDC::SetBackColor(COLORREF rgbNew) { SetBkColor(m_MemoryDC, rgbNew); }

COLORREF OffScreenDC::TextColor() const { return GetTextColor(m_MemoryDC); }

void OffScreenDC::SetTextColor(COLORREF rgbNew) { bv::SetTextColor(m_MemoryDC, rgbNew); }

void OffScreenDC::SetFont(FontRef NewFont)
{
    if (!m_CurrentFont) {
        if (!NewFont) return;  // nothing to put back, and nothing to save
        m_CurrentFont = std::move(NewFont);
        m_SavedFont = SelectObject(m_MemoryDC, m_CurrentFont->Handle());
        return;
    }
    m_CurrentFont = std::move(NewFont);
    // The saved font is the device context's own: the first font object's selection displaced it,
    // and every return to nothing selects it again.
    SelectObject(m_MemoryDC, m_CurrentFont ? HGDIOBJ(m_CurrentFont->Handle()) : m_SavedFont);
}

void OffScreenDC::Initialize(HDC CtlHdc, int32_t CtlWidth, int32_t CtlHeight)
{
    ReleaseMemoryDC();  // only a second Initialize finds one
    m_TargetDC = CtlHdc;
    m_SurfaceWidth = CtlWidth;
    m_SurfaceHeight = CtlHeight;
    m_MemoryDC = CreateCompatibleDC(m_TargetDC);
    const HBITMAP bitmap = CreateCompatibleBitmap(m_TargetDC, CtlWidth, CtlHeight);
    m_SavedBitmap = SelectObject(m_MemoryDC, bitmap);
    if (m_CurrentFont) m_SavedFont = SelectObject(m_MemoryDC, m_CurrentFont->Handle());
}

void OffScreenDC::FillRect(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight, COLORREF rgbColor,
                           std::string_view sCaption, int32_t CaptionAlign)
{
    SetBackColor(rgbColor);
    int32_t x = 0;
    int32_t y = 0;
    const int count = CharacterCount(sCaption);
    if (!sCaption.empty()) {
        Size extent;
        GetTextExtentPoint32A(m_MemoryDC, sCaption, count, &extent);
        if (CaptionAlign >= 0 && CaptionAlign <= 8) {
            x = CaptionStart(CaptionAlign % 3, nLeft, nWidth, extent.cx);
            y = CaptionStart(CaptionAlign / 3, nTop, nHeight, extent.cy);
        }
    }
    const Rect rect = RectOf(nLeft, nTop, nWidth, nHeight);
    ExtTextOutA(m_MemoryDC, x, y, ETO_CLIPPED | ETO_OPAQUE, &rect, sCaption, count, nullptr);
}

void OffScreenDC::Draw3DRect(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight,
                             std::string_view sCaption, int32_t CaptionAlign, int32_t Appearance)
{
    // A face color of 0 reads as "not read yet", so a black face has them read on every call.
    if (m_ThreeDFaceColor == 0) {
        m_ThreeDFaceColor = GetSysColor(COLOR_BTNFACE);
        m_ThreeDHighlightColor = GetSysColor(COLOR_BTNHIGHLIGHT);
        m_ThreeDShadowColor = GetSysColor(COLOR_BTNSHADOW);
    }
    COLORREF outer = kBlack;  // bottom and right edges
    COLORREF inner = kBlack;  // top and left edges
    switch (Appearance) {
    case Raised:
        outer = m_ThreeDShadowColor;
        inner = m_ThreeDHighlightColor;
        break;
    case Flat:
        outer = m_ThreeDShadowColor;
        inner = m_ThreeDShadowColor;
        break;
    case Sunken:
        outer = m_ThreeDHighlightColor;
        inner = m_ThreeDShadowColor;
        break;
    case Pushed:
        outer = m_ThreeDHighlightColor;
        break;
    default:
        break;
    }
    if (nWidth >= 2 && nHeight >= 2) {
        // Each pixel once: the outer color in the bottom row and the right column, the inner in
        // the rest of the top row and the left column. The whole rectangle's overflow check
        // comes first, with the outer color set, as in the nested fills below.
        SetBackColor(outer);
        const int32_t right = CheckedAdd(nLeft, nWidth) - 1;
        const int32_t bottom = CheckedAdd(nTop, nHeight) - 1;
        FillRect(nLeft, bottom, nWidth, 1, outer, {}, 0);
        FillRect(right, nTop, 1, nHeight - 1, outer, {}, 0);
        FillRect(nLeft, nTop, nWidth - 1, 1, inner, {}, 0);
        FillRect(nLeft, nTop + 1, 1, nHeight - 2, inner, {}, 0);
    } else {
        // The inner fill leaves the outer color in the bottom row and the right column only.
        FillRect(nLeft, nTop, nWidth, nHeight, outer, {}, 0);
        FillRect(nLeft, nTop, CheckedSub(nWidth, 1), CheckedSub(nHeight, 1), inner, {}, 0);
    }
    const int32_t faceLeft = CheckedAdd(nLeft, 1);
    const int32_t faceTop = CheckedAdd(nTop, 1);
    const int32_t faceWidth = CheckedSub(nWidth, 2);
    const int32_t faceHeight = CheckedSub(nHeight, 2);
    FillRect(faceLeft, faceTop, faceWidth, faceHeight, m_ThreeDFaceColor, sCaption, CaptionAlign);
    if (Appearance == Pushed) InvertRect(faceLeft, faceTop, faceWidth, faceHeight);
}

void OffScreenDC::InvertRect(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight)
{
    const Rect rect = RectOf(nLeft, nTop, nWidth, nHeight);
    bv::InvertRect(m_MemoryDC, &rect);
}

void OffScreenDC::BlastToScreen(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    const int32_t width = Width == -1 ? m_SurfaceWidth : Width;
    const int32_t height = Height == -1 ? m_SurfaceHeight : Height;
    BitBlt(m_TargetDC, Left, Top, width, height, m_MemoryDC, Left, Top, SRCCOPY);
}

}  // namespace bv
