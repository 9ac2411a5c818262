// The automation object of the Appearance property page class: its default interface
// _ppAppearance has no members of its own, so the dispatch answers only what the ABI requires.
#pragma once

#include <array>

#include "automation/calendar_interface.h"
#include "host/automation.h"
#include "host/dispatch_object.h"
#include "host/type_library.h"
#include "proppage/pp_appearance.h"

namespace bv {

class PPAppearanceObject final : public DispatchObject<PPAppearanceObject, IDispatch> {
public:
    // Made by the class factory over the library's type library with one reference, which the
    // caller owns.
    explicit PPAppearanceObject(const LibraryRef& library) : DispatchObject(library, IID__ppAppearance, {}) {}

private:
    friend RefCounted;
    ~PPAppearanceObject() = default;

    // The page shares the object's identity and count.
    auto Interfaces()
    {
        return std::array{
            Answer<IDispatch>(IID_IUnknown, this),
            Answer<IDispatch>(IID_IDispatch, this),
            Answer<IDispatch>(IID__ppAppearance, this),
            Answer<IPropertyPage>(IID_IPropertyPage, &m_page),
        };
    }

    ServerObject m_counted;
    PPAppearance m_page{*this};
};

}  // namespace bv
