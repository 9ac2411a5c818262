// The type library as hosts read it: the library, its nine types in order, the binding order of
// _Calendar with identifiers, types and descriptions, the events, the enumerations, the GUIDs,
// and the IDL-like text printed from the same view.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "automation/calendar_interface.h"
#include "host/server_exports.h"
#include "host/type_library.h"

namespace bv {
namespace {

// Checks what a host gets when it queries the library object returned by DllGetTypeLib. Each
// fixture test starts from that library pointer, obtains type descriptions by index or by GUID
// through Info, and compares the attribute, function, constant and implementation records with
// tables written out by hand. The fixture keeps the obtained ITypeInfo pointers and releases them
// after the test, before the library. The tables depend on one another through position: a type's
// row number is its library index, and other tests use those indexes directly. The last test
// covers GUID text conversion and needs no library.
constexpr const char* kSample = "Brookvale Calendar Control Sample";

// Owns one reference to the library and one for each successful Info call. Tests borrow plain
// references from Info and must not release them; they stay usable until TearDown.
class TypeLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DllGetTypeLib(&lib), S_OK); }
    void TearDown() override
    {
        // Asking twice for the same type stores two entries, and each is released once, matching
        // the reference its own call handed out. The library goes last, so it is still held while
        // its types are let go.
        for (ITypeInfo* info : infos) info->Release();
        lib->Release();
    }

    ITypeInfo& Info(uint32_t index)
    {
        ITypeInfo* info = nullptr;
        // EXPECT is used here because a gtest ASSERT expands to a plain return, which does not
        // compile in a function that returns a reference.
        EXPECT_EQ(lib->GetTypeInfo(index, &info), S_OK);
        infos.push_back(info);
        return *info;
    }
    // Same ownership as the index overload; only the lookup differs. The nine-types test uses both
    // overloads on one type to show that they lead to the same description.
    ITypeInfo& Info(const GUID& guid)
    {
        ITypeInfo* info = nullptr;
        EXPECT_EQ(lib->GetTypeInfoOfGuid(guid, &info), S_OK);
        infos.push_back(info);
        return *info;
    }
    // Returns a copy, so the attributes can be read in a single expression such as
    // Attr(Info(i)).name without keeping a local for the type.
    static TypeAttr Attr(ITypeInfo& info)
    {
        TypeAttr attr;
        EXPECT_EQ(info.GetTypeAttr(&attr), S_OK);
        return attr;
    }

    ITypeLib* lib = nullptr;
    // Holds pointers, not objects, so growth of the vector does not invalidate the references that
    // Info has already returned.
    std::vector<ITypeInfo*> infos;
};

// The help text is matched here by two fragments only; its exact wording is pinned by the
// helpstring line in TextShowsTheLibraryAsIdl.
TEST_F(TypeLibrary, LibraryIsBrookvaleOneZeroAControlLibraryOfPinemark)
{
    LibAttr attr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr.name, "Brookvale");
    EXPECT_EQ(attr.guid, LIBID_Brookvale);
    EXPECT_EQ(attr.majorVersion, 1);
    EXPECT_EQ(attr.minorVersion, 0);
    EXPECT_EQ(attr.lcid, 1033u);
    EXPECT_TRUE(attr.isControlLibrary);
    EXPECT_NE(attr.help.find("Pinemark"), std::string::npos);
    EXPECT_NE(attr.help.find("Calendar Controls"), std::string::npos);
}

TEST_F(TypeLibrary, NineTypesInOrderWithKindsFlagsAndDescriptions)
{
    struct Row {
        const char* name;
        TypeKind kind;
        uint16_t flags;
        std::string help;
        uint32_t members, constants, impls;
    };
    // Flags shared by the two dual interfaces. The event interface __Calendar has neither the dual
    // nor the automation flag, so its row spells out its own set.
    const uint16_t dualFlags = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION;
    // Row order is library index order. Moving a row means moving the type too, and also affects
    // RefusesWhatItDoesNotHold, which takes index 0 as _Calendar, and the enumeration test, which
    // expects the enumerations from index 5. The member count treats a property's get and let as
    // two functions, which is how _Calendar reaches 36.
    const Row rows[] = {
        {"_Calendar", TypeKind::Dispatch, dualFlags, kSample, 36, 0, 0},
        {"Calendar", TypeKind::CoClass, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, kSample, 0, 0, 2},
        {"_ppAppearance", TypeKind::Dispatch, dualFlags, "", 0, 0, 0},
        {"ppAppearance", TypeKind::CoClass, TYPEFLAG_FCANCREATE, "", 0, 0, 1},
        {"__Calendar", TypeKind::Dispatch, TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE, kSample, 4, 0, 0},
        {"CalendarMonths", TypeKind::Enum, 0, kSample, 0, 12, 0},
        {"DaysOfTheWeek", TypeKind::Enum, 0, kSample, 0, 8, 0},
        {"CalendarAreas", TypeKind::Enum, 0, kSample, 0, 4, 0},
        {"DayNameFormats", TypeKind::Enum, 0, kSample, 0, 3, 0},
    };
    // Fatal on a mismatch, because the loop below uses the row count as the range of valid library
    // indexes.
    ASSERT_EQ(lib->GetTypeInfoCount(), std::size(rows));
    // Seeded with the library's own GUID, so a type that reuses it fails the uniqueness check just
    // as two types sharing one would.
    std::set<std::string> guids{GuidToString(LIBID_Brookvale)};
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const TypeAttr attr = Attr(Info(i));
        EXPECT_EQ(attr.name, rows[i].name);
        EXPECT_EQ(attr.kind, rows[i].kind);
        EXPECT_EQ(attr.flags, rows[i].flags);
        EXPECT_EQ(attr.help, rows[i].help);
        EXPECT_EQ(attr.funcCount, rows[i].members);
        EXPECT_EQ(attr.constCount, rows[i].constants);
        EXPECT_EQ(attr.implCount, rows[i].impls);
        // insert().second is false when the text is already in the set, which turns a duplicate
        // into a failure at the type that repeats it.
        EXPECT_TRUE(guids.insert(GuidToString(attr.guid)).second) << "GUID used twice";
        EXPECT_EQ(Attr(Info(attr.guid)).name, rows[i].name);  // found again by its GUID
    }
    // The loop shows that the GUIDs are distinct and can be looked up, but not which type carries
    // which. These lines tie the named constants to their types, so two swapped GUIDs would be
    // noticed.
    EXPECT_EQ(Attr(Info(CLSID_Calendar)).name, "Calendar");
    EXPECT_EQ(Attr(Info(IID__Calendar)).name, "_Calendar");
    EXPECT_EQ(Attr(Info(DIID___Calendar)).name, "__Calendar");
    EXPECT_EQ(Attr(Info(CLSID_ppAppearance)).name, "ppAppearance");
    EXPECT_EQ(Attr(Info(IID__ppAppearance)).name, "_ppAppearance");
}

TEST_F(TypeLibrary, RefusesWhatItDoesNotHold)
{
    ITypeInfo* info = nullptr;
    // With nine types the last index is 8, so 9 is the first one refused. The pointer must still
    // be null after the failure.
    EXPECT_EQ(lib->GetTypeInfo(9, &info), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info, nullptr);
    // IDispatch is the base of _Calendar, yet it is not one of the library's own types, so a
    // lookup by its GUID has to fail.
    EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_IDispatch, &info), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(lib->GetTypeInfo(0, nullptr), E_POINTER);
    ITypeInfo& calendar = Info(0);
    FuncInfo func;
    // Function indexes start at 0 while slots start at 1: index 35 is About in slot 36, and index
    // 36 is already past the end.
    EXPECT_EQ(calendar.GetFuncDesc(36, &func), TYPE_E_ELEMENTNOTFOUND);
    ConstInfo constant;
    // An interface has no constants, so even index 0 is out of range.
    EXPECT_EQ(calendar.GetConstDesc(0, &constant), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(calendar.GetTypeAttr(nullptr), E_POINTER);
}

// The binding order: slot, name, kind, identifier, declared type, category.
TEST_F(TypeLibrary, CalendarInterfaceHasItsThirtySixMembersInBindingOrder)
{
    using K = InvokeKind;
    struct Row {
        int slot;
        const char* name;
        K kind;
        int32_t dispid;
        const char* type;
        const char* category;
    };
    // A get and its let or setref share one identifier, so only the kind tells them apart. The
    // 0x6803 identifiers run downward in binding order, from 0x6803000E for Version to 0x68030000
    // for DayNameColor; DayFont and DayColor take no number from that run because they use
    // negative identifiers, a range COM reserves for standard members. Compiled clients bind by
    // slot and identifier, so a changed value here means a broken client.
    const Row rows[] = {
        {1, "Version", K::PropertyGet, 0x6803000E, "String", "Misc"},
        {2, "Day", K::PropertyGet, 0x6803000D, "Long", "Data"},
        {3, "Day", K::PropertyLet, 0x6803000D, "Long", "Data"},
        {4, "Month", K::PropertyGet, 0x6803000C, "CalendarMonths", "Data"},
        {5, "Month", K::PropertyLet, 0x6803000C, "CalendarMonths", "Data"},
        {6, "Year", K::PropertyGet, 0x6803000B, "Long", "Data"},
        {7, "Year", K::PropertyLet, 0x6803000B, "Long", "Data"},
        {8, "Value", K::PropertyGet, 0x6803000A, "Date", "Data"},
        {9, "Value", K::PropertyLet, 0x6803000A, "Date", "Data"},
        {10, "DayFont", K::PropertyGet, -512, "Font", "Appearance"},
        {11, "DayFont", K::PropertySetRef, -512, "Font", "Appearance"},
        {12, "DayNameFont", K::PropertyGet, 0x68030009, "Font", "Appearance"},
        {13, "DayNameFont", K::PropertySetRef, 0x68030009, "Font", "Appearance"},
        {14, "DayBold", K::PropertyGet, 0x68030008, "Boolean", ""},
        {15, "DayBold", K::PropertyLet, 0x68030008, "Boolean", ""},
        {16, "DayItalic", K::PropertyGet, 0x68030007, "Boolean", ""},
        {17, "DayItalic", K::PropertyLet, 0x68030007, "Boolean", ""},
        {18, "StartOfWeek", K::PropertyGet, 0x68030006, "DaysOfTheWeek", "Appearance"},
        {19, "StartOfWeek", K::PropertyLet, 0x68030006, "DaysOfTheWeek", "Appearance"},
        {20, "DayNameFormat", K::PropertyGet, 0x68030005, "DayNameFormats", "Appearance"},
        {21, "DayNameFormat", K::PropertyLet, 0x68030005, "DayNameFormats", "Appearance"},
        {22, "ShowIterrationButtons", K::PropertyGet, 0x68030004, "Boolean", "Appearance"},
        {23, "ShowIterrationButtons", K::PropertyLet, 0x68030004, "Boolean", "Appearance"},
        {24, "MonthReadOnly", K::PropertyGet, 0x68030003, "Boolean", "Appearance"},
        {25, "MonthReadOnly", K::PropertyLet, 0x68030003, "Boolean", "Appearance"},
        {26, "YearReadOnly", K::PropertyGet, 0x68030002, "Boolean", "Appearance"},
        {27, "YearReadOnly", K::PropertyLet, 0x68030002, "Boolean", "Appearance"},
        {28, "Locked", K::PropertyGet, 0x68030001, "Boolean", "Behavior"},
        {29, "Locked", K::PropertyLet, 0x68030001, "Boolean", "Behavior"},
        {30, "DayColor", K::PropertyGet, -513, "OLE_COLOR", "Appearance"},
        {31, "DayColor", K::PropertyLet, -513, "OLE_COLOR", "Appearance"},
        {32, "DayNameColor", K::PropertyGet, 0x68030000, "OLE_COLOR", "Appearance"},
        {33, "DayNameColor", K::PropertyLet, 0x68030000, "OLE_COLOR", "Appearance"},
        {34, "HitTest", K::Method, 0x6003000F, "", ""},
        {35, "Refresh", K::Method, 0x60030010, "", ""},
        {36, "About", K::Method, -552, "", ""},
    };
    const std::vector<FuncInfo> funcs = FuncsOf(Info(IID__Calendar));
    // Must be fatal: the loop runs over funcs but also indexes rows, and a longer list would read
    // past the table.
    ASSERT_EQ(funcs.size(), std::size(rows));
    for (size_t i = 0; i < funcs.size(); ++i) {
        const Row& row = rows[i];
        const FuncInfo& f = funcs[i];
        SCOPED_TRACE(row.slot);
        EXPECT_EQ(f.vtableSlot, row.slot);
        EXPECT_EQ(f.name, row.name);
        EXPECT_EQ(f.kind, row.kind);
        EXPECT_EQ(f.dispid, row.dispid);
        EXPECT_EQ(f.category, row.category);
        // A get returns the type; a let or set takes it as its last parameter.
        if (row.kind == K::PropertyGet) {
            EXPECT_EQ(f.resultTypeName, row.type);
        } else if (row.kind != K::Method) {
            // Calling back() on an empty vector is undefined, so a missing parameter has to stop
            // the test first.
            ASSERT_FALSE(f.params.empty());
            // The last parameter is the one checked because an indexed property puts its index
            // first. The let of DayBold takes DayNumber and then the new value, so back() yields
            // Boolean where front() would yield Long.
            EXPECT_EQ(f.params.back().typeName, row.type);
            EXPECT_TRUE(f.resultTypeName.empty());
        }
    }
}

TEST_F(TypeLibrary, ParametersAndFlagsAreAsDeclared)
{
    const std::vector<FuncInfo> funcs = FuncsOf(Info(IID__Calendar));
    // Looks up by name and kind together, since a get and a let have the same name. A missing
    // member records a failure and yields an empty FuncInfo, so the caller carries on and its own
    // size checks fail as well.
    const auto find = [&](const std::string& name, InvokeKind kind) {
        for (const FuncInfo& f : funcs)
            if (f.name == name && f.kind == kind) return f;
        ADD_FAILURE() << name;
        return FuncInfo{};
    };
    const FuncInfo hitTest = find("HitTest", InvokeKind::Method);
    ASSERT_EQ(hitTest.params.size(), 4u);
    // Passing by reference is a separate flag, not part of the type: Area is still I4 and "Long".
    // Only the IDL text adds the asterisk, as in "Long* Area".
    const std::vector<std::tuple<std::string, std::string, VarType, bool>> expected{
        {"X", "Long", VarType::I4, false},
        {"Y", "Long", VarType::I4, false},
        {"Area", "Long", VarType::I4, true},
        {"HitDate", "Date", VarType::Date, true}};
    for (size_t i = 0; i < 4; ++i) {
        const auto& [name, typeName, type, byRef] = expected[i];
        EXPECT_EQ(hitTest.params[i].name, name);
        EXPECT_EQ(hitTest.params[i].typeName, typeName);
        EXPECT_EQ(hitTest.params[i].type, type);
        EXPECT_EQ(hitTest.params[i].byRef, byRef);
    }
    for (const char* name : {"DayBold", "DayItalic"}) {
        const FuncInfo get = find(name, InvokeKind::PropertyGet);
        ASSERT_EQ(get.params.size(), 1u);
        EXPECT_EQ(get.params[0].name, "DayNumber");
        EXPECT_EQ(get.params[0].typeName, "Long");
        EXPECT_EQ(get.resultType, VarType::Bool);
        // Two parameters: the day number that the get also takes, followed by the new state.
        EXPECT_EQ(find(name, InvokeKind::PropertyLet).params.size(), 2u);
    }
    // Only Value is bindable, with all four flags on get and let; only About is hidden.
    const uint16_t bind = FUNCFLAG_FBINDABLE | FUNCFLAG_FREQUESTEDIT | FUNCFLAG_FDISPLAYBIND | FUNCFLAG_FDEFAULTBIND;
    for (const FuncInfo& f : funcs) {
        SCOPED_TRACE(f.name);
        // Compared for equality instead of by mask, so an extra flag on some other member fails as
        // surely as a missing one on Value.
        const uint16_t flags = f.name == "Value" ? bind : f.name == "About" ? FUNCFLAG_FHIDDEN : 0;
        EXPECT_EQ(f.flags, flags);
    }
    // Read-only and object properties: no let of Version, no let of either font.
    for (const char* name : {"Version", "DayFont", "DayNameFont"}) {
        // The fonts are assigned through PropertySetRef, as the binding table shows, so a let for
        // either one would be an additional member.
        for (const FuncInfo& f : funcs) EXPECT_FALSE(f.name == name && f.kind == InvokeKind::PropertyLet) << name;
    }
    // One entry in total also rules out a setref of Version, which the loop above does not look
    // for.
    EXPECT_EQ(std::count_if(funcs.begin(), funcs.end(), [](const FuncInfo& f) { return f.name == "Version"; }), 1);
}

TEST_F(TypeLibrary, DescriptionsAreWordForWordOnEveryKindOfAMember)
{
    // One row serves each kind of a member, so the get and the let of Day must carry the same
    // text. The wording is compared exactly, including the two spaces after "control." in the text
    // for Locked.
    const std::pair<const char*, const char*> rows[] = {
        {"Version", "Returns the version number of this control."},
        {"Day", "Returns/Sets the Day number of the selected date."},
        {"Month", "Returns/Sets the month number of the currently selected date."},
        {"Year", "Returns/Sets the year number of the currently selected date."},
        {"Value", "Returns/Sets the currently selected date in the control."},
        {"DayFont", "Returns/Sets the font used for the day numbers."},
        {"DayNameFont", "Returns/Sets the font used for the day names."},
        {"DayBold", "Returns/Sets the Bold state for a day in the current month."},
        {"DayItalic", "Returns/Sets the Italic state for a day in the current month."},
        {"StartOfWeek", "Returns/Sets the first day of the week which will be displayed in the left-most column."},
        {"DayNameFormat",
         "Returns/Sets the format to use for the day names (Short = \"M\", Medium = \"Mon\", Long = \"Monday\")."},
        {"ShowIterrationButtons", "Returns/Sets the visible state of the previous and next month navigation buttons."},
        {"MonthReadOnly", "Returns/Sets the read-only state of the month navigation combo box."},
        {"YearReadOnly", "Returns/Sets the read-only state of the year navigation text box."},
        {"Locked",
         "Returns/Sets the locked state of the control.  When locked, the user cannot change the selected date."},
        {"DayColor", "Returns/Sets the color used for the day numbers."},
        {"DayNameColor", "Returns/Sets the color used for the day names (i.e. days of the week)."},
        {"HitTest", "Returns the area and day number (if any) that corresponds to a given X,Y position."},
        {"Refresh", "Refreshes the control by causing a complete repaint."},
        {"About", "Shows the about box for the control."},
    };
    const std::vector<FuncInfo> funcs = FuncsOf(Info(IID__Calendar));
    // Counts members, not rows. Sixteen properties match twice, and Version and the three methods
    // once, giving 36. A member without a row would otherwise go unnoticed, because the inner loop
    // simply skips names that differ.
    size_t matched = 0;
    for (const auto& [name, help] : rows) {
        for (const FuncInfo& f : funcs) {
            if (f.name != name) continue;
            EXPECT_EQ(f.help, help) << name;
            ++matched;
        }
    }
    EXPECT_EQ(matched, funcs.size());  // every member has a row
}

TEST_F(TypeLibrary, EventsAreDispatchMembersWithCancelByReference)
{
    const std::vector<FuncInfo> events = FuncsOf(Info(DIID___Calendar));
    struct Row {
        const char* name;
        int32_t dispid;
        std::vector<std::pair<std::string, bool>> params;  // name, by reference
    };
    const Row rows[] = {
        {"DateChange", 1, {{"OldDate", false}, {"NewDate", false}}},
        {"WillChangeDate", 2, {{"NewDate", false}, {"Cancel", true}}},
        {"DblClick", 3, {}},
        {"Click", 4, {}},
    };
    ASSERT_EQ(events.size(), std::size(rows));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(events[i].name, rows[i].name);
        EXPECT_EQ(events[i].dispid, rows[i].dispid);
        EXPECT_EQ(events[i].kind, InvokeKind::Method);
        // Events are called through IDispatch by identifier and have no place in a vtable, which
        // is reported as slot -1.
        EXPECT_EQ(events[i].vtableSlot, -1);
        // Fatal, so that the loop below does not index parameters that are not there.
        ASSERT_EQ(events[i].params.size(), rows[i].params.size());
        for (size_t p = 0; p < rows[i].params.size(); ++p) {
            EXPECT_EQ(events[i].params[p].name, rows[i].params[p].first);
            EXPECT_EQ(events[i].params[p].byRef, rows[i].params[p].second);
        }
    }
    // Index 1 is WillChangeDate. Its Cancel is a Bool passed by reference, which lets a handler
    // write its answer back to the caller.
    EXPECT_EQ(events[1].params[0].type, VarType::Date);
    EXPECT_EQ(events[1].params[1].type, VarType::Bool);
}

TEST_F(TypeLibrary, EnumerationConstantsAreDescribedByTheirNames)
{
    // Listed in library order, so that row i matches type 5 + i: CalendarMonths is 5 and
    // DayNameFormats is 8. Constants are compared by position as well, so reordering them fails
    // even if their values stay the same.
    const std::pair<const char*, std::vector<std::pair<std::string, int32_t>>> rows[] = {
        {"CalendarMonths",
         {{"calJanuary", 1}, {"calFebruary", 2}, {"calMarch", 3}, {"calApril", 4}, {"calMay", 5}, {"calJune", 6},
          {"calJuly", 7}, {"calAugust", 8}, {"calSeptember", 9}, {"calOctober", 10}, {"calNovember", 11},
          {"calDecember", 12}}},
        {"DaysOfTheWeek",
         {{"calUseSystem", 0}, {"calSunday", 1}, {"calMonday", 2}, {"calTuesday", 3}, {"calWednesday", 4},
          {"calThursday", 5}, {"calFriday", 6}, {"calSaturday", 7}}},
        {"CalendarAreas", {{"calNavigationArea", 0}, {"calDayNameArea", 1}, {"calDateArea", 2}, {"calUnknownArea", 3}}},
        {"DayNameFormats", {{"calShortName", 0}, {"calMediumName", 1}, {"calLongName", 2}}},
    };
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        ITypeInfo& info = Info(5 + i);
        EXPECT_EQ(Attr(info).name, rows[i].first);
        const auto& constants = rows[i].second;
        ASSERT_EQ(Attr(info).constCount, constants.size());
        for (uint32_t c = 0; c < constants.size(); ++c) {
            ConstInfo constant;
            ASSERT_EQ(info.GetConstDesc(c, &constant), S_OK);
            EXPECT_EQ(constant.name, constants[c].first);
            EXPECT_EQ(constant.value, constants[c].second);
            // A constant's description is expected to be its own name, hence the same table entry
            // as for the name.
            EXPECT_EQ(constant.help, constants[c].first);
        }
    }
}

TEST_F(TypeLibrary, ClassesNameTheirDefaultAndSourceInterfaces)
{
    ITypeInfo& calendar = Info(CLSID_Calendar);
    ImplInfo impl;
    ASSERT_EQ(calendar.GetImplType(0, &impl), S_OK);
    EXPECT_EQ(impl.interfaceName, "_Calendar");
    EXPECT_EQ(impl.iid, IID__Calendar);
    // Both interfaces of Calendar are marked default. There is one default for calls into the
    // object and another for its events, and isSource is what separates them.
    EXPECT_TRUE(impl.isDefault);
    EXPECT_FALSE(impl.isSource);
    ASSERT_EQ(calendar.GetImplType(1, &impl), S_OK);
    EXPECT_EQ(impl.interfaceName, "__Calendar");
    EXPECT_EQ(impl.iid, DIID___Calendar);
    EXPECT_TRUE(impl.isDefault);
    EXPECT_TRUE(impl.isSource);
    EXPECT_EQ(calendar.GetImplType(2, &impl), TYPE_E_ELEMENTNOTFOUND);

    ASSERT_EQ(Info(CLSID_ppAppearance).GetImplType(0, &impl), S_OK);
    EXPECT_EQ(impl.interfaceName, "_ppAppearance");
    EXPECT_EQ(impl.iid, IID__ppAppearance);
    EXPECT_TRUE(impl.isDefault);
}

TEST_F(TypeLibrary, TextShowsTheLibraryAsIdl)
{
    const std::string text = TypeLibraryText(*lib);
    // These are fragments, searched for independently, so their order here proves nothing about
    // the order in the text. Those that begin with indentation pin the start of a line; those that
    // begin at "[id(" do not. substr(1, 36) drops the braces from the 38-character GUID text,
    // since IDL writes a uuid without them. Identifiers print in hexadecimal when positive and in
    // decimal when negative, and quotes inside a help text come out escaped with a backslash.
    const std::string expectedLines[] = {
        "    uuid(" + GuidToString(LIBID_Brookvale).substr(1, 36) + "),\n    version(1.0),\n    lcid(1033),\n"
            "    helpstring(\"Pinemark Calendar Controls\"),\n    control\n]\nlibrary Brookvale\n{\n",
        "        [helpstring(\"calDecember\")] calDecember = 12\n    };\n",
        "    interface _Calendar : IDispatch {\n",
        "        [id(0x6803000E), propget, helpstring(\"Returns the version number of this control.\"), "
        "category(Misc)] String Version();\n",
        "[id(0x68030005), propput, helpstring(\"Returns/Sets the format to use for the day names (Short = \\\"M\\\", "
        "Medium = \\\"Mon\\\", Long = \\\"Monday\\\").\"), category(Appearance)] void DayNameFormat([in] "
        "DayNameFormats nNewFormat);\n",
        "[id(-512), propputref, helpstring(\"Returns/Sets the font used for the day numbers.\"), "
        "category(Appearance)] void DayFont([in] Font fntNew);\n",
        "propget, helpstring(\"Returns/Sets the currently selected date in the control.\"), bindable, requestedit, "
        "displaybind, defaultbind, category(Data)] Date Value();\n",
        "[id(0x6003000F), helpstring(\"Returns the area and day number (if any) that corresponds to a given X,Y "
        "position.\")] void HitTest([in] Long X, [in] Long Y, [in, out] Long* Area, [in, out] Date* HitDate);\n",
        "[id(-552), helpstring(\"Shows the about box for the control.\"), hidden] void About();\n",
        "    dispinterface __Calendar {\n    methods:\n",
        "[id(2)] void WillChangeDate([in] Date NewDate, [in, out] Boolean* Cancel);\n",
        "    coclass Calendar {\n        [default] interface _Calendar;\n"
        "        [default, source] dispinterface __Calendar;\n    };\n",
    };
    for (const std::string& line : expectedLines) EXPECT_NE(text.find(line), std::string::npos) << line;
    // Enumerations, then interfaces, then classes.
    EXPECT_LT(text.find("enum DayNameFormats"), text.find("interface _Calendar"));
    // A right-hand text that is not found gives npos and would satisfy the comparison, but the
    // fragments checked above already require both the _Calendar interface and the Calendar class
    // to be present. "interface _Calendar" cannot match inside "dispinterface __Calendar", because
    // that name has a second underscore.
    EXPECT_LT(text.find("dispinterface __Calendar"), text.find("coclass Calendar"));
    EXPECT_EQ(text.substr(text.size() - 3), "};\n");
}

TEST(Guids, RoundTripThroughTextAndRefuseMalformedText)
{
    for (const GUID& guid : {LIBID_Brookvale, CLSID_Calendar, IID__Calendar, DIID___Calendar, CLSID_ppAppearance,
                             IID__ppAppearance, IID_IUnknown, IID_IDispatch, IID_IClassFactory, IID_ISitedObject,
                             IID_IConnectionPoint}) {
        GUID back;
        ASSERT_TRUE(GuidFromString(GuidToString(guid), &back));
        EXPECT_EQ(back, guid);
    }
    // A round trip alone would also pass if both directions made the same mistake, such as swapped
    // bytes. The literal fixes the actual form: braces, dashes and upper-case digits.
    EXPECT_EQ(GuidToString(CLSID_Calendar), "{07FF5199-2375-4896-A653-F300074081E0}");
    GUID parsed;
    ASSERT_TRUE(GuidFromString("{07ff5199-2375-4896-a653-f300074081e0}", &parsed));  // any case
    EXPECT_EQ(parsed, CLSID_Calendar);
    // In order: empty, no braces, one digit short, no closing brace, a plus sign in place of a
    // dash, a letter that is not a hex digit, and a trailing space after otherwise valid text.
    for (const char* bad : {"", "07FF5199-2375-4896-A653-F300074081E0", "{07FF5199-2375-4896-A653-F300074081E}",
                            "{07FF5199-2375-4896-A653-F300074081E0", "{07FF5199+2375-4896-A653-F300074081E0}",
                            "{07FF5199-2375-4896-A653-F300074081EG}", "{07FF5199-2375-4896-A653-F300074081E0} "}) {
        // Preset to a GUID that none of the bad texts resembles, so a parser that writes fields
        // before it finds the error is caught.
        GUID untouched = IID_IDispatch;
        EXPECT_FALSE(GuidFromString(bad, &untouched)) << bad;
        EXPECT_EQ(untouched, IID_IDispatch);
    }
    // The text is valid here, so the refusal can come only from the null output pointer.
    EXPECT_FALSE(GuidFromString(GuidToString(CLSID_Calendar), nullptr));
}

}  // namespace
}  // namespace bv
