// The year box and HitTest. Any text in the box: what it takes as a number, and Enter, select
// that year when it is one the calendar shows and change nothing otherwise; once the box has lost
// the focus it shows the year. Any point: HitTest names an area, gives a valid date only in the
// day grid and leaves the caller's date alone everywhere else; only coordinates at the limits of
// a Long may overflow.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "fuzz_support.h"
#include "platform/automation_error.h"

namespace {

using namespace bv;

constexpr int kMostPoints = 24;
constexpr int32_t kOverflow = 6;
constexpr int32_t kDateOutOfRange = 5;

int32_t Coordinate(fuzz::Bytes& in, int32_t extent)
{
    const uint8_t kind = in.U8() % 4;
    if (kind == 3) return in.Interesting();
    return static_cast<int32_t>(in.U16() % (extent + 20)) - 10;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ControlRegistry registry = fuzz::Calendars();
    fuzz::Bytes in(data, size);
    const int width = 60 + in.U8() % 200, height = 60 + in.U8() % 150;
    auto form = fuzz::NewForm();
    ControlHost& host = form->addControl("Calendar1", registry.begin()->second.create, width, height);
    Calendar& calendar = *CalendarOf(host);
    form->show();
    QApplication::setActiveWindow(form.get());

    // The month shown: often the first or the last one there is.
    static constexpr int32_t kYears[] = {100, 9999, 1997, 101, 9998};
    const int32_t year = kYears[in.U8() % std::size(kYears)];
    const int32_t month = in.U8() & 1 ? (year <= 101 ? 1 : 12) : 1 + in.U8() % 12;
    calendar.LetStartOfWeek(in.U8() % 8);
    calendar.LetValue(form->dates().MakeDate(year, month, 1 + in.U8() % 28));

    const auto hitSome = [&] {
        for (int i = 0, points = in.U8() % (kMostPoints + 1); i < points; ++i) {
            const int32_t x = Coordinate(in, width), y = Coordinate(in, height);
            const std::string at = "HitTest(" + std::to_string(x) + ", " + std::to_string(y) + ") in " +
                                   std::to_string(calendar.Month()) + "/" + std::to_string(calendar.Year());
            const double passed = -1234.5;
            int32_t area = -1;
            double hitDate = passed;
            try {
                calendar.HitTest(x, y, area, hitDate);
            } catch (const AutomationError& error) {
                if (error.Number() == kDateOutOfRange && fuzz::Pending("edge-months")) continue;
                fuzz::Check(error.Number() == kOverflow, at + " raised error " + std::to_string(error.Number()));
                continue;
            }
            fuzz::Check(area >= 0 && area <= 3, at + " gave area " + std::to_string(area));
            if (area == 2) {
                const auto d = DateServices::Split(hitDate);
                fuzz::Check(d.year >= 100 && d.year <= 9999, at + " gave a date outside the years 100..9999");
                const int32_t months = (d.year - calendar.Year()) * 12 + d.month - calendar.Month();
                fuzz::Check(months >= -1 && months <= 1, at + " gave a date not in the grid");
            } else {
                fuzz::Check(hitDate == passed, at + " changed HitDate outside the day grid");
            }
        }
    };
    hitSome();

    // What is left is typed into the year box, which then loses the focus to the grid.
    const std::string typedText = in.Text(64);
    const int32_t shown = calendar.Year();
    auto* box = dynamic_cast<QLineEdit*>(host.qtWidget("txtYear"));
    if (!box || !box->isVisible()) return 0;
    box->setFocus(Qt::OtherFocusReason);
    calendar.Widgets().txtYear->SetText(typedText);
    // The box keeps what its length limit lets in.
    const std::string text = calendar.Widgets().txtYear->Text();
    // Halves to even, as the box rounds; a number beyond a Double is an overflow the box ignores.
    double rounded = NAN;
    try {
        rounded = std::nearbyint(DateServices::LeadingNumber(text));
    } catch (const AutomationError& error) {
        fuzz::Check(error.Number() == kOverflow, "LeadingNumber raised error " + std::to_string(error.Number()));
    }
    const bool enter = in.U8() & 1;
    if (enter) QTest::keyClick(box, Qt::Key_Return);
    host.qtWidget("ctlFocus")->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    const std::string typed = "typing \"" + text + "\"" + (enter ? " and Enter" : "");
    fuzz::CheckDate(calendar, form->dates(), typed);
    const int32_t expected = rounded >= 100 && rounded <= 9999 ? static_cast<int32_t>(rounded) : shown;
    fuzz::Check(calendar.Year() == expected,
                typed + " selected the year " + std::to_string(calendar.Year()) + ", not " + std::to_string(expected));
    fuzz::Check(calendar.Widgets().txtYear->Text() == std::to_string(calendar.Year()) || fuzz::Pending("year-box"),
                typed + " left \"" + calendar.Widgets().txtYear->Text() + "\" in the box for the year " +
                    std::to_string(calendar.Year()));
    fuzz::CheckPaints(host, typed);

    // What is left sets the host's options (week numbers, right to left, a range) and hits the
    // grid again under them; a week number gives a day of the shown month.
    if (in.Empty()) return 0;
    try {
        calendar.SetOptions(fuzz::RandomOptions(in));
    } catch (const AutomationError&) {
        // A move into the range refused as any date change may be; the checks say whether it harmed.
    }
    fuzz::CheckDate(calendar, form->dates(), "SetOptions");
    hitSome();
    for (int i = 0, points = in.U8() % (kMostPoints + 1); i < points; ++i) {
        const int32_t x = Coordinate(in, width), y = Coordinate(in, height);
        const std::string at = "HitWeekNumber(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        double firstDay = -1234.5;
        try {
            if (!calendar.HitWeekNumber(x, y, firstDay)) continue;
        } catch (const AutomationError& error) {
            fuzz::Check(error.Number() == kOverflow, at + " raised error " + std::to_string(error.Number()));
            continue;
        }
        fuzz::Check(calendar.Options().WeekNumbersShown, at + " found a week number while none is shown");
        const auto d = DateServices::Split(firstDay);
        fuzz::Check(d.year == calendar.Year() && d.month == calendar.Month(), at + " gave a day outside the shown month");
        fuzz::Check(calendar.IsInDateRange(firstDay), at + " gave a day outside the date range");
    }
    fuzz::CheckPaints(host, "SetOptions");
    return 0;
}
