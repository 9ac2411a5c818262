#include "host/quick/site_item.h"

#include <QMouseEvent>
#include <QQuickWindow>

#include "host/qt/qt_text_box.h"
#include "host/qt/site_widget.h"
#include "host/quick/picture_item.h"
#include "host/quick/quick_control_host.h"

namespace bv {

SiteItem::SiteItem(QuickControlHost& host, QQuickItem* parent) : QQuickItem(parent), m_host(host)
{
    setFlag(ItemHasContents);
    setClip(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

void SiteItem::present()
{
    m_isFramebufferChanged = true;
    update();
    watchFrames();
}

// The framebuffer is one texture of its device pixels drawn over the logical part it keeps with
// nearest filtering, so that every device pixel of the window is one framebuffer pixel. The
// texture shares the image; the control's next drawing detaches it.
QSGNode* SiteItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // The container's background shows only where a window too large to keep whole is not kept.
    auto* node = static_cast<ImageOverBackgroundNode*>(old);
    if (!node) {
        node = new ImageOverBackgroundNode(*window());
        m_isFramebufferChanged = true;
    }
    const QImage& framebuffer = m_host.framebuffer();
    if (m_isFramebufferChanged) {
        m_isFramebufferChanged = false;
        node->image->setTexture(window()->createTextureFromImage(framebuffer));
    }
    const QRect kept = m_host.framebufferArea();
    node->background->setRect(kept == QRect(0, 0, m_host.ScaleWidth(), m_host.ScaleHeight()) ? QRectF() : boundingRect());
    node->background->setColor(m_host.backgroundColor());
    node->image->setRect(kept);
    node->image->setSourceRect(QRectF(QPointF(0, 0), framebuffer.size()));
    if (m_host.isBehindWindow()) followWindowLater();
    return node;
}

void SiteItem::followWindowLater()
{
    QMetaObject::invokeMethod(
        this, [this] { m_host.followWindow(); }, Qt::QueuedConnection);
}

void SiteItem::watchFrames()
{
    const bool isWhole = m_host.framebufferArea() == QRect(0, 0, m_host.ScaleWidth(), m_host.ScaleHeight());
    if (isWhole || !window()) {
        QObject::disconnect(m_frames);
        return;
    }
    if (!m_frames) {
        m_frames = connect(window(), &QQuickWindow::afterAnimating, this, [this] {
            if (m_host.isBehindWindow()) followWindowLater();
        });
    }
}

void SiteItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange) {
        QObject::disconnect(m_frames);
        m_frames = {};
    }
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && value.window)) followWindowLater();
    QQuickItem::itemChange(change, value);
}

namespace {

// The item is handling input while it lives; a host that closes then defers the item's deletion.
class InputScope {
public:
    explicit InputScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~InputScope() { --m_depth; }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    int& m_depth;
};

}  // namespace

void SiteItem::mousePressEvent(QMouseEvent* event)
{
    const InputScope input(m_inputDepth);
    // The second press of a double click: Qt Quick delivers it before the double click itself,
    // where the platform (and the widget container) has only the double click.
    if (event->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) {
        m_isPressed = false;
        return;
    }
    // A press on a child widget is the widget's, also on a disabled one, which Qt Quick passes it
    // through: the control's own surface is only what its widgets leave free.
    if (m_host.isOnChildWidget(event->position())) {
        m_isPressed = false;
        return;
    }
    m_isPressed = true;
    const QPointF at = event->position();
    m_host.deliverMouseDown(MouseButtonOf(event->button()), ShiftBitsOf(event->modifiers()), static_cast<float>(at.x()),
                            static_cast<float>(at.y()));
}

void SiteItem::mouseReleaseEvent(QMouseEvent* event)
{
    const InputScope input(m_inputDepth);
    const bool isClick = m_isPressed && contains(event->position());
    m_isPressed = false;
    if (isClick) m_host.deliverClick();
}

// Qt's double click stands in for the second press; the platform gives no MouseDown and no Click
// for it, only DblClick.
void SiteItem::mouseDoubleClickEvent(QMouseEvent*)
{
    const InputScope input(m_inputDepth);
    m_isPressed = false;
    m_host.deliverDblClick();
}

}  // namespace bv
