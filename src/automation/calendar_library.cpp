// The content of the Brookvale type library. The members of _Calendar come from the control's
// member table, in the binding order of its vtable.
#include "automation/calendar_library.h"

#include <utility>

#include "automation/calendar_interface.h"
#include "host/member_table.h"

namespace bv {

namespace {

// Shared by the Calendar's entries and the enumerations; the two appearance page entries pass an
// empty help text instead.
constexpr const char* kSampleHelp = "Brookvale Calendar Control Sample";
constexpr const char* kLibraryHelp = "Pinemark Calendar Controls";

// The default interface of a class: dual, kept out of object browsers, closed.
constexpr uint16_t kDualFlags = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION;

// The ids 1 to 4 are written out here and must stay equal to the kEvent constants of
// calendar_interface.h: the accessibility listener, for one, knows a date change by
// kEventDateChange.
std::vector<FuncInfo> CalendarEvents()
{
    FuncRows events(false);
    events.Method({.name = "DateChange", .dispid = 1, .params = {Param("OldDate", "Date"), Param("NewDate", "Date")}});
    events.Method(
        {.name = "WillChangeDate", .dispid = 2, .params = {Param("NewDate", "Date"), Param("Cancel", "Boolean", true)}});
    events.Method({.name = "DblClick", .dispid = 3});
    events.Method({.name = "Click", .dispid = 4});
    return events.Take();
}

// Leaves the three counts of the attributes unset; a type made here is complete only after the
// closing loop of BuildCalendarLibrary has run.
TypeDesc Type(const char* name, const GUID& guid, TypeKind kind, uint16_t flags, const char* help)
{
    TypeDesc type;
    type.attr.name = name;
    type.attr.guid = guid;
    type.attr.kind = kind;
    type.attr.flags = flags;
    type.attr.help = help;
    return type;
}

// Each constant's description is its own name.
TypeDesc Enumeration(const char* name, const GUID& guid, std::vector<std::pair<const char*, int32_t>> constants)
{
    TypeDesc type = Type(name, guid, TypeKind::Enum, 0, kSampleHelp);
    for (const auto& [constName, value] : constants) type.consts.push_back(ConstInfo{constName, value, constName});
    return type;
}

}  // namespace

// Takes the members by value so that they can be moved into _Calendar. Their order is kept, since
// it is the binding order of the vtable.
LibraryDesc BuildCalendarLibrary(std::vector<FuncInfo> calendarMembers)
{
    LibraryDesc lib;
    lib.attr = LibAttr{"Brookvale", LIBID_Brookvale, 1, 0, kTypeLibLcid, kLibraryHelp, true};

    TypeDesc calendarIface = Type("_Calendar", IID__Calendar, TypeKind::Dispatch, kDualFlags, kSampleHelp);
    calendarIface.funcs = std::move(calendarMembers);

    TypeDesc calendarClass =
        Type("Calendar", CLSID_Calendar, TypeKind::CoClass, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, kSampleHelp);
    // The two names differ by one underscore, so each has to stay with its own GUID. The last flag
    // is true only for the event interface, which the control calls rather than implements.
    calendarClass.impls = {ImplInfo{"_Calendar", IID__Calendar, true, false},
                           ImplInfo{"__Calendar", DIID___Calendar, true, true}};

    // Gets no members, so its member count comes out as 0.
    TypeDesc pageIface = Type("_ppAppearance", IID__ppAppearance, TypeKind::Dispatch, kDualFlags, "");

    TypeDesc pageClass = Type("ppAppearance", CLSID_ppAppearance, TypeKind::CoClass, TYPEFLAG_FCANCREATE, "");
    pageClass.impls = {ImplInfo{"_ppAppearance", IID__ppAppearance, true, false}};

    // Not dual, unlike the two default interfaces: a host's event sink is reached through Invoke,
    // by dispatch identifier.
    TypeDesc events = Type("__Calendar", DIID___Calendar, TypeKind::Dispatch,
                           TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE, kSampleHelp);
    events.funcs = CalendarEvents();

    lib.types = {std::move(calendarIface), std::move(calendarClass), std::move(pageIface), std::move(pageClass),
                 std::move(events)};
    lib.types.push_back(Enumeration("CalendarMonths", GUID_CalendarMonths,
                                    {{"calJanuary", 1},
                                     {"calFebruary", 2},
                                     {"calMarch", 3},
                                     {"calApril", 4},
                                     {"calMay", 5},
                                     {"calJune", 6},
                                     {"calJuly", 7},
                                     {"calAugust", 8},
                                     {"calSeptember", 9},
                                     {"calOctober", 10},
                                     {"calNovember", 11},
                                     {"calDecember", 12}}));
    // Zero is kept apart from the days, so Sunday counts as 1 and Saturday as 7.
    lib.types.push_back(Enumeration("DaysOfTheWeek", GUID_DaysOfTheWeek,
                                    {{"calUseSystem", 0},
                                     {"calSunday", 1},
                                     {"calMonday", 2},
                                     {"calTuesday", 3},
                                     {"calWednesday", 4},
                                     {"calThursday", 5},
                                     {"calFriday", 6},
                                     {"calSaturday", 7}}));
    // Repeats the values of enum CalendarArea by hand: a value changed in one place must be
    // changed in the other, or scripts would misread what HitTest reports.
    lib.types.push_back(Enumeration(
        "CalendarAreas", GUID_CalendarAreas,
        {{"calNavigationArea", 0}, {"calDayNameArea", 1}, {"calDateArea", 2}, {"calUnknownArea", 3}}));
    lib.types.push_back(Enumeration("DayNameFormats", GUID_DayNameFormats,
                                    {{"calShortName", 0}, {"calMediumName", 1}, {"calLongName", 2}}));

    // Runs last because the counts must cover what was added above: CalendarMonths gets 12
    // constants, Calendar 2 interfaces and __Calendar 4 events. The reference makes the counts
    // land in the library itself.
    for (TypeDesc& type : lib.types) {
        type.attr.funcCount = uint32_t(type.funcs.size());
        type.attr.constCount = uint32_t(type.consts.size());
        type.attr.implCount = uint32_t(type.impls.size());
    }
    return lib;
}

}  // namespace bv
