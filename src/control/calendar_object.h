// The automation object of one Calendar: what the class factory hands a host. It reaches the
// control through the dual interface _Calendar (late bound through IDispatch, or early bound
// through the vtable form I_Calendar; both end in the same member bindings), sites it
// (ISitedObject) and connects event sinks (IConnectionPoint).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/calendar_interface.h"
#include "control/calendar.h"
#include "host/automation.h"
#include "host/dispatch_object.h"
#include "host/member_table.h"
#include "host/server_objects.h"
#include "host/type_info.h"
#include "platform/export.h"

namespace bv {

// The vtable form of _Calendar: its 36 members in binding order, after those of IDispatch.
// Never reorder; property values travel as the last (out) parameter.
class I_Calendar : public IDispatch {
public:
    virtual HRESULT get_Version(std::string* value) = 0;
    virtual HRESULT get_Day(int32_t* value) = 0;
    virtual HRESULT put_Day(int32_t value) = 0;
    virtual HRESULT get_Month(int32_t* value) = 0;
    virtual HRESULT put_Month(int32_t value) = 0;
    virtual HRESULT get_Year(int32_t* value) = 0;
    virtual HRESULT put_Year(int32_t value) = 0;
    virtual HRESULT get_Value(double* value) = 0;
    virtual HRESULT put_Value(double value) = 0;
    virtual HRESULT get_DayFont(FontRef* value) = 0;
    virtual HRESULT putref_DayFont(FontRef value) = 0;
    virtual HRESULT get_DayNameFont(FontRef* value) = 0;
    virtual HRESULT putref_DayNameFont(FontRef value) = 0;
    virtual HRESULT get_DayBold(int32_t dayNumber, int16_t* value) = 0;
    virtual HRESULT put_DayBold(int32_t dayNumber, int16_t value) = 0;
    virtual HRESULT get_DayItalic(int32_t dayNumber, int16_t* value) = 0;
    virtual HRESULT put_DayItalic(int32_t dayNumber, int16_t value) = 0;
    virtual HRESULT get_StartOfWeek(int32_t* value) = 0;
    virtual HRESULT put_StartOfWeek(int32_t value) = 0;
    virtual HRESULT get_DayNameFormat(int32_t* value) = 0;
    virtual HRESULT put_DayNameFormat(int32_t value) = 0;
    virtual HRESULT get_ShowIterrationButtons(int16_t* value) = 0;
    virtual HRESULT put_ShowIterrationButtons(int16_t value) = 0;
    virtual HRESULT get_MonthReadOnly(int16_t* value) = 0;
    virtual HRESULT put_MonthReadOnly(int16_t value) = 0;
    virtual HRESULT get_YearReadOnly(int16_t* value) = 0;
    virtual HRESULT put_YearReadOnly(int16_t value) = 0;
    virtual HRESULT get_Locked(int16_t* value) = 0;
    virtual HRESULT put_Locked(int16_t value) = 0;
    virtual HRESULT get_DayColor(OLE_COLOR* value) = 0;
    virtual HRESULT put_DayColor(OLE_COLOR value) = 0;
    virtual HRESULT get_DayNameColor(OLE_COLOR* value) = 0;
    virtual HRESULT put_DayNameColor(OLE_COLOR value) = 0;
    virtual HRESULT HitTest(int32_t x, int32_t y, int32_t* area, double* hitDate) = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT AboutBox() = 0;

protected:
    ~I_Calendar() = default;
};

class CalendarEventSite;

class BV_EXPORT CalendarObject final
    : public DispatchObject<CalendarObject, I_Calendar, ISitedObject, IConnectionPoint> {
public:
    // Made by the class factory over the library's type library with one reference, which the
    // caller owns.
    explicit CalendarObject(const LibraryRef& library);

    // I_Calendar.
    HRESULT get_Version(std::string* value) override;
    HRESULT get_Day(int32_t* value) override;
    HRESULT put_Day(int32_t value) override;
    HRESULT get_Month(int32_t* value) override;
    HRESULT put_Month(int32_t value) override;
    HRESULT get_Year(int32_t* value) override;
    HRESULT put_Year(int32_t value) override;
    HRESULT get_Value(double* value) override;
    HRESULT put_Value(double value) override;
    HRESULT get_DayFont(FontRef* value) override;
    HRESULT putref_DayFont(FontRef value) override;
    HRESULT get_DayNameFont(FontRef* value) override;
    HRESULT putref_DayNameFont(FontRef value) override;
    HRESULT get_DayBold(int32_t dayNumber, int16_t* value) override;
    HRESULT put_DayBold(int32_t dayNumber, int16_t value) override;
    HRESULT get_DayItalic(int32_t dayNumber, int16_t* value) override;
    HRESULT put_DayItalic(int32_t dayNumber, int16_t value) override;
    HRESULT get_StartOfWeek(int32_t* value) override;
    HRESULT put_StartOfWeek(int32_t value) override;
    HRESULT get_DayNameFormat(int32_t* value) override;
    HRESULT put_DayNameFormat(int32_t value) override;
    HRESULT get_ShowIterrationButtons(int16_t* value) override;
    HRESULT put_ShowIterrationButtons(int16_t value) override;
    HRESULT get_MonthReadOnly(int16_t* value) override;
    HRESULT put_MonthReadOnly(int16_t value) override;
    HRESULT get_YearReadOnly(int16_t* value) override;
    HRESULT put_YearReadOnly(int16_t value) override;
    HRESULT get_Locked(int16_t* value) override;
    HRESULT put_Locked(int16_t value) override;
    HRESULT get_DayColor(OLE_COLOR* value) override;
    HRESULT put_DayColor(OLE_COLOR value) override;
    HRESULT get_DayNameColor(OLE_COLOR* value) override;
    HRESULT put_DayNameColor(OLE_COLOR value) override;
    HRESULT HitTest(int32_t x, int32_t y, int32_t* area, double* hitDate) override;
    HRESULT Refresh() override;
    HRESULT AboutBox() override;

    // ISitedObject.
    HRESULT SetSite(ControlSite* site) override;
    HostedControl* Callbacks() override;

    // IConnectionPoint: sinks get every event after the site's own listeners, in advise order.
    HRESULT Advise(IDispatch* sink, uint32_t* cookie) override;
    HRESULT Unadvise(uint32_t cookie) override;

    // What About does; nothing until the About box is attached.
    void SetAboutBox(std::function<void()> show) { m_showAbout = std::move(show); }
    // The error of the last failed vtable call (the vtable form has only the HRESULT).
    const ExcepInfo& LastError() const { return m_lastError; }

    // The sited control; AutomationError (object not set) before SetSite and after the host took
    // the site back.
    Calendar& Control();
    void ShowAbout();

private:
    friend RefCounted;
    ~CalendarObject();

    // The dual interface is the object's identity; the event interface is the connection point's.
    auto Interfaces()
    {
        return std::array{
            Answer<I_Calendar>(IID_IUnknown, this),
            Answer<I_Calendar>(IID_IDispatch, this),
            Answer<I_Calendar>(IID__Calendar, this),
            Answer<ISitedObject>(IID_ISitedObject, this),
            Answer<IConnectionPoint>(IID_IConnectionPoint, this),
            Answer<IConnectionPoint>(DIID___Calendar, this),
        };
    }
    // ISpecifyPropertyPages, as a tear-off made on each request.
    HRESULT QueryOtherInterface(const IID& iid, void** object);

    // A vtable call through the member's binding, as Invoke would make it.
    HRESULT CallMember(int32_t dispid, InvokeKind kind, std::vector<Variant>& args, Variant* result = nullptr);
    template <typename T>
    HRESULT GetMember(int32_t dispid, T* value, std::vector<Variant> args = {});
    HRESULT PutMember(int32_t dispid, InvokeKind kind, std::vector<Variant> args);

    ExcepInfo m_lastError;
    std::function<void()> m_showAbout;
    std::unique_ptr<CalendarEventSite> m_eventSite;
    std::unique_ptr<Calendar> m_calendar;  // after m_eventSite: it calls the site until it goes
    ServerObject m_counted;
};

// The members of _Calendar, a row each with what the type library says of it and what it does
// (calendar_members.cpp): built once for the type library's rows and the objects' calls.
const MemberTable<CalendarObject>& CalendarMemberTable();

}  // namespace bv
