// Appearance and behaviour properties: fonts, colors, per-day styles, the week's first day,
// the day-name format, the bar's options and the lock.
#include "control/calendar.h"

#include "platform/automation_error.h"
#include "platform/gdi.h"

namespace bv {

namespace {

void CheckDayNumber(int32_t dayNumber)
{
    if (dayNumber < 1 || dayNumber > 31) RaisePlatformError(kErrSubscriptOutOfRange);
}

}  // namespace

std::string Calendar::Version() const
{
    return std::to_string(BROOKVALE_VERSION_MAJOR) + "." + std::to_string(BROOKVALE_VERSION_MINOR) + "." +
           std::to_string(BROOKVALE_VERSION_REVISION);
}

void Calendar::SetDayFont(FontRef font)
{
    if (!font) RaisePlatformError(kErrInvalidPropertyValue);
    m_state.DayFont = std::move(font);
    m_site.Refresh();
}

void Calendar::SetDayNameFont(FontRef font)
{
    if (!font) RaisePlatformError(kErrInvalidPropertyValue);
    m_state.DayNameFont = std::move(font);
    m_site.Refresh();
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
    m_state.DayBoldFlags[dayNumber] = value == kVariantTrue ? -1 : 1;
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
    m_state.DayItalicFlags[dayNumber] = value == kVariantTrue ? -1 : 1;
}

void Calendar::LetStartOfWeek(int32_t value)
{
    if (value < 0 || value > 7) RaiseUserError(PropertyValueOutOfRange, {"StartOfWeek", int32_t{0}, int32_t{7}});
    m_state.StartOfWeek = value;
    PlaceFocusRect();
    m_site.Refresh();
}

void Calendar::LetDayNameFormat(int32_t value)
{
    if (value < 0 || value > 2) RaiseUserError(PropertyValueOutOfRange, {"DayNameFormat", int32_t{0}, int32_t{2}});
    m_state.DayNameFormat = value;
    BuildDayNames();
    m_site.Refresh();
}

void Calendar::LetShowIterrationButtons(int16_t value)
{
    if (value == m_state.ShowIterrationButtons) return;
    m_state.ShowIterrationButtons = value;
    m_widgets.btnPrev->SetVisible(value != 0);
    m_widgets.btnNext->SetVisible(value != 0);
    Resize();
    // The bar is painted under and between its widgets: moved widgets need a fresh picture.
    m_site.Refresh();
}

void Calendar::LetMonthReadOnly(int16_t value)
{
    if (value == m_state.MonthReadOnly) return;
    m_state.MonthReadOnly = value;
    m_widgets.cbxMonth->SetVisible(value == 0);
    // A hidden list leaves its place to the month painted as text.
    m_site.Refresh();
}

void Calendar::LetYearReadOnly(int16_t value)
{
    if (value == m_state.YearReadOnly) return;
    m_state.YearReadOnly = value;
    m_widgets.txtYear->SetVisible(value == 0);
    m_site.Refresh();
}

void Calendar::LetLocked(int16_t value)
{
    m_state.Locked = value;
    m_widgets.cbxMonth->SetLocked(value != 0);
    m_widgets.txtYear->SetLocked(value != 0);
    m_widgets.btnNext->SetEnabled(value == 0);
    m_widgets.btnPrev->SetEnabled(value == 0);
}

// A color the platform cannot translate would leave every later paint undone.
static void RequireColor(OLE_COLOR value)
{
    if (!OleTranslateColor(value, nullptr)) RaisePlatformError(kErrInvalidPropertyValue);
}

void Calendar::LetDayColor(OLE_COLOR value)
{
    RequireColor(value);
    m_state.DayColor = value;
    m_site.Refresh();
}

void Calendar::LetDayNameColor(OLE_COLOR value)
{
    RequireColor(value);
    m_state.DayNameColor = value;
    m_site.Refresh();
}

void Calendar::Refresh()
{
    m_site.Refresh();
}

}  // namespace bv
