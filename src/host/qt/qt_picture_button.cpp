#include "host/qt/qt_picture_button.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace bv {

namespace {

void CheckPicture(const Picture& picture)
{
    const bool isEmpty = picture.width == 0 && picture.height == 0 && picture.pixels.empty();
    const bool isWhole = picture.width > 0 && picture.height > 0 && picture.width <= 4096 &&
                         picture.height <= 4096 &&
                         picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height;
    if (!isEmpty && !isWhole) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

}  // namespace

QImage ImageOfPicture(const Picture& picture)
{
    if (picture.IsEmpty()) {
        return {};
    }
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        std::copy(row, row + picture.width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

QtPictureButton::QtPictureButton(std::string name, FontRef font, QWidget* parent)
    : QtWidget(std::move(name), std::move(font), parent)
{
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [this] { RaiseWidgetEvent(onClick); });
}

void QtPictureButton::SetPicture(const Picture& picture)
{
    CheckPicture(picture);
    m_picture = picture;
    UpdateIcon();
}

void QtPictureButton::SetDisabledPicture(const Picture& picture)
{
    CheckPicture(picture);
    m_disabledPicture = picture;
    UpdateIcon();
}

void QtPictureButton::UpdateIcon()
{
    QIcon icon;
    QSize size;
    if (!m_picture.IsEmpty()) {
        icon.addPixmap(QPixmap::fromImage(ImageOfPicture(m_picture)), QIcon::Normal);
        size = QSize(m_picture.width, m_picture.height);
    }
    // Without a disabled picture Qt greys the picture, as the platform does.
    if (!m_disabledPicture.IsEmpty()) {
        icon.addPixmap(QPixmap::fromImage(ImageOfPicture(m_disabledPicture)), QIcon::Disabled);
        size = size.expandedTo(QSize(m_disabledPicture.width, m_disabledPicture.height));
    }
    setIcon(icon);
    if (size.isValid()) {
        setIconSize(size);
    }
}

}  // namespace bv
