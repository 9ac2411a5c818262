#include "host/qt/site_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "host/qt/control_host.h"
#include "host/qt/qt_text_box.h"

namespace bv {

int16_t MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

ControlHost* ControlHostOf(QWidget* window)
{
    auto* site = dynamic_cast<SiteWidget*>(window);
    return site ? &site->host() : nullptr;
}

SiteWidget::SiteWidget(ControlHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void SiteWidget::paintEvent(QPaintEvent* event)
{
    const QImage& framebuffer = m_host.framebuffer();
    const double ratio = framebuffer.devicePixelRatio();
    const QRect kept = m_host.framebufferArea();
    const QPointF origin = framebuffer.offset();
    QPainter painter(this);
    const QRectF area(event->rect() & kept);
    if (!area.isEmpty()) {
        painter.drawImage(area, framebuffer,
                          QRectF(area.x() * ratio - origin.x(), area.y() * ratio - origin.y(), area.width() * ratio,
                                 area.height() * ratio));
    }
    // Of a window too large to keep whole, a part just scrolled into view is the container's
    // background until the paint that follows.
    for (const QRect& missing : QRegion(event->rect()) - kept) painter.fillRect(missing, m_host.backgroundColor());
    // Another screen's ratio, or another part of a large window in view: a new framebuffer and a
    // paint, from the event loop, as presenting never calls the control.
    if (m_host.isBehindWindow()) {
        QMetaObject::invokeMethod(
            this, [this] { m_host.followWindow(); }, Qt::QueuedConnection);
    }
}

void SiteWidget::mousePressEvent(QMouseEvent* event)
{
    m_isPressed = true;
    const QPointF at = event->position();
    m_host.deliverMouseDown(MouseButtonOf(event->button()), ShiftBitsOf(event->modifiers()), static_cast<float>(at.x()),
                            static_cast<float>(at.y()));
}

void SiteWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool isClick = m_isPressed && rect().contains(event->position().toPoint());
    m_isPressed = false;
    if (isClick) {
        m_host.deliverClick();
    }
}

// Qt's double click stands in for the second press; the platform gives no MouseDown and no Click
// for it, only DblClick.
void SiteWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    m_isPressed = false;
    m_host.deliverDblClick();
}

}  // namespace bv
