// What a calendar costs an application: creating and first showing one brookvale::CalendarWidget
// against one QCalendarWidget (a window of its own, shown until it has painted), and the heap
// that 1,000 instances on one shown form take, each beside the other in the same run.
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <brookvale/calendarwidget.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kInstances = 1000;
constexpr int kColumns = 40;

template <class Calendar>
void CreateAndShow(benchmark::State& state)
{
    for (auto _ : state) {
        auto calendar = std::make_unique<Calendar>();
        calendar->resize(232, 176);
        calendar->show();
        if (!QTest::qWaitForWindowExposed(calendar.get())) {
            state.SkipWithError("the window was never exposed");
            break;
        }
        QCoreApplication::processEvents();  // the first paint
        state.PauseTiming();
        calendar.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The heap in use for 1,000 calendars of 232 x 176 shown on one form, per instance.
template <class Calendar>
void HeapOfInstances(benchmark::State& state)
{
    for (auto _ : state) {
        QCoreApplication::processEvents();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        auto form = std::make_unique<QWidget>();
        for (int i = 0; i < kInstances; ++i) {
            auto* calendar = new Calendar(form.get());
            calendar->setGeometry((i % kColumns) * 4, (i / kColumns) * 4, 232, 176);
        }
        form->resize(400, 300);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            state.SkipWithError("the window was never exposed");
            break;
        }
        QCoreApplication::processEvents();
        const size_t after = mallinfo2().uordblks;
        state.counters["instances"] = kInstances;
        state.counters["heap_per_instance_B"] = double(after - before) / kInstances;
        form.reset();
        QCoreApplication::processEvents();
    }
}

double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK_TEMPLATE(CreateAndShow, brookvale::CalendarWidget)->Name("create_show/ours")
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(CreateAndShow, QCalendarWidget)->Name("create_show/qt")
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(HeapOfInstances, brookvale::CalendarWidget)->Name("heap/1000_instances/ours")->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(HeapOfInstances, QCalendarWidget)->Name("heap/1000_instances/qt")->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
