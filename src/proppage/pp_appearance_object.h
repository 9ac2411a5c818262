// The automation object of the Appearance property page class: its default interface
// _ppAppearance has no members of its own, so the dispatch answers only what the ABI requires.
#pragma once

#include <array>

#include "host/automation.h"
#include "host/dispatcher.h"
#include "host/ref_counted.h"
#include "host/server_objects.h"
#include "host/type_info.h"
#include "host/type_library.h"
#include "proppage/pp_appearance.h"

namespace bv {

class PPAppearanceObject final : public RefCounted<PPAppearanceObject, IDispatch> {
public:
    // Made by the class factory with one reference, which the caller owns.
    PPAppearanceObject();

    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, uint32_t lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count, uint32_t lcid,
                          int32_t* dispids) override;
    HRESULT Invoke(int32_t dispid, const IID& iid, uint32_t lcid, uint16_t flags, DispParams* params,
                   Variant* result, ExcepInfo* excepInfo, uint32_t* argError) override;

private:
    friend RefCounted;
    ~PPAppearanceObject() = default;

    // The page shares the object's identity and count.
    auto Interfaces()
    {
        return std::array{
            Answer<IDispatch>(IID_IUnknown, this),
            Answer<IDispatch>(IID_IDispatch, this),
            Answer<IDispatch>(IID__ppAppearance, this),
            Answer<IPropertyPage>(IID_IPropertyPage, &m_page),
        };
    }

    HeldInterface<ITypeInfo> m_typeInfo;
    Dispatcher m_dispatcher;
    ServerObject m_counted;
    PPAppearance m_page{*this};
};

}  // namespace bv
