/*
 * Keeps a picture and a background color on the item and hands them to scene graph nodes when Qt
 * Quick next asks for the paint node. The setters only store and call update(); m_isImageChanged
 * tells updatePaintNode() whether a new texture is needed.
 */
#include "host/quick/picture_item.h"

#include <QQuickWindow>

#include <cmath>

namespace bv {

ImageOverBackgroundNode::ImageOverBackgroundNode(QQuickWindow& window)
    : background(window.createRectangleNode()), image(window.createImageNode())
{
    image->setFiltering(QSGTexture::Nearest);
    image->setOwnsTexture(true);
    appendChildNode(background);
    appendChildNode(image);
}

PictureItem::PictureItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void PictureItem::setImage(const QImage& image)
{
    m_image = image;
    m_isImageChanged = true;
    setImplicitSize(image.width(), image.height());
    update();
}

void PictureItem::setBackground(const QColor& color)
{
    m_background = color;
    update();
}

QSGNode* PictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<ImageOverBackgroundNode*>(old);
    if (!node) {
        node = new ImageOverBackgroundNode(*window());
        // A new node has no texture yet, even if an earlier node was already given this image.
        m_isImageChanged = true;
    }
    node->background->setRect(boundingRect());
    node->background->setColor(m_background);
    if (m_isImageChanged) {
        m_isImageChanged = false;
        // A node always has a texture: no picture is a transparent pixel.
        QImage shown = m_image;
        if (shown.isNull()) {
            shown = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
        }
        node->image->setTexture(window()->createTextureFromImage(shown));
    }
    // Centred on whole pixels, so that each picture pixel covers whole device pixels.
    const QSizeF size = m_image.size();
    // An item 21 wide with a picture 16 wide gives 2.5, floored to 2; with a picture 26 wide it
    // gives -2.5, floored to -3.
    const QPointF at(std::floor((width() - size.width()) / 2), std::floor((height() - size.height()) / 2));
    node->image->setRect(m_image.isNull() ? QRectF() : QRectF(at, size));
    return node;
}

}  // namespace bv
