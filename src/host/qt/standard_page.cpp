/*
 * Gets and puts object properties through IDispatch::Invoke, both by one helper that tells a put
 * from a get by its argument.
 */
#include "host/qt/standard_page.h"

#include "automation/calendar_interface.h"

namespace bv {

namespace {

HRESULT InvokeProperty(IDispatch& object, int32_t dispid, uint16_t flags, Variant* argument, Variant* result,
                       ExcepInfo* error)
{
    // Invoke expects a put's value as the argument named kDispidPropertyPut: a put counts one
    // argument and one name, a get none of either.
    const int32_t putName = kDispidPropertyPut;
    const bool isPut = argument != nullptr;
    DispParams params{argument, isPut ? 1u : 0u, isPut ? &putName : nullptr, isPut ? 1u : 0u};
    // Stands in when the caller passes no error, so that Invoke has one to fill.
    ExcepInfo ignored;
    uint32_t argError = 0;
    return object.Invoke(dispid, IID_NULL, kTypeLibLcid, flags, &params, result, error ? error : &ignored,
                         &argError);
}

}  // namespace

HRESULT GetObjectProperty(IDispatch& object, int32_t dispid, Variant* value, ExcepInfo* error)
{
    if (value == nullptr) return E_POINTER;
    return InvokeProperty(object, dispid, kDispatchPropertyGet, nullptr, value, error);
}

HRESULT PutObjectProperty(IDispatch& object, int32_t dispid, uint16_t flags, Variant value, ExcepInfo* error)
{
    if (flags != kDispatchPropertyPut && flags != kDispatchPropertyPutRef) return E_INVALIDARG;
    return InvokeProperty(object, dispid, flags, &value, nullptr, error);
}

}  // namespace bv
