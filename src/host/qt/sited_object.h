// A control the container sites as a host sites a component: the object, asked for ISitedObject,
// is given its site, and the container makes its callbacks on what the object returns. The object
// comes from a library's class factory, or from a host that created it itself. The container's
// control holds the object's references, so the object goes when its host releases the control.
#pragma once

#include <memory>
#include <utility>

#include "host/automation.h"
#include "host/held_interface.h"
#include "host/qt/control_host.h"
#include "host/server_exports.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT SitedObject final : public HostedControl {
public:
    // Where class objects come from: the library's own export, or a loaded library's.
    using ClassObjectGetter = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
    // The step at which an object could not be sited.
    enum class SitingStep { NoDispatch, SiteRefused, NoCallbacks };
    // Raises a host's own error for a failed step; it must throw.
    using SitingErrorRaiser = void (*)(HRESULT hr, SitingStep step);

    // A factory for ControlHost that creates an instance of `clsid`; a class or object that
    // cannot be had or sited makes it throw an AutomationError carrying the HRESULT.
    static ControlHost::ControlFactory Factory(const CLSID& clsid, ClassObjectGetter getClassObject = &DllGetClassObject);
    // A factory for ControlHost that sites `created`, an object of `clsid` made elsewhere. The
    // factory holds a reference while it lives and the control one of its own. An object that
    // cannot be sited makes it throw through `raise`, or the error the other factory throws.
    static ControlHost::ControlFactory Factory(const CLSID& clsid, ISitedObject* created,
                                               SitingErrorRaiser raise = nullptr);
    // The sited object behind a host's control; nullptr when the control is not one.
    static SitedObject* Of(HostedControl* control) { return dynamic_cast<SitedObject*>(control); }
    static const SitedObject* Of(const HostedControl* control) { return dynamic_cast<const SitedObject*>(control); }

    // Takes the site back from the object before releasing it: the object may outlive the
    // control (a script holds it), but not its use of the site.
    ~SitedObject() override;
    SitedObject(const SitedObject&) = delete;
    SitedObject& operator=(const SitedObject&) = delete;

    const CLSID& Clsid() const { return m_clsid; }
    // The object's IDispatch, without a reference of the caller's; valid while this lives.
    IDispatch* Dispatch() const { return m_dispatch.get(); }
    // The object's own callbacks, the control behind the automation object.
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
    SitedObject(const CLSID& clsid, HeldInterface<ISitedObject> sited, HeldInterface<IDispatch> dispatch,
                HostedControl& callbacks)
        : m_clsid(clsid), m_sited(std::move(sited)), m_dispatch(std::move(dispatch)), m_callbacks(callbacks)
    {
    }

    // Sites the object whose reference `sited` holds; that reference becomes the control's.
    static std::unique_ptr<HostedControl> Site(const CLSID& clsid, HeldInterface<ISitedObject> sited,
                                               ControlSite& site, SitingErrorRaiser raise);

    CLSID m_clsid;
    HeldInterface<ISitedObject> m_sited;
    HeldInterface<IDispatch> m_dispatch;  // released before m_sited
    HostedControl& m_callbacks;
};

}  // namespace bv
