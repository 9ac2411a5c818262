// Every fill is one opaque text output, with or without a caption, so no brush is ever made. The
// bitmap that Initialize creates is kept in no field: it stays selected in the memory device
// context and comes back as the object displaced when the saved bitmap is selected again.
#include "render/offscreen_dc.h"

#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "platform/gdi_bitmap.h"
#include "render/text_fit.h"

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

Rect RectOf(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return {left, top, CheckedAdd(left, width), CheckedAdd(top, height)};
}

}  // namespace

OffScreenDC::~OffScreenDC()
{
    ReleaseMemoryDC();
    m_currentFont.reset();
}

void OffScreenDC::ReleaseMemoryDC()
{
    if (m_memoryDC == nullptr) return;
    if (m_savedFont) SelectObject(m_memoryDC, m_savedFont);
    DeleteObject(SelectObject(m_memoryDC, m_savedBitmap));
    DeleteDC(m_memoryDC);
    m_memoryDC = nullptr;
    m_savedBitmap.reset();
    m_savedFont.reset();
}

COLORREF OffScreenDC::BackColor() const { return GetBkColor(m_memoryDC); }

void OffScreenDC::SetBackColor(COLORREF color) { SetBkColor(m_memoryDC, color); }

COLORREF OffScreenDC::TextColor() const { return GetTextColor(m_memoryDC); }

void OffScreenDC::SetTextColor(COLORREF color) { bv::SetTextColor(m_memoryDC, color); }

void OffScreenDC::SetFont(FontRef font)
{
    if (!m_currentFont) {
        if (!font) return;  // nothing to put back, and nothing to save
        m_currentFont = std::move(font);
        m_savedFont = SelectObject(m_memoryDC, m_currentFont->Handle());
        return;
    }
    m_currentFont = std::move(font);
    // The saved font is the device context's own: the first font object's selection displaced it,
    // and every return to nothing selects it again.
    SelectObject(m_memoryDC, m_currentFont ? HGDIOBJ(m_currentFont->Handle()) : m_savedFont);
}

void OffScreenDC::Initialize(HDC controlDC, int32_t controlWidth, int32_t controlHeight)
{
    ReleaseMemoryDC();  // only a second Initialize finds one
    m_targetDC = controlDC;
    m_surfaceWidth = controlWidth;
    m_surfaceHeight = controlHeight;
    m_memoryDC = CreateCompatibleDC(m_targetDC);
    const HBITMAP bitmap = CreateCompatibleBitmap(m_targetDC, controlWidth, controlHeight);
    m_savedBitmap = SelectObject(m_memoryDC, bitmap);
    if (m_currentFont) m_savedFont = SelectObject(m_memoryDC, m_currentFont->Handle());
}

void OffScreenDC::FillRect(int32_t left, int32_t top, int32_t width, int32_t height, COLORREF color,
                           std::string_view caption, int32_t captionAlign)
{
    SetBackColor(color);
    int32_t x = 0;
    int32_t y = 0;
    const int count = CharacterCount(caption);
    if (!caption.empty()) {
        Size extent;
        GetTextExtentPoint32A(m_memoryDC, caption, count, &extent);
        if (captionAlign >= 0 && captionAlign <= 8) {
            x = CaptionStart(captionAlign % 3, left, width, extent.Width);
            y = CaptionStart(captionAlign / 3, top, height, extent.Height);
        }
    }
    const Rect rect = RectOf(left, top, width, height);
    ExtTextOutA(m_memoryDC, x, y, ETO_CLIPPED | ETO_OPAQUE, &rect, caption, count, nullptr);
}

void OffScreenDC::Draw3DRect(int32_t left, int32_t top, int32_t width, int32_t height,
                             std::string_view caption, int32_t captionAlign, FrameStyle appearance)
{
    // A face color of 0 reads as "not read yet", so a black face has them read on every call.
    if (m_threeDFaceColor == 0) {
        m_threeDFaceColor = GetSysColor(COLOR_BTNFACE);
        m_threeDHighlightColor = GetSysColor(COLOR_BTNHIGHLIGHT);
        m_threeDShadowColor = GetSysColor(COLOR_BTNSHADOW);
    }
    COLORREF outer = kBlack;  // bottom and right edges
    COLORREF inner = kBlack;  // top and left edges
    switch (appearance) {
    case FrameStyle::Raised:
        outer = m_threeDShadowColor;
        inner = m_threeDHighlightColor;
        break;
    case FrameStyle::Flat:
        outer = m_threeDShadowColor;
        inner = m_threeDShadowColor;
        break;
    case FrameStyle::Sunken:
        outer = m_threeDHighlightColor;
        inner = m_threeDShadowColor;
        break;
    case FrameStyle::Pushed:
        outer = m_threeDHighlightColor;
        break;
    default:
        break;
    }
    const int32_t faceLeft = CheckedAdd(left, 1);
    const int32_t faceTop = CheckedAdd(top, 1);
    const int32_t faceWidth = CheckedSub(width, 2);
    const int32_t faceHeight = CheckedSub(height, 2);
    if (width >= 2 && height >= 2) {
        // Each pixel once: the outer color in the bottom row and the right column, the inner in
        // the rest of the top row and the left column. The whole rectangle's overflow check
        // comes first, with the outer color set, as in the nested fills below. The face goes
        // first and each edge after it meets what is drawn, so that a surface keeping track of
        // what it has written sees one rectangle grow.
        SetBackColor(outer);
        const int32_t right = CheckedAdd(left, width) - 1;
        const int32_t bottom = CheckedAdd(top, height) - 1;
        DrawFace(faceLeft, faceTop, faceWidth, faceHeight, caption, captionAlign, appearance);
        FillRect(left, top + 1, 1, height - 2, inner, {}, 0);
        FillRect(left, top, width - 1, 1, inner, {}, 0);
        FillRect(right, top, 1, height - 1, outer, {}, 0);
        FillRect(left, bottom, width, 1, outer, {}, 0);
        SetBackColor(m_threeDFaceColor);  // as the face's fill leaves it
        return;
    }
    // The inner fill leaves the outer color in the bottom row and the right column only.
    FillRect(left, top, width, height, outer, {}, 0);
    FillRect(left, top, CheckedSub(width, 1), CheckedSub(height, 1), inner, {}, 0);
    DrawFace(faceLeft, faceTop, faceWidth, faceHeight, caption, captionAlign, appearance);
}

void OffScreenDC::DrawFace(int32_t left, int32_t top, int32_t width, int32_t height, std::string_view caption,
                           int32_t captionAlign, FrameStyle appearance)
{
    FillRect(left, top, width, height, m_threeDFaceColor, caption, captionAlign);
    if (appearance == FrameStyle::Pushed) InvertRect(left, top, width, height);
}

void OffScreenDC::InvertRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const Rect rect = RectOf(left, top, width, height);
    bv::InvertRect(m_memoryDC, &rect);
}

void OffScreenDC::BlastToScreen(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const int32_t copiedWidth = width == -1 ? m_surfaceWidth : width;
    const int32_t copiedHeight = height == -1 ? m_surfaceHeight : height;
    BitBlt(m_targetDC, left, top, copiedWidth, copiedHeight, m_memoryDC, left, top, SRCCOPY);
}

}  // namespace bv
