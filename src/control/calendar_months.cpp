// Several months shown at once: the view (the first month shown) that follows the date, and the
// panels' places and cells as hosts and screen readers ask for them.
#include <algorithm>
#include <utility>

#include "control/calendar.h"
#include "host/guard.h"
#include "render/layout.h"
#include "render/month_grid.h"

namespace bv {

namespace {

// Months counted from January of year 0, so that a view is one number.
constexpr int32_t kFirstViewMonth = 100 * 12;
constexpr int32_t kLastViewMonth = 9999 * 12 + 11;

int32_t MonthNumber(int32_t year, int32_t month) { return year * 12 + month - 1; }

}  // namespace

int32_t Calendar::ShownMonthCount() const { return bv::ShownMonthCount(m_state); }

YearMonthDay Calendar::ShownMonth(int32_t index) const { return PanelMonth(m_state, index); }

Rect Calendar::MonthDayNameArea(int32_t index) const
{
    if (index < 0 || index >= ShownMonthCount()) return {};
    return ShiftedRect(m_state.DayNameArea, PanelOffset(m_state, index));
}

Rect Calendar::MonthDateArea(int32_t index) const
{
    if (index < 0 || index >= ShownMonthCount()) return {};
    return ShiftedRect(m_state.DateArea, PanelOffset(m_state, index));
}

Rect Calendar::MonthCaptionArea(int32_t index) const
{
    if (index < 0 || index >= ShownMonthCount() || !IsNavigationBarShown(m_state)) return {};
    return ShiftedRect(m_state.NavigationArea, PanelOffset(m_state, index));
}

double Calendar::DateOfCell(int32_t index, int32_t cell, bool& isShown) const
{
    isShown = false;
    if (index < 0 || index >= ShownMonthCount() || cell < 0 || cell >= kGridCells) return 0;
    const MonthGrid grid = PanelGrid(m_state, m_dates, index);
    const GridCell shown = grid.Cell(cell);
    if (!shown.isInDateRange) return 0;
    const YearMonthDay date = grid.DateOf(cell);
    isShown = ShownMonthCount() == 1 || shown.month == CellMonth::Shown;
    return m_dates.MakeDate(date.year, date.month, date.day);
}

Rect Calendar::CellRect(int32_t index, int32_t cell) const
{
    if (index < 0 || index >= ShownMonthCount() || cell < 0 || cell >= kGridCells) return {};
    return PanelCellBounds(m_state, index, cell);
}

Calendar::ViewRequest::ViewRequest(std::optional<int32_t>& request, Lifetime::Tracker alive, int32_t year,
                                   int32_t month)
    : m_request(request), m_alive(std::move(alive))
{
    m_request = MonthNumber(year, month);
}

std::optional<int32_t> Calendar::ViewFor(int32_t year, int32_t month, std::optional<int32_t> request) const
{
    const int32_t count = ShownMonthCount();
    const int32_t date = MonthNumber(year, month);
    const int32_t was = m_state.FirstShownMonth == 0 ? -1 : MonthNumber(m_state.FirstShownYear, m_state.FirstShownMonth);
    int32_t first = was < 0 ? date : was;
    // A view the bar asked for, when the date it moved lies in it; else just enough of a scroll.
    if (request && date >= *request && date < *request + count) first = *request;
    if (date < first) first = date;
    if (date > first + count - 1) first = date - (count - 1);
    // The last month shown stays within the years the date model holds.
    first = std::clamp(first, kFirstViewMonth, std::max(kFirstViewMonth, kLastViewMonth - (count - 1)));
    if (first == was) return std::nullopt;
    return first;
}

bool Calendar::FollowDateWithView()
{
    const std::optional<int32_t> first = ViewFor(m_state.Year, m_state.Month);
    if (first) SetFirstShown(*first);
    return first.has_value();
}

void Calendar::SetFirstShown(int32_t first)
{
    m_state.FirstShownYear = first / 12;
    m_state.FirstShownMonth = first % 12 + 1;
}

}  // namespace bv
