// The four exports: class factories and their refusals, the unload question as objects and locks
// come and go, and self-registration against a registry file of the test's own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "automation/calendar_interface.h"
#include "control/library_exports.h"
#include "host/automation.h"
#include "host/held_interface.h"
#include "host/ref_counted.h"
#include "host/server.h"
#include "host/server_objects.h"
#include "host/type_library.h"
#include "platform/registry.h"

namespace bv {
namespace {

// Drives the library as a COM host would: FactoryOf asks for a class factory, the factory makes
// objects, and the tests follow reference counts, server locks and the answer to whether the
// library may unload. That answer depends on state shared by the whole process, so each test gives
// back what it takes, including the factory that FactoryOf returns. The registration tests swap in
// a registry file of their own, and the last one passes a small module with its own class through
// the same engine.
IClassFactory* FactoryOf(const CLSID& clsid)
{
    IClassFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    return factory;
}

TEST(Server, FactoriesMakeBothClassesAndRefuseAggregationAndStrangers)
{
    // Starts non-null, so the check below proves that a refused call clears the pointer rather
    // than leaving it alone.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(IID__Calendar, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    // The class is known here, but its factory doesn't offer IDispatch, so the error names the
    // interface and not the class.
    EXPECT_EQ(DllGetClassObject(CLSID_Calendar, IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(DllGetClassObject(CLSID_Calendar, IID_IClassFactory, nullptr), E_POINTER);

    IClassFactory* calendars = FactoryOf(CLSID_Calendar);
    IUnknown* outer = calendars;  // any object: aggregation is refused whoever asks
    EXPECT_EQ(calendars->CreateInstance(outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(calendars->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);  // the refused instance is gone again

    IDispatch* calendar = nullptr;
    ASSERT_EQ(calendars->CreateInstance(nullptr, IID__Calendar, reinterpret_cast<void**>(&calendar)), S_OK);
    // The calendar outlives the factory that made it, so the calls below run with the factory's
    // reference given back.
    calendars->Release();
    // Not sited yet: names resolve, members report that there is no control.
    Variant result;
    ExcepInfo excep;
    DispParams none;
    EXPECT_EQ(calendar->Invoke(kDispDay, IID_NULL, kTypeLibLcid, kDispatchPropertyGet, &none, &result, &excep,
                               nullptr),
              DISP_E_EXCEPTION);
    // The call returns only the general DISP_E_EXCEPTION; the member's own error number travels in
    // excep.
    EXPECT_EQ(excep.scode, 91);
    calendar->Release();

    IClassFactory* pages = FactoryOf(CLSID_ppAppearance);
    IDispatch* page = nullptr;
    ASSERT_EQ(pages->CreateInstance(nullptr, IID__ppAppearance, reinterpret_cast<void**>(&page)), S_OK);
    pages->Release();
    const char* name = "Day";
    int32_t dispid = 0;
    // The page does offer a dispatch interface, but it knows neither this calendar name nor a
    // member 0.
    EXPECT_EQ(page->GetIDsOfNames(IID_NULL, &name, 1, kTypeLibLcid, &dispid), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(page->Invoke(0, IID_NULL, kTypeLibLcid, kDispatchPropertyGet, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(page->QueryInterface(IID__Calendar, &out), E_NOINTERFACE);
    page->Release();
}

TEST(Server, CanUnloadOnlyWithoutObjectsAndLocks)
{
    // The precondition for the rest: an object or lock left over from an earlier test in the same
    // process would show here.
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    IClassFactory* factory = FactoryOf(CLSID_Calendar);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);  // a factory alone does not hold the library

    IUnknown* first = nullptr;
    IUnknown* second = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // Goes from one reference to two, so the first Release reports 1 and the second 0, which ends
    // the object.
    first->AddRef();
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // the second still lives
    second->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    // Locks are counted: two were set, so two must be undone. They belong to the library and not
    // to the factory, so they outlast its release, and the other class's factory can undo them.
    EXPECT_EQ(factory->LockServer(true), S_OK);
    EXPECT_EQ(factory->LockServer(true), S_OK);
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    IClassFactory* again = FactoryOf(CLSID_ppAppearance);
    EXPECT_EQ(again->LockServer(false), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(again->LockServer(false), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    EXPECT_EQ(again->LockServer(false), E_UNEXPECTED);  // no lock to undo
    // The refused unlock must leave the count at zero. A count of -1 would spoil the next lock.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    // Type information handed out keeps the library too.
    ITypeLib* lib = nullptr;
    ASSERT_EQ(DllGetTypeLib(&lib), S_OK);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib->GetTypeInfo(0, &info), S_OK);
    // Only the type info is held from here on, and it has to keep the library loaded without its
    // type library's reference.
    lib->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    info->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    again->Release();
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Kept before the path is replaced, so TearDown can point the process back to the store it
        // used before.
        saved = RegistryPath();
        SetRegistryPath(dir.filePath("registry.json").toStdString());
    }
    void TearDown() override { SetRegistryPath(saved); }

    static std::string Read(const std::string& key, const std::string& name = {})
    {
        std::string value;
        // The marker tells a missing value from one that is there but empty.
        return RegReadString(HKEY_CLASSES_ROOT, key, name, &value) ? value : "<absent>";
    }
    static bool Exists(const std::string& key)
    {
        HKEY handle = 0;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, 0, &handle) != ERROR_SUCCESS) return false;
        RegCloseKey(handle);
        return true;
    }

    // Deletes the folder and the registry file with it when the fixture is destroyed. That comes
    // after TearDown, so the path no longer points there.
    QTemporaryDir dir;
    std::string saved;
    const std::string calendarKey = "CLSID\\" + GuidToString(CLSID_Calendar);
    const std::string pageKey = "CLSID\\" + GuidToString(CLSID_ppAppearance);
    const std::string libKey = "TypeLib\\" + GuidToString(LIBID_Brookvale);
};

TEST_F(Registration, RegistersClassesProgIdAndTypeLibraryTwiceAlike)
{
    // An entry that isn't the library's own, to show at the end that registration left it alone.
    ASSERT_EQ(RegWriteString(HKEY_CLASSES_ROOT, "Other.Thing", "", "kept"), true);
    // The second pass registers over the first and must give the same entries, without failing on
    // keys that already exist.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(DllRegisterServer(), S_OK);
        // Read once and used as the expected value for the page's server and for the type
        // library's file.
        const std::string path = Read(calendarKey + "\\InprocServer32");
        EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_NE(std::filesystem::path(path).filename().string().find("libbrookvale"), std::string::npos);

        EXPECT_EQ(Read(calendarKey), "Calendar");
        EXPECT_EQ(Read(calendarKey + "\\ProgID"), "Brookvale.Calendar");
        EXPECT_EQ(Read(calendarKey + "\\TypeLib"), GuidToString(LIBID_Brookvale));
        EXPECT_EQ(Read(calendarKey + "\\Version"), "1.0");
        EXPECT_TRUE(Exists(calendarKey + "\\Control"));

        EXPECT_EQ(Read(pageKey), "ppAppearance");
        EXPECT_EQ(Read(pageKey + "\\InprocServer32"), path);
        EXPECT_EQ(Read(pageKey + "\\TypeLib"), GuidToString(LIBID_Brookvale));
        // Only the calendar is marked as a control and has a name to create it by; the page is
        // reached through its class identifier alone.
        EXPECT_FALSE(Exists(pageKey + "\\Control"));
        EXPECT_FALSE(Exists(pageKey + "\\ProgID"));

        // A host goes from the identifier to the class, and finds the library's file.
        GUID clsid;
        // The lower case spelling is deliberate: key names are found whatever their case. The
        // lookup then goes from name to identifier, as a host's would.
        ASSERT_TRUE(GuidFromString(Read("brookvale.calendar\\CLSID"), &clsid));
        EXPECT_EQ(clsid, CLSID_Calendar);
        EXPECT_EQ(Read("Brookvale.Calendar"), "Calendar");
        EXPECT_EQ(Read(libKey + "\\1.0"), "Pinemark Calendar Controls");
        EXPECT_EQ(Read(libKey + "\\1.0\\0\\linux"), path);
    }
    EXPECT_EQ(Read("Other.Thing"), "kept");
}

TEST_F(Registration, UnregisteringRemovesAllOfItAndIsHarmlessWhenNothingIsThere)
{
    EXPECT_EQ(DllUnregisterServer(), S_OK);  // no file yet
    ASSERT_EQ(RegWriteString(HKEY_CLASSES_ROOT, "Other.Thing", "", "kept"), true);
    EXPECT_EQ(DllUnregisterServer(), S_OK);  // a file without our keys
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Without this check, the missing keys below would prove nothing about unregistering.
    ASSERT_TRUE(Exists(calendarKey));
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    for (const std::string& key : {calendarKey, pageKey, std::string("Brookvale.Calendar"), libKey})
        EXPECT_FALSE(Exists(key)) << key;
    EXPECT_EQ(Read("Other.Thing"), "kept");
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    ASSERT_EQ(DllRegisterServer(), S_OK);  // and back again
    EXPECT_EQ(Read(calendarKey + "\\ProgID"), "Brookvale.Calendar");
}

TEST_F(Registration, AStoreThatCannotBeReadFailsBothWaysAndIsLeftAlone)
{
    // A folder stands where the store would be: it exists and cannot be read, even by root.
    const std::string folder = dir.filePath("folder.json").toStdString();
    // The inner folder makes the outer one non-empty, and finding it again at the end shows that
    // neither call cleared or replaced what stood at the path.
    ASSERT_TRUE(std::filesystem::create_directories(folder + "/inside"));
    SetRegistryPath(folder);
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
    // The export returns only a general code; the reason, with the path, is left in
    // RegistryLastError.
    EXPECT_NE(RegistryLastError().find("cannot read the registry store " + folder), std::string::npos)
        << RegistryLastError();
    EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS) << "a failed unregister says so";
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
}

// The engine serves whatever module it is handed: a library and a class of the test's own, with
// nothing of the Calendar in either.
constexpr GUID kProbeLibrary = {0x5D0B2A61, 0x0C1E, 0x4B7A, {0x9E, 0x21, 0x3A, 0x77, 0x10, 0x42, 0xC9, 0x05}};
constexpr CLSID kProbeClass = {0x6E1C3B72, 0x1D2F, 0x4C8B, {0xAF, 0x32, 0x4B, 0x88, 0x21, 0x53, 0xDA, 0x16}};

// About the smallest object the engine can serve: it answers to IUnknown alone. The private
// destructor means it ends through its reference count, and the friend line gives the base access
// to it and to Interfaces. The ServerObject member lives as long as the probe, and the test below
// expects the library to stay loaded for just that time.
class Probe final : public RefCounted<Probe, IUnknown> {
public:
    explicit Probe(const LibraryRef& library) : m_library(library) {}

private:
    friend RefCounted;
    ~Probe() = default;
    auto Interfaces() { return std::array{Answer<IUnknown>(IID_IUnknown, this)}; }

    LibraryRef m_library;
    ServerObject m_counted;
};

ServerModule ProbeModule()
{
    LibraryDesc library;
    library.attr = LibAttr{"Probe", kProbeLibrary, 1, 0, 1033, "Probe Objects", false};
    TypeDesc type;
    type.attr.name = "Probe";
    // The same identifier as in the class entry below, so the class's type info can be found by
    // it.
    type.attr.guid = kProbeClass;
    type.attr.kind = TypeKind::CoClass;
    library.types.push_back(type);
    // The description is complete before it is moved into a shared constant object; after this it
    // can't be changed through the module.
    return {std::make_shared<const LibraryDesc>(std::move(library)),
            {{kProbeClass, "Probe", "Probe.Thing", false, &CreateServedObject<Probe>}}};
}

TEST_F(Registration, TheEngineServesAModuleOfItsOwnAndNamesNoOtherClass)
{
    // Declared first, so it is destroyed last, after the held factory and type library have been
    // released.
    const ServerModule module = ProbeModule();
    void* out = nullptr;
    // The calendar's class is linked into the same program, yet it is refused, because the engine
    // looks only in the module it was given.
    EXPECT_EQ(ServeClassObject(module, CLSID_Calendar, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(ServeClassObject(module, kProbeClass, IID_IClassFactory, &out), S_OK);
    // The holder takes over the reference that the call returned and adds none, so out can be used
    // again for the next object.
    const HeldInterface<IClassFactory> factory(static_cast<IClassFactory*>(out));
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &out), S_OK);
    HeldInterface<IUnknown> probe(static_cast<IUnknown*>(out));
    EXPECT_EQ(ServeCanUnloadNow(), S_FALSE);
    // The factory is still held at this point, so the answer changes through the probe alone.
    probe.reset();
    EXPECT_EQ(ServeCanUnloadNow(), S_OK);

    ITypeLib* found = nullptr;
    ASSERT_EQ(ServeTypeLib(module, &found), S_OK);
    const HeldInterface<ITypeLib> typeLib(found);
    LibAttr attr;
    ASSERT_EQ(typeLib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr.name, "Probe");
    EXPECT_TRUE(TypeInfoOfGuid(*typeLib, kProbeClass));
    EXPECT_FALSE(TypeInfoOfGuid(*typeLib, CLSID_Calendar));

    ASSERT_EQ(ServeRegistration(module), S_OK);
    const std::string probeKey = "CLSID\\" + GuidToString(kProbeClass);
    const std::string probeLibKey = "TypeLib\\" + GuidToString(kProbeLibrary);
    EXPECT_EQ(Read(probeKey), "Probe");
    EXPECT_EQ(Read(probeKey + "\\TypeLib"), GuidToString(kProbeLibrary));
    EXPECT_EQ(Read("Probe.Thing\\CLSID"), GuidToString(kProbeClass));
    EXPECT_EQ(Read(probeLibKey + "\\1.0"), "Probe Objects");
    EXPECT_EQ(Read(probeLibKey + "\\1.0\\FLAGS"), "0");
    // The store is new for each test, so any of these keys could only have come from this
    // registration.
    for (const std::string& key : {calendarKey, pageKey, libKey, std::string("Brookvale.Calendar")})
        EXPECT_FALSE(Exists(key)) << key;
    ASSERT_EQ(ServeUnregistration(module), S_OK);
    // Removal follows the same module: its class, its library and its name all go.
    for (const std::string& key : {probeKey, probeLibKey, std::string("Probe.Thing")}) EXPECT_FALSE(Exists(key)) << key;
}

}  // namespace
}  // namespace bv
