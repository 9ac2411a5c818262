// The type library printed as IDL-like text, read only through the ITypeLib view, so whatever a
// host would see is what gets printed: the library block, then enumerations, interfaces and
// classes, each in the library's order.
#include "host/type_library.h"

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <utility>

namespace bv {

namespace {

// Puts a backslash before each quote and backslash and wraps the result in quotes, so a"b\c comes
// out as "a\"b\\c". Other characters, line breaks included, pass through unchanged.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Standard and small identifiers in decimal, the library's own in hex as they are declared.
std::string DispidText(int32_t dispid)
{
    // The comparison is signed, so negative identifiers take this branch too: -4 prints as -4 and
    // 65535 as 65535, while 65536 goes on to print as 0x00010000.
    if (dispid < 0x10000) return std::to_string(dispid);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(dispid));
    return text;
}

// Cuts the first and last character, the braces, off what GuidToString returns, because the
// uuid(...) attribute takes the bare digits.
std::string GuidText(const GUID& guid)
{
    const std::string braced = GuidToString(guid);
    return braced.substr(1, braced.size() - 2);
}

// Words come out in the order of the list, not of the bits. Each brings its own leading comma, so
// the result can be appended straight after an earlier attribute and is empty when no listed flag
// is set.
std::string FlagWords(uint16_t flags, std::initializer_list<std::pair<uint16_t, const char*>> words)
{
    std::string text;
    for (const auto& [flag, word] : words)
        if (flags & flag) text += std::string(", ") + word;
    return text;
}

// The uuid is written unconditionally and first, which lets every later attribute start with a
// comma.
std::string TypeAttributes(const TypeAttr& attr)
{
    std::string text = "[uuid(" + GuidText(attr.guid) + ")";
    if (!attr.help.empty()) text += ", helpstring(" + Quoted(attr.help) + ")";
    text += FlagWords(attr.flags, {{TYPEFLAG_FHIDDEN, "hidden"},
                                   {TYPEFLAG_FDUAL, "dual"},
                                   {TYPEFLAG_FNONEXTENSIBLE, "nonextensible"},
                                   {TYPEFLAG_FOLEAUTOMATION, "oleautomation"},
                                   {TYPEFLAG_FCONTROL, "control"}});
    // Here a missing flag produces the word, the reverse of FlagWords, so it cannot go in the list
    // above.
    if (attr.kind == TypeKind::CoClass && !(attr.flags & TYPEFLAG_FCANCREATE)) text += ", noncreatable";
    return text + "]";
}

// Builds one declaration on a single line. A method with identifier 3, no result and a
// by-reference Long parameter n gives: [id(3)] void Name([in, out] Long* n);
std::string MemberText(const FuncInfo& func)
{
    std::string text = "[id(" + DispidText(func.dispid) + ")";
    switch (func.kind) {
    case InvokeKind::PropertyGet: text += ", propget"; break;
    case InvokeKind::PropertyLet: text += ", propput"; break;
    case InvokeKind::PropertySetRef: text += ", propputref"; break;
    case InvokeKind::Method: break;
    }
    if (!func.help.empty()) text += ", helpstring(" + Quoted(func.help) + ")";
    text += FlagWords(func.flags, {{FUNCFLAG_FHIDDEN, "hidden"},
                                   {FUNCFLAG_FBINDABLE, "bindable"},
                                   {FUNCFLAG_FREQUESTEDIT, "requestedit"},
                                   {FUNCFLAG_FDISPLAYBIND, "displaybind"},
                                   {FUNCFLAG_FDEFAULTBIND, "defaultbind"}});
    if (!func.category.empty()) text += ", category(" + func.category + ")";
    text += "] " + (func.resultTypeName.empty() ? std::string("void") : func.resultTypeName) + " " + func.name + "(";
    for (size_t i = 0; i < func.params.size(); ++i) {
        const ParamInfo& param = func.params[i];
        if (i > 0) text += ", ";
        text += param.byRef ? "[in, out] " + param.typeName + "* " : "[in] " + param.typeName + " ";
        text += param.name;
    }
    return text + ");";
}

void PrintEnum(std::ostream& out, ITypeInfo& info, const TypeAttr& attr)
{
    out << "    " << TypeAttributes(attr) << "\n    enum " << attr.name << " {\n";
    for (uint32_t i = 0; i < attr.constCount; ++i) {
        ConstInfo constant;
        // A constant that cannot be read is left out and the rest are still printed.
        if (Failed(info.GetConstDesc(i, &constant))) continue;
        out << "        [helpstring(" << Quoted(constant.help) << ")] " << constant.name << " = " << constant.value
            << (i + 1 < attr.constCount ? "," : "") << "\n";
    }
    out << "    };\n\n";
}

void PrintInterface(std::ostream& out, ITypeInfo& info, const TypeAttr& attr)
{
    // The dual flag picks the form: an interface derived from IDispatch, or a dispinterface whose
    // members, property accessors included, all stand under one methods label.
    const bool isDual = (attr.flags & TYPEFLAG_FDUAL) != 0;
    out << "    " << TypeAttributes(attr) << "\n";
    out << (isDual ? "    interface " + attr.name + " : IDispatch {\n" : "    dispinterface " + attr.name + " {\n");
    if (!isDual) out << "    methods:\n";
    for (const FuncInfo& func : FuncsOf(info)) out << "        " << MemberText(func) << "\n";
    out << "    };\n\n";
}

void PrintClass(std::ostream& out, ITypeInfo& info, const TypeAttr& attr)
{
    out << "    " << TypeAttributes(attr) << "\n    coclass " << attr.name << " {\n";
    for (uint32_t i = 0; i < attr.implCount; ++i) {
        ImplInfo impl;
        if (Failed(info.GetImplType(i, &impl))) continue;
        // An entry that is both default and source reads "[default, source] dispinterface X;", and
        // one that is neither reads "interface X;" with no brackets.
        std::string marks = impl.isDefault ? "default" : "";
        if (impl.isSource) marks += marks.empty() ? "source" : ", source";
        out << "        " << (marks.empty() ? "" : "[" + marks + "] ")
            << (impl.isSource ? "dispinterface " : "interface ") << impl.interfaceName << ";\n";
    }
    out << "    };\n\n";
}

}  // namespace

// Returns an empty string when the library's attributes cannot be read. A type that cannot be read
// is skipped instead, and the rest of the text is still produced.
std::string TypeLibraryText(ITypeLib& typeLib)
{
    std::ostringstream out;
    LibAttr lib;
    if (Failed(typeLib.GetLibAttr(&lib))) return {};
    out << "[\n    uuid(" << GuidText(lib.guid) << "),\n    version(" << lib.majorVersion << "." << lib.minorVersion
        << "),\n    lcid(" << lib.lcid << "),\n    helpstring(" << Quoted(lib.help) << ")"
        << (lib.isControlLibrary ? ",\n    control" : "") << "\n]\nlibrary " << lib.name << "\n{\n";

    using Printer = void (*)(std::ostream&, ITypeInfo&, const TypeAttr&);
    // The order of this table is the order of the printed sections. The whole library is walked
    // once per entry, and a type whose kind is not listed here is not printed.
    const std::pair<TypeKind, Printer> sections[] = {
        {TypeKind::Enum, PrintEnum}, {TypeKind::Dispatch, PrintInterface}, {TypeKind::CoClass, PrintClass}};
    for (const auto& [kind, print] : sections) {
        for (uint32_t i = 0; i < typeLib.GetTypeInfoCount(); ++i) {
            ITypeInfo* found = nullptr;
            if (Failed(typeLib.GetTypeInfo(i, &found)) || found == nullptr) continue;
            const HeldInterface<ITypeInfo> info(found);
            TypeAttr attr;
            if (Succeeded(info->GetTypeAttr(&attr)) && attr.kind == kind) print(out, *info, attr);
        }
    }
    std::string text = out.str();
    // Each printer ends its block with a blank line, and the last one is dropped so that the
    // closing brace follows directly. With no types printed the text ends in a brace and one line
    // break, and nothing is removed.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
    return text + "};\n";
}

}  // namespace bv
