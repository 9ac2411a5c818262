// A small control of the tests' own for the containers' tests: it adds a text box, a list, a
// picture button and a hidden focus box, like a real control, and records every callback and
// widget event it receives.
#pragma once

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/control_site.h"
#include "platform/gdi.h"

namespace bv::test {

using Calls = std::vector<std::string>;

// Stands in for a real control inside a container. The constructor adds four child widgets through
// the site and hooks their events, and the hooks and nearly all overrides pass one line of text to
// Record, which appends it to calls. A test drives the container, then reads the log with Take,
// which also empties it, or with Count. The public flags and paintColor steer behaviour between
// steps. The hooks capture this, so the control must stay alive and in place while its widgets can
// raise events.
class FakeControl : public HostedControl {
public:
    explicit FakeControl(ControlSite& controlSite)
        : site(controlSite),
          box(site.AddTextBox("txtBox", 10, 40, 60, 20)),
          list(site.AddDropDownList("cbxList", 80, 40, 80, 21)),
          button(site.AddPictureButton("btnGo", 170, 40, 20, 20)),
          focusBox(site.AddTextBox("ctlFocus", -20, 60, 10, 19))
    {
        // The four widgets have different types, so the casts give the list one element type. The
        // hooks copy the pointer, since the loop variable is gone when they run.
        for (Widget* widget : {static_cast<Widget*>(&box), static_cast<Widget*>(&list),
                               static_cast<Widget*>(&button), static_cast<Widget*>(&focusBox)}) {
            widget->onGotFocus = [this, widget] { Record("GotFocus(" + widget->Name() + ")"); };
            widget->onLostFocus = [this, widget] { Record("LostFocus(" + widget->Name() + ")"); };
            widget->onClick = [this, widget] { Record("Click(" + widget->Name() + ")"); };
        }
        box.onKeyDown = [this](int16_t& keyCode, int16_t& shift) {
            Record("KeyDown(" + std::to_string(keyCode) + "," + std::to_string(shift) + ")");
        };
        box.onKeyPress = [this](int16_t& keyAscii) {
            Record("KeyPress(" + std::to_string(keyAscii) + ")");
            // The log keeps the code as it arrived; the changes come afterwards and reach the
            // caller through the reference. With consumeEnter, 13 is logged and 0 goes back.
            if (consumeEnter && keyAscii == 13) {
                keyAscii = 0;
            }
            // Only a to z change: 97 goes back as 65.
            if (upperCase && keyAscii >= 'a' && keyAscii <= 'z') {
                keyAscii = static_cast<int16_t>(keyAscii - 'a' + 'A');
            }
        };
    }

    void Initialize() override { Record("Initialize"); }
    void InitProperties() override { Record("InitProperties"); }
    void ReadProperties(PropertyBag& bag) override
    {
        Record("ReadProperties");
        Record("Color=" + std::to_string(ToI4(bag.Read("Color", Variant(int32_t{0})))));
    }
    // Not recorded, so throwsEverywhere has no effect here. The value 1 differs from the default 0
    // given with it.
    void WriteProperties(PropertyBag& bag) override { bag.Write("Color", Variant(int32_t{1}), Variant(int32_t{0})); }
    void Resize() override { Record("Resize"); }
    void Paint() override
    {
        Record("Paint");
        const Rect square{0, 0, 20, 20};
        SetBkColor(site.Window().Dc(), paintColor);
        // An opaque call with no characters draws no text and just fills the square with the
        // background colour set above.
        ExtTextOutA(site.Window().Dc(), 0, 0, ETO_OPAQUE, &square, "", 0, nullptr);
    }
    void MouseDown(int16_t button, int16_t shift, float x, float y) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "MouseDown(%d,%d,%g,%g)", button, shift, x, y);
        Record(text);
    }
    void Click() override { Record("Click"); }
    void DblClick() override { Record("DblClick"); }

    Calls Take() { return std::exchange(calls, {}); }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    ControlSite& site;
    TextBox& box;
    DropDownList& list;
    PictureButton& button;
    TextBox& focusBox;
    Calls calls;
    COLORREF paintColor = Rgb(255, 128, 0);
    bool throwsEverywhere = false;  // every callback and handler throws after recording
    bool consumeEnter = false;
    bool upperCase = false;

private:
    void Record(const std::string& call)
    {
        // Recorded before the throw, so the log still shows a callback that failed.
        calls.push_back(call);
        if (throwsEverywhere) {
            throw std::runtime_error("fake control failure");
        }
    }
};

}  // namespace bv::test
