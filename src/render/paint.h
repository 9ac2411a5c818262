// Draws the control: composed on a fresh off-screen surface, copied to the window in one piece,
// then the focus frame on top while the grid has the focus. After a date change within the month
// (RepaintChangedOnly) only the two changed cells are drawn and copied, when the picture is
// current; the window then shows exactly what a whole paint would.
#pragma once

#include "host/control_site.h"
#include "platform/export.h"
#include "state/calendar_state.h"
#include "state/calendar_widgets.h"
#include "render/painted_picture.h"

namespace bv {

// How a day of the grid shows the pick under `picked`: as the designed selected day (the date, a
// range's ends, a day of a set), as a day between a range's ends, or not picked.
enum class PickLook { None, Selected, Between };
BV_EXPORT PickLook PickLookOf(const CalendarState& state, const DaySelection& picked, double date, bool isShownDay,
                              int32_t day);

// Reads the state record and the geometry and writes nothing back, into neither the record nor
// the font objects it refers to, which hosts and other properties may share. Writes `picture`:
// current after a whole paint that finished, with what it drew with.
void PaintCalendar(const CalendarState& state, const CalendarWidgets& widgets, ControlSite& site,
                   const DateServices& dates, PaintedPicture& picture);

}  // namespace bv
