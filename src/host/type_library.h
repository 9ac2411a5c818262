// Type libraries as data of our own: a library's description (its attributes and types), the
// ITypeLib/ITypeInfo view over one, and its printing as IDL-like text. What a library holds is
// its server's business (automation/calendar_library.h for this one); nothing here knows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/held_interface.h"
#include "host/type_info.h"
#include "platform/export.h"

namespace bv {

// A type, member or constant that the library does not hold.
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = Hr(0x8002802B);

// One type description: the attributes and whichever of members, constants and implemented
// interfaces its kind has.
struct TypeDesc {
    TypeAttr attr;
    std::vector<FuncInfo> funcs;
    std::vector<ConstInfo> consts;
    std::vector<ImplInfo> impls;
};

struct LibraryDesc {
    LibAttr attr;
    std::vector<TypeDesc> types;
};

// One description, never changed once built, shared by every view and dispatcher that reads it.
using LibraryRef = std::shared_ptr<const LibraryDesc>;

// The automation type that a declared type name travels as ("Long", "Font", an enumeration's name...).
VarType VarTypeOfName(const std::string& typeName);

// Every member of a type description, in order; empty when the description has none.
BV_EXPORT std::vector<FuncInfo> FuncsOf(ITypeInfo& info);
// A type library object over `library`, with one reference for the caller; E_POINTER, or
// E_FAIL when it cannot be made.
HRESULT NewTypeLib(LibraryRef library, ITypeLib** typeLib);
// The description of `guid` in `library`; empty when absent.
HeldInterface<ITypeInfo> TypeInfoOf(const LibraryRef& library, const GUID& guid);
// The description of `guid` that `typeLib` gives; empty when it has none.
BV_EXPORT HeldInterface<ITypeInfo> TypeInfoOfGuid(ITypeLib& typeLib, const GUID& guid);
// The members of the type `guid` in `library`, in order, sharing the library; nullptr when the
// library lacks the type.
BV_EXPORT std::shared_ptr<const std::vector<FuncInfo>> FuncsOf(const LibraryRef& library, const GUID& guid);

// The library as IDL-like text: the library block, enumerations, interfaces, classes.
BV_EXPORT std::string TypeLibraryText(ITypeLib& typeLib);

}  // namespace bv
