// The library's four server exports: class factories for Calendar and ppAppearance, the unload
// question, and self-registration of the classes, the programmatic identifier and the type
// library in the registry store.
#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <string>

#include "control/calendar_object.h"
#include "host/automation.h"
#include "host/ref_counted.h"
#include "host/server_objects.h"
#include "host/type_library.h"
#include "platform/registry.h"
#include "proppage/pp_appearance_object.h"

namespace bv {

namespace {

// A factory alone does not keep the library in use (no ServerObject); a host that keeps one
// locks the server.
template <typename Object>
class ClassFactory final : public RefCounted<ClassFactory<Object>, IClassFactory> {
public:
    // Follows the usual factory contract: on each failure after the null check, the caller's
    // pointer is left null unless QueryInterface itself writes it.
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        // Declared outside the try block, which guards construction alone: a constructor that
        // throws becomes E_FAIL, as no exception may cross the ABI.
        Object* created = nullptr;
        try {
            created = new Object();
        } catch (...) {
            return E_FAIL;
        }
        // When the interface is refused, no reference was added, so the Release below drops the
        // last one and the new object goes away with it.
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();  // the caller's reference, if any, is the one QueryInterface added
        return hr;
    }
    HRESULT LockServer(bool lock) override { return LockServerModule(lock) ? S_OK : E_UNEXPECTED; }

private:
    // The base reaches the private destructor and Interfaces() through this; the destructor stays
    // private so that nobody else can delete a counted factory.
    friend RefCounted<ClassFactory, IClassFactory>;
    ~ClassFactory() = default;

    // Both identifiers answer with the same IClassFactory pointer, since IClassFactory derives
    // from IUnknown.
    auto Interfaces()
    {
        return std::array{Answer<IClassFactory>(IID_IUnknown, this), Answer<IClassFactory>(IID_IClassFactory, this)};
    }
};

// Works as CreateInstance does, but for the factory itself: its first reference is dropped after
// QueryInterface. An exception from here is caught in DllGetClassObject.
template <typename Object>
HRESULT HandOutFactory(const IID& iid, void** object)
{
    auto* factory = new ClassFactory<Object>();
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

// The path of this library as the loader found it, made absolute.
std::string LibraryPath()
{
    // dladdr finds the shared object that contains a given address, so a function of this library
    // serves as the probe. An empty result means the lookup failed, and DllRegisterServer gives up
    // on it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code error;
    const auto path = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : path.string();
}

bool SetDefault(const std::string& keyPath, const std::string& value, const std::string& valueName = {})
{
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath, &key) != ERROR_SUCCESS) return false;
    // The size counts the terminating NUL, as REG_SZ data does: "1.0" is stored as 4 bytes.
    const int32_t result = RegSetValueExA(key, valueName, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                                          uint32_t(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool CreateKey(const std::string& keyPath)
{
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool DeleteTree(const std::string& keyPath)
{
    // A key that is already gone counts as deleted, so unregistering twice, or after a partial
    // clean-up, still succeeds.
    const int32_t result = RegDeleteTreeA(HKEY_CLASSES_ROOT, keyPath);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

const std::string kTypeLibVersion = "1.0";

bool RegisterClass(const CLSID& clsid, const std::string& name, const std::string& path, bool isControl)
{
    const std::string key = "CLSID\\" + GuidToString(clsid);
    // The chain stops at the first write that fails. ThreadingModel is a named value on the
    // InprocServer32 key, beside the path, not a key below it.
    bool ok = SetDefault(key, name) && SetDefault(key + "\\InprocServer32", path) &&
              SetDefault(key + "\\InprocServer32", "Apartment", "ThreadingModel") &&
              SetDefault(key + "\\TypeLib", GuidToString(LIBID_Brookvale)) &&
              SetDefault(key + "\\Version", kTypeLibVersion);
    // Control is a key without a value, its presence being the mark. The property page gets
    // neither this nor a ProgID.
    if (isControl) ok = ok && SetDefault(key + "\\ProgID", kCalendarProgId) && CreateKey(key + "\\Control");
    return ok;
}

bool RegisterTypeLib(const std::string& path)
{
    ITypeLib* lib = nullptr;
    if (Failed(DllGetTypeLib(&lib))) return false;
    LibAttr attr;
    // The attributes are read before the reference is given back, and Release runs whether or not
    // the read worked.
    const bool haveAttr = Succeeded(lib->GetLibAttr(&attr));
    lib->Release();
    if (!haveAttr) return false;
    // Locale 0, then the platform's file: the layout hosts look under for a library's file.
    const std::string key = "TypeLib\\" + GuidToString(LIBID_Brookvale) + "\\" + kTypeLibVersion;
    return SetDefault(key, attr.help) && SetDefault(key + "\\0\\linux", path) &&
           SetDefault(key + "\\FLAGS", attr.isControlLibrary ? "2" : "0");
}

}  // namespace

}  // namespace bv

using namespace bv;

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    // Nulls the result first, so an unknown class or an exception leaves the caller no stale
    // pointer.
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    try {
        if (clsid == CLSID_Calendar) return HandOutFactory<CalendarObject>(iid, object);
        if (clsid == CLSID_ppAppearance) return HandOutFactory<PPAppearanceObject>(iid, object);
    } catch (...) {
        return E_FAIL;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// S_FALSE is a success code too, so a host has to compare with S_OK; Succeeded() would be true for
// both answers.
HRESULT DllCanUnloadNow() { return IsServerInUse() ? S_FALSE : S_OK; }

HRESULT DllRegisterServer()
{
    const std::string path = LibraryPath();
    if (path.empty()) return SELFREG_E_CLASS;
    const std::string progIdKey = kCalendarProgId;
    RegistryOperation operation;  // one read and one write of the store, all or nothing
    // RegisterClass links the class to its ProgID; the last SetDefault here writes the way back,
    // from ProgID to class.
    const bool ok = operation.Status() == ERROR_SUCCESS && RegisterClass(CLSID_Calendar, "Calendar", path, true) &&
                    RegisterClass(CLSID_ppAppearance, "ppAppearance", path, false) &&
                    SetDefault(progIdKey, "Calendar") &&
                    SetDefault(progIdKey + "\\CLSID", GuidToString(CLSID_Calendar)) && RegisterTypeLib(path);
    // Commit is reached only when every step worked; any failure is reported as SELFREG_E_CLASS.
    return ok && operation.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer()
{
    RegistryOperation operation;
    // Removes the same four trees that registration fills, each with everything below it.
    const bool ok = operation.Status() == ERROR_SUCCESS && DeleteTree("CLSID\\" + GuidToString(CLSID_Calendar)) &&
                    DeleteTree("CLSID\\" + GuidToString(CLSID_ppAppearance)) && DeleteTree(kCalendarProgId) &&
                    DeleteTree("TypeLib\\" + GuidToString(LIBID_Brookvale));
    return ok && operation.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}
