// The month-view Calendar control: its state record, its automation members and the host
// callbacks. Every change of the selected date goes through SetDate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "automation/calendar_interface.h"
#include "control/calendar_setting.h"
#include "control/res_loader.h"
#include "host/control_site.h"
#include "host/lifetime.h"
#include "platform/export.h"
#include "render/painted_picture.h"
#include "state/calendar_state.h"
#include "state/calendar_widgets.h"

namespace bv {

// The parts of the calendar a point may lie on, numbered as automation's HitTest answers.
enum class HitArea : int32_t {
    Navigation = calNavigationArea,
    DayNames = calDayNameArea,
    Dates = calDateArea,
    Unknown = calUnknownArea,
};

class BV_EXPORT Calendar : public HostedControl {
public:
    // Creates the child widgets at their designed places through the site.
    explicit Calendar(ControlSite& site);

    // Host callbacks.
    void Initialize() override;
    void InitProperties() override;
    void ReadProperties(PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) override;
    void Resize() override;
    void Paint() override;
    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void Click() override;
    void DblClick() override;

    // The date properties.
    int32_t Day() const { return m_state.Day; }
    void LetDay(int32_t value);
    int32_t Month() const { return m_state.Month; }
    void LetMonth(int32_t value);
    int32_t Year() const { return m_state.Year; }
    void LetYear(int32_t value);
    double Value() const;
    void LetValue(double value);

    // Appearance and behaviour.
    std::string Version() const;
    FontRef DayFont() const { return m_state.DayFont; }
    void SetDayFont(FontRef font);
    FontRef DayNameFont() const { return m_state.DayNameFont; }
    void SetDayNameFont(FontRef font);
    int16_t DayBold(int32_t dayNumber) const;
    void LetDayBold(int32_t dayNumber, int16_t value);
    int16_t DayItalic(int32_t dayNumber) const;
    void LetDayItalic(int32_t dayNumber, int16_t value);
    int32_t StartOfWeek() const { return m_state.StartOfWeek; }
    void LetStartOfWeek(int32_t value);
    int32_t DayNameFormat() const { return m_state.DayNameFormat; }
    void LetDayNameFormat(int32_t value);
    int16_t ShowIterrationButtons() const { return m_state.ShowIterrationButtons; }
    void LetShowIterrationButtons(int16_t value);
    int16_t MonthReadOnly() const { return m_state.MonthReadOnly; }
    void LetMonthReadOnly(int16_t value);
    int16_t YearReadOnly() const { return m_state.YearReadOnly; }
    void LetYearReadOnly(int16_t value);
    int16_t Locked() const { return m_state.Locked; }
    void LetLocked(int16_t value);
    OLE_COLOR DayColor() const { return m_state.DayColor; }
    void LetDayColor(OLE_COLOR value);
    OLE_COLOR DayNameColor() const { return m_state.DayNameColor; }
    void LetDayNameColor(OLE_COLOR value);
    void Refresh();
    // Shows the About box modally; returns once it has been closed.
    void About();
    // Area and, in the day grid, the date under a point; hitDate is left alone elsewhere.
    void HitTest(int32_t x, int32_t y, int32_t& area, double& hitDate) const;

    // The one path of every date change: veto, edit request, clamp, update, repaint, notify.
    void SetDate(int32_t day, int32_t month, int32_t year);
    // The same for the day, month and year of an automation date.
    void SetDate(double date);
    static int32_t DaysInMonth(int32_t month, int32_t year);
    // Date changes that may be in progress at once, the outer one and those its handlers make.
    static constexpr int kMaxNestedDateChanges = 16;

    // The host's options (state/calendar_options.h); a range that leaves the selected date out moves
    // it to the nearest date in the range through SetDate.
    const CalendarOptions& Options() const { return m_state.Options; }
    void SetOptions(const CalendarOptions& options);
    // Marks one date of Options().DateLooks, or unmarks it (nullptr), leaving the others alone, so
    // that a call costs the same however many dates are marked; repaints only a date in the grid.
    // A change is announced as SetOptions announces DateLooks.
    void SetDateLook(int32_t date, const DateLook* look);
    bool IsInDateRange(double date) const;
    // The host's rule for days never available; an empty one refuses nothing. Refused days are
    // drawn, hit and stepped over as the days outside the date range are, and a rule that refuses
    // the selected date moves it to the nearest available day of its month, through SetDate.
    void SetDateFilter(DateFilter filter);
    // The rule itself changed (its own data): the same repaint and move.
    void DateFilterChanged();
    // Within the date range and not refused by the filter.
    bool IsAvailableDate(double date) const;
    // With the week numbers shown: whether (x, y) is on one, and the first day of its week in the
    // shown month that the date range allows (false when it allows none of them).
    bool HitWeekNumber(int32_t x, int32_t y, double& firstDay) const;
    // What lies under a point, for every handler that asks (the mouse, the widget): HitTest's area
    // and date, and where HitTest finds nothing, a week number with a day to select.
    struct PointHit {
        HitArea Area{HitArea::Unknown};  // Unknown on a week number
        double Date{};                   // the day under the point, or the day its week number selects
        bool IsWeekNumber{};
        int32_t MonthIndex{-1};          // the panel under the point; -1 outside every panel
    };
    PointHit HitAt(int32_t x, int32_t y) const;
    // The least client size at which the calendar's texts are whole in their cells, with the day
    // names of its format; or, `shortest`, the least width at which the short names and the
    // numbers are whole, with the bar, the day-name band and rows of 6 pixels: what a host's
    // size hints are made of.
    Size TextClientSize(bool shortest) const;
    // The host's locale services now give another locale: the month list and the day names are
    // read again from them, and the calendar repaints (the first weekday may have changed too).
    void LocaleChanged();
    // What the navigation bar does, for a host's own calls: a step of months (12 for a year) as
    // the bar's buttons step, or a month of a year to show as the month list and the year box
    // show it; the day is kept or clamped, the date range applies, the veto is asked, the focus
    // stays where it is. False when the date did not change (refused, vetoed, or no month).
    bool StepMonths(int32_t amount);
    bool ShowMonth(int32_t month, int32_t year);

    // What the user has picked where the selection mode picks more than the date.
    const DaySelection& Selection() const { return m_state.Selection; }
    // The host's veto of a new selection: false refuses `proposed`. An empty one refuses nothing.
    using SelectionVeto = std::function<bool(const DaySelection& proposed)>;
    void SetSelectionVeto(SelectionVeto veto) { m_selectionVeto = std::move(veto); }
    // The one path of every change of the picked days: veto, store, repaint, announce. A change
    // of only the anchor or the open state asks no one and announces nothing. False when vetoed.
    bool SetSelection(const DaySelection& proposed);
    // A host's own picks. A range in Range mode, its ends in either order: both ends available
    // days, at most MaximumRangeLength days, else refused (false); days between may be refused
    // by the filter. A set in MultipleDates mode: unavailable days are left out. Week mode takes
    // the weeks of `start` .. `end`. Another mode takes nothing.
    bool SelectRange(double start, double end);
    bool SelectDates(const std::set<int32_t>& dates);
    // Nothing picked (also when the mode picks nothing); vetoable like any change.
    bool ClearSelection();
    // Whether the day is drawn picked: the date in SingleDate mode, else the selection's.
    bool IsPicked(double date) const;
    // Dragging with the button held from a press on the grid spans a range in Range mode; the
    // host passes the moves and the release of its window.
    void MouseMove(int16_t button, int16_t shift, float x, float y);
    void MouseUp(int16_t button, int16_t shift, float x, float y);

    // Several months shown (Options().MonthColumns x MonthRows panels). Panels are numbered in
    // reading order, 0 being the first month, the one with the bar (top-right right to left).
    int32_t ShownMonthCount() const;
    // Year and month (day 1) of panel `index`; {0, 0, 0} out of range.
    YearMonthDay ShownMonth(int32_t index) const;
    // Panel `index`'s day-name band and day grid; panel 0's are State().DayNameArea and DateArea.
    // Out of range: an empty rectangle.
    Rect MonthDayNameArea(int32_t index) const;
    Rect MonthDateArea(int32_t index) const;
    // Panel 0: the navigation bar's band; the others: the band with their month's name and year.
    // Empty while the bar is hidden, since the captions go with it.
    Rect MonthCaptionArea(int32_t index) const;
    // The automation date in cell 0..41 of panel `index` (row-major, columns as drawn mirrored);
    // isShown false where the cell is drawn blank (the neighbouring months' days with several
    // months shown, the days beyond the years 100..9999) or there is no such cell.
    double DateOfCell(int32_t index, int32_t cell, bool& isShown) const;
    // The cell's pixels in the client area; empty for no such cell.
    Rect CellRect(int32_t index, int32_t cell) const;

    const CalendarState& State() const { return m_state; }
    const CalendarWidgets& Widgets() const { return m_widgets; }

private:
    // Gives a flag of the state a value for its lifetime, clearing it on every way out.
    class FlagScope {
    public:
        FlagScope(bool& flag, bool value) : m_flag(flag) { m_flag = value; }
        ~FlagScope() { m_flag = false; }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

    private:
        bool& m_flag;
    };

    // The bar's handlers ignore the events of the widgets the control itself is writing.
    class SyncingScope : FlagScope {
    public:
        explicit SyncingScope(CalendarState& state) : FlagScope(state.SyncingNavigation, true) {}
    };

    // Counts one date change in progress for its lifetime, unless a handler closed the control.
    class NestingScope {
    public:
        NestingScope(int& depth, Lifetime::Tracker alive) : m_depth(depth), m_alive(std::move(alive)) { ++m_depth; }
        ~NestingScope()
        {
            if (m_alive) --m_depth;
        }
        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;

    private:
        int& m_depth;
        Lifetime::Tracker m_alive;
    };

    void LoadMonthNames();
    void BuildDayNames();
    // The format the day names are drawn in: with FitText, the longest whose names fit the cells.
    // Computed with the layout and the names, never while painting.
    void FitDayNames();
    // The saved format's defaults, stored directly: those of every setting but the fonts.
    void StoreSavedDefaults();
    void SyncNavigation(int32_t month, int32_t year);
    // Takes a date without events or notices, as a new instance takes today's.
    void AdoptDate(double date);
    void InvalidateDayCell(int32_t day);
    // The view the bar or a host asks for with the date change it makes, for that change's
    // SetDate alone (not those nested in its handlers): taken when the new date lies in it.
    // A handler that closed the control leaves nothing to clear.
    class ViewRequest {
    public:
        ViewRequest(std::optional<int32_t>& request, Lifetime::Tracker alive, int32_t year, int32_t month);
        ~ViewRequest()
        {
            if (m_alive) m_request.reset();
        }
        ViewRequest(const ViewRequest&) = delete;
        ViewRequest& operator=(const ViewRequest&) = delete;

    private:
        std::optional<int32_t>& m_request;
        Lifetime::Tracker m_alive;
    };
    // The first month shown for a date of (year, month), as a month count from January of year 0:
    // as it is while the date stays in view, the one asked for, else scrolled just enough to show
    // the date; none when it stays.
    std::optional<int32_t> ViewFor(int32_t year, int32_t month, std::optional<int32_t> request = std::nullopt) const;
    // The view follows the date the state holds: true when it scrolled.
    bool FollowDateWithView();
    void SetFirstShown(int32_t first);
    // The month and year the bar shows: the first month shown.
    int32_t BarMonth() const { return m_state.FirstShownMonth != 0 ? m_state.FirstShownMonth : m_state.Month; }
    int32_t BarYear() const { return m_state.FirstShownMonth != 0 ? m_state.FirstShownYear : m_state.Year; }
    // Which panel, and where in it as in the first panel's frame, a client point lies.
    int32_t PanelAt(int32_t x, int32_t y, int32_t& localX, int32_t& localY) const;
    void HitInPanel(int32_t index, int32_t x, int32_t y, int32_t& area, double& hitDate) const;
    bool HitWeekNumberInPanel(int32_t index, int32_t x, int32_t y, double& firstDay) const;
    // Tells the site that the setting changed; called once the change is complete.
    void Announce(CalendarSetting setting);
    void RaiseWillChangeDate(double newDate, bool& cancel);
    // FocusRect := the selected day's cell inset by one pixel.
    void PlaceFocusRect();

    // Handlers of the child widgets' events.
    void OnFocusKeyDown(int16_t keyCode, int16_t shift);
    void OnFocusGotFocus();
    void OnFocusLostFocus();
    void OnMonthClick();
    void OnYearKeyPress(int16_t& keyAscii);
    // SetDate with a typed year when it is one the calendar can show; either way the box then
    // shows the shown year, whatever was typed.
    void TakeTypedYear(double number);
    void ShowYearInBox();
    void ShowMonthInList();
    void OnYearGotFocus();
    void OnYearLostFocus();
    void OnStepMonth(int32_t amount);
    // SetDate for a step of the user's; a target outside the date range becomes the nearest date
    // in it, and a step that cannot leave the selected date is no step: false, nothing raised.
    // With a filter, a refused target lands on an available day: for a step with a direction
    // (+1 or -1: a day or week step, Home, End) the first one that way, for a step to a month
    // (direction 0) the nearest one of the target's month.
    bool StepTo(int32_t day, int32_t month, int32_t year, int32_t direction = 0);
    bool StepTo(double date, int32_t direction = 0);
    double NearestInDateRange(double date) const;
    // A date the range or the filter no longer allows moves to the nearest day they do; before the
    // first date (a control still being created) there is nothing to move.
    void MoveOffUnavailableDate();
    // Where a step to an unavailable target lands; none when no day can be had.
    std::optional<double> LandingDay(double target, int32_t direction) const;
    std::optional<double> FirstAvailableFrom(double start, int32_t direction) const;
    std::optional<double> NearestAvailableInMonth(double target) const;
    // The arrows for the layout's direction: previous points right in a right-to-left bar.
    void PointArrowsOutward();
    // The selection modes' share of a click on a day, of a key step, and of Space.
    void PickOnClick(double date, bool isWeekNumber, int16_t shift);
    void PickAfterStep(double before, bool isExtending);
    void PickOnSpace(int16_t shift);
    // Invalidates and draws the cells whose pick differs from `was`.
    void RepaintPickChanges(const DaySelection& was);
    // A range from `anchor` towards `end`, cut to MaximumRangeLength days.
    DaySelection RangeFrom(double anchor, double end, bool isOpen) const;
    // The week holding the date under the week-number rule, as a range.
    DaySelection WeekOf(double date) const;

    ControlSite& m_site;
    DateServices& m_dates;
    CalendarWidgets m_widgets;
    CalendarState m_state;
    // What the window shows; a change that does not repaint marks it stale, so that the next
    // paint is whole, not only the cells a date change invalidates.
    PaintedPicture m_picture;
    int m_dateChangeDepth{};
    SelectionVeto m_selectionVeto;
    bool m_isDragging{};  // a press on the grid in Range mode, until its release
    std::optional<int32_t> m_viewRequest;  // months from January of year 0, see ViewRequest
    // An event handler may close the control (destroy it, or its site): whatever raised the
    // event then stops at once and touches nothing of it.
    Lifetime m_lifetime;
};

}  // namespace bv
