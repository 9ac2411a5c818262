// What the benchmark files share: repetitions and their fastest, the event loop's turns outside
// the timing, and the families each file registers.
#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Other processes only ever add time, so the ratios use the fastest of a few repetitions.
constexpr int kRepetitions = 5;

inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// In microseconds, repeated, the fastest kept beside the usual aggregates.
inline benchmark::internal::Benchmark* Repeated(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->Unit(benchmark::kMicrosecond)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", Fastest)
        ->ReportAggregatesOnly(true);
}

// Widgets post update requests that only the event loop consumes; the loop runs now and then,
// outside the timing, so no benchmark measures a growing queue.
constexpr int64_t kSettleEvery = 1024;

inline void SettleNow() { QCoreApplication::processEvents(); }

inline void SettleSometimes(benchmark::State& state, int64_t iteration)
{
    if (iteration % kSettleEvery != kSettleEvery - 1) return;
    state.PauseTiming();
    SettleNow();
    state.ResumeTiming();
}

// "--heap-child=ours:100": the process only measures the heap of that many calendars.
inline constexpr const char* kHeapChildOption = "--heap-child=";
int RunHeapChild(const std::string& what);

void RegisterInteraction();
void RegisterScripting();

}  // namespace bench
