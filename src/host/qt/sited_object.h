// A control the container creates through a library's class factory, as a host creates a
// component: the object is asked for ISitedObject, given its site, and the container makes its
// callbacks on what the object returns. The container's control holds the object's references,
// so the object goes when its host releases the control.
#pragma once

#include "host/automation.h"
#include "host/qt/control_host.h"

namespace bv {

class SitedObject final : public HostedControl {
public:
    // Where class objects come from: the library's own export, or a loaded library's.
    using ClassObjectGetter = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);

    // A factory for ControlHost that creates an instance of `clsid`; a class or object that
    // cannot be had or sited makes it throw an AutomationError carrying the HRESULT.
    static ControlHost::ControlFactory Factory(const CLSID& clsid, ClassObjectGetter getClassObject = &DllGetClassObject);
    // The sited object behind a host's control; nullptr when the control is not one.
    static SitedObject* Of(HostedControl* control) { return dynamic_cast<SitedObject*>(control); }
    static const SitedObject* Of(const HostedControl* control) { return dynamic_cast<const SitedObject*>(control); }

    ~SitedObject() override;
    SitedObject(const SitedObject&) = delete;
    SitedObject& operator=(const SitedObject&) = delete;

    const CLSID& Clsid() const { return m_clsid; }
    // The object's IDispatch, without a reference of the caller's; valid while this lives.
    IDispatch* Dispatch() const { return m_dispatch; }
    // The object's own callbacks: for a Calendar, the Calendar.
    HostedControl& Callbacks() const { return m_callbacks; }

    void Initialize() override { m_callbacks.Initialize(); }
    void InitProperties() override { m_callbacks.InitProperties(); }
    void ReadProperties(PropertyBag& bag) override { m_callbacks.ReadProperties(bag); }
    void WriteProperties(PropertyBag& bag) override { m_callbacks.WriteProperties(bag); }
    void Resize() override { m_callbacks.Resize(); }
    void Paint() override { m_callbacks.Paint(); }
    void MouseDown(int16_t button, int16_t shift, float x, float y) override { m_callbacks.MouseDown(button, shift, x, y); }
    void Click() override { m_callbacks.Click(); }
    void DblClick() override { m_callbacks.DblClick(); }

private:
    SitedObject(const CLSID& clsid, ISitedObject* sited, IDispatch* dispatch, HostedControl& callbacks)
        : m_clsid(clsid), m_sited(sited), m_dispatch(dispatch), m_callbacks(callbacks)
    {
    }

    CLSID m_clsid;
    ISitedObject* m_sited;  // a reference each
    IDispatch* m_dispatch;
    HostedControl& m_callbacks;
};

}  // namespace bv
