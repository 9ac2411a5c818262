#include "sited_control.h"

#include <QApplication>

#include <exception>
#include <stdexcept>
#include <utility>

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

SitedControl::SitedControl(const CreatedObject& created, const std::string& name, const SitingOptions& options,
                           PropertyBag* bag, const std::function<void(SitedControl&)>& beforeLoad)
    : m_created(created)
{
    void* sitedObject = nullptr;
    if (Failed(created.dispatch->QueryInterface(IID_ISitedObject, &sitedObject)) || !sitedObject) {
        created.dispatch->Release();
        RaiseSiting(E_NOINTERFACE, "the object cannot be sited in a form");
    }
    auto* sited = static_cast<ISitedObject*>(sitedObject);
    m_form = std::make_unique<FormWindow>();
    m_form->setWindowTitle(QString::fromStdString(name));
    if (!options.locale.empty()) {
        m_form->dates().SetLocale(MakeLocale(options.locale));
    }
    if (options.today) {
        const double today = *options.today;
        m_form->dates().SetClock([today] { return today; });
    }
    try {
        if (beforeLoad) {
            beforeLoad(*this);
        }
        const auto factory = SitedObject::Factory(created.clsid, sited, &RaiseRefusal);
        m_host = &m_form->addControl(name, factory, options.width, options.height, 8, 8, bag);
    } catch (...) {
        sited->Release();
        Disconnect();
        m_form.reset();
        created.dispatch->Release();
        m_created.dispatch = nullptr;
        throw;
    }
    sited->Release();  // the control holds its own
    m_form->resize(m_form->sizeHint());
    m_form->show();
    Activate();
}

SitedControl::~SitedControl() { Close(); }

void SitedControl::Advise(IDispatch* sink)
{
    if (!m_connectionPoint) {
        void* point = nullptr;
        if (Failed(m_created.dispatch->QueryInterface(IID_IConnectionPoint, &point)) || !point) {
            RaiseSiting(E_NOINTERFACE, "the object raises no events");
        }
        m_connectionPoint = static_cast<IConnectionPoint*>(point);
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
        std::exchange(m_connectionPoint, nullptr)->Release();
    }
}

void SitedControl::Close()
{
    Disconnect();
    if (m_created.dispatch) {
        std::exchange(m_created.dispatch, nullptr)->Release();
    }
    m_host = nullptr;
    m_form.reset();  // the site releases the object's last reference
}

}  // namespace bv::bvhost
