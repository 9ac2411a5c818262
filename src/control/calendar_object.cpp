// The Calendar object: identity and reference counting, IDispatch over the member table,
// the vtable form (each member a call of the same binding), siting and the connection point.
#include "control/calendar_object.h"

#include <stdexcept>

#include "control/calendar_event_site.h"
#include "control/calendar_pages.h"
#include "platform/automation_error.h"

namespace bv {

namespace {

// Turns a missing interface into an exception, so callers may use the returned pointer without a
// null test. The constructor needs both interfaces this way: _Calendar for its calls and
// __Calendar for its events.
std::shared_ptr<const std::vector<FuncInfo>> RequiredFuncs(const LibraryRef& library, const IID& iid)
{
    auto funcs = FuncsOf(library, iid);
    if (!funcs) throw std::runtime_error("the type library lacks an interface of the Calendar");
    return funcs;
}

// The member table's functions in the order of its own rows, which the library's _Calendar
// lists as they stand: made once, and every object runs them on itself. Never destroyed, as an
// object a host still holds at exit may call them.
const std::vector<MemberTable<CalendarObject>::Call>& CalendarCalls()
{
    // A function-local static is initialised once, by the first caller, even when threads race.
    // The vector is indexed by row position, not by dispid.
    static const auto* const calls = new std::vector<MemberTable<CalendarObject>::Call>(
        CalendarMemberTable().Calls(CalendarMemberTable().Funcs()));
    return *calls;
}

// The library, once it is known to list the table's rows as _Calendar: the calls above serve
// no other.
const LibraryRef& ServedByCalls(const LibraryRef& library)
{
    // The match is judged by the number of rows alone, so a library that lists one member fewer
    // throws here. Order is not compared: it rests on the library listing the table's rows as they
    // stand.
    if (RequiredFuncs(library, IID__Calendar)->size() != CalendarCalls().size())
        throw std::runtime_error("the type library's _Calendar is not the member table's");
    return library;
}

// The value of a typed out-parameter from the result the binding returned.
void Take(const Variant& from, int32_t* to) { *to = ToI4(from); }
// The pointer type picks the overload, and int16_t stands for the boolean members here, so it
// converts as a truth value and not as a 16-bit number.
void Take(const Variant& from, int16_t* to) { *to = ToBool(from); }
void Take(const Variant& from, double* to) { *to = ToDate(from); }
void Take(const Variant& from, std::string* to) { *to = ToString(from); }
// Colours travel as signed 32-bit numbers and are cast back bit for bit: 0x80000005 arrives as
// -2147483643 and leaves as 0x80000005 again.
void Take(const Variant& from, OLE_COLOR* to) { *to = OLE_COLOR(ToI4(from)); }
// The cast yields an empty FontRef when the result holds no object or one that is not a StdFont;
// the getter still reports success.
void Take(const Variant& from, FontRef* to) { *to = std::dynamic_pointer_cast<StdFont>(ToDispatch(from)); }

Variant ColorArg(OLE_COLOR color) { return Variant(int32_t(color)); }
// The font is upcast so that the Variant holds it as an object; the shared pointer keeps it alive
// for the length of the call.
Variant FontArg(FontRef font) { return Variant(std::shared_ptr<Dispatchable>(std::move(font))); }

}  // namespace

// ServedByCalls runs before the base is built, so an unsuitable library throws before any object
// exists. The lambda may hold a reference to the calls because that vector is never destroyed. No
// Calendar is made here; that waits for SetSite.
CalendarObject::CalendarObject(const LibraryRef& library)
    : DispatchObject(ServedByCalls(library), IID__Calendar,
                     [this, &calls = CalendarCalls()](size_t member, std::vector<Variant>& args) {
                         return calls[member](*this, args);
                     }),
      m_eventSite(std::make_unique<CalendarEventSite>(RequiredFuncs(library, DIID___Calendar)))
{
}

// Defined here and not in the header, where CalendarEventSite is only declared: destroying the
// unique_ptr needs the complete type.
CalendarObject::~CalendarObject() = default;

HRESULT CalendarObject::QueryOtherInterface(const IID& iid, void** object)
{
    if (iid != IID_ISpecifyPropertyPages) return E_NOINTERFACE;
    // The cast picks the I_Calendar base, the same one that answers for IUnknown, so the pages are
    // given the object under its own identity.
    return OfferPropertyPages(*static_cast<I_Calendar*>(this), CalendarPropertyPages(), object);
}

Calendar& CalendarObject::Control()
{
    // Raising instead of returning null lets a binding use the control without a test: a call made
    // with no site fails as an error.
    if (!m_calendar) RaisePlatformError(kErrObjectNotSet);
    return *m_calendar;
}

void CalendarObject::ShowAbout()
{
    // Calling an empty std::function would throw, so the test makes this a no-op until something
    // is attached.
    if (m_showAbout) m_showAbout();
}

HRESULT CalendarObject::CallMember(int32_t dispid, InvokeKind kind, std::vector<Variant>& args, Variant* result)
{
    ExcepInfo error;
    const HRESULT hr = Members().Call(dispid, kind, args, result, &error);
    // DISP_E_EXCEPTION only tells the caller to look in an ExcepInfo, which a vtable caller does
    // not receive. The details are kept in m_lastError and the HRESULT is derived from the scode.
    // Other results pass through and leave m_lastError as it was, so a later success does not
    // clear it.
    if (hr != DISP_E_EXCEPTION) return hr;
    m_lastError = error;
    return ErrorResultOf(error.scode);
}

// T selects the Take overload that converts the result. The arguments come by value because
// CallMember needs a vector it can modify; they are empty except for indexed members such as
// DayBold.
template <typename T>
HRESULT CalendarObject::GetMember(int32_t dispid, T* value, std::vector<Variant> args)
{
    if (value == nullptr) return E_POINTER;
    Variant result;
    const HRESULT hr = CallMember(dispid, InvokeKind::PropertyGet, args, &result);
    // The out-parameter is written only on success; after a failure it keeps what the caller had
    // in it.
    if (Succeeded(hr)) Take(result, value);
    return hr;
}

// The new value is the last argument, after any index: DayBold passes the day number, then the
// flag.
HRESULT CalendarObject::PutMember(int32_t dispid, InvokeKind kind, std::vector<Variant> args)
{
    return CallMember(dispid, kind, args);
}

// The vtable form, member by member in binding order.
HRESULT CalendarObject::get_Version(std::string* value) { return GetMember(kDispVersion, value); }
HRESULT CalendarObject::get_Day(int32_t* value) { return GetMember(kDispDay, value); }
HRESULT CalendarObject::put_Day(int32_t value) { return PutMember(kDispDay, InvokeKind::PropertyLet, {value}); }
HRESULT CalendarObject::get_Month(int32_t* value) { return GetMember(kDispMonth, value); }
HRESULT CalendarObject::put_Month(int32_t value) { return PutMember(kDispMonth, InvokeKind::PropertyLet, {value}); }
HRESULT CalendarObject::get_Year(int32_t* value) { return GetMember(kDispYear, value); }
HRESULT CalendarObject::put_Year(int32_t value) { return PutMember(kDispYear, InvokeKind::PropertyLet, {value}); }
HRESULT CalendarObject::get_Value(double* value) { return GetMember(kDispValue, value); }
HRESULT CalendarObject::put_Value(double value)
{
    // Tagged as a date, so the binding does not receive a plain double.
    return PutMember(kDispValue, InvokeKind::PropertyLet, {Variant::Date(value)});
}
HRESULT CalendarObject::get_DayFont(FontRef* value) { return GetMember(kDispDayFont, value); }
HRESULT CalendarObject::putref_DayFont(FontRef value)
{
    // Fonts are object references, so they are set with PropertySetRef where the other properties
    // use PropertyLet.
    return PutMember(kDispDayFont, InvokeKind::PropertySetRef, {FontArg(std::move(value))});
}
HRESULT CalendarObject::get_DayNameFont(FontRef* value) { return GetMember(kDispDayNameFont, value); }
HRESULT CalendarObject::putref_DayNameFont(FontRef value)
{
    return PutMember(kDispDayNameFont, InvokeKind::PropertySetRef, {FontArg(std::move(value))});
}
HRESULT CalendarObject::get_DayBold(int32_t dayNumber, int16_t* value)
{
    return GetMember(kDispDayBold, value, {dayNumber});
}
HRESULT CalendarObject::put_DayBold(int32_t dayNumber, int16_t value)
{
    return PutMember(kDispDayBold, InvokeKind::PropertyLet, {dayNumber, Variant::RawBool(value)});
}
HRESULT CalendarObject::get_DayItalic(int32_t dayNumber, int16_t* value)
{
    return GetMember(kDispDayItalic, value, {dayNumber});
}
HRESULT CalendarObject::put_DayItalic(int32_t dayNumber, int16_t value)
{
    return PutMember(kDispDayItalic, InvokeKind::PropertyLet, {dayNumber, Variant::RawBool(value)});
}
HRESULT CalendarObject::get_StartOfWeek(int32_t* value) { return GetMember(kDispStartOfWeek, value); }
HRESULT CalendarObject::put_StartOfWeek(int32_t value)
{
    return PutMember(kDispStartOfWeek, InvokeKind::PropertyLet, {value});
}
HRESULT CalendarObject::get_DayNameFormat(int32_t* value) { return GetMember(kDispDayNameFormat, value); }
HRESULT CalendarObject::put_DayNameFormat(int32_t value)
{
    return PutMember(kDispDayNameFormat, InvokeKind::PropertyLet, {value});
}
HRESULT CalendarObject::get_ShowIterrationButtons(int16_t* value)
{
    return GetMember(kDispShowIterrationButtons, value);
}
HRESULT CalendarObject::put_ShowIterrationButtons(int16_t value)
{
    return PutMember(kDispShowIterrationButtons, InvokeKind::PropertyLet, {Variant::RawBool(value)});
}
HRESULT CalendarObject::get_MonthReadOnly(int16_t* value) { return GetMember(kDispMonthReadOnly, value); }
HRESULT CalendarObject::put_MonthReadOnly(int16_t value)
{
    return PutMember(kDispMonthReadOnly, InvokeKind::PropertyLet, {Variant::RawBool(value)});
}
HRESULT CalendarObject::get_YearReadOnly(int16_t* value) { return GetMember(kDispYearReadOnly, value); }
HRESULT CalendarObject::put_YearReadOnly(int16_t value)
{
    return PutMember(kDispYearReadOnly, InvokeKind::PropertyLet, {Variant::RawBool(value)});
}
HRESULT CalendarObject::get_Locked(int16_t* value) { return GetMember(kDispLocked, value); }
HRESULT CalendarObject::put_Locked(int16_t value)
{
    return PutMember(kDispLocked, InvokeKind::PropertyLet, {Variant::RawBool(value)});
}
HRESULT CalendarObject::get_DayColor(OLE_COLOR* value) { return GetMember(kDispDayColor, value); }
HRESULT CalendarObject::put_DayColor(OLE_COLOR value)
{
    return PutMember(kDispDayColor, InvokeKind::PropertyLet, {ColorArg(value)});
}
HRESULT CalendarObject::get_DayNameColor(OLE_COLOR* value) { return GetMember(kDispDayNameColor, value); }
HRESULT CalendarObject::put_DayNameColor(OLE_COLOR value)
{
    return PutMember(kDispDayNameColor, InvokeKind::PropertyLet, {ColorArg(value)});
}

HRESULT CalendarObject::HitTest(int32_t x, int32_t y, int32_t* area, double* hitDate)
{
    if (area == nullptr || hitDate == nullptr) return E_POINTER;
    // Area and date go in with the caller's values and come back in the same slots, 2 and 3, so
    // the order here must match the reads below.
    std::vector<Variant> args{x, y, *area, Variant::Date(*hitDate)};
    const HRESULT hr = CallMember(kDispHitTest, InvokeKind::Method, args);
    if (Succeeded(hr)) {
        Take(args[2], area);
        Take(args[3], hitDate);
    }
    return hr;
}

HRESULT CalendarObject::Refresh()
{
    // A named vector is needed because CallMember takes a non-const reference, which cannot bind
    // to a temporary.
    std::vector<Variant> none;
    return CallMember(kDispRefresh, InvokeKind::Method, none);
}

HRESULT CalendarObject::AboutBox()
{
    std::vector<Variant> none;
    return CallMember(kDispAbout, InvokeKind::Method, none);
}

HRESULT CalendarObject::SetSite(ControlSite* site)
{
    if (site == nullptr) {
        // The host is closing the control, perhaps in a handler of one of its events: the control
        // goes now, before its widgets, and what still needs it fails as an object not set.
        m_calendar.reset();
        // Detached only after the control is gone, since the control calls the site until its
        // destructor ends.
        m_eventSite->Detach();
        return S_OK;
    }
    // A second site is refused and the running control is left alone; the host must pass null
    // first.
    if (m_calendar) return E_UNEXPECTED;
    try {
        // Attached first, because the Calendar is constructed over the event site and may use it
        // at once.
        m_eventSite->Attach(*site);
        m_calendar = std::make_unique<Calendar>(*m_eventSite);
        // An About box set earlier through SetAboutBox is kept. The default looks the control up
        // at each call, so it follows a new siting and raises an error when there is none.
        if (!m_showAbout) m_showAbout = [this] { Control().About(); };
    } catch (...) {
        // Exceptions must not reach the host through a COM method, so a failure to build the
        // control becomes an HRESULT.
        return E_FAIL;
    }
    return S_OK;
}

// Null while there is no site. The object keeps ownership, and the pointer dies with
// SetSite(nullptr).
HostedControl* CalendarObject::Callbacks() { return m_calendar.get(); }

// The event site exists from construction on, so a sink can be connected before the control is
// sited.
HRESULT CalendarObject::Advise(IDispatch* sink, uint32_t* cookie) { return m_eventSite->Advise(sink, cookie); }

HRESULT CalendarObject::Unadvise(uint32_t cookie) { return m_eventSite->Unadvise(cookie); }

}  // namespace bv
