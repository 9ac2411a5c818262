// What the library serves, the Calendar control and its Appearance property page over the
// Calendar's type library, and the exports that hand that description to the server engine.
#include "host/server_exports.h"

#include <memory>

#include "automation/calendar_interface.h"
#include "automation/calendar_library.h"
#include "control/calendar_object.h"
#include "host/server.h"
#include "proppage/pp_appearance_object.h"

namespace bv {

namespace {

const ServerModule& CalendarServer()
{
    // Built on first use (thread-safe); never destroyed, so that an export called while the
    // process ends still finds it.
    static const ServerModule* const module = new ServerModule{
        std::make_shared<const LibraryDesc>(BuildCalendarLibrary(CalendarMemberTable().Funcs())),
        {
            {CLSID_Calendar, "Calendar", kCalendarProgId, true, &CreateServedObject<CalendarObject>},
            {CLSID_ppAppearance, "ppAppearance", "", false, &CreateServedObject<PPAppearanceObject>},
        },
    };
    return *module;
}

// An export's answer from the server's description; E_FAIL when the description cannot be made.
template <typename Answer>
HRESULT Served(Answer answer) noexcept
{
    try {
        return answer(CalendarServer());
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace

}  // namespace bv

using namespace bv;

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (object != nullptr) *object = nullptr;
    return Served([&](const ServerModule& module) { return ServeClassObject(module, clsid, iid, object); });
}

HRESULT DllCanUnloadNow() { return ServeCanUnloadNow(); }

HRESULT DllRegisterServer() { return Served(ServeRegistration); }

HRESULT DllUnregisterServer() { return Served(ServeUnregistration); }

HRESULT DllGetTypeLib(ITypeLib** typeLib)
{
    if (typeLib != nullptr) *typeLib = nullptr;
    return Served([&](const ServerModule& module) { return ServeTypeLib(module, typeLib); });
}
