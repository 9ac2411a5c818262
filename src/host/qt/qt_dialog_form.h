// A dialog form over a QDialog of its own: a parentless, application-modal window of the dialog
// type (which keeps it out of the task bar), with a fixed size, a title and close button but no
// minimise or maximise button. Its labels, buttons and picture boxes are Qt child widgets that
// are also the host contract's widgets; its lines are drawn on the dialog's own surface.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/dialog_services.h"

class QDialog;
class QWidget;

namespace bv {

class QtDialogServices;
class QtDialogButton;

class QtDialogForm : public DialogForm {
public:
    // `services` gives the modal observer; without it the form is shown unobserved.
    QtDialogForm(std::string name, QPointer<QtDialogServices> services);
    ~QtDialogForm() override;
    QtDialogForm(const QtDialogForm&) = delete;
    QtDialogForm& operator=(const QtDialogForm&) = delete;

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

    QDialog& dialog();

private:
    class Window;

    struct Part {
        std::string name;
        QWidget* qt;
        bool isDriven;  // a label or button that the modal driver reads and presses
        std::function<void()> detachHandlers;
    };

    template <class QtPart>
    void addPart(QtPart& part, bool isDriven);
    void pressCancel();
    void detachAll();

    std::string m_name;
    QPointer<QtDialogServices> m_services;
    std::unique_ptr<Window> m_window;
    std::vector<Part> m_parts;
    std::vector<std::string> m_names;  // of the parts and the lines
    std::vector<QtDialogButton*> m_buttons;  // children of m_window
    bool m_isLoaded{};
    bool m_isUnloaded{};
};

}  // namespace bv
