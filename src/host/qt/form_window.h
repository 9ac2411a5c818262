// A form that sites controls: it gives them the container's date services, font and background
// color, keeps them in the order they were added and finds them by name.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "host/date_services.h"
#include "host/qt/control_host.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT FormWindow : public QWidget {
public:
    // The user's locale and the real clock, 8 pt of the default sans-serif family and the system
    // button face; set what a test or an app needs before adding controls.
    explicit FormWindow(QWidget* parent = nullptr);
    ~FormWindow() override;

    DateServices& dates() { return m_dates; }
    // The container font object itself; controls and widgets take copies of it when sited.
    FontRef containerFont() const { return m_containerFont; }
    void setContainerFont(FontRef font);
    OLE_COLOR backColor() const { return m_backColor; }
    void setBackColor(OLE_COLOR color);  // a color the platform cannot translate is error 380

    // Sites a control at (left, top) with the given client size and returns its host. A name
    // already used, or a factory that throws or yields nothing, makes this throw and adds nothing.
    ControlHost& addControl(const std::string& name, ControlHost::ControlFactory factory, int clientWidth,
                            int clientHeight, int left = 8, int top = 8, PropertyBag* bag = nullptr);
    ControlHost* control(const std::string& name) const;  // nullptr for an unknown name
    // Closes a control: its object is released and its window and widgets go, also when this is
    // called from a handler of one of its events (the rest of that event is then dropped).
    // Nothing for an unknown name.
    void removeControl(const std::string& name);
    const std::vector<std::unique_ptr<ControlHost>>& controls() const { return m_controls; }

    // Room for every control and a margin as wide as the default offset.
    QSize sizeHint() const override;

private:
    DateServices m_dates;  // outlives the controls, declared before them
    FontRef m_containerFont;
    OLE_COLOR m_backColor{};
    std::vector<std::unique_ptr<ControlHost>> m_controls;
};

}  // namespace bv
