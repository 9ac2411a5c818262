// The window of one sited control as both containers keep it (host/qt on widgets, host/quick on
// Qt Quick): a framebuffer of device pixels that its device context draws into, the invalid
// region, and UpdateWindow, which runs the control's Paint at once when that region is not
// empty. Showing the framebuffer on screen is the container's business (its Surface) and never
// calls the control.
//
// The framebuffer holds device pixels: as many per logical pixel as the window's device pixel
// ratio, so the control draws sharp on a high-DPI screen while all its coordinates stay logical.
// It never holds more than can be shown: a window too large for kMaxFramebufferPixels keeps only
// the part that is shown, and the control's drawing is placed in it by the whole window's
// coordinates and clipped to it.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <optional>
#include <string>
#include <vector>

#include "host/control_site.h"
#include "platform/gdi.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT FramebufferWindow : public ControlWindow {
public:
    // What the window asks of the container that shows it.
    class Surface {
    public:
        virtual ~Surface() = default;
        // The device pixel ratio of the window the control is shown in (1 when none).
        virtual double windowRatio() const = 0;
        // Whether the control is on show and may paint: a window paints only once it is sited.
        virtual bool isShown() const = 0;
        // The part of the client area shown now, in logical pixels; empty when none is.
        virtual QRect shownArea() const = 0;
        // The screen's size, the part a window too large keeps before it is shown.
        virtual QSize screenSize() const = 0;
        // The container's background color, as an automation color.
        virtual OLE_COLOR backColor() const = 0;
        // A part of the framebuffer changed, what a paint wrote, or all of it (a null rectangle):
        // show it again without calling the control.
        virtual void present(const QRect& part) = 0;
    };

    // A client size outside 0..kMaxClientSize is an invalid property value.
    static constexpr int kMaxClientSize = 16384;
    static void CheckClientSize(int width, int height);
    // The width, once both sides are checked.
    static int CheckedWidth(int width, int height);

    // The most device pixels a framebuffer holds (256 MiB of them), the form files' limit on the
    // client area of a whole form.
    static constexpr qint64 kMaxFramebufferPixels = qint64{1} << 26;

    // Allocates the framebuffer; one that cannot be had is AutomationError 7, naming `controlName`.
    FramebufferWindow(Surface& surface, std::string controlName, int width, int height);
    ~FramebufferWindow() override;
    FramebufferWindow(const FramebufferWindow&) = delete;
    FramebufferWindow& operator=(const FramebufferWindow&) = delete;

    // The control whose Paint UpdateWindow runs; nullptr (the default) paints nothing.
    void setControl(HostedControl* control) { m_control = control; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // A new framebuffer of the new size, then the new size; when the memory cannot be had,
    // AutomationError 7 and nothing changes. The caller relayouts and repaints.
    void resize(int width, int height);

    // Device pixels per logical pixel of the framebuffer: the window's ratio unless one is set
    // here. 0 (or anything outside 0.25..8) follows the window again. A change repaints.
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return m_framebuffer.devicePixelRatio(); }
    // A host may keep less of each window; 0 is kMaxFramebufferPixels again, and no limit goes
    // below 4096 device pixels. A change makes a new framebuffer and repaints.
    void setFramebufferLimit(qint64 devicePixels);
    // The part of the client area, in logical pixels, that the framebuffer holds: all of it (at
    // least one pixel) unless the window is larger than the limit.
    QRect framebufferArea() const { return m_framebufferArea; }
    bool isWhole() const;
    // Whether the framebuffer no longer fits the window: the window's ratio has changed under a
    // framebuffer that follows it (another screen), or the shown part of a window kept in part
    // has moved out of the part kept. followWindow() then makes a new one and repaints; when the
    // memory cannot be had it keeps the one it has.
    bool isBehindWindow() const;
    void followWindow();
    // The container's background as the framebuffer starts, and as a part it does not hold shows.
    QColor backgroundColor() const;

    // The system colors the control reads while it paints; none: the system's.
    void setSystemColors(std::optional<SystemColorTable> colors);
    bool hasSystemColors() const { return m_systemColors.has_value(); }

    // ControlWindow. Handing out the device context outside Paint also presents the window:
    // whoever asks for it then draws (a focus frame, say). A paint presents only what it wrote.
    HDC Dc() override;
    void InvalidateRect(const Rect* rect, bool erase) override;
    void UpdateWindow() override;
    // A complete repaint: the whole client area invalid, then UpdateWindow.
    void refresh();

    // How many times the control's Paint has run, and the rectangles invalidated since the paint
    // before the last one: after a change, what it invalidated (and its paint redrew), until
    // something is invalidated again. A null rectangle is recorded as the whole client area.
    int paintCount() const { return m_paintCount; }
    const std::vector<QRect>& invalidatedRects() const { return m_invalidatedRects; }

    const QImage& framebuffer() const { return m_framebuffer; }
    // 0xRRGGBB of the framebuffer at a logical point (the top-left of the device pixels it
    // covers); a point outside the client area, or outside framebufferArea(), throws
    // std::out_of_range.
    uint32_t pixel(int x, int y) const;

private:
    void allocate(int width, int height);
    // The device pixel ratio a framebuffer takes: the window's, or the one set.
    double ratio() const;
    // The part of a width x height client area that a framebuffer at `ratio` keeps.
    QRect areaToKeep(int width, int height, double ratio) const;

    Surface& m_surface;
    std::string m_controlName;
    HostedControl* m_control{};
    int m_width{};
    int m_height{};
    QImage m_framebuffer;
    QRect m_framebufferArea;
    qint64 m_framebufferLimit{kMaxFramebufferPixels};
    double m_ratioSet{};  // 0: the window's
    std::optional<SystemColorTable> m_systemColors;
    HDC m_dc{};
    QRegion m_invalid;
    bool m_isPainting{};
    int m_paintCount{};
    std::vector<QRect> m_invalidatedRects;
    bool m_isPaintedSinceInvalidation{};
};

}  // namespace bv
