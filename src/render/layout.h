// Every place and size of the control lives here, in three phases: the child widgets' designed
// places (when they are created), the bands' fixed top edges (once, in Initialize) and the fit to
// the client area (on every size change). Painting and hit testing only read what these compute.
#pragma once

#include "platform/export.h"
#include "state/calendar_state.h"
#include "state/calendar_widgets.h"

namespace bv {

// A designed place in pixels at 96 dots per inch.
struct WidgetPlace {
    double left, top, width, height;
};

// The hidden focus box lies wholly left of the client area, so it is never seen.
inline constexpr WidgetPlace kFocusBoxPlace{-20, 60, 10, 19};
inline constexpr WidgetPlace kPreviousButtonPlace{4, 8, 17, 17};
inline constexpr WidgetPlace kMonthListPlace{24, 8, 113, 21};
inline constexpr WidgetPlace kYearBoxPlace{144, 8, 33, 19};
inline constexpr WidgetPlace kNextButtonPlace{184, 8, 17, 17};

// The top edges of the three bands, from the list's height and the text height of the control's
// own font, and the bar's widgets fitted to the bar's height. They stay for the instance's life.
void PlaceBands(CalendarState& state, const CalendarWidgets& widgets, double textHeight);

// The day-name band `height` pixels tall, the grid starting under it.
BV_EXPORT void SetDayNameBand(CalendarState& state, int32_t height);

// Whether the navigation bar is on show; without it the day names and the grid take its place.
BV_EXPORT bool IsNavigationBarShown(const CalendarState& state);

void LayoutCalendar(CalendarState& state, const CalendarWidgets& widgets, double clientWidth, double clientHeight);

}  // namespace bv
