/*
 * Gives a created object a form window of its own and takes both down again. The constructor
 * checks that the object can be sited, sets the form's locale and clock, runs the caller's hook,
 * and only then adds the control, so the control loads with those settings and with its events
 * connected. Advise collects a cookie for each sink, and Disconnect gives them all back. Close is
 * the one way down, shared by the destructor and a failed construction.
 */
#include "sited_control.h"

#include <QApplication>

#include <exception>
#include <stdexcept>
#include <utility>

#include "calendar_qt/accessible_calendar.h"
#include "host/qt/form_window.h"
#include "host/qt/sited_object.h"
#include "platform/automation_error.h"

namespace bv::bvhost {

namespace {

[[noreturn]] void RaiseSiting(HRESULT hr, const std::string& what)
{
    throw AutomationError(hr, kHostSource, DescribeHresult(hr) + ": " + what);
}

// An object that is not one a form can site, in bvhost's own words.
[[noreturn]] void RaiseRefusal(HRESULT hr, SitedObject::SitingStep step)
{
    using Step = SitedObject::SitingStep;
    RaiseSiting(hr, step == Step::NoCallbacks   ? "the sited object has no callbacks"
                    : step == Step::SiteRefused ? "the object refused its site"
                                                : "the object cannot be sited in a form");
}

}  // namespace

SitedControl::SitedControl(CreatedObject created, const std::string& name, const SitingOptions& options,
                           PropertyBag* bag, const std::function<void(SitedControl&)>& beforeLoad)
    : m_created(std::move(created))
{
    // Asked before a form exists, so an unsuitable object is refused without opening a window. The
    // dispatch pointer must not be null here.
    const auto sited = QueryHeld<ISitedObject>(*m_created.dispatch, IID_ISitedObject);
    if (!sited) {
        RaiseSiting(E_NOINTERFACE, "the object cannot be sited in a form");
    }
    m_form = std::make_unique<FormWindow>();
    m_form->setWindowTitle(QString::fromStdString(name));
    if (!options.locale.empty()) {
        m_form->dates().SetLocale(MakeLocale(options.locale));
    }
    if (options.today) {
        const double today = *options.today;
        // The clock outlives the caller's options, so it keeps its own copy of the number.
        m_form->dates().SetClock([today] { return today; });
    }
    try {
        if (beforeLoad) {
            // The form exists by now but m_host is still null, so the hook may call Advise but not
            // Host.
            beforeLoad(*this);
        }
        const auto factory = SitedObject::Factory(m_created.clsid, sited.get(), &RaiseRefusal);
        // A script's calendar is read by screen readers as the demo's is.
        InstallCalendarAccessibility();
        m_host = &m_form->addControl(name, factory, options.width, options.height, 8, 8, bag);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so sinks the hook
        // connected are disconnected here.
        Close();
        throw;
    }
    m_form->resize(m_form->sizeHint());
    m_form->show();
    Activate();
}

SitedControl::~SitedControl() { Close(); }

void SitedControl::Advise(IDispatch* sink)
{
    // The connection point is asked for once and shared by later sinks.
    if (!m_connectionPoint) {
        m_connectionPoint = QueryHeld<IConnectionPoint>(*m_created.dispatch, IID_IConnectionPoint);
        if (!m_connectionPoint) {
            RaiseSiting(E_NOINTERFACE, "the object raises no events");
        }
    }
    uint32_t cookie = 0;
    const HRESULT hr = m_connectionPoint->Advise(sink, &cookie);
    if (Failed(hr)) {
        RaiseSiting(hr, "the object refused the event sink");
    }
    m_cookies.push_back(cookie);
}

void SitedControl::Activate()
{
    if (!m_form) {
        return;
    }
    m_form->activateWindow();
    QApplication::setActiveWindow(m_form.get());
    QApplication::processEvents();
}

void SitedControl::Disconnect()
{
    if (m_connectionPoint) {
        for (const uint32_t cookie : m_cookies) {
            m_connectionPoint->Unadvise(cookie);
        }
        m_cookies.clear();
        m_connectionPoint.reset();
    }
}

// The order matters: the sinks go while the object is still there to be told, and m_host is
// cleared before the form it belongs to is destroyed. A second call finds nothing left to do,
// which the destructor relies on after an explicit Close.
void SitedControl::Close()
{
    Disconnect();
    m_created.dispatch.reset();
    m_host = nullptr;
    m_form.reset();  // the site releases the object's last reference
}

}  // namespace bv::bvhost
