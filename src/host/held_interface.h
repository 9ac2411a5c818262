// A reference to an interface that releases itself: what every holder of an object's reference
// keeps, so that no path out of a function, an error's included, counts by hand.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "host/automation.h"

namespace bv {

// An interface pointer released when it goes.
struct ReleaseInterface {
    template <typename Interface>
    void operator()(Interface* object) const
    {
        if (object) object->Release();
    }
};
template <typename Interface>
using HeldInterface = std::unique_ptr<Interface, ReleaseInterface>;

// A reference of its own to an interface someone else holds.
template <typename Interface>
HeldInterface<Interface> Retain(Interface* object)
{
    if (object) object->AddRef();
    return HeldInterface<Interface>(object);
}

// The interface `iid` of `object`, held; empty when the object does not have it.
template <typename Interface>
HeldInterface<Interface> QueryHeld(IUnknown& object, const IID& iid)
{
    void* found = nullptr;
    if (Failed(object.QueryInterface(iid, &found))) found = nullptr;
    return HeldInterface<Interface>(static_cast<Interface*>(found));
}

// A reference of its own to each of `objects` (a null one stays null).
template <typename Interface>
std::vector<HeldInterface<Interface>> RetainAll(const std::vector<Interface*>& objects)
{
    std::vector<HeldInterface<Interface>> held;
    held.reserve(objects.size());
    for (Interface* object : objects) held.push_back(Retain(object));
    return held;
}

// The interfaces `held` holds, lent without references of their own.
template <typename Interface>
std::vector<Interface*> Borrowed(const std::vector<HeldInterface<Interface>>& held)
{
    std::vector<Interface*> objects;
    objects.reserve(held.size());
    for (const HeldInterface<Interface>& object : held) objects.push_back(object.get());
    return objects;
}

}  // namespace bv
