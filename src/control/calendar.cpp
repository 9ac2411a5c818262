// Construction, the child widgets and the host callbacks that hand over to the other files:
// dates in calendar_date.cpp, creation in calendar_lifecycle.cpp, properties in
// calendar_properties.cpp, saving in calendar_persistence.cpp, input in calendar_input.cpp,
// geometry and drawing in src/render.
#include "control/calendar.h"

#include "control/guarded.h"
#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "render/layout.h"
#include "render/paint.h"
#include "resources/arrow_pictures.h"

namespace bv {

Calendar::Calendar(ControlSite& site) : m_site(site), m_dates(site.Dates())
{
    // Designed places at 96 dpi; Initialize and Resize move them where they belong.
    m_widgets.ctlFocus = &site.AddTextBox("ctlFocus", -20, 60, 10, 19);
    m_widgets.btnPrev = &site.AddPictureButton("btnPrev", 4, 8, 17, 17);
    m_widgets.cbxMonth = &site.AddDropDownList("cbxMonth", 24, 8, 113, 21);
    m_widgets.txtYear = &site.AddTextBox("txtYear", 144, 8, 33, 19);
    m_widgets.btnNext = &site.AddPictureButton("btnNext", 184, 8, 17, 17);

    m_widgets.ctlFocus->SetTabIndex(0);
    m_widgets.btnPrev->SetTabIndex(1);
    m_widgets.cbxMonth->SetTabIndex(2);
    m_widgets.txtYear->SetTabIndex(3);
    m_widgets.btnNext->SetTabIndex(4);

    m_widgets.txtYear->SetMaxLength(4);
    m_widgets.txtYear->SetToolTip("Year");
    m_widgets.cbxMonth->SetToolTip("Month");
    m_widgets.btnNext->SetToolTip("Go To Next Month");
    m_widgets.btnPrev->SetToolTip("Go To Previous Month");
    m_widgets.btnNext->SetPicture(NextArrowPicture());
    m_widgets.btnPrev->SetPicture(PreviousArrowPicture());

    m_widgets.ctlFocus->onKeyDown = [this](int16_t& keyCode, int16_t& shift) { OnFocusKeyDown(keyCode, shift); };
    m_widgets.ctlFocus->onGotFocus = [this] { OnFocusGotFocus(); };
    m_widgets.ctlFocus->onLostFocus = [this] { OnFocusLostFocus(); };
    m_widgets.cbxMonth->onClick = [this] { OnMonthClick(); };
    m_widgets.txtYear->onKeyPress = [this](int16_t& keyAscii) { OnYearKeyPress(keyAscii); };
    m_widgets.txtYear->onGotFocus = [this] { OnYearGotFocus(); };
    m_widgets.txtYear->onLostFocus = [this] { OnYearLostFocus(); };
    m_widgets.btnNext->onClick = [this] { OnStepMonth(+1); };
    m_widgets.btnPrev->onClick = [this] { OnStepMonth(-1); };
}

void Calendar::RaiseUserError(int32_t errorId, const std::vector<Variant>& params) const
{
    // Initialize creates the loader first; a control used without it still reports its errors.
    const ResLoader fallback;
    (m_resLoader ? *m_resLoader : fallback).RaiseUserError(errorId, params);
}

void Calendar::Resize()
{
    Guarded([&] {
        LayoutCalendar(m_state, m_widgets, m_site.ScaleWidth(), m_site.ScaleHeight());
        PlaceFocusRect();
    });
}

void Calendar::Paint()
{
    PaintCalendar(m_state, m_widgets, m_site, m_dates);
}

void Calendar::Click()
{
    Guarded([&] {
        std::vector<Variant> none;
        m_site.RaiseEvent(kEventClick, none);
    });
}

void Calendar::DblClick()
{
    Guarded([&] {
        std::vector<Variant> none;
        m_site.RaiseEvent(kEventDblClick, none);
    });
}

void Calendar::MouseDown(int16_t /*button*/, int16_t /*shift*/, float x, float y)
{
    Guarded([&] {
        const double selected = Value();
        int32_t area = calUnknownArea;
        double hitDate = 0;
        HitTest(RoundToLong(x), RoundToLong(y), area, hitDate);
        if (area == calDateArea && m_state.Locked == 0 && hitDate != selected)
            SetDate(m_dates.DayOf(hitDate), m_dates.MonthOf(hitDate), m_dates.YearOf(hitDate));
        if (m_site.FocusedChild() != m_widgets.ctlFocus) m_widgets.ctlFocus->SetFocus();
    });
}

}  // namespace bv
