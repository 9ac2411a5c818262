// The Calendar behind a site, for what only the control has (its state, its options): the
// accessibility tree reads it, and programs on the container (the demo) set its options.
#pragma once

namespace bv {

class Calendar;
class ControlHost;

// The Calendar a host sites, directly or as a sited object; nullptr for any other control.
const Calendar* CalendarOf(const ControlHost& host);
Calendar* CalendarOf(ControlHost& host);

}  // namespace bv
