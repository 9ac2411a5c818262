/*
 * Makes dialog forms, shows message boxes and runs the modal loop both share. MessageBox builds a
 * QuickDialogForm whose ShowModal comes back here to runModal, which blocks in a nested event loop
 * until the window is hidden. Once that loop runs, a timer passes the driver to the observer,
 * which can then read and press the open dialog.
 */
#include "host/quick/quick_dialog_services.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

#include "host/guard.h"
#include "host/quick/quick_dialog_form.h"

namespace bv {

namespace {

// A message box's text wraps at this width; the box is as tall as the text needs.
constexpr int kMessageWidth = 320;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 24;

}  // namespace

QuickDialogServices::QuickDialogServices(QQmlEngine& engine, QQuickItem* owner) : m_engine(engine), m_owner(owner)
{
    setObjectName(QStringLiteral("dialogServices"));
}

std::unique_ptr<DialogForm> QuickDialogServices::CreateDialog(const std::string& name)
{
    return std::make_unique<QuickDialogForm>(name, *this);
}

void QuickDialogServices::MessageBox(const std::string& text)
{
    QuickDialogForm box("MessageBox", *this, true);
    const QString message = QString::fromStdString(text);
    const QRect bounds = QFontMetrics(QGuiApplication::font())
                             .boundingRect(QRect(0, 0, kMessageWidth, 100000), Qt::TextWordWrap, message);
    // Never narrower than the button. Text 40 wide and 15 high gives a width of 84 + 32 = 116 and
    // a height of 15 + 24 + 48 = 87, with the button at (16, 47).
    const int textWidth = std::max(bounds.width(), kButtonWidth);
    const int width = textWidth + 2 * kMargin;
    const int height = bounds.height() + kButtonHeight + 3 * kMargin;
    box.SetClientSize(width, height);
    box.SetCaption(QGuiApplication::applicationDisplayName().toStdString());
    box.AddLabel("Message", kMargin, kMargin, textWidth, bounds.height(), text);
    PushButton& ok = box.AddPushButton("OK", (width - kButtonWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth,
                                       kButtonHeight, "OK");
    ok.SetDefault(true);
    // The same button is default and cancel, so Enter and Esc both close the box.
    ok.SetCancel(true);
    ok.onClick = [&box] { box.Close(); };
    box.ShowModal();
}

void QuickDialogServices::runModal(QQuickWindow& window, ModalDriver& driver, const QPointer<QuickDialogServices>& services)
{
    QEventLoop loop;
    // Connected before show, so that hiding by any route, even from the first events, is seen.
    const QMetaObject::Connection hidden = QObject::connect(&window, &QWindow::visibleChanged, &loop, [&](bool visible) {
        if (!visible) loop.quit();
    });
    // A timer of this showing only: it cannot fire in a later one.
    QTimer opened;
    opened.setSingleShot(true);
    opened.callOnTimeout([&] {
        // The services may have been destroyed or the window hidden before the timer fires.
        if (services && window.isVisible()) services->notifyOpened(driver);
    });
    window.show();
    window.requestActivate();
    opened.start(0);
    // A quit before exec has no effect, so entering the loop with the window already hidden would
    // wait for good.
    if (window.isVisible()) loop.exec();
    QObject::disconnect(hidden);
}

void QuickDialogServices::notifyOpened(ModalDriver& driver)
{
    // A copy: the observer may replace itself while it runs.
    const ModalObserver observer = m_observer;
    if (observer) IgnoringAnyError([&] { observer(driver); });
}

}  // namespace bv
