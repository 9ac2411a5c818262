/*
 * Joins one hosted control to its Qt site widget and its framebuffer window. siteControl makes the
 * control, whose requests for child widgets come back through addChild, then starts and shows it.
 * Painting runs through m_window, which hands finished parts to present, while mouse input goes to
 * the control through the deliver methods. Qt parents own the child widgets; m_children only
 * records them for lookup, tab order and teardown. Teardown has a fixed order: handlers,
 * listeners, control, then widgets.
 */
#include "host/qt/control_host.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

#include "host/guard.h"
#include "host/qt/form_window.h"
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

// The size is checked while m_window is being initialised, so a refused one ends construction
// before there is a site widget to delete.
ControlHost::ControlHost(FormWindow& form, std::string name, int clientWidth, int clientHeight, int left, int top)
    : m_form(form), m_name(std::move(name)), m_controlFont(CopyOfFont(*form.containerFont())),
      m_window(*this, m_name, FramebufferWindow::CheckedWidth(clientWidth, clientHeight), clientHeight)
{
    m_siteWidget = new SiteWidget(*this, &form);
    m_siteWidget->setObjectName(QString::fromStdString(m_name));
    // The children's font, which each of them then inherits rather than changes to.
    m_siteWidget->setFont(QFontOf(m_form.containerFont()->Desc()));
    m_siteWidget->setGeometry(left, top, clientWidth, clientHeight);
    m_siteWidget->hide();
}

ControlHost::~ControlHost()
{
    // The handlers belong to the control: none may run once it has gone, not even the focus
    // events that deleting a focused widget causes.
    for (Child& child : m_children) {
        // Detaches every child before anything is destroyed, since the handlers capture this host.
        child.detachHandlers();
    }
    dropListeners();
    // The control goes while its child widgets still exist, because it may hold references to
    // them.
    m_control.reset();
    // A child whose own input closed the control goes once Qt has finished with that input.
    for (Child& child : m_children) {
        if (child.isHandlingInput()) {
            child.qt->hide();
            // Without a parent the child is not deleted along with the site widget below;
            // deleteLater frees it from the event loop.
            child.qt->setParent(nullptr);
            child.qt->deleteLater();
        }
    }
    // Cleared before the deletion starts, so windowRatio, shownArea and present see nullptr rather
    // than a widget being destroyed.
    delete std::exchange(m_siteWidget, nullptr);
}

HookList<ControlHost&>& ControlHost::sitingHooks()
{
    // Created on first use, so a hook can be added even during static initialisation.
    static HookList<ControlHost&> hooks;
    return hooks;
}

void ControlHost::addSitingHook(SitingHook hook) { sitingHooks().add(hook); }

void ControlHost::siteControl(const ControlFactory& factory, PropertyBag* bag)
{
    m_control = factory(*this);
    if (!m_control) {
        RaisePlatformError(kErrInvalidCall);
    }
    // Connected before the hooks and the start, both of which may already use the window.
    m_window.setControl(m_control.get());
    sitingHooks().call(*this);
    StartHostedControl(*m_control, bag);
    m_siteWidget->show();
    // Set before Refresh, because the window paints only once it counts as shown.
    m_isShown = true;
    Refresh();
}

// The result points into m_children and is valid only until another child is added.
const ControlHost::Child* ControlHost::childNamed(const std::string& name) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const Child& child) { return child.widget->Name() == name; });
    return found == m_children.end() ? nullptr : &*found;
}

Widget* ControlHost::widget(const std::string& name) const
{
    const Child* child = childNamed(name);
    return child != nullptr ? child->widget : nullptr;
}

QWidget* ControlHost::qtWidget(const std::string& name) const
{
    const Child* child = childNamed(name);
    return child != nullptr ? child->qt : nullptr;
}

template <class QtChild>
QtChild& ControlHost::addChild(const std::string& name, double left, double top, double width, double height)
{
    if (widget(name)) {
        RaisePlatformError(kErrInvalidCall);  // names find widgets, so they are unique
    }
    // The unique_ptr deletes the widget if placing it throws; only afterwards is ownership left to
    // Qt.
    auto created = std::make_unique<QtChild>(name, CopyOfFont(*m_form.containerFont()), m_siteWidget);
    created->Move(left, top, width, height);
    QtChild& child = *created.release();  // from here on its Qt parent owns it
    child.setTabIndexHandler([this, &child](int index) { setTabIndex(&child, index); });
    child.setFocusHandler([this, &child](bool hasFocus) {
        if (hasFocus) {
            m_focusedChild = &child;
        } else if (m_focusedChild == &child) {
            // Clears only its own entry: when focus moves from A to B and B reports first, A's
            // later loss must leave B in place.
            m_focusedChild = nullptr;
        }
    });
    // The starting tab index is the number of children already there, so the third child gets 2.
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

// Changes one child's index without shifting the others, so ties can arise.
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
    // With indexes 0, 1, 0 in the order added, the tab order is first, third, second; a plain sort
    // could swap the tied pair.
    std::stable_sort(order.begin(), order.end(),
                     [](const Child* a, const Child* b) { return a->tabIndex < b->tabIndex; });
    for (size_t i = 1; i < order.size(); ++i) {
        // Links neighbours pairwise, so the pairs must be set from front to back to form one
        // chain.
        QWidget::setTabOrder(order[i - 1]->qt, order[i]->qt);
    }
}

double ControlHost::windowRatio() const
{
    // The form stands in while there is no site widget, as when m_window is constructed.
    const QWidget* window = m_siteWidget != nullptr ? static_cast<const QWidget*>(m_siteWidget) : &m_form;
    return window->devicePixelRatioF();
}

QRect ControlHost::shownArea() const
{
    return m_siteWidget != nullptr && m_siteWidget->isVisible() ? m_siteWidget->visibleRegion().boundingRect() : QRect();
}

QSize ControlHost::screenSize() const
{
    const QScreen* screen = m_form.screen();
    return screen != nullptr ? screen->size() : QSize();
}

OLE_COLOR ControlHost::backColor() const { return m_form.backColor(); }

// Only what a paint wrote is shown again, so that the child widgets elsewhere are not repainted
// with it. A part is shown at once: left to the event loop, Qt kept the parts in regions of its own
// that held on to more memory the longer a program ran.
void ControlHost::present(const QRect& part)
{
    if (m_siteWidget == nullptr) return;
    // A null rectangle means the whole widget, which is left to the event loop. One that is empty
    // but not null, such as 0 by 5, shows nothing.
    if (part.isNull() || part == m_siteWidget->rect()) {
        m_siteWidget->update();
    } else if (!part.isEmpty()) {
        m_siteWidget->repaint(part);
    }
}

void ControlHost::setDevicePixelRatio(double ratio) { m_window.setDevicePixelRatio(ratio); }

void ControlHost::setSystemColorsFromPalette(const QPalette* palette)
{
    if (palette != nullptr) {
        m_window.setSystemColors(SystemColorsOf(*palette));
        m_siteWidget->setPalette(*palette);
    } else {
        // Without a palette, both the window and the child widgets return to their defaults.
        m_window.setSystemColors(std::nullopt);
        m_siteWidget->setPalette(QPalette());
    }
    Refresh();
}

void ControlHost::resize(int clientWidth, int clientHeight)
{
    FramebufferWindow::CheckClientSize(clientWidth, clientHeight);
    // Resized before the site widget, so if no framebuffer can be had, the exception leaves the
    // widget at its old size.
    m_window.resize(clientWidth, clientHeight);
    m_siteWidget->resize(clientWidth, clientHeight);
    m_form.updateGeometry();
    // There is no control before siting; the window and widget still take the new size.
    if (m_control) {
        IgnoringAnyError([&] { m_control->Resize(); });
    }
    Refresh();
}

void ControlHost::PropertyChanged(const std::string& property) { keepChangeNotice(property); }

void ControlHost::Refresh() { m_window.refresh(); }

double ControlHost::TextHeight(const std::string& text)
{
    const QFontMetrics metrics(QFontOf(m_controlFont->Desc()), &m_window.framebuffer());
    // Counts line breaks plus one: "a\nb" measures two lines, and empty text still measures one.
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

void ControlHost::RaiseEvent(int32_t dispid, std::vector<Variant>& args) { raiseToListeners(dispid, args); }

void ControlHost::SettingChanged(int32_t setting) { settingToListeners(setting); }

QImage ControlHost::grabWithChildren()
{
    // When the framebuffer covers only part of the window, only that area is grabbed, which bounds
    // the size of the image.
    return (m_window.isWhole() ? m_siteWidget->grab() : m_siteWidget->grab(m_window.framebufferArea())).toImage();
}

bool ControlHost::saveSnapshot(const QString& path, bool withChildren, std::string* problem)
{
    // Without children the picture is the framebuffer alone, at its device pixel size.
    return SavePng(withChildren ? grabWithChildren() : windowImage(), path, problem);
}

void ControlHost::deliverMouseDown(int16_t button, int16_t shift, float x, float y)
{
    // m_control is null before siting and already while the control is being destroyed, so input
    // arriving then is dropped.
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
