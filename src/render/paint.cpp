#include "render/paint.h"

#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "render/month_grid.h"
#include "render/offscreen_dc.h"

namespace bv {

namespace {

constexpr COLORREF kBlack = Rgb(0, 0, 0);
constexpr COLORREF kNeighbourGrey = Rgb(128, 128, 128);
// Options: days outside the date range (on a flat face), and the frame of today's cell.
constexpr COLORREF kUnavailableGrey = Rgb(168, 168, 168);
constexpr COLORREF kTodayFrame = Rgb(192, 0, 0);

COLORREF Translated(OLE_COLOR color)
{
    COLORREF rgb = 0;
    if (!OleTranslateColor(color, &rgb)) RaisePlatformError(kErrInvalidPropertyValue);
    return rgb;
}

// The paint's own copy of the day font, which the grid restyles cell by cell: the state's font
// object may be shared with the day names, other controls or the host, and is never changed here.
// The copy shares the font's handle until a cell needs another style. Bold goes back as the exact
// weight: setting Bold would turn a weight of 600 into 700.
class DayFontCopy {
public:
    explicit DayFontCopy(const StdFont& font)
        : m_copy(std::make_shared<StdFont>(font)), m_weight(font.Weight()), m_italic(font.Italic()),
          m_underline(font.Underline())
    {
    }
    const FontRef& Ref() const { return m_copy; }
    StdFont& Font() const { return *m_copy; }
    bool Bold() const { return StdFont::IsBoldWeight(m_weight); }
    bool Italic() const { return m_italic; }
    bool Underline() const { return m_underline; }
    void RestoreBold() { m_copy->SetWeight(m_weight); }

private:
    FontRef m_copy;
    int16_t m_weight;
    bool m_italic;
    bool m_underline;
};

// A marked date's on/off (1, -1) as a day flag (-1 on, 1 off); 0 stays 0.
int32_t FlagOf(int8_t onOff) { return onOff == 0 ? 0 : (onOff > 0 ? -1 : 1); }

// A one-pixel frame `inset` pixels inside the rectangle.
void DrawFrame(OffScreenDC& surface, const Rect& bounds, int32_t inset, COLORREF color)
{
    const int32_t left = bounds.Left + inset;
    const int32_t top = bounds.Top + inset;
    const int32_t width = bounds.Right - bounds.Left - 2 * inset;
    const int32_t height = bounds.Bottom - bounds.Top - 2 * inset;
    if (width < 2 || height < 2) return;
    surface.FillRect(left, top, width, 1, color, {}, 0);
    surface.FillRect(left, top + height - 1, width, 1, color, {}, 0);
    surface.FillRect(left, top + 1, 1, height - 2, color, {}, 0);
    surface.FillRect(left + width - 1, top + 1, 1, height - 2, color, {}, 0);
}

void DrawDayNameRow(const CalendarState& state, const DateServices& dates, OffScreenDC& surface)
{
    const FontRef kept = surface.Font();
    surface.SetFont(state.DayNameFont);
    const auto& row = state.DayNameArea;
    surface.FillRect(row.Left, row.Top, CheckedSub(row.Right, row.Left), CheckedSub(row.Bottom, row.Top), kBlack,
                     {}, 0);
    int32_t weekday = FirstColumnWeekday(state, dates);
    const int32_t height = CheckedSub(CheckedSub(row.Bottom, row.Top), 2);
    for (int32_t i = 0; i < kGridColumns; ++i) {
        const int32_t column = DrawnColumn(state, i);
        surface.Draw3DRect(CheckedAdd(row.Left, CheckedMul(column, state.CellWidth)), row.Top + 1, state.CellWidth,
                           height, state.DayNames[weekday - 1], 0, FrameStyle::Raised);
        weekday = weekday % 7 + 1;
    }
    surface.SetFont(kept);
}

// Gives the day font's copy the style one day of the shown month asks for, re-selecting it only
// when something may have changed, since every change makes a new font handle.
void ApplyDayStyle(int32_t boldFlag, int32_t italicFlag, DayFontCopy& saved, OffScreenDC& surface)
{
    StdFont& font = saved.Font();
    const FontRef& fontRef = saved.Ref();
    if (boldFlag != 0) {
        font.SetBold(boldFlag == -1);
        surface.SetFont(fontRef);
    } else if (font.Bold() != saved.Bold()) {
        saved.RestoreBold();
        surface.SetFont(fontRef);
    }
    if (italicFlag != 0) {
        font.SetItalic(italicFlag == -1);
        surface.SetFont(fontRef);
    } else if (font.Italic() != saved.Italic()) {
        font.SetItalic(saved.Italic());
        surface.SetFont(fontRef);
    }
}

void DrawNavigationBar(const CalendarState& state, const CalendarWidgets& widgets, OffScreenDC& surface)
{
    const auto& nav = state.NavigationArea;
    const int32_t barHeight = CheckedSub(nav.Bottom, nav.Top);
    if (state.ShowIterrationButtons != 0) {
        // The panel spans the gap between the buttons; right to left they trade places.
        const bool mirrored = state.Options.RightToLeft;
        const PictureButton& leftButton = mirrored ? *widgets.btnNext : *widgets.btnPrev;
        const PictureButton& rightButton = mirrored ? *widgets.btnPrev : *widgets.btnNext;
        const double left = leftButton.Width() + nav.Left;
        surface.Draw3DRect(RoundToLong(left), nav.Top, RoundToLong(rightButton.Left() - left), barHeight, {}, 0,
                           FrameStyle::Raised);
    } else {
        surface.Draw3DRect(nav.Left, nav.Top, CheckedSub(nav.Right, nav.Left), barHeight, {}, 0, FrameStyle::Raised);
    }
    if (state.MonthReadOnly != 0) {
        const auto& list = *widgets.cbxMonth;
        surface.SetFont(list.Font());
        const int index = list.ListIndex();
        surface.Draw3DRect(RoundToLong(list.Left()), RoundToLong(list.Top()), RoundToLong(list.Width()) - 1,
                           RoundToLong(list.Height()), index >= 0 ? list.ItemText(index) : std::string(), 0,
                           FrameStyle::Sunken);
    }
    if (state.YearReadOnly != 0) {
        const auto& box = *widgets.txtYear;
        surface.SetFont(box.Font());
        surface.Draw3DRect(RoundToLong(box.Left()), RoundToLong(box.Top()), RoundToLong(box.Width()),
                           RoundToLong(box.Height()), box.Text(), 0, FrameStyle::Sunken);
    }
}

void DrawGrid(const CalendarState& state, const DateServices& dates, OffScreenDC& surface)
{
    DayFontCopy saved(RequiredFont(state.DayFont));
    StdFont& font = saved.Font();
    const MonthGrid grid = ShownMonthGrid(state, dates);
    surface.SetTextColor(kNeighbourGrey);
    surface.SetFont(saved.Ref());
    const COLORREF dayColor = Translated(state.DayColor);

    const CalendarOptions& options = state.Options;
    const bool hasLooks = !options.DateLooks.empty();
    // The options need each cell's date; cell k is k days after the first cell's.
    const double firstCell = dates.MakeDate(state.Year, state.Month, 1) - grid.LeadingCells();
    const double today = options.TodayMarked ? dates.Today() : 0;
    COLORREF textColor = kNeighbourGrey;

    CellMonth previous = CellMonth::Previous;
    for (int32_t k = 0; k < kGridCells; ++k) {
        const GridCell cell = grid.Cell(k);
        if (cell.month != previous) {
            previous = cell.month;
            if (cell.month == CellMonth::Shown) {
                textColor = dayColor;
            } else {
                // The next month's days show the day font's own style, like the previous month's.
                textColor = kNeighbourGrey;
                ApplyDayStyle(0, 0, saved, surface);
            }
        }
        const bool isShown = cell.month == CellMonth::Shown;
        const double date = firstCell + k;
        const DateLook* look = nullptr;
        if (hasLooks) {
            const auto found = options.DateLooks.find(static_cast<int32_t>(date));
            if (found != options.DateLooks.end()) look = &found->second;
        }
        int32_t boldFlag = look ? FlagOf(look->Bold) : 0;
        int32_t italicFlag = look ? FlagOf(look->Italic) : 0;
        if (isShown) {
            // The day's own flags win over a marked date's.
            if (state.DayBoldFlags[cell.day] != 0) boldFlag = state.DayBoldFlags[cell.day];
            if (state.DayItalicFlags[cell.day] != 0) italicFlag = state.DayItalicFlags[cell.day];
        }
        if (isShown || hasLooks) ApplyDayStyle(boldFlag, italicFlag, saved, surface);
        if (hasLooks) {
            const bool underline = look && look->Underline != 0 ? look->Underline > 0 : saved.Underline();
            if (font.Underline() != underline) {
                font.SetUnderline(underline);
                surface.SetFont(saved.Ref());
            }
        }

        const bool isSelected = isShown && cell.day == state.Day && !options.SelectionHidden;
        const bool isUnavailable = cell.isInDateRange && (date < options.MinimumDate || date > options.MaximumDate);
        COLORREF color = textColor;
        if (isUnavailable)
            color = kUnavailableGrey;
        else if (isShown && look && look->HasForeground)
            color = look->Foreground;
        if (color != surface.TextColor()) surface.SetTextColor(color);

        const FrameStyle style =
            isSelected ? FrameStyle::Pushed : (isUnavailable ? FrameStyle::Flat : FrameStyle::Raised);
        const Rect bounds = CellBounds(state, k);
        const std::string text = std::to_string(cell.day);
        if (look && look->HasBackground && !isSelected && !isUnavailable) {
            surface.Draw3DRect(bounds.Left, bounds.Top, state.CellWidth, state.CellHeight, {}, 0, style);
            surface.FillRect(bounds.Left + 1, bounds.Top + 1, state.CellWidth - 2, state.CellHeight - 2,
                             look->Background, text, 0);
        } else {
            surface.Draw3DRect(bounds.Left, bounds.Top, state.CellWidth, state.CellHeight, text, 0, style);
        }
        if (options.TodayMarked && date == today) DrawFrame(surface, bounds, 2, kTodayFrame);
    }
}

// The week-number column: a blank cell beside the day names, then one number per grid row, in
// the day names' font and color.
void DrawWeekNumbers(const CalendarState& state, const DateServices& dates, OffScreenDC& surface)
{
    const MonthGrid grid = ShownMonthGrid(state, dates);
    const int32_t left = WeekColumnLeft(state);
    const auto& names = state.DayNameArea;
    surface.SetFont(state.DayNameFont);
    surface.SetTextColor(Translated(state.DayNameColor));
    surface.Draw3DRect(left, names.Top + 1, state.CellWidth, CheckedSub(CheckedSub(names.Bottom, names.Top), 2), {},
                       0, FrameStyle::Raised);
    for (int32_t r = 0; r < kGridRows; ++r) {
        const int32_t week = WeekNumberOfRow(state, dates, grid, r);
        surface.Draw3DRect(left, CheckedAdd(state.DateArea.Top, CheckedMul(r, state.CellHeight)), state.CellWidth,
                           state.CellHeight, week > 0 ? std::to_string(week) : std::string(), 0,
                           FrameStyle::Raised);
    }
}

}  // namespace

void PaintCalendar(const CalendarState& state, const CalendarWidgets& widgets, ControlSite& site,
                   const DateServices& dates)
{
    RequiredFont(state.DayFont);  // nothing is drawn without it
    {
        OffScreenDC surface;
        const int32_t width = RoundToLong(site.ScaleWidth());
        const int32_t height = RoundToLong(site.ScaleHeight());
        surface.Initialize(site.Window().Dc(), width, height);
        surface.SetTextColor(Translated(state.DayNameColor));
        surface.FillRect(0, 0, width, height, Translated(site.ContainerBackColor()), {}, 0);
        // Everything drawn later lies inside this block and leaves a one-pixel black outline.
        surface.FillRect(0, 0, CheckedAdd(state.NavigationArea.Right, 1),
                         CheckedAdd(CheckedAdd(CheckedMul(6, state.CellHeight), state.DayNameArea.Bottom), 1), kBlack,
                         {}, 0);
        DrawNavigationBar(state, widgets, surface);
        DrawDayNameRow(state, dates, surface);
        DrawGrid(state, dates, surface);
        if (state.Options.WeekNumbersShown) DrawWeekNumbers(state, dates, surface);
        surface.BlastToScreen(0, 0, -1, -1);
    }
    // The surface goes first: while it lives it shares the window's pixels, and the frame drawn
    // on them would copy every one of them before writing its dots.
    if (site.FocusedChild() == widgets.ctlFocus) DrawFocusRect(site.Window().Dc(), &state.FocusRect);
}

}  // namespace bv
