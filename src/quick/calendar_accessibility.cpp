// The QML type's calendars are read by screen readers as the widget's are. The hook is added as
// the module's library loads, before any item can site a calendar.
#include <QtGlobal>

#include "calendar_qt/quick/quick_accessibility.h"

namespace {

void AddScreenReadersTree() { bv::InstallQuickCalendarAccessibility(); }

}  // namespace

Q_CONSTRUCTOR_FUNCTION(AddScreenReadersTree)
