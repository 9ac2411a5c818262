// The navigation buttons' arrows: 16-color pictures in black, white, grey and silver on red,
// the red being the buttons' transparent color.
#pragma once

#include "host/picture.h"
#include "platform/export.h"

namespace bv {

BV_EXPORT Picture NextArrowPicture();      // 13 x 12, pointing right
BV_EXPORT Picture PreviousArrowPicture();  // 12 x 12, pointing left

// The look of a picture on a disabled button: its dark pixels (outline and shadow) in the shadow
// grey, embossed on a white copy one pixel down and right; its light pixels and the rest clear.
BV_EXPORT Picture DisabledPictureOf(const Picture& picture);

}  // namespace bv
