// What hosts and scripts know the Calendar by: the fixed GUIDs of its library, classes,
// interfaces and enumerations, its programmatic identifier, and the dispatch identifiers of its
// members and events with the constants its members take. The type library (calendar_library.h)
// describes the same things to object browsers; the control and its page implement them.
#pragma once

#include <cstdint>

#include "host/automation.h"

namespace bv {

// Fixed for good: hosts store them. Drawn at random once.
inline constexpr GUID LIBID_Brookvale = {0x81EFE63E, 0x67A7, 0x42A6, {0x96, 0x55, 0x07, 0x42, 0xB6, 0x39, 0x4D, 0x40}};
inline constexpr CLSID CLSID_Calendar = {0x07FF5199, 0x2375, 0x4896, {0xA6, 0x53, 0xF3, 0x00, 0x07, 0x40, 0x81, 0xE0}};
inline constexpr IID IID__Calendar = {0xF8AA9E70, 0xDE41, 0x432C, {0x8F, 0x23, 0xB4, 0x26, 0x61, 0xEA, 0x6D, 0xEB}};
inline constexpr IID DIID___Calendar = {0xECCCDDD9, 0xFC40, 0x4812, {0xB5, 0xDC, 0x78, 0xAD, 0xCE, 0xFF, 0xD0, 0xAA}};
inline constexpr CLSID CLSID_ppAppearance =
    {0x9A1273AE, 0x14BF, 0x4CAC, {0xB4, 0x04, 0x51, 0x49, 0x82, 0x8B, 0x91, 0xB4}};
inline constexpr IID IID__ppAppearance = {0x3B011B36, 0x3B15, 0x405C, {0xBC, 0x49, 0x51, 0x83, 0xD7, 0x42, 0x03, 0xD5}};
inline constexpr GUID GUID_CalendarMonths =
    {0x70C9C4B3, 0x1741, 0x4F15, {0x85, 0x58, 0x03, 0xE1, 0xB9, 0xDB, 0x06, 0x4A}};
inline constexpr GUID GUID_DaysOfTheWeek =
    {0x30009F29, 0x249D, 0x46E2, {0xB1, 0x4C, 0x36, 0x82, 0xFD, 0x74, 0x66, 0x9B}};
inline constexpr GUID GUID_CalendarAreas =
    {0xA694082F, 0xF0AE, 0x4A63, {0x99, 0x4D, 0x5E, 0xCB, 0x99, 0xE2, 0x93, 0x24}};
inline constexpr GUID GUID_DayNameFormats =
    {0xFBFF38D9, 0xF73C, 0x45CF, {0xA8, 0x3C, 0x78, 0xB8, 0x25, 0x00, 0xA9, 0xA5}};

inline constexpr const char* kCalendarProgId = "Brookvale.Calendar";
// The locale the library is described in, and the one its own calls pass to Invoke.
inline constexpr uint32_t kTypeLibLcid = 1033;

// Dispatch identifiers of _Calendar; the standard ones where the member is a standard property.
inline constexpr int32_t kDispVersion = 0x6803000E;
inline constexpr int32_t kDispDay = 0x6803000D;
inline constexpr int32_t kDispMonth = 0x6803000C;
inline constexpr int32_t kDispYear = 0x6803000B;
inline constexpr int32_t kDispValue = 0x6803000A;
inline constexpr int32_t kDispDayFont = -512;
inline constexpr int32_t kDispDayNameFont = 0x68030009;
inline constexpr int32_t kDispDayBold = 0x68030008;
inline constexpr int32_t kDispDayItalic = 0x68030007;
inline constexpr int32_t kDispStartOfWeek = 0x68030006;
inline constexpr int32_t kDispDayNameFormat = 0x68030005;
inline constexpr int32_t kDispShowIterrationButtons = 0x68030004;
inline constexpr int32_t kDispMonthReadOnly = 0x68030003;
inline constexpr int32_t kDispYearReadOnly = 0x68030002;
inline constexpr int32_t kDispLocked = 0x68030001;
inline constexpr int32_t kDispDayColor = -513;
inline constexpr int32_t kDispDayNameColor = 0x68030000;
inline constexpr int32_t kDispHitTest = 0x6003000F;
inline constexpr int32_t kDispRefresh = 0x60030010;
inline constexpr int32_t kDispAbout = -552;

// Event dispatch identifiers of the control's event interface __Calendar.
inline constexpr int32_t kEventDateChange = 1;
inline constexpr int32_t kEventWillChangeDate = 2;
inline constexpr int32_t kEventDblClick = 3;
inline constexpr int32_t kEventClick = 4;

// CalendarAreas: what HitTest reports under a point.
enum CalendarArea : int32_t {
    calNavigationArea = 0,
    calDayNameArea = 1,
    calDateArea = 2,
    calUnknownArea = 3,
};

}  // namespace bv
