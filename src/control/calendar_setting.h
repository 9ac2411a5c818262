// The settings a Calendar announces to its site (ControlSite::SettingChanged) once a change of
// one is complete: stored, laid out and painted. A host switches on them to raise its own
// change signals, to tell screen readers, or to re-read what it shows; the numbers are stable.
#pragma once

#include <cstdint>

namespace bv {

enum class CalendarSetting : int32_t {
    Value = 1,  // the selected date: Day, Month, Year and Value together
    DayFont,
    DayNameFont,
    DayBold,    // a day's own flag made its DayBold read otherwise; a new day font is DayFont's
    DayItalic,
    StartOfWeek,
    DayNameFormat,
    ShowIterrationButtons,
    MonthReadOnly,
    YearReadOnly,
    Locked,
    DayColor,
    DayNameColor,
    // The host's options (CalendarOptions), one notice per field that changed.
    PageKeysMoveMonths,
    DateRange,  // MinimumDate, MaximumDate or both
    TodayMarked,
    DateLooks,
    WeekNumbersShown,
    WeekNumbers,
    RightToLeft,
    SelectionHidden,
    NavigationBarHidden,
    DateFilter,  // the host's filter of days never available, set or read again
    SelectionMode,
    MaximumRangeLength,
    Selection,  // the days picked beyond the date (a range, a set, a week)
    MonthsShown,  // MonthColumns or MonthRows
    ShownMonths,  // the first month shown: the view scrolled
};

}  // namespace bv
