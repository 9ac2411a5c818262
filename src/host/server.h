// The engine of an in-process server's exports: a class factory for each class it serves, the
// unload question, self-registration of its classes, their programmatic identifiers and its
// type library in the registry store, and its type library itself. The server describes what it
// serves (a ServerModule) and its exports hand that description here; the engine knows no class.
#pragma once

#include <string>
#include <vector>

#include "host/automation.h"
#include "host/held_interface.h"
#include "host/type_library.h"
#include "platform/export.h"

namespace bv {

struct ServedClass {
    CLSID clsid;
    std::string name;    // the class's name in the registry
    std::string progId;  // its programmatic identifier; empty when it has none
    bool isControl = false;
    // Makes an object over the server's type library, with one reference, and hands out `iid`
    // of it; may throw.
    HRESULT (*create)(const LibraryRef& library, const IID& iid, void** object) = nullptr;
};

struct ServerModule {
    LibraryRef library;  // its type library, which describes every class below
    std::vector<ServedClass> classes;
};

// ServedClass::create for an object made over the library with one reference, which it gives up
// for the answer.
template <typename Object>
HRESULT CreateServedObject(const LibraryRef& library, const IID& iid, void** object)
{
    const HeldInterface<Object> created(new Object(library));
    return created->QueryInterface(iid, object);
}

// What the server's exports answer, from its description.
BV_EXPORT HRESULT ServeClassObject(const ServerModule& module, const CLSID& clsid, const IID& iid, void** object);
BV_EXPORT HRESULT ServeCanUnloadNow();
BV_EXPORT HRESULT ServeRegistration(const ServerModule& module);
BV_EXPORT HRESULT ServeUnregistration(const ServerModule& module);
BV_EXPORT HRESULT ServeTypeLib(const ServerModule& module, ITypeLib** typeLib);

}  // namespace bv
