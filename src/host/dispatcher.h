// A table-driven IDispatch: the members come from a type description (names, identifiers, kinds,
// declared types), each bound to a function. Invoke picks the member by identifier and flags,
// checks and converts the arguments to their declared types before the function runs, writes
// by-reference arguments back and turns a raised automation error into DISP_E_EXCEPTION.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/type_info.h"
#include "platform/export.h"

namespace bv {

// A member's implementation. `args` are in declared order and already of the declared types; it
// may assign by-reference ones. Returns the result (Empty for none). An AutomationError it
// throws reaches the caller as the error; anything else as E_FAIL.
using MemberFunction = std::function<Variant(std::vector<Variant>& args)>;

template <typename Function>
struct BindingOf {
    int32_t dispid = 0;
    InvokeKind kind = InvokeKind::Method;
    Function call;
};
using MemberBinding = BindingOf<MemberFunction>;

// Runs the member at `index` of the description on the dispatcher's own object.
using MemberCall = std::function<Variant(size_t index, std::vector<Variant>& args)>;

// The index of the member with `dispid` and `kind` in `members`, or -1.
int32_t FindMember(const std::vector<FuncInfo>& members, int32_t dispid, InvokeKind kind);

// Each binding's function at the place of its member in `members`: std::invalid_argument unless
// every member has exactly one binding and every binding a member.
template <typename Function>
std::vector<Function> InMemberOrder(const std::vector<FuncInfo>& members, std::vector<BindingOf<Function>> bindings)
{
    std::vector<Function> calls(members.size());
    for (BindingOf<Function>& binding : bindings) {
        const int32_t at = FindMember(members, binding.dispid, binding.kind);
        if (at < 0 || calls[at] || !binding.call)
            throw std::invalid_argument("binding without a member: " + std::to_string(binding.dispid));
        calls[at] = std::move(binding.call);
    }
    for (size_t i = 0; i < calls.size(); ++i)
        if (!calls[i]) throw std::invalid_argument("member without a binding: " + members[i].name);
    return calls;
}

class BV_EXPORT Dispatcher {
public:
    // Every member of the description needs exactly one binding, and every binding a member:
    // std::invalid_argument otherwise.
    Dispatcher(std::vector<FuncInfo> members, std::vector<MemberBinding> bindings);
    // Over a description that the dispatchers of one kind of object share, `call` running its
    // members on this one's object (functions put in order once by InMemberOrder, for them all).
    Dispatcher(std::shared_ptr<const std::vector<FuncInfo>> members, MemberCall call);

    // IDispatch::GetIDsOfNames: names[0] the member (any case), the rest its parameters, which
    // map to their index among the member's parameters.
    HRESULT GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count, int32_t* dispids) const;
    // IDispatch::Invoke.
    HRESULT Invoke(int32_t dispid, const IID& iid, uint16_t flags, DispParams* params, Variant* result,
                   ExcepInfo* excepInfo, uint32_t* argError) const;
    // The typed path of a vtable call: `args` in declared order, by-reference ones come back in
    // place. The same checks, conversions and error handling as Invoke.
    HRESULT Call(int32_t dispid, InvokeKind kind, std::vector<Variant>& args, Variant* result,
                 ExcepInfo* excepInfo) const;

    const std::vector<FuncInfo>& Members() const { return *m_members; }

private:
    int32_t Find(int32_t dispid, InvokeKind kind) const;  // index into m_members, or -1
    int32_t Select(int32_t dispid, uint16_t flags) const;
    // Converts `inputs` to the member's declared types; on failure, the failing index.
    static HRESULT Convert(const FuncInfo& member, const std::vector<const Variant*>& inputs,
                           std::vector<Variant>& converted, uint32_t& failedAt);
    HRESULT Run(size_t member, std::vector<Variant>& args, Variant* result, ExcepInfo* excepInfo) const;

    std::shared_ptr<const std::vector<FuncInfo>> m_members;
    MemberCall m_call;
};

// A value converted to a declared parameter type, as the dispatch layer does it; raises the
// automation conversion errors (13, 6).
Variant ConvertToDeclared(const ParamInfo& param, const Variant& value);

}  // namespace bv
