// Qt side of the drawing layer, for the container and tests only: a device context over an
// image that someone else owns (a window's framebuffer), a QFont for a font handle, and system
// colors from a palette.
#pragma once

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>

#include "platform/export.h"
#include "platform/gdi.h"

namespace bv {

// Off-screen images are 96 dots per inch, so that font sizes in points map to the same pixels.
inline constexpr int kDotsPerMeterAt96Dpi = 3780;

// A device context drawing into `image` (Format_RGB32), which must outlive it. Delete with DeleteDC.
// Its coordinates are logical pixels; the image's device pixel ratio says how many of its pixels
// one of them covers (a framebuffer of a window on a high-DPI screen has 2, say), and its offset()
// which device pixel of the window its first pixel is. holdsPart: the image is only that part of a
// larger window, and bitmaps made compatible with the device context hold the same part.
BV_EXPORT HDC CreateImageDC(QImage* image, bool holdsPart = false);
// The logical rectangle around every pixel that a window's device context has written since the
// last call (empty when none): what the container has to present again.
BV_EXPORT QRect TakeDrawnRect(HDC dc);
// The image a device context draws into: its selected bitmap, or the image it was made over.
BV_EXPORT QImage* ImageOf(HDC dc);
// The QFont a font handle stands for, at 96 dots per inch.
BV_EXPORT QFont QFontOf(const FontDesc& desc);
// The system color table with every color that has a counterpart among the palette's roles
// (active group) taken from it, the rest classic.
BV_EXPORT SystemColorTable SystemColorsOf(const QPalette& palette);

}  // namespace bv
