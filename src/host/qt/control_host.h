// One sited control: the host side of the contract (its site and its window) together with the
// Qt side (the SiteWidget of exactly the client size and the child widgets over it).
//
// The window is a FramebufferWindow (framebuffer_window.h): its device context draws into a
// framebuffer of device pixels, InvalidateRect collects an invalid region and UpdateWindow runs
// the control's Paint at once when that region is not empty; showing the framebuffer on screen
// (SiteWidget::paintEvent) never calls the control. A window too large keeps only the part that
// is shown. Every call into the control's code is guarded: nothing it throws reaches Qt's event loop.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/control_site.h"
#include "host/qt/framebuffer_window.h"
#include "host/qt/listener_list.h"
#include "host/qt/site_notices.h"
#include "platform/export.h"
#include "platform/gdi.h"

class QPalette;
class QWidget;

namespace bv {

class FormWindow;
class SiteWidget;

class BV_EXPORT ControlHost : public ControlSite, public ControlWindow, public SiteNotices, private FramebufferWindow::Surface {
public:
    using ControlFactory = std::function<std::unique_ptr<HostedControl>(ControlSite&)>;

    // A client size outside 0..kMaxClientSize is an invalid property value.
    static constexpr int kMaxClientSize = FramebufferWindow::kMaxClientSize;

    ControlHost(FormWindow& form, std::string name, int clientWidth, int clientHeight, int left, int top);
    ~ControlHost() override;
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // Creates the control through the factory (its constructor adds its widgets through this
    // site), runs the siting hooks, then Initialize, InitProperties or ReadProperties(*bag),
    // Resize, show and Paint. A factory that throws or yields no control makes this throw; the
    // callbacks never do.
    void siteControl(const ControlFactory& factory, PropertyBag* bag);

    // What a program adds to every control this container sites in the process: a hook runs once
    // the control is made, before it is initialised or shown (a screen readers' tree for a kind
    // of control the program knows, say). Each hook once, in the order added.
    using SitingHook = void (*)(ControlHost& host);
    static void addSitingHook(SitingHook hook);

    const std::string& name() const { return m_name; }
    HostedControl* control() const { return m_control.get(); }
    SiteWidget* siteWidget() const { return m_siteWidget; }
    Widget* widget(const std::string& name) const;  // nullptr for an unknown name
    QWidget* qtWidget(const std::string& name) const;
    // A check box, which the contract leaves to pages and forms; the site's lists have none.
    CheckBox& addCheckBox(const std::string& name, double left, double top, double width, double height);

    // The host changes the client size: the control relayouts and repaints. A framebuffer that
    // cannot be had (here or at siting) is AutomationError 7, and the size stays as it was.
    void resize(int clientWidth, int clientHeight);

    // Device pixels per logical pixel of the framebuffer: the window's ratio unless one is set
    // here. 0 (or anything outside 0.25..8) follows the window again. A change repaints.
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return m_window.devicePixelRatio(); }

    // A window that needs more than kMaxFramebufferPixels keeps only what is shown of it: its
    // visible part, or before it is shown a screen's worth from its top-left corner, cut to the
    // limit (and to 32767 device pixels a side). See FramebufferWindow for these.
    static constexpr qint64 kMaxFramebufferPixels = FramebufferWindow::kMaxFramebufferPixels;
    void setFramebufferLimit(qint64 devicePixels) { m_window.setFramebufferLimit(devicePixels); }
    QRect framebufferArea() const { return m_window.framebufferArea(); }
    bool isBehindWindow() const { return m_window.isBehindWindow(); }
    void followWindow() { m_window.followWindow(); }
    QColor backgroundColor() const { return m_window.backgroundColor(); }

    // Off by default (nullptr): the control sees the system colors. Given a palette, the system
    // colors this control reads while it paints (3-D faces, light and dark edges, texts, the
    // container's button-face background...) come from the palette's roles, and the child widgets
    // take the palette too; other controls keep the system's. The colors are copied: call again
    // when the palette changes. Repaints.
    void setSystemColorsFromPalette(const QPalette* palette);
    bool hasPaletteColors() const { return m_window.hasSystemColors(); }

    // ControlWindow: the framebuffer window's.
    HDC Dc() override { return m_window.Dc(); }
    void InvalidateRect(const Rect* rect, bool erase) override { m_window.InvalidateRect(rect, erase); }
    void UpdateWindow() override { m_window.UpdateWindow(); }

    // ControlSite.
    ControlWindow& Window() override { return *this; }
    double ScaleWidth() const override { return m_window.width(); }
    double ScaleHeight() const override { return m_window.height(); }
    double TextHeight(const std::string& text) override;
    void Refresh() override;
    Widget* FocusedChild() override;
    FontRef ControlFont() override { return m_controlFont; }
    FontRef ContainerFont() override;
    OLE_COLOR ContainerBackColor() override;
    DateServices& Dates() override;
    DialogServices& Dialogs() override;  // the form window's
    bool RequestEdit(const std::string& /*property*/) override { return !m_isRefusingEdits; }
    void PropertyChanged(const std::string& property) override;
    // To every setting listener: screen readers' and a widget's, which turn it into their events.
    void SettingChanged(int32_t setting) override;
    void RaiseEvent(int32_t dispid, std::vector<Variant>& args) override;
    TextBox& AddTextBox(const std::string& name, double left, double top, double width, double height) override;
    DropDownList& AddDropDownList(const std::string& name, double left, double top, double width,
                                  double height) override;
    PictureButton& AddPictureButton(const std::string& name, double left, double top, double width,
                                    double height) override;

    // What the host answers to edit requests: refused while set.
    void setRefuseEdits(bool refuse) { m_isRefusingEdits = refuse; }
    // How many times the control's Paint has run, and the rectangles invalidated since the paint
    // before the last one: after a change, what it invalidated (and its paint redrew), until
    // something is invalidated again. A null rectangle is recorded as the whole client area.
    int paintCount() const { return m_window.paintCount(); }
    const std::vector<QRect>& invalidatedRects() const { return m_window.invalidatedRects(); }
    // Listeners (SiteNotices) may write to by-reference arguments, and may close the control
    // (destroy this host, its form or its widget), after which no other listener hears the event.

    // The framebuffer (a copy), and the site as Qt shows it, child widgets included. A snapshot
    // is a PNG file written whole or not at all; false, and why in *problem, when it is not.
    QImage windowImage() const { return m_window.framebuffer().copy(); }
    QImage grabWithChildren();
    bool saveSnapshot(const QString& path, bool withChildren, std::string* problem = nullptr);
    // 0xRRGGBB of the framebuffer at a logical point (the top-left of the device pixels it
    // covers); a point outside the client area, or outside framebufferArea(), throws
    // std::out_of_range.
    uint32_t pixel(int x, int y) const { return m_window.pixel(x, y); }
    const QImage& framebuffer() const { return m_window.framebuffer(); }

    // Mouse input on the control's own surface, from the SiteWidget.
    void deliverMouseDown(int16_t button, int16_t shift, float x, float y);
    void deliverClick();
    void deliverDblClick();

private:
    struct Child {
        Widget* widget;
        QWidget* qt;
        std::function<void()> detachHandlers;
        std::function<bool()> isHandlingInput;
        int tabIndex;
    };

    static HookList<ControlHost&>& sitingHooks();
    const Child* childNamed(const std::string& name) const;
    template <class QtChild>
    QtChild& addChild(const std::string& name, double left, double top, double width, double height);
    void setTabIndex(const QWidget* qt, int index);
    void applyTabOrder();

    // FramebufferWindow::Surface: the site widget, or the form before it has one.
    double windowRatio() const override;
    bool isShown() const override { return m_isShown; }
    QRect shownArea() const override;
    QSize screenSize() const override;
    OLE_COLOR backColor() const override;
    void present(const QRect& part) override;

    FormWindow& m_form;
    std::string m_name;
    FontRef m_controlFont;
    SiteWidget* m_siteWidget{};  // owned here, deleted after the control
    bool m_isShown{};            // a window paints only once it is on the form
    FramebufferWindow m_window;  // after what its surface reads
    std::vector<Child> m_children;
    Widget* m_focusedChild{};  // between its GotFocus and its LostFocus
    std::unique_ptr<HostedControl> m_control;
    bool m_isRefusingEdits{};
};

}  // namespace bv
