// The bitmap behind a bitmap handle, complete here so that code which must not see Qt (the
// drawing surface) can pass an HBITMAP where an HGDIOBJ is taken. Its pixels belong to the drawing
// layer, which makes every bitmap; nothing else derives from it.
#pragma once

#include "platform/gdi_types.h"

namespace bv {

struct BitmapObject : GdiObject {
protected:
    BitmapObject() = default;
};

}  // namespace bv
