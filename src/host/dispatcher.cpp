/*
 * Answers late-bound calls from a table of member descriptions. Invoke picks a member from the
 * identifier and flags, lines the caller's arguments up with the declared parameters, has Convert
 * build converted copies and passes those to Run, which calls the bound function and converts what
 * comes back. Call does the same for arguments already in declared order. By-reference values
 * reach the caller only after Run succeeds, so a failed call leaves the caller's arguments as they
 * were. The description is held through a shared pointer to const data, so several dispatchers can
 * use one copy.
 */
#include "host/dispatcher.h"

#include <stdexcept>

#include "platform/automation_error.h"
#include "platform/checked_math.h"
#include "platform/std_font.h"

namespace bv {

namespace {

bool EqualsNoCase(const char* a, const std::string& b)
{
    // Folds ASCII letters only, so the outcome does not depend on the C locale.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    // Both strings must end together, otherwise a name would match its own prefix, as "Day" and
    // "DayFont" would.
    return a[i] == '\0' && i == b.size();
}

bool IsPut(InvokeKind kind) { return kind == InvokeKind::PropertyLet || kind == InvokeKind::PropertySetRef; }

// An OLE_COLOR is 32 unsigned bits carried in a Long: a script's 0x80000005 is as good as the
// Long -2147483643 with the same bits.
Variant ConvertColor(const Variant& value)
{
    // A Long already carries the bits, so a negative one skips the range check.
    if (value.Type() == VarType::I4) return value.Resolved();
    const double rounded = RoundHalfEven(ToR8(value));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Rounding has already happened, so 4294967295.4 still passes.
    if (!(rounded >= -2147483648.0 && rounded <= 4294967295.0)) RaisePlatformError(kErrOverflow);
    // 0x80000005 arrives as 2147483653, fits uint32_t and becomes -2147483643. Negative values go
    // straight to int32_t, because converting a negative double to an unsigned type is undefined.
    return Variant(rounded < 0 ? int32_t(rounded) : int32_t(uint32_t(rounded)));
}

// A font parameter takes the standard font object or no object (Nothing) and nothing else.
Variant ConvertFont(const Variant& value)
{
    Variant object = ChangeType(value, VarType::Dispatch);
    const auto& target = object.AsDispatch();
    if (target && !std::dynamic_pointer_cast<StdFont>(target)) RaisePlatformError(kErrTypeMismatch);
    return object;
}

// Overflow keeps a code of its own; any other automation error raised by a conversion is reported
// as a type mismatch.
HRESULT ConversionResult(const AutomationError& error)
{
    return error.Number() == kErrOverflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
}

}  // namespace

// The declared type name wins over the plain type, so a color or font parameter gets its special
// rule whatever its param.type says.
Variant ConvertToDeclared(const ParamInfo& param, const Variant& value)
{
    if (param.typeName == "OLE_COLOR") return ConvertColor(value);
    if (param.typeName == "Font") return ConvertFont(value);
    return ChangeType(value, param.type);
}

int32_t FindMember(const std::vector<FuncInfo>& members, int32_t dispid, InvokeKind kind)
{
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].dispid == dispid && members[i].kind == kind) return int32_t(i);
    return -1;
}

Dispatcher::Dispatcher(std::vector<FuncInfo> members, std::vector<MemberBinding> bindings)
    : m_members(std::make_shared<std::vector<FuncInfo>>(std::move(members)))
{
    // Reads m_members, which the initializer list has already filled; `members` itself has been
    // moved from. A missing, doubled or stray binding throws here, before the dispatcher exists.
    auto calls = std::make_shared<std::vector<MemberFunction>>(InMemberOrder(*m_members, std::move(bindings)));
    // The lambda owns the function table through a shared pointer and does not capture `this`, so
    // copies of m_call share one table and do not depend on this object's address.
    m_call = [calls = std::shared_ptr<const std::vector<MemberFunction>>(std::move(calls))](
                 size_t index, std::vector<Variant>& args) { return (*calls)[index](args); };
}

Dispatcher::Dispatcher(std::shared_ptr<const std::vector<FuncInfo>> members, MemberCall call)
    : m_members(std::move(members)), m_call(std::move(call))
{
    if (!m_members) throw std::invalid_argument("dispatch without a description");
    // An empty description may come without a call, since no lookup in it can succeed and m_call
    // is never reached.
    if (!m_call && !m_members->empty()) throw std::invalid_argument("members without a call");
}

int32_t Dispatcher::Find(int32_t dispid, InvokeKind kind) const { return FindMember(*m_members, dispid, kind); }

int32_t Dispatcher::Select(int32_t dispid, uint16_t flags) const
{
    // A put never falls back to a get: DayFont has no let, so a plain put of it is refused, and
    // a client that sends both put flags for an object gets the set by reference.
    if (flags & kDispatchPropertyPutRef)
        if (const int32_t at = Find(dispid, InvokeKind::PropertySetRef); at >= 0) return at;
    if (flags & kDispatchPropertyPut)
        if (const int32_t at = Find(dispid, InvokeKind::PropertyLet); at >= 0) return at;
    // Stops a put that found no match from reaching the get and method lookups below, even if
    // their flags are set as well.
    if (flags & (kDispatchPropertyPut | kDispatchPropertyPutRef)) return -1;
    // Script clients send a get as method-or-get.
    if (flags & kDispatchPropertyGet)
        if (const int32_t at = Find(dispid, InvokeKind::PropertyGet); at >= 0) return at;
    if (flags & kDispatchMethod) return Find(dispid, InvokeKind::Method);
    return -1;
}

HRESULT Dispatcher::GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count, int32_t* dispids) const
{
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (names == nullptr || dispids == nullptr) return E_POINTER;
    if (count == 0) return E_INVALIDARG;
    // Filled in before any lookup, so names that stay unresolved read as unknown on the failing
    // returns below.
    for (uint32_t i = 0; i < count; ++i) dispids[i] = kDispidUnknown;
    if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;

    // Parameter names are looked up among all kinds of the member: DayBold's get names the day,
    // its let the day and the value.
    const FuncInfo* widest = nullptr;
    for (const FuncInfo& member : *m_members) {
        if (!EqualsNoCase(names[0], member.name)) continue;
        dispids[0] = member.dispid;
        if (!widest || member.params.size() > widest->params.size()) widest = &member;
    }
    if (!widest) return DISP_E_UNKNOWNNAME;
    HRESULT hr = S_OK;
    // An unknown parameter name does not end the loop: the remaining names are still resolved, and
    // the call as a whole reports the failure.
    for (uint32_t i = 1; i < count; ++i) {
        for (size_t p = 0; names[i] && p < widest->params.size(); ++p)
            if (EqualsNoCase(names[i], widest->params[p].name)) dispids[i] = int32_t(p);
        if (dispids[i] == kDispidUnknown) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT Dispatcher::Convert(const FuncInfo& member, const std::vector<const Variant*>& inputs,
                            std::vector<Variant>& converted, uint32_t& failedAt)
{
    converted.resize(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        try {
            converted[i] = ConvertToDeclared(member.params[i], *inputs[i]);
        } catch (const AutomationError& error) {
            // This is the index in declared order; Invoke translates it into the caller's argument
            // order.
            failedAt = uint32_t(i);
            return ConversionResult(error);
        } catch (...) {
            failedAt = uint32_t(i);
            return DISP_E_TYPEMISMATCH;
        }
    }
    return S_OK;
}

HRESULT Dispatcher::Run(size_t member, std::vector<Variant>& args, Variant* result, ExcepInfo* excepInfo) const
{
    const FuncInfo& info = (*m_members)[member];
    try {
        // `args` holds converted copies, so whatever the member does to them stays invisible to
        // the caller if a later step here throws.
        Variant value = m_call(member, args);
        // What goes back has the declared types, whatever the binding handed over.
        for (size_t i = 0; i < args.size(); ++i)
            if (info.params[i].byRef) args[i] = ConvertToDeclared(info.params[i], args[i]);
        // A member declared without a result yields Empty even if its function returned something.
        // A failing conversion of the result is reported like an error raised by the member
        // itself.
        if (result) *result = info.resultType == VarType::Empty ? Variant() : ChangeType(value, info.resultType);
    } catch (const AutomationError& error) {
        if (excepInfo) *excepInfo = ExcepInfoOf(error);
        return DISP_E_EXCEPTION;
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Dispatcher::Invoke(int32_t dispid, const IID& iid, uint16_t flags, DispParams* params, Variant* result,
                           ExcepInfo* excepInfo, uint32_t* argError) const
{
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (result) *result = Variant();
    const DispParams none;
    const DispParams& given = params ? *params : none;
    if ((given.count > 0 && given.args == nullptr) || (given.namedCount > 0 && given.namedArgs == nullptr) ||
        given.namedCount > given.count)
        return E_INVALIDARG;

    const int32_t at = Select(dispid, flags);
    if (at < 0) return DISP_E_MEMBERNOTFOUND;
    const FuncInfo& member = (*m_members)[at];
    const size_t declared = member.params.size();
    // The count must match exactly; no defaults are filled in for omitted arguments.
    if (given.count != declared) return DISP_E_BADPARAMCOUNT;

    // Where each declared parameter stands in args: positional ones from the end, named ones by
    // their index; a put's value is the one named kDispidPropertyPut.
    const bool isPut = IsPut(member.kind);
    const size_t positional = given.count - given.namedCount;
    std::vector<int64_t> argIndex(declared, -1);
    // Positional arguments arrive last first. For a put with one index, args is {value, day} with
    // one named entry: positional is 1, so argIndex[0] becomes 1, and the loop below sets
    // argIndex[1] to 0 for the value.
    for (size_t i = 0; i < positional; ++i) argIndex[i] = int64_t(given.count - 1 - i);
    bool hasPutValue = false;
    for (uint32_t j = 0; j < given.namedCount; ++j) {
        int64_t param = given.namedArgs[j];
        if (isPut && param == kDispidPropertyPut) {
            param = int64_t(declared) - 1;
            hasPutValue = true;
        }
        // Refuses negative identifiers, parameters already filled by position and repeated names.
        // The bounds are tested before argIndex is read. As the counts are equal and no slot is
        // taken twice, every slot is filled afterwards, which the indexing of given.args relies
        // on.
        if (param < int64_t(positional) || param >= int64_t(declared) || argIndex[param] >= 0)
            return DISP_E_PARAMNOTFOUND;
        argIndex[param] = j;
    }
    if (isPut && !hasPutValue) return DISP_E_PARAMNOTFOUND;

    std::vector<const Variant*> inputs(declared);
    for (size_t i = 0; i < declared; ++i) inputs[i] = &given.args[argIndex[i]];
    std::vector<Variant> args;
    uint32_t failedAt = 0;
    if (const HRESULT hr = Convert(member, inputs, args, failedAt); Failed(hr)) {
        // Reported as a position in the caller's args: in the example above, a bad day is declared
        // parameter 0 but argument 1.
        if (argError) *argError = uint32_t(argIndex[failedAt]);
        return hr;
    }
    // Taken after conversion, so the comparison below sees only what the member changed. An
    // argument that merely needed converting keeps the caller's original type.
    const std::vector<Variant> passedIn = args;
    const HRESULT hr = Run(size_t(at), args, result, excepInfo);
    if (Succeeded(hr)) {
        // A by-reference argument the member left alone stays exactly as the caller passed it.
        for (size_t i = 0; i < declared; ++i)
            if (member.params[i].byRef && !(args[i] == passedIn[i])) given.args[argIndex[i]].Assign(args[i]);
    }
    return hr;
}

HRESULT Dispatcher::Call(int32_t dispid, InvokeKind kind, std::vector<Variant>& args, Variant* result,
                         ExcepInfo* excepInfo) const
{
    if (result) *result = Variant();
    // The caller names the exact kind, so the flag rules of Select do not apply here.
    const int32_t at = Find(dispid, kind);
    if (at < 0) return DISP_E_MEMBERNOTFOUND;
    const FuncInfo& member = (*m_members)[at];
    if (args.size() != member.params.size()) return DISP_E_BADPARAMCOUNT;
    std::vector<const Variant*> inputs;
    for (const Variant& arg : args) inputs.push_back(&arg);
    std::vector<Variant> converted;
    uint32_t failedAt = 0;
    if (const HRESULT hr = Convert(member, inputs, converted, failedAt); Failed(hr)) return hr;
    const HRESULT hr = Run(size_t(at), converted, result, excepInfo);
    // Replaces the whole list, so by-value arguments also come back in their declared types; on
    // failure `args` is untouched.
    if (Succeeded(hr)) args = std::move(converted);
    return hr;
}

}  // namespace bv
