// Late binding through IDispatch and early binding through the vtable form, on a Calendar made by
// the class factory and sited in the real container: names, flags, conversions before the
// control is called, by-reference arguments, errors, and events to advised sinks.
#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

#include "automation_fixture.h"
#include "platform/automation_error.h"

namespace bv::test {
namespace {

using Dispatch = AutomationTest;

// Lookup ignores case, so each name is tried as written, in lower case and in upper case. -512,
// -513 and -552 are the identifiers OLE reserves for the font, the foreground colour and the about
// box.
TEST_F(Dispatch, EveryMemberIsFoundByItsNameInAnyCase)
{
    const std::pair<const char*, int32_t> rows[] = {
        {"Version", 0x6803000E}, {"Day", 0x6803000D},          {"Month", 0x6803000C},
        {"Year", 0x6803000B},    {"Value", 0x6803000A},        {"DayFont", -512},
        {"DayNameFont", 0x68030009}, {"DayBold", 0x68030008},  {"DayItalic", 0x68030007},
        {"StartOfWeek", 0x68030006}, {"DayNameFormat", 0x68030005}, {"ShowIterrationButtons", 0x68030004},
        {"MonthReadOnly", 0x68030003}, {"YearReadOnly", 0x68030002}, {"Locked", 0x68030001},
        {"DayColor", -513},      {"DayNameColor", 0x68030000}, {"HitTest", 0x6003000F},
        {"Refresh", 0x60030010}, {"About", -552},
    };
    for (const auto& [name, dispid] : rows) {
        std::string lower = name, upper = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_EQ(DispidOf(*dispatch, name), dispid) << name;
        EXPECT_EQ(DispidOf(*dispatch, lower.c_str()), dispid) << lower;
        EXPECT_EQ(DispidOf(*dispatch, upper.c_str()), dispid) << upper;
    }
    // The public name is spelled ShowIterrationButtons, so the usual spelling has to fail like any
    // unknown name. A failed lookup still writes its answer: dispid goes from 0 to kDispidUnknown.
    for (const char* unknown : {"ShowIterationButtons", "Dayy", "", "Calendar"}) {
        int32_t dispid = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &unknown, 1, kTypeLibLcid, &dispid), DISP_E_UNKNOWNNAME);
        EXPECT_EQ(dispid, kDispidUnknown) << unknown;
    }
}

// The first name is the member and the rest are its parameters, numbered from 0 in declared order,
// so HitTest has X 0, Y 1, Area 2 and HitDate 3 in whatever order they are asked for. An unknown
// parameter spoils only its own place, while an unknown member makes the whole answer unknown.
TEST_F(Dispatch, ParameterNamesMapToTheirPlaces)
{
    struct Row {
        std::vector<const char*> names;
        std::vector<int32_t> dispids;
        HRESULT hr;
    };
    const Row rows[] = {
        {{"HitTest", "hitdate", "X", "AREA", "y"}, {0x6003000F, 3, 0, 2, 1}, S_OK},
        {{"DayBold", "DayNumber"}, {0x68030008, 0}, S_OK},
        {{"DayBold", "fNew"}, {0x68030008, 1}, S_OK},
        {{"HitTest", "Z", "Y"}, {0x6003000F, kDispidUnknown, 1}, DISP_E_UNKNOWNNAME},
        {{"NoSuchMember", "X"}, {kDispidUnknown, kDispidUnknown}, DISP_E_UNKNOWNNAME},
    };
    for (const Row& row : rows) {
        // The filler value shows that each place is written, even when the lookup fails.
        std::vector<int32_t> dispids(row.names.size(), 12345);
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, row.names.data(), uint32_t(row.names.size()), kTypeLibLcid,
                                          dispids.data()),
                  row.hr)
            << row.names[0];
        EXPECT_EQ(dispids, row.dispids) << row.names[0];
    }
    int32_t dispid = 0;
    const char* name = "Day";
    // The interface argument is reserved in IDispatch and has to be IID_NULL.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_IDispatch, &name, 1, kTypeLibLcid, &dispid), DISP_E_UNKNOWNINTERFACE);
}

// The sink resolves names from the table of event members by the same rules as the control's
// object: an identifier for the event, and places counted from 0 for its parameters, here NewDate
// 0 and Cancel 1.
TEST_F(Dispatch, EveryEventIsFoundByItsNameInAnEventSink)
{
    RecordingSink sink(EventMembers());
    const std::pair<const char*, int32_t> rows[] = {
        {"DateChange", 1}, {"willchangedate", 2}, {"DBLCLICK", 3}, {"Click", 4}};
    for (const auto& [name, dispid] : rows) EXPECT_EQ(DispidOf(sink, name), dispid) << name;
    const char* names[] = {"WillChangeDate", "cancel", "NewDate"};
    int32_t dispids[3] = {};
    EXPECT_EQ(sink.GetIDsOfNames(IID_NULL, names, 3, kTypeLibLcid, dispids), S_OK);
    EXPECT_EQ(std::vector<int32_t>(dispids, dispids + 3), (std::vector<int32_t>{2, 1, 0}));
}

// A let through Invoke converts the value to the declared type; the get returns that type.
TEST_F(Dispatch, LetsConvertToTheDeclaredTypeAndGetsReturnIt)
{
    struct Row {
        const char* name;
        Variant let;
        Variant get;
        std::function<bool(const Calendar&)> stored;
    };
    const double endOf1999 = form->dates().MakeDate(1999, 12, 31);
    // The rows run in order on one calendar and their effects stay: the first three build 20 March
    // 1998, which the Value row then replaces as a whole. A Boolean that arrives as 1 is kept as
    // 1, while a Long 1 is converted and becomes -1. 2147483653 is 2147483648 + 5, that is
    // 0x80000005.
    const Row rows[] = {
        {"Day", Variant("20"), Variant(int32_t{20}), [](const Calendar& c) { return c.Day() == 20; }},
        {"Month", Variant(3.0), Variant(int32_t{3}), [](const Calendar& c) { return c.Month() == 3; }},
        {"Year", Variant(int16_t{1998}), Variant(int32_t{1998}), [](const Calendar& c) { return c.Year() == 1998; }},
        {"Value", Variant("1999-12-31"), Variant::Date(endOf1999),
         [&](const Calendar& c) { return c.Value() == endOf1999; }},
        {"StartOfWeek", Variant(int32_t{2}), Variant(int32_t{2}),
         [](const Calendar& c) { return c.StartOfWeek() == 2; }},
        {"DayNameFormat", Variant("2"), Variant(int32_t{2}), [](const Calendar& c) { return c.DayNameFormat() == 2; }},
        {"ShowIterrationButtons", Variant::Bool(false), Variant::Bool(false),
         [](const Calendar& c) { return c.ShowIterrationButtons() == 0; }},
        {"MonthReadOnly", Variant("True"), Variant::Bool(true),
         [](const Calendar& c) { return c.MonthReadOnly() == -1; }},
        // A number that is not 0 is true, and true is -1.
        {"Locked", Variant(int32_t{1}), Variant::Bool(true), [](const Calendar& c) { return c.Locked() == -1; }},
        {"YearReadOnly", Variant::RawBool(1), Variant::RawBool(1),
         [](const Calendar& c) { return c.YearReadOnly() == 1; }},
        {"DayColor", Variant("255"), Variant(int32_t{255}), [](const Calendar& c) { return c.DayColor() == 255u; }},
        // An OLE_COLOR above the Long range keeps its 32 bits.
        {"DayNameColor", Variant(2147483653.0), Variant(int32_t(0x80000005u)),
         [](const Calendar& c) { return c.DayNameColor() == 0x80000005u; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Invoked let = Let(row.name, {row.let});
        ASSERT_EQ(let.hr, S_OK) << let.excep.description;
        // The calendar is asked directly first, because a wrong stored value could be hidden by a
        // conversion on the way out through Invoke.
        EXPECT_TRUE(row.stored(*calendar));
        const Invoked get = Get(row.name);
        ASSERT_EQ(get.hr, S_OK);
        EXPECT_EQ(get.result, row.get) << ToString(get.result);
    }
}

// A member that lacks the kind asked for answers as if it did not exist. Version has only a get,
// and DayFont has a get and a set by reference, so even a valid font is refused as a plain let.
TEST_F(Dispatch, ReadOnlyAndObjectPropertiesRefuseAPlainLet)
{
    const Invoked version = Get("Version");
    EXPECT_EQ(version.hr, S_OK);
    EXPECT_EQ(version.result, Variant(BROOKVALE_VERSION_STR));
    EXPECT_EQ(Let("Version", {Variant("2.0")}).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(SetRef("Version", {Variant("2.0")}).hr, DISP_E_MEMBERNOTFOUND);

    auto font = StdFont::Create();
    const FontRef before = calendar->DayFont();
    EXPECT_EQ(Let("DayFont", {Variant(std::shared_ptr<Dispatchable>(font))}).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(calendar->DayFont(), before);

    // A member called with flags it has no kind for.
    EXPECT_EQ(Call("Day").hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(InvokeMember(*dispatch, kDispRefresh, kDispatchPropertyGet).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(InvokeMember(*dispatch, 0x12345, kDispatchMethod | kDispatchPropertyGet).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(InvokeMember(*dispatch, kDispDay, 0).hr, DISP_E_MEMBERNOTFOUND);
    // A caller whose syntax cannot tell a method call from a property get sends both flags; one
    // matching kind is enough.
    EXPECT_EQ(InvokeMember(*dispatch, kDispRefresh, kDispatchMethod | kDispatchPropertyGet).hr, S_OK);
}

// Setting a font keeps the caller's own object, unlike creation, which copies the container's
// font. A later change to that object is therefore a change to the font the calendar uses.
TEST_F(Dispatch, FontsAreSetByReferenceAndSharedNotCopied)
{
    auto font = StdFont::Create();
    const Variant fontArg{std::shared_ptr<Dispatchable>(font)};
    ASSERT_EQ(SetRef("DayFont", {fontArg}).hr, S_OK);
    EXPECT_EQ(calendar->DayFont(), font);
    const Invoked get = Get("DayFont");
    ASSERT_EQ(get.hr, S_OK);
    EXPECT_EQ(get.result.AsDispatch(), font);

    // Both put flags, as a script sends for an object, choose the set by reference.
    auto nameFont = StdFont::Create();
    EXPECT_EQ(InvokeMember(*dispatch, kDispDayNameFont, kDispatchPropertyPut | kDispatchPropertyPutRef,
                           {Variant(std::shared_ptr<Dispatchable>(nameFont))})
                  .hr,
              S_OK);
    EXPECT_EQ(calendar->DayNameFont(), nameFont);

    // Not a font: refused before the control sees it.
    const Invoked number = SetRef("DayFont", {Variant(int32_t{5})});
    // A number cannot become a font, so the dispatch layer stops it and reports which argument was
    // at fault.
    EXPECT_EQ(number.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(number.argError, 0u);
    EXPECT_EQ(calendar->DayFont(), font);

    // Nothing, let or set by reference, is an invalid property value; the font stays in use.
    for (const char* name : {"DayFont", "DayNameFont"}) {
        for (uint16_t flags : {uint16_t(kDispatchPropertyPutRef), uint16_t(kDispatchPropertyPut | kDispatchPropertyPutRef)}) {
            // Empty, Null and an object variant that holds no object all count as Nothing. They
            // get past the type check and are refused by a raised error, so hr is DISP_E_EXCEPTION
            // and the number is in excep.scode.
            for (const Variant& nothing : {Variant(), Variant::Null(), Variant(std::shared_ptr<Dispatchable>())}) {
                SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags) + " type " +
                             std::to_string(int(nothing.Type())));
                // The name is a const char*, so one side has to be a std::string for the
                // comparison to be of text and not of addresses.
                const FontRef before = name == std::string("DayFont") ? calendar->DayFont() : calendar->DayNameFont();
                const Invoked set = InvokeMember(*dispatch, DispidOf(*dispatch, name), flags, {nothing});
                EXPECT_EQ(set.hr, DISP_E_EXCEPTION);
                EXPECT_EQ(set.excep.scode, kErrInvalidPropertyValue);
                EXPECT_FALSE(set.excep.description.empty());
                EXPECT_EQ(Get(name).result.AsDispatch(), before);
            }
        }
    }
    const Invoked bold = Get("DayBold", {Variant(int32_t{9})});
    EXPECT_EQ(bold.hr, S_OK);
}

// hr says only that an error was raised; its number, source and text travel in excep. A day index
// of 32 is reported with the platform's subscript error, not with the number used for bad property
// values.
TEST_F(Dispatch, RaisedErrorsComeBackWithNumberSourceAndDescription)
{
    const Invoked week = Let("StartOfWeek", {Variant(int32_t{8})});
    EXPECT_EQ(week.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(week.excep.scode, -2147221502);
    EXPECT_EQ(week.excep.source, "Tarnwick");
    EXPECT_EQ(week.excep.description,
              "Invalid Property Value.  The value for the StartOfWeek property must be between 0 and 7.");
    EXPECT_EQ(calendar->StartOfWeek(), 0);

    const Invoked bold = Let("DayBold", {Variant(int32_t{32}), Variant::Bool(true)});
    EXPECT_EQ(bold.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(bold.excep.scode, kErrSubscriptOutOfRange);
    EXPECT_FALSE(bold.excep.description.empty());
}

// Wrong counts, wrong names and unconvertible values stop in the dispatch layer: no event.
TEST_F(Dispatch, BadArgumentsNeverReachTheControl)
{
    // The arguments are listed in declared order, but Invoke takes them last first, and argError
    // counts in that reversed array. HitTest has four, so a bad X is at 3 - 0 = 3 and a bad Y at 3
    // - 1 = 2; the single value of a put is at 0.
    struct Row {
        const char* what;
        int32_t dispid;
        uint16_t flags;
        std::vector<Variant> args;  // declared order
        HRESULT hr;
        uint32_t argError;  // index in the reversed array; 0xFFFFFFFF: not set
    };
    // A wrong count blames no single argument, so the index must stay as it was before the call.
    const uint32_t none = 0xFFFFFFFF;
    const uint16_t put = kDispatchPropertyPut;
    // 3e10 is above the largest Long, 2147483647, and 1e9 days lie far past the year 9999, where a
    // Date ends. These are numbers that do not fit, hence overflow; text that is no number or date
    // is a type mismatch.
    const Row rows[] = {
        {"text for a Long", kDispDay, put, {Variant("abc")}, DISP_E_TYPEMISMATCH, 0},
        {"Long overflow", kDispDay, put, {Variant(3e10)}, DISP_E_OVERFLOW, 0},
        {"text for a Date", kDispValue, put, {Variant("soon")}, DISP_E_TYPEMISMATCH, 0},
        {"date out of range", kDispValue, put, {Variant(1e9)}, DISP_E_OVERFLOW, 0},
        {"object for a Long", kDispMonth, put, {Variant(std::shared_ptr<Dispatchable>(StdFont::Create()))},
         DISP_E_TYPEMISMATCH, 0},
        {"let without its value", kDispDay, put, {}, DISP_E_BADPARAMCOUNT, none},
        {"indexed let without its index", kDispDayBold, put, {Variant::Bool(true)}, DISP_E_BADPARAMCOUNT, none},
        {"two values", kDispDay, put, {Variant(int32_t{3}), Variant(int32_t{4})}, DISP_E_BADPARAMCOUNT, none},
        {"three of four", kDispHitTest, kDispatchMethod, {Variant(int32_t{1}), Variant(int32_t{1}), Variant()},
         DISP_E_BADPARAMCOUNT, none},
        {"X not a number (first of four: last in the array)", kDispHitTest, kDispatchMethod,
         {Variant("x"), Variant(int32_t{1}), Variant(), Variant()}, DISP_E_TYPEMISMATCH, 3},
        {"Y overflows", kDispHitTest, kDispatchMethod, {Variant(int32_t{1}), Variant(1e12), Variant(), Variant()},
         DISP_E_OVERFLOW, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Invoked invoked = InvokeMember(*dispatch, row.dispid, row.flags, row.args);
        EXPECT_EQ(invoked.hr, row.hr);
        EXPECT_EQ(invoked.argError, row.argError);
        // The events are not cleared between rows, so one stray event fails its own row and the
        // rows after it.
        EXPECT_TRUE(hostEvents.empty());
        EXPECT_EQ(calendar->Day(), 14);
        EXPECT_EQ(calendar->Month(), 2);
    }

    // A put must name its value kDispidPropertyPut.
    Variant value(int32_t{20});
    // The fields are the values with their count, then the names with their count. InvokeMember
    // supplies the put name by itself, so these malformed puts go to Invoke directly.
    DispParams unnamed{&value, 1, nullptr, 0};
    EXPECT_EQ(dispatch->Invoke(kDispDay, IID_NULL, kTypeLibLcid, kDispatchPropertyPut, &unnamed, nullptr, nullptr,
                               nullptr),
              DISP_E_PARAMNOTFOUND);
    const int32_t wrongName = 7;
    DispParams misnamed{&value, 1, &wrongName, 1};
    EXPECT_EQ(dispatch->Invoke(kDispDay, IID_NULL, kTypeLibLcid, kDispatchPropertyPut, &misnamed, nullptr, nullptr,
                               nullptr),
              DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(dispatch->Invoke(kDispDay, IID_IDispatch, kTypeLibLcid, kDispatchPropertyGet, nullptr, nullptr,
                               nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
    EXPECT_TRUE(hostEvents.empty());
    EXPECT_EQ(calendar->Day(), 14);
}

TEST_F(Dispatch, NamedArgumentsGoToTheirParameters)
{
    // DayBold(DayNumber:=5) = True with the day named and the value as the put value.
    Variant args[] = {Variant::Bool(true), Variant(int32_t{5})};
    // names[i] belongs to args[i]: True is the put value, and 5 goes to parameter 0, the day.
    // Since both are named, the names and not the positions decide where they go.
    const int32_t names[] = {kDispidPropertyPut, 0};
    DispParams params{args, 2, names, 2};
    ASSERT_EQ(dispatch->Invoke(kDispDayBold, IID_NULL, kTypeLibLcid, kDispatchPropertyPut, &params, nullptr,
                               nullptr, nullptr),
              S_OK);
    EXPECT_EQ(calendar->State().DayBoldFlags[5], -1);

    const int32_t twice[] = {kDispidPropertyPut, kDispidPropertyPut};
    // The same name twice gives two put values and no day, so the call is refused as a whole.
    DispParams duplicate{args, 2, twice, 2};
    EXPECT_EQ(dispatch->Invoke(kDispDayBold, IID_NULL, kTypeLibLcid, kDispatchPropertyPut, &duplicate, nullptr,
                               nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
}

// HitTest on the calendar itself gives the expected answer, and the dispatch and vtable forms are
// checked against it. The point is the middle of the grid, so the area is known without working
// out which day lies there.
TEST_F(Dispatch, HitTestWritesItsByReferenceArgumentsBackWithTheirDeclaredTypes)
{
    const Rect& grid = calendar->State().DateArea;
    const int32_t x = (grid.Left + grid.Right) / 2;
    const int32_t y = (grid.Top + grid.Bottom) / 2;
    int32_t expectedArea = -1;
    double expectedDate = 0;
    calendar->HitTest(x, y, expectedArea, expectedDate);
    ASSERT_EQ(expectedArea, calDateArea);

    Variant area;  // Empty, as a script's fresh variable
    Variant hitDate("0");
    const Invoked inGrid = Call("HitTest", {Variant(x), Variant(y), Variant::ByRef(&area), Variant::ByRef(&hitDate)});
    ASSERT_EQ(inGrid.hr, S_OK);
    // Both variables change type: area was Empty and becomes a Long, and hitDate held text and
    // becomes a Date. What the caller stored there beforehand does not decide the type written
    // back.
    EXPECT_EQ(area, Variant(int32_t{calDateArea}));
    EXPECT_EQ(hitDate, Variant::Date(expectedDate));

    // Over the navigation bar: the area changes; the date is left exactly as the caller passed it.
    for (const Variant& passed : {Variant(int32_t{35000}), Variant()}) {
        // The point (2, 2) lies in the navigation bar, where there is no date to give. hitDate
        // must keep its type as well as its value, so the Long 35000 is not turned into a Date on
        // the way, and Empty stays Empty.
        area = Variant(int16_t{7});
        hitDate = passed;
        ASSERT_EQ(Call("HitTest", {Variant(int32_t{2}), Variant(int32_t{2}), Variant::ByRef(&area),
                                   Variant::ByRef(&hitDate)})
                      .hr,
                  S_OK);
        EXPECT_EQ(area, Variant(int32_t{calNavigationArea}));
        EXPECT_EQ(hitDate, passed);
    }

    // The vtable form gives the same.
    int32_t vtableArea = 99;
    double vtableDate = 0;
    ASSERT_EQ(object->HitTest(x, y, &vtableArea, &vtableDate), S_OK);
    EXPECT_EQ(vtableArea, calDateArea);
    EXPECT_EQ(vtableDate, expectedDate);
    EXPECT_EQ(object->HitTest(x, y, nullptr, &vtableDate), E_POINTER);
}

// Itanium C++ ABI: a pointer to a virtual member holds 1 + the member's byte offset in the vtable.
template <typename Method>
ptrdiff_t VtableIndex(Method method)
{
    // These are the two words of a member pointer in that ABI. For a virtual member the first word
    // is odd: with 8-byte pointers, slot 7 is at offset 56 and stored as 57, and (57 - 1) / 8
    // gives 7 back. An even word is the address of a plain function, answered with -1.
    struct Representation {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } rep;
    static_assert(sizeof(Method) == sizeof(Representation));
    // The bytes are copied because reading a member pointer through a cast to another type is
    // undefined behaviour.
    std::memcpy(&rep, &method, sizeof rep);
    return (rep.ptr & 1) ? ptrdiff_t((rep.ptr - 1) / sizeof(void*)) : -1;
}

TEST_F(Dispatch, VtableFormHasTheMembersInTheTypeLibrarysSlots)
{
#if !defined(__x86_64__) && !defined(__i386__)
    // Other processors may keep the virtual mark in the second word, as ARM does, and the test of
    // the lowest bit would then misread the pointer.
    GTEST_SKIP() << "reads member pointers as the x86 Itanium ABI lays them out";
#endif
    using I = I_Calendar;
    using K = InvokeKind;
    // Name and kind together form the key, since a get and its put share one name. The index is
    // measured from the C++ declaration and compared with the slot in the type information, so a
    // virtual method inserted or moved in I_Calendar shows up here.
    const std::tuple<ptrdiff_t, const char*, K> methods[] = {
        {VtableIndex(&I::get_Version), "Version", K::PropertyGet},
        {VtableIndex(&I::get_Day), "Day", K::PropertyGet},
        {VtableIndex(&I::put_Day), "Day", K::PropertyLet},
        {VtableIndex(&I::get_Month), "Month", K::PropertyGet},
        {VtableIndex(&I::put_Month), "Month", K::PropertyLet},
        {VtableIndex(&I::get_Year), "Year", K::PropertyGet},
        {VtableIndex(&I::put_Year), "Year", K::PropertyLet},
        {VtableIndex(&I::get_Value), "Value", K::PropertyGet},
        {VtableIndex(&I::put_Value), "Value", K::PropertyLet},
        {VtableIndex(&I::get_DayFont), "DayFont", K::PropertyGet},
        {VtableIndex(&I::putref_DayFont), "DayFont", K::PropertySetRef},
        {VtableIndex(&I::get_DayNameFont), "DayNameFont", K::PropertyGet},
        {VtableIndex(&I::putref_DayNameFont), "DayNameFont", K::PropertySetRef},
        {VtableIndex(&I::get_DayBold), "DayBold", K::PropertyGet},
        {VtableIndex(&I::put_DayBold), "DayBold", K::PropertyLet},
        {VtableIndex(&I::get_DayItalic), "DayItalic", K::PropertyGet},
        {VtableIndex(&I::put_DayItalic), "DayItalic", K::PropertyLet},
        {VtableIndex(&I::get_StartOfWeek), "StartOfWeek", K::PropertyGet},
        {VtableIndex(&I::put_StartOfWeek), "StartOfWeek", K::PropertyLet},
        {VtableIndex(&I::get_DayNameFormat), "DayNameFormat", K::PropertyGet},
        {VtableIndex(&I::put_DayNameFormat), "DayNameFormat", K::PropertyLet},
        {VtableIndex(&I::get_ShowIterrationButtons), "ShowIterrationButtons", K::PropertyGet},
        {VtableIndex(&I::put_ShowIterrationButtons), "ShowIterrationButtons", K::PropertyLet},
        {VtableIndex(&I::get_MonthReadOnly), "MonthReadOnly", K::PropertyGet},
        {VtableIndex(&I::put_MonthReadOnly), "MonthReadOnly", K::PropertyLet},
        {VtableIndex(&I::get_YearReadOnly), "YearReadOnly", K::PropertyGet},
        {VtableIndex(&I::put_YearReadOnly), "YearReadOnly", K::PropertyLet},
        {VtableIndex(&I::get_Locked), "Locked", K::PropertyGet},
        {VtableIndex(&I::put_Locked), "Locked", K::PropertyLet},
        {VtableIndex(&I::get_DayColor), "DayColor", K::PropertyGet},
        {VtableIndex(&I::put_DayColor), "DayColor", K::PropertyLet},
        {VtableIndex(&I::get_DayNameColor), "DayNameColor", K::PropertyGet},
        {VtableIndex(&I::put_DayNameColor), "DayNameColor", K::PropertyLet},
        {VtableIndex(&I::HitTest), "HitTest", K::Method},
        {VtableIndex(&I::Refresh), "Refresh", K::Method},
        {VtableIndex(&I::AboutBox), "About", K::Method},
    };
    // IUnknown's three and IDispatch's four come first.
    const ptrdiff_t first = VtableIndex(&IDispatch::Invoke) + 1;
    EXPECT_EQ(first, 7);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, kTypeLibLcid, &info), S_OK);
    const std::vector<FuncInfo> funcs = FuncsOf(*info);
    info->Release();
    // A method that the type library describes but this table lacks fails the search below; one
    // that is listed but not described shows in the count.
    ASSERT_EQ(funcs.size(), std::size(methods));
    for (const FuncInfo& f : funcs) {
        const auto found = std::find_if(std::begin(methods), std::end(methods), [&](const auto& m) {
            return std::get<1>(m) == f.name && std::get<2>(m) == f.kind;
        });
        ASSERT_NE(found, std::end(methods)) << f.name;
        // vtableSlot counts from 1, so the member in slot 1 must be at index 7 + 1 - 1 = 7.
        EXPECT_EQ(std::get<0>(*found), first + f.vtableSlot - 1) << f.name;
    }
}

// A vtable get as a variant, through `wrap`.
template <typename T, typename Wrap>
std::function<Variant()> VtableGet(CalendarObject* object, HRESULT (CalendarObject::*get)(T*), Wrap wrap)
{
    // The property is read when the returned function is called, not here, so a row built early
    // still sees the current value. The captures are copies because the parameters are gone by
    // then.
    return [=] {
        T value{};
        EXPECT_EQ((object->*get)(&value), S_OK);
        return wrap(value);
    };
}

// Some properties are written through the vtable and others through Invoke, and the rows are then
// read both ways, so the two forms have to reach the same calendar.
TEST_F(Dispatch, VtableAndDispatchFormsAgree)
{
    ASSERT_EQ(object->put_Day(21), S_OK);
    ASSERT_EQ(object->put_Month(11), S_OK);
    ASSERT_EQ(object->put_DayNameColor(0x80000008u), S_OK);
    ASSERT_EQ(object->put_Locked(-1), S_OK);
    ASSERT_EQ(object->put_DayItalic(3, -1), S_OK);
    ASSERT_EQ(Let("Year", {Variant(int32_t{2001})}).hr, S_OK);
    ASSERT_EQ(Let("DayNameFormat", {Variant(int32_t{1})}).hr, S_OK);

    // Each get both ways, the vtable result as the variant of its declared type.
    using O = CalendarObject;
    // The wrappers give each C++ type its declared Automation type. Without them a Boolean, which
    // is an int16_t here, would become an Integer variant; the raw form also keeps its exact
    // value.
    const auto text = [](const std::string& v) { return Variant(v); };
    const auto number = [](int32_t v) { return Variant(v); };
    const auto date = [](double v) { return Variant::Date(v); };
    const auto font = [](const FontRef& v) { return Variant(std::shared_ptr<Dispatchable>(v)); };
    const auto boolean = [](int16_t v) { return Variant::RawBool(v); };
    const auto color = [](OLE_COLOR v) { return Variant(int32_t(v)); };
    const std::vector<std::pair<const char*, std::function<Variant()>>> rows = {
        {"Version", VtableGet(object, &O::get_Version, text)},
        {"Day", VtableGet(object, &O::get_Day, number)},
        {"Month", VtableGet(object, &O::get_Month, number)},
        {"Year", VtableGet(object, &O::get_Year, number)},
        {"Value", VtableGet(object, &O::get_Value, date)},
        {"DayFont", VtableGet(object, &O::get_DayFont, font)},
        {"DayNameFont", VtableGet(object, &O::get_DayNameFont, font)},
        {"StartOfWeek", VtableGet(object, &O::get_StartOfWeek, number)},
        {"DayNameFormat", VtableGet(object, &O::get_DayNameFormat, number)},
        {"ShowIterrationButtons", VtableGet(object, &O::get_ShowIterrationButtons, boolean)},
        {"MonthReadOnly", VtableGet(object, &O::get_MonthReadOnly, boolean)},
        {"YearReadOnly", VtableGet(object, &O::get_YearReadOnly, boolean)},
        {"Locked", VtableGet(object, &O::get_Locked, boolean)},
        {"DayColor", VtableGet(object, &O::get_DayColor, color)},
        {"DayNameColor", VtableGet(object, &O::get_DayNameColor, color)},
    };
    for (const auto& [name, vtableGet] : rows) {
        const Invoked late = Get(name);
        ASSERT_EQ(late.hr, S_OK) << name;
        EXPECT_EQ(vtableGet(), late.result) << name;
    }
    // DayItalic takes a day number as well, which the getter type accepted by VtableGet has no
    // place for, so it is compared separately.
    int16_t italic = 0;
    ASSERT_EQ(object->get_DayItalic(3, &italic), S_OK);
    EXPECT_EQ(Get("DayItalic", {Variant(int32_t{3})}).result, Variant::RawBool(italic));
    // Day and month came through the vtable and the year through dispatch; the date must combine
    // them into 21 November 2001.
    EXPECT_EQ(calendar->Value(), form->dates().MakeDate(2001, 11, 21));
    EXPECT_EQ(calendar->DayNameColor(), 0x80000008u);

    // An error: the control's number as the HRESULT, the platform's in the control facility.
    const Invoked late = Let("StartOfWeek", {Variant(int32_t{-1})});
    // The number the control raises is already a failure HRESULT and comes back unchanged. The
    // platform's error 9 is a small number, so it is placed in facility 10 and becomes 0x800A0009.
    EXPECT_EQ(object->put_StartOfWeek(-1), Hr(0x80040002));
    EXPECT_EQ(object->LastError().scode, late.excep.scode);
    EXPECT_EQ(object->LastError().source, late.excep.source);
    EXPECT_EQ(object->LastError().description, late.excep.description);
    EXPECT_EQ(object->put_DayBold(0, -1), Hr(0x800A0009));
    EXPECT_EQ(object->get_Day(nullptr), E_POINTER);
}

// The identifier, the name and the vtable call must all end in the function set here. A call with
// one argument too many must not run it, so the count stays at 3.
TEST_F(Dispatch, AboutIsCalledByItsIdentifierThoughHidden)
{
    int shown = 0;
    object->SetAboutBox([&] { ++shown; });
    EXPECT_EQ(InvokeMember(*dispatch, -552, kDispatchMethod).hr, S_OK);
    EXPECT_EQ(Call("about").hr, S_OK);
    EXPECT_EQ(object->AboutBox(), S_OK);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(InvokeMember(*dispatch, -552, kDispatchMethod, {Variant(int32_t{1})}).hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(shown, 3);
}

TEST_F(Dispatch, AboutByItsIdentifierShowsTheAboutBoxModally)
{
    std::vector<std::string> versions;
    // The dialog is modal, so Invoke does not return until it is closed; the observer has to press
    // the button and close it from inside the call.
    host->Dialogs().SetModalObserver([&](ModalDriver& dialog) {
        versions.push_back(dialog.Text("lblVersion").value_or("(none)"));
        EXPECT_TRUE(dialog.Press("cmdOK"));
        dialog.Close();
    });
    EXPECT_EQ(InvokeMember(*dispatch, -552, kDispatchMethod).hr, S_OK);
    // The observer refers to the local versions, so it is taken off before the test ends.
    host->Dialogs().SetModalObserver(nullptr);
    EXPECT_EQ(versions, std::vector<std::string>{"Version " BROOKVALE_VERSION_STR});
}

TEST_F(Dispatch, AdvisedSinksHearEveryEventAndMayVetoAChange)
{
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(&point)), S_OK);
    RecordingSink sink(EventMembers());
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    // Advise takes a reference of its own on the sink, which makes 2 with the one the sink starts
    // with. Unadvise gives it back, and the count returns to 1.
    EXPECT_EQ(sink.refs, 2u);

    const double feb14 = calendar->Value();
    ASSERT_EQ(Let("Day", {Variant(int32_t{20})}).hr, S_OK);
    const double feb20 = calendar->Value();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"WillChangeDate(" + std::to_string(feb20) + ")",
                                                     "DateChange(" + std::to_string(feb14) + "," +
                                                         std::to_string(feb20) + ")"}));
    // Advised sinks come in addition to the container, which hears the same two events in the same
    // order.
    EXPECT_EQ(hostEvents, (std::vector<int32_t>{kEventWillChangeDate, kEventDateChange}));

    // Cancel by reference: the sink's write stops the change.
    sink.events.clear();
    hostEvents.clear();
    sink.vetoes = true;
    // A veto is not an error: the let returns S_OK and the day stays at 20. A caller that needs to
    // know the outcome has to read the property back.
    ASSERT_EQ(Let("Day", {Variant(int32_t{25})}).hr, S_OK);
    EXPECT_EQ(calendar->Day(), 20);
    EXPECT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(hostEvents, (std::vector<int32_t>{kEventWillChangeDate}));

    sink.events.clear();
    host->deliverClick();
    host->deliverDblClick();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"Click", "DblClick"}));

    // The event interface's identifier reaches the same connection point.
    IConnectionPoint* again = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(DIID___Calendar, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, point);
    again->Release();

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    sink.events.clear();
    // The sink would still veto, since vetoes is left true; the day reaching 26 shows that a sink
    // no longer advised has no say.
    ASSERT_EQ(Let("Day", {Variant(int32_t{26})}).hr, S_OK);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(calendar->Day(), 26);
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    point->Release();
}

// The calendars of a form share one member table and one description: each call still runs on
// the object it was made on, and each event reaches that object's own sinks only.
TEST_F(Dispatch, CalendarsOfOneFormKeepTheirOwnStateAndSinks)
{
    ControlHost& secondHost = form->addControl("Calendar2", SitedObject::Factory(CLSID_Calendar), 232, 176);
    const SitedObject& secondSited = *SitedObject::Of(secondHost.control());
    IDispatch* second = secondSited.Dispatch();
    second->AddRef();
    // This cast and the next are not checked at run time. They rely on the factory for
    // CLSID_Calendar making a CalendarObject with a Calendar behind it.
    auto* secondObject = static_cast<CalendarObject*>(second);
    const Calendar& secondCalendar = static_cast<const Calendar&>(secondSited.Callbacks());

    IConnectionPoint* firstPoint = nullptr;
    IConnectionPoint* secondPoint = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(&firstPoint)), S_OK);
    ASSERT_EQ(second->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(&secondPoint)), S_OK);
    RecordingSink firstSink(EventMembers());
    RecordingSink secondSink(EventMembers());
    uint32_t firstCookie = 0;
    uint32_t secondCookie = 0;
    ASSERT_EQ(firstPoint->Advise(&firstSink, &firstCookie), S_OK);
    ASSERT_EQ(secondPoint->Advise(&secondSink, &secondCookie), S_OK);

    // Late bound, by the same identifiers.
    ASSERT_EQ(InvokeMember(*second, DispidOf(*second, "Day"), kDispatchPropertyPut, {Variant(int32_t{3})}).hr, S_OK);
    EXPECT_EQ(secondCalendar.Day(), 3);
    EXPECT_EQ(calendar->Day(), 14);
    EXPECT_TRUE(firstSink.events.empty());
    EXPECT_EQ(secondSink.events.size(), 2u);  // WillChangeDate, DateChange
    EXPECT_EQ(Get("Day").result, Variant(int32_t{14}));
    EXPECT_EQ(InvokeMember(*second, DispidOf(*second, "Day"), kDispatchPropertyGet).result, Variant(int32_t{3}));

    // Early bound, and a veto that only the vetoing object's sink gives.
    secondSink.events.clear();
    firstSink.vetoes = true;
    // The first sink vetoes, so this call succeeds without effect, while the one on the second
    // object goes through. An event sent to the wrong object's sinks would show in the days or in
    // the event counts below.
    ASSERT_EQ(object->put_Day(9), S_OK);
    ASSERT_EQ(secondObject->put_Day(10), S_OK);
    EXPECT_EQ(calendar->Day(), 14);
    EXPECT_EQ(secondCalendar.Day(), 10);
    EXPECT_EQ(firstSink.events.size(), 1u);   // WillChangeDate, refused
    EXPECT_EQ(secondSink.events.size(), 2u);
    ASSERT_EQ(secondObject->put_Locked(-1), S_OK);
    int16_t locked = 0;
    ASSERT_EQ(object->get_Locked(&locked), S_OK);
    EXPECT_EQ(locked, 0);

    // An error stays with the object that raised it.
    EXPECT_EQ(secondObject->put_StartOfWeek(-1), Hr(0x80040002));
    EXPECT_NE(secondObject->LastError().scode, 0);
    EXPECT_EQ(object->LastError().scode, 0);

    // The sinks are locals and the connection points hold pointers to them, so they are unadvised
    // before they go out of scope. The points are released next and the second object last.
    ASSERT_EQ(firstPoint->Unadvise(firstCookie), S_OK);
    ASSERT_EQ(secondPoint->Unadvise(secondCookie), S_OK);
    firstPoint->Release();
    secondPoint->Release();
    second->Release();
}

TEST_F(Dispatch, ObjectAnswersForItsInterfacesOnly)
{
    void* out = nullptr;
    ISitedObject* sited = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_ISitedObject, reinterpret_cast<void**>(&sited)), S_OK);
    EXPECT_EQ(sited->Callbacks(), static_cast<HostedControl*>(calendar));
    EXPECT_EQ(sited->SetSite(host), E_UNEXPECTED);  // sited once only
    sited->Release();
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(dispatch->QueryInterface(IID__Calendar, reinterpret_cast<void**>(&b)), S_OK);
    // COM tells objects apart by the pointer answered for IID_IUnknown, which has to stay the same
    // for one object. Here the calendar interface shares that pointer; both queries added a
    // reference, so both are released.
    EXPECT_EQ(a, b);  // one identity
    a->Release();
    b->Release();
    EXPECT_EQ(dispatch->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    uint32_t count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
}

// The constructor checks the bindings against the member table by identifier and kind. The event
// table has members 1 to 4: three bindings leave member 4 out, a PropertyGet for 4 is of the wrong
// kind, a Method completes the set, and a second one for 4 is too many. A mismatch is thus found
// when the table is built and not at some later call.
TEST(Dispatcher, EveryMemberNeedsExactlyOneBinding)
{
    const auto noop = [](std::vector<Variant>&) { return Variant(); };
    std::vector<MemberBinding> three = {{1, InvokeKind::Method, noop}, {2, InvokeKind::Method, noop},
                                        {3, InvokeKind::Method, noop}};
    EXPECT_THROW(Dispatcher(EventMembers(), three), std::invalid_argument);
    three.push_back({4, InvokeKind::PropertyGet, noop});  // no such kind of member 4
    EXPECT_THROW(Dispatcher(EventMembers(), three), std::invalid_argument);
    three.back().kind = InvokeKind::Method;
    EXPECT_NO_THROW(Dispatcher(EventMembers(), three));
    three.push_back({4, InvokeKind::Method, noop});
    EXPECT_THROW(Dispatcher(EventMembers(), three), std::invalid_argument);
}

}  // namespace
}  // namespace bv::test
