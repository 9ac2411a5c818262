#include "host/qt/framebuffer_window.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "host/guard.h"
#include "platform/automation_error.h"
#include "platform/qt/gdi_qt.h"

namespace bv {

namespace {

constexpr int32_t kErrOutOfMemory = 7;
// The framebuffer stays within what a bitmap may be, whatever the ratio asks.
constexpr int64_t kMaxDeviceSide = 32767;
// Enough for one logical pixel at the largest ratio, and then some.
constexpr qint64 kMinFramebufferLimit = 4096;
// A screen's worth, where no screen says what that is.
constexpr QSize kScreenWhenNone(1920, 1080);

bool IsUsableRatio(double ratio) { return ratio >= kMinDeviceRatio && ratio <= kMaxDeviceRatio; }

int DevicePixel(int logical, double ratio) { return static_cast<int>(DeviceEdge(logical, ratio)); }

// The whole client area as a framebuffer holds it: a window of no width or height still has a pixel.
QRect WholeArea(int width, int height) { return QRect(0, 0, std::max(width, 1), std::max(height, 1)); }

// The device pixels that a logical rectangle of the window covers.
QRect DeviceRect(const QRect& logical, double ratio)
{
    const int left = DevicePixel(logical.left(), ratio);
    const int top = DevicePixel(logical.top(), ratio);
    return QRect(left, top, DevicePixel(logical.left() + logical.width(), ratio) - left,
                 DevicePixel(logical.top() + logical.height(), ratio) - top);
}

}  // namespace

void FramebufferWindow::CheckClientSize(int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxClientSize || height > kMaxClientSize) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

int FramebufferWindow::CheckedWidth(int width, int height)
{
    CheckClientSize(width, height);
    return width;
}

FramebufferWindow::FramebufferWindow(Surface& surface, std::string controlName, int width, int height)
    : m_surface(surface), m_controlName(std::move(controlName))
{
    resize(width, height);
}

FramebufferWindow::~FramebufferWindow() { DeleteDC(m_dc); }

void FramebufferWindow::resize(int width, int height)
{
    allocate(width, height);
    m_width = width;
    m_height = height;
}

bool FramebufferWindow::isWhole() const { return m_framebufferArea == WholeArea(m_width, m_height); }

// When the memory cannot be had, nothing changes and the caller hears why: never a blank window.
void FramebufferWindow::allocate(int width, int height)
{
    const double ratio = this->ratio();
    const QRect area = areaToKeep(width, height, ratio);
    const QRect device = DeviceRect(area, ratio);
    QImage framebuffer(device.size(), QImage::Format_RGB32);
    if (framebuffer.isNull()) {
        throw AutomationError(kErrOutOfMemory, kPlatformSource,
                              "Out of memory: the window of control \"" + m_controlName +
                                  "\" cannot have a framebuffer of " + std::to_string(width) + " x " +
                                  std::to_string(height) + " pixels");
    }
    if (m_dc) {
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
    m_framebuffer = std::move(framebuffer);
    m_framebuffer.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    m_framebuffer.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    m_framebuffer.setDevicePixelRatio(ratio);
    m_framebuffer.setOffset(device.topLeft());
    m_framebufferArea = area;
    m_framebuffer.fill(backgroundColor());
    m_dc = CreateImageDC(&m_framebuffer, area != WholeArea(width, height));
    m_surface.present(QRect());
}

QColor FramebufferWindow::backgroundColor() const
{
    std::optional<SystemColorScope> colors;
    if (m_systemColors) colors.emplace(*m_systemColors);
    COLORREF back = 0;
    if (!OleTranslateColor(m_surface.backColor(), &back)) back = GetSysColor(COLOR_BTNFACE);
    return QColor(RedOf(back), GreenOf(back), BlueOf(back));
}

double FramebufferWindow::ratio() const
{
    const double ratio = IsUsableRatio(m_ratioSet) ? m_ratioSet : m_surface.windowRatio();
    return IsUsableRatio(ratio) ? ratio : 1.0;
}

// All of the client area when it fits the limit, else the part that is shown, cut from the right
// and the bottom until it fits.
QRect FramebufferWindow::areaToKeep(int width, int height, double ratio) const
{
    const QRect whole = WholeArea(width, height);
    const auto fits = [&](const QRect& area) {
        const QRect device = DeviceRect(area, ratio);
        return device.width() <= kMaxDeviceSide && device.height() <= kMaxDeviceSide &&
               qint64(device.width()) * device.height() <= m_framebufferLimit;
    };
    if (fits(whole)) return whole;
    QRect area = m_surface.shownArea() & whole;
    if (area.isEmpty()) {
        const QSize screen = m_surface.screenSize();
        area = QRect(QPoint(0, 0), screen.isEmpty() ? kScreenWhenNone : screen) & whole;
    }
    const double perPixel = ratio * ratio;
    const int side = std::max(1, static_cast<int>(double(kMaxDeviceSide) / ratio) - 1);
    area.setWidth(std::min(area.width(), side));
    area.setHeight(std::min(area.height(), side));
    const double room = double(m_framebufferLimit) / perPixel;
    if (double(area.width()) * area.height() > room) {
        area.setHeight(std::max(1, static_cast<int>(room / area.width())));
        area.setWidth(std::max(1, std::min(area.width(), static_cast<int>(room / area.height()))));
    }
    // Device edges round: a pixel less until the last row and column fit too.
    while (!fits(area) && area.width() + area.height() > 2) {
        if (area.height() >= area.width()) {
            area.setHeight(area.height() - 1);
        } else {
            area.setWidth(area.width() - 1);
        }
    }
    return area;
}

void FramebufferWindow::setDevicePixelRatio(double ratio)
{
    m_ratioSet = IsUsableRatio(ratio) ? ratio : 0.0;
    if (!isBehindWindow()) return;
    allocate(m_width, m_height);
    refresh();
}

void FramebufferWindow::setFramebufferLimit(qint64 devicePixels)
{
    m_framebufferLimit = devicePixels <= 0 ? kMaxFramebufferPixels
                                           : std::clamp(devicePixels, kMinFramebufferLimit, kMaxFramebufferPixels);
    allocate(m_width, m_height);
    refresh();
}

bool FramebufferWindow::isBehindWindow() const
{
    const double ratio = this->ratio();
    if (ratio != m_framebuffer.devicePixelRatio()) return true;
    if (isWhole()) return false;
    const QRect shown = m_surface.shownArea() & WholeArea(m_width, m_height);
    return !shown.isEmpty() && !m_framebufferArea.contains(shown) && areaToKeep(m_width, m_height, ratio) != m_framebufferArea;
}

void FramebufferWindow::followWindow()
{
    if (!isBehindWindow()) return;
    try {
        allocate(m_width, m_height);
    } catch (const AutomationError&) {
        return;  // the framebuffer it has stays, and shows what it holds
    }
    refresh();
}

void FramebufferWindow::setSystemColors(std::optional<SystemColorTable> colors) { m_systemColors = std::move(colors); }

// While Paint runs, UpdateWindow presents what it drew once it returns.
HDC FramebufferWindow::Dc()
{
    if (!m_isPainting) m_surface.present(QRect());
    return m_dc;
}

void FramebufferWindow::InvalidateRect(const Rect* rect, bool /*erase*/)
{
    if (std::exchange(m_isPaintedSinceInvalidation, false)) m_invalidatedRects.clear();
    if (!rect) {
        m_invalid += QRect(0, 0, m_width, m_height);
        m_invalidatedRects.push_back(QRect(0, 0, m_width, m_height));
        return;
    }
    // Clipped to the client area in 64 bits, so no edge of a Long overflows.
    const auto clampTo = [](int32_t value, int limit) { return static_cast<int>(std::clamp<int64_t>(value, 0, limit)); };
    const int left = clampTo(rect->Left, m_width);
    const int top = clampTo(rect->Top, m_height);
    const int right = clampTo(rect->Right, m_width);
    const int bottom = clampTo(rect->Bottom, m_height);
    if (right > left && bottom > top) {
        m_invalid += QRect(left, top, right - left, bottom - top);
        m_invalidatedRects.push_back(QRect(left, top, right - left, bottom - top));
    }
}

// The region is emptied before Paint runs, as painting validates it on the platform: what Paint
// itself invalidates waits for the next UpdateWindow, and a nested UpdateWindow does nothing.
void FramebufferWindow::UpdateWindow()
{
    if (m_invalid.isEmpty() || !m_control || !m_surface.isShown() || m_isPainting) return;
    m_invalid = QRegion();
    m_isPainting = true;
    ++m_paintCount;
    std::optional<SystemColorScope> colors;
    if (m_systemColors) colors.emplace(*m_systemColors);
    IgnoringAnyError([&] { m_control->Paint(); });
    m_isPainting = false;
    m_isPaintedSinceInvalidation = true;
    const QRect drawn = TakeDrawnRect(m_dc);
    if (!drawn.isEmpty()) m_surface.present(drawn);
}

void FramebufferWindow::refresh()
{
    InvalidateRect(nullptr, false);
    UpdateWindow();
}

uint32_t FramebufferWindow::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) throw std::out_of_range("pixel outside the client area");
    if (!m_framebufferArea.contains(x, y)) {
        throw std::out_of_range("pixel outside the part of the window that its framebuffer keeps");
    }
    const double ratio = m_framebuffer.devicePixelRatio();
    const QPoint origin = m_framebuffer.offset();
    return m_framebuffer.pixel(DevicePixel(x, ratio) - origin.x(), DevicePixel(y, ratio) - origin.y()) & 0xFFFFFFu;
}

}  // namespace bv
