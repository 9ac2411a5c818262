/*
 * Makes control factories that wrap a component object as a hosted control. Both end in Site(),
 * which asks the object for IDispatch, gives it the site and then takes its callbacks; only when
 * all three succeed is there a SitedObject to own the references. One factory creates a new object
 * at each call, the other sites the same object each time.
 */
#include "host/qt/sited_object.h"

#include <string>

#include "platform/automation_error.h"

namespace bv {

namespace {

[[noreturn]] void RaiseCreation(HRESULT hr, const CLSID& clsid, const char* step)
{
    throw AutomationError(hr, kPlatformSource, "The object of class " + GuidToString(clsid) + " " + step + ".");
}

// A host's own error when it words them, else the one the class-factory path gives.
[[noreturn]] void RaiseSiting(HRESULT hr, SitedObject::SitingStep step, const CLSID& clsid,
                              SitedObject::SitingErrorRaiser raise)
{
    // Should a raiser return after all, the next line still throws, so this function keeps its
    // promise not to return.
    if (raise != nullptr) raise(hr, step);
    RaiseCreation(hr, clsid, "could not be sited");
}

}  // namespace

ControlHost::ControlFactory SitedObject::Factory(const CLSID& clsid, ClassObjectGetter getClassObject)
{
    return [clsid, getClassObject](ControlSite& site) -> std::unique_ptr<HostedControl> {
        if (getClassObject == nullptr) RaiseCreation(E_POINTER, clsid, "has no class object");
        void* factoryObject = nullptr;
        HRESULT hr = getClassObject(clsid, IID_IClassFactory, &factoryObject);
        // Success with a null pointer counts as a failure too, reported as E_POINTER so that the
        // error never carries a success code.
        if (Failed(hr) || factoryObject == nullptr) RaiseCreation(Failed(hr) ? hr : E_POINTER, clsid, "has no class object");
        const HeldInterface<IClassFactory> factory(static_cast<IClassFactory*>(factoryObject));
        void* sitedObject = nullptr;
        hr = factory->CreateInstance(nullptr, IID_ISitedObject, &sitedObject);
        if (Failed(hr) || sitedObject == nullptr) RaiseCreation(Failed(hr) ? hr : E_POINTER, clsid, "could not be created");
        return Site(clsid, HeldInterface<ISitedObject>(static_cast<ISitedObject*>(sitedObject)), site, nullptr);
    };
}

ControlHost::ControlFactory SitedObject::Factory(const CLSID& clsid, ISitedObject* created, SitingErrorRaiser raise)
{
    // Shared, not unique: a ControlFactory is copyable.
    std::shared_ptr<ISitedObject> held = Retain(created);
    return [clsid, held, raise](ControlSite& site) -> std::unique_ptr<HostedControl> {
        // A null object is reported when the factory runs, not when it is made, and without going
        // through raise.
        if (held == nullptr) RaiseCreation(E_POINTER, clsid, "could not be sited");
        return Site(clsid, Retain(held.get()), site, raise);
    };
}

SitedObject::~SitedObject() { m_sited->SetSite(nullptr); }

// The references taken so far go as the error unwinds.
std::unique_ptr<HostedControl> SitedObject::Site(const CLSID& clsid, HeldInterface<ISitedObject> sited,
                                                 ControlSite& site, SitingErrorRaiser raise)
{
    void* dispatchObject = nullptr;
    // IDispatch is asked for before the site is given, so a failure here leaves no site to take
    // back.
    HRESULT hr = sited->QueryInterface(IID_IDispatch, &dispatchObject);
    HeldInterface<IDispatch> dispatch(static_cast<IDispatch*>(dispatchObject));
    if (Failed(hr)) RaiseSiting(hr, SitingStep::NoDispatch, clsid, raise);
    hr = sited->SetSite(&site);
    if (Failed(hr)) RaiseSiting(hr, SitingStep::SiteRefused, clsid, raise);
    HostedControl* callbacks = sited->Callbacks();
    if (callbacks == nullptr) {
        // No SitedObject exists yet whose destructor would take the site back, so it is done here.
        sited->SetSite(nullptr);
        RaiseSiting(E_UNEXPECTED, SitingStep::NoCallbacks, clsid, raise);
    }
    return std::unique_ptr<HostedControl>(new SitedObject(clsid, std::move(sited), std::move(dispatch), *callbacks));
}

}  // namespace bv
