// The type-information view of a type library: what hosts and object browsers read of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/automation.h"

namespace bv {

enum class TypeKind { Enum, Dispatch, CoClass };

// Type flags.
inline constexpr uint16_t TYPEFLAG_FCANCREATE = 0x2;
inline constexpr uint16_t TYPEFLAG_FCONTROL = 0x20;
inline constexpr uint16_t TYPEFLAG_FHIDDEN = 0x10;
inline constexpr uint16_t TYPEFLAG_FDUAL = 0x40;
inline constexpr uint16_t TYPEFLAG_FNONEXTENSIBLE = 0x80;
inline constexpr uint16_t TYPEFLAG_FOLEAUTOMATION = 0x100;
// Member flags.
inline constexpr uint16_t FUNCFLAG_FBINDABLE = 0x4;
inline constexpr uint16_t FUNCFLAG_FREQUESTEDIT = 0x8;
inline constexpr uint16_t FUNCFLAG_FDISPLAYBIND = 0x10;
inline constexpr uint16_t FUNCFLAG_FDEFAULTBIND = 0x20;
inline constexpr uint16_t FUNCFLAG_FHIDDEN = 0x40;

enum class InvokeKind : uint16_t { Method = 1, PropertyGet = 2, PropertyLet = 4, PropertySetRef = 8 };

struct ParamInfo {
    std::string name;
    std::string typeName;  // "Long", "Date", "Boolean", "String", "Font", "OLE_COLOR", an enumeration's name, ...
    VarType type = VarType::Empty;
    bool byRef = false;
};

struct FuncInfo {
    std::string name;
    int32_t dispid = 0;
    InvokeKind kind = InvokeKind::Method;
    std::vector<ParamInfo> params;  // for a let or set, the last is the value
    std::string resultTypeName;     // empty: no result
    VarType resultType = VarType::Empty;
    uint16_t flags = 0;
    std::string help;
    std::string category;  // "Misc", "Data", "Appearance", "Behavior" or empty
    int32_t vtableSlot = -1;  // 1-based among the interface's own members; -1 for a pure dispatch interface
};

struct ConstInfo {
    std::string name;
    int32_t value = 0;
    std::string help;
};

struct ImplInfo {
    std::string interfaceName;
    IID iid;
    bool isDefault = false;
    bool isSource = false;
};

struct TypeAttr {
    std::string name;
    GUID guid;
    TypeKind kind = TypeKind::Enum;
    uint16_t flags = 0;
    std::string help;
    uint32_t funcCount = 0;
    uint32_t constCount = 0;
    uint32_t implCount = 0;
};

struct LibAttr {
    std::string name;
    GUID guid;
    uint16_t majorVersion = 0;
    uint16_t minorVersion = 0;
    uint32_t lcid = 0;
    std::string help;
    bool isControlLibrary = false;
};

class ITypeInfo : public IUnknown {
public:
    virtual HRESULT GetTypeAttr(TypeAttr* attr) = 0;
    virtual HRESULT GetFuncDesc(uint32_t index, FuncInfo* func) = 0;
    virtual HRESULT GetConstDesc(uint32_t index, ConstInfo* constant) = 0;
    virtual HRESULT GetImplType(uint32_t index, ImplInfo* impl) = 0;

protected:
    ~ITypeInfo() = default;
};

class ITypeLib : public IUnknown {
public:
    virtual HRESULT GetLibAttr(LibAttr* attr) = 0;
    virtual uint32_t GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) = 0;

protected:
    ~ITypeLib() = default;
};

}  // namespace bv
