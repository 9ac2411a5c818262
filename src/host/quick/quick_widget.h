// What every child widget of a control sited on Qt Quick shares, whatever Controls item shows it:
// its name, its place in control pixels, visibility, font, tooltip, tab index and focus.
// QuickWidget<Interface> is the host contract's widget; the Qt Quick Controls item it shows
// (made by QuickComponents) is its own, and it hears the item's input and focus through an event
// filter, so the contract's events come before the item handles them, as the widget host's do.
#pragma once

#include <QFocusEvent>
#include <QFont>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <string>
#include <utility>

#include "host/lifetime.h"
#include "host/qt/widget_event.h"
#include "host/widget_place.h"
#include "host/widgets.h"
#include "platform/automation_error.h"
#include "platform/qt/gdi_qt.h"
#include "platform/export.h"

namespace bv {

template <class Interface>
class BV_EXPORT QuickWidget : public QObject, public PlacedWidget<Interface> {
public:
    // Takes the item, which goes with this widget; `font` is the widget's own font object.
    QuickWidget(std::string name, FontRef font, QQuickItem* item)
        : PlacedWidget<Interface>(std::move(name)), m_font(std::move(font)), m_item(item)
    {
        m_item->setObjectName(QString::fromStdString(this->Name()));
        if (m_font) m_item->setProperty("font", QFontOf(m_font->Desc()));
        m_item->installEventFilter(this);
    }
    ~QuickWidget() override
    {
        if (!m_isItemReleased) delete m_item.data();
    }
    QuickWidget(const QuickWidget&) = delete;
    QuickWidget& operator=(const QuickWidget&) = delete;

    QQuickItem* item() const { return m_item; }

    // The widget's own flag: Qt Quick's visible also says whether every parent is.
    bool Visible() const override { return m_isVisible; }
    void SetVisible(bool visible) override
    {
        m_isVisible = visible;
        if (m_item) m_item->setVisible(visible);
    }
    FontRef Font() const override { return m_font; }
    void SetToolTip(const std::string& text) override
    {
        if (m_item) m_item->setProperty("toolTipText", QString::fromStdString(text));
    }
    bool HasFocus() const override { return m_item && m_item->hasActiveFocus(); }
    void SetFocus() override
    {
        if (m_item) m_item->forceActiveFocus(Qt::OtherFocusReason);
    }

    // Told of a gained (true) or lost focus before the widget's own event, so that the host's
    // focused child is the one whose GotFocus has run, and no other, while the handlers run.
    void setFocusHandler(std::function<void(bool)> handler) { m_focusChanged = std::move(handler); }

    // Whether one of the item's events is running a handler of the control's now: a handler that
    // closes the control may not delete the item under the event that is still being delivered.
    bool isHandlingInput() const { return m_inputDepth > 0; }
    // The item goes on without this widget, silent, to be deleted with its parent later.
    void releaseItem()
    {
        m_isItemReleased = true;
        if (m_item) m_item->blockSignals(true);
    }

    // Drops every event handler: the host calls this before the control that installed them goes.
    virtual void detachHandlers()
    {
        this->onGotFocus = nullptr;
        this->onLostFocus = nullptr;
        this->onClick = nullptr;
    }

protected:
    // Runs a handler of one of the item's events; false when the handler closed the control and
    // this widget with it, and nothing of it may be touched.
    template <class... Args>
    bool raise(const std::function<void(Args&...)>& handler, Args&... args)
    {
        const Lifetime::Tracker alive = m_lifetime.Track();
        ++m_inputDepth;
        RaiseWidgetEvent(handler, args...);
        if (!alive) return false;
        --m_inputDepth;
        return true;
    }

    void place(int left, int top, int width, int height) override
    {
        if (!m_item) return;
        m_item->setPosition(QPointF(left, top));
        m_item->setSize(QSizeF(width, height));
    }

    // The item's events, before the item has them; true keeps an event from it.
    virtual bool filterItemEvent(QEvent* event)
    {
        static_cast<void>(event);
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_item) return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The list of a drop-down opening makes no focus change of the control's children.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                const bool hasFocus = event->type() == QEvent::FocusIn;
                if (m_focusChanged) m_focusChanged(hasFocus);
                raise(hasFocus ? this->onGotFocus : this->onLostFocus);
            }
            return false;
        }
        return filterItemEvent(event);
    }

private:
    FontRef m_font;
    QPointer<QQuickItem> m_item;
    bool m_isVisible{true};
    bool m_isItemReleased{};
    int m_inputDepth{};
    Lifetime m_lifetime;  // last: gone first, before anything a handler could reach
    std::function<void(bool)> m_focusChanged;
};

}  // namespace bv
