// The host's picture button over a QToolButton: the picture as its icon and the disabled picture
// as the icon's disabled pixmap, so a disabled button shows exactly that picture. A tool button
// takes the focus by Tab but not by a click, so pressing it leaves the focus where it was.
#pragma once

#include <QToolButton>

#include "host/qt/qt_widget.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT QtPictureButton : public QtWidget<PictureButton, QToolButton> {
public:
    QtPictureButton(std::string name, FontRef font, QWidget* parent);

    const Picture& GetPicture() const override { return m_picture; }
    // A picture whose pixels do not match its size is an invalid property value.
    void SetPicture(const Picture& picture) override;
    const Picture& DisabledPicture() const override { return m_disabledPicture; }
    void SetDisabledPicture(const Picture& picture) override;
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

private:
    void updateIcon();

    Picture m_picture;
    Picture m_disabledPicture;
};

// The picture as a QImage with its alpha channel; an empty picture gives a null image.
BV_EXPORT QImage ImageOfPicture(const Picture& picture);
// What a button takes for a picture: none, or pixels that match its size, up to 4096 on a side;
// anything else is an invalid property value.
BV_EXPORT void CheckButtonPicture(const Picture& picture);

}  // namespace bv
