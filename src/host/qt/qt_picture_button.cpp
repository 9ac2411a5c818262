#include "host/qt/qt_picture_button.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace bv {

namespace {

// The ratios of screens in use, whose exact pixmaps a button holds beside its picture's own size.
constexpr double kScreenRatios[] = {1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};

// The picture enlarged for a screen of `ratio`, each of its pixels a block of device pixels: a
// picture drawn to the pixel stays sharp, where Qt's own smooth scaling would blur it.
QPixmap PixmapAt(const QImage& image, double ratio)
{
    const QSize size(qRound(image.width() * ratio), qRound(image.height() * ratio));
    QPixmap pixmap = QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void AddPixmaps(QIcon& icon, const QImage& image, QIcon::Mode mode, double windowRatio)
{
    icon.addPixmap(QPixmap::fromImage(image), mode);
    for (const double ratio : kScreenRatios) icon.addPixmap(PixmapAt(image, ratio), mode);
    if (windowRatio > 1.0 && std::find(std::begin(kScreenRatios), std::end(kScreenRatios), windowRatio) ==
                                 std::end(kScreenRatios))
        icon.addPixmap(PixmapAt(image, windowRatio), mode);
}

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
    updateIcon();
}

void QtPictureButton::SetDisabledPicture(const Picture& picture)
{
    CheckPicture(picture);
    m_disabledPicture = picture;
    updateIcon();
}

void QtPictureButton::updateIcon()
{
    QIcon icon;
    QSize size;
    const double ratio = devicePixelRatioF();
    if (!m_picture.IsEmpty()) {
        AddPixmaps(icon, ImageOfPicture(m_picture), QIcon::Normal, ratio);
        size = QSize(m_picture.width, m_picture.height);
    }
    // Without a disabled picture Qt greys the picture, as the platform does.
    if (!m_disabledPicture.IsEmpty()) {
        AddPixmaps(icon, ImageOfPicture(m_disabledPicture), QIcon::Disabled, ratio);
        size = size.expandedTo(QSize(m_disabledPicture.width, m_disabledPicture.height));
    }
    setIcon(icon);
    if (size.isValid()) {
        setIconSize(size);
    }
}

}  // namespace bv
