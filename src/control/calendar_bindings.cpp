// The members of _Calendar bound to the Calendar, a row per member and kind. Arguments arrive in
// declared order and already of the declared types (Long as I4, Boolean as Bool, Date as Date,
// OLE_COLOR as the I4 of its bits, Font as a standard font object or nothing).
#include <utility>

#include "control/calendar_object.h"
#include "host/type_library.h"

namespace bv {

namespace {

using Args = std::vector<Variant>;

// Makes the table's rows. Each factory wraps a body written against Calendar& in a closure that
// calls Control() on the object when the member is invoked, not when the table is built, so
// building the table touches no Calendar.
class Rows {
public:
    explicit Rows(CalendarObject& object) : m_object(object) {}

    template <typename Body>  // Variant(Calendar&, Args&)
    MemberBinding Get(int32_t dispid, Body body) const
    {
        // The closure copies this pointer instead of capturing `this`: the Rows in
        // CalendarBindings is a local, gone before any binding runs. The CalendarObject itself
        // must outlive its bindings.
        CalendarObject* object = &m_object;
        return {dispid, InvokeKind::PropertyGet, [object, body](Args& a) { return body(object->Control(), a); }};
    }
    // Serves every kind that yields no value: a plain property put by default, PropertySetRef for
    // the fonts, and Method through the function below.
    template <typename Body>  // void(Calendar&, Args&)
    MemberBinding Let(int32_t dispid, Body body, InvokeKind kind = InvokeKind::PropertyLet) const
    {
        CalendarObject* object = &m_object;
        // A binding has to return a Variant, so an empty one stands in for the body's missing
        // result.
        return {dispid, kind, [object, body](Args& a) {
                    body(object->Control(), a);
                    return Variant();
                }};
    }
    template <typename Body>  // void(Calendar&, Args&)
    MemberBinding Method(int32_t dispid, Body body) const
    {
        return Let(dispid, std::move(body), InvokeKind::Method);
    }

private:
    CalendarObject& m_object;
};

// The bits survive the trip through a signed I4: the system colour 0x80000005 goes out as
// -2147483643, and ColorOf casts it back to 0x80000005.
Variant Color(OLE_COLOR color) { return Variant(int32_t(color)); }
OLE_COLOR ColorOf(const Variant& value) { return OLE_COLOR(value.AsI4()); }
// Shares ownership of the calendar's own font object; no copy is made here.
Variant Font(const FontRef& font) { return Variant(std::shared_ptr<Dispatchable>(font)); }
// Gives a null FontRef both for no object and for an object that is not a StdFont, so the font
// setters can be handed null.
FontRef FontOf(const Variant& value) { return std::dynamic_pointer_cast<StdFont>(value.AsDispatch()); }
// The flags are int16_t in the Calendar; this labels one as a Boolean without narrowing it to bool
// first.
Variant Boolean(int16_t value) { return Variant::RawBool(value); }

}  // namespace

std::vector<MemberBinding> CalendarBindings(CalendarObject& object)
{
    const Rows r(object);
    using C = Calendar&;
    // A readable and writable property has two rows with the same dispid, told apart by their
    // kind; Version has only a Get. The bodies index their arguments unchecked, so the caller must
    // supply them all: for DayBold and DayItalic, a[0] is the day number and a[1] the new value.
    return {
        r.Get(kDispVersion, [](C c, Args&) { return Variant(c.Version()); }),
        r.Get(kDispDay, [](C c, Args&) { return Variant(c.Day()); }),
        r.Let(kDispDay, [](C c, Args& a) { c.LetDay(a[0].AsI4()); }),
        r.Get(kDispMonth, [](C c, Args&) { return Variant(c.Month()); }),
        r.Let(kDispMonth, [](C c, Args& a) { c.LetMonth(a[0].AsI4()); }),
        r.Get(kDispYear, [](C c, Args&) { return Variant(c.Year()); }),
        r.Let(kDispYear, [](C c, Args& a) { c.LetYear(a[0].AsI4()); }),
        r.Get(kDispValue, [](C c, Args&) { return Variant::Date(c.Value()); }),
        r.Let(kDispValue, [](C c, Args& a) { c.LetValue(a[0].AsR8()); }),
        r.Get(kDispDayFont, [](C c, Args&) { return Font(c.DayFont()); }),
        r.Let(kDispDayFont, [](C c, Args& a) { c.SetDayFont(FontOf(a[0])); }, InvokeKind::PropertySetRef),
        r.Get(kDispDayNameFont, [](C c, Args&) { return Font(c.DayNameFont()); }),
        r.Let(kDispDayNameFont, [](C c, Args& a) { c.SetDayNameFont(FontOf(a[0])); }, InvokeKind::PropertySetRef),
        r.Get(kDispDayBold, [](C c, Args& a) { return Boolean(c.DayBold(a[0].AsI4())); }),
        r.Let(kDispDayBold, [](C c, Args& a) { c.LetDayBold(a[0].AsI4(), a[1].AsI2()); }),
        r.Get(kDispDayItalic, [](C c, Args& a) { return Boolean(c.DayItalic(a[0].AsI4())); }),
        r.Let(kDispDayItalic, [](C c, Args& a) { c.LetDayItalic(a[0].AsI4(), a[1].AsI2()); }),
        r.Get(kDispStartOfWeek, [](C c, Args&) { return Variant(c.StartOfWeek()); }),
        r.Let(kDispStartOfWeek, [](C c, Args& a) { c.LetStartOfWeek(a[0].AsI4()); }),
        r.Get(kDispDayNameFormat, [](C c, Args&) { return Variant(c.DayNameFormat()); }),
        r.Let(kDispDayNameFormat, [](C c, Args& a) { c.LetDayNameFormat(a[0].AsI4()); }),
        r.Get(kDispShowIterrationButtons, [](C c, Args&) { return Boolean(c.ShowIterrationButtons()); }),
        r.Let(kDispShowIterrationButtons, [](C c, Args& a) { c.LetShowIterrationButtons(a[0].AsI2()); }),
        r.Get(kDispMonthReadOnly, [](C c, Args&) { return Boolean(c.MonthReadOnly()); }),
        r.Let(kDispMonthReadOnly, [](C c, Args& a) { c.LetMonthReadOnly(a[0].AsI2()); }),
        r.Get(kDispYearReadOnly, [](C c, Args&) { return Boolean(c.YearReadOnly()); }),
        r.Let(kDispYearReadOnly, [](C c, Args& a) { c.LetYearReadOnly(a[0].AsI2()); }),
        r.Get(kDispLocked, [](C c, Args&) { return Boolean(c.Locked()); }),
        r.Let(kDispLocked, [](C c, Args& a) { c.LetLocked(a[0].AsI2()); }),
        r.Get(kDispDayColor, [](C c, Args&) { return Color(c.DayColor()); }),
        r.Let(kDispDayColor, [](C c, Args& a) { c.LetDayColor(ColorOf(a[0])); }),
        r.Get(kDispDayNameColor, [](C c, Args&) { return Color(c.DayNameColor()); }),
        r.Let(kDispDayNameColor, [](C c, Args& a) { c.LetDayNameColor(ColorOf(a[0])); }),
        r.Method(kDispHitTest,
                 [](C c, Args& a) {
                     // Both start from the caller's values because Calendar::HitTest leaves
                     // hitDate alone outside the day grid; the caller then gets its own date back.
                     int32_t area = a[2].AsI4();
                     double hitDate = a[3].AsR8();
                     c.HitTest(a[0].AsI4(), a[1].AsI4(), area, hitDate);
                     // The results travel back in the argument list, since a Method row returns an
                     // empty Variant.
                     a[2] = Variant(area);
                     a[3] = Variant::Date(hitDate);
                 }),
        r.Method(kDispRefresh, [](C c, Args&) { c.Refresh(); }),
        // About needs no sited control: it shows the library's box, not the control's state.
        MemberBinding{kDispAbout, InvokeKind::Method,
                      [&object](Args&) {
                          // Built by hand because a row from Rows would call Control() before its
                          // body.
                          object.ShowAbout();
                          return Variant();
                      }},
    };
}

}  // namespace bv
