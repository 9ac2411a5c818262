#include "sited_control.h"

#include <QApplication>

#include <exception>
#include <stdexcept>
#include <utility>

#include "host/qt/form_window.h"
#include "platform/automation_error.h"

namespace bv::bvhost {

namespace {

// What the container calls on the control: the object's own callbacks, with a reference held so
// the object lives as long as its site.
class SitedCallbacks final : public HostedControl {
public:
    SitedCallbacks(ISitedObject* object, HostedControl& callbacks) : m_object(object), m_callbacks(callbacks)
    {
        m_object->AddRef();
    }
    ~SitedCallbacks() override { m_object->Release(); }

    void Initialize() override { m_callbacks.Initialize(); }
    void InitProperties() override { m_callbacks.InitProperties(); }
    void ReadProperties(PropertyBag& bag) override { m_callbacks.ReadProperties(bag); }
    void WriteProperties(PropertyBag& bag) override { m_callbacks.WriteProperties(bag); }
    void Resize() override { m_callbacks.Resize(); }
    void Paint() override { m_callbacks.Paint(); }
    void MouseDown(int16_t button, int16_t shift, float x, float y) override
    {
        m_callbacks.MouseDown(button, shift, x, y);
    }
    void Click() override { m_callbacks.Click(); }
    void DblClick() override { m_callbacks.DblClick(); }

private:
    ISitedObject* m_object;
    HostedControl& m_callbacks;
};

[[noreturn]] void RaiseSiting(HRESULT hr, const std::string& what)
{
    throw AutomationError(hr, kHostSource, DescribeHresult(hr) + ": " + what);
}

}  // namespace

SitedControl::SitedControl(const CreatedObject& created, const std::string& name, const SitingOptions& options,
                           PropertyBag* bag)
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
    const auto factory = [sited](ControlSite& site) -> std::unique_ptr<HostedControl> {
        const HRESULT hr = sited->SetSite(&site);
        if (Failed(hr)) {
            RaiseSiting(hr, "the object refused its site");
        }
        HostedControl* callbacks = sited->Callbacks();
        if (!callbacks) {
            RaiseSiting(E_UNEXPECTED, "the sited object has no callbacks");
        }
        return std::make_unique<SitedCallbacks>(sited, *callbacks);
    };
    try {
        m_host = &m_form->AddControl(name, factory, options.width, options.height, 8, 8, bag);
    } catch (...) {
        sited->Release();
        m_form.reset();
        created.dispatch->Release();
        throw;
    }
    sited->Release();  // the callbacks hold their own reference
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
