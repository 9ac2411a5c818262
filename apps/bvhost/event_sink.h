// bvhost's own sink for a control's events: an IDispatch whose Invoke hands each event, by its
// dispatch identifier and with its arguments in declared order, to the script's handler.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/ref_counted.h"

namespace bv::bvhost {

class ServerLibrary;

class EventSink final : public RefCounted<EventSink, IDispatch> {
public:
    // `args` point at the event's arguments; a by-reference one is written through Assign.
    using Handler = std::function<void(int32_t dispid, std::vector<Variant*>& args)>;

    explicit EventSink(Handler handler) : m_handler(std::move(handler)) {}

    // Events that arrive after this reach nothing: the script's session has ended.
    void Detach() { m_handler = nullptr; }

    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, uint32_t lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count, uint32_t lcid,
                          int32_t* dispids) override;
    HRESULT Invoke(int32_t dispid, const IID& iid, uint32_t lcid, uint16_t flags, DispParams* params,
                   Variant* result, ExcepInfo* excepInfo, uint32_t* argError) override;

private:
    friend RefCounted;
    ~EventSink() = default;
    auto Interfaces()
    {
        return std::array{Answer<IDispatch>(IID_IUnknown, this), Answer<IDispatch>(IID_IDispatch, this)};
    }

    Handler m_handler;
};

// The events of a class: name -> dispatch identifier, from the default source interface of its
// class in the library's type library; empty when the library describes none.
std::map<std::string, int32_t> EventsOfClass(const ServerLibrary& library, const CLSID& clsid);

}  // namespace bv::bvhost
