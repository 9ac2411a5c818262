// Draws the whole control: composed on a fresh off-screen surface, copied to the window in one
// piece, then the focus frame on top while the grid has the focus.
#pragma once

#include "control/calendar_state.h"
#include "control/calendar_widgets.h"
#include "host/control_site.h"

namespace bv {

// Reads the state record and the geometry; changes only DayFont's Bold and Italic while it draws
// the grid, and always sets them back, also when it fails part way and throws.
void PaintCalendar(const CalendarState& state, const CalendarWidgets& widgets, ControlSite& site,
                   const DateServices& dates);

}  // namespace bv
