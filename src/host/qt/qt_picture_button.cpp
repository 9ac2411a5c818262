#include "host/qt/qt_picture_button.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <deque>
#include <iterator>

namespace bv {

namespace {

// The ratios of screens in use, whose exact pixmaps a button holds beside its picture's own size.
constexpr double kScreenRatios[] = {1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};

// The picture for a screen of `ratio`: drawn at that resolution by its renderer, or else enlarged,
// each of its pixels a block of device pixels, so that a picture drawn to the pixel stays sharp
// where Qt's own smooth scaling would blur it.
QPixmap PixmapAt(const Picture& picture, double ratio)
{
    const QSize size(qRound(picture.width * ratio), qRound(picture.height * ratio));
    QImage image;
    if (picture.sharper) image = ImageOfPicture(picture.sharper->RenderAt(ratio));
    if (image.size() != size)
        image = ImageOfPicture(picture).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void AddPixmaps(QIcon& icon, const Picture& picture, QIcon::Mode mode, double extraRatio)
{
    icon.addPixmap(QPixmap::fromImage(ImageOfPicture(picture)), mode);
    for (const double ratio : kScreenRatios) icon.addPixmap(PixmapAt(picture, ratio), mode);
    if (extraRatio > 1.0) icon.addPixmap(PixmapAt(picture, extraRatio), mode);
}

// The window's ratio when the screen ratios lack it, else 1: the one ratio an icon adds of its own.
double ExtraRatio(double windowRatio)
{
    const bool isListed =
        std::find(std::begin(kScreenRatios), std::end(kScreenRatios), windowRatio) != std::end(kScreenRatios);
    return windowRatio > 1.0 && !isListed ? windowRatio : 1.0;
}

QIcon MakeIcon(const Picture& picture, const Picture& disabledPicture, double extraRatio)
{
    QIcon icon;
    if (!picture.IsEmpty()) AddPixmaps(icon, picture, QIcon::Normal, extraRatio);
    // Without a disabled picture Qt greys the picture, as the platform does.
    if (!disabledPicture.IsEmpty()) AddPixmaps(icon, disabledPicture, QIcon::Disabled, extraRatio);
    return icon;
}

// An icon and the pictures it was made of: a button given the same pictures takes it.
struct SharedIcon {
    Picture picture;
    Picture disabledPicture;
    double extraRatio;
    QIcon icon;
};

// The icons made last, the newest at the back. Every calendar of a form shows the same two, so
// each button holds a reference to one icon rather than a dozen enlargements of its own. Few,
// so that buttons given ever new pictures do not grow it; used on the GUI thread only, as widgets
// are; never destroyed, as a button may still be made or go while the process ends. Pictures are
// compared as they are, a few hundred pixels, where hashing them cost more than the comparison.
constexpr size_t kSharedIcons = 16;
std::deque<SharedIcon>& SharedIcons()
{
    static std::deque<SharedIcon>* const icons = new std::deque<SharedIcon>();
    return *icons;
}

QIcon IconOf(const Picture& picture, const Picture& disabledPicture, double windowRatio)
{
    const double extraRatio = ExtraRatio(windowRatio);
    std::deque<SharedIcon>& icons = SharedIcons();
    for (auto shared = icons.rbegin(); shared != icons.rend(); ++shared)
        if (shared->extraRatio == extraRatio && shared->picture == picture && shared->disabledPicture == disabledPicture)
            return shared->icon;
    QIcon icon = MakeIcon(picture, disabledPicture, extraRatio);
    if (icons.size() == kSharedIcons) icons.pop_front();
    icons.push_back(SharedIcon{picture, disabledPicture, extraRatio, icon});
    return icon;
}

}  // namespace

void CheckButtonPicture(const Picture& picture)
{
    const bool isEmpty = picture.width == 0 && picture.height == 0 && picture.pixels.empty();
    const bool isWhole = picture.width > 0 && picture.height > 0 && picture.width <= 4096 &&
                         picture.height <= 4096 &&
                         picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height;
    if (!isEmpty && !isWhole) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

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
    CheckButtonPicture(picture);
    m_picture = picture;
    updateIcon();
}

void QtPictureButton::SetDisabledPicture(const Picture& picture)
{
    CheckButtonPicture(picture);
    m_disabledPicture = picture;
    updateIcon();
}

void QtPictureButton::updateIcon()
{
    QSize size;
    if (!m_picture.IsEmpty()) {
        size = QSize(m_picture.width, m_picture.height);
    }
    if (!m_disabledPicture.IsEmpty()) {
        size = size.expandedTo(QSize(m_disabledPicture.width, m_disabledPicture.height));
    }
    setIcon(IconOf(m_picture, m_disabledPicture, devicePixelRatioF()));
    if (size.isValid()) {
        setIconSize(size);
    }
}

}  // namespace bv
