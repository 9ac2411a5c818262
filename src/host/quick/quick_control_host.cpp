#include "host/quick/quick_control_host.h"

#include <QFontMetrics>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <stdexcept>

#include "host/guard.h"
#include "host/quick/quick_components.h"
#include "host/quick/quick_dialog_services.h"
#include "host/quick/quick_drop_down_list.h"
#include "host/quick/quick_picture_button.h"
#include "host/quick/quick_text_box.h"
#include "host/quick/site_item.h"
#include "platform/automation_error.h"
#include "platform/gdi_qt.h"

namespace bv {

namespace {

constexpr int32_t kErrOutOfMemory = 7;
// The framebuffer stays within what a bitmap may be, whatever the ratio asks.
constexpr double kMaxDeviceSide = 32767;
// The system button face, as an automation color.
constexpr OLE_COLOR kButtonFace = 0x80000000u | COLOR_BTNFACE;

bool IsUsableRatio(double ratio) { return ratio >= kMinDeviceRatio && ratio <= kMaxDeviceRatio; }

int DevicePixel(int logical, double ratio) { return static_cast<int>(DeviceEdge(logical, ratio)); }

void CheckClientSize(int width, int height)
{
    if (width < 0 || height < 0 || width > QuickControlHost::kMaxClientSize ||
        height > QuickControlHost::kMaxClientSize) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

FontRef CopyOfFont(StdFont& source)
{
    auto copy = StdFont::Create();
    CopyFont(source, *copy);
    return copy;
}

}  // namespace

QuickControlHost::QuickControlHost(QQuickItem& parent, QQmlEngine& engine, std::string name, int clientWidth,
                                   int clientHeight)
    : m_engine(engine), m_name(std::move(name)), m_width(clientWidth), m_height(clientHeight),
      m_containerFont(StdFont::Create()), m_backColor(kButtonFace)
{
    CheckClientSize(clientWidth, clientHeight);
    m_controlFont = CopyOfFont(*m_containerFont);
    m_siteItem = new SiteItem(*this, &parent);
    m_siteItem->setParent(&parent);
    m_siteItem->setObjectName(QString::fromStdString(m_name));
    m_siteItem->setSize(QSizeF(m_width, m_height));
    allocateFramebuffer(m_width, m_height);
}

QuickControlHost::~QuickControlHost()
{
    // The handlers belong to the control: none may run once it has gone, not even the focus
    // events that deleting a focused item causes.
    for (Child& child : m_children) child.detachHandlers();
    m_eventListeners.clear();
    m_settingListeners.clear();
    m_control.reset();
    m_children.clear();
    delete m_siteItem.data();
    DeleteDC(m_dc);
}

void QuickControlHost::siteControl(const ControlFactory& factory, PropertyBag* bag)
{
    m_control = factory(*this);
    if (!m_control) RaisePlatformError(kErrInvalidCall);
    IgnoringAnyError([&] { m_control->Initialize(); });
    if (bag) {
        IgnoringAnyError([&] { m_control->ReadProperties(*bag); });
    } else {
        IgnoringAnyError([&] { m_control->InitProperties(); });
    }
    IgnoringAnyError([&] { m_control->Resize(); });
    Refresh();
}

Widget* QuickControlHost::widget(const std::string& name) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const Child& child) { return child.widget->Name() == name; });
    return found == m_children.end() ? nullptr : found->widget;
}

QQuickItem* QuickControlHost::quickItem(const std::string& name) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const Child& child) { return child.widget->Name() == name; });
    return found == m_children.end() ? nullptr : found->item;
}

template <class QuickChild>
QuickChild& QuickControlHost::addChild(const std::string& name, int kind, double left, double top, double width,
                                       double height)
{
    if (widget(name)) RaisePlatformError(kErrInvalidCall);  // names find widgets, so they are unique
    CheckWidgetPlace(left, top, width, height);
    QQuickItem* item = QuickComponents::of(m_engine).create(static_cast<QuickPart>(kind), m_siteItem);
    auto created = std::make_unique<QuickChild>(name, CopyOfFont(*m_containerFont), item);
    QuickChild& child = *created;
    child.Move(left, top, width, height);
    child.setTabIndexHandler([this] { applyTabOrder(); });
    child.setFocusHandler([this, &child](bool hasFocus) {
        if (hasFocus) {
            m_focusedChild = &child;
        } else if (m_focusedChild == &child) {
            m_focusedChild = nullptr;
        }
    });
    // Every child is a stop of the tab chain; Qt Quick's chain follows the items' order.
    item->setActiveFocusOnTab(true);
    m_children.push_back({&child, item, [&child] { return child.tabIndex(); }, [&child] { child.detachHandlers(); },
                          std::move(created)});
    applyTabOrder();
    return child;
}

TextBox& QuickControlHost::AddTextBox(const std::string& name, double left, double top, double width, double height)
{
    return addChild<QuickTextBox>(name, static_cast<int>(QuickPart::TextBox), left, top, width, height);
}

DropDownList& QuickControlHost::AddDropDownList(const std::string& name, double left, double top, double width,
                                                double height)
{
    return addChild<QuickDropDownList>(name, static_cast<int>(QuickPart::DropDownList), left, top, width, height);
}

PictureButton& QuickControlHost::AddPictureButton(const std::string& name, double left, double top, double width,
                                                  double height)
{
    return addChild<QuickPictureButton>(name, static_cast<int>(QuickPart::PictureButton), left, top, width, height);
}

// Children go by tab index, ties in the order they were added: Qt Quick's tab chain and its
// painting follow the order of an item's children, and the children never overlap.
void QuickControlHost::applyTabOrder()
{
    std::vector<const Child*> order;
    for (const Child& child : m_children) order.push_back(&child);
    std::stable_sort(order.begin(), order.end(),
                     [](const Child* a, const Child* b) { return a->tabIndex() < b->tabIndex(); });
    for (size_t i = 1; i < order.size(); ++i) order[i]->item->stackAfter(order[i - 1]->item);
}

// A window of no width or height still has a pixel to draw into. When the memory cannot be had,
// nothing changes and the caller hears why: never a blank window.
void QuickControlHost::allocateFramebuffer(int width, int height)
{
    const double ratio = ratioFor(width, height);
    QImage framebuffer(DevicePixel(std::max(width, 1), ratio), DevicePixel(std::max(height, 1), ratio),
                       QImage::Format_RGB32);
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
    std::optional<SystemColorScope> colors;
    if (m_paletteColors) colors.emplace(*m_paletteColors);
    COLORREF back = 0;
    if (!OleTranslateColor(m_backColor, &back)) back = GetSysColor(COLOR_BTNFACE);
    m_framebuffer.fill(QColor(RedOf(back), GreenOf(back), BlueOf(back)));
    m_dc = CreateImageDC(&m_framebuffer);
    if (m_siteItem) m_siteItem->present();
}

double QuickControlHost::ratioFor(int width, int height) const
{
    double ratio = m_ratioSet;
    if (!IsUsableRatio(ratio)) {
        const QQuickWindow* window = m_siteItem ? m_siteItem->window() : nullptr;
        ratio = window ? window->effectiveDevicePixelRatio() : 1.0;
    }
    if (!IsUsableRatio(ratio)) ratio = 1.0;
    const int side = std::max({width, height, 1});
    return std::min(ratio, kMaxDeviceSide / side);
}

void QuickControlHost::setDevicePixelRatio(double ratio)
{
    m_ratioSet = IsUsableRatio(ratio) ? ratio : 0.0;
    followDevicePixelRatio();
}

bool QuickControlHost::isBehindWindowRatio() const
{
    return ratioFor(m_width, m_height) != m_framebuffer.devicePixelRatio();
}

void QuickControlHost::followDevicePixelRatio()
{
    if (!isBehindWindowRatio()) return;
    allocateFramebuffer(m_width, m_height);
    Refresh();
}

void QuickControlHost::setSystemColorsFromPalette(const QPalette* palette)
{
    if (palette != nullptr) {
        m_paletteColors = SystemColorsOf(*palette);
    } else {
        m_paletteColors.reset();
    }
    Refresh();
}

void QuickControlHost::setContainerFont(FontRef font)
{
    if (!font) RaisePlatformError(kErrInvalidPropertyValue);
    m_containerFont = std::move(font);
}

void QuickControlHost::setBackColor(OLE_COLOR color)
{
    COLORREF rgb = 0;
    if (!OleTranslateColor(color, &rgb)) RaisePlatformError(kErrInvalidPropertyValue);
    m_backColor = color;
}

void QuickControlHost::resize(int clientWidth, int clientHeight)
{
    CheckClientSize(clientWidth, clientHeight);
    allocateFramebuffer(clientWidth, clientHeight);
    m_width = clientWidth;
    m_height = clientHeight;
    m_siteItem->setSize(QSizeF(m_width, m_height));
    if (m_control) IgnoringAnyError([&] { m_control->Resize(); });
    Refresh();
}

HDC QuickControlHost::Dc()
{
    if (m_siteItem) m_siteItem->present();
    return m_dc;
}

void QuickControlHost::InvalidateRect(const Rect* rect, bool /*erase*/)
{
    if (!rect) {
        m_invalid += QRect(0, 0, m_width, m_height);
        return;
    }
    // Clipped to the client area in 64 bits, so no edge of a Long overflows.
    const auto clampTo = [](int32_t value, int limit) { return static_cast<int>(std::clamp<int64_t>(value, 0, limit)); };
    const int left = clampTo(rect->Left, m_width);
    const int top = clampTo(rect->Top, m_height);
    const int right = clampTo(rect->Right, m_width);
    const int bottom = clampTo(rect->Bottom, m_height);
    if (right > left && bottom > top) m_invalid += QRect(left, top, right - left, bottom - top);
}

// The region is emptied before Paint runs, as painting validates it on the platform: what Paint
// itself invalidates waits for the next UpdateWindow, and a nested UpdateWindow does nothing.
void QuickControlHost::UpdateWindow()
{
    if (m_invalid.isEmpty() || !m_control || m_isPainting) return;
    m_invalid = QRegion();
    m_isPainting = true;
    ++m_paintCount;
    std::optional<SystemColorScope> colors;
    if (m_paletteColors) colors.emplace(*m_paletteColors);
    IgnoringAnyError([&] { m_control->Paint(); });
    m_isPainting = false;
    if (m_siteItem) m_siteItem->present();
}

void QuickControlHost::Refresh()
{
    InvalidateRect(nullptr, false);
    UpdateWindow();
}

double QuickControlHost::TextHeight(const std::string& text)
{
    const QFontMetrics metrics(QFontOf(m_controlFont->Desc()), &m_framebuffer);
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<double>(metrics.height()) * static_cast<double>(lines);
}

QuickDialogServices& QuickControlHost::dialogs()
{
    if (!m_dialogs) m_dialogs = std::make_unique<QuickDialogServices>(m_engine, m_siteItem);
    return *m_dialogs;
}

DialogServices& QuickControlHost::Dialogs() { return dialogs(); }

void QuickControlHost::PropertyChanged(const std::string& property)
{
    m_changeNotices.push_back(property);
    if (m_changeNotices.size() > kKeptChangeNotices) m_changeNotices.pop_front();
}

std::vector<std::string> QuickControlHost::takeChangeNotices()
{
    std::vector<std::string> notices(m_changeNotices.begin(), m_changeNotices.end());
    m_changeNotices.clear();
    return notices;
}

void QuickControlHost::SettingChanged(int32_t setting) { m_settingListeners.call(setting); }

void QuickControlHost::RaiseEvent(int32_t dispid, std::vector<Variant>& args) { m_eventListeners.call(dispid, args); }

int QuickControlHost::addEventListener(EventListener listener) { return m_eventListeners.add(std::move(listener)); }

void QuickControlHost::removeEventListener(int id) { m_eventListeners.remove(id); }

int QuickControlHost::addSettingListener(SettingListener listener) { return m_settingListeners.add(std::move(listener)); }

void QuickControlHost::removeSettingListener(int id) { m_settingListeners.remove(id); }

uint32_t QuickControlHost::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) throw std::out_of_range("pixel outside the client area");
    const double ratio = m_framebuffer.devicePixelRatio();
    return m_framebuffer.pixel(DevicePixel(x, ratio), DevicePixel(y, ratio)) & 0xFFFFFFu;
}

bool QuickControlHost::isOnChildWidget(QPointF point) const
{
    return std::any_of(m_children.begin(), m_children.end(), [&](const Child& child) {
        return child.item->isVisible() && QRectF(child.item->position(), child.item->size()).contains(point);
    });
}

void QuickControlHost::deliverMouseDown(int16_t button, int16_t shift, float x, float y)
{
    if (m_control) IgnoringAnyError([&] { m_control->MouseDown(button, shift, x, y); });
}

void QuickControlHost::deliverClick()
{
    if (m_control) IgnoringAnyError([&] { m_control->Click(); });
}

void QuickControlHost::deliverDblClick()
{
    if (m_control) IgnoringAnyError([&] { m_control->DblClick(); });
}

}  // namespace bv
