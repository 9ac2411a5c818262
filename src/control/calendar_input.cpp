// The user's input: hit testing, the grid's keys and focus frame, and the navigation bar.
// Handlers let no error escape: a refused or impossible change leaves the date as it was.
#include "control/calendar.h"

#include <array>
#include <cmath>
#include <utility>

#include "host/guard.h"
#include "host/key_codes.h"
#include "platform/automation_error.h"
#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "render/layout.h"
#include "render/month_grid.h"

namespace bv {

namespace {

// One row per key and modifier, tested top to bottom within a key; the first match decides.
enum class KeyAction { Step, StartOfMonth, EndOfMonth, StartOfYear, EndOfYear };
enum class DateStep { None, Day, Week, Month, Year };
struct KeyRule {
    int16_t KeyCode;
    int16_t Modifier;  // 0: matches whatever is held
    KeyAction Action;
    DateStep Step;
    int32_t Amount;
    bool PageKey = false;  // only with the PageKeysMoveMonths option
};
constexpr std::array<KeyRule, 16> kKeyTable{{
    {kKeyLeft, kShiftBit, KeyAction::Step, DateStep::Month, -1},
    {kKeyLeft, kCtrlBit, KeyAction::Step, DateStep::Year, -1},
    {kKeyLeft, 0, KeyAction::Step, DateStep::Day, -1},
    {kKeyRight, kShiftBit, KeyAction::Step, DateStep::Month, +1},
    {kKeyRight, kCtrlBit, KeyAction::Step, DateStep::Year, +1},
    {kKeyRight, 0, KeyAction::Step, DateStep::Day, +1},
    {kKeyUp, 0, KeyAction::Step, DateStep::Week, -1},
    {kKeyDown, 0, KeyAction::Step, DateStep::Week, +1},
    {kKeyHome, kCtrlBit, KeyAction::StartOfYear, DateStep::None, 0},
    {kKeyHome, 0, KeyAction::StartOfMonth, DateStep::None, 0},
    {kKeyEnd, kCtrlBit, KeyAction::EndOfYear, DateStep::None, 0},
    {kKeyEnd, 0, KeyAction::EndOfMonth, DateStep::None, 0},
    {kKeyPageUp, kShiftBit, KeyAction::Step, DateStep::Year, -1, true},
    {kKeyPageUp, 0, KeyAction::Step, DateStep::Month, -1, true},
    {kKeyPageDown, kShiftBit, KeyAction::Step, DateStep::Year, +1, true},
    {kKeyPageDown, 0, KeyAction::Step, DateStep::Month, +1, true},
}};

// The interval of the date services that moves a date by one step.
const char* IntervalOf(DateStep step)
{
    switch (step) {
    case DateStep::Day: return "d";
    case DateStep::Week: return "ww";
    case DateStep::Month: return "m";
    case DateStep::Year: return "yyyy";
    case DateStep::None: break;
    }
    RaisePlatformError(kErrInvalidCall);
}

// The keys Shift extends a range with.
bool IsExtendingKey(int16_t keyCode)
{
    return keyCode == kKeyLeft || keyCode == kKeyRight || keyCode == kKeyUp || keyCode == kKeyDown ||
           keyCode == kKeyHome || keyCode == kKeyEnd || keyCode == kKeyPageUp || keyCode == kKeyPageDown;
}

const KeyRule* FindKeyRule(int16_t keyCode, int16_t shift, bool pageKeys)
{
    for (const auto& rule : kKeyTable)
        if (rule.KeyCode == keyCode && (!rule.PageKey || pageKeys) &&
            (rule.Modifier == 0 || (shift & rule.Modifier) != 0))
            return &rule;
    return nullptr;
}

// Brings a widget of the bar back in step with the shown date when a handler ends, however it
// ends, unless an event handler closed the control meanwhile.
template <class Restore>
class BackInStepOnExit {
public:
    BackInStepOnExit(Lifetime::Tracker alive, Restore restore) : m_alive(std::move(alive)), m_restore(std::move(restore)) {}
    ~BackInStepOnExit()
    {
        if (m_alive) IgnoringAnyError(m_restore);
    }
    BackInStepOnExit(const BackInStepOnExit&) = delete;
    BackInStepOnExit& operator=(const BackInStepOnExit&) = delete;

private:
    Lifetime::Tracker m_alive;
    Restore m_restore;
};

// A ceiling-based cell index: a cell owns its right and bottom boundary line.
int32_t CellIndex(int32_t offset, int32_t cellSize)
{
    int32_t index = CheckedSub(offset / cellSize, 1);
    if (offset % cellSize > 0) index = CheckedAdd(index, 1);
    return index;
}

}  // namespace

int32_t Calendar::PanelAt(int32_t x, int32_t y, int32_t& localX, int32_t& localY) const
{
    localX = x;
    localY = y;
    // One month is the whole client area, as it always was.
    if (ShownMonthCount() == 1) return 0;
    const int32_t columns = m_state.Options.MonthColumns;
    const int32_t width = m_state.PanelWidth;
    const int32_t height = m_state.PanelHeight;
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return -1;
    const int32_t drawn = x / width;
    const int32_t row = y / height;
    if (drawn >= columns || row >= m_state.Options.MonthRows) return -1;
    const int32_t index = row * columns + (m_state.Options.RightToLeft ? columns - 1 - drawn : drawn);
    const PanelShift shift = PanelOffset(m_state, index);
    localX = CheckedSub(x, shift.dx);
    localY = CheckedSub(y, shift.dy);
    return index;
}

void Calendar::HitTest(int32_t x, int32_t y, int32_t& area, double& hitDate) const
{
    int32_t localX = 0;
    int32_t localY = 0;
    const int32_t index = PanelAt(x, y, localX, localY);
    if (index < 0) {
        area = calUnknownArea;
        return;
    }
    HitInPanel(index, localX, localY, area, hitDate);
}

void Calendar::HitInPanel(int32_t index, int32_t x, int32_t y, int32_t& area, double& hitDate) const
{
    const auto& nav = m_state.NavigationArea;
    const auto& names = m_state.DayNameArea;
    const auto& grid = m_state.DateArea;
    if (x > nav.Right) {
        area = calUnknownArea;
    } else if (IsNavigationBarShown(m_state) && nav.Top <= y && y <= nav.Bottom) {
        area = calNavigationArea;
    } else if (names.Top <= y && y <= names.Bottom) {
        area = calDayNameArea;
    } else if (y < grid.Top || y > grid.Bottom || m_state.CellWidth <= 0 || m_state.CellHeight <= 0) {
        area = calUnknownArea;
    } else {
        const int32_t row = CellIndex(CheckedSub(y, grid.Top), m_state.CellHeight);
        const int32_t drawn = CellIndex(CheckedSub(x, grid.Left), m_state.CellWidth);
        // Only the 42 cells on show have a date, and of them only those within the years
        // 100..9999 (with several months, only the panel's own days); the margins around them
        // and the other cells have none.
        if (row < 0 || row >= kGridRows || drawn < 0 || drawn >= kGridColumns) {
            area = calUnknownArea;
            return;
        }
        const int32_t k = row * kGridColumns + DrawnColumn(m_state, drawn);
        bool isShown = false;
        const double date = DateOfCell(index, k, isShown);
        if (!isShown) {
            area = calUnknownArea;
            return;
        }
        hitDate = date;
        area = calDateArea;
    }
}

bool Calendar::HitWeekNumber(int32_t x, int32_t y, double& firstDay) const
{
    int32_t localX = 0;
    int32_t localY = 0;
    const int32_t index = PanelAt(x, y, localX, localY);
    return index >= 0 && HitWeekNumberInPanel(index, localX, localY, firstDay);
}

bool Calendar::HitWeekNumberInPanel(int32_t index, int32_t x, int32_t y, double& firstDay) const
{
    const auto& grid = m_state.DateArea;
    const int32_t q = m_state.CellWidth;
    if (!m_state.Options.WeekNumbersShown || q <= 0 || m_state.CellHeight <= 0) return false;
    // The column owns its right boundary line, as the cells do.
    const int32_t left = WeekColumnLeft(m_state);
    if (x <= left || x > CheckedAdd(left, q) || y <= grid.Top || y > grid.Bottom) return false;
    const int32_t row = CellIndex(CheckedSub(y, grid.Top), m_state.CellHeight);
    if (row < 0 || row >= kGridRows) return false;
    const MonthGrid shown = PanelGrid(m_state, m_dates, index);
    for (int32_t k = row * kGridColumns; k < (row + 1) * kGridColumns; ++k) {
        if (shown.Cell(k).month != CellMonth::Shown) continue;
        const YearMonthDay date = shown.DateOf(k);
        const double serial = m_dates.MakeDate(date.year, date.month, date.day);
        if (!IsAvailableDate(serial)) continue;
        firstDay = serial;
        return true;
    }
    return false;
}

Calendar::PointHit Calendar::HitAt(int32_t x, int32_t y) const
{
    PointHit hit;
    int32_t localX = 0;
    int32_t localY = 0;
    const int32_t index = PanelAt(x, y, localX, localY);
    if (index < 0) return hit;
    // One month answers for any point, as the client area is all its own.
    hit.MonthIndex = index;
    int32_t area = calUnknownArea;
    HitInPanel(index, localX, localY, area, hit.Date);
    hit.Area = static_cast<HitArea>(area);
    if (hit.Area == HitArea::Unknown) hit.IsWeekNumber = HitWeekNumberInPanel(index, localX, localY, hit.Date);
    return hit;
}

void Calendar::OnFocusKeyDown(int16_t keyCode, int16_t shift)
{
    // Right to left, the day after lies to the left: the arrows trade their steps, modifiers and all.
    if (m_state.Options.RightToLeft && (keyCode == kKeyLeft || keyCode == kKeyRight))
        keyCode = keyCode == kKeyLeft ? kKeyRight : kKeyLeft;
    const SelectionMode mode = m_state.Options.Selection;
    if (mode == SelectionMode::MultipleDates && keyCode == kKeySpace) {
        IgnoringAnyError([&] { PickOnSpace(shift); });
        return;
    }
    // In Range mode Shift extends the range: the key steps as it does without Shift, the page
    // keys a month whatever the option says.
    const bool isExtending = mode == SelectionMode::Range && (shift & kShiftBit) != 0 && IsExtendingKey(keyCode);
    const int16_t stepShift = isExtending ? static_cast<int16_t>(shift & ~kShiftBit) : shift;
    const KeyRule* rule = FindKeyRule(keyCode, stepShift, m_state.Options.PageKeysMoveMonths || isExtending);
    if (!rule) return;
    IgnoringAnyError([&] {
        const double before = Value();
        const int32_t year = m_state.Year;
        const Lifetime::Tracker alive = m_lifetime.Track();
        switch (rule->Action) {
        case KeyAction::Step: {
            // At the date range's edge a step stops there; the arithmetic's own limits still fail.
            // A day or a week step passes over refused days; a month or a year step looks in its month.
            const bool isDayStep = rule->Step == DateStep::Day || rule->Step == DateStep::Week;
            StepTo(m_dates.AddToDate(IntervalOf(rule->Step), rule->Amount, Value()), isDayStep ? rule->Amount : 0);
            break;
        }
        case KeyAction::StartOfMonth: StepTo(1, m_state.Month, year, +1); break;
        case KeyAction::EndOfMonth: StepTo(DaysInMonth(m_state.Month, year), m_state.Month, year, -1); break;
        case KeyAction::StartOfYear: StepTo(1, 1, year, +1); break;
        case KeyAction::EndOfYear: StepTo(31, 12, year, -1); break;
        }
        if (alive && m_state.Locked == 0) PickAfterStep(before, isExtending);
    });
}

void Calendar::OnFocusGotFocus()
{
    // The frame inverts, so drawing it again removes it: no repaint is needed either way.
    DrawFocusRect(m_site.Window().Dc(), &m_state.FocusRect);
}

void Calendar::OnFocusLostFocus()
{
    DrawFocusRect(m_site.Window().Dc(), &m_state.FocusRect);
}

void Calendar::OnMonthClick()
{
    if (m_state.SyncingNavigation) return;
    // Whether the month was taken, vetoed, refused, wholly outside the range or failed, the list
    // ends on the shown one: it never names a month the grid does not show.
    const BackInStepOnExit showsMonth(m_lifetime.Track(), [this] { ShowMonthInList(); });
    IgnoringAnyError([&] {
        if (m_state.Locked != 0) ShowMonthInList();
        // The month chosen becomes the first one shown, the date moved into it.
        const int32_t month = m_widgets.cbxMonth->ListIndex() + 1;
        if (month < 1 || month > 12) return;
        const ViewRequest view(m_viewRequest, m_lifetime.Track(), BarYear(), month);
        StepTo(m_state.Day, month, BarYear());
    });
}

void Calendar::ShowMonthInList()
{
    if (m_widgets.cbxMonth->ListIndex() == BarMonth() - 1) return;
    SyncingScope syncing(m_state);
    m_widgets.cbxMonth->SetListIndex(BarMonth() - 1);
}

void Calendar::TakeTypedYear(double number)
{
    const double year = RoundHalfEven(number);
    // Whether the year was taken, vetoed, refused or no year at all, the box ends on the shown one.
    const BackInStepOnExit showsYear(m_lifetime.Track(), [this] { ShowYearInBox(); });
    if (year < 100 || year > 9999) return;
    // The box shows the first month's year; the date moves as many years as the view does.
    const auto typed = static_cast<int32_t>(year);
    const int32_t dateYear = m_state.Year + (typed - BarYear());
    if (dateYear < 100 || dateYear > 9999) return;
    const ViewRequest view(m_viewRequest, m_lifetime.Track(), typed, BarMonth());
    StepTo(m_state.Day, m_state.Month, dateYear);
}

void Calendar::ShowYearInBox()
{
    const std::string shown = std::to_string(BarYear());
    if (m_widgets.txtYear->Text() != shown) m_widgets.txtYear->SetText(shown);
}

void Calendar::OnYearKeyPress(int16_t& keyAscii)
{
    if (m_state.SyncingNavigation) return;
    if (keyAscii == kKeyEscape) {
        // Escape cancels an unfinished year: the shown one comes back, selected, and nothing is
        // taken. With nothing to cancel it goes on as any other key (to close a dialog, say).
        if (m_widgets.txtYear->Text() == std::to_string(BarYear())) return;
        IgnoringAnyError([&] {
            ShowYearInBox();
            OnYearGotFocus();
        });
        keyAscii = 0;
        return;
    }
    if (keyAscii != kKeyReturn) return;
    IgnoringAnyError([&] { TakeTypedYear(DateServices::LeadingNumber(m_widgets.txtYear->Text())); });
    keyAscii = 0;
}

void Calendar::OnYearLostFocus()
{
    IgnoringAnyError([&] {
        const double typed = DateServices::LeadingNumber(m_widgets.txtYear->Text());
        if (typed != BarYear())
            TakeTypedYear(typed);
        else
            ShowYearInBox();  // "1e3" while 1000 is shown
    });
}

void Calendar::OnYearGotFocus()
{
    m_widgets.txtYear->SetSelStart(0);
    m_widgets.txtYear->SetSelLength(static_cast<int>(m_widgets.txtYear->Text().size()));
}

void Calendar::OnStepMonth(int32_t amount)
{
    IgnoringAnyError([&] {
        const Lifetime::Tracker alive = m_lifetime.Track();
        StepMonths(amount);
        if (alive) m_widgets.ctlFocus->SetFocus();
    });
}

bool Calendar::StepMonths(int32_t amount)
{
    const double before = Value();
    const double moved = m_dates.AddToDate(IntervalOf(DateStep::Month), amount, before);
    const Lifetime::Tracker alive = m_lifetime.Track();
    // The view moves with the date, by as many months.
    const int32_t first = BarYear() * 12 + BarMonth() - 1 + amount;
    const ViewRequest view(m_viewRequest, m_lifetime.Track(), first / 12, first % 12 + 1);
    StepTo(moved);
    return alive && Value() != before;  // a handler may have closed the control
}

bool Calendar::ShowMonth(int32_t month, int32_t year)
{
    if (month < 1 || month > 12 || year < 100 || year > 9999) return false;
    if (month == BarMonth() && year == BarYear()) return false;
    const double before = Value();
    const Lifetime::Tracker alive = m_lifetime.Track();
    const ViewRequest view(m_viewRequest, m_lifetime.Track(), year, month);
    StepTo(m_state.Day, month, year);
    return alive && Value() != before;
}

}  // namespace bv
