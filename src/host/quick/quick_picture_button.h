// The host's picture button over a Qt Quick Controls Button whose content is the picture, drawn
// to the pixel (PictureItem); while disabled it shows the disabled picture, or the picture faded
// when it has none. It takes the focus by Tab but not by a click, so pressing it leaves the
// focus where it was.
#pragma once

#include <QPointer>

#include "host/quick/quick_widget.h"
#include "platform/export.h"

namespace bv {

class PictureItem;

class BV_EXPORT QuickPictureButton : public QuickWidget<PictureButton> {
public:
    QuickPictureButton(std::string name, FontRef font, QQuickItem* button);
    ~QuickPictureButton() override;

    const Picture& GetPicture() const override { return m_picture; }
    // A picture whose pixels do not match its size is an invalid property value.
    void SetPicture(const Picture& picture) override;
    const Picture& DisabledPicture() const override { return m_disabledPicture; }
    void SetDisabledPicture(const Picture& picture) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

private:
    void showPicture();

    Picture m_picture;
    Picture m_disabledPicture;
    PictureItem* m_content{};  // the button's content item, owned by the button
    // Owned by the button, which outlives this object: gone before this object's members.
    QPointer<QObject> m_enabledRelay;
};

}  // namespace bv
