// One table of an interface's members: what the type library says of each (name, identifier,
// types, parameter names, description, category, flags) beside the function that does it. The
// type-library rows and the dispatch bindings both come from it, so they cannot disagree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/dispatcher.h"
#include "host/type_info.h"

namespace bv {

// What the type library says of a member, its kind aside.
struct MemberDesc {
    std::string name;
    int32_t dispid = 0;
    std::string typeName;           // a property's type ("Long", "Font", an enumeration's name...)
    std::string category;           // "Misc", "Data", "Appearance", "Behavior" or empty
    std::string help;
    std::string valueName;          // the parameter of a property's let (set, for an object)
    std::vector<ParamInfo> params;  // a property's index, or a method's parameters
    uint16_t flags = 0;
};

// A declared parameter; its automation type follows from the type name.
ParamInfo Param(std::string name, std::string typeName, bool byRef = false);

// Type-library rows in order, numbering the vtable slots (a pure dispatch interface has none).
class FuncRows {
public:
    explicit FuncRows(bool hasVtable) : m_hasVtable(hasVtable) {}

    // The property's get and, when it has a value name, its let (or set by reference for an
    // object type).
    void Property(const MemberDesc& desc);
    void Method(const MemberDesc& desc);

    std::vector<FuncInfo> Take() { return std::move(m_funcs); }

private:
    FuncInfo Member(const MemberDesc& desc, InvokeKind kind, std::vector<ParamInfo> params);

    bool m_hasVtable;
    std::vector<FuncInfo> m_funcs;
};

// How a property with a value name is assigned: by reference for an object type, else by value.
InvokeKind PutKindOf(const std::string& typeName);

template <typename Object>
class MemberTable {
public:
    using Args = std::vector<Variant>;  // in declared order, of the declared types
    using Call = std::function<Variant(Object&, Args&)>;  // a member run on the object it is given
    using Getter = Call;
    using Action = std::function<void(Object&, Args&)>;

    // A property: its get and, when `put` is given (with the desc's value name), its let or set.
    void Property(MemberDesc desc, Getter get, Action put = nullptr)
    {
        m_rows.push_back(Row{std::move(desc), false, std::move(get), std::move(put)});
    }
    void Method(MemberDesc desc, Action call) { m_rows.push_back(Row{std::move(desc), true, nullptr, std::move(call)}); }

    // The type-library rows of a dual interface, in the table's order.
    std::vector<FuncInfo> Funcs() const
    {
        FuncRows funcs(true);
        for (const Row& row : m_rows) row.isMethod ? funcs.Method(row.desc) : funcs.Property(row.desc);
        return funcs.Take();
    }

    // The table's functions in the order of `members` (the interface's description), each
    // taking the object it runs on, so that one list serves every object; std::invalid_argument
    // as for a Dispatcher's bindings.
    std::vector<Call> Calls(const std::vector<FuncInfo>& members) const
    {
        std::vector<BindingOf<Call>> bindings;
        for (const Row& row : m_rows) {
            if (row.get) bindings.push_back({row.desc.dispid, InvokeKind::PropertyGet, row.get});
            if (row.act)
                bindings.push_back({row.desc.dispid, row.isMethod ? InvokeKind::Method : PutKindOf(row.desc.typeName),
                                    [act = row.act](Object& object, Args& args) {
                                        act(object, args);
                                        return Variant();
                                    }});
        }
        return InMemberOrder(members, std::move(bindings));
    }

private:
    struct Row {
        MemberDesc desc;
        bool isMethod;
        Getter get;  // a property's
        Action act;  // a property's let or set, or the method
    };
    std::vector<Row> m_rows;
};

}  // namespace bv
