// The host's single-line text box over a QLineEdit. Keys reach the control first as KeyDown with
// the platform's virtual-key code, then, for a key that types a character, as KeyPress; a KeyPress
// handler that clears the character keeps it from the box.
#pragma once

#include <QLineEdit>

#include "host/qt/qt_widget.h"
#include "platform/export.h"

class QKeyEvent;
class QMouseEvent;

namespace bv {

// The platform's virtual-key code of a Qt key (0 for keys the control cannot name).
BV_EXPORT int16_t VirtualKeyOf(int qtKey);
// The platform's shift bits (host/key_codes.h) of Qt's modifiers, and back.
BV_EXPORT int16_t ShiftBitsOf(Qt::KeyboardModifiers modifiers);
BV_EXPORT Qt::KeyboardModifiers ModifiersOfShiftBits(int16_t shift);
// The character a key types, as the platform's KeyPress gives it, or 0 when it types none.
BV_EXPORT int16_t KeyAsciiOf(const QKeyEvent& event);

class QtTextBox : public QtWidget<TextBox, QLineEdit> {
public:
    QtTextBox(std::string name, FontRef font, QWidget* parent);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    // 0 means no limit, as on the platform.
    void SetMaxLength(int length) override;
    int SelStart() const override;
    void SetSelStart(int start) override;
    int SelLength() const override;
    void SetSelLength(int length) override;
    bool Locked() const override { return isReadOnly(); }
    void SetLocked(bool locked) override { setReadOnly(locked); }

    void detachHandlers() override;

protected:
    QSize textExtent(const QFont& font) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace bv
