#include "host/qt/sited_object.h"

#include <memory>
#include <string>

#include "platform/automation_error.h"

namespace bv {

namespace {

[[noreturn]] void RaiseCreation(HRESULT hr, const CLSID& clsid, const char* step)
{
    throw AutomationError(hr, kPlatformSource, "The object of class " + GuidToString(clsid) + " " + step + ".");
}

template <typename Interface>
void Release(Interface*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace

ControlHost::ControlFactory SitedObject::Factory(const CLSID& clsid, ClassObjectGetter getClassObject)
{
    return [clsid, getClassObject](ControlSite& site) -> std::unique_ptr<HostedControl> {
        if (getClassObject == nullptr) RaiseCreation(E_POINTER, clsid, "has no class object");
        void* factoryObject = nullptr;
        HRESULT hr = getClassObject(clsid, IID_IClassFactory, &factoryObject);
        if (Failed(hr) || factoryObject == nullptr) RaiseCreation(Failed(hr) ? hr : E_POINTER, clsid, "has no class object");
        auto* factory = static_cast<IClassFactory*>(factoryObject);
        void* sitedObject = nullptr;
        hr = factory->CreateInstance(nullptr, IID_ISitedObject, &sitedObject);
        factory->Release();
        if (Failed(hr) || sitedObject == nullptr) RaiseCreation(Failed(hr) ? hr : E_POINTER, clsid, "could not be created");
        auto* sited = static_cast<ISitedObject*>(sitedObject);
        void* dispatchObject = nullptr;
        hr = sited->QueryInterface(IID_IDispatch, &dispatchObject);
        auto* dispatch = static_cast<IDispatch*>(dispatchObject);
        if (Succeeded(hr)) hr = sited->SetSite(&site);
        HostedControl* callbacks = Succeeded(hr) ? sited->Callbacks() : nullptr;
        if (callbacks == nullptr) {
            Release(dispatch);
            Release(sited);
            RaiseCreation(Failed(hr) ? hr : E_UNEXPECTED, clsid, "could not be sited");
        }
        return std::unique_ptr<HostedControl>(new SitedObject(clsid, sited, dispatch, *callbacks));
    };
}

SitedObject::~SitedObject()
{
    Release(m_dispatch);
    Release(m_sited);
}

}  // namespace bv
