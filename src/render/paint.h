// Draws the whole control: composed on a fresh off-screen surface, copied to the window in one
// piece, then the focus frame on top while the grid has the focus.
#pragma once

#include "control/calendar_state.h"
#include "control/calendar_widgets.h"
#include "host/control_site.h"

namespace bv {

// Reads the state record and the geometry and writes nothing back, into neither the record nor
// the font objects it refers to, which hosts and other properties may share.
void PaintCalendar(const CalendarState& state, const CalendarWidgets& widgets, ControlSite& site,
                   const DateServices& dates);

}  // namespace bv
