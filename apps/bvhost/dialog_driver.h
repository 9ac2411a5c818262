// A modal dialog of a control (its About box, a message box) as a script's handler drives it:
// the container's ModalDriver behind a QObject, valid only while the handler runs.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "host/dialog_services.h"

namespace bv::bvhost {

class DialogDriver : public QObject {
    Q_OBJECT

public:
    // Made while the dialog's modal loop runs, when it is the application's top modal window.
    explicit DialogDriver(ModalDriver& driver);
    // After this every call does nothing: the dialog's modal loop is over.
    void Invalidate() { m_driver = nullptr; }

    Q_INVOKABLE QString name() const;
    Q_INVOKABLE QString caption() const;
    Q_INVOKABLE bool isMessageBox() const;
    Q_INVOKABLE bool isOpen() const;
    Q_INVOKABLE QStringList names() const;
    Q_INVOKABLE QJSValue text(const QString& part) const;  // null when there is no such part
    // {text, caption, visible, enabled} of a part; null when the dialog has no such part.
    Q_INVOKABLE QJSValue widget(const QString& part) const;
    Q_INVOKABLE bool press(const QString& button);
    Q_INVOKABLE bool key(const QString& key);
    Q_INVOKABLE void close();

private:
    ModalDriver* m_driver;
    QPointer<QWidget> m_window;  // the dialog's window, when it could be told apart
};

}  // namespace bv::bvhost
