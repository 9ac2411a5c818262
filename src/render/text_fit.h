// Texts measured against the cells they are drawn in: which day-name format fits a cell, the
// height the day-name band needs, and the client size at which every text of the calendar is
// whole. Used by the hosts' FitText option and their size hints; nothing here changes the state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/date_services.h"
#include "platform/export.h"
#include "platform/gdi_types.h"
#include "state/calendar_state.h"

namespace bv {

// Characters, not bytes, of a UTF-8 text: what the text calls count.
BV_EXPORT int CharacterCount(std::string_view text);

// Width and height in logical pixels of the text in the font; 0 x 0 without fonts.
BV_EXPORT Size TextExtentIn(const FontRef& font, std::string_view text);

// The caption of a weekday (1 = Sunday) in a day-name format: 0 the short one (the abbreviated
// name's first character), 1 the abbreviated name, 2 the full name; any other the short date.
BV_EXPORT std::string DayCaption(const DateServices& dates, int32_t weekday, int32_t format);

// The longest day-name format, from the state's own down to the short one, whose every name lies
// whole on a face of `cellWidth`; the short one when none does.
BV_EXPORT int32_t FittingDayNameFormat(const CalendarState& state, const DateServices& dates, int32_t cellWidth);

// The least client size at which the day numbers, the week numbers and the day names of `format`
// are whole in their cells, under the bar (when shown) and the day-name band as they stand.
// With `rowHeight`, the rows of the grid that tall rather than as tall as the day numbers need.
BV_EXPORT Size NeededClientSize(const CalendarState& state, const DateServices& dates, int32_t format, int32_t rowHeight = 0);

}  // namespace bv
