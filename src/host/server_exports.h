// The exports of an in-process server library, with C linkage so that a host finds them with
// dlsym: its class objects, the unload question, self-registration and its type library. The
// server defines them (with the engine of server.h); a host linked to it calls them directly.
#pragma once

#include "host/automation.h"
#include "host/type_info.h"
#include "platform/export.h"

extern "C" {
BV_EXPORT bv::HRESULT DllGetClassObject(const bv::CLSID& clsid, const bv::IID& iid, void** object);
BV_EXPORT bv::HRESULT DllCanUnloadNow();
BV_EXPORT bv::HRESULT DllRegisterServer();
BV_EXPORT bv::HRESULT DllUnregisterServer();
// As the type library resource of the designed platform is loaded.
BV_EXPORT bv::HRESULT DllGetTypeLib(bv::ITypeLib** typeLib);
}
