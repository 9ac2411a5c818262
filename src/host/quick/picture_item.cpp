#include "host/quick/picture_item.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include <cmath>

namespace bv {

namespace {

// The background and the picture as two children of one node, made once.
struct PictureNode : QSGNode {
    QSGRectangleNode* background{};
    QSGImageNode* picture{};
};

}  // namespace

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
    auto* node = static_cast<PictureNode*>(old);
    if (!node) {
        node = new PictureNode;
        node->background = window()->createRectangleNode();
        node->picture = window()->createImageNode();
        node->picture->setFiltering(QSGTexture::Nearest);
        node->picture->setOwnsTexture(true);
        node->appendChildNode(node->background);
        node->appendChildNode(node->picture);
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
        node->picture->setTexture(window()->createTextureFromImage(shown));
    }
    // Centred on whole pixels, so that each picture pixel covers whole device pixels.
    const QSizeF size = m_image.size();
    const QPointF at(std::floor((width() - size.width()) / 2), std::floor((height() - size.height()) / 2));
    node->picture->setRect(m_image.isNull() ? QRectF() : QRectF(at, size));
    return node;
}

}  // namespace bv
