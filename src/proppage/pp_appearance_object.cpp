/*
 * Answers the IDispatch calls of the property page's automation object. The constructor looks up
 * the interface's type information and builds the dispatcher from its functions; name lookups and
 * invocations then go to that dispatcher, with the locale ignored. A missing type description
 * makes construction throw.
 */
#include "proppage/pp_appearance_object.h"

#include <stdexcept>

#include "host/type_library.h"

namespace bv {

namespace {

ITypeInfo* PageTypeInfo()
{
    ITypeInfo* info = BrookvaleTypeInfo(IID__ppAppearance);
    if (info == nullptr) throw std::runtime_error("the type library lacks _ppAppearance");
    return info;
}

}  // namespace

// FuncsOf reads through m_typeInfo, which therefore has to be initialised before m_dispatcher.
PPAppearanceObject::PPAppearanceObject() : m_typeInfo(PageTypeInfo()), m_dispatcher(FuncsOf(*m_typeInfo), {}) {}

HRESULT PPAppearanceObject::GetTypeInfoCount(uint32_t* count)
{
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT PPAppearanceObject::GetTypeInfo(uint32_t index, uint32_t /*lcid*/, ITypeInfo** info)
{
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    // The caller receives its own reference and must release it.
    m_typeInfo->AddRef();
    *info = m_typeInfo.get();
    return S_OK;
}

HRESULT PPAppearanceObject::GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count,
                                          uint32_t /*lcid*/, int32_t* dispids)
{
    return m_dispatcher.GetIDsOfNames(iid, names, count, dispids);
}

HRESULT PPAppearanceObject::Invoke(int32_t dispid, const IID& iid, uint32_t /*lcid*/, uint16_t flags,
                                   DispParams* params, Variant* result, ExcepInfo* excepInfo, uint32_t* argError)
{
    return m_dispatcher.Invoke(dispid, iid, flags, params, result, excepInfo, argError);
}

}  // namespace bv
