#include "control/calendar_event_site.h"

#include <stdexcept>

#include "automation/calendar_interface.h"

namespace bv {

CalendarEventSite::CalendarEventSite(std::shared_ptr<const std::vector<FuncInfo>> events)
    : m_events(std::move(events))
{
    if (!m_events) throw std::invalid_argument("an event site without the events");
}

HRESULT CalendarEventSite::Advise(IDispatch* sink, uint32_t* cookie)
{
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = m_nextCookie++;
    m_sinks.emplace_back(*cookie, Retain(sink));
    return S_OK;
}

HRESULT CalendarEventSite::Unadvise(uint32_t cookie)
{
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->first != cookie) continue;
        // Released once the list is whole again: the sink's last Release may call back.
        const HeldInterface<IDispatch> leaving = std::move(it->second);
        m_sinks.erase(it);
        return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
}

void CalendarEventSite::RaiseEvent(int32_t dispid, std::vector<Variant>& args)
{
    // The host's listeners or a sink may close the control: then the sinks after it hear nothing.
    const Lifetime::Tracker alive = m_lifetime.Track();
    const auto isOpen = [&] { return alive && IsForwarding(); };
    ForwardingSite::RaiseEvent(dispid, args);
    if (!isOpen()) return;
    const auto events = m_events;  // kept for the deliveries, whatever becomes of this site
    const FuncInfo* event = nullptr;
    for (const FuncInfo& candidate : *events)
        if (candidate.dispid == dispid) event = &candidate;
    if (event == nullptr || event->params.size() != args.size()) return;

    // A sink may unadvise (itself or another) while it handles the event: deliver to the list
    // as it stood, each sink held for the length of its call.
    std::vector<HeldInterface<IDispatch>> sinks;
    for (const auto& [cookie, sink] : m_sinks) sinks.push_back(Retain(sink.get()));
    for (const auto& sink : sinks) {
        Deliver(*sink, *event, args);
        if (!isOpen()) return;
    }
}

void CalendarEventSite::Deliver(IDispatch& sink, const FuncInfo& event, std::vector<Variant>& args)
{
    const size_t count = args.size();
    std::vector<Variant> reversed(count);
    for (size_t i = 0; i < count; ++i)
        reversed[count - 1 - i] = event.params[i].byRef ? Variant::ByRef(&args[i]) : args[i];
    const std::vector<Variant> before = args;
    DispParams params{reversed.data(), uint32_t(count), nullptr, 0};
    ExcepInfo excepInfo;
    uint32_t argError = 0;
    try {
        sink.Invoke(event.dispid, IID_NULL, kTypeLibLcid, kDispatchMethod, &params, nullptr, &excepInfo, &argError);
    } catch (...) {
        // A sink's failure is its own; the control goes on as if it had not answered.
    }
    // A sink's write keeps the declared type; one that cannot have it leaves the value as it was.
    for (size_t i = 0; i < count; ++i) {
        if (!event.params[i].byRef) continue;
        try {
            args[i] = ChangeType(args[i], event.params[i].type);
        } catch (...) {
            args[i] = before[i];
        }
    }
}

}  // namespace bv
