/*
 * Turns member descriptions into type-library rows. A property yields a get row and, when its
 * value has a name, an assignment row right after it; a method yields one row. Both go through
 * Member, which copies the shared fields and numbers the row by how many are already stored, so
 * the order of calls fixes the vtable slots.
 */
#include "host/member_table.h"

#include "host/type_library.h"

namespace bv {

ParamInfo Param(std::string name, std::string typeName, bool byRef)
{
    // Looked up first, because the next statement moves the name away.
    const VarType type = VarTypeOfName(typeName);
    return ParamInfo{std::move(name), std::move(typeName), type, byRef};
}

InvokeKind PutKindOf(const std::string& typeName)
{
    return VarTypeOfName(typeName) == VarType::Dispatch ? InvokeKind::PropertySetRef : InvokeKind::PropertyLet;
}

void FuncRows::Property(const MemberDesc& desc)
{
    FuncInfo get = Member(desc, InvokeKind::PropertyGet, desc.params);
    get.resultTypeName = desc.typeName;
    get.resultType = VarTypeOfName(desc.typeName);
    m_funcs.push_back(std::move(get));
    if (desc.valueName.empty()) return;
    std::vector<ParamInfo> params = desc.params;
    params.push_back(Param(desc.valueName, desc.typeName));
    m_funcs.push_back(Member(desc, PutKindOf(desc.typeName), std::move(params)));
}

void FuncRows::Method(const MemberDesc& desc)
{
    m_funcs.push_back(Member(desc, InvokeKind::Method, desc.params));
}

FuncInfo FuncRows::Member(const MemberDesc& desc, InvokeKind kind, std::vector<ParamInfo> params)
{
    FuncInfo func;
    func.name = desc.name;
    func.dispid = desc.dispid;
    func.kind = kind;
    func.params = std::move(params);
    func.flags = desc.flags;
    func.help = desc.help;
    func.category = desc.category;
    // Counts the rows stored before this one: a first property's get takes slot 1 and its let slot
    // 2.
    func.vtableSlot = m_hasVtable ? int32_t(m_funcs.size()) + 1 : -1;
    return func;
}

}  // namespace bv
