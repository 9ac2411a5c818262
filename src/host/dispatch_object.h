// The IDispatch part that a server's automation objects share: the type information of their
// default interface from the server's type library, and GetIDsOfNames and Invoke answered by a
// Dispatcher over that interface's members (the library's one description, not a copy per
// object) and a call that runs them on the object.
//
// An object derives from DispatchObject<Self, its interfaces...> (one of them an IDispatch) as
// it would from RefCounted, and hands the constructor the library, its interface and that call.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/dispatcher.h"
#include "host/held_interface.h"
#include "host/ref_counted.h"
#include "host/type_library.h"

namespace bv {

template <typename Derived, typename... Bases>
class DispatchObject : public RefCounted<Derived, Bases...> {
public:
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t index, uint32_t /*lcid*/, ITypeInfo** info) override
    {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
        *info = Retain(m_typeInfo.get()).release();
        return S_OK;
    }
    HRESULT GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count, uint32_t /*lcid*/,
                          int32_t* dispids) override
    {
        return m_dispatcher.GetIDsOfNames(iid, names, count, dispids);
    }
    HRESULT Invoke(int32_t dispid, const IID& iid, uint32_t /*lcid*/, uint16_t flags, DispParams* params,
                   Variant* result, ExcepInfo* excepInfo, uint32_t* argError) override
    {
        return m_dispatcher.Invoke(dispid, iid, flags, params, result, excepInfo, argError);
    }

protected:
    // `call` runs the interface's members on this object (none for an interface without
    // members); it may refer to the object under construction, as it runs only once it is made.
    DispatchObject(const LibraryRef& library, const IID& iid, MemberCall call)
        : m_typeInfo(RequiredTypeInfo(library, iid)), m_dispatcher(FuncsOf(library, iid), std::move(call))
    {
    }
    ~DispatchObject() = default;

    const Dispatcher& Members() const { return m_dispatcher; }

private:
    static HeldInterface<ITypeInfo> RequiredTypeInfo(const LibraryRef& library, const IID& iid)
    {
        HeldInterface<ITypeInfo> info = TypeInfoOf(library, iid);
        if (info == nullptr) throw std::runtime_error("the type library lacks an interface of " + GuidToString(iid));
        return info;
    }

    HeldInterface<ITypeInfo> m_typeInfo;
    Dispatcher m_dispatcher;
};

}  // namespace bv
