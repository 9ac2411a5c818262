// A dialog form on Qt Quick: a parentless QQuickWindow of its own, of the dialog type (which keeps
// it out of the task bar), fixed in size, application-modal, on the system button face. Labels
// and push buttons are Qt Quick Controls items that are also the host contract's widgets,
// pictures are drawn to the pixel, lines are filled rectangles as the platform's pixels are.
// Enter presses the focused button or else the default one, Esc the cancel one, and Alt with a
// caption's access key its button.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/dialog_services.h"
#include "host/qt/qt_dialog_services.h"
#include "platform/export.h"

class QQuickItem;
class QQuickWindow;

namespace bv {

class QuickDialogButton;
class QuickDialogServices;

class BV_EXPORT QuickDialogForm : public QObject, public DialogForm {
public:
    // A message box is driven as one (ModalDriver::IsMessageBox).
    QuickDialogForm(std::string name, QuickDialogServices& services, bool isMessageBox = false);
    ~QuickDialogForm() override;
    QuickDialogForm(const QuickDialogForm&) = delete;
    QuickDialogForm& operator=(const QuickDialogForm&) = delete;

    const std::string& Name() const override { return m_name; }
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void SetIcon(const Picture& icon) override;
    void SetClientSize(int32_t width, int32_t height) override;
    int32_t ClientWidth() const override;
    int32_t ClientHeight() const override;

    Label& AddLabel(const std::string& name, double left, double top, double width, double height,
                    const std::string& caption) override;
    PushButton& AddPushButton(const std::string& name, double left, double top, double width, double height,
                              const std::string& caption) override;
    PictureBox& AddPictureBox(const std::string& name, double left, double top, const Picture& picture,
                              OLE_COLOR backColor) override;
    void AddLine(const std::string& name, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OLE_COLOR color,
                 int32_t thickness) override;

    void ShowModal() override;
    void Close() override;
    void Unload() override;
    bool IsShown() const override;

    QQuickWindow& window() const { return *m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Part {
        std::string name;
        Widget* widget;
        QQuickItem* item;
        bool isDriven;  // a label or button that the modal driver reads and presses
        std::unique_ptr<QObject> owner;
    };

    void pressCancel();
    void pressDefault();
    void detachAll();

    std::string m_name;
    QPointer<QuickDialogServices> m_services;
    std::unique_ptr<QQuickWindow> m_window;
    std::vector<Part> m_parts;
    std::vector<std::string> m_names;  // of the parts and the lines
    std::vector<QuickDialogButton*> m_buttons;
    bool m_isMessageBox{};
    bool m_isLoaded{};
    bool m_isUnloaded{};
};

// Drives one modal Qt Quick window through its named parts.
class BV_EXPORT QuickModalDriver : public NamedPartsDriver {
public:
    QuickModalDriver(QQuickWindow& window, std::string name, bool isMessageBox, std::vector<Part> parts);

    bool IsOpen() const override;
    std::string Caption() const override;
    bool Press(const std::string& buttonName) override;
    bool Key(const std::string& keyName) override;
    void Close() override;

private:
    QPointer<QQuickWindow> m_window;
};

}  // namespace bv
