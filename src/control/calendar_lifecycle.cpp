// Creation: Initialize, the defaults of a new instance, and the names and font copies they use.
#include "control/calendar.h"

#include "platform/automation_error.h"
#include "platform/checked_math.h"
#include "platform/gdi.h"

namespace bv {

namespace {

// The first character of a UTF-8 text, all of its bytes.
std::string FirstCharacter(const std::string& text)
{
    if (text.empty()) return text;
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return text.substr(0, length);
}

// A site may answer with no font at all; copying from it is then a failing step, not a crash.
Dispatchable& Required(const FontRef& font)
{
    if (!font) RaisePlatformError(kErrObjectNotSet);
    return *font;
}

}  // namespace

void Calendar::Initialize()
{
    try {
        m_resLoader = std::make_unique<ResLoader>();
        LoadMonthNames();

        auto& nav = m_state.NavigationArea;
        nav.Left = 1;
        nav.Top = 1;
        nav.Bottom = RoundToLong(m_widgets.cbxMonth->Height() + 4);
        auto& names = m_state.DayNameArea;
        names.Left = 1;
        names.Top = nav.Bottom;
        names.Bottom = RoundToLong(m_site.TextHeight("A") + names.Top + 6);
        m_state.DateArea.Left = 1;
        m_state.DateArea.Top = names.Bottom;

        const double barHeight = nav.Bottom - nav.Top;
        m_widgets.btnPrev->Move(nav.Left, nav.Top, m_widgets.btnPrev->Width(), barHeight);
        m_widgets.btnNext->SetTop(nav.Top);
        m_widgets.btnNext->SetHeight(barHeight);
        m_widgets.cbxMonth->SetLeft(m_widgets.btnPrev->Width() + nav.Left + 2);
        m_widgets.cbxMonth->SetTop(nav.Top + 2);
        m_widgets.txtYear->SetHeight(m_widgets.cbxMonth->Height());
        m_widgets.txtYear->SetTop(nav.Top + 2);

        // Locked buttons keep their arrows: the disabled picture is the picture itself.
        m_widgets.btnPrev->SetDisabledPicture(m_widgets.btnPrev->GetPicture());
        m_widgets.btnNext->SetDisabledPicture(m_widgets.btnNext->GetPicture());
    } catch (...) {
    }
}

void Calendar::InitProperties()
{
    try {
        AdoptDate(m_dates.Today());

        m_state.DayFont = StdFont::Create();
        CopyFont(Required(m_site.ContainerFont()), m_state.DayFont);
        m_state.DayNameFont = StdFont::Create();
        CopyFont(Required(m_site.ContainerFont()), m_state.DayNameFont);
        m_state.DayNameFont->SetBold(true);

        m_state.DayColor = 0;
        m_state.DayNameColor = 0;
        m_state.DayNameFormat = 1;
        BuildDayNames();

        // Stored directly: the widgets show these values since their creation.
        m_state.ShowIterrationButtons = kVariantTrue;
        m_state.MonthReadOnly = kVariantFalse;
        m_state.YearReadOnly = kVariantFalse;
        m_state.Locked = kVariantFalse;
    } catch (...) {
    }
}

void Calendar::AdoptDate(double date)
{
    m_state.Day = m_dates.DayOf(date);
    m_state.Month = m_dates.MonthOf(date);
    m_state.Year = m_dates.YearOf(date);

    SyncingScope syncing(m_state);
    m_widgets.cbxMonth->SetListIndex(m_state.Month - 1);
    m_widgets.txtYear->SetText(std::to_string(m_state.Year));
}

void Calendar::LoadMonthNames()
{
    for (int32_t m = 1; m <= 12; ++m) {
        m_state.MonthNames[m - 1] = m_dates.LocaleMonthName(m_dates.MakeDate(100, m, 1));
        m_widgets.cbxMonth->AddItem(m_state.MonthNames[m - 1]);
    }
}

void Calendar::BuildDayNames()
{
    const int32_t format = m_state.DayNameFormat;
    for (int32_t i = 1; i <= 7; ++i) {
        // 4 to 10 August 1996 run from Sunday to Saturday.
        const double reference = m_dates.MakeDate(1996, 8, i + 3);
        std::string caption;
        if (format == 0 || format == 1) {
            caption = m_dates.LocaleDayName(reference, true);
            if (format == 0) caption = FirstCharacter(caption);
        } else if (format == 2) {
            caption = m_dates.LocaleDayName(reference, false);
        } else {
            caption = m_dates.LocaleShortDate(reference);
        }
        m_state.DayNames[i - 1] = caption;
    }
}

void Calendar::CopyFont(Dispatchable& source, FontRef& target)
{
    if (!target) target = StdFont::Create();
    // Weight goes last, after bold, so the target ends with the source's exact weight.
    for (int32_t dispid : {kFontBold, kFontCharset, kFontItalic, kFontName, kFontSize, kFontStrikethrough,
                           kFontUnderline, kFontWeight})
        target->PutProperty(dispid, source.GetProperty(dispid));
}

}  // namespace bv
