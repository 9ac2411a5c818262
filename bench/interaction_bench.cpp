// What a user of an application feels, beside Qt's own calendar in the same run:
//   key_day/..., key_month/...  a key press that moves a day (Right, then Left) or a month (ours
//                               Shift+Right and Shift+Left, Qt's PageDown and PageUp), until its
//                               pixels are in the window's backing store;
//   widget_paint/...            the whole widget drawn: ours refreshed, then each rendered into an
//                               image with its child widgets;
//   heap_fresh/.../N            the heap that N calendars of 232 x 176 on one shown form take, per
//                               calendar, each count in a fresh process of its own so that no other
//                               benchmark has filled a cache first.
// Every timed body is one function of its own, named Step..., so that an instruction count
// (valgrind --tool=callgrind --toggle-collect='*StepDayKey*') takes in nothing but the steps.
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <brookvale/calendarwidget.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_common.h"

namespace {

constexpr int kWidth = 232;
constexpr int kHeight = 176;
const QDate kShown(1997, 2, 14);

// Both calendars as an application shows them: a window of their own, exposed, Sunday first,
// the grid holding the keyboard focus.
template <class Calendar>
class ShownCalendar {
public:
    ShownCalendar()
    {
        m_calendar.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_calendar.setFirstDayOfWeek(FirstDay());
        m_calendar.resize(kWidth, kHeight);
        SetShownDate();
        m_calendar.show();
        m_isExposed = QTest::qWaitForWindowExposed(&m_calendar);
        m_calendar.activateWindow();
        m_calendar.setFocus();
        QCoreApplication::processEvents();
        m_keys = m_calendar.focusProxy() != nullptr ? m_calendar.focusProxy() : &m_calendar;
    }

    bool IsExposed() const { return m_isExposed; }
    Calendar& Widget() { return m_calendar; }
    QDate Date() const;
    // The key goes where the application delivers it, to the widget with the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(m_keys, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(m_keys, &release);
    }

private:
    auto FirstDay() const;
    void SetShownDate();

    Calendar m_calendar;
    QWidget* m_keys = nullptr;
    bool m_isExposed = false;
};

template <>
auto ShownCalendar<QCalendarWidget>::FirstDay() const
{
    return Qt::Sunday;
}
template <>
auto ShownCalendar<brookvale::CalendarWidget>::FirstDay() const
{
    return brookvale::CalendarWidget::FirstDayOfWeek::Sunday;
}
template <>
void ShownCalendar<QCalendarWidget>::SetShownDate()
{
    m_calendar.setSelectedDate(kShown);
}
template <>
void ShownCalendar<brookvale::CalendarWidget>::SetShownDate()
{
    m_calendar.setDate(kShown);
}
template <>
QDate ShownCalendar<QCalendarWidget>::Date() const
{
    return m_calendar.selectedDate();
}
template <>
QDate ShownCalendar<brookvale::CalendarWidget>::Date() const
{
    return m_calendar.date();
}

struct KeyStep {
    Qt::Key forward;
    Qt::Key back;
    Qt::KeyboardModifiers modifiers;
};

// One press and the event loop's turn that puts its pixels into the backing store.
template <class Calendar>
[[gnu::noinline]] void StepKey(ShownCalendar<Calendar>& shown, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    shown.Press(key, modifiers);
    QCoreApplication::processEvents();
}

template <class Calendar>
void KeyPressToPixels(benchmark::State& state, KeyStep step, QDate expectedAfterOne)
{
    ShownCalendar<Calendar> shown;
    if (!shown.IsExposed()) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    StepKey(shown, step.forward, step.modifiers);
    if (shown.Date() != expectedAfterOne) {
        state.SkipWithError("the key did not move the date");
        return;
    }
    StepKey(shown, step.back, step.modifiers);
    int64_t i = 0;
    for (auto _ : state) StepKey(shown, i++ % 2 == 0 ? step.forward : step.back, step.modifiers);
}

void DayKeyOurs(benchmark::State& state)
{
    KeyPressToPixels<brookvale::CalendarWidget>(state, {Qt::Key_Right, Qt::Key_Left, Qt::NoModifier},
                                                kShown.addDays(1));
}
void DayKeyQt(benchmark::State& state)
{
    KeyPressToPixels<QCalendarWidget>(state, {Qt::Key_Right, Qt::Key_Left, Qt::NoModifier}, kShown.addDays(1));
}
void MonthKeyOurs(benchmark::State& state)
{
    KeyPressToPixels<brookvale::CalendarWidget>(state, {Qt::Key_Right, Qt::Key_Left, Qt::ShiftModifier},
                                                kShown.addMonths(1));
}
void MonthKeyQt(benchmark::State& state)
{
    KeyPressToPixels<QCalendarWidget>(state, {Qt::Key_PageDown, Qt::Key_PageUp, Qt::NoModifier},
                                      kShown.addMonths(1));
}

[[gnu::noinline]] void StepWidgetPaint(brookvale::CalendarWidget& calendar, QImage& image)
{
    calendar.refresh();
    calendar.render(&image);
}

[[gnu::noinline]] void StepWidgetPaint(QCalendarWidget& calendar, QImage& image) { calendar.render(&image); }

template <class Calendar>
void WholeWidgetPaint(benchmark::State& state)
{
    ShownCalendar<Calendar> shown;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    int64_t i = 0;
    for (auto _ : state) {
        StepWidgetPaint(shown.Widget(), image);
        benchmark::DoNotOptimize(image.constBits());
        bench::SettleSometimes(state, i++);
    }
}

// The child's part: N calendars on one shown form in this fresh process; prints the heap they
// took per calendar.
template <class Calendar>
int HeapPerCalendar(int count)
{
    constexpr int kColumns = 40;
    QCoreApplication::processEvents();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    auto form = std::make_unique<QWidget>();
    for (int i = 0; i < count; ++i) {
        auto* calendar = new Calendar(form.get());
        calendar->setGeometry((i % kColumns) * 4, (i / kColumns) * 4, kWidth, kHeight);
    }
    form->resize(400, 300);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return 1;
    QCoreApplication::processEvents();
    const size_t after = mallinfo2().uordblks;
    std::printf("%.1f\n", double(after - before) / count);
    return 0;
}

void HeapInFreshProcess(benchmark::State& state, const char* kind)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(bench::kHeapChildOption) + QLatin1String(kind) + QLatin1Char(':') +
                     QString::number(count)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        bool isNumber = false;
        const double perCalendar = child.readAllStandardOutput().trimmed().toDouble(&isNumber);
        if (!isNumber) {
            state.SkipWithError("the measuring process printed no figure");
            return;
        }
        state.counters["instances"] = count;
        state.counters["heap_per_instance_B"] = perCalendar;
    }
}

void HeapOurs(benchmark::State& state) { HeapInFreshProcess(state, "ours"); }
void HeapQt(benchmark::State& state) { HeapInFreshProcess(state, "qt"); }

void RegisterKeys(const char* name, void (*function)(benchmark::State&))
{
    bench::Repeated(benchmark::RegisterBenchmark(name, function));
}

}  // namespace

namespace bench {

void RegisterInteraction()
{
    RegisterKeys("key_day/ours", DayKeyOurs);
    RegisterKeys("key_day/qt", DayKeyQt);
    RegisterKeys("key_month/ours", MonthKeyOurs);
    RegisterKeys("key_month/qt", MonthKeyQt);
    RegisterKeys("widget_paint/ours", WholeWidgetPaint<brookvale::CalendarWidget>);
    RegisterKeys("widget_paint/qt", WholeWidgetPaint<QCalendarWidget>);
    for (const char* kind : {"ours", "qt"}) {
        benchmark::RegisterBenchmark((std::string("heap_fresh/") + kind).c_str(),
                                     std::string(kind) == "ours" ? HeapOurs : HeapQt)
            ->ArgName("calendars")
            ->Arg(1)
            ->Arg(10)
            ->Arg(100)
            ->Arg(1000)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

int RunHeapChild(const std::string& what)
{
    const auto colon = what.find(':');
    if (colon == std::string::npos) return 2;
    const std::string kind = what.substr(0, colon);
    const int count = std::atoi(what.c_str() + colon + 1);
    if (count <= 0) return 2;
    if (kind == "ours") return HeapPerCalendar<brookvale::CalendarWidget>(count);
    if (kind == "qt") return HeapPerCalendar<QCalendarWidget>(count);
    return 2;
}

}  // namespace bench
