// The host contract: what a control asks of the container that sites it. The Qt container
// implements it in host/qt; tests may put a fake in its place for what the container cannot do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/date_services.h"
#include "host/dialog_services.h"
#include "host/guard.h"
#include "host/widgets.h"
#include "platform/gdi_types.h"
#include "platform/std_font.h"
#include "platform/variant.h"

namespace bv {

// The control's own window: a framebuffer device context and an invalid region.
class ControlWindow {
public:
    virtual ~ControlWindow() = default;
    virtual HDC Dc() = 0;
    // Adds the rectangle (nullptr: the whole client area) to the invalid region; erase must be
    // false, the control paints every pixel itself.
    virtual void InvalidateRect(const Rect* rect, bool erase) = 0;
    // Paints at once when the invalid region is not empty, and empties it.
    virtual void UpdateWindow() = 0;
};

class ControlSite {
public:
    virtual ~ControlSite() = default;

    virtual ControlWindow& Window() = 0;
    virtual double ScaleWidth() const = 0;   // client width in pixels
    virtual double ScaleHeight() const = 0;  // client height in pixels
    // Height in pixels of the text in the control's own font.
    virtual double TextHeight(const std::string& text) = 0;
    // A complete repaint: an immediate Paint of the whole control.
    virtual void Refresh() = 0;
    // The child widget that has the focus, or nullptr.
    virtual Widget* FocusedChild() = 0;

    virtual FontRef ControlFont() = 0;
    virtual FontRef ContainerFont() = 0;
    virtual OLE_COLOR ContainerBackColor() = 0;
    virtual DateServices& Dates() = 0;
    // Modal dialogs and message boxes of the host.
    virtual DialogServices& Dialogs() = 0;

    // False when the host or a bound data source refuses a change of the property now.
    virtual bool RequestEdit(const std::string& property) = 0;
    // Tells the host (and a bound data source) that the property changed.
    virtual void PropertyChanged(const std::string& property) = 0;
    // Tells the host that one of the control's settings changed, once the change is complete
    // (stored, laid out, painted): once per change, never for a set to the value it had, and
    // whichever way the change came (a property, the user, the host's own calls). `setting` is
    // the control's own number for it, which its own header lists. Beside PropertyChanged,
    // which only bindable properties send. A host that follows no settings leaves this alone.
    virtual void SettingChanged(int32_t setting) { static_cast<void>(setting); }
    // Delivers an event at once; by-reference arguments come back as the handler left them.
    virtual void RaiseEvent(int32_t dispid, std::vector<Variant>& args) = 0;

    // Child widgets, created in the control's constructor with their designed places.
    virtual TextBox& AddTextBox(const std::string& name, double left, double top, double width,
                                double height) = 0;
    virtual DropDownList& AddDropDownList(const std::string& name, double left, double top, double width,
                                          double height) = 0;
    virtual PictureButton& AddPictureButton(const std::string& name, double left, double top, double width,
                                            double height) = 0;
};

// A property bag: entries by name, matched without regard to case.
class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The stored value, or `defaultValue` when the name is absent.
    virtual Variant Read(const std::string& name, const Variant& defaultValue) = 0;
    // Stores the value; a bag may leave out a value equal to `defaultValue` (Empty: no default).
    virtual void Write(const std::string& name, const Variant& value, const Variant& defaultValue = {}) = 0;
};

// The callbacks a container makes on a control it sites.
class HostedControl {
public:
    virtual ~HostedControl() = default;
    virtual void Initialize() = 0;
    virtual void InitProperties() = 0;
    virtual void ReadProperties(PropertyBag& bag) = 0;
    virtual void WriteProperties(PropertyBag& bag) = 0;
    virtual void Resize() = 0;
    virtual void Paint() = 0;
    virtual void MouseDown(int16_t button, int16_t shift, float x, float y) = 0;
    virtual void Click() = 0;
    virtual void DblClick() = 0;
};

// What every container does once it has made a control and given it its window, in this order:
// start it, restore it from `bag` (or give it its defaults without one), size it. A failing step
// does not stop the next.
inline void StartHostedControl(HostedControl& control, PropertyBag* bag)
{
    IgnoringAnyError([&] { control.Initialize(); });
    if (bag) {
        IgnoringAnyError([&] { control.ReadProperties(*bag); });
    } else {
        IgnoringAnyError([&] { control.InitProperties(); });
    }
    IgnoringAnyError([&] { control.Resize(); });
}

}  // namespace bv
