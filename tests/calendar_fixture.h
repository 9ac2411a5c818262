// A calendar sited in a real form of the Qt container, with the locale and today's date pinned,
// and every event, change notice and invalidated rectangle recorded in order.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/calendar.h"
#include "host/forwarding_site.h"
#include "host/qt/form_window.h"

namespace bv::test {

// "1997-02-03", or the date's serial when it is outside the date range.
inline std::string DateText(double serial)
{
    try {
        return ToString(Variant::Date(serial));
    } catch (...) {
        return std::to_string(serial);
    }
}

// Forwards everything to the container's site; records invalidations and can stand in for the
// text height, so layouts can be pinned to known numbers.
class RecordingSite : public ForwardingSite, public ControlWindow {
public:
    explicit RecordingSite(ControlHost& host) : ForwardingSite(host), m_host(host) {}

    std::vector<Rect> invalidated;  // nullptr is recorded as the whole client area
    std::optional<double> textHeight;

    HDC Dc() override { return m_host.Dc(); }
    void InvalidateRect(const Rect* rect, bool erase) override
    {
        invalidated.push_back(rect ? *rect : Rect{0, 0, int32_t(m_host.ScaleWidth()), int32_t(m_host.ScaleHeight())});
        m_host.InvalidateRect(rect, erase);
    }
    void UpdateWindow() override { m_host.UpdateWindow(); }

    ControlWindow& Window() override { return *this; }
    double TextHeight(const std::string& text) override { return textHeight ? *textHeight : m_host.TextHeight(text); }

private:
    ControlHost& m_host;
};

struct SitingOptions {
    int width = 232;
    int height = 176;
    double today = 0;               // serial; 0 takes 14 February 1997
    std::string locale = "en_US";
    std::optional<double> textHeight = 13;  // the layout numbers of the examples
    PropertyBag* bag = nullptr;
    bool keepLoadEvents = false;  // keep what siting raised (ReadProperties' events, notices, invalidations)
};

class CalendarTest : public ::testing::Test {
protected:
    // Called by a WillChangeDate handler: the date offered; return true to veto.
    std::function<bool(double)> onWillChangeDate;

    void Site(SitingOptions options = {})
    {
        form = std::make_unique<FormWindow>();
        auto& dates = form->dates();
        dates.SetLocale(MakeLocale(options.locale));
        const double today = options.today != 0 ? options.today : dates.MakeDate(1997, 2, 14);
        dates.SetClock([today] { return today; });
        host = &form->addControl(
            "Calendar1",
            [this, &options](ControlSite& hostSite) {
                auto& controlHost = static_cast<ControlHost&>(hostSite);
                // Listening from before ReadProperties, which raises the events of its SetDate.
                controlHost.addEventListener([this](int32_t dispid, std::vector<Variant>& args) { Record(dispid, args); });
                site = std::make_unique<RecordingSite>(controlHost);
                site->textHeight = options.textHeight;
                return std::make_unique<Calendar>(*site);
            },
            options.width, options.height, 8, 8, options.bag);
        calendar = static_cast<Calendar*>(host->control());
        form->show();
        // Focus goes only to an active window, also on the offscreen platform.
        QApplication::setActiveWindow(form.get());
        if (!options.keepLoadEvents) Clear();
    }

    // Gives a child widget the keyboard focus, with its focus events delivered.
    void Focus(const std::string& name)
    {
        host->qtWidget(name)->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    void Clear()
    {
        events.clear();
        site->invalidated.clear();
        host->takeChangeNotices();
    }

    double Date(int y, int m, int d) { return form->dates().MakeDate(y, m, d); }
    const CalendarState& State() const { return calendar->State(); }
    Widget& Child(const std::string& name) { return *host->widget(name); }
    DropDownList& MonthList() { return *calendar->Widgets().cbxMonth; }
    TextBox& YearBox() { return *calendar->Widgets().txtYear; }
    std::string ShownDate() const { return DateText(calendar->Value()); }

    std::unique_ptr<RecordingSite> site;  // outlives the form, whose control calls it
    std::unique_ptr<FormWindow> form;
    ControlHost* host = nullptr;
    Calendar* calendar = nullptr;
    std::vector<std::string> events;

private:
    void Record(int32_t dispid, std::vector<Variant>& args)
    {
        switch (dispid) {
        case kEventWillChangeDate:
            events.push_back("WillChangeDate(" + DateText(ToDate(args[0])) + ")");
            if (onWillChangeDate && onWillChangeDate(ToDate(args[0]))) args[1].Assign(Variant::Bool(true));
            break;
        case kEventDateChange:
            events.push_back("DateChange(" + DateText(ToDate(args[0])) + "," + DateText(ToDate(args[1])) + ")");
            break;
        case kEventClick: events.push_back("Click"); break;
        case kEventDblClick: events.push_back("DblClick"); break;
        default: events.push_back("event " + std::to_string(dispid));
        }
    }
};

}  // namespace bv::test
