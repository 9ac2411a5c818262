/*
 * Turns Qt keys, typed text and modifiers into the platform's codes and drives a single-line edit
 * with them. A key press passes through keyPressEvent in a fixed order: the key-down handler, the
 * key-press handler if the key types a character, then QLineEdit's own handling, unless the box is
 * gone or the character was cleared or replaced. The selection methods work on the edit's cursor
 * and selection directly and keep no state of their own; negative positions and lengths are
 * refused with an error.
 */
#include "host/qt/qt_text_box.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <utility>

#include "host/key_codes.h"

namespace bv {

int16_t KeyAsciiOf(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return kKeyReturn;
    }
    if (event.key() == Qt::Key_Escape) {
        return 27;  // whatever text, if any, the keyboard layer attaches
    }
    // The platform types no character for Delete, whatever text the keyboard layer attaches.
    if (event.key() == Qt::Key_Delete) {
        return 0;
    }
    const QString text = event.text();
    // A character must be one UTF-16 unit, and one above 0x7FFF would turn negative in int16_t.
    // Control characters do pass: text holding U+0001 gives 1.
    if (text.size() != 1 || text.at(0).unicode() > 0x7FFF) {
        return 0;
    }
    return static_cast<int16_t>(text.at(0).unicode());
}

int16_t VirtualKeyOf(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<int16_t>(qtKey);  // Qt and the platform agree on letters and digits
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        // Both sides number the function keys in sequence, so F5 gives kKeyF1 + 4.
        return static_cast<int16_t>(kKeyF1 + (qtKey - Qt::Key_F1));
    }
    switch (qtKey) {
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as this separate key; on the platform it is Tab with the shift bit.
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Control: return kKeyControl;
    case Qt::Key_Alt: return kKeyMenu;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    default: return 0;
    }
}

namespace {

// Each shift bit beside the modifier it stands for.
constexpr std::pair<int16_t, Qt::KeyboardModifier> kShiftModifiers[] = {
    {kShiftBit, Qt::ShiftModifier}, {kCtrlBit, Qt::ControlModifier}, {kAltBit, Qt::AltModifier}};

}  // namespace

int16_t ShiftBitsOf(Qt::KeyboardModifiers modifiers)
{
    int16_t bits = 0;
    // Shift and Ctrl together give kShiftBit | kCtrlBit; a modifier outside the table, such as
    // Meta, is dropped.
    for (const auto& [bit, modifier] : kShiftModifiers) {
        if (modifiers & modifier) {
            bits |= bit;
        }
    }
    return bits;
}

Qt::KeyboardModifiers ModifiersOfShiftBits(int16_t shift)
{
    Qt::KeyboardModifiers modifiers;
    for (const auto& [bit, modifier] : kShiftModifiers) {
        modifiers.setFlag(modifier, (shift & bit) != 0);
    }
    return modifiers;
}

QtTextBox::QtTextBox(std::string name, FontRef font, QWidget* parent)
    : QtWidget(std::move(name), std::move(font), parent)
{
}

std::string QtTextBox::Text() const { return text().toStdString(); }

void QtTextBox::SetText(const std::string& value)
{
    setText(QString::fromStdString(value));
    // The fit depends on the text, so it is checked only once the new text is in.
    keepTextWhole();
}

QSize QtTextBox::textExtent(const QFont& font) const
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text()), metrics.height()};
}

void QtTextBox::SetMaxLength(int length)
{
    if (length < 0) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    constexpr int kNoLimit = 32767;  // QLineEdit's own default
    // QLineEdit would take 0 as room for no text at all. A text already longer than the limit is
    // cut to it.
    setMaxLength(length == 0 ? kNoLimit : length);
}

// The cursor may stand at either end of a selection: characters 2 to 5 selected give 2 whichever
// way they were marked.
int QtTextBox::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void QtTextBox::SetSelStart(int start)
{
    if (start < 0) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    // Moving the cursor drops the selection, so the start has to be set before the length. A start
    // of 9 in a text of 4 lands at 4.
    setCursorPosition(std::min(start, static_cast<int>(text().size())));
}

int QtTextBox::SelLength() const { return static_cast<int>(selectedText().size()); }

void QtTextBox::SetSelLength(int length)
{
    if (length < 0) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    const int start = SelStart();
    const int available = static_cast<int>(text().size()) - start;
    // With 10 characters and a start of 7, a length of 5 selects the 3 that remain. With nothing
    // to select, placing the cursor ends the old selection.
    if (std::min(length, available) == 0) {
        setCursorPosition(start);
        return;
    }
    setSelection(start, std::min(length, available));
}

void QtTextBox::detachHandlers()
{
    QtWidget::detachHandlers();
    onKeyDown = nullptr;
    onKeyPress = nullptr;
}

void QtTextBox::keyPressEvent(QKeyEvent* event)
{
    // A handler may close the control, and this box goes with it: the key then ends here.
    const QPointer<QtTextBox> alive(this);
    int16_t keyCode = VirtualKeyOf(event->key());
    int16_t shift = ShiftBitsOf(event->modifiers());
    RaiseWidgetEvent(onKeyDown, keyCode, shift);
    if (!alive) {
        return;
    }

    // The character comes from the event, so whatever a handler did to keyCode does not change it.
    // Arrows and Delete give 0 and go straight to QLineEdit.
    const int16_t typed = KeyAsciiOf(*event);
    if (typed != 0) {
        int16_t keyAscii = typed;
        RaiseWidgetEvent(onKeyPress, keyAscii);
        if (!alive) {
            return;
        }
        if (keyAscii == 0) {
            event->accept();
            return;
        }
        // A handler may type another character in place of the one pressed.
        if (keyAscii != typed) {
            // insert() works on a read-only box too, hence the check. It replaces the selection as
            // typing does; codes below 32 insert nothing.
            if (!isReadOnly() && keyAscii >= 32) {
                insert(QString(QChar(static_cast<char16_t>(keyAscii))));
            }
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void QtTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    // QLineEdit finishes first because the click handler may close the control; nothing touches
    // the box after the event is raised. A release outside the box is no click.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        RaiseWidgetEvent(onClick);
    }
}

}  // namespace bv
