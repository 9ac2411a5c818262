// The host's single-line text box over a Qt Quick Controls TextField. Keys reach the control
// first as KeyDown with the platform's virtual-key code, then, for a key that types a character,
// as KeyPress; a KeyPress handler that clears the character keeps it from the field.
#pragma once

#include "host/quick/quick_widget.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT QuickTextBox : public QuickWidget<TextBox> {
public:
    QuickTextBox(std::string name, FontRef font, QQuickItem* field);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    // 0 means no limit, as on the platform.
    void SetMaxLength(int length) override;
    int SelStart() const override;
    void SetSelStart(int start) override;
    int SelLength() const override;
    void SetSelLength(int length) override;
    bool Locked() const override;
    void SetLocked(bool locked) override;

    void detachHandlers() override;

protected:
    bool filterItemEvent(QEvent* event) override;

private:
    int textLength() const;
    bool keyPress(QKeyEvent& event);
};

}  // namespace bv
