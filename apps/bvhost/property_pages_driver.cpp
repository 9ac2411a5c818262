/*
 * Shows the property-page frame without a modal loop and lets a script work it by widget name.
 * Script calls run inside the session's Guard, except close, and look their target up through
 * PartOf, which raises once the frame is gone. Inputs on a page have their tab brought forward
 * first, then are clicked or picked, and pending events are run so the page reacts before the
 * result is read. The preview's object number is shared with the session, so Close gives it back
 * before the frame is destroyed.
 */
#include "property_pages_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include "host/qt/page_site.h"
#include "host/qt/sited_object.h"
#include "host/widgets.h"
#include "platform/automation_error.h"
#include "script_session.h"
#include "server_library.h"
#include "widget_driving.h"

namespace bv::bvhost {

namespace {

constexpr const char* kPreviewName = "calPreview";

[[noreturn]] void RaiseInvalidCall(const std::string& what)
{
    throw AutomationError(kErrInvalidCall, kHostSource, "Invalid procedure call or argument: " + what);
}

}  // namespace

PropertyPagesDriver::PropertyPagesDriver(ScriptSession& session, const Opening& opening)
    : m_session(session),
      m_frame(std::make_unique<PropertyPageFrame>(opening.controlName, opening.objects, opening.dates, nullptr,
                                                  opening.classObjects))
{
    m_frame->setObjectName(QStringLiteral("frmProperties"));
    // Held in a local of its own because the frame that reported it is destroyed before the
    // message is built.
    const QString error = m_frame->errorText();
    if (!error.isEmpty()) {
        m_frame.reset();
        throw AutomationError(E_FAIL, kHostSource, "The property pages did not load: " + error.toStdString());
    }
    m_frame->show();
    // No modal loop runs here, so the events that showing the frame queued are handled now, before
    // the script's next step.
    QApplication::processEvents();
}

PropertyPagesDriver::~PropertyPagesDriver() { Close(); }

PropertyPageFrame& PropertyPagesDriver::Frame() const
{
    if (!m_frame) {
        RaiseInvalidCall("the property pages were closed");
    }
    return *m_frame;
}

IDispatch* PropertyPagesDriver::PreviewDispatch() const
{
    // The frame is tested in the loop condition, so after Close this answers nullptr instead of
    // raising as Frame would.
    for (int tab = 0; m_frame && tab < m_frame->tabs().count(); ++tab) {
        const QtPageSite* site = m_frame->pageSite(tab);
        const ControlHost* nested = site ? site->nestedControl(kPreviewName) : nullptr;
        if (const SitedObject* object = nested ? SitedObject::Of(nested->control()) : nullptr) {
            return object->Dispatch();
        }
    }
    return nullptr;
}

QWidget* PropertyPagesDriver::PreviewForm() const
{
    for (int tab = 0; m_frame && tab < m_frame->tabs().count(); ++tab) {
        const QtPageSite* site = m_frame->pageSite(tab);
        if (QWidget* form = site && site->nestedControl(kPreviewName) ? site->qtWidget(kPreviewName) : nullptr) {
            return form;
        }
    }
    return nullptr;
}

// Runs from the script's close and again from the destructor; the null frame makes the second run
// a no-op, which also keeps the preview from being released twice, as its number is not cleared.
void PropertyPagesDriver::Close()
{
    if (!m_frame) {
        return;
    }
    // The script's reference goes while the preview still has its site.
    if (m_previewId != 0) {
        m_session.ReleaseObject(m_previewId);
    }
    m_frame->reject();
    m_frame.reset();
}

// Pages are searched before the frame's buttons, so a page widget that shares a button's object
// name is the one found. A button comes back with tab -1 and no Widget, which ShowTabOf ignores
// and the casts in check and pick reject.
PropertyPagesDriver::Part PropertyPagesDriver::PartOf(const QString& name) const
{
    const PropertyPageFrame& frame = Frame();
    const std::string wanted = name.toStdString();
    for (int tab = 0; tab < frame.tabs().count(); ++tab) {
        const QtPageSite* site = frame.pageSite(tab);
        if (QWidget* qt = site ? site->qtWidget(wanted) : nullptr) {
            return Part{tab, site->widget(wanted), qt};
        }
    }
    for (QPushButton* button : {&frame.okButton(), &frame.cancelButton(), &frame.applyButton()}) {
        if (button->objectName() == name) {
            return Part{-1, nullptr, button};
        }
    }
    RaiseInvalidCall("the property pages have no widget \"" + wanted + "\"");
}

void PropertyPagesDriver::ShowTabOf(const Part& part)
{
    if (part.tab >= 0 && Frame().tabs().currentIndex() != part.tab) {
        Frame().tabs().setCurrentIndex(part.tab);
        // Lets the newly current page be shown and laid out before the caller tests or clicks its
        // widgets.
        QApplication::processEvents();
    }
}

QJSValue PropertyPagesDriver::check(const QString& name, double value)
{
    return m_session.Guard([&] {
        const Part part = PartOf(name);
        auto* box = dynamic_cast<CheckBox*>(part.widget);
        auto* qtBox = qobject_cast<QCheckBox*>(part.qt);
        if (!box || !qtBox) {
            RaiseInvalidCall("\"" + name.toStdString() + "\" is not a check box");
        }
        const int wanted = WholeNumber(value, 0, 2, "a check box's value");
        ShowTabOf(part);
        // Tested after the tab switch, because a widget on a page that is not current counts as
        // invisible.
        if (!qtBox->isVisible() || !qtBox->isEnabled()) {
            return QJSValue(false);
        }
        if (wanted == 2) {
            // A click never greys a box, only its program does; its click still reaches the page.
            box->SetValue(2);
            QApplication::processEvents();
            return QJSValue(true);
        }
        // A click ticks a clear or grey box and clears a ticked one: two at most.
        for (int clicks = 0; clicks < 2 && box->Value() != wanted; ++clicks) {
            ClickCheckBox(*qtBox);
        }
        // The value is read back, so the script gets false if the box did not end up as asked.
        return QJSValue(box->Value() == wanted);
    });
}

QJSValue PropertyPagesDriver::pick(const QString& name, double index)
{
    return m_session.Guard([&] {
        const Part part = PartOf(name);
        auto* list = qobject_cast<QComboBox*>(part.qt);
        if (!list || !dynamic_cast<DropDownList*>(part.widget)) {
            RaiseInvalidCall(std::string(1, '"').append(name.toStdString()) + "\" is not a drop-down list");
        }
        // An empty list gives the range 0 to -1, which leaves no valid index.
        const int entry = WholeNumber(index, 0, list->count() - 1, "the entry's index");
        ShowTabOf(part);
        return QJSValue(PickFromList(*list, entry));
    });
}

QJSValue PropertyPagesDriver::apply()
{
    return m_session.Guard([&] {
        QPushButton& button = Frame().applyButton();
        if (!button.isEnabled()) {
            return QJSValue(false);
        }
        button.click();
        QApplication::processEvents();
        // Read after the click and its events have been handled, so that a failure raised while
        // applying reaches the script as an error and not as true.
        const QString error = Frame().errorText();
        if (!error.isEmpty()) {
            throw AutomationError(E_FAIL, kHostSource, "The property pages did not apply: " + error.toStdString());
        }
        return QJSValue(true);
    });
}

// The flag of the first page of the object's own: the standard pages keep theirs apart.
QJSValue PropertyPagesDriver::changed()
{
    return m_session.Guard([&] {
        const PropertyPageFrame& frame = Frame();
        for (int tab = 0; tab < frame.tabs().count(); ++tab) {
            if (IPropertyPage* page = frame.propertyPage(tab)) {
                // Returns at the first tab that has a property page, so later pages are not asked
                // even when this one is unchanged.
                return QJSValue(page->IsPageDirty() == S_OK);
            }
        }
        return QJSValue(false);
    });
}

QJSValue PropertyPagesDriver::widget(const QString& name)
{
    return m_session.Guard([&] {
        const Part part = PartOf(name);
        return DescribeWidget(m_session.Values().Engine(), part.widget, *part.qt);
    });
}

QJSValue PropertyPagesDriver::preview()
{
    return m_session.Guard([&] {
        // Called for its check alone: the preview number outlives Close, and without this a closed
        // driver would still hand out the proxy.
        Frame();
        return m_previewId != 0 ? m_session.Values().ProxyOf(m_previewId) : QJSValue(QJSValue::NullValue);
    });
}

// Unlike the other script calls this does not raise on a closed frame, so a script may close
// twice; it returns undefined.
QJSValue PropertyPagesDriver::close()
{
    Close();
    return {};
}

}  // namespace bv::bvhost
