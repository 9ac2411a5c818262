#include "render/layout.h"

#include "platform/checked_math.h"
#include "render/month_grid.h"

#include <algorithm>

namespace bv {

namespace {

// The one pixel of the outline around each month's block.
constexpr int32_t kMargin = 1;

}  // namespace

void PlaceBands(CalendarState& state, const CalendarWidgets& widgets, double textHeight)
{
    auto& nav = state.NavigationArea;
    nav.Left = kMargin;
    nav.Top = kMargin;
    nav.Bottom = RoundToLong(widgets.cbxMonth->Height() + 4);
    auto& names = state.DayNameArea;
    names.Left = kMargin;
    names.Top = nav.Bottom;
    names.Bottom = RoundToLong(textHeight + names.Top + 6);
    state.DateArea.Left = kMargin;
    state.DateArea.Top = names.Bottom;

    const double barHeight = nav.Bottom - nav.Top;
    widgets.btnPrev->Move(nav.Left, nav.Top, widgets.btnPrev->Width(), barHeight);
    widgets.btnNext->SetTop(nav.Top);
    widgets.btnNext->SetHeight(barHeight);
    widgets.cbxMonth->SetLeft(widgets.btnPrev->Width() + nav.Left + 2);
    widgets.cbxMonth->SetTop(nav.Top + 2);
    widgets.txtYear->SetHeight(widgets.cbxMonth->Height());
    widgets.txtYear->SetTop(nav.Top + 2);
}

namespace {

// The left-to-right places mirrored about the bar's middle: the year box beside the next-month
// button, the month list from it up to the previous-month button, so that read from the right
// the bar is in the usual order.
void PlaceMirroredMonthAndYear(const CalendarState& state, const CalendarWidgets& widgets)
{
    const auto& nav = state.NavigationArea;
    auto& month = *widgets.cbxMonth;
    auto& year = *widgets.txtYear;
    const bool buttons = state.ShowIterrationButtons != 0;
    year.SetLeft(buttons ? widgets.btnNext->Left() + widgets.btnNext->Width() + 2 : nav.Left + 2);
    month.SetLeft(year.Left() + year.Width());
    const double monthWidth = (buttons ? widgets.btnPrev->Left() : nav.Right) - 2 - month.Left();
    if (monthWidth < 0) return;
    month.SetWidth(monthWidth);
}

// Without the bar the day names move up into its place, the grid after them; with it they go back
// under it. The bands keep their heights, and the bar keeps its own for when it comes back.
void PlaceBandsUnderBar(CalendarState& state)
{
    auto& names = state.DayNameArea;
    const int32_t top = state.Options.NavigationBarHidden ? state.NavigationArea.Top : state.NavigationArea.Bottom;
    if (names.Top == top) return;
    names.Bottom = CheckedAdd(top, CheckedSub(names.Bottom, names.Top));
    names.Top = top;
    state.DateArea.Top = names.Bottom;
}

// The bar's widgets as the bar's settings show them; none while the bar is hidden.
void ShowBarWidgets(const CalendarState& state, const CalendarWidgets& widgets)
{
    const bool bar = !state.Options.NavigationBarHidden;
    widgets.btnPrev->SetVisible(bar && state.ShowIterrationButtons != 0);
    widgets.btnNext->SetVisible(bar && state.ShowIterrationButtons != 0);
    widgets.cbxMonth->SetVisible(bar && state.MonthReadOnly == 0);
    widgets.txtYear->SetVisible(bar && state.YearReadOnly == 0);
}

}  // namespace

void SetDayNameBand(CalendarState& state, int32_t height)
{
    state.DayNameArea.Bottom = CheckedAdd(state.DayNameArea.Top, height);
    state.DateArea.Top = state.DayNameArea.Bottom;
}

bool IsNavigationBarShown(const CalendarState& state) { return !state.Options.NavigationBarHidden; }

void LayoutCalendar(CalendarState& state, const CalendarWidgets& widgets, double clientWidth, double clientHeight)
{
    // Several months share the client area in equal panels, each laid out as one calendar in the
    // whole area would be; the state holds the first panel's areas, right to left the top-right.
    const int32_t columns = std::max(state.Options.MonthColumns, 1);
    const int32_t rows = std::max(state.Options.MonthRows, 1);
    const int32_t width = RoundToLong(clientWidth) / columns;
    const int32_t height = RoundToLong(clientHeight) / rows;
    state.PanelWidth = width;
    state.PanelHeight = height;

    // One pixel of margin on each side; the bands are exactly seven cells wide, or eight with the
    // week numbers, whose column comes before the day names and the grid (after them when right
    // to left: the day names and the grid then end a cell before the bar does).
    const bool rightToLeft = state.Options.RightToLeft;
    // Only a bar that was hidden has widgets to show again.
    const bool barReturns = !state.Options.NavigationBarHidden && state.DayNameArea.Top != state.NavigationArea.Bottom;
    PlaceBandsUnderBar(state);
    if (barReturns) ShowBarWidgets(state, widgets);
    const bool weeks = state.Options.WeekNumbersShown;
    const int32_t cellColumns = kGridColumns + (weeks ? 1 : 0);
    const int32_t q = CheckedSub(width, CheckedMul(2, kMargin)) / cellColumns;
    const int32_t bandWidth = CheckedMul(cellColumns, q);
    const int32_t margin = rightToLeft ? CheckedAdd(kMargin, CheckedMul(columns - 1, width)) : kMargin;
    state.NavigationArea.Left = margin;
    state.DayNameArea.Left = weeks && !rightToLeft ? CheckedAdd(margin, q) : margin;
    state.DateArea.Left = state.DayNameArea.Left;
    state.NavigationArea.Right = CheckedAdd(state.NavigationArea.Left, bandWidth);
    state.DayNameArea.Right = CheckedAdd(state.DayNameArea.Left, CheckedMul(kGridColumns, q));
    state.DateArea.Right = state.DayNameArea.Right;
    state.DateArea.Bottom = height;
    state.CellWidth = q;
    state.CellHeight = CheckedSub(height, state.DateArea.Top) / kGridRows;

    const auto& nav = state.NavigationArea;
    auto& next = *widgets.btnNext;
    auto& prev = *widgets.btnPrev;
    auto& month = *widgets.cbxMonth;
    auto& year = *widgets.txtYear;
    // Right to left the bar is mirrored: the next-month button at its left edge, the previous-
    // month button at its right edge.
    if (rightToLeft) {
        next.SetLeft(nav.Left);
        prev.SetLeft(nav.Right - prev.Width());
    } else {
        prev.SetLeft(nav.Left);  // back from a right-to-left place, which several months shift
        next.SetLeft(nav.Right - next.Width());
    }

    if (state.Options.NavigationBarHidden) {
        ShowBarWidgets(state, widgets);
        return;
    }
    const bool crowded = prev.Width() + next.Width() + year.Width() + 10 >= nav.Right - nav.Left;
    if (crowded && state.ShowIterrationButtons != 0) {
        month.SetVisible(false);
        year.SetVisible(false);
        return;
    }
    if (state.MonthReadOnly == 0) month.SetVisible(true);
    if (state.YearReadOnly == 0) year.SetVisible(true);
    if (rightToLeft) {
        PlaceMirroredMonthAndYear(state, widgets);
        return;
    }
    if (state.ShowIterrationButtons != 0) {
        month.SetLeft(prev.Width() + nav.Left + 2);
        year.SetLeft(next.Left() - year.Width() - 2);
    } else {
        month.SetLeft(nav.Left + 2);
        year.SetLeft(nav.Right - year.Width() - 2);
    }
    // Too narrow a bar would give the list a negative width; it keeps the one it has.
    const double monthWidth = year.Left() - month.Left();
    if (monthWidth < 0) return;
    month.SetWidth(monthWidth);
}

}  // namespace bv
