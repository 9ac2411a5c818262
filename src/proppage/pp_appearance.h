// ppAppearance, the Calendar's Appearance property page: three check boxes and two lists for
// MonthReadOnly, YearReadOnly, ShowIterrationButtons, DayNameFormat and StartOfWeek, and a live
// preview calendar that follows every input at once. It reads and writes the first selected
// calendar through its dispatch interface and keeps no reference to it between callbacks.
//
// The page is a part of the ppAppearance class object: it shares that object's identity and
// reference count, and answers IID_IPropertyPage through it.
#pragma once

#include <array>
#include <cstdint>

#include "host/automation.h"
#include "host/property_page.h"

namespace bv {

class PPAppearance final : public IPropertyPage {
public:
    explicit PPAppearance(IUnknown& outer) : m_outer(outer) {}
    ~PPAppearance();
    PPAppearance(const PPAppearance&) = delete;
    PPAppearance& operator=(const PPAppearance&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override { return m_outer.QueryInterface(iid, object); }
    uint32_t AddRef() override { return m_outer.AddRef(); }
    uint32_t Release() override { return m_outer.Release(); }

    HRESULT GetPageInfo(PropertyPageInfo* info) override;
    HRESULT SetPageSite(PropertyPageSite* site) override;
    HRESULT SetObjects(uint32_t count, IDispatch* const* objects) override;
    HRESULT Apply() override;
    HRESULT IsPageDirty() override { return m_isChanged ? S_OK : S_FALSE; }
    HRESULT GetErrorInfo(ExcepInfo* error) override;

private:
    // The inputs with a changed mark, in the order ApplyChanges writes them.
    enum class Input { MonthReadOnly, YearReadOnly, ShowIterration, DayFormat, StartOfWeek };
    static constexpr size_t kInputCount = 5;  // one per Input

    struct Widgets {
        CheckBox* chkMonthRO = nullptr;
        CheckBox* chkYearRO = nullptr;
        CheckBox* chkShowIterration = nullptr;
        DropDownList* cbxDayFormat = nullptr;
        DropDownList* cbxStartOfWeek = nullptr;
        IDispatch* calPreview = nullptr;  // the site's
    };

    void CreateWidgets(PropertyPageSite& site);
    void DetachHandlers();
    void SelectionChanged(uint32_t count, IDispatch* const* objects);
    void ApplyChanges();
    void FillStartOfWeekList();
    // The click of an input: its mark, then its value into the preview and the changed flag.
    void OnInputClick(Input input);
    void CopyToPreview(Input input);
    Variant InputValue(Input input) const;
    void SetChanged(bool isChanged);
    // Program changes of the inputs; a click that failed inside them fails the caller.
    void SetCheckValue(CheckBox& box, int value);
    void SetListIndex(DropDownList& list, int index);
    void ThrowClickFailure();
    // Runs a callback's body and turns what it throws into the callback's result.
    template <typename Body>
    HRESULT Guard(Body&& body);

    IUnknown& m_outer;
    PropertyPageSite* m_site = nullptr;
    Widgets m_widgets;
    std::array<bool, kInputCount> m_marks{};
    bool m_isChanged = false;
    int m_callbackDepth = 0;  // inside SetObjects or Apply: clicks fail the callback, not the site
    HRESULT m_clickFailure = S_OK;
    ExcepInfo m_lastError;
    bool m_hasError = false;
};

}  // namespace bv
