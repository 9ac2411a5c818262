// A picture drawn to the pixel on Qt Quick: centred in the item at its own size, each of its
// pixels a block of device pixels on a high-density screen (nearest filtering, never smoothed),
// over an optional background color. The picture buttons' content and the dialogs' picture boxes.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include "platform/export.h"

namespace bv {

// An image over a background, the node of a picture and of a control's framebuffer: the image
// drawn with nearest filtering, so each of its pixels is whole device pixels on the screen.
struct BV_EXPORT ImageOverBackgroundNode : QSGNode {
    explicit ImageOverBackgroundNode(QQuickWindow& window);

    QSGRectangleNode* background;  // children of this node
    QSGImageNode* image;
};

class BV_EXPORT PictureItem : public QQuickItem {
public:
    explicit PictureItem(QQuickItem* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // Transparent (the default) draws no background.
    void setBackground(const QColor& color);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QImage m_image;
    QColor m_background{Qt::transparent};
    bool m_isImageChanged{};
};

}  // namespace bv
