// A Calendar created as a host creates it: through the library's class factory, sited in a real
// form of the Qt container, driven by dispatch identifiers with automation values. Events that
// reach the container are recorded, and a sink built on the dispatcher can be advised.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/calendar.h"
#include "control/calendar_object.h"
#include "control/library_exports.h"
#include "host/dispatcher.h"
#include "host/held_interface.h"
#include "host/qt/form_window.h"
#include "host/qt/sited_object.h"
#include "host/type_library.h"

namespace bv::test {

// The result of one Invoke.
struct Invoked {
    HRESULT hr = S_OK;
    Variant result;
    ExcepInfo excep;
    // Keeps this starting value unless Invoke writes through the pointer InvokeMember passes it,
    // so a test can tell whether an argument was reported.
    uint32_t argError = 0xFFFFFFFF;
};

// Invoke with the arguments in declared order (reversed here, as the convention wants); a put
// names its value kDispidPropertyPut.
inline Invoked InvokeMember(IDispatch& target, int32_t dispid, uint16_t flags, std::vector<Variant> args = {})
{
    // Arguments {index, value} become {value, index}: the value of a put, given last by the
    // caller, lands in element 0, where the one named argument has to be.
    std::vector<Variant> reversed(args.rbegin(), args.rend());
    // A local because DispParams holds only a pointer to the name, which has to stay valid until
    // Invoke returns.
    const int32_t putName = kDispidPropertyPut;
    // With no arguments there is no value to name, so such a put goes out with zero named
    // arguments instead of a count that exceeds the array.
    const bool isPut = (flags & (kDispatchPropertyPut | kDispatchPropertyPutRef)) != 0 && !args.empty();
    DispParams params{reversed.data(), uint32_t(reversed.size()), isPut ? &putName : nullptr, isPut ? 1u : 0u};
    Invoked out;
    out.hr = target.Invoke(dispid, IID_NULL, kTypeLibLcid, flags, &params, &out.result, &out.excep, &out.argError);
    return out;
}

// The dispatch identifier of a name, or kDispidUnknown.
inline int32_t DispidOf(IDispatch& target, const char* name)
{
    int32_t dispid = 0;
    target.GetIDsOfNames(IID_NULL, &name, 1, kTypeLibLcid, &dispid);
    return dispid;
}

// An event sink as a client would write one: the event interface bound to recording functions.
class RecordingSink final : public IDispatch {
public:
    // The handlers capture this, so the sink must stay at one address for as long as the
    // dispatcher can call them.
    explicit RecordingSink(std::vector<FuncInfo> events)
        : m_dispatcher(std::move(events),
                       {
                           {kEventDateChange, InvokeKind::Method,
                            [this](std::vector<Variant>& a) {
                                return Record("DateChange(" + std::to_string(a[0].AsR8()) + "," +
                                              std::to_string(a[1].AsR8()) + ")");
                            }},
                           {kEventWillChangeDate, InvokeKind::Method,
                            [this](std::vector<Variant>& a) {
                                // The offer is recorded whether or not it is vetoed; a test sees
                                // the veto by the DateChange that does not follow.
                                if (vetoes) a[1] = Variant::Bool(true);
                                return Record("WillChangeDate(" + std::to_string(a[0].AsR8()) + ")");
                            }},
                           {kEventDblClick, InvokeKind::Method,
                            [this](std::vector<Variant>&) { return Record("DblClick"); }},
                           {kEventClick, InvokeKind::Method, [this](std::vector<Variant>&) { return Record("Click"); }},
                       })
    {
    }

    std::vector<std::string> events;
    bool vetoes = false;
    uint32_t refs = 1;  // the test's own; the object is on the test's stack

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        // The event interface is a dispatch interface, with the same method table as IDispatch, so
        // one pointer answers all three identifiers.
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID___Calendar) return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++refs; }
    // Reaching zero deletes nothing. After a balanced advise and unadvise, refs is back at 1.
    uint32_t Release() override { return --refs; }
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID& iid, const char* const* names, uint32_t count, uint32_t,
                          int32_t* dispids) override
    {
        return m_dispatcher.GetIDsOfNames(iid, names, count, dispids);
    }
    HRESULT Invoke(int32_t dispid, const IID& iid, uint32_t, uint16_t flags, DispParams* params, Variant* result,
                   ExcepInfo* excepInfo, uint32_t* argError) override
    {
        return m_dispatcher.Invoke(dispid, iid, flags, params, result, excepInfo, argError);
    }

private:
    // Gives every handler the empty Variant it must return, since the events have no result.
    Variant Record(std::string event)
    {
        events.push_back(std::move(event));
        return {};
    }

    Dispatcher m_dispatcher;
};

// Reads the event interface's functions from the library's own type library, in the form the
// RecordingSink constructor takes. If the library or the interface cannot be had, the list is
// empty.
inline std::vector<FuncInfo> EventMembers()
{
    ITypeLib* lib = nullptr;
    if (Failed(DllGetTypeLib(&lib))) return {};
    const HeldInterface<ITypeLib> held(lib);
    const HeldInterface<ITypeInfo> info = TypeInfoOfGuid(*held, DIID___Calendar);
    return info ? FuncsOf(*info) : std::vector<FuncInfo>{};
}

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<FormWindow>();
        // Locale and clock are pinned before the control is added, so nothing it does while being
        // sited can depend on the machine's settings or the current day.
        form->dates().SetLocale(MakeLocale("en_US"));
        const double today = form->dates().MakeDate(1997, 2, 14);
        form->dates().SetClock([today] { return today; });
        host = &form->addControl("Calendar1", SitedObject::Factory(CLSID_Calendar), 232, 176);
        const SitedObject& sited = *SitedObject::Of(host->control());
        dispatch = sited.Dispatch();
        // Paired with the Release in TearDown.
        dispatch->AddRef();
        // An unchecked downcast: it holds only because the factory above was given CLSID_Calendar.
        object = static_cast<CalendarObject*>(dispatch);
        calendar = &static_cast<Calendar&>(sited.Callbacks());
        // Added after siting, so events raised while the control was being created are not in
        // hostEvents.
        host->addEventListener([this](int32_t dispid, std::vector<Variant>&) { hostEvents.push_back(dispid); });
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, and dispatch is then possibly still
        // null.
        if (dispatch) dispatch->Release();
        form.reset();
    }

    // Asks for method and property get together, so one helper reads a name whichever way it is
    // declared.
    Invoked Get(const char* name, std::vector<Variant> args = {})
    {
        return InvokeMember(*dispatch, DispidOf(*dispatch, name), kDispatchMethod | kDispatchPropertyGet,
                            std::move(args));
    }
    // The new value goes last in args, after any index arguments; InvokeMember names it.
    Invoked Let(const char* name, std::vector<Variant> args)
    {
        return InvokeMember(*dispatch, DispidOf(*dispatch, name), kDispatchPropertyPut, std::move(args));
    }
    Invoked SetRef(const char* name, std::vector<Variant> args)
    {
        return InvokeMember(*dispatch, DispidOf(*dispatch, name), kDispatchPropertyPutRef, std::move(args));
    }
    // Passes the method flag alone, unlike Get, so a test can tell a method from a property.
    Invoked Call(const char* name, std::vector<Variant> args = {})
    {
        return InvokeMember(*dispatch, DispidOf(*dispatch, name), kDispatchMethod, std::move(args));
    }

    std::unique_ptr<FormWindow> form;
    ControlHost* host = nullptr;
    IDispatch* dispatch = nullptr;  // the test's reference
    // The same object as dispatch under its concrete type; it holds no reference of its own, so it
    // is not to be used after TearDown.
    CalendarObject* object = nullptr;
    Calendar* calendar = nullptr;
    std::vector<int32_t> hostEvents;  // dispatch identifiers, as the container saw them
};

}  // namespace bv::test
