// The Calendar's child widgets, owned by the host; the control keeps only these references.
#pragma once

#include "host/widgets.h"

namespace bv {

struct CalendarWidgets {
    TextBox* ctlFocus = nullptr;   // hidden, holds the keyboard focus for the grid
    TextBox* txtYear = nullptr;
    DropDownList* cbxMonth = nullptr;
    PictureButton* btnNext = nullptr;
    PictureButton* btnPrev = nullptr;
};

}  // namespace bv
