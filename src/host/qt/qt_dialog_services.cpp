/*
 * Runs dialogs and message boxes modally and lets an observer work them while their caller is
 * blocked. runModal starts a timer and enters the dialog's loop; from inside it the timer passes
 * the driver to the observer, which can read parts by name, press buttons, type keys or close the
 * dialog. The driver holds the dialog and its widgets through QPointer, so one that has been
 * deleted is found missing instead of being used.
 */
#include "host/qt/qt_dialog_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <string_view>

#include "host/guard.h"
#include "host/qt/qt_dialog_form.h"

namespace bv {

namespace {

// The names are in lower case because KeyStrokeOf lowers its input before comparing.
struct NamedKey {
    std::string_view name;
    Qt::Key key;
    char text;
};

// The keys a dialog is driven with by name; anything else is read as a key sequence ("Alt+S").
constexpr std::array<NamedKey, 6> kNamedKeys{{
    {"enter", Qt::Key_Return, '\r'},
    {"return", Qt::Key_Return, '\r'},
    {"esc", Qt::Key_Escape, '\x1b'},
    {"escape", Qt::Key_Escape, '\x1b'},
    {"tab", Qt::Key_Tab, '\t'},
    {"space", Qt::Key_Space, ' '},
}};

}  // namespace

std::optional<KeyStroke> KeyStrokeOf(const std::string& keyName)
{
    const QString name = QString::fromStdString(keyName).trimmed();
    const std::string lower = name.toLower().toStdString();
    for (const NamedKey& named : kNamedKeys) {
        if (lower == named.name) {
            return KeyStroke{named.key, Qt::NoModifier, QString(QChar(named.text))};
        }
    }
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    // Exactly one key is taken: an empty name gives a count of 0 and "Ctrl+K, Ctrl+S" gives 2, and
    // both are refused. The count is tested first, so sequence[0] is read only when it exists.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        return std::nullopt;
    }
    const QKeyCombination combination = sequence[0];
    KeyStroke stroke{combination.key(), combination.keyboardModifiers(), {}};
    // In this range Qt's key codes equal the character codes, with letters as capitals. So "Alt+S"
    // types "s" and "Shift+A" types "A", while "Ctrl+C" and "F5" carry no text.
    const bool isCharacter = stroke.key >= Qt::Key_Space && stroke.key <= Qt::Key_AsciiTilde;
    if (isCharacter && !(stroke.modifiers & Qt::ControlModifier)) {
        const QChar character(stroke.key);
        stroke.text = (stroke.modifiers & Qt::ShiftModifier) ? QString(character) : QString(character.toLower());
    }
    return stroke;
}

NamedPartsDriver::NamedPartsDriver(std::string name, bool isMessageBox, std::vector<Part> parts)
    : m_name(std::move(name)), m_isMessageBox(isMessageBox), m_parts(std::move(parts))
{
}

std::vector<std::string> NamedPartsDriver::Names() const
{
    std::vector<std::string> names;
    for (const Part& part : m_parts) {
        names.push_back(part.name);
    }
    return names;
}

// Of two parts with one name the first is found. The pointer stays good as long as the driver,
// whose parts do not change after construction.
const NamedPartsDriver::Part* NamedPartsDriver::find(const std::string& name) const
{
    const auto found = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& part) { return part.name == name; });
    return found == m_parts.end() ? nullptr : &*found;
}

// Gives nullptr both for an unknown name and for a part deleted since the driver was made.
QObject* NamedPartsDriver::part(const std::string& name) const
{
    const Part* found = find(name);
    return found ? found->object.data() : nullptr;
}

std::optional<std::string> NamedPartsDriver::Text(const std::string& name) const
{
    const Part* found = find(name);
    if (!found) {
        return std::nullopt;
    }
    // Asked before the object, since a part may have only a function, like the message box's
    // "Message".
    if (found->text) {
        return found->text().toStdString();
    }
    if (!found->object) {
        return std::nullopt;
    }
    // Labels and buttons both have this property. A button's text keeps the mark of its access
    // key, as in "&Save".
    return found->object->property("text").toString().toStdString();
}

QtModalDriver::QtModalDriver(QDialog& dialog, std::string name, bool isMessageBox, std::vector<Part> parts)
    : NamedPartsDriver(std::move(name), isMessageBox, std::move(parts)), m_dialog(&dialog)
{
}

bool QtModalDriver::IsOpen() const { return m_dialog && m_dialog->isVisible(); }

std::string QtModalDriver::Caption() const
{
    return m_dialog ? m_dialog->windowTitle().toStdString() : std::string();
}

bool QtModalDriver::Press(const std::string& buttonName)
{
    // The cast gives nullptr for a label, so pressing one is refused like an unknown name.
    auto* button = qobject_cast<QAbstractButton*>(part(buttonName));
    if (!IsOpen() || !button || !button->isEnabled() || button->isHidden()) {
        return false;
    }
    button->click();
    return true;
}

// The key goes where a typed key would: to the dialog's focused part, from which Qt passes it
// on to the dialog when the part leaves it alone, after the access keys have had their turn.
bool QtModalDriver::Key(const std::string& keyName)
{
    const auto stroke = KeyStrokeOf(keyName);
    if (!IsOpen() || !stroke) {
        return false;
    }
    // Typing at a window makes it the active one, which its access keys need.
    if (QApplication::activeWindow() != m_dialog) {
        QApplication::setActiveWindow(m_dialog);
    }
    QPointer<QWidget> target = m_dialog->focusWidget() ? m_dialog->focusWidget() : m_dialog.data();
    QKeyEvent press(QEvent::KeyPress, stroke->key, stroke->modifiers, stroke->text);
    QCoreApplication::sendEvent(target, &press);
    // The press may have led to the target's deletion, and then there is nothing to send the
    // release to.
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, stroke->key, stroke->modifiers, stroke->text);
        QCoreApplication::sendEvent(target, &release);
    }
    // Says that the key was sent, not that anything acted on it.
    return true;
}

void QtModalDriver::Close()
{
    if (IsOpen()) {
        // Ends the loop without clicking a button, so the cancel button's handler does not run.
        m_dialog->done(QDialog::Rejected);
    }
}

QtDialogServices& QtDialogServices::forWindow(QWidget& window)
{
    // Only direct children count, so the services of a window nested in this one are not taken for
    // its own.
    if (auto* existing = window.findChild<QtDialogServices*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new QtDialogServices(&window);
}

QtDialogServices::QtDialogServices(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dialogServices"));
}

std::unique_ptr<DialogForm> QtDialogServices::CreateDialog(const std::string& name)
{
    // The form may outlive these services; its pointer then becomes null.
    return std::make_unique<QtDialogForm>(name, QPointer<QtDialogServices>(this));
}

// The application's display name is the title the platform gives a box that names none.
void QtDialogServices::MessageBox(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), QString::fromStdString(text));
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    box.setDefaultButton(ok);
    // Esc and the title bar's close button then count as OK.
    box.setEscapeButton(ok);
    // The lambda refers to the box, which is declared before the driver and so outlives it.
    QtModalDriver driver(box, "MessageBox", true,
                         {{"Message", nullptr, [&box] { return box.text(); }}, {"OK", ok, nullptr}});
    runModal(box, driver, this);
}

void QtDialogServices::runModal(QDialog& dialog, ModalDriver& driver, const QPointer<QtDialogServices>& services)
{
    // A timer of this showing only: it cannot fire in a later one.
    QTimer opened;
    opened.setSingleShot(true);
    // Capturing by reference works because the timer is destroyed on leaving this function, before
    // anything it refers to.
    opened.callOnTimeout([&] {
        // The services may be gone, or the dialog closed again, by the time the timer fires.
        if (services && dialog.isVisible()) {
            services->notifyOpened(driver);
        }
    });
    opened.start(0);
    dialog.exec();
}

void QtDialogServices::notifyOpened(ModalDriver& driver)
{
    // A copy: the observer may replace itself while it runs.
    const ModalObserver observer = m_observer;
    if (observer) {
        // This is called from Qt's event loop, which an exception must not pass through.
        IgnoringAnyError([&] { observer(driver); });
    }
}

}  // namespace bv
