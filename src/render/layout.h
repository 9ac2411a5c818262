// Fits the bands, the cells and the navigation bar's widgets to the client area. Runs on every
// size change; painting and hit testing only read what it computes.
#pragma once

#include "control/calendar_state.h"
#include "control/calendar_widgets.h"

namespace bv {

void LayoutCalendar(CalendarState& state, const CalendarWidgets& widgets, double clientWidth, double clientHeight);

}  // namespace bv
