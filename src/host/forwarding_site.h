// A site that hands every call on to another site: a wrapper derives from it and overrides only
// what it changes (an automation object's event site, a test's recording site).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/control_site.h"

namespace bv {

class ForwardingSite : public ControlSite {
public:
    ForwardingSite() = default;
    explicit ForwardingSite(ControlSite& inner) : m_inner(&inner) {}

    ControlWindow& Window() override { return m_inner->Window(); }
    double ScaleWidth() const override { return m_inner->ScaleWidth(); }
    double ScaleHeight() const override { return m_inner->ScaleHeight(); }
    double TextHeight(const std::string& text) override { return m_inner->TextHeight(text); }
    void Refresh() override { m_inner->Refresh(); }
    Widget* FocusedChild() override { return m_inner->FocusedChild(); }
    FontRef ControlFont() override { return m_inner->ControlFont(); }
    FontRef ContainerFont() override { return m_inner->ContainerFont(); }
    OLE_COLOR ContainerBackColor() override { return m_inner->ContainerBackColor(); }
    DateServices& Dates() override { return m_inner->Dates(); }
    DialogServices& Dialogs() override { return m_inner->Dialogs(); }
    bool RequestEdit(const std::string& property) override { return m_inner->RequestEdit(property); }
    void PropertyChanged(const std::string& property) override { m_inner->PropertyChanged(property); }
    void SettingChanged(int32_t setting) override { m_inner->SettingChanged(setting); }
    void RaiseEvent(int32_t dispid, std::vector<Variant>& args) override { m_inner->RaiseEvent(dispid, args); }
    TextBox& AddTextBox(const std::string& name, double left, double top, double width, double height) override
    {
        return m_inner->AddTextBox(name, left, top, width, height);
    }
    DropDownList& AddDropDownList(const std::string& name, double left, double top, double width,
                                  double height) override
    {
        return m_inner->AddDropDownList(name, left, top, width, height);
    }
    PictureButton& AddPictureButton(const std::string& name, double left, double top, double width,
                                    double height) override
    {
        return m_inner->AddPictureButton(name, left, top, width, height);
    }

protected:
    // For a wrapper made before the site it wraps; every call before this is a fault.
    void ForwardTo(ControlSite& inner) { m_inner = &inner; }
    // For a wrapper whose host has gone: every call after this is a fault.
    void StopForwarding() { m_inner = nullptr; }
    bool IsForwarding() const { return m_inner != nullptr; }

private:
    ControlSite* m_inner = nullptr;
};

}  // namespace bv
