#include "host/server_objects.h"

#include <atomic>

namespace bv {

namespace {

// The one piece of library-wide state: the unload question is asked of the library, not of an
// object.
std::atomic<long> g_liveObjects{0};
std::atomic<long> g_locks{0};

}  // namespace

ServerObject::ServerObject() { ++g_liveObjects; }

ServerObject::~ServerObject() { --g_liveObjects; }

bool LockServerModule(bool lock)
{
    if (lock) {
        ++g_locks;
        return true;
    }
    long held = g_locks.load();
    while (held > 0) {
        if (g_locks.compare_exchange_weak(held, held - 1)) return true;
    }
    return false;
}

bool IsServerInUse() { return g_liveObjects.load() > 0 || g_locks.load() > 0; }

}  // namespace bv
