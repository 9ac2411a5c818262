// Modal dialogs and message boxes, as a control asks its host for them: a fixed-size form with
// labels, push buttons, picture boxes and lines, shown modally until it closes.
//
// Scripts and tests cannot click a dialog that runs its own modal loop, so the host calls a modal
// observer once any modal dialog or message box of its is on screen, inside that loop, with a
// driver that presses its buttons, sends it keys and reads its texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/picture.h"
#include "host/widgets.h"
#include "platform/gdi_types.h"

namespace bv {

// A caption in black text, wrapped at the label's width.
class Label : public Widget {
public:
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

// A command button; an '&' in its caption marks the access key ("&&" is a plain ampersand).
class PushButton : public Widget {
public:
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Enter presses the default button (or the focused button), Esc the cancel button. A form has
    // at most one of each: making a button the default or the cancel one clears the others.
    virtual bool IsDefault() const = 0;
    virtual void SetDefault(bool isDefault) = 0;
    virtual bool IsCancel() const = 0;
    virtual void SetCancel(bool isCancel) = 0;
};

// A picture on a background of its own color, exactly the picture's size.
class PictureBox : public Widget {
public:
    virtual const Picture& GetPicture() const = 0;
    virtual OLE_COLOR BackColor() const = 0;
};

// A dialog form: a window with a fixed dialog border, no minimise or maximise button and no
// entry in the task bar. Names of its parts are unique within the form (a repeated name is
// error 5); places are pixels of its client area.
class DialogForm {
public:
    virtual ~DialogForm() = default;

    virtual const std::string& Name() const = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // A picture whose pixels do not match its size is error 380.
    virtual void SetIcon(const Picture& icon) = 0;
    // The client area, which the user cannot resize; outside 1..16384 is error 380.
    virtual void SetClientSize(int32_t width, int32_t height) = 0;
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;

    virtual Label& AddLabel(const std::string& name, double left, double top, double width, double height,
                            const std::string& caption) = 0;
    virtual PushButton& AddPushButton(const std::string& name, double left, double top, double width,
                                      double height, const std::string& caption) = 0;
    // A color the platform cannot translate is error 380, as is an invalid picture.
    virtual PictureBox& AddPictureBox(const std::string& name, double left, double top, const Picture& picture,
                                      OLE_COLOR backColor) = 0;
    // A line drawn on the form from (x1, y1) up to, not including, (x2, y2), as the platform draws
    // lines. A thicker horizontal line grows downwards, a vertical one to the right. Thickness
    // outside 1..64 is error 380.
    virtual void AddLine(const std::string& name, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OLE_COLOR color,
                         int32_t thickness) = 0;

    // Runs onLoad the first time, then shows the form modally and returns once it has closed.
    // Showing a form that is shown already, or was unloaded, is error 5.
    virtual void ShowModal() = 0;
    // Ends the showing; the form may be shown again.
    virtual void Close() = 0;
    // Closes the form for good: none of its handlers runs again.
    virtual void Unload() = 0;
    virtual bool IsShown() const = 0;

    std::function<void()> onLoad;
};

// What a modal observer gets: one open modal dialog or message box to drive. It is valid while
// the observer runs; every call on a dialog that has closed does nothing and returns false.
class ModalDriver {
public:
    virtual ~ModalDriver() = default;

    // A form's name, or "MessageBox".
    virtual const std::string& Name() const = 0;
    virtual bool IsMessageBox() const = 0;
    virtual bool IsOpen() const = 0;
    virtual std::string Caption() const = 0;
    // The labels and buttons by name, in the order they were added. A message box has its text
    // as "Message" and its button as "OK".
    virtual std::vector<std::string> Names() const = 0;
    virtual std::optional<std::string> Text(const std::string& name) const = 0;
    // Clicks an enabled button; false when there is no such button.
    virtual bool Press(const std::string& buttonName) = 0;
    // Types a key at the focused part: "Enter", "Esc", "Tab", "Space" or a combination such as
    // "Alt+S"; false for a name that is no key.
    virtual bool Key(const std::string& keyName) = 0;
    virtual void Close() = 0;
};

using ModalObserver = std::function<void(ModalDriver& dialog)>;

class DialogServices {
public:
    virtual ~DialogServices() = default;

    // A new, empty form that belongs to the caller.
    virtual std::unique_ptr<DialogForm> CreateDialog(const std::string& name) = 0;
    // A modal message box with an OK button under the platform's default title.
    virtual void MessageBox(const std::string& text) = 0;
    // Called for every modal dialog and message box of this host once it is shown; an empty
    // function removes the observer.
    virtual void SetModalObserver(ModalObserver observer) = 0;
};

}  // namespace bv
