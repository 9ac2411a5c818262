/*
 * Maps the text box contract onto the properties and methods of a TextField, which holds the text,
 * selection and lock itself. Once the item is gone, reads give empty, zero or false and writes do
 * nothing. Key presses arrive through the event filter before the field has them, so handlers can
 * see, replace or swallow a character first.
 */
#include "host/quick/quick_text_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "host/qt/qt_text_box.h"

namespace bv {

QuickTextBox::QuickTextBox(std::string name, FontRef font, QQuickItem* field)
    : QuickWidget(std::move(name), std::move(font), field)
{
}

std::string QuickTextBox::Text() const { return item() ? item()->property("text").toString().toStdString() : std::string(); }

void QuickTextBox::SetText(const std::string& text)
{
    if (item()) item()->setProperty("text", QString::fromStdString(text));
}

int QuickTextBox::textLength() const { return item() ? static_cast<int>(item()->property("length").toInt()) : 0; }

void QuickTextBox::SetMaxLength(int length)
{
    if (length < 0) RaisePlatformError(kErrInvalidPropertyValue);
    constexpr int kNoLimit = 32767;  // TextInput's own default
    if (item()) item()->setProperty("maximumLength", length == 0 ? kNoLimit : length);
}

int QuickTextBox::SelStart() const
{
    if (!item()) return 0;
    const int start = item()->property("selectionStart").toInt();
    const int end = item()->property("selectionEnd").toInt();
    // With nothing selected the start is the cursor: a selection from 2 to 5 gives 2, a bare
    // cursor at 4 gives 4.
    return start != end ? start : item()->property("cursorPosition").toInt();
}

void QuickTextBox::SetSelStart(int start)
{
    if (start < 0) RaisePlatformError(kErrInvalidPropertyValue);
    if (item()) {
        QMetaObject::invokeMethod(item(), "deselect");
        // A start past the end lands at the end: 10 in a text of 5 characters becomes 5.
        item()->setProperty("cursorPosition", std::min(start, textLength()));
    }
}

int QuickTextBox::SelLength() const
{
    if (!item()) return 0;
    return item()->property("selectionEnd").toInt() - item()->property("selectionStart").toInt();
}

void QuickTextBox::SetSelLength(int length)
{
    if (length < 0) RaisePlatformError(kErrInvalidPropertyValue);
    if (!item()) return;
    const int start = SelStart();
    // Cut to what follows the start: start 3 and length 10 in a text of 5 characters give 2,
    // selecting 3 to 5.
    const int count = std::min(length, textLength() - start);
    if (count <= 0) {
        // Nothing to select, so any present selection collapses to a cursor at its start.
        SetSelStart(start);
        return;
    }
    QMetaObject::invokeMethod(item(), "select", Q_ARG(int, start), Q_ARG(int, start + count));
}

bool QuickTextBox::Locked() const { return item() && item()->property("readOnly").toBool(); }

void QuickTextBox::SetLocked(bool locked)
{
    if (item()) item()->setProperty("readOnly", locked);
}

void QuickTextBox::detachHandlers()
{
    // The base drops the focus and click handlers; the two key handlers are known only here.
    QuickWidget::detachHandlers();
    onKeyDown = nullptr;
    onKeyPress = nullptr;
}

bool QuickTextBox::filterItemEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: return keyPress(static_cast<QKeyEvent&>(*event));
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // The press has placed the cursor already, as a click handler sees it on the platform.
        if (mouse.button() == Qt::LeftButton && item() && item()->contains(mouse.position())) raise(onClick);
        return false;
    }
    default: return false;
    }
}

bool QuickTextBox::keyPress(QKeyEvent& event)
{
    // Handlers take their arguments by reference, hence the local copies; what onKeyDown writes
    // into these is not used afterwards.
    int16_t keyCode = VirtualKeyOf(event.key());
    int16_t shift = ShiftBitsOf(event.modifiers());
    // A handler that closed the control leaves the key to no one.
    if (!raise(onKeyDown, keyCode, shift)) return true;

    const int16_t typed = KeyAsciiOf(event);
    // The key types no character, so there is no KeyPress and the field handles it as usual.
    if (typed == 0) return false;
    int16_t keyAscii = typed;
    if (!raise(onKeyPress, keyAscii)) return true;
    // An unchanged character is left for the field to insert itself.
    if (keyAscii == typed) return false;
    // Cleared, or another character typed in place of the one pressed.
    if (keyAscii >= 32 && item() && !Locked()) {
        const int start = item()->property("selectionStart").toInt();
        const int end = item()->property("selectionEnd").toInt();
        // The replacement takes the place of the selected text, as ordinary typing would.
        if (start != end) QMetaObject::invokeMethod(item(), "remove", Q_ARG(int, start), Q_ARG(int, end));
        // Read after the removal, which moves the cursor: with 2 to 5 selected, the character goes
        // in at 2.
        const int at = item()->property("cursorPosition").toInt();
        QMetaObject::invokeMethod(item(), "insert", Q_ARG(int, at), Q_ARG(QString, QString(QChar(static_cast<char16_t>(keyAscii)))));
    }
    event.accept();
    return true;
}

}  // namespace bv
