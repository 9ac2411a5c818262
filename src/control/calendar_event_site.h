// The site a Calendar object puts between its control and the host's site: everything goes on
// to the host, and each event also to every advised sink, by IDispatch::Invoke as a method with
// the arguments reversed and by-reference ones (Cancel) passed so that the sink's write returns.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/automation.h"
#include "host/control_site.h"
#include "host/type_info.h"

namespace bv {

class CalendarEventSite : public ControlSite {
public:
    // `events`: the members of the event interface, for which arguments go by reference.
    explicit CalendarEventSite(std::vector<FuncInfo> events);
    ~CalendarEventSite() override;
    CalendarEventSite(const CalendarEventSite&) = delete;
    CalendarEventSite& operator=(const CalendarEventSite&) = delete;

    void Attach(ControlSite& host) { m_host = &host; }

    // The connection point's list; sinks are held by a reference each.
    HRESULT Advise(IDispatch* sink, uint32_t* cookie);
    HRESULT Unadvise(uint32_t cookie);

    ControlWindow& Window() override { return m_host->Window(); }
    double ScaleWidth() const override { return m_host->ScaleWidth(); }
    double ScaleHeight() const override { return m_host->ScaleHeight(); }
    double TextHeight(const std::string& text) override { return m_host->TextHeight(text); }
    void Refresh() override { m_host->Refresh(); }
    Widget* FocusedChild() override { return m_host->FocusedChild(); }
    FontRef ControlFont() override { return m_host->ControlFont(); }
    FontRef ContainerFont() override { return m_host->ContainerFont(); }
    OLE_COLOR ContainerBackColor() override { return m_host->ContainerBackColor(); }
    DateServices& Dates() override { return m_host->Dates(); }
    DialogServices& Dialogs() override { return m_host->Dialogs(); }
    bool RequestEdit(const std::string& property) override { return m_host->RequestEdit(property); }
    void PropertyChanged(const std::string& property) override { m_host->PropertyChanged(property); }
    void RaiseEvent(int32_t dispid, std::vector<Variant>& args) override;
    TextBox& AddTextBox(const std::string& name, double left, double top, double width, double height) override
    {
        return m_host->AddTextBox(name, left, top, width, height);
    }
    DropDownList& AddDropDownList(const std::string& name, double left, double top, double width,
                                  double height) override
    {
        return m_host->AddDropDownList(name, left, top, width, height);
    }
    PictureButton& AddPictureButton(const std::string& name, double left, double top, double width,
                                    double height) override
    {
        return m_host->AddPictureButton(name, left, top, width, height);
    }

private:
    void Deliver(IDispatch& sink, const FuncInfo& event, std::vector<Variant>& args);

    ControlSite* m_host = nullptr;
    std::vector<FuncInfo> m_events;
    std::vector<std::pair<uint32_t, IDispatch*>> m_sinks;
    uint32_t m_nextCookie = 1;
};

}  // namespace bv
