// One sited control: the host side of the contract (its site and its window) together with the
// Qt side (the SiteWidget of exactly the client size and the child widgets over it).
//
// The window's device context draws into a framebuffer kept here. InvalidateRect collects an
// invalid region and UpdateWindow runs the control's Paint at once when that region is not
// empty; showing the framebuffer on screen (SiteWidget::paintEvent) never calls the control, and
// a paint shows again only the part of the window it wrote.
// The framebuffer holds device pixels: as many per logical pixel as the window's device pixel
// ratio, so the control draws sharp on a high-DPI screen while all its coordinates stay logical.
// It never holds more than can be shown: a window too large for kMaxFramebufferPixels keeps only
// the part that is shown, and the control's drawing is placed in it by the whole window's
// coordinates and clipped to it.
// Every call into the control's code is guarded: nothing it throws reaches Qt's event loop.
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
#include "host/qt/listener_list.h"
#include "platform/export.h"
#include "platform/gdi.h"

class QPalette;
class QWidget;

namespace bv {

class FormWindow;
class SiteWidget;

class BV_EXPORT ControlHost : public ControlSite, public ControlWindow {
public:
    using ControlFactory = std::function<std::unique_ptr<HostedControl>(ControlSite&)>;
    using EventListener = std::function<void(int32_t dispid, std::vector<Variant>& args)>;
    using SettingListener = std::function<void(int32_t setting)>;

    // A client size outside 0..kMaxClientSize is an invalid property value.
    static constexpr int kMaxClientSize = 16384;

    ControlHost(FormWindow& form, std::string name, int clientWidth, int clientHeight, int left, int top);
    ~ControlHost() override;
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // Creates the control through the factory (its constructor adds its widgets through this
    // site), then Initialize, InitProperties or ReadProperties(*bag), Resize, show and Paint.
    // A factory that throws or yields no control makes this throw; the callbacks never do.
    void siteControl(const ControlFactory& factory, PropertyBag* bag);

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
    double devicePixelRatio() const { return m_framebuffer.devicePixelRatio(); }

    // The most device pixels a framebuffer holds (256 MiB of them), the form files' limit on the
    // client area of a whole form. A window that needs more keeps only what is shown of it: its
    // visible part, or before it is shown a screen's worth from its top-left corner, cut to the
    // limit (and to 32767 device pixels a side).
    static constexpr qint64 kMaxFramebufferPixels = qint64{1} << 26;
    // A host may keep less of each window; 0 is kMaxFramebufferPixels again, and no limit goes
    // below 4096 device pixels. A change makes a new framebuffer and repaints.
    void setFramebufferLimit(qint64 devicePixels);
    // The part of the client area, in logical pixels, that the framebuffer holds: all of it (at
    // least one pixel) unless the window is larger than the limit.
    QRect framebufferArea() const { return m_framebufferArea; }
    // Whether the framebuffer no longer fits the window: the window's ratio has changed under a
    // framebuffer that follows it (another screen), or the shown part of a window kept in part
    // has moved out of the part kept. followWindow() then makes a new one and repaints; when the
    // memory cannot be had it keeps the one it has.
    bool isBehindWindow() const;
    void followWindow();
    // The container's background as the framebuffer starts, and as a part it does not hold shows.
    QColor backgroundColor() const;

    // Off by default (nullptr): the control sees the system colors. Given a palette, the system
    // colors this control reads while it paints (3-D faces, light and dark edges, texts, the
    // container's button-face background...) come from the palette's roles, and the child widgets
    // take the palette too; other controls keep the system's. The colors are copied: call again
    // when the palette changes. Repaints.
    void setSystemColorsFromPalette(const QPalette* palette);
    bool hasPaletteColors() const { return m_paletteColors.has_value(); }

    // ControlWindow. Handing out the device context outside Paint also schedules a presentation:
    // whoever asks for it then draws (a focus frame, say).
    HDC Dc() override;
    void InvalidateRect(const Rect* rect, bool erase) override;
    void UpdateWindow() override;

    // ControlSite.
    ControlWindow& Window() override { return *this; }
    double ScaleWidth() const override { return m_width; }
    double ScaleHeight() const override { return m_height; }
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
    // The change notices received since the last call, in order; only the last
    // kKeptChangeNotices of them, so that a host that never asks keeps no growing list.
    static constexpr size_t kKeptChangeNotices = 1000;
    std::vector<std::string> takeChangeNotices();
    // How many times the control's Paint has run, and the rectangles invalidated since the paint
    // before the last one: after a change, what it invalidated (and its paint redrew), until
    // something is invalidated again. A null rectangle is recorded as the whole client area.
    int paintCount() const { return m_paintCount; }
    const std::vector<QRect>& invalidatedRects() const { return m_invalidatedRects; }
    // Listeners are called synchronously, in the order added; a listener may write to by-reference
    // arguments, and may close the control (destroy this host, its form or its widget), after
    // which no other listener hears the event. Returns an id for removeEventListener.
    int addEventListener(EventListener listener);
    void removeEventListener(int id);
    // The same for the control's setting notices (ControlSite::SettingChanged).
    int addSettingListener(SettingListener listener);
    void removeSettingListener(int id);

    // The framebuffer (a copy), and the site as Qt shows it, child widgets included. A snapshot
    // is a PNG file written whole or not at all; false, and why in *problem, when it is not.
    QImage windowImage() const { return m_framebuffer.copy(); }
    QImage grabWithChildren();
    bool saveSnapshot(const QString& path, bool withChildren, std::string* problem = nullptr);
    // 0xRRGGBB of the framebuffer at a logical point (the top-left of the device pixels it
    // covers); a point outside the client area, or outside framebufferArea(), throws
    // std::out_of_range.
    uint32_t pixel(int x, int y) const;
    const QImage& framebuffer() const { return m_framebuffer; }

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

    template <class QtChild>
    QtChild& addChild(const std::string& name, double left, double top, double width, double height);
    void setTabIndex(const QWidget* qt, int index);
    void applyTabOrder();
    void allocateFramebuffer(int width, int height);
    // The device pixel ratio a framebuffer takes: the window's, or the one set.
    double ratio() const;
    // The part of a width x height client area that a framebuffer at `ratio` keeps.
    QRect areaToKeep(int width, int height, double ratio) const;

    FormWindow& m_form;
    std::string m_name;
    int m_width{};
    int m_height{};
    FontRef m_controlFont;
    QImage m_framebuffer;
    QRect m_framebufferArea;
    qint64 m_framebufferLimit{kMaxFramebufferPixels};
    double m_ratioSet{};  // 0: the window's
    std::optional<SystemColorTable> m_paletteColors;
    HDC m_dc{};
    QRegion m_invalid;
    SiteWidget* m_siteWidget{};  // owned here, deleted after the control
    std::vector<Child> m_children;
    Widget* m_focusedChild{};  // between its GotFocus and its LostFocus
    std::unique_ptr<HostedControl> m_control;
    bool m_isShown{};  // a window paints only once it is on the form
    bool m_isPainting{};
    bool m_isRefusingEdits{};
    std::deque<std::string> m_changeNotices;
    int m_paintCount{};
    std::vector<QRect> m_invalidatedRects;
    bool m_isPaintedSinceInvalidation{};
    ListenerList<int32_t, std::vector<Variant>&> m_eventListeners;
    ListenerList<int32_t> m_settingListeners;
};

}  // namespace bv
