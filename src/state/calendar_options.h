// What a host may turn on beyond the control's designed behaviour. Every field's default keeps the
// control exactly as designed; the control reads them here and nowhere else.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "host/date_services.h"
#include "platform/gdi_types.h"

namespace bv {

// How the week-number column counts: ISO 8601 (weeks from Monday, week 1 holds the year's first
// Thursday), or the locale's: ISO 8601 where weeks start on Monday, elsewhere weeks from the grid's
// first weekday with week 1 the one holding 1 January.
enum class WeekNumberRule : int32_t { Iso8601, Locale };

// What the user picks. SingleDate is the designed calendar: the date is the pick. In the other
// modes the date is the focus day, the day the keys move from and the frame is on, and the pick
// is the control's DaySelection (state/day_selection.h): none (NoSelection), a span of days
// (Range), any set of days (MultipleDates) or a whole week by the week-number rule (Week).
enum class SelectionMode : int32_t { SingleDate, NoSelection, Range, MultipleDates, Week };

// How one marked date is drawn; what is not set follows the calendar's own look.
struct DateLook {
    bool HasForeground{};
    COLORREF Foreground{};
    bool HasBackground{};
    COLORREF Background{};
    int8_t Bold{};  // 0 follows the day font, 1 on, -1 off
    int8_t Italic{};
    int8_t Underline{};
    // What the mark means, as a screen reader says it after the date ("Holiday"); empty: "marked".
    std::string Description{};

    bool operator==(const DateLook&) const = default;
};

// A host's rule for days that are never available (weekends, holidays): false refuses the
// automation date. Refused days are drawn and treated as the days outside the date range are.
using DateFilter = std::function<bool(double date)>;

struct CalendarOptions {
    // The whole range of the date model, the default range.
    static constexpr double kFirstDate = kFirstAutomationDate;
    static constexpr double kLastDate = kLastAutomationDate;

    // PageUp and PageDown step a month, with Shift a year.
    bool PageKeysMoveMonths{};
    // The dates the user and the date path may reach, inclusive.
    double MinimumDate{kFirstDate};
    double MaximumDate{kLastDate};
    // A frame in today's cell (today from the date services).
    bool TodayMarked{};
    // Marked dates by automation date. Per-day bold and italic flags win in the shown month.
    std::map<int32_t, DateLook> DateLooks;
    // A column of week numbers beside the grid (left of it, right when RightToLeft), one cell wide;
    // the day cells narrow to make room.
    bool WeekNumbersShown{};
    WeekNumberRule WeekNumbers{WeekNumberRule::Iso8601};
    // A mirrored layout for right-to-left languages: the first weekday in the rightmost column,
    // the week numbers right of the grid, the previous-month button on the right, and Left and
    // Right keys stepping in the visual direction. Texts are not mirrored, only placed.
    bool RightToLeft{};
    // No day is drawn selected: the host holds no date (a NULL from a model), though the control
    // keeps one. The focus frame stays on it, the day the keys move from.
    bool SelectionHidden{};
    // No navigation bar: its widgets hidden, the day names at the top and the grid taking the
    // bar's height.
    bool NavigationBarHidden{};
    // The host's window is disabled: the grid's, the day names' and the week numbers' texts in the
    // system's grey text, the arrows in their disabled pictures. Refusing input is the host's.
    bool Disabled{};
    // Every color from the system colors (which a host may take from its palette): the outline in
    // the 3-D dark shadow, the selected day on the highlight in the highlighted text, the today
    // frame in the highlight, neighbouring and unavailable days in the grey text, each text made
    // readable (4.5:1) on its face. With PaletteDayText and PaletteDayNameText the day and
    // day-name texts are the button text rather than DayColor and DayNameColor.
    bool PaletteLook{};
    bool PaletteDayText{};
    bool PaletteDayNameText{};
    // Texts fit their cells: day names too wide for their cells are drawn in the next shorter
    // format (the abbreviated names, then the short ones), and the day-name band is as tall as
    // its font needs, never less than designed.
    bool FitText{};
    SelectionMode Selection{SelectionMode::SingleDate};
    // In Range mode, the most days a range may span; 0 sets no limit.
    int32_t MaximumRangeLength{};
    // Several months at once, MonthColumns x MonthRows of them, each with its day names and grid;
    // the first has the navigation bar, the others a caption with their month. Each 1..4 and at
    // most 12 months: SetOptions clamps anything else (the columns first, then fewer rows).
    int32_t MonthColumns{1};
    int32_t MonthRows{1};

    bool operator==(const CalendarOptions&) const = default;
};

}  // namespace bv
