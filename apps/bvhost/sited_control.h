// A control a script created, sited as a container sites it: a new form of the Qt container, the
// object given its site through ISitedObject, then Initialize, InitProperties or ReadProperties,
// Resize, shown and painted. It holds the connections of the script's event sinks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/control_site.h"
#include "host/held_interface.h"
#include "server_library.h"

namespace bv {
class ControlHost;
class FormWindow;
}  // namespace bv

namespace bv::bvhost {

struct SitingOptions {
    int width = 232;
    int height = 176;
    std::string locale;           // empty: the user's
    std::optional<double> today;  // none: the real clock
};

class SitedControl {
public:
    // Throws AutomationError when the object cannot be sited or the size is refused. `beforeLoad`,
    // when given, runs once the object exists and before its Initialize (to connect its events).
    SitedControl(CreatedObject created, const std::string& name, const SitingOptions& options,
                 PropertyBag* bag, const std::function<void(SitedControl&)>& beforeLoad = {});
    ~SitedControl();
    SitedControl(const SitedControl&) = delete;
    SitedControl& operator=(const SitedControl&) = delete;

    FormWindow& Form() const { return *m_form; }
    ControlHost& Host() const { return *m_host; }
    const std::string& ProgId() const { return m_created.progId; }
    const CLSID& Clsid() const { return m_created.clsid; }
    const ServerLibrary& Library() const { return *m_created.library; }

    // Connects the sink to the object's events until Close.
    void Advise(IDispatch* sink);
    // Makes the form the active window, so that focus and keys reach it as they reach a user's.
    void Activate();
    // Ends the event connections.
    void Disconnect();
    // Ends the connections and closes the form; the object goes with its last reference.
    void Close();
    bool IsClosed() const { return !m_form; }

private:
    CreatedObject m_created;  // its reference goes on Close
    std::unique_ptr<FormWindow> m_form;
    ControlHost* m_host = nullptr;
    HeldInterface<IConnectionPoint> m_connectionPoint;
    std::vector<uint32_t> m_cookies;
};

}  // namespace bv::bvhost
