// The members of _Calendar, one row each: what the type library says of it and what it does.
// The rows stand in the binding order of the vtable: hosts compile against it, so rows are never
// reordered, only ever appended. Arguments arrive in declared order and already of the declared
// types (Long as I4, Boolean as Bool, Date as Date, OLE_COLOR as the I4 of its bits, Font as a
// standard font object or nothing).
#include <utility>

#include "automation/calendar_interface.h"
#include "control/calendar_object.h"

namespace bv {

namespace {

using Args = std::vector<Variant>;
using C = Calendar&;

// These flags tell a host that Value can be data-bound, and SetDate keeps their promise: it calls
// RequestEdit before it stores a new date and PropertyChanged after the repaint. Day, Month and
// Year go through the same SetDate but carry no binding flags, since both calls name only "Value".
// The default-bind flag belongs on one property of an interface, so no other row may take this
// set.
constexpr uint16_t kValueBindFlags =
    FUNCFLAG_FBINDABLE | FUNCFLAG_FREQUESTEDIT | FUNCFLAG_FDISPLAYBIND | FUNCFLAG_FDEFAULTBIND;

// A body on the sited control: the object-not-set error before SetSite.
template <typename Body>  // Variant or void (Calendar&, Args&)
auto OnControl(Body body)
{
    // The body is captured by value, so the stored callable stays valid after the builder has
    // returned. Control() is asked on each call and before the body runs, so nothing here holds on
    // to a control. Whatever the body returns is passed on: a Variant from a getter, nothing from
    // a setter or method.
    return [body](CalendarObject& object, Args& a) { return body(object.Control(), a); };
}

// The bits stay the same, but the sign may change: a system colour such as 0x80000005 has its top
// bit set and travels as -2147483643. ColorOf turns it back into the same colour.
Variant Color(OLE_COLOR color) { return Variant(int32_t(color)); }
OLE_COLOR ColorOf(const Variant& value) { return OLE_COLOR(value.AsI4()); }
// Wraps the very font object it is given; nothing is copied here.
Variant Font(const FontRef& font) { return Variant(std::shared_ptr<Dispatchable>(font)); }
// Nothing, or an object that is not a StdFont, comes out as a null reference and not as an error,
// so SetDayFont and SetDayNameFont have to cope with null.
FontRef FontOf(const Variant& value) { return std::dynamic_pointer_cast<StdFont>(value.AsDispatch()); }
// Takes the 16-bit value without narrowing it to a C++ bool, which would lose the difference
// between -1 and 1. The setters match it by reading their argument with AsI2.
Variant Boolean(int16_t value) { return Variant::RawBool(value); }

}  // namespace

namespace {

// Builds the rows in call order. A row's first body reads the property and its second writes it.
// The bodies only convert between Variant and the control's types; range checks and errors are
// left to the Calendar methods they call.
MemberTable<CalendarObject> BuildCalendarMemberTable()
{
    MemberTable<CalendarObject> m;
    // No second body is given, so the property is read-only and needs no valueName.
    m.Property({.name = "Version", .dispid = kDispVersion, .typeName = "String", .category = "Misc",
                .help = "Returns the version number of this control."},
               OnControl([](C c, Args&) { return Variant(c.Version()); }));
    // LetDay checks against the length of the month now selected, so the order of assignments
    // matters to a caller. On 15 February 2023, Day = 31 raises an error because the last day is
    // 28; with Month = 3 set first, it is accepted.
    m.Property({.name = "Day", .dispid = kDispDay, .typeName = "Long", .category = "Data",
                .help = "Returns/Sets the Day number of the selected date.", .valueName = "nNewVal"},
               OnControl([](C c, Args&) { return Variant(c.Day()); }),
               OnControl([](C c, Args& a) { c.LetDay(a[0].AsI4()); }));
    // A day the new month lacks is cut to its last one: from 31 January 2023, Month = 2 gives 28
    // February. The old day is not remembered, so a following Month = 3 gives 28 March.
    m.Property({.name = "Month", .dispid = kDispMonth, .typeName = "CalendarMonths", .category = "Data",
                .help = "Returns/Sets the month number of the currently selected date.", .valueName = "nNewVal"},
               OnControl([](C c, Args&) { return Variant(c.Month()); }),
               OnControl([](C c, Args& a) { c.LetMonth(a[0].AsI4()); }));
    // The same cut applies here: from 29 February 2024, Year = 2023 gives 28 February 2023.
    // LetYear raises an error outside 100 to 9999.
    m.Property({.name = "Year", .dispid = kDispYear, .typeName = "Long", .category = "Data",
                .help = "Returns/Sets the year number of the currently selected date.", .valueName = "nNewVal"},
               OnControl([](C c, Args&) { return Variant(c.Year()); }),
               OnControl([](C c, Args& a) { c.LetYear(a[0].AsI4()); }));
    // Variant::Date marks the serial number as a date, where a bare double would reach the caller
    // as a number. The setter keeps whole days only, as SetDate splits the value into day, month
    // and year: 45000.75 reads back as 45000. A date that is out of range, filtered out or
    // cancelled by a handler is dropped without an error, so a caller has to read Value again to
    // learn whether it was taken.
    m.Property({.name = "Value", .dispid = kDispValue, .typeName = "Date", .category = "Data",
                .help = "Returns/Sets the currently selected date in the control.", .valueName = "dtNew",
                .flags = kValueBindFlags},
               OnControl([](C c, Args&) { return Variant::Date(c.Value()); }),
               OnControl([](C c, Args& a) { c.LetValue(a[0].AsR8()); }));
    m.Property({.name = "DayFont", .dispid = kDispDayFont, .typeName = "Font", .category = "Appearance",
                .help = "Returns/Sets the font used for the day numbers.", .valueName = "fntNew"},
               OnControl([](C c, Args&) { return Font(c.DayFont()); }),
               OnControl([](C c, Args& a) { c.SetDayFont(FontOf(a[0])); }));
    m.Property({.name = "DayNameFont", .dispid = kDispDayNameFont, .typeName = "Font", .category = "Appearance",
                .help = "Returns/Sets the font used for the day names.", .valueName = "fntNew"},
               OnControl([](C c, Args&) { return Font(c.DayNameFont()); }),
               OnControl([](C c, Args& a) { c.SetDayNameFont(FontOf(a[0])); }));
    // An indexed property: the declared parameters come first and the new value last. The getter
    // therefore finds only the day number in a[0], while the setter finds the day in a[0] and the
    // new state in a[1].
    m.Property({.name = "DayBold", .dispid = kDispDayBold, .typeName = "Boolean",
                .help = "Returns/Sets the Bold state for a day in the current month.", .valueName = "fNew",
                .params = {Param("DayNumber", "Long")}},
               OnControl([](C c, Args& a) { return Boolean(c.DayBold(a[0].AsI4())); }),
               OnControl([](C c, Args& a) { c.LetDayBold(a[0].AsI4(), a[1].AsI2()); }));
    m.Property({.name = "DayItalic", .dispid = kDispDayItalic, .typeName = "Boolean",
                .help = "Returns/Sets the Italic state for a day in the current month.", .valueName = "fNew",
                .params = {Param("DayNumber", "Long")}},
               OnControl([](C c, Args& a) { return Boolean(c.DayItalic(a[0].AsI4())); }),
               OnControl([](C c, Args& a) { c.LetDayItalic(a[0].AsI4(), a[1].AsI2()); }));
    // Enumeration types travel as a Long, so any number can arrive here; this row does not check
    // it before LetStartOfWeek gets it.
    m.Property({.name = "StartOfWeek", .dispid = kDispStartOfWeek, .typeName = "DaysOfTheWeek",
                .category = "Appearance",
                .help = "Returns/Sets the first day of the week which will be displayed in the left-most column.",
                .valueName = "nNewVal"},
               OnControl([](C c, Args&) { return Variant(c.StartOfWeek()); }),
               OnControl([](C c, Args& a) { c.LetStartOfWeek(a[0].AsI4()); }));
    m.Property({.name = "DayNameFormat", .dispid = kDispDayNameFormat, .typeName = "DayNameFormats",
                .category = "Appearance",
                .help = "Returns/Sets the format to use for the day names (Short = \"M\", Medium = \"Mon\", Long = "
                        "\"Monday\").",
                .valueName = "nNewFormat"},
               OnControl([](C c, Args&) { return Variant(c.DayNameFormat()); }),
               OnControl([](C c, Args& a) { c.LetDayNameFormat(a[0].AsI4()); }));
    // Late-bound callers look a member up by the text of its name, so the spelling is part of the
    // interface, here as in the other rows.
    m.Property({.name = "ShowIterrationButtons", .dispid = kDispShowIterrationButtons, .typeName = "Boolean",
                .category = "Appearance",
                .help = "Returns/Sets the visible state of the previous and next month navigation buttons.",
                .valueName = "fNew"},
               OnControl([](C c, Args&) { return Boolean(c.ShowIterrationButtons()); }),
               OnControl([](C c, Args& a) { c.LetShowIterrationButtons(a[0].AsI2()); }));
    m.Property({.name = "MonthReadOnly", .dispid = kDispMonthReadOnly, .typeName = "Boolean", .category = "Appearance",
                .help = "Returns/Sets the read-only state of the month navigation combo box.", .valueName = "fNew"},
               OnControl([](C c, Args&) { return Boolean(c.MonthReadOnly()); }),
               OnControl([](C c, Args& a) { c.LetMonthReadOnly(a[0].AsI2()); }));
    m.Property({.name = "YearReadOnly", .dispid = kDispYearReadOnly, .typeName = "Boolean", .category = "Appearance",
                .help = "Returns/Sets the read-only state of the year navigation text box.", .valueName = "fNew"},
               OnControl([](C c, Args&) { return Boolean(c.YearReadOnly()); }),
               OnControl([](C c, Args& a) { c.LetYearReadOnly(a[0].AsI2()); }));
    // The lock concerns user input only. SetDate does not test it, so a host can still assign Day,
    // Month, Year or Value while the control is locked.
    m.Property({.name = "Locked", .dispid = kDispLocked, .typeName = "Boolean", .category = "Behavior",
                .help = "Returns/Sets the locked state of the control.  When locked, the user cannot change the "
                        "selected date.",
                .valueName = "fNew"},
               OnControl([](C c, Args&) { return Boolean(c.Locked()); }),
               OnControl([](C c, Args& a) { c.LetLocked(a[0].AsI2()); }));
    m.Property({.name = "DayColor", .dispid = kDispDayColor, .typeName = "OLE_COLOR", .category = "Appearance",
                .help = "Returns/Sets the color used for the day numbers.", .valueName = "rgbNew"},
               OnControl([](C c, Args&) { return Color(c.DayColor()); }),
               OnControl([](C c, Args& a) { c.LetDayColor(ColorOf(a[0])); }));
    m.Property({.name = "DayNameColor", .dispid = kDispDayNameColor, .typeName = "OLE_COLOR", .category = "Appearance",
                .help = "Returns/Sets the color used for the day names (i.e. days of the week).", .valueName = "rgbNew"},
               OnControl([](C c, Args&) { return Color(c.DayNameColor()); }),
               OnControl([](C c, Args& a) { c.LetDayNameColor(ColorOf(a[0])); }));
    // The last two parameters are by reference (the true in Param): they carry the caller's values
    // in and the results out through the same slots of a.
    m.Method({.name = "HitTest", .dispid = kDispHitTest,
              .help = "Returns the area and day number (if any) that corresponds to a given X,Y position.",
              .params = {Param("X", "Long"), Param("Y", "Long"), Param("Area", "Long", true),
                         Param("HitDate", "Date", true)}},
             OnControl([](C c, Args& a) {
                 // Both start from the caller's values because HitTest sets hitDate only when the
                 // point lies on a cell with a date. Over a day name, for example, the caller gets
                 // its own HitDate back unchanged.
                 int32_t area = a[2].AsI4();
                 double hitDate = a[3].AsR8();
                 c.HitTest(a[0].AsI4(), a[1].AsI4(), area, hitDate);
                 // Written back only after HitTest has returned, so an error raised inside it
                 // leaves both arguments as they came. Each result is wrapped in its declared
                 // type, Long and Date.
                 a[2] = Variant(area);
                 a[3] = Variant::Date(hitDate);
             }));
    m.Method({.name = "Refresh", .dispid = kDispRefresh, .help = "Refreshes the control by causing a complete repaint."},
             OnControl([](C c, Args&) { c.Refresh(); }));
    // About needs no sited control: it shows the library's box, not the control's state.
    m.Method({.name = "About", .dispid = kDispAbout, .help = "Shows the about box for the control.",
              .flags = FUNCFLAG_FHIDDEN},
             [](CalendarObject& object, Args&) { object.ShowAbout(); });
    return m;
}

}  // namespace

// All callers share one table, built by the first call. It holds no per-object state: each body
// receives the object it is to work on. Should building throw, the static stays uninitialised and
// the next call tries again.
const MemberTable<CalendarObject>& CalendarMemberTable()
{
    // Immutable once built (thread-safe on first use); never destroyed, so that an object made
    // or released while the process ends still finds it.
    static const MemberTable<CalendarObject>* const table = new MemberTable<CalendarObject>(BuildCalendarMemberTable());
    return *table;
}

}  // namespace bv
