// The property pages a Calendar offers a design environment, in the order its frame shows them:
// the control's own Appearance page, then the standard font and color pages of the host.
#pragma once

#include <vector>

#include "automation/calendar_interface.h"
#include "host/property_page.h"

namespace bv {

inline std::vector<CLSID> CalendarPropertyPages()
{
    return {CLSID_ppAppearance, CLSID_StandardFontPage, CLSID_StandardColorPage};
}

}  // namespace bv
