// The control's own icon, as the About box shows it: a 32 x 32 picture in the 16-color palette of
// an open diary, a red figure on its left page and lines of writing on its right.
#pragma once

#include "host/picture.h"
#include "platform/export.h"

namespace bv {

BV_EXPORT Picture AboutIconPicture();

}  // namespace bv
