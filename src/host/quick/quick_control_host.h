// One control sited on Qt Quick: the host side of the contract (its site and its window) and the
// SiteItem that shows it, with the child widgets as Qt Quick Controls items over it.
//
// The window is a FramebufferWindow (host/qt/framebuffer_window.h), as in the widget container:
// its device context draws into a framebuffer of device pixels, as many per logical pixel as the
// item's window has, InvalidateRect collects an invalid region and UpdateWindow runs the control's
// Paint at once when that region is not empty; showing the framebuffer (the SiteItem's texture)
// never calls the control. The container's services (dates, font, background color, dialogs)
// belong to the host itself, as a Qt Quick scene has no form. Every call into the control's code
// is guarded: nothing it throws reaches Qt's event loop.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/control_site.h"
#include "host/qt/framebuffer_window.h"
#include "host/qt/listener_list.h"
#include "host/qt/site_notices.h"
#include "platform/export.h"
#include "platform/gdi.h"

class QPalette;
class QQmlEngine;
class QQuickItem;

namespace bv {

class QuickDialogServices;
class SiteItem;

class BV_EXPORT QuickControlHost : public ControlSite, public ControlWindow, public SiteNotices, private FramebufferWindow::Surface {
public:
    using ControlFactory = std::function<std::unique_ptr<HostedControl>(ControlSite&)>;

    // A client size outside 0..kMaxClientSize is an invalid property value.
    static constexpr int kMaxClientSize = FramebufferWindow::kMaxClientSize;

    // The site item becomes a child of `parent` at its top-left; the widgets are made with the
    // Qt Quick Controls of `engine`, which must outlive the host.
    QuickControlHost(QQuickItem& parent, QQmlEngine& engine, std::string name, int clientWidth, int clientHeight);
    ~QuickControlHost() override;
    QuickControlHost(const QuickControlHost&) = delete;
    QuickControlHost& operator=(const QuickControlHost&) = delete;

    // Creates the control through the factory (its constructor adds its widgets through this
    // site), runs the siting hooks, then Initialize, InitProperties or ReadProperties(*bag),
    // Resize and Paint. A factory that throws or yields no control makes this throw; the
    // callbacks never do.
    void siteControl(const ControlFactory& factory, PropertyBag* bag);

    // As ControlHost's: what a program adds to every control this container sites in the process,
    // run once the control is made, before it is initialised. Each hook once, in the order added.
    using SitingHook = void (*)(QuickControlHost& host);
    static void addSitingHook(SitingHook hook);

    const std::string& name() const { return m_name; }
    HostedControl* control() const { return m_control.get(); }
    SiteItem* siteItem() const { return m_siteItem; }
    QQmlEngine& engine() const { return m_engine; }
    Widget* widget(const std::string& name) const;  // nullptr for an unknown name
    QQuickItem* quickItem(const std::string& name) const;

    // The host changes the client size: the control relayouts and repaints. A framebuffer that
    // cannot be had is AutomationError 7, and the size stays as it was.
    void resize(int clientWidth, int clientHeight);

    // Device pixels per logical pixel of the framebuffer: the item's window's unless one is set
    // here; 0 (or anything outside 0.25..8) follows the window again. A change repaints.
    void setDevicePixelRatio(double ratio) { m_window.setDevicePixelRatio(ratio); }
    double devicePixelRatio() const { return m_window.devicePixelRatio(); }
    // What the framebuffer window keeps of a window too large, and whether it is behind the
    // window (another screen's ratio, another part shown): see FramebufferWindow.
    QRect framebufferArea() const { return m_window.framebufferArea(); }
    bool isBehindWindow() const { return m_window.isBehindWindow(); }
    void followWindow() { m_window.followWindow(); }
    QColor backgroundColor() const { return m_window.backgroundColor(); }

    // Off by default (nullptr): the control sees the system colors. Given a palette, the system
    // colors it reads while it paints come from the palette's roles, as in the widget container.
    void setSystemColorsFromPalette(const QPalette* palette);
    bool hasPaletteColors() const { return m_window.hasSystemColors(); }

    // The container's services; set what a test or an application needs before siting.
    DateServices& dates() { return m_dates; }
    void setContainerFont(FontRef font);  // nullptr is an invalid property value
    void setBackColor(OLE_COLOR color);   // a color the platform cannot translate is error 380
    QuickDialogServices& dialogs();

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
    Widget* FocusedChild() override { return m_focusedChild; }
    FontRef ControlFont() override { return m_controlFont; }
    FontRef ContainerFont() override { return m_containerFont; }
    OLE_COLOR ContainerBackColor() override { return m_backColor; }
    DateServices& Dates() override { return m_dates; }
    DialogServices& Dialogs() override;
    bool RequestEdit(const std::string& /*property*/) override { return true; }
    void PropertyChanged(const std::string& property) override;
    // To every setting listener: the QML type's and screen readers', which turn it into their events.
    void SettingChanged(int32_t setting) override;
    void RaiseEvent(int32_t dispid, std::vector<Variant>& args) override;
    TextBox& AddTextBox(const std::string& name, double left, double top, double width, double height) override;
    DropDownList& AddDropDownList(const std::string& name, double left, double top, double width,
                                  double height) override;
    PictureButton& AddPictureButton(const std::string& name, double left, double top, double width,
                                    double height) override;

    // How many times the control's Paint has run.
    int paintCount() const { return m_window.paintCount(); }
    // The framebuffer, which the site item shows.
    const QImage& framebuffer() const { return m_window.framebuffer(); }
    // 0xRRGGBB of the framebuffer at a logical point; outside the client area std::out_of_range.
    uint32_t pixel(int x, int y) const { return m_window.pixel(x, y); }

    // Held while a party other than the items (the QML type's own event filter, say) runs code
    // that may close the control from an item's input: the host then defers the items' deletion.
    class InputScope {
    public:
        explicit InputScope(std::shared_ptr<int> depth) : m_depth(std::move(depth)) { ++*m_depth; }
        ~InputScope() { --*m_depth; }
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        std::shared_ptr<int> m_depth;
    };
    InputScope handlingInput() { return InputScope(m_inputDepth); }

    // Whether a point of the client area is on a shown child widget.
    bool isOnChildWidget(QPointF point) const;
    // Mouse input on the control's own surface, from the SiteItem.
    void deliverMouseDown(int16_t button, int16_t shift, float x, float y);
    void deliverClick();
    void deliverDblClick();

private:
    struct Child {
        Widget* widget;
        QQuickItem* item;
        std::function<int()> tabIndex;
        std::function<void()> detachHandlers;
        std::function<bool()> isHandlingInput;
        std::function<void()> releaseItem;
        std::unique_ptr<QObject> owner;  // the widget itself
    };

    static HookList<QuickControlHost&>& sitingHooks();
    const Child* childNamed(const std::string& name) const;
    template <class QuickChild>
    QuickChild& addChild(const std::string& name, int kind, double left, double top, double width, double height);
    void applyTabOrder();

    // FramebufferWindow::Surface: the site item in its window.
    double windowRatio() const override;
    bool isShown() const override { return m_control != nullptr; }
    QRect shownArea() const override;
    QSize screenSize() const override;
    OLE_COLOR backColor() const override { return m_backColor; }
    void present(const QRect& part) override;

    QQmlEngine& m_engine;
    std::string m_name;
    DateServices m_dates;  // outlives the control, declared before it
    FontRef m_containerFont;
    OLE_COLOR m_backColor{};
    FontRef m_controlFont;
    QPointer<SiteItem> m_siteItem;
    FramebufferWindow m_window;  // after what its surface reads
    std::unique_ptr<QuickDialogServices> m_dialogs;
    std::vector<Child> m_children;
    Widget* m_focusedChild{};  // between its GotFocus and its LostFocus
    std::unique_ptr<HostedControl> m_control;
    std::shared_ptr<int> m_inputDepth = std::make_shared<int>(0);  // outlives the host in an InputScope
};

}  // namespace bv
