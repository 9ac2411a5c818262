// The state record of one Calendar, in declaration order. Every field is zero, false, empty or
// null at creation except ShowIterrationButtons, which starts true like the buttons it mirrors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi_types.h"
#include "platform/std_font.h"
#include "state/calendar_options.h"
#include "state/day_selection.h"

namespace bv {

struct CalendarState {
    int32_t Day{};                       // 1..DaysInMonth(Month, Year); changed only by SetDate
    int32_t Year{};                      // 100..9999
    int32_t Month{};                     // 1..12
    int32_t StartOfWeek{};               // 0 = the locale's first day, 1 = Sunday .. 7
    int32_t DayNameFormat{};             // 0 short, 1 medium, 2 long
    FontRef DayNameFont{};
    OLE_COLOR DayNameColor{};
    int16_t ShowIterrationButtons{-1};   // automation Boolean
    int16_t MonthReadOnly{};
    int16_t YearReadOnly{};
    int16_t Locked{};
    std::array<std::string, 12> MonthNames{};  // index 0 = January
    std::array<std::string, 7> DayNames{};     // index 0 = Sunday, whatever StartOfWeek is
    int32_t FittedDayNameFormat{};       // with the FitText option: the format whose names fit the cells
    FontRef DayFont{};
    OLE_COLOR DayColor{};
    std::array<int32_t, 32> DayBoldFlags{};    // by day 1..31: 0 follow DayFont, -1 on, 1 off
    std::array<int32_t, 32> DayItalicFlags{};
    int32_t CellWidth{};
    int32_t CellHeight{};
    // One month's share of the client area when several are shown (the whole client with one);
    // the areas below are the first month's, the others' lie whole panels from them.
    int32_t PanelWidth{};
    int32_t PanelHeight{};
    Rect NavigationArea{};
    Rect DayNameArea{};
    Rect DateArea{};
    Rect FocusRect{};                    // the selected cell inset by one pixel
    bool SyncingNavigation{};            // the control itself is writing the bar's widgets
    std::array<int32_t, 2> ChangedDays{};  // (previous day, new day) of the last same-month change
    // Set by SetDate for the repaint of a change within the month only: that paint draws the two
    // cells alone while the picture is current (render/painted_picture.h), else everything.
    bool RepaintChangedOnly{};
    // Set by SetSelection for its repaint, and by SetDate for a change into another shown month:
    // the cells whose look changed, as panel x 42 + cell (0..41 in the first panel), drawn instead
    // of the ChangedDays' while RepaintChangedOnly.
    std::vector<int32_t> ChangedCells{};
    CalendarOptions Options{};           // set by a host through SetOptions, never by automation
    DateFilter DayFilter{};              // set by a host through SetDateFilter; empty refuses nothing
    DaySelection Selection{};            // the days picked beyond the date; changed only by SetSelection
    // The month in the first panel (the one with the bar); the date's month is always one of the
    // MonthColumns x MonthRows months from it. With one month shown it is the date's month.
    int32_t FirstShownMonth{};           // 1..12
    int32_t FirstShownYear{};
};

}  // namespace bv
