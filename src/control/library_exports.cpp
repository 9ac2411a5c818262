// What the library serves: the Calendar control and its Appearance property page.
#include "host/server.h"

#include "control/calendar_object.h"
#include "host/type_library.h"
#include "proppage/pp_appearance_object.h"

namespace bv {

std::vector<ServedClass> ServedClasses()
{
    return {
        {CLSID_Calendar, "Calendar", kCalendarProgId, true, &CreateServedObject<CalendarObject>},
        {CLSID_ppAppearance, "ppAppearance", "", false, &CreateServedObject<PPAppearanceObject>},
    };
}

}  // namespace bv
