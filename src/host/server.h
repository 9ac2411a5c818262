// The classes the library serves, as its exports see them (host/server.cpp). The control defines
// ServedClasses (control/served_classes.cpp), so the exports create its objects without a
// header of theirs.
#pragma once

#include <string>
#include <vector>

#include "host/automation.h"
#include "host/server_objects.h"

namespace bv {

struct ServedClass {
    CLSID clsid;
    std::string name;    // the class's name in the registry, "Calendar"
    std::string progId;  // its programmatic identifier; empty when it has none
    bool isControl = false;
    // Makes an object with one reference and hands out `iid` of it; may throw.
    HRESULT (*create)(const IID& iid, void** object) = nullptr;
};

std::vector<ServedClass> ServedClasses();

// ServedClass::create for an object made with one reference, which it gives up for the answer.
template <typename Object>
HRESULT CreateServedObject(const IID& iid, void** object)
{
    const HeldInterface<Object> created(new Object());
    return created->QueryInterface(iid, object);
}

}  // namespace bv
