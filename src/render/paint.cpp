#include "render/paint.h"

#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "render/layout.h"
#include "render/month_grid.h"
#include "render/offscreen_dc.h"
#include "render/readable_color.h"
#include "render/text_fit.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// The colors of one paint: the designed ones, or with the palette look every one from the system
// colors, each text readable on its face; a disabled window's texts all in the grey text.
struct PaintColors {
    COLORREF outline;
    COLORREF dayNameText;
    COLORREF dayText;
    COLORREF neighbourText;
    COLORREF unavailableText;
    COLORREF todayFrame;
    bool isSelectedHighlighted;  // on the highlight, rather than pushed
    COLORREF selectedFace;
    COLORREF selectedText;
    COLORREF selectedTodayFrame;
    bool isDisabled;
    // The days of a range between its ends, sunken on a face of their own: the button face
    // lightened, or with the palette look halfway between the highlight and the button face.
    COLORREF bandFace;
    COLORREF bandText;

    // A text color as this paint draws it.
    COLORREF Text(COLORREF color) const { return isDisabled ? GetSysColor(COLOR_GRAYTEXT) : color; }
};

constexpr int kColor3DDarkShadow = 21;
constexpr int kColorHighlight = 13;
constexpr int kColorHighlightText = 14;

// Halfway between two colors.
COLORREF Blend(COLORREF a, COLORREF b)
{
    return Rgb((RedOf(a) + RedOf(b)) / 2, (GreenOf(a) + GreenOf(b)) / 2, (BlueOf(a) + BlueOf(b)) / 2);
}

PaintColors ColorsOf(const CalendarState& state)
{
    const CalendarOptions& options = state.Options;
    PaintColors colors{kBlack,          Translated(state.DayNameColor), Translated(state.DayColor), kNeighbourGrey,
                       kUnavailableGrey, kTodayFrame,                   false,                      0,
                       0,               0,                              options.Disabled,
                       0,               0};
    // The classic band: the face lightened halfway to the 3-D highlight, in the day color.
    colors.bandFace = Blend(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT));
    colors.bandText = colors.dayText;
    if (!options.PaletteLook) return colors;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF buttonText = ReadableOn(GetSysColor(COLOR_BTNTEXT), face);
    colors.outline = GetSysColor(kColor3DDarkShadow);
    if (options.PaletteDayNameText) colors.dayNameText = buttonText;
    if (options.PaletteDayText) colors.dayText = buttonText;
    colors.neighbourText = ReadableOn(GetSysColor(COLOR_GRAYTEXT), face);
    colors.unavailableText = colors.neighbourText;
    colors.todayFrame = GetSysColor(kColorHighlight);
    colors.isSelectedHighlighted = true;
    colors.selectedFace = GetSysColor(kColorHighlight);
    colors.selectedText = ReadableOn(GetSysColor(kColorHighlightText), colors.selectedFace);
    colors.selectedTodayFrame = colors.selectedText;
    colors.bandFace = Blend(colors.selectedFace, face);
    colors.bandText = ReadableOn(GetSysColor(COLOR_BTNTEXT), colors.bandFace);
    return colors;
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

// The rectangles one paint has drawn, in the order drawn, so that the black lines can be filled
// where nothing else is rather than under everything.
using DrawnRects = std::vector<Rect>;

// Cells drawn one after another along a row, and rows one after another, are noted as one
// rectangle: the list stays a few long.
void Note(DrawnRects& drawn, const Rect& rect)
{
    drawn.push_back(rect);
    while (drawn.size() >= 2) {
        Rect& a = drawn[drawn.size() - 2];
        const Rect& b = drawn.back();
        if (a.Top == b.Top && a.Bottom == b.Bottom && (a.Right == b.Left || b.Right == a.Left)) {
            a = {std::min(a.Left, b.Left), a.Top, std::max(a.Right, b.Right), a.Bottom};
        } else if (a.Left == b.Left && a.Right == b.Right && (a.Bottom == b.Top || b.Bottom == a.Top)) {
            a = {a.Left, std::min(a.Top, b.Top), a.Right, std::max(a.Bottom, b.Bottom)};
        } else {
            return;
        }
        drawn.pop_back();
    }
}

void Draw3DRectNoted(OffScreenDC& surface, DrawnRects& drawn, int32_t left, int32_t top, int32_t width,
                     int32_t height, std::string_view caption, FrameStyle style)
{
    surface.Draw3DRect(left, top, width, height, caption, 0, style);
    if (width > 0 && height > 0) Note(drawn, {left, top, left + width, top + height});
}

// Fills with the outline's color (black) what of `area` no rectangle of `drawn` covers, band by
// band between the rectangles' top and bottom edges.
void FillBare(OffScreenDC& surface, const Rect& area, const DrawnRects& drawn, COLORREF outline)
{
    if (area.Right <= area.Left || area.Bottom <= area.Top) return;
    std::vector<int32_t> edges{area.Top, area.Bottom};
    for (const Rect& r : drawn) {
        if (r.Top > area.Top && r.Top < area.Bottom) edges.push_back(r.Top);
        if (r.Bottom > area.Top && r.Bottom < area.Bottom) edges.push_back(r.Bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const int32_t top = edges[band];
        const int32_t bottom = edges[band + 1];
        spans.clear();
        for (const Rect& r : drawn) {
            if (r.Top <= top && r.Bottom >= bottom && r.Right > area.Left && r.Left < area.Right)
                spans.emplace_back(std::max(r.Left, area.Left), std::min(r.Right, area.Right));
        }
        std::sort(spans.begin(), spans.end());
        int32_t x = area.Left;
        for (const auto& [from, to] : spans) {
            if (from > x) surface.FillRect(x, top, from - x, bottom - top, outline, {}, 0);
            x = std::max(x, to);
        }
        if (x < area.Right) surface.FillRect(x, top, area.Right - x, bottom - top, outline, {}, 0);
    }
}

void DrawDayNameRow(const CalendarState& state, const DateServices& dates, OffScreenDC& surface, DrawnRects& drawn,
                    PanelShift shift)
{
    const FontRef kept = surface.Font();
    surface.SetFont(state.DayNameFont);
    const Rect row = ShiftedRect(state.DayNameArea, shift);
    // Checked as the row's black fill is: its lines are filled once everything is drawn.
    CheckedSub(row.Right, row.Left);
    CheckedSub(row.Bottom, row.Top);
    int32_t weekday = FirstColumnWeekday(state, dates);
    const int32_t height = CheckedSub(CheckedSub(row.Bottom, row.Top), 2);
    // Names too wide for their cells give way to a shorter format, the whole row at once.
    const int32_t format = state.Options.FitText ? state.FittedDayNameFormat : state.DayNameFormat;
    for (int32_t i = 0; i < kGridColumns; ++i) {
        const int32_t column = DrawnColumn(state, i);
        const std::string name =
            format == state.DayNameFormat ? state.DayNames[weekday - 1] : DayCaption(dates, weekday, format);
        Draw3DRectNoted(surface, drawn, CheckedAdd(row.Left, CheckedMul(column, state.CellWidth)), row.Top + 1,
                        state.CellWidth, height, name, FrameStyle::Raised);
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

void DrawNavigationBar(const CalendarState& state, const CalendarWidgets& widgets, OffScreenDC& surface,
                       DrawnRects& drawn)
{
    const auto& nav = state.NavigationArea;
    const int32_t barHeight = CheckedSub(nav.Bottom, nav.Top);
    if (state.ShowIterrationButtons != 0) {
        // The panel spans the gap between the buttons; right to left they trade places.
        const bool mirrored = state.Options.RightToLeft;
        const PictureButton& leftButton = mirrored ? *widgets.btnNext : *widgets.btnPrev;
        const PictureButton& rightButton = mirrored ? *widgets.btnPrev : *widgets.btnNext;
        const double left = leftButton.Width() + nav.Left;
        Draw3DRectNoted(surface, drawn, RoundToLong(left), nav.Top, RoundToLong(rightButton.Left() - left), barHeight,
                        {}, FrameStyle::Raised);
    } else {
        Draw3DRectNoted(surface, drawn, nav.Left, nav.Top, CheckedSub(nav.Right, nav.Left), barHeight, {},
                        FrameStyle::Raised);
    }
    if (state.MonthReadOnly != 0) {
        const auto& list = *widgets.cbxMonth;
        surface.SetFont(list.Font());
        const int index = list.ListIndex();
        Draw3DRectNoted(surface, drawn, RoundToLong(list.Left()), RoundToLong(list.Top()),
                        RoundToLong(list.Width()) - 1, RoundToLong(list.Height()),
                        index >= 0 ? list.ItemText(index) : std::string(), FrameStyle::Sunken);
    }
    if (state.YearReadOnly != 0) {
        const auto& box = *widgets.txtYear;
        surface.SetFont(box.Font());
        Draw3DRectNoted(surface, drawn, RoundToLong(box.Left()), RoundToLong(box.Top()), RoundToLong(box.Width()),
                        RoundToLong(box.Height()), box.Text(), FrameStyle::Sunken);
    }
}

// The grid's cells, each drawn alone as the whole grid draws it: a cell's looks depend on its
// date and the state only, and the day font gets each cell's style whatever the cell before left.
class GridCells {
public:
    GridCells(const CalendarState& state, const DateServices& dates, const PaintColors& colors, OffScreenDC& surface,
              int32_t panel = 0)
        : m_state(state),
          m_colors(colors),
          m_dates(dates),
          m_saved(RequiredFont(state.DayFont)),
          m_surface(surface),
          m_font(m_saved.Font()),
          m_panel(panel),
          m_grid(PanelGrid(state, dates, panel)),
          m_dayColor(colors.Text(colors.dayText)),
          m_neighbourColor(colors.Text(colors.neighbourText)),
          m_hasLooks(!state.Options.DateLooks.empty()),
          // The options need each cell's date; cell k is k days after the first cell's.
          m_firstCell(dates.MakeDate(m_grid.Year(), m_grid.Month(), 1) - m_grid.LeadingCells()),
          m_today(state.Options.TodayMarked ? dates.Today() : 0),
          m_isDatePanel(m_grid.Year() == state.Year && m_grid.Month() == state.Month),
          m_hasBlankNeighbours(ShownMonthCount(state) > 1)
    {
    }

    const MonthGrid& Grid() const { return m_grid; }
    int32_t Panel() const { return m_panel; }
    const FontRef& Font() const { return m_saved.Ref(); }

    void DrawAll(DrawnRects& drawn)
    {
        m_surface.SetTextColor(m_neighbourColor);
        m_surface.SetFont(m_saved.Ref());
        CellMonth previous = CellMonth::Previous;
        for (int32_t k = 0; k < kGridCells; ++k) {
            const GridCell cell = m_grid.Cell(k);
            // The next month's days show the day font's own style, like the previous month's.
            if (cell.month != previous && (previous = cell.month) == CellMonth::Next)
                ApplyDayStyle(0, 0, m_saved, m_surface);
            Draw(k, cell, drawn);
        }
    }

    void Draw(int32_t k, const GridCell& cell, DrawnRects& drawn)
    {
        const CalendarOptions& options = m_state.Options;
        const bool isShown = cell.month == CellMonth::Shown;
        if (!isShown && m_hasBlankNeighbours) {
            // With several months each day is drawn once, in its own month's panel.
            const Rect bounds = PanelCellBounds(m_state, m_panel, k);
            Draw3DRectNoted(m_surface, drawn, bounds.Left, bounds.Top, m_state.CellWidth, m_state.CellHeight, {},
                            FrameStyle::Flat);
            return;
        }
        const double date = m_firstCell + k;
        const DateLook* look = nullptr;
        if (m_hasLooks) {
            const auto found = options.DateLooks.find(static_cast<int32_t>(date));
            if (found != options.DateLooks.end()) look = &found->second;
        }
        int32_t boldFlag = look ? FlagOf(look->Bold) : 0;
        int32_t italicFlag = look ? FlagOf(look->Italic) : 0;
        if (isShown) {
            // The day's own flags win over a marked date's.
            if (m_state.DayBoldFlags[cell.day] != 0) boldFlag = m_state.DayBoldFlags[cell.day];
            if (m_state.DayItalicFlags[cell.day] != 0) italicFlag = m_state.DayItalicFlags[cell.day];
        }
        if (isShown || m_hasLooks) ApplyDayStyle(boldFlag, italicFlag, m_saved, m_surface);
        if (m_hasLooks) {
            const bool underline = look && look->Underline != 0 ? look->Underline > 0 : m_saved.Underline();
            if (m_font.Underline() != underline) {
                m_font.SetUnderline(underline);
                m_surface.SetFont(m_saved.Ref());
            }
        }

        const PickLook pick = cell.isInDateRange
                                  ? PickLookOf(m_state, m_state.Selection, date, isShown && m_isDatePanel, cell.day)
                                  : PickLook::None;
        const bool isSelected = pick == PickLook::Selected;
        const bool isBetween = pick == PickLook::Between;
        const bool isUnavailable = cell.isInDateRange && (date < options.MinimumDate || date > options.MaximumDate ||
                                                          !IsAllowedByFilter(m_state, date));
        const bool isHighlighted = isSelected && m_colors.isSelectedHighlighted;
        const bool isOnBandFace = isBetween;
        COLORREF color = isShown ? m_dayColor : m_neighbourColor;
        if (isUnavailable)
            color = m_colors.unavailableText;
        else if (isHighlighted)
            color = m_colors.Text(m_colors.selectedText);
        else if (isOnBandFace && isShown)
            color = m_colors.Text(m_colors.bandText);
        else if (isShown && look && look->HasForeground)
            color = m_colors.Text(look->Foreground);
        if (color != m_surface.TextColor()) m_surface.SetTextColor(color);

        const FrameStyle style = isHighlighted || isBetween ? FrameStyle::Sunken
                                 : isSelected               ? FrameStyle::Pushed
                                                            : (isUnavailable ? FrameStyle::Flat : FrameStyle::Raised);
        const Rect bounds = PanelCellBounds(m_state, m_panel, k);
        const std::string text = m_dates.LocaleNumber(cell.day);
        const bool hasMarkFace = look && look->HasBackground && !isSelected && !isBetween && !isUnavailable;
        const bool hasFace = isHighlighted || isOnBandFace || hasMarkFace;
        if (hasFace) {
            Draw3DRectNoted(m_surface, drawn, bounds.Left, bounds.Top, m_state.CellWidth, m_state.CellHeight, {},
                            style);
            const COLORREF face = isHighlighted ? m_colors.selectedFace
                                  : isOnBandFace ? m_colors.bandFace
                                                 : look->Background;
            m_surface.FillRect(bounds.Left + 1, bounds.Top + 1, m_state.CellWidth - 2, m_state.CellHeight - 2, face,
                               text, 0);
        } else {
            Draw3DRectNoted(m_surface, drawn, bounds.Left, bounds.Top, m_state.CellWidth, m_state.CellHeight, text,
                            style);
        }
        if (options.TodayMarked && date == m_today)
            DrawFrame(m_surface, bounds, 2, isHighlighted ? m_colors.selectedTodayFrame : m_colors.todayFrame);
    }

private:
    const CalendarState& m_state;
    const PaintColors m_colors;
    const DateServices& m_dates;
    DayFontCopy m_saved;
    OffScreenDC& m_surface;
    StdFont& m_font;
    const int32_t m_panel;
    const MonthGrid m_grid;
    const COLORREF m_dayColor;
    const COLORREF m_neighbourColor;
    const bool m_hasLooks;
    const double m_firstCell;
    const double m_today;
    const bool m_isDatePanel;  // the date's own month: SingleDate draws its day selected here
    const bool m_hasBlankNeighbours;
};

// The week-number column: a blank cell beside the day names, then one number per grid row, in
// the day names' font and color.
void DrawWeekNumbers(const CalendarState& state, const DateServices& dates, const PaintColors& colors,
                     OffScreenDC& surface, DrawnRects& drawn, int32_t panel)
{
    const MonthGrid grid = PanelGrid(state, dates, panel);
    const PanelShift shift = PanelOffset(state, panel);
    const int32_t left = CheckedAdd(WeekColumnLeft(state), shift.dx);
    const Rect names = ShiftedRect(state.DayNameArea, shift);
    const int32_t gridTop = CheckedAdd(state.DateArea.Top, shift.dy);
    surface.SetFont(state.DayNameFont);
    surface.SetTextColor(colors.Text(colors.dayNameText));
    Draw3DRectNoted(surface, drawn, left, names.Top + 1, state.CellWidth,
                    CheckedSub(CheckedSub(names.Bottom, names.Top), 2), {}, FrameStyle::Raised);
    const bool hasBlankNeighbours = ShownMonthCount(state) > 1;
    for (int32_t r = 0; r < kGridRows; ++r) {
        // A row of blank neighbouring days has no week of its own panel to number.
        const bool isBlankRow = hasBlankNeighbours && (grid.Cell(r * kGridColumns).month == CellMonth::Next ||
                                                       grid.Cell(r * kGridColumns + kGridColumns - 1).month ==
                                                           CellMonth::Previous);
        const int32_t week = isBlankRow ? 0 : WeekNumberOfRow(state, dates, grid, r);
        Draw3DRectNoted(surface, drawn, left, CheckedAdd(gridTop, CheckedMul(r, state.CellHeight)),
                        state.CellWidth, state.CellHeight, week > 0 ? dates.LocaleNumber(week) : std::string(),
                        FrameStyle::Raised);
    }
}

PictureLook LookOf(const CalendarState& state, ControlSite& site, const DateServices& dates)
{
    PictureLook look;
    look.back = Translated(site.ContainerBackColor());
    look.face = GetSysColor(COLOR_BTNFACE);
    look.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    look.shadow = GetSysColor(COLOR_BTNSHADOW);
    look.dayColor = Translated(state.DayColor);
    look.dayNameColor = Translated(state.DayNameColor);
    look.dayFont = RequiredFont(state.DayFont).Desc();
    look.dayNameFont = RequiredFont(state.DayNameFont).Desc();
    look.today = state.Options.TodayMarked ? dates.Today() : 0;
    return look;
}

// A panel after the first one: its month's name and year across the bar's band.
void DrawMonthCaption(const CalendarState& state, const CalendarWidgets& widgets, const DateServices& dates,
                      OffScreenDC& surface, DrawnRects& drawn, int32_t panel)
{
    const YearMonthDay month = PanelMonth(state, panel);
    const Rect band = ShiftedRect(state.NavigationArea, PanelOffset(state, panel));
    surface.SetFont(widgets.cbxMonth->Font());
    const std::string caption = state.MonthNames[month.month - 1] + " " + dates.LocaleNumber(month.year);
    Draw3DRectNoted(surface, drawn, band.Left, band.Top, CheckedSub(band.Right, band.Left),
                    CheckedSub(band.Bottom, band.Top), caption, FrameStyle::Raised);
}

// One month's block: its bar or caption, day names, grid and week numbers inside a one-pixel
// black outline.
void PaintPanel(const CalendarState& state, const CalendarWidgets& widgets, const DateServices& dates,
                const PaintColors& colors, OffScreenDC& surface, int32_t panel, const Rect& block)
{
    const PanelShift shift = PanelOffset(state, panel);
    surface.SetTextColor(colors.Text(colors.dayNameText));
    DrawnRects bar;
    if (IsNavigationBarShown(state)) {
        if (panel == 0)
            DrawNavigationBar(state, widgets, surface, bar);
        else
            DrawMonthCaption(state, widgets, dates, surface, bar, panel);
        surface.SetTextColor(colors.Text(colors.dayNameText));
    }
    DrawnRects rows;
    DrawDayNameRow(state, dates, surface, rows, shift);
    GridCells(state, dates, colors, surface, panel).DrawAll(rows);
    if (state.Options.WeekNumbersShown) DrawWeekNumbers(state, dates, colors, surface, rows, panel);
    // Black as it would be under the faces: the day-name row's lines (over the bar, should they
    // ever meet), then the outline and whatever else of the block nothing covers.
    const Rect names = ShiftedRect(state.DayNameArea, shift);
    FillBare(surface, names, rows, colors.outline);
    bar.push_back(names);
    bar.insert(bar.end(), rows.begin(), rows.end());
    FillBare(surface, block, bar, colors.outline);
}

void PaintWhole(const CalendarState& state, const CalendarWidgets& widgets, ControlSite& site,
                const DateServices& dates)
{
    OffScreenDC surface;
    const int32_t width = RoundToLong(site.ScaleWidth());
    const int32_t height = RoundToLong(site.ScaleHeight());
    surface.Initialize(site.Window().Dc(), width, height);
    const PaintColors colors = ColorsOf(state);
    surface.SetTextColor(colors.Text(colors.dayNameText));
    // Everything drawn later lies inside the calendar blocks and leaves a one-pixel black outline
    // around each; the container's color goes around them.
    const Rect block{CheckedSub(state.NavigationArea.Left, 1), 0, CheckedAdd(state.NavigationArea.Right, 1),
                     CheckedAdd(CheckedAdd(CheckedMul(6, state.CellHeight), state.DayNameArea.Bottom), 1)};
    const COLORREF back = Translated(site.ContainerBackColor());
    const int32_t count = ShownMonthCount(state);
    if (count == 1) {
        surface.FillRect(block.Right, 0, width - block.Right, std::min(block.Bottom, height), back, {}, 0);
        surface.FillRect(0, block.Bottom, width, height - block.Bottom, back, {}, 0);
    } else {
        surface.FillRect(0, 0, width, height, back, {}, 0);
    }
    for (int32_t panel = 0; panel < count; ++panel)
        PaintPanel(state, widgets, dates, colors, surface, panel, ShiftedRect(block, PanelOffset(state, panel)));
    surface.BlastToScreen(0, 0, -1, -1);
}

// The cells of the two changed days, each copied to the window alone. The surface is as large as
// the window, but only what is drawn on it is ever written.
void PaintChangedCells(const CalendarState& state, ControlSite& site, const DateServices& dates)
{
    OffScreenDC surface;
    surface.Initialize(site.Window().Dc(), RoundToLong(site.ScaleWidth()), RoundToLong(site.ScaleHeight()));
    const PaintColors colors = ColorsOf(state);
    std::vector<int32_t> changed = state.ChangedCells;
    if (changed.empty()) {
        const int32_t panel = DatePanel(state);
        const MonthGrid grid = PanelGrid(state, dates, panel);
        for (const int32_t day : state.ChangedDays) changed.push_back(PanelCellCode(panel, grid.CellOfDay(day)));
    }
    // The cells come panel by panel; each panel's grid is made once.
    std::sort(changed.begin(), changed.end());
    std::optional<GridCells> cells;
    DrawnRects drawn;
    for (const int32_t code : changed) {
        const int32_t panel = code / kGridCells;
        const int32_t k = code % kGridCells;
        if (!cells || cells->Panel() != panel) {
            cells.emplace(state, dates, colors, surface, panel);
            surface.SetTextColor(colors.Text(colors.dayText));
            surface.SetFont(cells->Font());
        }
        cells->Draw(k, cells->Grid().Cell(k), drawn);
        const Rect bounds = PanelCellBounds(state, panel, k);
        surface.BlastToScreen(bounds.Left, bounds.Top, state.CellWidth, state.CellHeight);
    }
}

}  // namespace

PickLook PickLookOf(const CalendarState& state, const DaySelection& picked, double date, bool isShownDay, int32_t day)
{
    const CalendarOptions& options = state.Options;
    if (options.SelectionHidden) return PickLook::None;
    switch (options.Selection) {
    case SelectionMode::SingleDate: return isShownDay && day == state.Day ? PickLook::Selected : PickLook::None;
    case SelectionMode::NoSelection: return PickLook::None;
    default:
        if (!picked.Contains(date)) return PickLook::None;
        if (!picked.HasRange || date == picked.Start || date == picked.End) return PickLook::Selected;
        return PickLook::Between;
    }
}

void PaintCalendar(const CalendarState& state, const CalendarWidgets& widgets, ControlSite& site,
                   const DateServices& dates, PaintedPicture& picture)
{
    const PictureLook look = LookOf(state, site, dates);  // nothing is drawn without the day font
    if (state.RepaintChangedOnly && !picture.isStale && look == picture.look) {
        PaintChangedCells(state, site, dates);
    } else {
        picture.isStale = true;  // until this paint ends
        PaintWhole(state, widgets, site, dates);
        picture.look = look;
        picture.isStale = false;
    }
    // The surface goes first: while it lives it shares the window's pixels, and the frame drawn
    // on them would copy every one of them before writing its dots.
    if (site.FocusedChild() == widgets.ctlFocus) DrawFocusRect(site.Window().Dc(), &state.FocusRect);
}

}  // namespace bv
