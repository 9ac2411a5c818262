// The objects a script holds proxies of, and the late-bound calls on them. A server's object is
// reached through IDispatch alone: names through GetIDsOfNames, what a name is (a property with or
// without parameters, a method) through the type information the object gives, and calls through
// Invoke. A platform object (a font) is reached by the standard dispatch identifiers of its kind.
#pragma once

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/held_interface.h"
#include "host/type_info.h"
#include "platform/dispatchable.h"
#include "platform/std_font.h"

namespace bv::bvhost {

class SitedControl;

// What the type information says of one dispatch identifier.
struct MemberKinds {
    bool isKnown = false;  // false: the object gave no type information for it
    bool hasGet = false;
    bool hasLet = false;
    bool hasSetRef = false;
    bool isMethod = false;
    std::vector<ParamInfo> getParams;     // a parameterised get's index parameters
    std::vector<ParamInfo> methodParams;  // a method's parameters
};

struct Member {
    std::string name;
    int32_t dispid = 0;
    MemberKinds kinds;
};

// How a script reaches a member: as its syntax says, or as the generic forms ask.
enum class Access { Auto, Get, Method, Let, SetRef };

class ScriptObject {
public:
    // A server's object; the reference passes to this object.
    ScriptObject(HeldInterface<IDispatch> dispatch, SitedControl* sited, std::string typeName);
    explicit ScriptObject(std::shared_ptr<Dispatchable> plain);
    ~ScriptObject();
    ScriptObject(const ScriptObject&) = delete;
    ScriptObject& operator=(const ScriptObject&) = delete;

    const std::string& TypeName() const { return m_typeName; }
    SitedControl* Sited() const { return m_sited; }
    // The server's object without a reference of the caller's; nullptr for a platform object and
    // once released.
    IDispatch* Dispatch() const { return m_dispatch.get(); }
    const std::shared_ptr<Dispatchable>& Plain() const { return m_plain; }
    bool IsPlain() const { return m_plain != nullptr; }

    // The member of that name, matched without regard to case; DISP_E_UNKNOWNNAME otherwise.
    const Member& Resolve(const std::string& name);
    // The same for a name as a script spells it, found again without converting or lowering it.
    const Member& Resolve(const QString& name);
    bool Has(const std::string& name);
    // True when `object.Name` must give a function rather than a value.
    bool IsCallable(const Member& member) const;
    // The parameters of the call `access` makes, for typing empty by-reference arguments.
    const std::vector<ParamInfo>* DeclaredParams(const Member& member, Access access) const;

    // One late-bound call; `args` in script order, by-reference ones as Variant::ByRef. For a
    // let or set, `value` is what is assigned. Errors come as AutomationError with the member's
    // number, source and description.
    Variant Invoke(const Member& member, Access access, std::vector<Variant>& args, const Variant* value = nullptr);
    // A get with no arguments where the type information cannot tell: the result, or false when
    // the member wants arguments or is a method (the caller then hands out a function).
    bool TryPlainGet(const Member& member, Variant* result);

    // Releases the server's object early, at the end of the session.
    void Release();

private:
    void LoadTypeInfo();
    HRESULT RawInvoke(int32_t dispid, uint16_t flags, std::vector<Variant>& args, const Variant* value,
                      Variant* result, ExcepInfo* excepInfo);
    Variant InvokePlain(const Member& member, Access access, std::vector<Variant>& args, const Variant* value);

    HeldInterface<IDispatch> m_dispatch;
    std::shared_ptr<Dispatchable> m_plain;
    SitedControl* m_sited = nullptr;
    std::string m_typeName;
    bool m_hasLoadedTypeInfo = false;
    std::map<int32_t, MemberKinds> m_kinds;
    std::map<std::string, Member> m_members;  // by lower-case name
    QHash<QString, const Member*> m_membersAsSpelt;  // into m_members
};

// Every object a script has seen, by the small number its proxy carries. A platform object
// gets one number however often it comes back, so its proxy is the same each time.
class ObjectTable {
public:
    int Add(std::unique_ptr<ScriptObject> object);
    int IdOfPlain(const std::shared_ptr<Dispatchable>& plain);  // adds it the first time
    ScriptObject& At(int id);  // AutomationError for a number that names nothing
    void ReleaseAll();

private:
    std::vector<std::unique_ptr<ScriptObject>> m_objects;
    std::map<const Dispatchable*, int> m_plainIds;
};

// The names of the standard font's properties and their dispatch identifiers, Weight last so a
// font built from a list of them ends with the weight it was given.
struct FontPropertyName {
    const char* name;
    int32_t dispid;
};
inline constexpr FontPropertyName kFontProperties[] = {
    {"Name", kFontName},
    {"Size", kFontSize},
    {"Bold", kFontBold},
    {"Italic", kFontItalic},
    {"Underline", kFontUnderline},
    {"Strikethrough", kFontStrikethrough},
    {"Charset", kFontCharset},
    {"Weight", kFontWeight},
};
// The identifier of a font property's name, matched without regard to case; -1 when none.
int32_t FontPropertyDispid(const std::string& name);

std::string Lowered(std::string text);

}  // namespace bv::bvhost
