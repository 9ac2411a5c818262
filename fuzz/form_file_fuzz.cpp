// The form-file reader: any text is refused with a FormFileError or read; a form that reads is
// sited offscreen, painted and saved, and the saved form reads back to the same settings.
#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calendar_qt/sited_calendar.h"
#include "fuzz_support.h"

namespace {

using namespace bv;
using namespace bv::fuzz;

// Siting allocates a framebuffer per control; the reader's own limits allow far more than one
// input should cost, so larger forms are only parsed.
constexpr qint64 kMostPixels = 4 * 1024 * 1024;
// Each control costs its widgets and two sitings; a form of a thousand is only parsed.
constexpr size_t kMostControls = 16;

std::vector<std::string> SiteAndDescribe(FormWindow& form, const std::vector<FormControlRecord>& records,
                                         const ControlRegistry& registry)
{
    SiteForm(form, records, registry, "input.json");
    std::vector<std::string> settings;
    for (const auto& host : form.controls()) {
        Calendar& calendar = *CalendarOf(*host);
        CheckDate(calendar, form.dates(), "loading " + host->name());
        CheckPaints(*host, "loading " + host->name());
        settings.push_back(Settings(*host));
    }
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(kMaxFormFileBytes)) return -1;  // ReadFormFile reads no more
    static const ControlRegistry registry = fuzz::Calendars();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<FormControlRecord> records;
    try {
        records = ParseForm(text, "input.json", registry);
    } catch (const FormFileError&) {
        return 0;
    }
    qint64 pixels = 0;
    for (const auto& record : records) pixels += qint64(record.width) * record.height;
    if (pixels > kMostPixels || records.size() > kMostControls) return 0;

    auto form = fuzz::NewForm();
    std::vector<std::string> loaded;
    try {
        loaded = SiteAndDescribe(*form, records, registry);
    } catch (const FormFileError& error) {
        // A form the reader passed must site: siting can fail only on what it cannot check.
        fuzz::Broken(std::string("a checked form did not site: ") + error.what());
    }
    for (const auto& host : form->controls()) {
        if (LacksFont(*CalendarOf(*host)) && Pending("no-font")) return 0;
    }
    QByteArray saved;
    try {
        saved = FormDocument(*form, registry).toJson(QJsonDocument::Compact);
    } catch (const FormFileError& error) {
        fuzz::Broken(std::string("a loaded form cannot be saved: ") + error.what());
    }
    std::vector<std::string> again;
    try {
        auto second = fuzz::NewForm();
        again = SiteAndDescribe(*second, ParseForm(saved, "saved.json", registry), registry);
    } catch (const FormFileError& error) {
        fuzz::Broken(std::string("the saved form does not read back: ") + error.what() + "\n" + saved.toStdString());
    }
    fuzz::Check(loaded.size() == again.size(), "the saved form has another number of controls");
    for (size_t i = 0; i < loaded.size(); ++i) {
        fuzz::Check(loaded[i] == again[i], "read back as\n  " + again[i] + "\ninstead of\n  " + loaded[i]);
    }
    return 0;
}
