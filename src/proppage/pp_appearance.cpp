/*
 * Drives a property page that loads a calendar's settings into check boxes and lists, mirrors the
 * inputs into a preview calendar and writes changed ones back. SetPageSite builds the widgets and
 * must come first; SetObjects then loads from the first object it is given, and Apply writes the
 * marked inputs to the site's first selected object. A changed input runs OnInputClick, which
 * marks it, updates the preview and sets the dirty flag. Failures travel inside the page as
 * exceptions, and Guard turns them into a result and keeps the details for GetErrorInfo.
 */
#include "proppage/pp_appearance.h"

#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

#include "automation/calendar_interface.h"
#include "host/guard.h"
#include "host/held_interface.h"
#include "host/memory_property_bag.h"
#include "platform/automation_error.h"

namespace bv {

namespace {

constexpr const char* kPageSource = "ppAppearance";
constexpr int32_t kPageWidth = 425;
constexpr int32_t kPageHeight = 227;

// The dispatch identifier of each input's property, in Input order.
constexpr int32_t kInputDispids[] = {kDispMonthReadOnly, kDispYearReadOnly, kDispShowIterrationButtons,
                                     kDispDayNameFormat, kDispStartOfWeek};

// A failed step: what the callback returns and the error information that goes with it.
struct PageFailure {
    HRESULT hr;
    ExcepInfo error;
};

// Puts hr both in the result and in the error information, so the two agree.
[[noreturn]] void Fail(HRESULT hr, std::string description)
{
    throw PageFailure{hr, ExcepInfo{hr, kPageSource, std::move(description)}};
}

// Whatever the body throws, as a failure; nothing when it returns.
template <typename Body>
bool Caught(Body&& body, PageFailure& failure) noexcept
{
    // Nothing may escape, because an exception leaving a noexcept function ends the program. Each
    // handler fills both the result and the error information.
    try {
        body();
        return false;
    } catch (const PageFailure& thrown) {
        failure = thrown;
    } catch (const AutomationError& error) {
        failure.hr = ResultOf(error, &failure.error);
    } catch (const std::exception& error) {
        failure = {E_FAIL, ExcepInfo{E_FAIL, kPageSource, error.what()}};
    } catch (...) {
        failure = {E_FAIL, ExcepInfo{E_FAIL, kPageSource, "Unexpected failure."}};
    }
    return true;
}

// Reads or writes one property through IDispatch. A get passes no argument and takes a null value;
// a put passes value as its only argument, so it must not be null.
Variant Invoke(IDispatch& object, int32_t dispid, uint16_t flags, Variant* value)
{
    // IDispatch expects the new value of a property put as a named argument with this identifier,
    // hence one argument and one name for a put and none for a get.
    const int32_t putName = kDispidPropertyPut;
    const bool isPut = flags == kDispatchPropertyPut;
    DispParams params{isPut ? value : nullptr, isPut ? 1u : 0u, isPut ? &putName : nullptr, isPut ? 1u : 0u};
    Variant result;
    ExcepInfo error;
    uint32_t argError = 0;
    const HRESULT hr = object.Invoke(dispid, IID_NULL, kTypeLibLcid, flags, &params, &result, &error, &argError);
    // An exception raised by the object keeps its own error information; for other failures a text
    // naming the dispatch identifier is made.
    if (hr == DISP_E_EXCEPTION) throw PageFailure{ErrorResultOf(error.scode), error};
    if (Failed(hr)) Fail(hr, "The property " + std::to_string(dispid) + " could not be reached.");
    return result;
}

Variant GetProperty(IDispatch& object, int32_t dispid) { return Invoke(object, dispid, kDispatchPropertyGet, nullptr); }

void PutProperty(IDispatch& object, int32_t dispid, Variant value) { Invoke(object, dispid, kDispatchPropertyPut, &value); }

// The object as a Calendar: its _Calendar interface, with a reference for the callback's length.
HeldInterface<IDispatch> AsCalendar(IDispatch* object)
{
    if (object == nullptr) Fail(E_POINTER, "No object is selected at index 0.");
    void* calendar = nullptr;
    const HRESULT hr = object->QueryInterface(IID__Calendar, &calendar);
    // A success that leaves the pointer null is treated as E_NOINTERFACE, so the caller gets a
    // usable pointer or an exception.
    if (Failed(hr) || calendar == nullptr) Fail(Failed(hr) ? hr : E_NOINTERFACE, "The selected object is not a Calendar.");
    return HeldInterface<IDispatch>(static_cast<IDispatch*>(calendar));
}

}  // namespace

// The click handlers hold a raw pointer to this page, so a page destroyed while still sited has to
// take them off the site's widgets.
PPAppearance::~PPAppearance() { DetachHandlers(); }

template <typename Body>
HRESULT PPAppearance::Guard(Body&& body)
{
    // A depth above zero tells OnInputClick that the page itself is changing an input. Caught lets
    // nothing through, so the decrement below is reached after a failure too.
    ++m_callbackDepth;
    PageFailure failure{};
    const bool hasFailed = Caught(body, failure);
    --m_callbackDepth;
    if (!hasFailed) return S_OK;
    // Stays until a later failure replaces it; a callback that succeeds does not clear it.
    m_lastError = failure.error;
    m_hasError = true;
    return failure.hr;
}

HRESULT PPAppearance::GetPageInfo(PropertyPageInfo* info)
{
    if (info == nullptr) return E_POINTER;
    *info = PropertyPageInfo{"Appearance", kPageWidth, kPageHeight};
    return S_OK;
}

HRESULT PPAppearance::GetErrorInfo(ExcepInfo* error)
{
    if (error == nullptr) return E_POINTER;
    *error = m_hasError ? m_lastError : ExcepInfo{};
    // S_FALSE with empty information means that no failure has been recorded yet.
    return m_hasError ? S_OK : S_FALSE;
}

HRESULT PPAppearance::SetPageSite(PropertyPageSite* site)
{
    // Setting the current site again changes nothing, and neither does null on an unsited page.
    // Another site is refused until the first is removed: A then B gives E_UNEXPECTED, while A,
    // null, B is accepted.
    if (site == m_site) return S_OK;
    if (site == nullptr) {
        DetachHandlers();
        m_site = nullptr;
        m_widgets = {};
        return S_OK;
    }
    if (m_site != nullptr) return E_UNEXPECTED;
    m_site = site;
    const HRESULT hr = Guard([&] { CreateWidgets(*site); });
    // A half-built page goes back to the unsited state, so SetObjects and Apply refuse to run
    // instead of using null widgets.
    if (Failed(hr)) {
        DetachHandlers();
        m_site = nullptr;
        m_widgets = {};
    }
    return hr;
}

HRESULT PPAppearance::SetObjects(uint32_t count, IDispatch* const* objects)
{
    if (m_site == nullptr) return E_UNEXPECTED;
    return Guard([&] { SelectionChanged(count, objects); });
}

HRESULT PPAppearance::Apply()
{
    if (m_site == nullptr) return E_UNEXPECTED;
    return Guard([&] {
        // Comes before the flag is cleared: when a write throws, SetChanged is skipped and the
        // page stays dirty.
        ApplyChanges();
        SetChanged(false);
    });
}

// Places, sizes and captions as the page was designed, at 96 dots per inch.
void PPAppearance::CreateWidgets(PropertyPageSite& site)
{
    Frame& navigation = site.AddFrame("Frames(1)", 8, 8, 157, 89, "Navigation");
    m_widgets.chkMonthRO = &site.AddCheckBox("chkMonthRO", &navigation, 12, 20, 113, 13, "Month Read-Only");
    m_widgets.chkYearRO = &site.AddCheckBox("chkYearRO", &navigation, 12, 42, 113, 13, "Year Read-Only");
    m_widgets.chkShowIterration =
        &site.AddCheckBox("chkShowIterration", &navigation, 12, 64, 133, 13, "Show Iterration Buttons");

    Frame& days = site.AddFrame("Frames(0)", 8, 104, 157, 113, "Days of Week");
    site.AddLabel("Labels(1)", &days, 8, 20, "Day Name Format:");
    m_widgets.cbxDayFormat = &site.AddDropDownList("cbxDayFormat", &days, 8, 36, 141, 21);
    // Item data is the DayNameFormats value, the same as the index.
    const char* const formats[] = {"Short", "Medium", "Long"};
    for (int32_t format = 0; format < 3; ++format) {
        m_widgets.cbxDayFormat->AddItem(formats[format]);
        m_widgets.cbxDayFormat->SetItemData(format, format);
    }
    site.AddLabel("Labels(0)", &days, 8, 68, "Start Of Week:");
    m_widgets.cbxStartOfWeek = &site.AddDropDownList("cbxStartOfWeek", &days, 8, 84, 141, 21);

    Frame& preview = site.AddFrame("Frames(2)", 176, 8, 241, 209, "Preview");
    // The page's own saved entries: a fixed date, whatever the selected calendar shows.
    MemoryPropertyBag saved;
    saved.Write("day", int32_t{15});
    saved.Write("month", int32_t{10});
    saved.Write("year", int32_t{1997});
    m_widgets.calPreview = site.AddControl("calPreview", CLSID_Calendar, &preview, 16, 16, 217, 185, saved);
    // SelectionChanged and CopyToPreview dereference the preview without a test and depend on this
    // check.
    if (m_widgets.calPreview == nullptr) Fail(E_UNEXPECTED, "The page site gave no preview calendar.");

    // The handlers are attached last, so filling the lists above cannot mark an input or reach for
    // a preview that is not there yet.
    m_widgets.chkMonthRO->onClick = [this] { OnInputClick(Input::MonthReadOnly); };
    m_widgets.chkYearRO->onClick = [this] { OnInputClick(Input::YearReadOnly); };
    m_widgets.chkShowIterration->onClick = [this] { OnInputClick(Input::ShowIterration); };
    m_widgets.cbxDayFormat->onClick = [this] { OnInputClick(Input::DayFormat); };
    m_widgets.cbxStartOfWeek->onClick = [this] { OnInputClick(Input::StartOfWeek); };
}

// Needs the widget pointers, so it runs before m_widgets is cleared. Pointers are null on an
// unsited page or where CreateWidgets stopped early, and those are skipped.
void PPAppearance::DetachHandlers()
{
    for (Widget* input : std::initializer_list<Widget*>{m_widgets.chkMonthRO, m_widgets.chkYearRO,
                                                        m_widgets.chkShowIterration, m_widgets.cbxDayFormat,
                                                        m_widgets.cbxStartOfWeek}) {
        if (input != nullptr) input->onClick = nullptr;
    }
}

void PPAppearance::FillStartOfWeekList()
{
    DropDownList& list = *m_widgets.cbxStartOfWeek;
    const DateServices& dates = m_site->Dates();
    // Refilled, not appended to: an entry beyond the eighth would name no DaysOfTheWeek value.
    list.Clear();
    list.AddItem("Use System");
    // 4 to 10 August 1996 run from a Sunday to a Saturday.
    for (int32_t weekday = 1; weekday <= 7; ++weekday) {
        // Weekday 1 gives 4 August, the Sunday, at list index 1, and weekday 7 gives 10 August,
        // the Saturday, at index 7. With "Use System" at 0, the index is the StartOfWeek value
        // itself.
        list.AddItem(dates.LocaleDayName(dates.MakeDate(1996, 8, weekday + 3), false));
    }
}

void PPAppearance::SelectionChanged(uint32_t count, IDispatch* const* objects)
{
    // An empty selection counts as success and leaves the inputs and the preview as they were.
    if (count == 0) return;
    if (objects == nullptr) Fail(E_POINTER, "The selection has no objects.");
    const HeldInterface<IDispatch> calendar = AsCalendar(objects[0]);
    IDispatch& preview = *m_widgets.calPreview;

    // Has to run before the start of week is selected below, since the index needs its entry in
    // the list.
    FillStartOfWeekList();

    const Variant monthReadOnly = GetProperty(*calendar, kDispMonthReadOnly);
    SetCheckValue(*m_widgets.chkMonthRO, IsTrue(monthReadOnly) ? 1 : 0);
    const Variant yearReadOnly = GetProperty(*calendar, kDispYearReadOnly);
    SetCheckValue(*m_widgets.chkYearRO, IsTrue(yearReadOnly) ? 1 : 0);
    const Variant showButtons = GetProperty(*calendar, kDispShowIterrationButtons);
    SetCheckValue(*m_widgets.chkShowIterration, IsTrue(showButtons) ? 1 : 0);

    // A check box that kept its value raised no click, so the preview is told directly.
    PutProperty(preview, kDispMonthReadOnly, monthReadOnly);
    PutProperty(preview, kDispYearReadOnly, yearReadOnly);
    PutProperty(preview, kDispShowIterrationButtons, showButtons);

    SetListIndex(*m_widgets.cbxDayFormat, ToI4(GetProperty(*calendar, kDispDayNameFormat)));
    SetListIndex(*m_widgets.cbxStartOfWeek, ToI4(GetProperty(*calendar, kDispStartOfWeek)));

    // Loading leaves nothing to apply, although its clicks marked the inputs and set the flag.
    m_marks.fill(false);
    // What the host does with the flag is no failure of the load.
    IgnoringAnyError([&] { SetChanged(false); });
}

void PPAppearance::ApplyChanges()
{
    // The target is whatever the site has selected now, not the object last passed to SetObjects.
    const std::vector<IDispatch*> selected = m_site->SelectedObjects();
    if (selected.empty()) Fail(E_UNEXPECTED, "There is no selected object to apply to.");
    const HeldInterface<IDispatch> calendar = AsCalendar(selected[0]);
    for (size_t input = 0; input < kInputCount; ++input) {
        // Marks, kInputDispids and Input share one index: 3 is DayFormat, written to
        // kDispDayNameFormat. A failed put ends the loop with the earlier properties already
        // written.
        if (m_marks[input]) PutProperty(*calendar, kInputDispids[input], InputValue(Input(input)));
    }
}

Variant PPAppearance::InputValue(Input input) const
{
    switch (input) {
    case Input::MonthReadOnly: return Variant::Bool(m_widgets.chkMonthRO->Value() != 0);
    case Input::YearReadOnly: return Variant::Bool(m_widgets.chkYearRO->Value() != 0);
    case Input::ShowIterration: return Variant::Bool(m_widgets.chkShowIterration->Value() != 0);
    // The index is the property value, so "Medium", the second entry, gives 1.
    case Input::DayFormat: return Variant(int32_t(m_widgets.cbxDayFormat->ListIndex()));
    case Input::StartOfWeek: return Variant(int32_t(m_widgets.cbxStartOfWeek->ListIndex()));
    }
    // Reached only by a value outside Input; the throw keeps the function from ending without a
    // return value.
    Fail(E_INVALIDARG, "No such input.");
}

void PPAppearance::CopyToPreview(Input input) { PutProperty(*m_widgets.calPreview, kInputDispids[size_t(input)], InputValue(input)); }

void PPAppearance::OnInputClick(Input input)
{
    // The mark says the value changed, whether or not the rest of the click succeeds.
    m_marks[size_t(input)] = true;
    // A click handler has no result to return, so a failure is caught here and then routed by
    // m_callbackDepth: to the running callback, or to the site when the depth is zero.
    PageFailure failure{};
    const bool hasFailed = Caught(
        [&] {
            CopyToPreview(input);
            SetChanged(true);
        },
        failure);
    if (!hasFailed) return;
    m_lastError = failure.error;
    m_hasError = true;
    if (m_callbackDepth > 0) {
        // Raised by the page's own change of the input: the callback that made it fails.
        if (Succeeded(m_clickFailure)) m_clickFailure = failure.hr;
        return;
    }
    // A failure of the report itself has nowhere to go and is dropped; the click's own error stays
    // available through GetErrorInfo.
    PageFailure ignored{};
    Caught([&] { m_site->ReportError(failure.hr, failure.error); }, ignored);
}

void PPAppearance::SetChanged(bool isChanged)
{
    // Set before the site is told, so IsPageDirty gives the new state even when SetDirty throws.
    m_isChanged = isChanged;
    m_site->SetDirty(isChanged);
}

// Counts on the click handler running inside SetValue, so that its failure is already recorded
// when ThrowClickFailure looks.
void PPAppearance::SetCheckValue(CheckBox& box, int value)
{
    box.SetValue(value);
    ThrowClickFailure();
}

void PPAppearance::SetListIndex(DropDownList& list, int index)
{
    list.SetListIndex(index);
    ThrowClickFailure();
}

void PPAppearance::ThrowClickFailure()
{
    // Taking the failure resets it to S_OK; otherwise the next input's change would raise it
    // again.
    const HRESULT hr = std::exchange(m_clickFailure, S_OK);
    if (Failed(hr)) throw PageFailure{hr, m_lastError};
}

}  // namespace bv
