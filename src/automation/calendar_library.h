// The Brookvale type library: the Calendar's class and interfaces, its event interface, the
// Appearance page's class and the four enumerations, with their help strings and flags.
#pragma once

#include <vector>

#include "host/type_info.h"
#include "host/type_library.h"

namespace bv {

// The library, built afresh, with `calendarMembers` (the control's member table, in vtable
// order) as the members of _Calendar.
LibraryDesc BuildCalendarLibrary(std::vector<FuncInfo> calendarMembers);

}  // namespace bv
