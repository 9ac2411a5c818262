// What keeps the library in use: its live objects and the hosts' locks (DllCanUnloadNow).
#pragma once

#include <memory>

namespace bv {

// An interface pointer released when it goes: for objects that hold others.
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

// A member of every object the library hands out: counted while it lives.
class ServerObject {
public:
    ServerObject();
    ~ServerObject();
    ServerObject(const ServerObject&) = delete;
    ServerObject& operator=(const ServerObject&) = delete;
};

// IClassFactory::LockServer; an unlock without a lock is refused (false).
bool LockServerModule(bool lock);
// True while an object lives or a lock is held.
bool IsServerInUse();

}  // namespace bv
