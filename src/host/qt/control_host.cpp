#include "host/qt/control_host.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

#include "host/qt/accessible_calendar.h"
#include "host/qt/form_window.h"
#include "host/guard.h"
#include "host/qt/png_file.h"
#include "host/qt/qt_check_box.h"
#include "host/qt/qt_dialog_services.h"
#include "host/qt/qt_drop_down_list.h"
#include "host/qt/qt_picture_button.h"
#include "host/qt/qt_text_box.h"
#include "host/qt/site_widget.h"
#include "platform/automation_error.h"
#include "platform/gdi.h"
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

void CheckClientSize(int width, int height)
{
    if (width < 0 || height < 0 || width > ControlHost::kMaxClientSize || height > ControlHost::kMaxClientSize) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

// A font object of its own with the same eight properties.
FontRef CopyOfFont(StdFont& source)
{
    auto copy = StdFont::Create();
    CopyFont(source, *copy);
    return copy;
}

}  // namespace

ControlHost::ControlHost(FormWindow& form, std::string name, int clientWidth, int clientHeight, int left, int top)
    : m_form(form), m_name(std::move(name)), m_width(clientWidth), m_height(clientHeight)
{
    CheckClientSize(clientWidth, clientHeight);
    m_controlFont = CopyOfFont(*form.containerFont());
    allocateFramebuffer(m_width, m_height);
    m_siteWidget = new SiteWidget(*this, &form);
    m_siteWidget->setObjectName(QString::fromStdString(m_name));
    // The children's font, which each of them then inherits rather than changes to.
    m_siteWidget->setFont(QFontOf(m_form.containerFont()->Desc()));
    m_siteWidget->setGeometry(left, top, m_width, m_height);
    m_siteWidget->hide();
}

ControlHost::~ControlHost()
{
    // The handlers belong to the control: none may run once it has gone, not even the focus
    // events that deleting a focused widget causes.
    for (Child& child : m_children) {
        child.detachHandlers();
    }
    m_eventListeners.clear();
    m_settingListeners.clear();
    m_control.reset();
    // A child whose own input closed the control goes once Qt has finished with that input.
    for (Child& child : m_children) {
        if (child.isHandlingInput()) {
            child.qt->hide();
            child.qt->setParent(nullptr);
            child.qt->deleteLater();
        }
    }
    delete m_siteWidget;
    DeleteDC(m_dc);
}

void ControlHost::siteControl(const ControlFactory& factory, PropertyBag* bag)
{
    m_control = factory(*this);
    if (!m_control) {
        RaisePlatformError(kErrInvalidCall);
    }
    EnableCalendarAccessibility(*this);
    IgnoringAnyError([&] { m_control->Initialize(); });
    if (bag) {
        IgnoringAnyError([&] { m_control->ReadProperties(*bag); });
    } else {
        IgnoringAnyError([&] { m_control->InitProperties(); });
    }
    IgnoringAnyError([&] { m_control->Resize(); });
    m_siteWidget->show();
    m_isShown = true;
    Refresh();
}

Widget* ControlHost::widget(const std::string& name) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const Child& child) { return child.widget->Name() == name; });
    return found == m_children.end() ? nullptr : found->widget;
}

QWidget* ControlHost::qtWidget(const std::string& name) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const Child& child) { return child.widget->Name() == name; });
    return found == m_children.end() ? nullptr : found->qt;
}

template <class QtChild>
QtChild& ControlHost::addChild(const std::string& name, double left, double top, double width, double height)
{
    if (widget(name)) {
        RaisePlatformError(kErrInvalidCall);  // names find widgets, so they are unique
    }
    auto created = std::make_unique<QtChild>(name, CopyOfFont(*m_form.containerFont()), m_siteWidget);
    created->Move(left, top, width, height);
    QtChild& child = *created.release();  // from here on its Qt parent owns it
    child.setTabIndexHandler([this, &child](int index) { setTabIndex(&child, index); });
    child.setFocusHandler([this, &child](bool hasFocus) {
        if (hasFocus) {
            m_focusedChild = &child;
        } else if (m_focusedChild == &child) {
            m_focusedChild = nullptr;
        }
    });
    m_children.push_back({&child, &child, [&child] { child.detachHandlers(); },
                          [&child] { return child.isHandlingInput(); }, static_cast<int>(m_children.size())});
    applyTabOrder();
    return child;
}

TextBox& ControlHost::AddTextBox(const std::string& name, double left, double top, double width, double height)
{
    return addChild<QtTextBox>(name, left, top, width, height);
}

DropDownList& ControlHost::AddDropDownList(const std::string& name, double left, double top, double width,
                                           double height)
{
    return addChild<QtDropDownList>(name, left, top, width, height);
}

PictureButton& ControlHost::AddPictureButton(const std::string& name, double left, double top, double width,
                                             double height)
{
    return addChild<QtPictureButton>(name, left, top, width, height);
}

CheckBox& ControlHost::addCheckBox(const std::string& name, double left, double top, double width, double height)
{
    return addChild<QtCheckBox>(name, left, top, width, height);
}

void ControlHost::setTabIndex(const QWidget* qt, int index)
{
    for (Child& child : m_children) {
        if (child.qt == qt) {
            child.tabIndex = index;
        }
    }
    applyTabOrder();
}

// Children go by tab index, ties in the order they were added.
void ControlHost::applyTabOrder()
{
    std::vector<const Child*> order;
    for (const Child& child : m_children) {
        order.push_back(&child);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Child* a, const Child* b) { return a->tabIndex < b->tabIndex; });
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1]->qt, order[i]->qt);
    }
}

// A window of no width or height still has a pixel to draw into; its scale stays 0. When the
// memory cannot be had, nothing changes and the caller hears why: never a blank window.
void ControlHost::allocateFramebuffer(int width, int height)
{
    const double ratio = this->ratio();
    const QRect area = areaToKeep(width, height, ratio);
    const QRect device = DeviceRect(area, ratio);
    QImage framebuffer(device.size(), QImage::Format_RGB32);
    if (framebuffer.isNull()) {
        throw AutomationError(kErrOutOfMemory, kPlatformSource,
                              "Out of memory: the window of control \"" + m_name + "\" cannot have a framebuffer of " +
                                  std::to_string(width) + " x " + std::to_string(height) + " pixels");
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
}

QColor ControlHost::backgroundColor() const
{
    std::optional<SystemColorScope> colors;
    if (m_paletteColors) colors.emplace(*m_paletteColors);
    COLORREF back = 0;
    if (!OleTranslateColor(m_form.backColor(), &back)) {
        back = GetSysColor(COLOR_BTNFACE);
    }
    return QColor(RedOf(back), GreenOf(back), BlueOf(back));
}

double ControlHost::ratio() const
{
    double ratio = m_ratioSet;
    if (!IsUsableRatio(ratio)) {
        const QWidget* window = m_siteWidget != nullptr ? static_cast<const QWidget*>(m_siteWidget) : &m_form;
        ratio = window->devicePixelRatioF();
    }
    return IsUsableRatio(ratio) ? ratio : 1.0;
}

// All of the client area when it fits the limit, else the part that is shown, cut from the right
// and the bottom until it fits.
QRect ControlHost::areaToKeep(int width, int height, double ratio) const
{
    const QRect whole = WholeArea(width, height);
    const auto fits = [&](const QRect& area) {
        const QRect device = DeviceRect(area, ratio);
        return device.width() <= kMaxDeviceSide && device.height() <= kMaxDeviceSide &&
               qint64(device.width()) * device.height() <= m_framebufferLimit;
    };
    if (fits(whole)) return whole;
    QRect area = m_siteWidget != nullptr && m_siteWidget->isVisible()
                     ? m_siteWidget->visibleRegion().boundingRect() & whole
                     : QRect();
    if (area.isEmpty()) {
        const QScreen* screen = m_form.screen();
        area = QRect(QPoint(0, 0), screen != nullptr ? screen->size() : kScreenWhenNone) & whole;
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

void ControlHost::setDevicePixelRatio(double ratio)
{
    m_ratioSet = IsUsableRatio(ratio) ? ratio : 0.0;
    if (!isBehindWindow()) return;
    allocateFramebuffer(m_width, m_height);
    Refresh();
}

void ControlHost::setFramebufferLimit(qint64 devicePixels)
{
    m_framebufferLimit = devicePixels <= 0 ? kMaxFramebufferPixels
                                           : std::clamp(devicePixels, kMinFramebufferLimit, kMaxFramebufferPixels);
    allocateFramebuffer(m_width, m_height);
    Refresh();
}

bool ControlHost::isBehindWindow() const
{
    const double ratio = this->ratio();
    if (ratio != m_framebuffer.devicePixelRatio()) return true;
    const QRect whole = WholeArea(m_width, m_height);
    if (m_framebufferArea == whole || !m_siteWidget->isVisible()) return false;
    const QRect shown = m_siteWidget->visibleRegion().boundingRect() & whole;
    return !shown.isEmpty() && !m_framebufferArea.contains(shown) &&
           areaToKeep(m_width, m_height, ratio) != m_framebufferArea;
}

void ControlHost::followWindow()
{
    if (!isBehindWindow()) return;
    try {
        allocateFramebuffer(m_width, m_height);
    } catch (const AutomationError&) {
        return;  // the framebuffer it has stays, and shows what it holds
    }
    Refresh();
}

void ControlHost::setSystemColorsFromPalette(const QPalette* palette)
{
    if (palette != nullptr) {
        m_paletteColors = SystemColorsOf(*palette);
        m_siteWidget->setPalette(*palette);
    } else {
        m_paletteColors.reset();
        m_siteWidget->setPalette(QPalette());
    }
    Refresh();
}

void ControlHost::resize(int clientWidth, int clientHeight)
{
    CheckClientSize(clientWidth, clientHeight);
    allocateFramebuffer(clientWidth, clientHeight);
    m_width = clientWidth;
    m_height = clientHeight;
    m_siteWidget->resize(m_width, m_height);
    m_form.updateGeometry();
    if (m_control) {
        IgnoringAnyError([&] { m_control->Resize(); });
    }
    InvalidateRect(nullptr, false);
    UpdateWindow();
}

// While Paint runs, UpdateWindow presents what it drew once it returns.
HDC ControlHost::Dc()
{
    if (!m_isPainting) m_siteWidget->update();
    return m_dc;
}

void ControlHost::InvalidateRect(const Rect* rect, bool /*erase*/)
{
    if (std::exchange(m_isPaintedSinceInvalidation, false)) {
        m_invalidatedRects.clear();
    }
    if (!rect) {
        m_invalid += QRect(0, 0, m_width, m_height);
        m_invalidatedRects.push_back(QRect(0, 0, m_width, m_height));
        return;
    }
    // Clipped to the client area in 64 bits, so no edge of a Long overflows.
    const auto clampTo = [](int32_t value, int limit) {
        return static_cast<int>(std::clamp<int64_t>(value, 0, limit));
    };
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
void ControlHost::UpdateWindow()
{
    if (m_invalid.isEmpty() || !m_control || !m_isShown || m_isPainting) {
        return;
    }
    m_invalid = QRegion();
    m_isPainting = true;
    ++m_paintCount;
    std::optional<SystemColorScope> colors;
    if (m_paletteColors) colors.emplace(*m_paletteColors);
    IgnoringAnyError([&] { m_control->Paint(); });
    m_isPainting = false;
    m_isPaintedSinceInvalidation = true;
    // Only what the paint wrote is shown again, so that the child widgets elsewhere are not
    // repainted with it. A part is shown at once: left to the event loop, Qt kept the parts in
    // regions of its own that held on to more memory the longer a program ran.
    const QRect drawn = TakeDrawnRect(m_dc);
    if (drawn == m_siteWidget->rect()) {
        m_siteWidget->update();
    } else if (!drawn.isEmpty()) {
        m_siteWidget->repaint(drawn);
    }
}

void ControlHost::PropertyChanged(const std::string& property)
{
    m_changeNotices.push_back(property);
    if (m_changeNotices.size() > kKeptChangeNotices) {
        m_changeNotices.pop_front();
    }
}

std::vector<std::string> ControlHost::takeChangeNotices()
{
    std::vector<std::string> notices(m_changeNotices.begin(), m_changeNotices.end());
    m_changeNotices.clear();
    return notices;
}

void ControlHost::Refresh()
{
    InvalidateRect(nullptr, false);
    UpdateWindow();
}

double ControlHost::TextHeight(const std::string& text)
{
    const QFontMetrics metrics(QFontOf(m_controlFont->Desc()), &m_framebuffer);
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<double>(metrics.height()) * static_cast<double>(lines);
}

// Qt names the new focus widget before the old one hears of its loss; a LostFocus handler that
// repaints must not see a child as focused whose GotFocus has not run yet.
Widget* ControlHost::FocusedChild() { return m_focusedChild; }

FontRef ControlHost::ContainerFont() { return m_form.containerFont(); }

OLE_COLOR ControlHost::ContainerBackColor() { return m_form.backColor(); }

DateServices& ControlHost::Dates() { return m_form.dates(); }

DialogServices& ControlHost::Dialogs() { return QtDialogServices::forWindow(m_form); }

void ControlHost::RaiseEvent(int32_t dispid, std::vector<Variant>& args) { m_eventListeners.call(dispid, args); }

int ControlHost::addEventListener(EventListener listener) { return m_eventListeners.add(std::move(listener)); }

void ControlHost::removeEventListener(int id) { m_eventListeners.remove(id); }

void ControlHost::SettingChanged(int32_t setting) { m_settingListeners.call(setting); }

int ControlHost::addSettingListener(SettingListener listener) { return m_settingListeners.add(std::move(listener)); }

void ControlHost::removeSettingListener(int id) { m_settingListeners.remove(id); }

QImage ControlHost::grabWithChildren()
{
    const bool isWhole = m_framebufferArea == WholeArea(m_width, m_height);
    return (isWhole ? m_siteWidget->grab() : m_siteWidget->grab(m_framebufferArea)).toImage();
}

bool ControlHost::saveSnapshot(const QString& path, bool withChildren, std::string* problem)
{
    return SavePng(withChildren ? grabWithChildren() : windowImage(), path, problem);
}

uint32_t ControlHost::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        throw std::out_of_range("pixel outside the client area");
    }
    if (!m_framebufferArea.contains(x, y)) {
        throw std::out_of_range("pixel outside the part of the window that its framebuffer keeps");
    }
    const double ratio = m_framebuffer.devicePixelRatio();
    const QPoint origin = m_framebuffer.offset();
    return m_framebuffer.pixel(DevicePixel(x, ratio) - origin.x(), DevicePixel(y, ratio) - origin.y()) & 0xFFFFFFu;
}

void ControlHost::deliverMouseDown(int16_t button, int16_t shift, float x, float y)
{
    if (m_control) {
        IgnoringAnyError([&] { m_control->MouseDown(button, shift, x, y); });
    }
}

void ControlHost::deliverClick()
{
    if (m_control) {
        IgnoringAnyError([&] { m_control->Click(); });
    }
}

void ControlHost::deliverDblClick()
{
    if (m_control) {
        IgnoringAnyError([&] { m_control->DblClick(); });
    }
}

}  // namespace bv
