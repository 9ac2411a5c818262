// The days a user can reach: the host's date range and its filter of days never available, and
// where a step lands when its target is neither.
#include <utility>

#include "control/calendar.h"
#include "render/month_grid.h"

namespace bv {

namespace {

// How far a step with a direction looks for an available day: a filter that refuses every day
// costs a bounded search, after which the step does nothing.
constexpr int32_t kSearchDays = 366;

}  // namespace

void Calendar::SetDateFilter(DateFilter filter)
{
    m_state.DayFilter = std::move(filter);
    DateFilterChanged();
}

void Calendar::DateFilterChanged()
{
    m_site.Refresh();
    // Announced once the date is off a refused day, and also when that move fails, unless a
    // handler of the move closed the control.
    const Lifetime::Tracker alive = m_lifetime.Track();
    try {
        MoveOffUnavailableDate();
    } catch (...) {
        if (alive) Announce(CalendarSetting::DateFilter);
        throw;
    }
    if (alive) Announce(CalendarSetting::DateFilter);
}

bool Calendar::IsAvailableDate(double date) const
{
    return IsInDateRange(date) && IsAllowedByFilter(m_state, date);
}

void Calendar::MoveOffUnavailableDate()
{
    if (m_state.Year == 0 || IsAvailableDate(Value())) return;
    const std::optional<double> nearest = LandingDay(Value(), 0);
    if (nearest) SetDate(m_dates.DayOf(*nearest), m_dates.MonthOf(*nearest), m_dates.YearOf(*nearest));
}

// Outside the range the step ends at the range's nearest edge, as it always has, or at the first
// available day inward from it; inside, a refused target is passed over in the step's direction,
// or for a step to a month replaced by the nearest available day of that month.
std::optional<double> Calendar::LandingDay(double target, int32_t direction) const
{
    if (!IsInDateRange(target)) {
        const double edge = NearestInDateRange(target);
        if (IsAvailableDate(edge)) return edge;
        return FirstAvailableFrom(edge, edge > target ? +1 : -1);
    }
    if (direction != 0) return FirstAvailableFrom(target, direction > 0 ? +1 : -1);
    return NearestAvailableInMonth(target);
}

std::optional<double> Calendar::FirstAvailableFrom(double start, int32_t direction) const
{
    for (int32_t i = 0; i <= kSearchDays; ++i) {
        const double date = start + double(i) * direction;
        if (!IsInDateRange(date)) return std::nullopt;
        if (IsAllowedByFilter(m_state, date)) return date;
    }
    return std::nullopt;
}

// Ties go to the earlier day.
std::optional<double> Calendar::NearestAvailableInMonth(double target) const
{
    const int32_t month = m_dates.MonthOf(target);
    const int32_t year = m_dates.YearOf(target);
    const double first = m_dates.MakeDate(year, month, 1);
    const double last = first + DaysInMonth(month, year) - 1;
    for (double distance = 1; distance <= last - first; ++distance) {
        for (const double date : {target - distance, target + distance})
            if (date >= first && date <= last && IsAvailableDate(date)) return date;
    }
    return std::nullopt;
}

}  // namespace bv
