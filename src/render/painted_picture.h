// What one control's window shows, as far as a paint of the changed cells alone needs to know:
// whether the whole picture is stale, and what the last whole paint drew with that can change
// without the control hearing of it. Owned by the control, beside its state record; only the
// paint and the changes that wait for the next whole paint write it.
#pragma once

#include <cstdint>

#include "platform/gdi_types.h"

namespace bv {

// The colors, fonts and day that the cells' pixels depend on and that others may change in place:
// a font object that someone else holds too, the system colors, a palette, the clock.
struct PictureLook {
    COLORREF back = 0;
    COLORREF face = 0;
    COLORREF highlight = 0;
    COLORREF shadow = 0;
    COLORREF dayColor = 0;
    COLORREF dayNameColor = 0;
    FontDesc dayFont;
    FontDesc dayNameFont;
    double today = 0;  // while today is marked

    bool operator==(const PictureLook&) const = default;
};

struct PaintedPicture {
    // A change waits for the next whole paint (per-day styles, a new size...), or no whole paint
    // has finished yet: the next paint draws everything.
    bool isStale = true;
    PictureLook look;  // of the last whole paint
};

}  // namespace bv
