// The small COM-style automation ABI of our own that the library exports and hosts call:
// IUnknown, IDispatch (by name, case-insensitive; get, let, set by reference, methods),
// IClassFactory, the connection to an event sink, and the siting of a created control.
// Objects are reference counted; every call returns an HRESULT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/control_site.h"
#include "platform/export.h"
#include "platform/variant.h"

namespace bv {

using HRESULT = int32_t;
constexpr HRESULT Hr(uint32_t value) { return static_cast<HRESULT>(value); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = Hr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = Hr(0x80004002);
inline constexpr HRESULT E_POINTER = Hr(0x80004003);
inline constexpr HRESULT E_FAIL = Hr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = Hr(0x8000FFFF);
inline constexpr HRESULT E_INVALIDARG = Hr(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = Hr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = Hr(0x80040111);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = Hr(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = Hr(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = Hr(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = Hr(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = Hr(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = Hr(0x80020007);
inline constexpr HRESULT DISP_E_EXCEPTION = Hr(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = Hr(0x8002000A);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = Hr(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = Hr(0x8002000F);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = Hr(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = Hr(0x80040201);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    bool operator==(const GUID&) const = default;
};
using IID = GUID;
using CLSID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case; and back (false when malformed).
BV_EXPORT std::string GuidToString(const GUID& guid);
BV_EXPORT bool GuidFromString(const std::string& text, GUID* guid);

// Property dispatch identifiers with a meaning of their own.
inline constexpr int32_t kDispidValue = 0;
inline constexpr int32_t kDispidUnknown = -1;
inline constexpr int32_t kDispidPropertyPut = -3;

// What a call of Invoke asks for; a property get may be asked together with a method call.
inline constexpr uint16_t kDispatchMethod = 1;
inline constexpr uint16_t kDispatchPropertyGet = 2;
inline constexpr uint16_t kDispatchPropertyPut = 4;
inline constexpr uint16_t kDispatchPropertyPutRef = 8;

// Arguments in reverse order, as the automation convention has them: args[count - 1] is the
// first. A by-reference argument is a Variant::ByRef; the callee writes through it. For a put,
// the one named argument is kDispidPropertyPut and args[0] is the value.
struct DispParams {
    Variant* args = nullptr;
    uint32_t count = 0;
    const int32_t* namedArgs = nullptr;
    uint32_t namedCount = 0;
};

// Filled when Invoke returns DISP_E_EXCEPTION.
struct ExcepInfo {
    int32_t scode = 0;  // the error number, for example -2147221502
    std::string source;
    std::string description;
};

// The HRESULT of an automation error number: the number itself when it is already an error
// result (the control's own, 0x8004xxxx), else the platform number in the control facility
// (0x800A0000 + number).
constexpr HRESULT ErrorResultOf(int32_t errorNumber)
{
    return errorNumber < 0 ? errorNumber : Hr(0x800A0000u | (uint32_t(errorNumber) & 0xFFFFu));
}

class AutomationError;
// A raised error as error information, and as the result that goes with it.
ExcepInfo ExcepInfoOf(const AutomationError& raised);
BV_EXPORT HRESULT ResultOf(const AutomationError& raised, ExcepInfo* error);

class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

class ITypeInfo;

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, uint32_t lcid, ITypeInfo** info) = 0;
    // Names matched without regard to case; names[0] is the member, the rest its parameters.
    virtual HRESULT GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count, uint32_t lcid,
                                  int32_t* dispids) = 0;
    // argError receives the index (in args) of an argument that could not be converted.
    virtual HRESULT Invoke(int32_t dispid, const IID& iid, uint32_t lcid, uint16_t flags, DispParams* params,
                           Variant* result, ExcepInfo* excepInfo, uint32_t* argError) = 0;

protected:
    ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// How a container sites an object the class factory made: it hands the object its site, then
// makes the host callbacks on the control it returns. The object lives as long as its references.
class ISitedObject : public IUnknown {
public:
    // Creates the control's inner object over the site (its widgets included); E_UNEXPECTED while
    // it has one. A null site takes it back: the host is closing the control
    // (also from within one of its events), so the inner object goes before the site does.
    virtual HRESULT SetSite(ControlSite* site) = 0;
    // The control's callbacks, valid after SetSite while the object lives.
    virtual HostedControl* Callbacks() = 0;

protected:
    ~ISitedObject() = default;
};

// A connection point: the object calls the sink's Invoke for each event, by dispatch identifier,
// synchronously, with by-reference arguments where the event has them.
class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT Advise(IDispatch* sink, uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

// Interface identifiers of the ABI itself; a server declares its own.
BV_EXPORT extern const IID IID_IUnknown;
BV_EXPORT extern const IID IID_IDispatch;
BV_EXPORT extern const IID IID_IClassFactory;
BV_EXPORT extern const IID IID_ISitedObject;
BV_EXPORT extern const IID IID_IConnectionPoint;
BV_EXPORT extern const IID IID_NULL;

}  // namespace bv

