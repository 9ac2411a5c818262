// The site a Calendar object puts between its control and the host's site: everything goes on
// to the host, and each event also to every advised sink, by IDispatch::Invoke as a method with
// the arguments reversed and by-reference ones (Cancel) passed so that the sink's write returns.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/automation.h"
#include "host/forwarding_site.h"
#include "host/held_interface.h"
#include "host/lifetime.h"
#include "host/type_info.h"

namespace bv {

class CalendarEventSite final : public ForwardingSite {
public:
    // `events`: the members of the event interface, for which arguments go by reference; shared,
    // as every control raises the same.
    explicit CalendarEventSite(std::shared_ptr<const std::vector<FuncInfo>> events);
    CalendarEventSite(const CalendarEventSite&) = delete;
    CalendarEventSite& operator=(const CalendarEventSite&) = delete;

    void Attach(ControlSite& host) { ForwardTo(host); }
    // The host took its site back; an event still being raised goes to no one else.
    void Detach() { StopForwarding(); }

    // The connection point's list; sinks are held by a reference each.
    HRESULT Advise(IDispatch* sink, uint32_t* cookie);
    HRESULT Unadvise(uint32_t cookie);

    // The control's events go to the host's site, then to every advised sink.
    void RaiseEvent(int32_t dispid, std::vector<Variant>& args) override;

private:
    void Deliver(IDispatch& sink, const FuncInfo& event, std::vector<Variant>& args);

    std::shared_ptr<const std::vector<FuncInfo>> m_events;
    std::vector<std::pair<uint32_t, HeldInterface<IDispatch>>> m_sinks;
    uint32_t m_nextCookie = 1;
    Lifetime m_lifetime;  // a handler may release the object, and this site with it
};

}  // namespace bv
