#include "host/property_page.h"

#include <array>
#include <new>
#include <utility>

#include "host/held_interface.h"
#include "host/ref_counted.h"
#include "host/server_objects.h"

namespace bv {

namespace {

// A tear-off: its own count, one reference on the object it speaks for, and that object's
// identity for every other interface, so QueryInterface stays symmetric.
class PropertyPageList final : public RefCounted<PropertyPageList, ISpecifyPropertyPages> {
public:
    PropertyPageList(IUnknown& outer, std::vector<CLSID> pages) : m_outer(Retain(&outer)), m_pages(std::move(pages))
    {
    }

    HRESULT GetPages(std::vector<CLSID>* pages) override
    {
        if (pages == nullptr) return E_POINTER;
        *pages = m_pages;
        return S_OK;
    }

private:
    friend RefCounted;
    ~PropertyPageList() = default;

    auto Interfaces() { return std::array{Answer<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages, this)}; }
    HRESULT QueryOtherInterface(const IID& iid, void** object) { return m_outer->QueryInterface(iid, object); }

    const HeldInterface<IUnknown> m_outer;
    std::vector<CLSID> m_pages;
    ServerObject m_counted;
};

}  // namespace

HRESULT OfferPropertyPages(IUnknown& outer, std::vector<CLSID> pages, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    auto* list = new (std::nothrow) PropertyPageList(outer, std::move(pages));
    if (list == nullptr) return E_FAIL;
    *object = static_cast<ISpecifyPropertyPages*>(list);
    return S_OK;
}

}  // namespace bv
