// The Qt Quick host's dialog services: a dialog form is a window of its own (a QQuickWindow of the
// dialog type, application-modal, of a fixed size) holding Qt Quick Controls labels and buttons,
// pictures and lines; a message box is such a form with its text and an OK button. Each sited
// control has one instance, so nothing about dialogs is application-wide.
//
// A modal loop is a QEventLoop that runs while the window is shown; a zero timer started just
// before it fires inside the loop and hands the modal observer a driver over that window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dialog_services.h"
#include "platform/export.h"

class QQmlEngine;
class QQuickWindow;

namespace bv {

class BV_EXPORT QuickDialogServices : public QObject, public DialogServices {
public:
    // Forms are made with the Controls of `engine`; `owner`, when given, is the item whose window
    // a form stands in front of.
    QuickDialogServices(QQmlEngine& engine, QQuickItem* owner);

    std::unique_ptr<DialogForm> CreateDialog(const std::string& name) override;
    // The application's display name is the title, as the platform gives a box that names none.
    void MessageBox(const std::string& text) override;
    void SetModalObserver(ModalObserver observer) override { m_observer = std::move(observer); }

    QQmlEngine& engine() const { return m_engine; }
    QQuickItem* owner() const { return m_owner; }
    // Shows the window modally until it is hidden; once the loop runs, the observer (if these
    // services are still there) gets `driver`.
    static void runModal(QQuickWindow& window, ModalDriver& driver, const QPointer<QuickDialogServices>& services);

private:
    void notifyOpened(ModalDriver& driver);

    QQmlEngine& m_engine;
    QPointer<QQuickItem> m_owner;
    ModalObserver m_observer;
};

}  // namespace bv
