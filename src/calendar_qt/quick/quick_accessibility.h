// Accessibility of a Calendar sited on Qt Quick: the same tree as through the widget container
// (calendar_qt/accessible_calendar.h), from the same parts. The site item is the control's window,
// a group named "Calendar" in Qt Quick's own tree; the bar's Controls items are Qt Quick's own
// interfaces, named as the widget container names its widgets; the focus box is the day table.
#pragma once

#include "platform/export.h"

namespace bv {

class QuickControlHost;

// Installs the interface factory with Qt (once per process, however often it is called) and,
// when the host's control is a Calendar, names its widgets and follows it for screen readers.
BV_EXPORT void EnableQuickCalendarAccessibility(QuickControlHost& host);
// Every Calendar the Qt Quick container sites from now on in this process gets the above, as a
// siting hook of the container's (added once, however often this is called).
BV_EXPORT void InstallQuickCalendarAccessibility();

}  // namespace bv
