// In-process servers as a script host reaches them: a library loaded with the dynamic loader and
// found by its exports, and objects created through the registry store (programmatic identifier,
// class identifier, InprocServer32 path, DllGetClassObject, IClassFactory::CreateInstance).
// Libraries stay loaded for the life of the process: objects and code of theirs may still be held.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/automation.h"
#include "host/held_interface.h"
#include "host/type_info.h"

namespace bv::bvhost {

// HRESULTs of the platform's loader and class registry that a script client reports.
inline constexpr HRESULT CO_E_CLASSSTRING = Hr(0x800401F3);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = Hr(0x80040154);
inline constexpr HRESULT HRESULT_MOD_NOT_FOUND = Hr(0x8007007E);
inline constexpr HRESULT HRESULT_PROC_NOT_FOUND = Hr(0x8007007F);

// Errors of the scripting runtime a script client reports by their own numbers.
inline constexpr int32_t kErrFileAccess = 75;
inline constexpr int32_t kErrObjectRequired = 424;

// The source of the errors bvhost raises itself.
inline constexpr const char* kHostSource = "bvhost";

using GetClassObjectFunction = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);

class ServerLibrary {
public:
    ServerLibrary(std::string path, void* handle) : m_path(std::move(path)), m_handle(handle) {}

    const std::string& Path() const { return m_path; }
    // DllRegisterServer and DllUnregisterServer; HRESULT_PROC_NOT_FOUND when missing.
    HRESULT Register() const;
    HRESULT Unregister() const;
    // The library's type library, or an empty holder when it has none.
    HeldInterface<ITypeLib> TypeLib() const;
    // The library's DllGetClassObject, for whoever creates its classes itself (a property-page
    // frame); nullptr when the library has none.
    GetClassObjectFunction ClassObjects() const;
    // The class factory of `clsid`; throws AutomationError when there is none.
    HeldInterface<IClassFactory> ClassFactory(const CLSID& clsid) const;

private:
    void* Symbol(const char* name) const;

    std::string m_path;
    void* m_handle;
};

struct CreatedObject {
    HeldInterface<IDispatch> dispatch;
    std::string progId;  // as the script named it
    CLSID clsid;
    const ServerLibrary* library = nullptr;
};

class ServerLoader {
public:
    // Loads the library once per path; throws AutomationError when the loader refuses it.
    const ServerLibrary& Load(const std::string& path);
    // A new instance of the class registered under `progId`; throws AutomationError.
    CreatedObject Create(const std::string& progId);

private:
    std::map<std::string, std::unique_ptr<ServerLibrary>> m_loaded;
};

// The library next to the executable, else the name the dynamic loader looks for on its path.
std::string DefaultLibraryPath();

// The text a script client gives for an HRESULT of the automation or loader layers.
std::string DescribeHresult(HRESULT hr);

}  // namespace bv::bvhost
