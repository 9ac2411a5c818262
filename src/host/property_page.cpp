#include "host/property_page.h"

#include <new>
#include <utility>

#include "host/server_objects.h"

namespace bv {

namespace {

// A tear-off: its own count, one reference on the object it speaks for, and that object's
// identity for every other interface, so QueryInterface stays symmetric.
class PropertyPageList final : public ISpecifyPropertyPages {
public:
    PropertyPageList(IUnknown& outer, std::vector<CLSID> pages) : m_outer(outer), m_pages(std::move(pages))
    {
        m_outer.AddRef();
    }

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (iid != IID_ISpecifyPropertyPages) return m_outer.QueryInterface(iid, object);
        *object = static_cast<ISpecifyPropertyPages*>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetPages(std::vector<CLSID>* pages) override
    {
        if (pages == nullptr) return E_POINTER;
        *pages = m_pages;
        return S_OK;
    }

private:
    ~PropertyPageList() { m_outer.Release(); }

    uint32_t m_refs = 1;
    IUnknown& m_outer;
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
