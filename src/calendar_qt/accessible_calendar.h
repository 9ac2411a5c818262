// Accessibility of a sited Calendar, for every program that sites one through a container: the
// window of the control is a group named "Calendar" holding the navigation bar's widgets, named
// for a screen reader, the month and year as text while they are read-only, and the day grid as
// a table (accessible_day_grid.h). Screen readers hear of every date change. The widget container
// and the Qt Quick one give the same tree from the same parts (accessible_site.h).
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "calendar_qt/accessible_site.h"
#include "platform/export.h"

class QObject;

namespace bv {

class Calendar;
class ControlHost;
class SiteNotices;
class Widget;

// The control's window as a screen reader sees it, over the toolkit's face of it.
BV_EXPORT QAccessibleInterface* NewCalendarWindowAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site);

// Names the bar's widgets through `name` (the toolkit's way of naming one) and follows the
// control's date changes and setting notices for the day grid, the interface of `focusBox`:
// options that reshape the day table (the week numbers, the direction) are told as row headers
// gone or come and cells moved, the range, today's frame and the marks as the cells whose states
// or descriptions changed, and a selection hidden or shown again as the selected cell's loss or
// gain. Nothing is sent while no client listens.
using AccessibleNamer = std::function<void(Widget& widget, const QString& name, const QString& description)>;
BV_EXPORT void FollowCalendarForScreenReaders(SiteNotices& notices, const Calendar& calendar, QObject* focusBox,
                                    const AccessibleNamer& name);

// For the widget container: installs its interface factory with Qt (once per process, however
// often it is called) and, when the host's control is a Calendar, follows it as above.
BV_EXPORT void EnableCalendarAccessibility(ControlHost& host);
// Every Calendar the widget container sites from now on in this process gets the above, as a
// siting hook of the container's (added once, however often this is called): what a program
// that sites Calendars calls before its first.
BV_EXPORT void InstallCalendarAccessibility();

}  // namespace bv
