// Creation: Initialize, the defaults of a new instance, and the month and day names they use.
#include "control/calendar.h"

#include "host/guard.h"
#include "render/layout.h"
#include "render/text_fit.h"

namespace bv {

void Calendar::Initialize()
{
    IgnoringAnyError([&] {
        LoadMonthNames();
        PlaceBands(m_state, m_widgets, m_site.TextHeight("A"));
        // Locked buttons keep their arrows: the disabled picture is the picture itself.
        m_widgets.btnPrev->SetDisabledPicture(m_widgets.btnPrev->GetPicture());
        m_widgets.btnNext->SetDisabledPicture(m_widgets.btnNext->GetPicture());
    });
}

void Calendar::InitProperties()
{
    m_picture.isStale = true;
    IgnoringAnyError([&] {
        AdoptDate(m_dates.Today());
        // A site may answer with no font at all: the callback then ends here, not in a crash.
        m_state.DayFont = StdFont::Create();
        CopyFont(RequiredFont(m_site.ContainerFont()), *m_state.DayFont);
        m_state.DayNameFont = StdFont::Create();
        CopyFont(RequiredFont(m_site.ContainerFont()), *m_state.DayNameFont);
        m_state.DayNameFont->SetBold(true);
        // Stored directly: the widgets show the bar's flags since their creation.
        StoreSavedDefaults();
        BuildDayNames();
    });
}

void Calendar::AdoptDate(double date)
{
    m_state.Day = m_dates.DayOf(date);
    m_state.Month = m_dates.MonthOf(date);
    m_state.Year = m_dates.YearOf(date);
    m_state.FirstShownMonth = 0;
    FollowDateWithView();

    SyncingScope syncing(m_state);
    m_widgets.cbxMonth->SetListIndex(BarMonth() - 1);
    m_widgets.txtYear->SetText(std::to_string(BarYear()));
}

void Calendar::LoadMonthNames()
{
    for (int32_t m = 1; m <= 12; ++m) {
        m_state.MonthNames[m - 1] = m_dates.LocaleMonthName(m_dates.MakeDate(100, m, 1));
        m_widgets.cbxMonth->AddItem(m_state.MonthNames[m - 1]);
    }
}

void Calendar::LocaleChanged()
{
    {
        SyncingScope syncing(m_state);
        m_widgets.cbxMonth->Clear();
        LoadMonthNames();
        m_widgets.cbxMonth->SetListIndex(BarMonth() - 1);
    }
    BuildDayNames();
    PlaceFocusRect();
    m_site.Refresh();
}

void Calendar::BuildDayNames()
{
    for (int32_t i = 1; i <= 7; ++i) m_state.DayNames[i - 1] = DayCaption(m_dates, i, m_state.DayNameFormat);
    FitDayNames();
}

void Calendar::FitDayNames()
{
    m_state.FittedDayNameFormat = m_state.Options.FitText
                                      ? FittingDayNameFormat(m_state, m_dates, m_state.CellWidth)
                                      : m_state.DayNameFormat;
}

}  // namespace bv
