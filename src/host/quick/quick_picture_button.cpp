/*
 * Keeps a normal and a disabled picture and shows one of them as the content of a Controls Button.
 * Whatever can alter the look, a new picture or a change of the enabled state, ends in
 * showPicture, which chooses image and opacity afresh.
 */
#include "host/quick/quick_picture_button.h"

#include "host/qt/qt_picture_button.h"
#include "host/quick/picture_item.h"
#include "host/quick/signal_relay.h"

namespace bv {

namespace {

// What a button with no disabled picture of its own shows while disabled.
constexpr double kFadedOpacity = 0.4;

}  // namespace

QuickPictureButton::QuickPictureButton(std::string name, FontRef font, QQuickItem* button)
    : QuickWidget(std::move(name), std::move(font), button)
{
    m_content = new PictureItem(button);
    button->setProperty("contentItem", QVariant::fromValue<QQuickItem*>(m_content));
    new SignalRelay(button, SIGNAL(clicked()), [this] { raise(onClick); });
    // SetEnabled relies on this relay to redraw; it also catches a change that comes from a parent
    // item being disabled.
    m_enabledRelay = new SignalRelay(button, SIGNAL(enabledChanged()), [this] { showPicture(); });
}

// The button may change its enabled state while it is taken down after this object.
QuickPictureButton::~QuickPictureButton() { delete m_enabledRelay.data(); }

void QuickPictureButton::SetPicture(const Picture& picture)
{
    // Checked before it is stored, so a refused picture leaves the present one in place.
    CheckButtonPicture(picture);
    m_picture = picture;
    showPicture();
}

void QuickPictureButton::SetDisabledPicture(const Picture& picture)
{
    CheckButtonPicture(picture);
    m_disabledPicture = picture;
    showPicture();
}

bool QuickPictureButton::Enabled() const { return item() && item()->isEnabled(); }

void QuickPictureButton::SetEnabled(bool enabled)
{
    if (item()) item()->setEnabled(enabled);
}

void QuickPictureButton::showPicture()
{
    const bool isEnabled = Enabled();
    const bool hasOwnDisabled = !m_disabledPicture.IsEmpty();
    // Disabled with no picture of its own gives the normal picture at 0.4; with one, that picture
    // at full opacity.
    m_content->setImage(ImageOfPicture(isEnabled || !hasOwnDisabled ? m_picture : m_disabledPicture));
    m_content->setOpacity(isEnabled || hasOwnDisabled ? 1.0 : kFadedOpacity);
}

}  // namespace bv
