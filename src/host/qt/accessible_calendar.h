// Accessibility of a sited Calendar, for every program that sites one through the container:
// the window of the control is a group named "Calendar" holding the navigation bar's widgets,
// named for a screen reader, the month and year as text while they are read-only, and the day
// grid as a table (accessible_day_grid.h). Screen readers hear of every date change.
#pragma once

namespace bv {

class ControlHost;

// Installs the interface factory with Qt (once per process, however often it is called) and,
// when the host's control is a Calendar, names its widgets and follows its date changes and its
// setting notices: options that reshape the day table (the week numbers, the direction) are
// told as row headers gone or come and cells moved, the range, today's frame and the marks as
// the cells whose states or descriptions changed, and a selection hidden or shown again as the
// selected cell's loss or gain. Nothing is sent while no client listens.
void EnableCalendarAccessibility(ControlHost& host);

}  // namespace bv
