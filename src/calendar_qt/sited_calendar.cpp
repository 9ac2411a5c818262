/*
 * Finds the Calendar behind a hosted control, either through the callbacks of its SitedObject or
 * as the control itself; the other overloads lead to the first.
 */
#include "calendar_qt/sited_calendar.h"

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/sited_object.h"

namespace bv {

Calendar* CalendarOf(HostedControl* control)
{
    if (const SitedObject* sited = SitedObject::Of(control)) {
        return dynamic_cast<Calendar*>(&sited->Callbacks());
    }
    return dynamic_cast<Calendar*>(control);
}

// The cast only shares the lookup; the result is const again.
const Calendar* CalendarOf(const HostedControl* control) { return CalendarOf(const_cast<HostedControl*>(control)); }

Calendar* CalendarOf(ControlHost& host) { return CalendarOf(host.control()); }

const Calendar* CalendarOf(const ControlHost& host) { return CalendarOf(host.control()); }

}  // namespace bv
