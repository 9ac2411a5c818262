// The engine of a server's exports: a class factory for each class it serves, the unload
// question, and self-registration of the classes, their programmatic identifiers and the type
// library in the registry store.
#include "host/server.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "host/ref_counted.h"
#include "host/server_objects.h"
#include "platform/registry.h"

namespace bv {

namespace {

// A factory alone does not keep the library in use (no ServerObject); a host that keeps one
// locks the server.
class ClassFactory final : public RefCounted<ClassFactory, IClassFactory> {
public:
    // The factory keeps its own copy of the served class and a share of the library description,
    // so it can go on creating objects without the ServerModule it was made from.
    ClassFactory(LibraryRef library, ServedClass served) : m_library(std::move(library)), m_served(std::move(served))
    {
    }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // The factory has nothing that could join an object to an outer one, so aggregation is
        // refused before anything is created.
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        // `create` may throw, and an exception must not cross an interface call into the host, so
        // it becomes a status here. The out pointer was cleared above.
        try {
            return m_served.create(m_library, iid, object);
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

    LibraryRef m_library;
    ServedClass m_served;
};

// The factory starts with one reference, held by `factory` and given up on return. A successful
// QueryInterface adds the caller's own; when `iid` is not answered, the last reference goes and
// the factory is destroyed with it.
HRESULT HandOutFactory(const ServerModule& module, const ServedClass& served, const IID& iid, void** object)
{
    const HeldInterface<ClassFactory> factory(new ClassFactory(module.library, served));
    return factory->QueryInterface(iid, object);
}

// The path of the library this engine is part of, as the loader found it, made absolute.
std::string LibraryPath()
{
    // dladdr maps an address to the loaded module that contains it, so the function's own address
    // finds this library and not the host program. An empty result makes ServeRegistration refuse.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryPath), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code error;
    // A relative loader path would stop working once a host runs from another directory. If it
    // cannot be made absolute, the loader's spelling is used as it is.
    const auto path = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : path.string();
}

bool SetDefault(const std::string& keyPath, const std::string& value, const std::string& valueName = {})
{
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath, &key) != ERROR_SUCCESS) return false;
    // The size counts the terminating zero that REG_SZ data carries: "Apartment" is 9 characters
    // and is stored as 10 bytes.
    const int32_t result = RegSetValueExA(key, valueName, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                                          uint32_t(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// For keys whose mere presence is the information, such as a class's "Control" key; no value is
// written.
bool CreateKey(const std::string& keyPath)
{
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A tree that is already absent counts as deleted, so unregistering a server twice, or one only
// partly registered, still succeeds.
bool DeleteTree(const std::string& keyPath)
{
    const int32_t result = RegDeleteTreeA(HKEY_CLASSES_ROOT, keyPath);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

// Names both the type library's version key and each class's "Version" value. It is written apart
// from the LibAttr version numbers, 1 and 0 in BuildBrookvaleLibrary, so the two have to be
// changed together.
const std::string kTypeLibVersion = "1.0";

bool RegisterClass(const ServedClass& served, const GUID& libraryId, const std::string& path)
{
    const std::string key = "CLSID\\" + GuidToString(served.clsid);
    // The chain stops at the first write that fails. InprocServer32 is written twice: its default
    // value is the library's path, and the named value beside it is the threading model.
    bool ok = SetDefault(key, served.name) && SetDefault(key + "\\InprocServer32", path) &&
              SetDefault(key + "\\InprocServer32", "Apartment", "ThreadingModel") &&
              SetDefault(key + "\\TypeLib", GuidToString(libraryId)) &&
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

bool RegisterTypeLib(const LibAttr& attr, const std::string& path)
{
    // Locale 0, then the platform's file: the layout hosts look under for a library's file.
    const std::string key = "TypeLib\\" + GuidToString(attr.guid) + "\\" + kTypeLibVersion;
    return SetDefault(key, attr.help) && SetDefault(key + "\\0\\linux", path) &&
           SetDefault(key + "\\FLAGS", attr.isControlLibrary ? "2" : "0");
}

}  // namespace

HRESULT ServeClassObject(const ServerModule& module, const CLSID& clsid, const IID& iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    try {
        // The first class with a matching identifier answers, and its result is final: an
        // unsupported `iid` returns the factory's own error, not CLASS_E_CLASSNOTAVAILABLE.
        for (const ServedClass& served : module.classes)
            if (served.clsid == clsid) return HandOutFactory(module, served, iid, object);
    } catch (...) {
        return E_FAIL;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServeCanUnloadNow() { return IsServerInUse() ? S_FALSE : S_OK; }

HRESULT ServeRegistration(const ServerModule& module)
{
    const std::string path = LibraryPath();
    // Checked before the store is opened, since every class entry needs the path and the library's
    // identifier.
    if (path.empty() || !module.library) return SELFREG_E_CLASS;
    const LibAttr& library = module.library->attr;
    RegistryOperation operation;  // one read and one write of the store, all or nothing
    // `ok` carries the first failure through the steps below: later writes are skipped and Commit
    // is not reached, so a partial registration is not committed.
    bool ok = operation.Status() == ERROR_SUCCESS;
    for (const ServedClass& served : module.classes) ok = ok && RegisterClass(served, library.guid, path);
    for (const ServedClass& served : module.classes) ok = ok && RegisterProgId(served);
    ok = ok && RegisterTypeLib(library, path);
    return ok && operation.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT ServeUnregistration(const ServerModule& module)
{
    if (!module.library) return SELFREG_E_CLASS;
    RegistryOperation operation;
    bool ok = operation.Status() == ERROR_SUCCESS;
    for (const ServedClass& served : module.classes) {
        ok = ok && DeleteTree("CLSID\\" + GuidToString(served.clsid));
        if (!served.progId.empty()) ok = ok && DeleteTree(served.progId);
    }
    // Deletes from the library's identifier down, so every version registered under it goes, not
    // just kTypeLibVersion.
    ok = ok && DeleteTree("TypeLib\\" + GuidToString(module.library->attr.guid));
    return ok && operation.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT ServeTypeLib(const ServerModule& module, ITypeLib** typeLib) { return NewTypeLib(module.library, typeLib); }

}  // namespace bv
