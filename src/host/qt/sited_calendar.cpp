/*
 * Looks through a sited object's wrapper to the callbacks behind it before casting to Calendar,
 * and casts any other control directly; a null control fails both casts and gives nullptr.
 */
#include "host/qt/sited_calendar.h"

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/sited_object.h"

namespace bv {

namespace {

Calendar* CalendarBehind(HostedControl* control)
{
    if (const SitedObject* sited = SitedObject::Of(control)) {
        return dynamic_cast<Calendar*>(&sited->Callbacks());
    }
    return dynamic_cast<Calendar*>(control);
}

}  // namespace

Calendar* CalendarOf(ControlHost& host) { return CalendarBehind(host.control()); }

const Calendar* CalendarOf(const ControlHost& host) { return CalendarBehind(host.control()); }

}  // namespace bv
