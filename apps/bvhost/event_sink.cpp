/*
 * Passes a control's events on to the handler and looks up which events a class can raise.
 * EventsOfClass gives the names with their dispatch identifiers, while Invoke receives the
 * identifier alone, so that number is what ties an arriving event to its name. The
 * type-information methods answer that there is none.
 */
#include "event_sink.h"

#include "host/held_interface.h"
#include "host/type_info.h"
#include "host/type_library.h"
#include "server_library.h"

namespace bv::bvhost {

HRESULT EventSink::GetTypeInfoCount(uint32_t* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT EventSink::GetTypeInfo(uint32_t, uint32_t, ITypeInfo** info)
{
    if (info) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(const IID&, const char* const*, uint32_t, uint32_t, int32_t*)
{
    return DISP_E_UNKNOWNNAME;  // called by identifier only
}

HRESULT EventSink::Invoke(int32_t dispid, const IID&, uint32_t, uint16_t, DispParams* params, Variant* result,
                          ExcepInfo*, uint32_t*)
{
    if (result) {
        *result = Variant();
    }
    // DispParams holds its arguments last first, so the walk runs from the end: with a count of 3
    // the handler gets args[2], args[1], args[0].
    std::vector<Variant*> args;
    if (params && params->args) {
        for (uint32_t i = params->count; i > 0; --i) {
            args.push_back(&params->args[i - 1]);
        }
    }
    // The handler reports a script's failure to the session itself: the control that raised the
    // event has no use for it.
    if (m_handler) {
        // The copy keeps the function alive if the handler leads to Detach, which empties
        // m_handler during the call.
        const Handler handler = m_handler;
        handler(dispid, args);
    }
    return S_OK;
}

std::map<std::string, int32_t> EventsOfClass(const ServerLibrary& library, const CLSID& clsid)
{
    std::map<std::string, int32_t> events;
    const HeldInterface<ITypeLib> typeLib = library.TypeLib();
    if (!typeLib) {
        return events;
    }
    const HeldInterface<ITypeInfo> coclass = TypeInfoOfGuid(*typeLib, clsid);
    TypeAttr attr;
    if (!coclass || Failed(coclass->GetTypeAttr(&attr))) {
        return events;
    }
    for (uint32_t i = 0; i < attr.implCount; ++i) {
        ImplInfo impl;
        if (Failed(coclass->GetImplType(i, &impl)) || !impl.isSource || !impl.isDefault) {
            continue;
        }
        if (const HeldInterface<ITypeInfo> source = TypeInfoOfGuid(*typeLib, impl.iid)) {
            for (const FuncInfo& func : FuncsOf(*source)) {
                // A name already in the map keeps its first identifier.
                events.emplace(func.name, func.dispid);
            }
        }
    }
    return events;
}

}  // namespace bv::bvhost
