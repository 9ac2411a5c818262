/*
 * Finds servers by their exports and turns a programmatic identifier into a live object. Create
 * goes through the registry from identifier to class to library path, then through Load and
 * ClassFactory to the new instance. Along that path a failure leaves as an AutomationError through
 * Raise, while Register, Unregister and TypeLib answer a missing export by their return value. The
 * loader's map owns the loaded libraries, and the references and pointers given out point into it.
 */
#include "server_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/automation_error.h"
#include "platform/registry.h"

namespace bv::bvhost {

namespace {

using ServerFunction = HRESULT (*)();
using GetTypeLibFunction = HRESULT (*)(ITypeLib**);

// With a detail the message reads "Invalid class string: Foo.Bar"; with an empty one, as for an
// empty identifier, it is the description alone, with no dangling colon.
[[noreturn]] void Raise(HRESULT hr, const std::string& detail)
{
    throw AutomationError(hr, kHostSource, DescribeHresult(hr) + (detail.empty() ? "" : ": " + detail));
}

}  // namespace

// Gives null when the library has no such export, so the address must be tested before it is
// called.
void* ServerLibrary::Symbol(const char* name) const { return dlsym(m_handle, name); }

HRESULT ServerLibrary::Register() const
{
    // The address comes without a type, and nothing checks that the export has the signature it is
    // cast to.
    const auto call = reinterpret_cast<ServerFunction>(Symbol("DllRegisterServer"));
    return call ? call() : HRESULT_PROC_NOT_FOUND;
}

HRESULT ServerLibrary::Unregister() const
{
    const auto call = reinterpret_cast<ServerFunction>(Symbol("DllUnregisterServer"));
    return call ? call() : HRESULT_PROC_NOT_FOUND;
}

HeldInterface<ITypeLib> ServerLibrary::TypeLib() const
{
    const auto call = reinterpret_cast<GetTypeLibFunction>(Symbol("DllGetTypeLib"));
    ITypeLib* typeLib = nullptr;
    // A missing export and a failing call both end as an empty holder, so the caller cannot tell
    // them apart.
    if (!call || Failed(call(&typeLib))) {
        return nullptr;
    }
    return HeldInterface<ITypeLib>(typeLib);
}

GetClassObjectFunction ServerLibrary::ClassObjects() const
{
    return reinterpret_cast<GetClassObjectFunction>(Symbol("DllGetClassObject"));
}

HeldInterface<IClassFactory> ServerLibrary::ClassFactory(const CLSID& clsid) const
{
    const GetClassObjectFunction call = ClassObjects();
    if (!call) {
        Raise(HRESULT_PROC_NOT_FOUND, "DllGetClassObject in " + m_path);
    }
    void* factory = nullptr;
    const HRESULT hr = call(clsid, IID_IClassFactory, &factory);
    // The pointer counts only when the call succeeded; what a failing call left in it is ignored.
    HeldInterface<IClassFactory> held(Succeeded(hr) ? static_cast<IClassFactory*>(factory) : nullptr);
    if (!held) {
        // A call that reports success but gives no factory is raised as E_POINTER, so the error
        // never carries a success code.
        Raise(Failed(hr) ? hr : E_POINTER, GuidToString(clsid));
    }
    return held;
}

const ServerLibrary& ServerLoader::Load(const std::string& path)
{
    // The key is the path exactly as written: two spellings of one file make two entries.
    if (const auto found = m_loaded.find(path); found != m_loaded.end()) {
        return *found->second;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call, and RTLD_LOCAL
    // keeps one server's exports from resolving symbols of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Raise(HRESULT_MOD_NOT_FOUND, why ? why : path);
    }
    // The entry is made only after the loader has accepted the library, so a refused path leaves
    // no empty entry behind and is tried afresh next time.
    auto& loaded = m_loaded[path];
    loaded = std::make_unique<ServerLibrary>(path, handle);
    return *loaded;
}

CreatedObject ServerLoader::Create(const std::string& progId)
{
    std::string clsidText;
    if (progId.empty() || !RegReadString(HKEY_CLASSES_ROOT, progId + "\\CLSID", "", &clsidText)) {
        Raise(CO_E_CLASSSTRING, progId);
    }
    CreatedObject created;
    created.progId = progId;
    // The text has to parse as an identifier, but the next key is built from the text as the
    // registry holds it, not from the parsed value.
    if (!GuidFromString(clsidText, &created.clsid)) {
        Raise(CO_E_CLASSSTRING, progId + " names " + clsidText);
    }
    std::string libraryPath;
    if (!RegReadString(HKEY_CLASSES_ROOT, "CLSID\\" + clsidText + "\\InprocServer32", "", &libraryPath) ||
        libraryPath.empty()) {
        Raise(REGDB_E_CLASSNOTREG, clsidText);
    }
    // The object only points at its library, which the loader owns, so this pointer is good no
    // longer than the loader.
    created.library = &Load(libraryPath);
    void* object = nullptr;
    // The factory is a temporary, released once this statement ends; the instance does not need it
    // afterwards. The null first argument asks for no aggregation.
    const HRESULT hr = created.library->ClassFactory(created.clsid)->CreateInstance(nullptr, IID_IDispatch, &object);
    created.dispatch.reset(Succeeded(hr) ? static_cast<IDispatch*>(object) : nullptr);
    if (!created.dispatch) {
        Raise(Failed(hr) ? hr : E_POINTER, progId);
    }
    return created;
}

std::string DefaultLibraryPath()
{
    char self[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string beside(self, static_cast<size_t>(length));
        // For /opt/bv/bvhost this keeps "/opt/bv/" and gives /opt/bv/libbrookvale.so, taken only
        // when it is readable.
        beside = beside.substr(0, beside.rfind('/') + 1) + "libbrookvale.so";
        if (access(beside.c_str(), R_OK) == 0) {
            return beside;
        }
    }
    return "libbrookvale.so.1";
}

std::string DescribeHresult(HRESULT hr)
{
    switch (hr) {
    case E_NOTIMPL: return "Not implemented";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_FAIL: return "Unspecified error";
    case E_UNEXPECTED: return "Catastrophic failure";
    case E_INVALIDARG: return "The parameter is incorrect";
    case CLASS_E_NOAGGREGATION: return "Class does not support aggregation";
    case CLASS_E_CLASSNOTAVAILABLE: return "Class not available from this library";
    case DISP_E_UNKNOWNINTERFACE: return "Unknown interface";
    case DISP_E_MEMBERNOTFOUND: return "Member not found";
    case DISP_E_PARAMNOTFOUND: return "Parameter not found";
    case DISP_E_TYPEMISMATCH: return "Type mismatch";
    case DISP_E_UNKNOWNNAME: return "Object doesn't support this property or method";
    case DISP_E_NONAMEDARGS: return "Object doesn't support named arguments";
    case DISP_E_OVERFLOW: return "Overflow";
    case DISP_E_BADPARAMCOUNT: return "Wrong number of arguments";
    case DISP_E_PARAMNOTOPTIONAL: return "Argument not optional";
    case CONNECT_E_NOCONNECTION: return "No such connection";
    case SELFREG_E_CLASS: return "The library could not register its classes";
    case CO_E_CLASSSTRING: return "Invalid class string";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case HRESULT_MOD_NOT_FOUND: return "The library could not be loaded";
    case HRESULT_PROC_NOT_FOUND: return "The library lacks the entry point";
    default: {
        char text[32];
        // A code without a text of its own shows its bits in eight hex digits, such as "Error
        // 0x80070005".
        std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(hr));
        return text;
    }
    }
}

}  // namespace bv::bvhost
