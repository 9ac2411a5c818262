// The host's options: the date range that the date path and the user's steps keep to, and the
// arrows of a mirrored bar.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "control/calendar.h"
#include "host/guard.h"
#include "render/month_grid.h"
#include "resources/arrow_pictures.h"

namespace bv {

namespace {

// A date the date model holds, or the nearest one; a NaN bound falls back to `fallback`.
double HeldDate(double date, double fallback)
{
    if (std::isnan(date)) return fallback;
    return std::clamp(std::floor(date), CalendarOptions::kFirstDate, CalendarOptions::kLastDate);
}

// The settings that differ between two sets of options, in the order of their fields.
std::vector<CalendarSetting> ChangedOptions(const CalendarOptions& was, const CalendarOptions& is)
{
    const std::pair<bool, CalendarSetting> fields[] = {
        {was.PageKeysMoveMonths != is.PageKeysMoveMonths, CalendarSetting::PageKeysMoveMonths},
        {was.MinimumDate != is.MinimumDate || was.MaximumDate != is.MaximumDate, CalendarSetting::DateRange},
        {was.TodayMarked != is.TodayMarked, CalendarSetting::TodayMarked},
        {was.DateLooks != is.DateLooks, CalendarSetting::DateLooks},
        {was.WeekNumbersShown != is.WeekNumbersShown, CalendarSetting::WeekNumbersShown},
        {was.WeekNumbers != is.WeekNumbers, CalendarSetting::WeekNumbers},
        {was.RightToLeft != is.RightToLeft, CalendarSetting::RightToLeft},
        {was.SelectionHidden != is.SelectionHidden, CalendarSetting::SelectionHidden},
        {was.NavigationBarHidden != is.NavigationBarHidden, CalendarSetting::NavigationBarHidden},
        {was.Selection != is.Selection, CalendarSetting::SelectionMode},
        {was.MaximumRangeLength != is.MaximumRangeLength, CalendarSetting::MaximumRangeLength},
        {was.MonthColumns != is.MonthColumns || was.MonthRows != is.MonthRows, CalendarSetting::MonthsShown},
    };
    std::vector<CalendarSetting> changed;
    for (const auto& [differs, setting] : fields)
        if (differs) changed.push_back(setting);
    return changed;
}

constexpr int32_t kMostMonthColumns = 4;
constexpr int32_t kMostMonthRows = 4;
constexpr int32_t kMostShownMonths = 12;

void ClampMonthsShown(CalendarOptions& options)
{
    options.MonthColumns = std::clamp(options.MonthColumns, 1, kMostMonthColumns);
    options.MonthRows = std::clamp(options.MonthRows, 1, kMostMonthRows);
    while (options.MonthColumns * options.MonthRows > kMostShownMonths) --options.MonthRows;
}

}  // namespace

bool Calendar::IsInDateRange(double date) const
{
    return date >= m_state.Options.MinimumDate && date <= m_state.Options.MaximumDate;
}

double Calendar::NearestInDateRange(double date) const
{
    return std::clamp(date, m_state.Options.MinimumDate, m_state.Options.MaximumDate);
}

void Calendar::SetOptions(const CalendarOptions& options)
{
    CalendarOptions taken = options;
    taken.MinimumDate = HeldDate(options.MinimumDate, CalendarOptions::kFirstDate);
    taken.MaximumDate = HeldDate(options.MaximumDate, CalendarOptions::kLastDate);
    if (taken.MaximumDate < taken.MinimumDate) taken.MaximumDate = taken.MinimumDate;
    if (taken == m_state.Options) return;
    if (taken.MaximumRangeLength < 0) taken.MaximumRangeLength = 0;
    ClampMonthsShown(taken);
    if (taken == m_state.Options) return;
    std::vector<CalendarSetting> changed = ChangedOptions(m_state.Options, taken);
    // Another mode starts with nothing picked; a longest range applies to the next pick.
    if (taken.Selection != m_state.Options.Selection) {
        if (!m_state.Selection.IsEmpty()) changed.push_back(CalendarSetting::Selection);
        m_state.Selection = {};
        m_isDragging = false;
    }
    const bool mirrors = taken.RightToLeft != m_state.Options.RightToLeft;
    const bool greys = taken.Disabled != m_state.Options.Disabled;
    const bool regroups =
        taken.MonthColumns != m_state.Options.MonthColumns || taken.MonthRows != m_state.Options.MonthRows;
    const bool relayout = mirrors || regroups || taken.WeekNumbersShown != m_state.Options.WeekNumbersShown ||
                          taken.NavigationBarHidden != m_state.Options.NavigationBarHidden ||
                          taken.FitText != m_state.Options.FitText;
    m_state.Options = std::move(taken);
    m_picture.isStale = true;
    if (mirrors || greys) PointArrowsOutward();
    // Fewer months may leave the date out of view.
    if (regroups && m_state.Year != 0 && FollowDateWithView()) {
        SyncNavigation(BarMonth(), BarYear());
        changed.push_back(CalendarSetting::ShownMonths);
    }
    if (relayout) Resize();
    m_site.Refresh();
    // The change is complete once the date is back in the range; the options are announced
    // also when that move fails, since they are taken either way.
    const Lifetime::Tracker alive = m_lifetime.Track();
    const auto announce = [&] {
        for (const CalendarSetting setting : changed) {
            if (!alive) return;  // a handler of the move, or a listener of a notice, closed the control
            Announce(setting);
        }
    };
    try {
        MoveOffUnavailableDate();
    } catch (...) {
        announce();
        throw;
    }
    announce();
}

void Calendar::SetDateLook(int32_t date, const DateLook* look)
{
    std::map<int32_t, DateLook>& looks = m_state.Options.DateLooks;
    const auto found = looks.find(date);
    if (look == nullptr) {
        if (found == looks.end()) return;
        looks.erase(found);
    } else if (found == looks.end()) {
        looks.emplace(date, *look);
    } else if (found->second == *look) {
        return;
    } else {
        found->second = *look;
    }
    if (m_state.Year != 0) {  // else nothing is painted yet
        bool isInGrid = true;  // a grid that cannot be worked out is repainted all the same
        IgnoringAnyError([&] {
            const int32_t last = ShownMonthCount() - 1;
            const YearMonthDay first = PanelMonth(m_state, 0);
            const YearMonthDay final = PanelMonth(m_state, last);
            const double firstCell =
                m_dates.MakeDate(first.year, first.month, 1) - PanelGrid(m_state, m_dates, 0).LeadingCells();
            const double lastCell = m_dates.MakeDate(final.year, final.month, 1) -
                                    PanelGrid(m_state, m_dates, last).LeadingCells() + kGridCells;
            isInGrid = date >= firstCell && date < lastCell;
        });
        if (isInGrid) m_site.Refresh();
    }
    Announce(CalendarSetting::DateLooks);
}

void Calendar::PointArrowsOutward()
{
    IgnoringAnyError([&] {
        // Each button's arrow points to its own edge of the bar; locked, it keeps its arrow, and
        // only in a disabled window is it greyed.
        const bool mirrored = m_state.Options.RightToLeft;
        const Picture previous = mirrored ? NextArrowPicture() : PreviousArrowPicture();
        const Picture next = mirrored ? PreviousArrowPicture() : NextArrowPicture();
        const bool disabled = m_state.Options.Disabled;
        m_widgets.btnPrev->SetPicture(previous);
        m_widgets.btnPrev->SetDisabledPicture(disabled ? DisabledPictureOf(previous) : previous);
        m_widgets.btnNext->SetPicture(next);
        m_widgets.btnNext->SetDisabledPicture(disabled ? DisabledPictureOf(next) : next);
        // The left-to-right layout leaves this button where it was designed, so it goes back there.
        if (!mirrored) m_widgets.btnPrev->SetLeft(m_state.NavigationArea.Left);
    });
}

bool Calendar::StepTo(int32_t day, int32_t month, int32_t year, int32_t direction)
{
    const double target = m_dates.MakeDate(year, month, std::min(day, DaysInMonth(month, year)));
    if (IsAvailableDate(target)) {
        SetDate(day, month, year);
        return true;
    }
    const std::optional<double> landing = LandingDay(target, direction);
    if (!landing || *landing == Value()) return false;
    SetDate(m_dates.DayOf(*landing), m_dates.MonthOf(*landing), m_dates.YearOf(*landing));
    return true;
}

bool Calendar::StepTo(double date, int32_t direction)
{
    return StepTo(m_dates.DayOf(date), m_dates.MonthOf(date), m_dates.YearOf(date), direction);
}

}  // namespace bv
