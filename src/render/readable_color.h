// Contrast of colors as the web's accessibility guidelines measure it, and the nearest color of
// enough contrast: the calendar's texts in a host's palette stay readable whatever it holds.
#pragma once

#include "platform/export.h"
#include "platform/gdi_types.h"

namespace bv {

// The text contrast that reading needs: 4.5:1.
inline constexpr double kReadableContrast = 4.5;

// (L1 + 0.05) / (L2 + 0.05) of the colors' relative luminances, the lighter one above: 1 to 21.
BV_EXPORT double ContrastRatio(COLORREF a, COLORREF b);

// `color` when it has `minimum` contrast on `background`; else the least mix of it with black or
// white (whichever the background sets off more) that has it, or that extreme itself.
BV_EXPORT COLORREF ReadableOn(COLORREF color, COLORREF background, double minimum = kReadableContrast);

}  // namespace bv
