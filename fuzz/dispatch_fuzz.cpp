// Members called by dispatch identifier, as a late-binding client calls them: any member, any
// invoke kind, any number and kind of arguments, by value or by reference, with a handler that
// vetoes some date changes and makes one nested change. After every call the date is valid,
// Value agrees with Day, Month and Year, and a complete repaint draws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/calendar_interface.h"
#include "control/calendar.h"
#include "fuzz_support.h"
#include "host/automation.h"
#include "host/qt/sited_object.h"
#include "platform/automation_error.h"

namespace {

using namespace bv;

constexpr int kMostCalls = 16;
constexpr uint32_t kMostArguments = 5;

// Every member of _Calendar but About, whose modal box no one answers here, and a few that
// are no member.
constexpr int32_t kDispids[] = {0x6803000E, 0x6803000D, 0x6803000C, 0x6803000B, 0x6803000A, -512,       0x68030009,
                                0x68030008, 0x68030007, 0x68030006, 0x68030005, 0x68030004, 0x68030003, 0x68030002,
                                0x68030001, -513,       0x68030000, 0x6003000F, 0x60030010, 0,          -1,
                                -3,         0x6803000F};

std::string CallText(int32_t dispid, uint16_t flags, uint32_t count)
{
    return "Invoke(" + std::to_string(dispid) + ", flags " + std::to_string(flags) + ", " + std::to_string(count) +
           " arguments)";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes in(data, size);
    auto form = fuzz::NewForm();
    ControlHost& host = form->addControl("Calendar1", SitedObject::Factory(CLSID_Calendar), 140, 110);
    auto& calendar = static_cast<Calendar&>(SitedObject::Of(host.control())->Callbacks());
    IDispatch& dispatch = *SitedObject::Of(host.control())->Dispatch();

    // The handler's choices come from the input too, so a run replays exactly.
    const uint8_t vetoEvery = in.U8();
    const int32_t nestedMonth = 1 + in.U8() % 12;
    int willChange = 0;
    bool nesting = false;
    bool vetoed = false;  // the last change asked for
    host.addEventListener([&](int32_t dispid, std::vector<Variant>& args) {
        if (dispid != kEventWillChangeDate) return;
        ++willChange;
        vetoed = vetoEvery != 0 && willChange % (vetoEvery % 8 + 2) == 0;
        if (vetoed) args[1].Assign(Variant::Bool(true));
        if (!nesting && (vetoEvery & 0x80) != 0 && willChange % 5 == 1) {
            nesting = true;
            try {
                calendar.LetMonth(nestedMonth);
            } catch (const std::exception&) {
            }
            nesting = false;
        }
    });

    const auto callSome = [&](int calls) {
        for (int call = 0; call < calls && !in.Empty(); ++call) {
            const uint8_t pick = in.U8();
            const int32_t dispid = pick < 4 * std::size(kDispids) ? kDispids[pick % std::size(kDispids)] : in.I32();
            const uint16_t flags = static_cast<uint16_t>(in.U8() % 16);
            const uint32_t count = in.U8() % (kMostArguments + 1);
            // The values that by-reference arguments point to outlive the call.
            std::array<Variant, kMostArguments> targets;
            std::array<Variant, kMostArguments> args;
            for (uint32_t i = 0; i < count; ++i) {
                Variant value = fuzz::RandomValue(in);
                if (in.U8() % 3 == 0) {
                    targets[i] = std::move(value);
                    args[i] = Variant::ByRef(&targets[i]);
                } else {
                    args[i] = std::move(value);
                }
            }
            const int32_t named[] = {in.U8() % 4 == 0 ? in.Interesting() : kDispidPropertyPut};
            const uint32_t namedCount = count > 0 && (flags & (kDispatchPropertyPut | kDispatchPropertyPutRef)) ? 1 : 0;
            DispParams params{args.data(), count, namedCount ? named : nullptr, namedCount};
            Variant result;
            ExcepInfo excep;
            uint32_t argError = 0;
            const uint8_t nulls = in.U8();
            try {
                dispatch.Invoke(dispid, IID_NULL, kTypeLibLcid, flags, &params, (nulls & 1) ? nullptr : &result,
                                (nulls & 2) ? nullptr : &excep, (nulls & 4) ? nullptr : &argError);
            } catch (const std::exception& error) {
                fuzz::Broken(CallText(dispid, flags, count) + " let an exception out: " + error.what());
            }
            fuzz::CheckDate(calendar, form->dates(), CallText(dispid, flags, count));
            fuzz::CheckPaints(host, CallText(dispid, flags, count));
        }
    };
    callSome(1 + in.U8() % kMostCalls);

    // What is left sets the host's options, which bring the date into their range unless that
    // change is vetoed, and then makes more calls under them.
    if (in.Empty()) return 0;
    const CalendarOptions options = fuzz::RandomOptions(in);
    vetoed = false;
    try {
        calendar.SetOptions(options);
    } catch (const std::exception& error) {
        fuzz::Check(dynamic_cast<const AutomationError*>(&error) != nullptr,
                    std::string("SetOptions let out an exception that is no automation error: ") + error.what());
    }
    fuzz::CheckDate(calendar, form->dates(), "SetOptions");
    const CalendarOptions& taken = calendar.Options();
    fuzz::Check(taken.MinimumDate <= taken.MaximumDate, "a reversed range was taken");
    fuzz::Check(vetoed || (calendar.Value() >= taken.MinimumDate && calendar.Value() <= taken.MaximumDate),
                "the date " + std::to_string(calendar.Value()) + " is outside the range taken");
    fuzz::CheckPaints(host, "SetOptions");
    callSome(1 + in.U8() % kMostCalls);
    return 0;
}
