/*
 * Holds the hosts of sited controls in the order they were added, along with the font and
 * background color the container offers them. Adding a control builds and sites its host before
 * the list takes it, and lookup and removal then search that list by exact name. The size hint is
 * computed from the hosts' widgets, so adding and removing both tell the layout that it may have
 * changed.
 */
#include "host/qt/form_window.h"

#include <QPalette>

#include <algorithm>

#include "host/qt/site_widget.h"
#include "platform/automation_error.h"
#include "platform/gdi.h"

namespace bv {

namespace {

// The system button face, as an automation color.
constexpr OLE_COLOR kButtonFace = 0x80000000u | COLOR_BTNFACE;
constexpr int kMargin = 8;

}  // namespace

FormWindow::FormWindow(QWidget* parent)
    : QWidget(parent), m_containerFont(StdFont::Create()), m_backColor(kButtonFace)
{
    // A form nested in another widget would not paint its palette's Window color without this.
    setAutoFillBackground(true);
    setBackColor(kButtonFace);
}

FormWindow::~FormWindow()
{
    // The controls go before the QWidget part deletes the children they own.
    m_controls.clear();
}

void FormWindow::setContainerFont(FontRef font)
{
    if (!font) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    m_containerFont = std::move(font);
}

void FormWindow::setBackColor(OLE_COLOR color)
{
    COLORREF rgb = 0;
    if (!OleTranslateColor(color, &rgb)) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    // Kept untranslated, so a system color stays a system color; only the palette gets the RGB
    // value.
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb)));
    setPalette(palette);
}

ControlHost& FormWindow::addControl(const std::string& name, ControlHost::ControlFactory factory,
                                    int clientWidth, int clientHeight, int left, int top, PropertyBag* bag)
{
    if (control(name)) {
        RaisePlatformError(kErrInvalidCall);  // names find controls, so they are unique
    }
    auto host = std::make_unique<ControlHost>(*this, name, clientWidth, clientHeight, left, top);
    host->siteControl(factory, bag);
    // Reached only once siting has succeeded: if it throws, the local host is destroyed and the
    // list is unchanged.
    m_controls.push_back(std::move(host));
    updateGeometry();
    // A top-level form not yet shown grows to fit, but never shrinks.
    if (isWindow() && !isVisible()) {
        resize(sizeHint().expandedTo(size()));
    }
    return *m_controls.back();
}

ControlHost* FormWindow::control(const std::string& name) const
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [&](const auto& host) { return host->name() == name; });
    return found == m_controls.end() ? nullptr : found->get();
}

void FormWindow::removeControl(const std::string& name)
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [&](const auto& host) { return host->name() == name; });
    if (found == m_controls.end()) {
        return;
    }
    // Out of the list first: closing may run code that looks controls up.
    const std::unique_ptr<ControlHost> closing = std::move(*found);
    m_controls.erase(found);
    updateGeometry();
}

QSize FormWindow::sizeHint() const
{
    QRect bounds;
    for (const auto& host : m_controls) {
        bounds |= host->siteWidget()->geometry();
    }
    if (bounds.isNull()) {
        return QSize(2 * kMargin, 2 * kMargin);
    }
    // QRect's right() is left + width - 1, hence the + 1: a widget at 8 and 232 wide gives 239 + 1
    // + 8 = 248.
    return QSize(bounds.right() + 1 + kMargin, bounds.bottom() + 1 + kMargin);
}

}  // namespace bv
