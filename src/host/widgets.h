// The child widgets a host gives a control: their services and their events exactly as the
// control relies on them. Events are plain callbacks that the control installs; the host calls
// them on its user-interface thread and catches anything they throw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/picture.h"
#include "platform/std_font.h"

namespace bv {

class Widget {
public:
    virtual ~Widget() = default;

    virtual const std::string& Name() const = 0;
    // Place and size in pixels of the control's client area.
    virtual double Left() const = 0;
    virtual double Top() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual void Move(double left, double top, double width, double height) = 0;
    void SetLeft(double left) { Move(left, Top(), Width(), Height()); }
    void SetTop(double top) { Move(Left(), top, Width(), Height()); }
    void SetWidth(double width) { Move(Left(), Top(), width, Height()); }
    void SetHeight(double height) { Move(Left(), Top(), Width(), height); }

    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual FontRef Font() const = 0;
    virtual void SetToolTip(const std::string& text) = 0;
    virtual void SetTabIndex(int index) = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetFocus() = 0;

    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void()> onClick;
};

// A single-line text box.
class TextBox : public Widget {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetMaxLength(int length) = 0;
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int start) = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelLength(int length) = 0;
    virtual bool Locked() const = 0;
    virtual void SetLocked(bool locked) = 0;

    // Virtual-key code and modifier bits (1 Shift, 2 Ctrl, 4 Alt), by reference.
    std::function<void(int16_t& keyCode, int16_t& shift)> onKeyDown;
    // The typed character; setting it to 0 cancels it.
    std::function<void(int16_t& keyAscii)> onKeyPress;
};

// A drop-down list without free text. Setting the index from the program raises onClick too.
class DropDownList : public Widget {
public:
    virtual void AddItem(const std::string& text) = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    virtual std::string ItemText(int index) const = 0;
    virtual int ListIndex() const = 0;  // -1: none
    virtual void SetListIndex(int index) = 0;  // an index outside -1..Count-1 is error 380
    // A number kept with each entry, 0 until set; an index outside the list is error 9.
    virtual int32_t ItemData(int index) const = 0;
    virtual void SetItemData(int index, int32_t data) = 0;
    virtual bool Locked() const = 0;
    virtual void SetLocked(bool locked) = 0;
};

// A button that shows a picture; the disabled picture is shown while it is disabled.
class PictureButton : public Widget {
public:
    virtual const Picture& GetPicture() const = 0;
    virtual void SetPicture(const Picture& picture) = 0;
    virtual const Picture& DisabledPicture() const = 0;
    virtual void SetDisabledPicture(const Picture& picture) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// A check box: 0 clear, 1 ticked, 2 grey. Setting the value from the program raises onClick too.
class CheckBox : public Widget {
public:
    virtual int Value() const = 0;
    virtual void SetValue(int value) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

}  // namespace bv
