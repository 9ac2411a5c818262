// What marking dates costs: setDateTextFormat one date at a time until N dates are marked, and one
// more date marked and cleared again on a calendar that already has N, for our widget and for
// QCalendarWidget in the same run. A call should cost the same whatever N is.
#include <QCalendarWidget>
#include <QDate>
#include <QTextCharFormat>
#include <benchmark/benchmark.h>

#include <brookvale/calendarwidget.h>

#include <memory>

namespace {

const QDate kFirstMarked(2000, 1, 1);

QTextCharFormat Holiday()
{
    QTextCharFormat format;
    format.setForeground(Qt::red);
    format.setFontWeight(QFont::Bold);
    return format;
}

void Show(brookvale::CalendarWidget& calendar, const QDate& date) { calendar.setDate(date); }
void Show(QCalendarWidget& calendar, const QDate& date) { calendar.setSelectedDate(date); }

template <class Calendar>
std::unique_ptr<Calendar> NewCalendar()
{
    auto calendar = std::make_unique<Calendar>();
    calendar->resize(232, 176);
    Show(*calendar, kFirstMarked);
    return calendar;
}

template <class Calendar>
void MarkOneByOne(Calendar& calendar, int count)
{
    const QTextCharFormat format = Holiday();
    for (int day = 0; day < count; ++day) calendar.setDateTextFormat(kFirstMarked.addDays(day), format);
}

// All N marked from none, one call a date.
template <class Calendar>
void MarkDates(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto calendar = NewCalendar<Calendar>();
        state.ResumeTiming();
        MarkOneByOne(*calendar, count);
        state.PauseTiming();
        calendar.reset();
        state.ResumeTiming();
    }
}

// With N marked: a date in the shown month marked and cleared again, two calls an iteration.
template <class Calendar>
void MarkAndClearOneMore(benchmark::State& state)
{
    auto calendar = NewCalendar<Calendar>();
    MarkOneByOne(*calendar, int(state.range(0)));
    const QDate shown = kFirstMarked.addDays(-10);
    Show(*calendar, shown);
    const QTextCharFormat format = Holiday();
    for (auto _ : state) {
        calendar->setDateTextFormat(shown, format);
        calendar->setDateTextFormat(shown, QTextCharFormat());
    }
}

BENCHMARK_TEMPLATE(MarkDates, brookvale::CalendarWidget)->Name("mark_dates_one_by_one/ours")
    ->Arg(1000)->Arg(4000)->Arg(16000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MarkDates, QCalendarWidget)->Name("mark_dates_one_by_one/qt")
    ->Arg(1000)->Arg(4000)->Arg(16000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MarkAndClearOneMore, brookvale::CalendarWidget)->Name("mark_and_clear_one_more/ours")
    ->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(MarkAndClearOneMore, QCalendarWidget)->Name("mark_and_clear_one_more/qt")
    ->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
