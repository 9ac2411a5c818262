// What a paint of the calendar costs, next to Qt's own calendar widget and next to the plainest
// composed paint, in one run so the figures share the machine's state. The families:
//   paint/...            a full paint of the control against QCalendarWidget::render into an image;
//   paint_ratio2/...     the same at a device pixel ratio of 2: our framebuffer of device pixels
//                        against Qt's render into an image of ratio 2, both at the same logical size;
//   paint_options/...    the same paint with the host's options on: a date range, today marked,
//                        a dozen marked dates, week numbers, page keys, right to left;
//   date_in_month/...,   a change of the selected date within the month and into the next (SetDate
//   date_next_month/...  with its repaint) against setSelectedDate followed by a render;
//   floor/...            filling an image of the client size with one color and copying it once to
//                        another, as a paint composed off screen and copied to the window does.
// A last benchmark paints 100,000 times and reports the heap in use around it. After the run a
// table of ratios is printed from the fastest repetitions.
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QImage>
#include <QLayout>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "control/calendar.h"
#include "host/qt/form_window.h"
#include "platform/gdi.h"

namespace {

struct ClientSize {
    int width;
    int height;
};

// "paint/ours/232x176": the family and the client size.
std::string NameOf(std::string family, const ClientSize& size)
{
    family += '/';
    family += std::to_string(size.width);
    family += 'x';
    family += std::to_string(size.height);
    return family;
}

constexpr ClientSize kSmall{232, 176};
constexpr ClientSize kLarge{1920, 1080};
constexpr ClientSize kSizes[] = {kSmall, kLarge};

// Both calendars show 14 February 1997; the changes go to the 15th and to 14 March and back.
constexpr int kYear = 1997;
constexpr int kMonth = 2;
constexpr int kDay = 14;
constexpr int kOtherDay = 15;
constexpr int kNextMonth = 3;

using bench::kSettleEvery;
using bench::SettleNow;
using bench::SettleSometimes;

constexpr double kHighRatio = 2.0;

// Our calendar sited in the Qt container as a form sites it, locale and clock pinned. The shown
// form gives the grid the focus, so every paint also draws the focus frame, as on screen.
class SitedCalendar {
public:
    explicit SitedCalendar(const ClientSize& size, double ratio = 1.0)
    {
        bv::DateServices& dates = m_form.dates();
        dates.SetLocale(bv::MakeLocale("en_US"));
        const double today = dates.MakeDate(kYear, kMonth, kDay);
        dates.SetClock([today] { return today; });
        m_host = &m_form.addControl(
            "Calendar1", [](bv::ControlSite& s) { return std::make_unique<bv::Calendar>(s); }, size.width,
            size.height);
        m_calendar = static_cast<bv::Calendar*>(m_host->control());
        m_form.show();
        if (ratio != 1.0) m_host->setDevicePixelRatio(ratio);
        SettleNow();
    }

    bv::ControlHost& Host() { return *m_host; }
    bv::Calendar& Control() { return *m_calendar; }
    double Date(int year, int month, int day) { return m_form.dates().MakeDate(year, month, day); }
    // The host keeps every change notice for the tests to read; a long run must not keep them.
    void DropChangeNotices() { m_host->takeChangeNotices(); }

private:
    bv::FormWindow m_form;
    bv::ControlHost* m_host = nullptr;
    bv::Calendar* m_calendar = nullptr;
};

// Qt's calendar widget at the same size and date, rendered into an image of that size (in device
// pixels of `ratio`, which Qt then draws at that resolution).
class QtCalendar {
public:
    explicit QtCalendar(const ClientSize& size, double ratio = 1.0)
        : m_image(int(size.width * ratio), int(size.height * ratio), QImage::Format_RGB32)
    {
        m_image.setDevicePixelRatio(ratio);
        m_widget.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_widget.setFirstDayOfWeek(Qt::Sunday);
        m_widget.setSelectedDate(QDate(kYear, kMonth, kDay));
        // Its layout would hold it at its minimum size, larger than the small client area.
        if (QLayout* layout = m_widget.layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
        m_widget.setMinimumSize(0, 0);
        m_widget.resize(size.width, size.height);
        m_widget.show();
        SettleNow();
        m_isSized = m_widget.size() == QSize(size.width, size.height);
        m_widget.render(&m_image);
    }

    bool IsSized() const { return m_isSized; }
    void Render() { m_widget.render(&m_image); }
    void Select(int year, int month, int day) { m_widget.setSelectedDate(QDate(year, month, day)); }
    const QImage& Image() const { return m_image; }

private:
    QCalendarWidget m_widget;
    QImage m_image;
    bool m_isSized = false;
};

[[gnu::noinline]] void StepRefresh(bv::ControlHost& host) { host.Refresh(); }

// Also the bytes of pixels that one paint writes, beside the bytes of the framebuffer.
void OursPaintAt(benchmark::State& state, ClientSize size, double ratio)
{
    SitedCalendar sited(size, ratio);
    if (sited.Host().devicePixelRatio() != ratio) state.SkipWithError("the container refused the ratio");
    const uint64_t bytesBefore = bv::PixelBytesWritten();
    int64_t i = 0;
    for (auto _ : state) {
        StepRefresh(sited.Host());
        benchmark::DoNotOptimize(sited.Host().framebuffer().constBits());
        SettleSometimes(state, i++);
    }
    const double perPaint = double(bv::PixelBytesWritten() - bytesBefore) / double(std::max<int64_t>(i, 1));
    state.counters["bytes_per_paint"] = perPaint;
    state.counters["x_image"] = perPaint / double(sited.Host().framebuffer().sizeInBytes());
}

// Every option that paints: a range that greys out days on both sides, today's frame, marked
// dates in the shown month and beside it (some bold and underlined), the week numbers, and all
// of it mirrored right to left.
void OursPaintWithOptions(benchmark::State& state, ClientSize size)
{
    SitedCalendar sited(size);
    bv::CalendarOptions options;
    options.PageKeysMoveMonths = true;
    options.MinimumDate = sited.Date(kYear, kMonth, 3);
    options.MaximumDate = sited.Date(kYear, kMonth, 25);
    options.TodayMarked = true;
    options.WeekNumbersShown = true;
    options.RightToLeft = true;
    for (int day = 1; day <= 12; ++day) {
        bv::DateLook look;
        look.HasForeground = true;
        look.Foreground = bv::Rgb(200, 0, 0);
        look.HasBackground = day % 2 == 0;
        look.Background = bv::Rgb(255, 255, 0);
        look.Bold = day % 3 == 0 ? 1 : 0;
        look.Underline = day % 4 == 0 ? 1 : 0;
        options.DateLooks.emplace(static_cast<int32_t>(sited.Date(kYear, kMonth, day * 3 - 5)), look);
    }
    sited.Control().SetOptions(options);
    int64_t i = 0;
    for (auto _ : state) {
        sited.Host().Refresh();
        benchmark::DoNotOptimize(sited.Host().framebuffer().constBits());
        SettleSometimes(state, i++);
    }
}

void QtPaintAt(benchmark::State& state, ClientSize size, double ratio)
{
    QtCalendar qt(size, ratio);
    if (!qt.IsSized()) state.SkipWithError("QCalendarWidget refused the size");
    int64_t i = 0;
    for (auto _ : state) {
        qt.Render();
        benchmark::DoNotOptimize(qt.Image().constBits());
        SettleSometimes(state, i++);
    }
}

void OursPaint(benchmark::State& state, ClientSize size) { OursPaintAt(state, size, 1.0); }
void QtPaint(benchmark::State& state, ClientSize size) { QtPaintAt(state, size, 1.0); }
void OursPaintHighRatio(benchmark::State& state, ClientSize size) { OursPaintAt(state, size, kHighRatio); }
void QtPaintHighRatio(benchmark::State& state, ClientSize size) { QtPaintAt(state, size, kHighRatio); }

[[gnu::noinline]] void StepLetDay(bv::Calendar& calendar, int day) { calendar.LetDay(day); }

// A key press ends in LetDay / LetValue's path: SetDate, its invalidation and one full paint.
void OursDateInMonth(benchmark::State& state, ClientSize size)
{
    SitedCalendar sited(size);
    int64_t i = 0;
    for (auto _ : state) {
        StepLetDay(sited.Control(), i % 2 == 0 ? kOtherDay : kDay);
        if (i % kSettleEvery == kSettleEvery - 1) {
            state.PauseTiming();
            sited.DropChangeNotices();
            SettleNow();
            state.ResumeTiming();
        }
        ++i;
    }
    if (sited.Control().Day() != (i % 2 == 0 ? kDay : kOtherDay)) state.SkipWithError("a date change was lost");
}

void OursDateNextMonth(benchmark::State& state, ClientSize size)
{
    SitedCalendar sited(size);
    const double shown = sited.Date(kYear, kMonth, kDay);
    const double next = sited.Date(kYear, kNextMonth, kDay);
    int64_t i = 0;
    for (auto _ : state) {
        sited.Control().LetValue(i % 2 == 0 ? next : shown);
        if (i % kSettleEvery == kSettleEvery - 1) {
            state.PauseTiming();
            sited.DropChangeNotices();
            SettleNow();
            state.ResumeTiming();
        }
        ++i;
    }
    if (sited.Control().Month() != (i % 2 == 0 ? kMonth : kNextMonth)) state.SkipWithError("a date change was lost");
}

void QtDate(benchmark::State& state, ClientSize size, int otherMonth, int otherDay)
{
    QtCalendar qt(size);
    if (!qt.IsSized()) state.SkipWithError("QCalendarWidget refused the size");
    int64_t i = 0;
    for (auto _ : state) {
        if (i % 2 == 0)
            qt.Select(kYear, otherMonth, otherDay);
        else
            qt.Select(kYear, kMonth, kDay);
        qt.Render();
        benchmark::DoNotOptimize(qt.Image().constBits());
        SettleSometimes(state, i++);
    }
}

void QtDateInMonth(benchmark::State& state, ClientSize size) { QtDate(state, size, kMonth, kOtherDay); }
void QtDateNextMonth(benchmark::State& state, ClientSize size) { QtDate(state, size, kNextMonth, kDay); }

// One solid fill of the client area and one copy of it.
void FloorFillAndCopy(benchmark::State& state, ClientSize size)
{
    QImage surface(size.width, size.height, QImage::Format_RGB32);
    QImage window(size.width, size.height, QImage::Format_RGB32);
    window.fill(Qt::black);
    uint32_t color = 0xFFC0C0C0u;
    for (auto _ : state) {
        surface.fill(color);
        std::memcpy(window.bits(), surface.constBits(), size_t(surface.sizeInBytes()));
        benchmark::DoNotOptimize(window.constBits());
        color ^= 0x00010101u;  // a different picture every time, like a real paint
    }
}

// The heap in use before and after 100,000 full paints, once the first paints have filled
// whatever caches the text drawing keeps.
void HeapAcrossPaints(benchmark::State& state, ClientSize size)
{
    constexpr int kPaints = 100000;
    constexpr int kWarmUp = 100;
    SitedCalendar sited(size);
    for (auto _ : state) {
        for (int i = 0; i < kWarmUp; ++i) sited.Host().Refresh();
        SettleNow();
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < kPaints; ++i) sited.Host().Refresh();
        SettleNow();
        const size_t after = mallinfo2().uordblks;
        state.counters["paints"] = kPaints;
        state.counters["heap_before_B"] = double(before);
        state.counters["heap_after_B"] = double(after);
        state.counters["heap_growth_B"] = double(int64_t(after) - int64_t(before));
    }
}

template <class Function>
void RegisterTimed(const std::string& name, Function function, const ClientSize& size)
{
    bench::Repeated(benchmark::RegisterBenchmark(name.c_str(), function, size));
}

void RegisterAll()
{
    for (const ClientSize& size : kSizes) {
        RegisterTimed(NameOf("paint/ours", size), OursPaint, size);
        RegisterTimed(NameOf("paint/qt", size), QtPaint, size);
        RegisterTimed(NameOf("paint_ratio2/ours", size), OursPaintHighRatio, size);
        RegisterTimed(NameOf("paint_ratio2/qt", size), QtPaintHighRatio, size);
        RegisterTimed(NameOf("paint_options/ours", size), OursPaintWithOptions, size);
        RegisterTimed(NameOf("date_in_month/ours", size), OursDateInMonth, size);
        RegisterTimed(NameOf("date_in_month/qt", size), QtDateInMonth, size);
        RegisterTimed(NameOf("date_next_month/ours", size), OursDateNextMonth, size);
        RegisterTimed(NameOf("date_next_month/qt", size), QtDateNextMonth, size);
        RegisterTimed(NameOf("floor", size), FloorFillAndCopy, size);
    }
    benchmark::RegisterBenchmark(NameOf("heap/100000_paints", kSmall).c_str(), HeapAcrossPaints, kSmall)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    bench::RegisterInteraction();
    bench::RegisterScripting();
}

// Prints every run as the console does and keeps the real time per iteration of each, so the
// ratios can be printed at the end: the fastest repetition, or the one run when there is one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colors only on a terminal: a reporter of our own does not see --benchmark_color.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool isFastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Iteration || isFastest)
                m_microseconds[run.run_name.function_name] = run.GetAdjustedRealTime() *
                                                     benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                                                     benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void PrintRatios() const
    {
        std::printf("\n%-28s %12s %12s %10s %10s\n", "fastest real time", "ours (us)", "other (us)",
                    "other/ours", "ours/other");
        for (const ClientSize& size : kSizes) {
            Ratio(NameOf("paint vs Qt", size), NameOf("paint/ours", size), NameOf("paint/qt", size));
            Ratio(NameOf("paint@2 vs Qt@2", size), NameOf("paint_ratio2/ours", size),
                  NameOf("paint_ratio2/qt", size));
            Ratio(NameOf("options paint vs Qt", size), NameOf("paint_options/ours", size), NameOf("paint/qt", size));
            Ratio(NameOf("date in month vs Qt", size), NameOf("date_in_month/ours", size),
                  NameOf("date_in_month/qt", size));
            Ratio(NameOf("date next month vs Qt", size), NameOf("date_next_month/ours", size),
                  NameOf("date_next_month/qt", size));
            Ratio(NameOf("paint vs floor", size), NameOf("paint/ours", size), NameOf("floor", size));
        }
        Ratio("create and show vs Qt", "create_show/ours", "create_show/qt");
        Ratio("key, day step vs Qt", "key_day/ours", "key_day/qt");
        Ratio("key, month step vs Qt", "key_month/ours", "key_month/qt");
        Ratio("whole widget paint vs Qt", "widget_paint/ours", "widget_paint/qt");
        for (const char* family : {"script_get", "script_set", "script_call", "script_event"})
            Ratio(std::string(family) + " vs QJSEngine", std::string(family) + "/ours",
                  std::string(family) + "/qjsengine");
    }

private:
    void Ratio(const std::string& title, const std::string& ours, const std::string& other) const
    {
        const auto a = m_microseconds.find(ours);
        const auto b = m_microseconds.find(other);
        if (a == m_microseconds.end() || b == m_microseconds.end()) return;  // filtered out or failed
        std::printf("%-28s %12.2f %12.2f %10.2f %10.2f\n", title.c_str(), a->second, b->second, b->second / a->second,
                    a->second / b->second);
    }

    std::map<std::string, double> m_microseconds;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], bench::kHeapChildOption, std::strlen(bench::kHeapChildOption)) == 0)
        return bench::RunHeapChild(argv[1] + std::strlen(bench::kHeapChildOption));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
