// What a calendar costs an application: creating and first showing one brookvale::CalendarWidget
// against one QCalendarWidget (a window of its own, shown until it has painted), beside each
// other in the same run. The heap per calendar is in interaction_bench.cpp.
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <benchmark/benchmark.h>

#include <brookvale/calendarwidget.h>

#include "bench_common.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Until the first paint; false when the window was never exposed.
template <class Calendar>
[[gnu::noinline]] bool StepCreateAndShow(std::unique_ptr<Calendar>& calendar)
{
    calendar = std::make_unique<Calendar>();
    calendar->resize(232, 176);
    calendar->show();
    if (!QTest::qWaitForWindowExposed(calendar.get())) return false;
    QCoreApplication::processEvents();
    return true;
}

template <class Calendar>
void CreateAndShow(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<Calendar> calendar;
        if (!StepCreateAndShow(calendar)) {
            state.SkipWithError("the window was never exposed");
            break;
        }
        state.PauseTiming();
        calendar.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK_TEMPLATE(CreateAndShow, brookvale::CalendarWidget)->Name("create_show/ours")->Apply([](auto* b) {
    bench::Repeated(b);
});
BENCHMARK_TEMPLATE(CreateAndShow, QCalendarWidget)->Name("create_show/qt")->Apply([](auto* b) { bench::Repeated(b); });

}  // namespace
