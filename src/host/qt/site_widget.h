// The Qt widget of one sited control: it presents the control's framebuffer and turns mouse
// input on the control's own surface into the host callbacks. The child widgets are its children.
#pragma once

#include <QWidget>

#include "platform/export.h"

namespace bv {

class ControlHost;

// The platform's button numbers of MouseDown: 1 left, 2 right, 4 middle; 0 for another button.
BV_EXPORT int16_t MouseButtonOf(Qt::MouseButton button);

class SiteWidget : public QWidget {
public:
    SiteWidget(ControlHost& host, QWidget* parent);

    // The host whose window this is; it outlives the widget.
    ControlHost& host() const { return m_host; }

protected:
    // Only draws the framebuffer; the control paints into it when the host asks, never from here.
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ControlHost& m_host;
    bool m_isPressed{};  // a press began on the surface; its release over it is a click
};

// The host whose control window `window` is (the window a widget built on a sited control
// hands out); nullptr for any other widget.
BV_EXPORT ControlHost* ControlHostOf(QWidget* window);

}  // namespace bv
