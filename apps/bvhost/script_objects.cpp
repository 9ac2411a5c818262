/*
 * Makes late-bound calls on the objects a script holds, which are either a server's IDispatch or a
 * platform object such as a font. A name is first resolved to a Member, cached per object along
 * with what the type information says of it, and that Member is then passed to Invoke or
 * TryPlainGet. Server calls go through RawInvoke, which lays the arguments out in automation
 * order, and failures come back as AutomationError. ObjectTable owns the objects and gives each
 * the number its proxy carries.
 */
#include "script_objects.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/automation_error.h"
#include "platform/std_font.h"
#include "server_library.h"

namespace bv::bvhost {

namespace {

constexpr uint32_t kScriptLcid = 0x0409;
// A named constant and not a literal, because DispParams takes the address of the identifier that
// marks the assigned value.
const int32_t kPutNamedArg = kDispidPropertyPut;

[[noreturn]] void RaiseCallError(HRESULT hr, const Member& member, const std::string& detail = {})
{
    std::string description = DescribeHresult(hr) + ": " + member.name;
    if (!detail.empty()) {
        description += " (" + detail + ")";
    }
    throw AutomationError(hr, kHostSource, description);
}

// Explicit access maps straight to one flag. Auto relies on the type information: a known method
// is called, any other known member is read, and an unknown one is asked for as both at once.
uint16_t FlagsOf(Access access, const MemberKinds& kinds)
{
    switch (access) {
    case Access::Get: return kDispatchPropertyGet;
    case Access::Method: return kDispatchMethod;
    case Access::Let: return kDispatchPropertyPut;
    case Access::SetRef: return kDispatchPropertyPutRef;
    case Access::Auto: break;
    }
    if (!kinds.isKnown) {
        return kDispatchPropertyGet | kDispatchMethod;  // as script engines ask when they cannot tell
    }
    return kinds.isMethod ? kDispatchMethod : kDispatchPropertyGet;
}

// Results that say a plain get was the wrong question, not that the member failed: it has no such
// get, or it needs arguments.
bool WantsArgumentsOrCall(HRESULT hr)
{
    return hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL;
}

}  // namespace

std::string Lowered(std::string text)
{
    // The unsigned char parameter matters, as tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int32_t FontPropertyDispid(const std::string& name)
{
    const std::string wanted = Lowered(name);
    for (const auto& property : kFontProperties) {
        if (Lowered(property.name) == wanted) {
            return property.dispid;
        }
    }
    return -1;
}

ScriptObject::ScriptObject(HeldInterface<IDispatch> dispatch, SitedControl* sited, std::string typeName)
    : m_dispatch(std::move(dispatch)), m_sited(sited), m_typeName(std::move(typeName))
{
}

ScriptObject::ScriptObject(std::shared_ptr<Dispatchable> plain)
    : m_plain(std::move(plain)), m_typeName(dynamic_cast<StdFont*>(m_plain.get()) ? "Font" : "Object")
{
}

ScriptObject::~ScriptObject() { Release(); }

void ScriptObject::Release()
{
    // Gone from here before the server hears of it: its last Release may call back.
    const HeldInterface<IDispatch> leaving = std::move(m_dispatch);
}

void ScriptObject::LoadTypeInfo()
{
    if (m_hasLoadedTypeInfo || !m_dispatch) {
        return;
    }
    // Set before the queries, so an object that gives no type information is asked once and not
    // again for each new name.
    m_hasLoadedTypeInfo = true;
    uint32_t count = 0;
    ITypeInfo* found = nullptr;
    if (Failed(m_dispatch->GetTypeInfoCount(&count)) || count == 0 ||
        Failed(m_dispatch->GetTypeInfo(0, kScriptLcid, &found)) || !found) {
        return;  // late binding by trial, as with any object that describes nothing
    }
    const HeldInterface<ITypeInfo> info(found);
    TypeAttr attr;
    if (Succeeded(info->GetTypeAttr(&attr))) {
        for (uint32_t i = 0; i < attr.funcCount; ++i) {
            FuncInfo func;
            if (Failed(info->GetFuncDesc(i, &func))) {
                continue;
            }
            // Descriptions that share a dispatch identifier are merged here: a property with a get
            // and a let arrives as two functions and ends as one entry with both flags set.
            MemberKinds& kinds = m_kinds[func.dispid];
            kinds.isKnown = true;
            switch (func.kind) {
            case InvokeKind::PropertyGet:
                kinds.hasGet = true;
                kinds.getParams = func.params;
                break;
            case InvokeKind::PropertyLet: kinds.hasLet = true; break;
            case InvokeKind::PropertySetRef: kinds.hasSetRef = true; break;
            case InvokeKind::Method:
                kinds.isMethod = true;
                kinds.methodParams = func.params;
                break;
            }
        }
    }
}

// Looks in the cache first, so a name resolved earlier still resolves after Release, and the call
// itself then raises. Failures throw before anything is stored, so a failed name is tried afresh
// next time. The returned reference stays valid while the object lives, since map nodes do not
// move and none are erased.
const Member& ScriptObject::Resolve(const std::string& name)
{
    const std::string key = Lowered(name);
    if (const auto found = m_members.find(key); found != m_members.end()) {
        return found->second;
    }
    Member member;
    member.name = name;
    if (m_plain) {
        member.dispid = FontPropertyDispid(name);
        if (member.dispid < 0) {
            RaiseCallError(DISP_E_UNKNOWNNAME, member);
        }
        // Font properties have no type information to load, so they are declared readable and
        // writable without parameters, which makes IsCallable false for them.
        member.kinds.isKnown = member.kinds.hasGet = member.kinds.hasLet = true;
    } else {
        if (!m_dispatch) {
            throw AutomationError(kErrObjectRequired, kHostSource, "Object required: the object was released");
        }
        const char* names[] = {name.c_str()};
        const HRESULT hr = m_dispatch->GetIDsOfNames(IID_NULL, names, 1, kScriptLcid, &member.dispid);
        if (Failed(hr)) {
            RaiseCallError(hr, member);
        }
        LoadTypeInfo();
        // When the identifier was not described, kinds keeps isKnown false, and FlagsOf and
        // DeclaredParams then treat the member as undetermined.
        if (const auto kinds = m_kinds.find(member.dispid); kinds != m_kinds.end()) {
            member.kinds = kinds->second;
        }
    }
    return m_members.emplace(key, std::move(member)).first->second;
}

const Member& ScriptObject::Resolve(const QString& name)
{
    if (const auto found = m_membersAsSpelt.constFind(name); found != m_membersAsSpelt.constEnd()) return **found;
    const Member& member = Resolve(name.toStdString());
    // Each spelling gets its own entry pointing at the shared Member, so "Value" and "value" are
    // two keys here and one in m_members. The pointers rely on m_members keeping its nodes in
    // place.
    m_membersAsSpelt.insert(name, &member);
    return member;
}

bool ScriptObject::Has(const std::string& name)
{
    try {
        Resolve(name);
        return true;
    } catch (const AutomationError&) {
        return false;
    }
}

// A member without type information gives false here, although it may be a method; TryPlainGet
// settles that case by trying.
bool ScriptObject::IsCallable(const Member& member) const
{
    return member.kinds.isMethod || (member.kinds.hasGet && !member.kinds.getParams.empty());
}

// A null result means nothing is known of the parameters, while an empty list means there are
// none. Let and SetRef use the get's index parameters; the assigned value is not among them.
const std::vector<ParamInfo>* ScriptObject::DeclaredParams(const Member& member, Access access) const
{
    const MemberKinds& kinds = member.kinds;
    if (!kinds.isKnown) {
        return nullptr;
    }
    const bool isMethodCall = access == Access::Method || (access == Access::Auto && kinds.isMethod);
    return isMethodCall ? &kinds.methodParams : &kinds.getParams;
}

HRESULT ScriptObject::RawInvoke(int32_t dispid, uint16_t flags, std::vector<Variant>& args, const Variant* value,
                                Variant* result, ExcepInfo* excepInfo)
{
    if (!m_dispatch) {
        throw AutomationError(kErrObjectRequired, kHostSource, "Object required: the object was released");
    }
    // The automation convention: arguments last to first, the assigned value before them.
    std::vector<Variant> reversed;
    reversed.reserve(args.size() + 1);
    if (value) {
        reversed.push_back(*value);
    }
    // For example, assigning 9 with arguments 1 and 2 sends 9, 2, 1 with one named argument, while
    // a plain call with 1 and 2 sends 2, 1 and none.
    reversed.insert(reversed.end(), args.rbegin(), args.rend());
    DispParams params;
    params.args = reversed.data();
    params.count = static_cast<uint32_t>(reversed.size());
    if (value) {
        params.namedArgs = &kPutNamedArg;
        params.namedCount = 1;
    }
    uint32_t argError = 0;
    return m_dispatch->Invoke(dispid, IID_NULL, kScriptLcid, flags, &params, result, excepInfo, &argError);
}

Variant ScriptObject::Invoke(const Member& member, Access access, std::vector<Variant>& args, const Variant* value)
{
    if (m_plain) {
        return InvokePlain(member, access, args, value);
    }
    Variant result;
    ExcepInfo excepInfo;
    const HRESULT hr = RawInvoke(member.dispid, FlagsOf(access, member.kinds), args, value, &result, &excepInfo);
    if (hr == DISP_E_EXCEPTION) {
        // A server may raise an exception without a code; the general exception result then stands
        // in, so the error number is not zero.
        const int32_t number = excepInfo.scode != 0 ? excepInfo.scode : DISP_E_EXCEPTION;
        throw AutomationError(number, excepInfo.source, excepInfo.description);
    }
    if (Failed(hr)) {
        RaiseCallError(hr, member);
    }
    return result;
}

bool ScriptObject::TryPlainGet(const Member& member, Variant* result)
{
    if (m_plain) {
        std::vector<Variant> none;
        *result = InvokePlain(member, Access::Get, none, nullptr);
        return true;
    }
    std::vector<Variant> none;
    ExcepInfo excepInfo;
    const HRESULT hr = RawInvoke(member.dispid, kDispatchPropertyGet, none, nullptr, result, &excepInfo);
    // Checked before the general failure test, as these results tell the caller to hand out a
    // function and must not become errors. An exception from the getter itself is still raised
    // below.
    if (WantsArgumentsOrCall(hr)) {
        return false;
    }
    if (hr == DISP_E_EXCEPTION) {
        throw AutomationError(excepInfo.scode != 0 ? excepInfo.scode : hr, excepInfo.source, excepInfo.description);
    }
    if (Failed(hr)) {
        RaiseCallError(hr, member);
    }
    return true;
}

Variant ScriptObject::InvokePlain(const Member& member, Access access, std::vector<Variant>& args,
                                  const Variant* value)
{
    if (!args.empty()) {
        RaiseCallError(DISP_E_BADPARAMCOUNT, member);
    }
    // Auto counts as both put and get, and whether a value was passed decides between them. Method
    // and SetRef match neither branch and end in the member-not-found error.
    const bool isPut = access == Access::Let || access == Access::Auto;
    const bool isGet = access == Access::Get || access == Access::Auto;
    if (value && isPut) {
        m_plain->PutProperty(member.dispid, *value);
        return {};
    }
    if (!value && isGet) {
        return m_plain->GetProperty(member.dispid);
    }
    RaiseCallError(DISP_E_MEMBERNOTFOUND, member);
}

int ObjectTable::Add(std::unique_ptr<ScriptObject> object)
{
    m_objects.push_back(std::move(object));
    // The size after adding is the number, so the first object is 1 and 0 stays free to mean no
    // object. Entries are not removed, which keeps numbers already given out valid.
    return static_cast<int>(m_objects.size());
}

int ObjectTable::IdOfPlain(const std::shared_ptr<Dispatchable>& plain)
{
    if (const auto found = m_plainIds.find(plain.get()); found != m_plainIds.end()) {
        return found->second;
    }
    const int id = Add(std::make_unique<ScriptObject>(plain));
    // Keying by address is sound because the stored ScriptObject shares ownership of the platform
    // object, even after Release, so the address cannot be reused by another while the table
    // lives.
    m_plainIds.emplace(plain.get(), id);
    return id;
}

ScriptObject& ObjectTable::At(int id)
{
    if (id < 1 || id > static_cast<int>(m_objects.size())) {
        throw AutomationError(kErrObjectRequired, kHostSource, "Object required");
    }
    return *m_objects[static_cast<size_t>(id - 1)];
}

void ObjectTable::ReleaseAll()
{
    // Objects are emptied but stay in the table, so a proxy's number still finds its entry and a
    // later call on a server's object raises "Object required".
    for (auto& object : m_objects) {
        object->Release();
    }
}

}  // namespace bv::bvhost
