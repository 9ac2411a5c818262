// The Calendar behind a site, for what only the control has (its state, its options): the
// accessibility tree reads it, and programs on the container (the demo) set its options.
#pragma once

#include "platform/export.h"

namespace bv {

class Calendar;
class ControlHost;
class HostedControl;

// The Calendar a host sites, directly or as a sited object; nullptr for any other control.
BV_EXPORT const Calendar* CalendarOf(const ControlHost& host);
BV_EXPORT Calendar* CalendarOf(ControlHost& host);
// The Calendar that a host's control is, directly or as a sited object; nullptr for another.
BV_EXPORT const Calendar* CalendarOf(const HostedControl* control);
BV_EXPORT Calendar* CalendarOf(HostedControl* control);

}  // namespace bv
