// The IUnknown part that the library's objects share: a count that starts at the creator's one
// reference and deletes the object when the last one goes, and a QueryInterface that answers
// from the object's own table of interfaces.
//
// An object derives from RefCounted<Self, its interfaces...>, befriends it (it deletes through
// the object's private destructor and reads its private table) and gives
//     auto Interfaces();  // a std::array of Answer<Interface>(iid, pointer) rows
// plus, when it answers more than a table can say (a tear-off, an outer object),
//     HRESULT QueryOtherInterface(const IID& iid, void** object);
// The count is not the library's lock: an object that keeps the library in use also holds a
// ServerObject.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/automation.h"

namespace bv {

// A row of an interface table: an IID and the pointer a caller gets for it.
struct InterfaceEntry {
    const IID& iid;
    void* pointer;
};

// `object` seen as `Interface`: the cast picks the right base of an object with several.
template <typename Interface, typename Object>
InterfaceEntry Answer(const IID& iid, Object* object)
{
    static_assert(std::is_base_of_v<IUnknown, Interface>, "a table answers with interfaces only");
    return {iid, static_cast<Interface*>(object)};
}

template <typename Derived, typename... Bases>
class RefCounted : public Bases... {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        Derived& self = static_cast<Derived&>(*this);
        for (const InterfaceEntry& entry : self.Interfaces()) {
            if (entry.iid != iid) continue;
            *object = entry.pointer;
            AddRef();
            return S_OK;
        }
        return self.QueryOtherInterface(iid, object);
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t left = --m_refs;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

protected:
    RefCounted() = default;
    ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    // Called when no row matches, with *object already nullptr.
    HRESULT QueryOtherInterface(const IID& /*iid*/, void** /*object*/) { return E_NOINTERFACE; }

private:
    uint32_t m_refs = 1;
};

}  // namespace bv
