// The control's hidden About method: its About box, shown modally by the host.
#include "about/frm_about.h"
#include "control/calendar.h"

namespace bv {

void Calendar::About() { ShowAboutBox(m_site.Dialogs()); }

}  // namespace bv
