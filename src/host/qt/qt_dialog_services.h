// The container's dialog services: Qt dialogs for the forms a control creates, QMessageBox for its
// message boxes, and the modal observer. Each form window of the container has one instance, a
// child object of the window, so nothing about dialogs is application-wide.
//
// A modal loop is Qt's own (QDialog::exec); a zero timer started just before it fires inside the
// loop, once the dialog is shown, and hands the observer a QtModalDriver over that dialog.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dialog_services.h"
#include "platform/export.h"

class QDialog;
class QWidget;

namespace bv {

// A key a modal driver types, by the names Key() takes ("Enter", "Esc", "Tab", "Space", "Alt+S").
struct KeyStroke {
    int key{};
    Qt::KeyboardModifiers modifiers;
    QString text;
};
BV_EXPORT std::optional<KeyStroke> KeyStrokeOf(const std::string& keyName);

// What every modal driver shares, whatever window it drives: the dialog's name and its named
// parts (labels and buttons) in the order they were added, read by their text.
class BV_EXPORT NamedPartsDriver : public ModalDriver {
public:
    struct Part {
        std::string name;
        QPointer<QObject> object;         // a label or a button, whose "text" is its text
        std::function<QString()> text;    // for a text that is no part of ours
    };

    NamedPartsDriver(std::string name, bool isMessageBox, std::vector<Part> parts);

    const std::string& Name() const override { return m_name; }
    bool IsMessageBox() const override { return m_isMessageBox; }
    std::vector<std::string> Names() const override;
    std::optional<std::string> Text(const std::string& name) const override;

protected:
    // The part of that name, if it is still there.
    QObject* part(const std::string& name) const;

private:
    const Part* find(const std::string& name) const;

    std::string m_name;
    bool m_isMessageBox{};
    std::vector<Part> m_parts;
};

// Drives one Qt dialog through its named parts.
class BV_EXPORT QtModalDriver : public NamedPartsDriver {
public:
    QtModalDriver(QDialog& dialog, std::string name, bool isMessageBox, std::vector<Part> parts);

    bool IsOpen() const override;
    std::string Caption() const override;
    bool Press(const std::string& buttonName) override;
    bool Key(const std::string& keyName) override;
    void Close() override;

private:
    QPointer<QDialog> m_dialog;
};

class BV_EXPORT QtDialogServices : public QObject, public DialogServices {
    Q_OBJECT

public:
    // The services of a container window, made on its first use and owned by the window.
    static QtDialogServices& forWindow(QWidget& window);

    explicit QtDialogServices(QObject* owner);

    std::unique_ptr<DialogForm> CreateDialog(const std::string& name) override;
    void MessageBox(const std::string& text) override;
    void SetModalObserver(ModalObserver observer) override { m_observer = std::move(observer); }

    // Runs the dialog's modal loop; once the loop runs, the observer of `services` (if it is
    // still there) gets `driver`.
    static void runModal(QDialog& dialog, ModalDriver& driver, const QPointer<QtDialogServices>& services);

private:
    void notifyOpened(ModalDriver& driver);

    ModalObserver m_observer;
};

}  // namespace bv
