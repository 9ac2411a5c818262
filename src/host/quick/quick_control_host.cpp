/*
 * Hosts one control in a Qt Quick scene: the site item stands for its surface, m_window holds its
 * framebuffer, and m_children pairs each widget the control asks for with its Quick item.
 * siteControl() creates and starts the control; from then on the control calls the host to add
 * widgets, measure text and raise events, and input reaches it through the deliver methods, which
 * keep its errors from Qt Quick. The destructor silences the widgets, then destroys the control,
 * then the items, and that order matters.
 */
#include "host/quick/quick_control_host.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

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
#include "platform/qt/gdi_qt.h"

namespace bv {

namespace {

// The system button face, as an automation color.
constexpr OLE_COLOR kButtonFace = 0x80000000u | COLOR_BTNFACE;

}  // namespace

QuickControlHost::QuickControlHost(QQuickItem& parent, QQmlEngine& engine, std::string name, int clientWidth,
                                   int clientHeight)
    : m_engine(engine), m_name(std::move(name)), m_containerFont(StdFont::Create()), m_backColor(kButtonFace),
      m_controlFont(CopyOfFont(*m_containerFont)), m_siteItem(new SiteItem(*this, &parent)),
      m_window(*this, m_name, FramebufferWindow::CheckedWidth(clientWidth, clientHeight), clientHeight)
{
    // The parent owns the item as a QObject too and may delete it before the host goes, hence the
    // tests of m_siteItem in the destructor and elsewhere.
    m_siteItem->setParent(&parent);
    m_siteItem->setObjectName(QString::fromStdString(m_name));
    m_siteItem->setSize(QSizeF(clientWidth, clientHeight));
}

QuickControlHost::~QuickControlHost()
{
    // The handlers belong to the control: none may run once it has gone, not even the focus
    // events that deleting a focused item causes.
    for (Child& child : m_children) child.detachHandlers();
    dropListeners();
    // The control goes while its widgets still exist, so its own destructor can still reach them.
    m_control.reset();
    // A handler of an item's own input closed the control: Qt Quick goes on delivering that
    // input to the item, so the items leave the scene now, silent, and go once it has finished.
    const bool isInInput = *m_inputDepth > 0 || (m_siteItem && m_siteItem->isHandlingInput()) ||
                           std::any_of(m_children.begin(), m_children.end(), [](const Child& c) { return c.isHandlingInput(); });
    if (isInInput && m_siteItem) {
        for (Child& child : m_children) child.releaseItem();
        m_siteItem->setVisible(false);
        m_siteItem->setParentItem(nullptr);
        // Without a QObject parent, the item cannot be deleted along with its former parent while
        // the input is still being delivered.
        m_siteItem->setParent(nullptr);
        m_siteItem->blockSignals(true);
        m_siteItem->deleteLater();
        m_children.clear();
        return;
    }
    m_children.clear();
    delete m_siteItem.data();
}

HookList<QuickControlHost&>& QuickControlHost::sitingHooks()
{
    // One list for all hosts, built at the first call, so a hook can be added even during static
    // initialization.
    static HookList<QuickControlHost&> hooks;
    return hooks;
}

void QuickControlHost::addSitingHook(SitingHook hook) { sitingHooks().add(hook); }

void QuickControlHost::siteControl(const ControlFactory& factory, PropertyBag* bag)
{
    m_control = factory(*this);
    if (!m_control) RaisePlatformError(kErrInvalidCall);
    // The window knows the control before the hooks run, and the hooks run before the control is
    // started, so a hook can prepare the host ahead of the control's first callbacks.
    m_window.setControl(m_control.get());
    sitingHooks().call(*this);
    StartHostedControl(*m_control, bag);
    Refresh();
}

const QuickControlHost::Child* QuickControlHost::childNamed(const std::string& name) const
{
    // The result points into m_children, so use it at once and do not keep it while children are
    // added.
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const Child& child) { return child.widget->Name() == name; });
    return found == m_children.end() ? nullptr : &*found;
}

Widget* QuickControlHost::widget(const std::string& name) const
{
    const Child* child = childNamed(name);
    return child != nullptr ? child->widget : nullptr;
}

QQuickItem* QuickControlHost::quickItem(const std::string& name) const
{
    const Child* child = childNamed(name);
    return child != nullptr ? child->item : nullptr;
}

template <class QuickChild>
QuickChild& QuickControlHost::addChild(const std::string& name, int kind, double left, double top, double width,
                                       double height)
{
    if (widget(name)) RaisePlatformError(kErrInvalidCall);  // names find widgets, so they are unique
    // The name and the place are checked before an item is made, so a refused widget leaves
    // nothing behind.
    CheckWidgetPlace(left, top, width, height);
    QQuickItem* item = QuickComponents::of(m_engine).create(static_cast<QuickPart>(kind), m_siteItem);
    auto created = std::make_unique<QuickChild>(name, CopyOfFont(*m_containerFont), item);
    // The handlers below capture this reference; it stays good when the unique_ptr moves into
    // m_children, as the widget itself does not move.
    QuickChild& child = *created;
    child.Move(left, top, width, height);
    child.setTabIndexHandler([this](int) { applyTabOrder(); });
    child.setFocusHandler([this, &child](bool hasFocus) {
        if (hasFocus) {
            m_focusedChild = &child;
        } else if (m_focusedChild == &child) {
            // Only the child on record clears it: if B reports its focus before A reports the
            // loss, B stays recorded.
            m_focusedChild = nullptr;
        }
    });
    // Every child is a stop of the tab chain; Qt Quick's chain follows the items' order.
    item->setActiveFocusOnTab(true);
    // The lambdas hide the concrete widget type, so that one list can hold text boxes, lists and
    // buttons.
    m_children.push_back({&child, item, [&child] { return child.tabIndex(); }, [&child] { child.detachHandlers(); },
                          [&child] { return child.isHandlingInput(); }, [&child] { child.releaseItem(); },
                          std::move(created)});
    applyTabOrder();
    return child;
}

// A text box wholly outside the client area is never seen: it keeps the focus and takes keys
// for the control (the calendar's focus box), and has no look to pay for.
TextBox& QuickControlHost::AddTextBox(const std::string& name, double left, double top, double width, double height)
{
    // The edges count as outside: left -50 with width 50 ends at 0 and is hidden, while width 51
    // makes an ordinary text box.
    const bool isHidden = left + width <= 0 || top + height <= 0 || left >= ScaleWidth() || top >= ScaleHeight();
    const QuickPart part = isHidden ? QuickPart::HiddenTextBox : QuickPart::TextBox;
    return addChild<QuickTextBox>(name, static_cast<int>(part), left, top, width, height);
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
    // Pointers are sorted, not m_children itself, which must keep the order of adding that settles
    // ties.
    std::vector<const Child*> order;
    for (const Child& child : m_children) order.push_back(&child);
    std::stable_sort(order.begin(), order.end(),
                     [](const Child* a, const Child* b) { return a->tabIndex() < b->tabIndex(); });
    // Tab indexes 2, 0, 2 for A, B, C give the order B, A, C: A is stacked after B, then C after
    // A.
    for (size_t i = 1; i < order.size(); ++i) order[i]->item->stackAfter(order[i - 1]->item);
}

double QuickControlHost::windowRatio() const
{
    const QQuickWindow* window = m_siteItem ? m_siteItem->window() : nullptr;
    // Until the item is in a window there is no ratio to ask for, and 1.0 is used.
    return window ? window->effectiveDevicePixelRatio() : 1.0;
}

// The item's part inside its window; what ancestors clip away still counts as shown.
QRect QuickControlHost::shownArea() const
{
    const QQuickWindow* window = m_siteItem ? m_siteItem->window() : nullptr;
    if (!window || !m_siteItem->isVisible()) return {};
    // The window's rectangle in the item's own coordinates: for an unscaled 100 by 50 item at
    // (-30, 10) in a 200 by 200 window it is (30, -10), 200 by 200, and the part shown is (30, 0),
    // 70 by 50. Rounding outward counts a partly shown pixel as shown.
    const QRectF inWindow = m_siteItem->mapRectFromScene(QRectF(QPointF(0, 0), window->size()));
    return inWindow.toAlignedRect() & QRect(0, 0, m_window.width(), m_window.height());
}

QSize QuickControlHost::screenSize() const
{
    const QQuickWindow* window = m_siteItem ? m_siteItem->window() : nullptr;
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the size is an invalid QSize, not zero by zero.
    return screen ? screen->size() : QSize();
}

// A texture is made again whole, whatever part changed.
void QuickControlHost::present(const QRect& /*part*/)
{
    if (m_siteItem) m_siteItem->present();
}

void QuickControlHost::setSystemColorsFromPalette(const QPalette* palette)
{
    // A null palette passes nullopt, which leaves the window without colors set by the caller.
    m_window.setSystemColors(palette != nullptr ? std::optional(SystemColorsOf(*palette)) : std::nullopt);
    Refresh();
}

void QuickControlHost::setContainerFont(FontRef font)
{
    if (!font) RaisePlatformError(kErrInvalidPropertyValue);
    // Widgets added later copy this font; those already there, and the control's own font, keep
    // the copies they have.
    m_containerFont = std::move(font);
}

void QuickControlHost::setBackColor(OLE_COLOR color)
{
    COLORREF rgb = 0;
    // The translation only checks the color. The untranslated value is stored, so a system color
    // is not fixed to its present RGB.
    if (!OleTranslateColor(color, &rgb)) RaisePlatformError(kErrInvalidPropertyValue);
    m_backColor = color;
}

void QuickControlHost::resize(int clientWidth, int clientHeight)
{
    // The size is checked before anything changes, so that a refused one leaves window and item in
    // agreement.
    FramebufferWindow::CheckClientSize(clientWidth, clientHeight);
    m_window.resize(clientWidth, clientHeight);
    m_siteItem->setSize(QSizeF(clientWidth, clientHeight));
    // The control hears of the resize once window and item have the new size; an error it raises
    // does not stop the refresh.
    if (m_control) IgnoringAnyError([&] { m_control->Resize(); });
    Refresh();
}

void QuickControlHost::Refresh() { m_window.refresh(); }

double QuickControlHost::TextHeight(const std::string& text)
{
    const QFontMetrics metrics(QFontOf(m_controlFont->Desc()), &m_window.framebuffer());
    // Each newline starts another line, so an empty text is one line high and "a\nb" two; at a
    // font height of 15 that is 30.
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<double>(metrics.height()) * static_cast<double>(lines);
}

QuickDialogServices& QuickControlHost::dialogs()
{
    // Made at the first request, so a control that never asks for dialogs costs none.
    if (!m_dialogs) m_dialogs = std::make_unique<QuickDialogServices>(m_engine, m_siteItem);
    return *m_dialogs;
}

DialogServices& QuickControlHost::Dialogs() { return dialogs(); }

void QuickControlHost::PropertyChanged(const std::string& property) { keepChangeNotice(property); }

void QuickControlHost::SettingChanged(int32_t setting) { settingToListeners(setting); }

void QuickControlHost::RaiseEvent(int32_t dispid, std::vector<Variant>& args) { raiseToListeners(dispid, args); }

bool QuickControlHost::isOnChildWidget(QPointF point) const
{
    // The child items sit directly in the site item, so their positions and the point share its
    // coordinates. Hidden children do not count.
    return std::any_of(m_children.begin(), m_children.end(), [&](const Child& child) {
        return child.item->isVisible() && QRectF(child.item->position(), child.item->size()).contains(point);
    });
}

void QuickControlHost::deliverMouseDown(int16_t button, int16_t shift, float x, float y)
{
    // Input that arrives while no control is sited is dropped; this holds for the two click
    // methods below as well.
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
