// SitedObject over an object the test made itself: the references the factory and the control
// take and give back, the callbacks it forwards, and the error of each step at which siting fails,
// in a host's own words or the container's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/qt/form_window.h"
#include "host/qt/sited_object.h"
#include "platform/automation_error.h"

namespace bv {
namespace {

using Calls = std::vector<std::string>;
using Step = SitedObject::SitingStep;

// The value only has to stay the same: the tests compare it with what Clsid() returns and look for
// its text in the container's error, while the fake object never sees it.
constexpr CLSID kFakeClsid = {0x5E1A7C20, 0x4B8D, 0x4F0E, {0x9A, 0x31, 0x6C, 0x2D, 0x80, 0x17, 0xE4, 0x55}};

// Each callback appends its own name and drops its arguments, so a test can compare the whole
// order of calls at once.
class RecordingControl final : public HostedControl {
public:
    Calls calls;

    void Initialize() override { calls.push_back("Initialize"); }
    void InitProperties() override { calls.push_back("InitProperties"); }
    void ReadProperties(PropertyBag&) override { calls.push_back("ReadProperties"); }
    void WriteProperties(PropertyBag&) override { calls.push_back("WriteProperties"); }
    void Resize() override { calls.push_back("Resize"); }
    void Paint() override { calls.push_back("Paint"); }
    void MouseDown(int16_t, int16_t, float, float) override { calls.push_back("MouseDown"); }
    void Click() override { calls.push_back("Click"); }
    void DblClick() override { calls.push_back("DblClick"); }
};

// Counts its references and fails siting where told; it lives on the test's stack, so a count
// that ends above the creator's one is a leak and one below it an extra release.
class FakeSited final : public ISitedObject, public IDispatch {
public:
    uint32_t refs = 1;  // the creator's
    bool answersDispatch = true;
    HRESULT siteResult = S_OK;
    bool hasCallbacks = true;
    ControlSite* site = nullptr;
    RecordingControl control;

    // `object` is a void pointer and the two bases lie at different addresses, so each branch must
    // cast to the very interface asked for; handing out a plain `this` would give a wrong table of
    // methods for one of them.
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        *object = nullptr;
        // IUnknown is answered through the ISitedObject base each time, because COM compares
        // objects by that pointer.
        if (iid == IID_IUnknown || iid == IID_ISitedObject) {
            *object = static_cast<ISitedObject*>(this);
        } else if (iid == IID_IDispatch && answersDispatch) {
            *object = static_cast<IDispatch*>(this);
        } else {
            return E_NOINTERFACE;
        }
        // Only a successful query takes a reference; the failing branch has left with the count
        // untouched and a null result.
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    HRESULT SetSite(ControlSite* newSite) override
    {
        // A refused site is not kept, so `site` stays null when siteResult is a failure.
        if (Succeeded(siteResult)) site = newSite;
        return siteResult;
    }
    HostedControl* Callbacks() override { return hasCallbacks ? &control : nullptr; }
    HRESULT GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, const char* const*, uint32_t, uint32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT Invoke(int32_t, const IID&, uint32_t, uint16_t, DispParams*, Variant*, ExcepInfo*, uint32_t*) override
    {
        return E_NOTIMPL;
    }
};

// What a host's raiser throws here, so that the test sees the step it was given.
struct Refusal {
    HRESULT hr;
    Step step;
};

// It throws a type of its own, not an AutomationError, so the catch clauses can tell the host's
// path from the container's.
[[noreturn]] void ThrowRefusal(HRESULT hr, Step step) { throw Refusal{hr, step}; }

TEST(SitedObject, SitesAnObjectMadeElsewhereAndHoldsItsOwnReferences)
{
    // Declared ahead of the factories and the form, so it outlives everything that releases it.
    FakeSited fake;
    {
        const ControlHost::ControlFactory unused = SitedObject::Factory(kFakeClsid, &fake);
        const ControlHost::ControlFactory copy = unused;
        // Two copies of the factory share one reference: the creator's and theirs make 2, not 3.
        EXPECT_EQ(fake.refs, 2u);
    }
    EXPECT_EQ(fake.refs, 1u);  // a factory never called gives its reference back

    {
        FormWindow form;
        // The factory is a temporary that has gone by the end of this statement, so its reference
        // is not part of the count below.
        ControlHost& host = form.addControl("Fake1", SitedObject::Factory(kFakeClsid, &fake), 120, 90);
        EXPECT_EQ(fake.refs, 3u);  // the creator's, and the control's ISitedObject and IDispatch
        EXPECT_EQ(fake.site, &host);
        const SitedObject* sited = SitedObject::Of(host.control());
        ASSERT_NE(sited, nullptr);
        EXPECT_EQ(sited->Clsid(), kFakeClsid);
        EXPECT_EQ(sited->Dispatch(), static_cast<IDispatch*>(&fake));
        EXPECT_EQ(&sited->Callbacks(), &fake.control);
        // A new control gets InitProperties rather than ReadProperties, and has been resized and
        // painted by the time addControl returns.
        EXPECT_EQ(fake.control.calls, (Calls{"Initialize", "InitProperties", "Resize", "Paint"}));
        host.deliverClick();
        EXPECT_EQ(fake.control.calls.back(), "Click");
    }
    EXPECT_EQ(fake.refs, 1u);  // the control's went with the form
}

TEST(SitedObject, EachFailingStepRaisesTheHostsErrorOrTheContainersAndLeaksNothing)
{
    struct Row {
        const char* name;
        bool answersDispatch;
        HRESULT siteResult;
        bool hasCallbacks;
        Step step;
        HRESULT hr;
    };
    // Each row breaks one thing and leaves the rest working. The two refused sitings differ only
    // in their result, which shows that the object's own error is passed on; with no callbacks
    // there is no failed result to pass on, and E_UNEXPECTED is raised.
    const Row rows[] = {
        {"no IDispatch", false, S_OK, true, Step::NoDispatch, E_NOINTERFACE},
        {"site refused", true, E_UNEXPECTED, true, Step::SiteRefused, E_UNEXPECTED},
        {"site refused, another error", true, E_FAIL, true, Step::SiteRefused, E_FAIL},
        {"no callbacks", true, S_OK, false, Step::NoCallbacks, E_UNEXPECTED},
    };
    for (const Row& row : rows) {
        for (const bool hasRaiser : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (hasRaiser ? ", the host's words" : ", the container's"));
            FakeSited fake;
            fake.answersDispatch = row.answersDispatch;
            fake.siteResult = row.siteResult;
            fake.hasCallbacks = row.hasCallbacks;
            FormWindow form;
            try {
                form.addControl("Fake1", SitedObject::Factory(kFakeClsid, &fake, hasRaiser ? &ThrowRefusal : nullptr),
                                120, 90);
                // Reached only when addControl returns; each row must end in one of the catches
                // instead.
                ADD_FAILURE() << "sited";
            } catch (const Refusal& refusal) {
                EXPECT_TRUE(hasRaiser);
                EXPECT_EQ(refusal.hr, row.hr);
                EXPECT_EQ(refusal.step, row.step);
            } catch (const AutomationError& error) {
                EXPECT_FALSE(hasRaiser);
                EXPECT_EQ(error.Number(), row.hr);
                EXPECT_EQ(error.Source(), kPlatformSource);
                EXPECT_EQ(error.Description(), "The object of class " + GuidToString(kFakeClsid) + " could not be sited.");
            }
            EXPECT_TRUE(form.controls().empty());
            // The form is still alive here, so a count of 1 means that the failure itself gave the
            // references back, not the form's destruction.
            EXPECT_EQ(fake.refs, 1u);
        }
    }
}

TEST(SitedObject, NoObjectIsAnErrorNotACrash)
{
    FormWindow form;
    try {
        // The raiser is given but must not be called: only AutomationError is caught, so a Refusal
        // would escape and fail the test.
        form.addControl("Fake1", SitedObject::Factory(kFakeClsid, static_cast<ISitedObject*>(nullptr), &ThrowRefusal),
                        120, 90);
        ADD_FAILURE() << "sited";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.Number(), E_POINTER);
    }
    EXPECT_TRUE(form.controls().empty());
}

}  // namespace
}  // namespace bv
