// The ITypeLib/ITypeInfo view over a library's description. Every type library object shares
// the description it was made over; each type information object holds a reference to its
// library.
#include "host/type_library.h"

#include <array>
#include <utility>

#include "host/held_interface.h"
#include "host/ref_counted.h"
#include "host/server_objects.h"

namespace bv {

namespace {

// The views have no identifiers in the ABI header; they answer to these and to IUnknown.
const IID IID_ITypeLibView = {0xC4BC2419, 0x5E29, 0x4CB7, {0xA8, 0xFD, 0x9E, 0xD5, 0xE5, 0x0B, 0x66, 0x43}};
const IID IID_ITypeInfoView = {0x4827AF90, 0x302D, 0x4382, {0x91, 0x0D, 0xF1, 0x8C, 0xF1, 0xD7, 0x1B, 0xD1}};

// The root of the view. It reads straight from the shared description and makes a new
// TypeInfoObject for each type asked for, so two requests for one type give two distinct objects.
class TypeLibObject final : public RefCounted<TypeLibObject, ITypeLib> {
public:
    explicit TypeLibObject(LibraryRef desc) : m_desc(std::move(desc)) {}

    HRESULT GetLibAttr(LibAttr* attr) override
    {
        if (attr == nullptr) return E_POINTER;
        *attr = m_desc->attr;
        return S_OK;
    }
    uint32_t GetTypeInfoCount() override { return uint32_t(m_desc->types.size()); }
    HRESULT GetTypeInfo(uint32_t index, ITypeInfo** info) override;
    // A linear search that leaves the making of the object, and its failures, to GetTypeInfo. The
    // first type with the identifier wins.
    HRESULT GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) override
    {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        for (uint32_t i = 0; i < m_desc->types.size(); ++i)
            if (m_desc->types[i].attr.guid == guid) return GetTypeInfo(i, info);
        return TYPE_E_ELEMENTNOTFOUND;
    }

    const TypeDesc& Type(uint32_t index) const { return m_desc->types[index]; }

private:
    friend RefCounted;
    ~TypeLibObject() = default;

    auto Interfaces()
    {
        return std::array{Answer<ITypeLib>(IID_IUnknown, this), Answer<ITypeLib>(IID_ITypeLibView, this)};
    }

    const LibraryRef m_desc;
    // Counts this view among the live objects, so ServeCanUnloadNow answers S_FALSE until a host
    // has released it.
    ServerObject m_counted;
};

class TypeInfoObject final : public RefCounted<TypeInfoObject, ITypeInfo> {
public:
    // `type` must lie in the description that `lib` holds: only a reference to it is stored, and
    // the retained library object is what keeps it valid.
    TypeInfoObject(TypeLibObject& lib, const TypeDesc& type) : m_lib(Retain(&lib)), m_type(type) {}

    HRESULT GetTypeAttr(TypeAttr* attr) override { return Copy(m_type.attr, attr); }
    HRESULT GetFuncDesc(uint32_t index, FuncInfo* func) override { return CopyAt(m_type.funcs, index, func); }
    HRESULT GetConstDesc(uint32_t index, ConstInfo* constant) override
    {
        return CopyAt(m_type.consts, index, constant);
    }
    HRESULT GetImplType(uint32_t index, ImplInfo* impl) override { return CopyAt(m_type.impls, index, impl); }

private:
    friend RefCounted;
    ~TypeInfoObject() = default;

    auto Interfaces()
    {
        return std::array{Answer<ITypeInfo>(IID_IUnknown, this), Answer<ITypeInfo>(IID_ITypeInfoView, this)};
    }

    template <typename T>
    static HRESULT Copy(const T& from, T* to)
    {
        if (to == nullptr) return E_POINTER;
        *to = from;
        return S_OK;
    }
    // An index past the end is an ordinary answer, not a failure of the view. The event interface
    // has four members, so index 3 is its last and 4 gives TYPE_E_ELEMENTNOTFOUND; an enumeration
    // has no members, so every index does. `to` is left untouched on error.
    template <typename T>
    static HRESULT CopyAt(const std::vector<T>& from, uint32_t index, T* to)
    {
        if (to == nullptr) return E_POINTER;
        if (index >= from.size()) return TYPE_E_ELEMENTNOTFOUND;
        *to = from[index];
        return S_OK;
    }

    const HeldInterface<TypeLibObject> m_lib;  // keeps the description m_type lies in
    const TypeDesc& m_type;
    ServerObject m_counted;
};

// Defined down here because it needs the complete TypeInfoObject. The new object's first reference
// passes to the caller, who must release it.
HRESULT TypeLibObject::GetTypeInfo(uint32_t index, ITypeInfo** info)
{
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index >= m_desc->types.size()) return TYPE_E_ELEMENTNOTFOUND;
    // Allocation may throw; `*info` is then still null from the line above, so the caller has
    // nothing to release.
    try {
        *info = new TypeInfoObject(*this, m_desc->types[index]);
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace

VarType VarTypeOfName(const std::string& typeName)
{
    if (typeName == "String") return VarType::String;
    if (typeName == "Date") return VarType::Date;
    if (typeName == "Boolean") return VarType::Bool;
    if (typeName == "Font") return VarType::Dispatch;
    if (typeName.empty()) return VarType::Empty;
    return VarType::I4;  // Long, OLE_COLOR and the enumerations are all 32-bit
}

HRESULT NewTypeLib(LibraryRef library, ITypeLib** typeLib)
{
    if (typeLib == nullptr) return E_POINTER;
    *typeLib = nullptr;
    // A view reads its description without checking it, so an empty reference must be turned away
    // here.
    if (!library) return E_FAIL;
    try {
        *typeLib = new TypeLibObject(std::move(library));
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

std::shared_ptr<const std::vector<FuncInfo>> FuncsOf(const LibraryRef& library, const GUID& guid)
{
    if (!library) return nullptr;
    // The result points at the type's own member list but shares ownership of the whole library
    // (shared_ptr's aliasing constructor). Nothing is copied, and the list stays valid after the
    // caller drops its LibraryRef.
    for (const TypeDesc& type : library->types)
        if (type.attr.guid == guid) return {library, &type.funcs};
    return nullptr;
}

// Reads the members through the interface, so it works for any ITypeInfo. It is all or nothing: if
// one member cannot be read the result is empty, which a caller cannot tell from a type without
// members.
std::vector<FuncInfo> FuncsOf(ITypeInfo& info)
{
    std::vector<FuncInfo> funcs;
    TypeAttr attr;
    if (Failed(info.GetTypeAttr(&attr))) return funcs;
    // Sized first so that each GetFuncDesc can fill its element in place. The count is the one
    // stored in the attributes, so it has to agree with the real list.
    funcs.resize(attr.funcCount);
    for (uint32_t i = 0; i < attr.funcCount; ++i)
        if (Failed(info.GetFuncDesc(i, &funcs[i]))) return {};
    return funcs;
}

HeldInterface<ITypeInfo> TypeInfoOfGuid(ITypeLib& typeLib, const GUID& guid)
{
    ITypeInfo* info = nullptr;
    // Whatever a failing library left in `info` is dropped, so that the holder below does not
    // release a pointer it does not own.
    if (Failed(typeLib.GetTypeInfoOfGuid(guid, &info))) info = nullptr;
    return HeldInterface<ITypeInfo>(info);
}

HeldInterface<ITypeInfo> TypeInfoOf(const LibraryRef& library, const GUID& guid)
{
    ITypeLib* lib = nullptr;
    if (Failed(NewTypeLib(library, &lib))) return nullptr;
    // Gives up this function's reference to the temporary library view on return. The type
    // information returned holds its own reference to that view, so it outlives this scope.
    const HeldInterface<ITypeLib> held(lib);
    return TypeInfoOfGuid(*held, guid);
}

}  // namespace bv
