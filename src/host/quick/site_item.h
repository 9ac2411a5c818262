// The Qt Quick item of one sited control: it shows the control's framebuffer as a texture and
// turns mouse input on the control's own surface into the host callbacks. The child widgets'
// Controls items are its children, clipped to it, so the hidden focus box outside the client
// area is never seen.
#pragma once

#include <QMetaObject>
#include <QQuickItem>

#include "platform/export.h"

namespace bv {

class QuickControlHost;

class BV_EXPORT SiteItem : public QQuickItem {
public:
    SiteItem(QuickControlHost& host, QQuickItem* parent);

    // The host whose window this is; it outlives the item.
    QuickControlHost& host() const { return m_host; }
    // The framebuffer changed: the next frame shows it. Never calls the control.
    void present();
    // Whether a mouse event of the item's is running the control's callbacks now: the item may
    // not be deleted under the event that is still being delivered.
    bool isHandlingInput() const { return m_inputDepth > 0; }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Another screen's ratio, or another part of a large window in view: a new framebuffer and a
    // paint, from the event loop, as presenting never calls the control.
    void followWindowLater();
    // A window kept in part follows what is shown of it from frame to frame, as it scrolls.
    void watchFrames();

    QuickControlHost& m_host;
    bool m_isFramebufferChanged{true};
    bool m_isPressed{};  // a press began on the surface; its release over it is a click
    int m_inputDepth{};
    QMetaObject::Connection m_frames;
};

}  // namespace bv
