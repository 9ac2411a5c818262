#include "event_sink.h"

#include "host/type_info.h"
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
    std::vector<Variant*> args;
    if (params && params->args) {
        for (uint32_t i = params->count; i > 0; --i) {
            args.push_back(&params->args[i - 1]);
        }
    }
    // The handler reports a script's failure to the session itself: the control that raised the
    // event has no use for it.
    if (m_handler) {
        const Handler handler = m_handler;
        handler(dispid, args);
    }
    return S_OK;
}

std::map<std::string, int32_t> EventsOfClass(const ServerLibrary& library, const CLSID& clsid)
{
    std::map<std::string, int32_t> events;
    ITypeLib* typeLib = library.TypeLib();
    if (!typeLib) {
        return events;
    }
    ITypeInfo* coclass = nullptr;
    if (Succeeded(typeLib->GetTypeInfoOfGuid(clsid, &coclass)) && coclass) {
        TypeAttr attr;
        if (Succeeded(coclass->GetTypeAttr(&attr))) {
            for (uint32_t i = 0; i < attr.implCount; ++i) {
                ImplInfo impl;
                ITypeInfo* source = nullptr;
                if (Failed(coclass->GetImplType(i, &impl)) || !impl.isSource || !impl.isDefault ||
                    Failed(typeLib->GetTypeInfoOfGuid(impl.iid, &source)) || !source) {
                    continue;
                }
                TypeAttr sourceAttr;
                if (Succeeded(source->GetTypeAttr(&sourceAttr))) {
                    for (uint32_t f = 0; f < sourceAttr.funcCount; ++f) {
                        FuncInfo func;
                        if (Succeeded(source->GetFuncDesc(f, &func))) {
                            events.emplace(func.name, func.dispid);
                        }
                    }
                }
                source->Release();
            }
        }
        coclass->Release();
    }
    typeLib->Release();
    return events;
}

}  // namespace bv::bvhost
