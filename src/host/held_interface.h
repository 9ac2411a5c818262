// A reference to an interface that releases itself: what every holder of an object's reference
// keeps, so that no path out of a function, an error's included, counts by hand.
#pragma once

#include <memory>
#include <utility>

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

}  // namespace bv
