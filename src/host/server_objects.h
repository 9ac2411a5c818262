// What keeps the library in use: its live objects and the hosts' locks (DllCanUnloadNow).
#pragma once

#include "platform/export.h"

namespace bv {

// A member of every object the library hands out: counted while it lives.
class BV_EXPORT ServerObject {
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
