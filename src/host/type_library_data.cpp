// The content of the Brookvale type library. The member list of _Calendar is the binding order of
// its vtable: hosts compile against it, so rows are never reordered, only ever appended.
#include "host/type_library.h"

#include <utility>

namespace bv {

namespace {

// Describes the calendar's types and the enumerations. kLibraryHelp describes the library itself,
// and registration writes it as the default value of the type library's version key.
constexpr const char* kSampleHelp = "Brookvale Calendar Control Sample";
constexpr const char* kLibraryHelp = "Pinemark Calendar Controls";

// The default interface of a class: dual, kept out of object browsers, closed.
constexpr uint16_t kDualFlags = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION;
// Used for Value alone, where it marks both the get and the let: the property is bindable, asks
// before it changes, and is the default one to bind.
constexpr uint16_t kValueBindFlags =
    FUNCFLAG_FBINDABLE | FUNCFLAG_FREQUESTEDIT | FUNCFLAG_FDISPLAYBIND | FUNCFLAG_FDEFAULTBIND;

ParamInfo Param(std::string name, std::string typeName, bool byRef = false)
{
    // Worked out before the return because the braces are evaluated left to right: by the time the
    // type field was reached, `typeName` would have been moved from. A name without a case of its
    // own, such as "CalendarMonths", becomes I4.
    const VarType type = VarTypeOfName(typeName);
    return ParamInfo{std::move(name), std::move(typeName), type, byRef};
}

// Appends members in order and numbers their vtable slots; a pure dispatch interface has none.
class MemberList {
public:
    // `hasVtable` decides the numbering for the whole list: slots from 1 upwards when true, -1 for
    // every member when false.
    explicit MemberList(bool hasVtable) : m_hasVtable(hasVtable) {}

    // A property get and, when `valueName` is given, its let (or set by reference for objects).
    void Property(const char* name, int32_t dispid, const char* typeName, const char* category, const char* help,
                  const char* valueName = nullptr, std::vector<ParamInfo> index = {}, uint16_t flags = 0)
    {
        // `index` is copied here, not moved, because the let below extends the same parameters.
        FuncInfo get = Member(name, dispid, InvokeKind::PropertyGet, index, category, help, flags);
        get.resultTypeName = typeName;
        get.resultType = VarTypeOfName(typeName);
        m_funcs.push_back(std::move(get));
        // Without a value name the property is read-only and takes one entry, as Version does;
        // otherwise it takes two with the same dispid, told apart by their InvokeKind.
        if (valueName == nullptr) return;
        const bool isObject = VarTypeOfName(typeName) == VarType::Dispatch;
        // The value goes after the index parameters, as FuncInfo requires. DayBold's get takes
        // (DayNumber) and its let takes (DayNumber, fNew).
        index.push_back(Param(valueName, typeName));
        m_funcs.push_back(Member(name, dispid, isObject ? InvokeKind::PropertySetRef : InvokeKind::PropertyLet,
                                 std::move(index), category, help, flags));
    }

    void Method(const char* name, int32_t dispid, std::vector<ParamInfo> params, const char* help,
                uint16_t flags = 0)
    {
        m_funcs.push_back(Member(name, dispid, InvokeKind::Method, std::move(params), "", help, flags));
    }

    // Hands the list over and leaves the builder spent, so it has to be the last call.
    std::vector<FuncInfo> Take() { return std::move(m_funcs); }

private:
    FuncInfo Member(const char* name, int32_t dispid, InvokeKind kind, std::vector<ParamInfo> params,
                    const char* category, const char* help, uint16_t flags)
    {
        FuncInfo func;
        func.name = name;
        func.dispid = dispid;
        func.kind = kind;
        func.params = std::move(params);
        func.flags = flags;
        func.help = help;
        func.category = category;
        // The slot comes from the length of the list before this member joins it, so each Member
        // result must be appended before the next is made. Version's get finds an empty list and
        // takes slot 1; Day's get and let take 2 and 3.
        func.vtableSlot = m_hasVtable ? int32_t(m_funcs.size()) + 1 : -1;
        return func;
    }

    bool m_hasVtable;
    std::vector<FuncInfo> m_funcs;
};

// Row order fixes the slots: Version has 1, the sixteen read/write properties fill 2 to 33 in
// pairs, and HitTest, Refresh and About have 34, 35 and 36. Giving Version a value name would add
// an entry and move every later member by one, just as inserting a row would.
std::vector<FuncInfo> CalendarMembers()
{
    MemberList m(true);
    m.Property("Version", kDispVersion, "String", "Misc", "Returns the version number of this control.");
    m.Property("Day", kDispDay, "Long", "Data", "Returns/Sets the Day number of the selected date.", "nNewVal");
    m.Property("Month", kDispMonth, "CalendarMonths", "Data",
               "Returns/Sets the month number of the currently selected date.", "nNewVal");
    m.Property("Year", kDispYear, "Long", "Data", "Returns/Sets the year number of the currently selected date.",
               "nNewVal");
    // The empty braces stand for no index parameters; they are there only to reach the flags
    // argument. The pair takes slots 8 and 9.
    m.Property("Value", kDispValue, "Date", "Data", "Returns/Sets the currently selected date in the control.",
               "dtNew", {}, kValueBindFlags);
    // "Font" maps to VarType::Dispatch, so the second entry of this property and of DayNameFont is
    // a PropertySetRef, where the others have a PropertyLet.
    m.Property("DayFont", kDispDayFont, "Font", "Appearance", "Returns/Sets the font used for the day numbers.",
               "fntNew");
    m.Property("DayNameFont", kDispDayNameFont, "Font", "Appearance",
               "Returns/Sets the font used for the day names.", "fntNew");
    // An indexed property: the day number is passed on reading as well as on writing. DayItalic
    // has the same shape.
    m.Property("DayBold", kDispDayBold, "Boolean", "", "Returns/Sets the Bold state for a day in the current month.",
               "fNew", {Param("DayNumber", "Long")});
    m.Property("DayItalic", kDispDayItalic, "Boolean", "",
               "Returns/Sets the Italic state for a day in the current month.", "fNew", {Param("DayNumber", "Long")});
    m.Property("StartOfWeek", kDispStartOfWeek, "DaysOfTheWeek", "Appearance",
               "Returns/Sets the first day of the week which will be displayed in the left-most column.", "nNewVal");
    m.Property("DayNameFormat", kDispDayNameFormat, "DayNameFormats", "Appearance",
               "Returns/Sets the format to use for the day names (Short = \"M\", Medium = \"Mon\", Long = "
               "\"Monday\").",
               "nNewFormat");
    m.Property("ShowIterrationButtons", kDispShowIterrationButtons, "Boolean", "Appearance",
               "Returns/Sets the visible state of the previous and next month navigation buttons.", "fNew");
    m.Property("MonthReadOnly", kDispMonthReadOnly, "Boolean", "Appearance",
               "Returns/Sets the read-only state of the month navigation combo box.", "fNew");
    m.Property("YearReadOnly", kDispYearReadOnly, "Boolean", "Appearance",
               "Returns/Sets the read-only state of the year navigation text box.", "fNew");
    m.Property("Locked", kDispLocked, "Boolean", "Behavior",
               "Returns/Sets the locked state of the control.  When locked, the user cannot change the selected "
               "date.",
               "fNew");
    m.Property("DayColor", kDispDayColor, "OLE_COLOR", "Appearance", "Returns/Sets the color used for the day numbers.",
               "rgbNew");
    m.Property("DayNameColor", kDispDayNameColor, "OLE_COLOR", "Appearance",
               "Returns/Sets the color used for the day names (i.e. days of the week).", "rgbNew");
    // The method has no result type; its answers come back through the two by-reference
    // parameters, so a caller has to supply storage for both.
    m.Method("HitTest", kDispHitTest,
             {Param("X", "Long"), Param("Y", "Long"), Param("Area", "Long", true), Param("HitDate", "Date", true)},
             "Returns the area and day number (if any) that corresponds to a given X,Y position.");
    m.Method("Refresh", kDispRefresh, {}, "Refreshes the control by causing a complete repaint.");
    m.Method("About", kDispAbout, {}, "Shows the about box for the control.", FUNCFLAG_FHIDDEN);
    return m.Take();
}

// Events are called by dispid on the host's sink, so the list is built without vtable slots and
// each member carries -1. The numbers 1 to 4 are what a sink matches on and must stay with their
// names whatever the row order.
std::vector<FuncInfo> CalendarEvents()
{
    MemberList m(false);
    m.Method("DateChange", 1, {Param("OldDate", "Date"), Param("NewDate", "Date")}, "");
    // Cancel is by reference so that a handler can write its decision back to the control; NewDate
    // is passed by value and cannot be altered this way.
    m.Method("WillChangeDate", 2, {Param("NewDate", "Date"), Param("Cancel", "Boolean", true)}, "");
    m.Method("DblClick", 3, {}, "");
    m.Method("Click", 4, {}, "");
    return m.Take();
}

// Fills in the attributes only. The three counts stay 0 until the loop at the end of
// BuildBrookvaleLibrary sets them from the finished lists.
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

VarType VarTypeOfName(const std::string& typeName)
{
    if (typeName == "String") return VarType::String;
    if (typeName == "Date") return VarType::Date;
    if (typeName == "Boolean") return VarType::Bool;
    if (typeName == "Font") return VarType::Dispatch;
    if (typeName.empty()) return VarType::Empty;
    return VarType::I4;  // Long, OLE_COLOR and the enumerations are all 32-bit
}

LibraryDesc BuildBrookvaleLibrary()
{
    LibraryDesc lib;
    // The fields are positional: version 1.0, then the locale, the help text and the
    // control-library mark, which makes registration write "2" under FLAGS.
    lib.attr = LibAttr{"Brookvale", LIBID_Brookvale, 1, 0, kTypeLibLcid, kLibraryHelp, true};

    TypeDesc calendarIface = Type("_Calendar", IID__Calendar, TypeKind::Dispatch, kDualFlags, kSampleHelp);
    calendarIface.funcs = CalendarMembers();

    TypeDesc calendarClass =
        Type("Calendar", CLSID_Calendar, TypeKind::CoClass, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, kSampleHelp);
    // The last two fields are isDefault and isSource. Both interfaces are defaults, one for each
    // direction: _Calendar is what the class implements, and __Calendar is the event interface it
    // calls on its host.
    calendarClass.impls = {ImplInfo{"_Calendar", IID__Calendar, true, false},
                           ImplInfo{"__Calendar", DIID___Calendar, true, true}};

    // Declared without members: its list stays empty and its count comes out as 0, yet
    // ppAppearance can still name it as its default interface.
    TypeDesc pageIface = Type("_ppAppearance", IID__ppAppearance, TypeKind::Dispatch, kDualFlags, "");

    TypeDesc pageClass = Type("ppAppearance", CLSID_ppAppearance, TypeKind::CoClass, TYPEFLAG_FCANCREATE, "");
    pageClass.impls = {ImplInfo{"_ppAppearance", IID__ppAppearance, true, false}};

    TypeDesc events = Type("__Calendar", DIID___Calendar, TypeKind::Dispatch,
                           TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE, kSampleHelp);
    events.funcs = CalendarEvents();

    // The order here is the index GetTypeInfo takes: _Calendar 0, Calendar 1, _ppAppearance 2,
    // ppAppearance 3, __Calendar 4, then the enumerations as 5 to 8. The locals are moved from and
    // must not be used below.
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
    // The days start at 1 for Sunday because 0 is taken by calUseSystem, so a zero-based weekday
    // needs 1 added to match.
    lib.types.push_back(Enumeration("DaysOfTheWeek", GUID_DaysOfTheWeek,
                                    {{"calUseSystem", 0},
                                     {"calSunday", 1},
                                     {"calMonday", 2},
                                     {"calTuesday", 3},
                                     {"calWednesday", 4},
                                     {"calThursday", 5},
                                     {"calFriday", 6},
                                     {"calSaturday", 7}}));
    lib.types.push_back(Enumeration(
        "CalendarAreas", GUID_CalendarAreas,
        {{"calNavigationArea", 0}, {"calDayNameArea", 1}, {"calDateArea", 2}, {"calUnknownArea", 3}}));
    lib.types.push_back(Enumeration("DayNameFormats", GUID_DayNameFormats,
                                    {{"calShortName", 0}, {"calMediumName", 1}, {"calLongName", 2}}));

    // Runs last because the counts are copies, not views, of the list sizes: _Calendar gets 36
    // functions, Calendar 2 interfaces, CalendarMonths 12 constants. Anything appended after this
    // loop would be missed by readers that go by the counts, such as FuncsOf(ITypeInfo&).
    for (TypeDesc& type : lib.types) {
        type.attr.funcCount = uint32_t(type.funcs.size());
        type.attr.constCount = uint32_t(type.consts.size());
        type.attr.implCount = uint32_t(type.impls.size());
    }
    return lib;
}

}  // namespace bv
