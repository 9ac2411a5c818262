// The library's four server exports: a class factory for each class the library serves, the
// unload question, and self-registration of the classes, their programmatic identifiers and the
// type library in the registry store.
#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <string>

#include "host/automation.h"
#include "host/ref_counted.h"
#include "host/server.h"
#include "host/server_objects.h"
#include "host/type_library.h"
#include "platform/registry.h"

namespace bv {

namespace {

// A factory alone does not keep the library in use (no ServerObject); a host that keeps one
// locks the server.
class ClassFactory final : public RefCounted<ClassFactory, IClassFactory> {
public:
    explicit ClassFactory(ServedClass served) : m_served(std::move(served)) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        try {
            return m_served.create(iid, object);
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT LockServer(bool lock) override { return LockServerModule(lock) ? S_OK : E_UNEXPECTED; }

private:
    friend RefCounted;
    ~ClassFactory() = default;

    auto Interfaces()
    {
        return std::array{Answer<IClassFactory>(IID_IUnknown, this), Answer<IClassFactory>(IID_IClassFactory, this)};
    }

    ServedClass m_served;
};

HRESULT HandOutFactory(const ServedClass& served, const IID& iid, void** object)
{
    const HeldInterface<ClassFactory> factory(new ClassFactory(served));
    return factory->QueryInterface(iid, object);
}

// The path of this library as the loader found it, made absolute.
std::string LibraryPath()
{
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
    const int32_t result = RegDeleteTreeA(HKEY_CLASSES_ROOT, keyPath);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

const std::string kTypeLibVersion = "1.0";

bool RegisterClass(const ServedClass& served, const std::string& path)
{
    const std::string key = "CLSID\\" + GuidToString(served.clsid);
    bool ok = SetDefault(key, served.name) && SetDefault(key + "\\InprocServer32", path) &&
              SetDefault(key + "\\InprocServer32", "Apartment", "ThreadingModel") &&
              SetDefault(key + "\\TypeLib", GuidToString(LIBID_Brookvale)) &&
              SetDefault(key + "\\Version", kTypeLibVersion);
    if (!served.progId.empty()) ok = ok && SetDefault(key + "\\ProgID", served.progId);
    if (served.isControl) ok = ok && CreateKey(key + "\\Control");
    return ok;
}

bool RegisterProgId(const ServedClass& served)
{
    if (served.progId.empty()) return true;
    return SetDefault(served.progId, served.name) &&
           SetDefault(served.progId + "\\CLSID", GuidToString(served.clsid));
}

bool RegisterTypeLib(const std::string& path)
{
    ITypeLib* lib = nullptr;
    if (Failed(DllGetTypeLib(&lib))) return false;
    const HeldInterface<ITypeLib> held(lib);
    LibAttr attr;
    if (Failed(lib->GetLibAttr(&attr))) return false;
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
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    try {
        for (const ServedClass& served : ServedClasses())
            if (served.clsid == clsid) return HandOutFactory(served, iid, object);
    } catch (...) {
        return E_FAIL;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() { return IsServerInUse() ? S_FALSE : S_OK; }

HRESULT DllRegisterServer()
{
    const std::string path = LibraryPath();
    if (path.empty()) return SELFREG_E_CLASS;
    RegistryOperation operation;  // one read and one write of the store, all or nothing
    bool ok = operation.Status() == ERROR_SUCCESS;
    for (const ServedClass& served : ServedClasses()) ok = ok && RegisterClass(served, path);
    for (const ServedClass& served : ServedClasses()) ok = ok && RegisterProgId(served);
    ok = ok && RegisterTypeLib(path);
    return ok && operation.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer()
{
    RegistryOperation operation;
    bool ok = operation.Status() == ERROR_SUCCESS;
    for (const ServedClass& served : ServedClasses()) {
        ok = ok && DeleteTree("CLSID\\" + GuidToString(served.clsid));
        if (!served.progId.empty()) ok = ok && DeleteTree(served.progId);
    }
    ok = ok && DeleteTree("TypeLib\\" + GuidToString(LIBID_Brookvale));
    return ok && operation.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}
