// The navigation buttons' arrows: 16-color pictures in black, white, grey and silver on red,
// the red being the buttons' transparent color.
#pragma once

#include "host/picture.h"

namespace bv {

Picture NextArrowPicture();      // 13 x 12, pointing right
Picture PreviousArrowPicture();  // 12 x 12, pointing left

}  // namespace bv
