// Accessibility of a sited Calendar, for every program that sites one through the container:
// the window of the control is a group named "Calendar" holding the navigation bar's widgets,
// named for a screen reader, the month and year as text while they are read-only, and the day
// grid as a table (accessible_day_grid.h). Screen readers hear of every date change.
#pragma once

#include <functional>

namespace bv {

class ControlHost;
struct CalendarOptions;

// Installs the interface factory with Qt (once per process, however often it is called) and,
// when the host's control is a Calendar, names its widgets and follows its date changes.
void EnableCalendarAccessibility(ControlHost& host);

// Runs `change`, which takes the host's options for the calendar from `before` to `after`, and
// tells screen readers what it did to the day table: row headers gone or come with the week
// numbers, cells moved with the week column or the direction. Nothing when no client listens.
void ChangeOptionsAnnounced(ControlHost& host, const CalendarOptions& before, const CalendarOptions& after,
                            const std::function<void()>& change);

}  // namespace bv
