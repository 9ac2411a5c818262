// Qt side of the drawing layer, for the container and tests only: a device context over an
// image that someone else owns (a window's framebuffer), and a QFont for a font handle.
#pragma once

#include <QFont>
#include <QImage>

#include "platform/gdi.h"

namespace bv {

// A device context drawing into `image` (Format_RGB32), which must outlive it. Delete with DeleteDC.
HDC CreateImageDC(QImage* image);
// The image a device context draws into: its selected bitmap, or the image it was made over.
QImage* ImageOf(HDC dc);
// The QFont a font handle stands for, at 96 dots per inch.
QFont QFontOf(const FontDesc& desc);

}  // namespace bv
