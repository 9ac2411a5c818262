// ReadProperties from a bag of any keys, kinds and values: the calendar comes up with a valid date
// and paints; what it saves reads back, through the form file's entries, to the same settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calendar_qt/sited_calendar.h"
#include "fuzz_support.h"
#include "host/memory_property_bag.h"

namespace {

using namespace bv;

// Fills a property bag from the input, loads a calendar from it, saves that calendar and loads a
// second one from the saved entries. The first calendar's date and painting are checked before the
// save, so the round trip is judged only after the load itself has been. The last step compares
// the settings of both calendars as text.
constexpr int kMostEntries = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ControlRegistry registry = fuzz::Calendars();
    const auto& create = registry.begin()->second.create;
    fuzz::Bytes in(data, size);
    MemoryPropertyBag bag;
    // The remainder of 33 gives 0 to 32 entries: a byte of 40 asks for 7. Fewer are written when
    // the input runs out first.
    const int entries = in.U8() % (kMostEntries + 1);
    for (int i = 0; i < entries && !in.Empty(); ++i) {
        const std::string key = fuzz::RandomKey(in);
        bag.Write(key, fuzz::RandomValue(in));
    }
    // Widths run from 60 to 219 and heights from 60 to 179.
    const int width = 60 + in.U8() % 160, height = 60 + in.U8() % 120;

    auto form = fuzz::NewForm();
    ControlHost& first = form->addControl("Calendar1", create, width, height, 8, 8, &bag);
    Calendar& calendar = *CalendarOf(first);
    fuzz::CheckDate(calendar, form->dates(), "ReadProperties");
    fuzz::CheckPaints(first, "ReadProperties");

    if (fuzz::LacksFont(calendar) && fuzz::Pending("no-font")) return 0;
    std::unique_ptr<MemoryPropertyBag> saved;
    try {
        saved = BagFromEntries(SaveControlEntries(first));
    } catch (const FormFileError& error) {
        fuzz::Broken(std::string("a loaded calendar cannot be saved: ") + error.what());
    }
    auto second = fuzz::NewForm();
    ControlHost& again = second->addControl("Calendar1", create, width, height, 8, 8, saved.get());
    fuzz::CheckPaints(again, "reading the saved entries");
    const std::string before = fuzz::Settings(calendar);
    const std::string after = fuzz::Settings(*CalendarOf(again));
    fuzz::Check(before == after, "read back as\n  " + after + "\ninstead of\n  " + before);
    return 0;
}
