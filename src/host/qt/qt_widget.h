// What every child widget of a sited control shares, whatever Qt widget it is: its name, its place
// in control pixels, visibility, font, tooltip, tab index and focus. QtWidget<Interface, QtBase> is
// both the Qt widget and the host contract's widget, so one object is what the control holds and
// what Qt shows; the concrete widgets add their own services and events on top.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QSize>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>

#include "host/qt/widget_event.h"
#include "host/widget_place.h"
#include "host/widgets.h"
#include "platform/automation_error.h"
#include "platform/qt/gdi_qt.h"

namespace bv {

// A popup (a context menu, the list of a drop-down) and what takes the focus inside it while it is
// open make no focus change of the control's children: the focus comes back when it closes.
inline bool IsFocusChangeWithinForm(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && QApplication::activePopupWidget() == nullptr;
}

template <class Interface, class QtBase>
class QtWidget : public QtBase, public PlacedWidget<Interface> {
public:
    // `font` is the widget's own font object; the host gives each widget a copy of its font.
    QtWidget(std::string name, FontRef font, QWidget* parent)
        : QtBase(parent), PlacedWidget<Interface>(std::move(name)), m_font(std::move(font))
    {
        this->setObjectName(QString::fromStdString(this->Name()));
        // A widget made with the font it inherits is spared a font change and all it recomputes.
        if (m_font) {
            const QFont font = QFontOf(m_font->Desc());
            if (font != this->font()) this->setFont(font);
        }
        this->setVisible(true);
    }

    // The widget's own flag: a widget of a form not yet shown still counts as visible.
    bool Visible() const override { return !this->isHidden(); }
    void SetVisible(bool visible) override { this->setVisible(visible); }
    FontRef Font() const override { return m_font; }
    void SetToolTip(const std::string& text) override { this->setToolTip(QString::fromStdString(text)); }
    bool HasFocus() const override { return this->hasFocus(); }
    void SetFocus() override { this->setFocus(Qt::OtherFocusReason); }

    // Told of a gained (true) or lost focus before the widget's own event, so that the host's
    // focused child is the one whose GotFocus has run, and no other, while the handlers run.
    void setFocusHandler(std::function<void(bool)> handler) { m_focusChanged = std::move(handler); }

    // Whether Qt is still at work on this widget's own input, under a handler of the control's:
    // a host that closes the control meanwhile must let the widget go only once Qt is done.
    virtual bool isHandlingInput() const { return false; }

    // Drops every event handler: the host calls this before the control that installed them goes.
    virtual void detachHandlers()
    {
        this->onGotFocus = nullptr;
        this->onLostFocus = nullptr;
        this->onClick = nullptr;
    }

protected:
    void place(int left, int top, int width, int height) override
    {
        this->setGeometry(left, top, width, height);
        keepTextWhole();
    }

    // The room the widget's text takes in `font`: its widest text and a line. A widget without text
    // needs none.
    virtual QSize textExtent(const QFont& font) const
    {
        static_cast<void>(font);
        return {};
    }

    // A style sheet's font reaches the control's own widgets too. One that needs more room than the
    // control gave the widget would cut its text (the year box showed "026"), so the widget keeps its
    // own font then; a font that fits, or needs no more than its own, stays. A sheet's font outranks
    // setFont, so the widget's own sheet, which outranks every other, names its font.
    void keepTextWhole()
    {
        if (!m_font || this->Width() <= 0 || this->Height() <= 0) return;
        const QFont own = QFontOf(m_font->Desc());
        if (this->font() == own) return;
        constexpr int kFrame = 4;  // the frame and margins of a box around its text, either way
        const QSize needed = textExtent(this->font());
        const QSize ownNeeded = textExtent(own);
        const bool wide = needed.width() > ownNeeded.width() && needed.width() + 2 * kFrame > this->Width();
        const bool tall = needed.height() > ownNeeded.height() && needed.height() + kFrame > this->Height();
        if (!wide && !tall) return;
        const QString size = own.pointSizeF() > 0 ? QStringLiteral("%1pt").arg(own.pointSizeF())
                                                   : QStringLiteral("%1px").arg(own.pixelSize());
        const QString sheet = QStringLiteral("font-family: \"%1\"; font-size: %2; font-weight: %3; font-style: %4;")
                                  .arg(own.family(), size)
                                  .arg(own.weight())
                                  .arg(own.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
        if (this->styleSheet() != sheet) this->setStyleSheet(sheet);
    }

    void changeEvent(QEvent* event) override
    {
        QtBase::changeEvent(event);
        if (event->type() == QEvent::FontChange) keepTextWhole();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QtBase::focusInEvent(event);
        if (IsFocusChangeWithinForm(event->reason())) {
            if (m_focusChanged) {
                m_focusChanged(true);
            }
            RaiseWidgetEvent(this->onGotFocus);
        }
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QtBase::focusOutEvent(event);
        if (IsFocusChangeWithinForm(event->reason())) {
            if (m_focusChanged) {
                m_focusChanged(false);
            }
            RaiseWidgetEvent(this->onLostFocus);
        }
    }

private:
    FontRef m_font;
    std::function<void(bool)> m_focusChanged;
};

}  // namespace bv
