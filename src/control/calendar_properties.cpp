// Appearance and behaviour properties: fonts, colors, per-day styles, the week's first day,
// the day-name format, the bar's options and the lock.
#include "control/calendar.h"

#include "platform/automation_error.h"
#include "platform/gdi.h"
#include "render/layout.h"

namespace bv {

namespace {

void CheckDayNumber(int32_t dayNumber)
{
    if (dayNumber < 1 || dayNumber > 31) RaisePlatformError(kErrSubscriptOutOfRange);
}

// Whether a day is drawn in the style: by its own flag (-1 on, 1 off), else as the day font is.
bool HasDayStyle(int32_t flag, const FontRef& dayFont, bool (StdFont::*style)() const)
{
    if (flag != 0) return flag == -1;
    return dayFont && (*dayFont.*style)();
}

// Whether a font assigned in place of `held` draws otherwise: the object may be another one
// with the same eight properties, which changes nothing a host shows.
bool DrawsOtherwise(const FontRef& held, const StdFont& font) { return !held || held->Desc() != font.Desc(); }

}  // namespace

std::string Calendar::Version() const
{
    return std::to_string(BROOKVALE_VERSION_MAJOR) + "." + std::to_string(BROOKVALE_VERSION_MINOR) + "." +
           std::to_string(BROOKVALE_VERSION_REVISION);
}

void Calendar::SetDayFont(FontRef font)
{
    if (!font) RaisePlatformError(kErrInvalidPropertyValue);
    const bool isChange = DrawsOtherwise(m_state.DayFont, *font);
    m_state.DayFont = std::move(font);
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::DayFont);
}

void Calendar::SetDayNameFont(FontRef font)
{
    if (!font) RaisePlatformError(kErrInvalidPropertyValue);
    const bool isChange = DrawsOtherwise(m_state.DayNameFont, *font);
    m_state.DayNameFont = std::move(font);
    if (m_state.Options.FitText) Resize();  // the band and the names that fit follow the font
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::DayNameFont);
}

int16_t Calendar::DayBold(int32_t dayNumber) const
{
    CheckDayNumber(dayNumber);
    // A flag of -1 is on, 1 off, 0 follows the day font.
    const int32_t flag = m_state.DayBoldFlags[dayNumber];
    if (flag != 0) return ToVariantBool(flag == -1);
    return ToVariantBool(RequiredFont(m_state.DayFont).Bold());
}

void Calendar::LetDayBold(int32_t dayNumber, int16_t value)
{
    CheckDayNumber(dayNumber);
    int32_t& flag = m_state.DayBoldFlags[dayNumber];
    const bool was = HasDayStyle(flag, m_state.DayFont, &StdFont::Bold);
    flag = value == kVariantTrue ? -1 : 1;
    m_picture.isStale = true;  // shown at the next paint, which is then whole
    // No repaint: a host setting many days refreshes once after them.
    if (HasDayStyle(flag, m_state.DayFont, &StdFont::Bold) != was) Announce(CalendarSetting::DayBold);
}

int16_t Calendar::DayItalic(int32_t dayNumber) const
{
    CheckDayNumber(dayNumber);
    const int32_t flag = m_state.DayItalicFlags[dayNumber];
    if (flag != 0) return ToVariantBool(flag == -1);
    return ToVariantBool(RequiredFont(m_state.DayFont).Italic());
}

void Calendar::LetDayItalic(int32_t dayNumber, int16_t value)
{
    CheckDayNumber(dayNumber);
    int32_t& flag = m_state.DayItalicFlags[dayNumber];
    const bool was = HasDayStyle(flag, m_state.DayFont, &StdFont::Italic);
    flag = value == kVariantTrue ? -1 : 1;
    m_picture.isStale = true;
    if (HasDayStyle(flag, m_state.DayFont, &StdFont::Italic) != was) Announce(CalendarSetting::DayItalic);
}

void Calendar::LetStartOfWeek(int32_t value)
{
    if (value < 0 || value > 7) RaiseUserError(PropertyValueOutOfRange, {"StartOfWeek", int32_t{0}, int32_t{7}});
    const bool isChange = value != m_state.StartOfWeek;
    m_state.StartOfWeek = value;
    PlaceFocusRect();
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::StartOfWeek);
}

void Calendar::LetDayNameFormat(int32_t value)
{
    if (value < 0 || value > 2) RaiseUserError(PropertyValueOutOfRange, {"DayNameFormat", int32_t{0}, int32_t{2}});
    const bool isChange = value != m_state.DayNameFormat;
    m_state.DayNameFormat = value;
    BuildDayNames();
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::DayNameFormat);
}

void Calendar::LetShowIterrationButtons(int16_t value)
{
    if (value == m_state.ShowIterrationButtons) return;
    const bool isChange = (value != 0) != (m_state.ShowIterrationButtons != 0);
    m_state.ShowIterrationButtons = value;
    m_widgets.btnPrev->SetVisible(value != 0 && IsNavigationBarShown(m_state));
    m_widgets.btnNext->SetVisible(value != 0 && IsNavigationBarShown(m_state));
    Resize();
    // The bar is painted under and between its widgets: moved widgets need a fresh picture.
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::ShowIterrationButtons);
}

void Calendar::LetMonthReadOnly(int16_t value)
{
    if (value == m_state.MonthReadOnly) return;
    const bool isChange = (value != 0) != (m_state.MonthReadOnly != 0);
    m_state.MonthReadOnly = value;
    m_widgets.cbxMonth->SetVisible(value == 0 && IsNavigationBarShown(m_state));
    // A hidden list leaves its place to the month painted as text.
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::MonthReadOnly);
}

void Calendar::LetYearReadOnly(int16_t value)
{
    if (value == m_state.YearReadOnly) return;
    const bool isChange = (value != 0) != (m_state.YearReadOnly != 0);
    m_state.YearReadOnly = value;
    m_widgets.txtYear->SetVisible(value == 0 && IsNavigationBarShown(m_state));
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::YearReadOnly);
}

void Calendar::LetLocked(int16_t value)
{
    const bool isChange = (value != 0) != (m_state.Locked != 0);
    m_state.Locked = value;
    m_widgets.cbxMonth->SetLocked(value != 0);
    m_widgets.txtYear->SetLocked(value != 0);
    m_widgets.btnNext->SetEnabled(value == 0);
    m_widgets.btnPrev->SetEnabled(value == 0);
    if (isChange) Announce(CalendarSetting::Locked);
}

// A color the platform cannot translate would leave every later paint undone.
static void RequireColor(OLE_COLOR value)
{
    if (!OleTranslateColor(value, nullptr)) RaisePlatformError(kErrInvalidPropertyValue);
}

void Calendar::LetDayColor(OLE_COLOR value)
{
    RequireColor(value);
    const bool isChange = value != m_state.DayColor;
    m_state.DayColor = value;
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::DayColor);
}

void Calendar::LetDayNameColor(OLE_COLOR value)
{
    RequireColor(value);
    const bool isChange = value != m_state.DayNameColor;
    m_state.DayNameColor = value;
    m_site.Refresh();
    if (isChange) Announce(CalendarSetting::DayNameColor);
}

void Calendar::Refresh()
{
    m_site.Refresh();
}

void Calendar::Announce(CalendarSetting setting) { m_site.SettingChanged(static_cast<int32_t>(setting)); }

}  // namespace bv
