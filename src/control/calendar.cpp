// Construction, the child widgets and the host callbacks that hand over to the other files:
// dates in calendar_date.cpp, creation in calendar_lifecycle.cpp, properties in
// calendar_properties.cpp, saving in calendar_persistence.cpp, input in calendar_input.cpp,
// geometry and drawing in src/render.
#include "control/calendar.h"

#include <algorithm>

#include "host/guard.h"
#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "render/layout.h"
#include "render/paint.h"
#include "render/text_fit.h"
#include "resources/arrow_pictures.h"

namespace bv {

Calendar::Calendar(ControlSite& site) : m_site(site), m_dates(site.Dates())
{
    // At their designed places; Initialize and Resize move them where they belong.
    const auto& f = kFocusBoxPlace;
    m_widgets.ctlFocus = &site.AddTextBox("ctlFocus", f.left, f.top, f.width, f.height);
    const auto& p = kPreviousButtonPlace;
    m_widgets.btnPrev = &site.AddPictureButton("btnPrev", p.left, p.top, p.width, p.height);
    const auto& m = kMonthListPlace;
    m_widgets.cbxMonth = &site.AddDropDownList("cbxMonth", m.left, m.top, m.width, m.height);
    const auto& y = kYearBoxPlace;
    m_widgets.txtYear = &site.AddTextBox("txtYear", y.left, y.top, y.width, y.height);
    const auto& n = kNextButtonPlace;
    m_widgets.btnNext = &site.AddPictureButton("btnNext", n.left, n.top, n.width, n.height);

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
    // The hidden box's text is never read, so it is emptied before each character lands: kept, it
    // and the box's undo history would grow for as long as letters are typed on the grid.
    m_widgets.ctlFocus->onKeyPress = [this](int16_t&) { m_widgets.ctlFocus->SetText(""); };
    m_widgets.ctlFocus->onGotFocus = [this] { OnFocusGotFocus(); };
    m_widgets.ctlFocus->onLostFocus = [this] { OnFocusLostFocus(); };
    m_widgets.cbxMonth->onClick = [this] { OnMonthClick(); };
    m_widgets.txtYear->onKeyPress = [this](int16_t& keyAscii) { OnYearKeyPress(keyAscii); };
    m_widgets.txtYear->onGotFocus = [this] { OnYearGotFocus(); };
    m_widgets.txtYear->onLostFocus = [this] { OnYearLostFocus(); };
    m_widgets.btnNext->onClick = [this] { OnStepMonth(+1); };
    m_widgets.btnPrev->onClick = [this] { OnStepMonth(-1); };
}

void Calendar::Resize()
{
    IgnoringAnyError([&] {
        m_picture.isStale = true;
        // The band's designed height, from the control's own font as Initialize placed it; the
        // FitText option adds what a day-name font taller than that font needs.
        auto& names = m_state.DayNameArea;
        int32_t band = RoundToLong(m_site.TextHeight("A") + names.Top + 6) - names.Top;
        if (m_state.Options.FitText) {
            const int32_t taller = TextExtentIn(m_state.DayNameFont, "A").Height - TextExtentIn(m_site.ControlFont(), "A").Height;
            band += std::max(taller, int32_t{0});
        }
        SetDayNameBand(m_state, band);
        LayoutCalendar(m_state, m_widgets, m_site.ScaleWidth(), m_site.ScaleHeight());
        FitDayNames();
        PlaceFocusRect();
    });
}

Size Calendar::TextClientSize(bool shortest) const
{
    constexpr int32_t kShortestRow = 6;
    return shortest ? NeededClientSize(m_state, m_dates, 0, kShortestRow)
                    : NeededClientSize(m_state, m_dates, m_state.DayNameFormat);
}

void Calendar::Paint()
{
    IgnoringAnyError([&] { PaintCalendar(m_state, m_widgets, m_site, m_dates, m_picture); });
}

void Calendar::Click()
{
    IgnoringAnyError([&] {
        std::vector<Variant> none;
        m_site.RaiseEvent(kEventClick, none);
    });
}

void Calendar::DblClick()
{
    IgnoringAnyError([&] {
        std::vector<Variant> none;
        m_site.RaiseEvent(kEventDblClick, none);
    });
}

void Calendar::MouseDown(int16_t /*button*/, int16_t shift, float x, float y)
{
    IgnoringAnyError([&] {
        const double selected = Value();
        // A week number selects its day as a click on that day would.
        const PointHit hit = HitAt(RoundToLong(x), RoundToLong(y));
        const bool isOnDay = hit.area == calDateArea || hit.isWeekNumber;
        // The day clicked is the one the grid shows now: a year still being typed in the box is
        // dropped, not taken when the focus leaves the box for the grid.
        if (isOnDay) ShowYearInBox();
        const Lifetime::Tracker alive = m_lifetime.Track();
        if (isOnDay && m_state.Locked == 0 && hit.date != selected)
            SetDate(hit.date);
        if (!alive) return;
        // The modes' picks; a day the user cannot pick is picked by no click.
        if (isOnDay && m_state.Locked == 0 && IsAvailableDate(hit.date))
            PickOnClick(hit.date, hit.isWeekNumber, shift);
        if (!alive) return;
        if (m_site.FocusedChild() != m_widgets.ctlFocus) m_widgets.ctlFocus->SetFocus();
    });
}

}  // namespace bv
