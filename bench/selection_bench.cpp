// Extending a range by one day, from the event to the updated picture in the backing store, by
// the keys (Shift+Right, Shift+Left) and by a drag (the mouse moving between two days with the
// button held), beside Qt's QCalendarWidget selecting one date the same two ways at the same size;
// with one month shown, and with twelve (4 x 3 and 3 x 4, each month at the designed size) where
// the range spans half a year and the step crosses from one month's panel into the next.
#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QPair>
#include <QSize>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>

#include <brookvale/calendarwidget.h>

#include "bench_common.h"

#include <array>

namespace {

constexpr int kWidth = 232;
constexpr int kHeight = 176;
const QDate kStart(1997, 2, 12);

// Twelve months: the range from kStart to the last day of its sixth month, the step between
// that day and the first of the seventh, in the next panel.
const QDate kSixthMonthEnd(1997, 7, 31);

template <class Calendar>
bool Show(Calendar& calendar, QSize months = {1, 1})
{
    calendar.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar.resize(kWidth * months.width(), kHeight * months.height());
    calendar.show();
    const bool isExposed = QTest::qWaitForWindowExposed(&calendar);
    calendar.activateWindow();
    calendar.setFocus();
    QCoreApplication::processEvents();
    return isExposed;
}

void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

// The centre of the cell showing `date`, by the widget's own hit test.
QPoint CentreOf(const brookvale::CalendarWidget& calendar, QDate date)
{
    QRect cell;
    for (int y = 0; y < calendar.height(); ++y)
        for (int x = 0; x < calendar.width(); ++x) {
            const brookvale::CalendarWidget::HitResult hit = calendar.hitTest({x, y});
            if (hit.area == brookvale::CalendarWidget::Area::Dates && hit.date == date) cell |= QRect(x, y, 1, 1);
        }
    return cell.center();
}

[[gnu::noinline]] void StepKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    Press(target, key, modifiers);
    QCoreApplication::processEvents();
}

[[gnu::noinline]] void StepMove(QWidget* target, QPoint at)
{
    Send(target, QEvent::MouseMove, at, Qt::LeftButton);
    QCoreApplication::processEvents();
}

[[gnu::noinline]] void StepClick(QWidget* target, QPoint at)
{
    Send(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCoreApplication::processEvents();
}

void RangeByKeyOurs(benchmark::State& state)
{
    brookvale::CalendarWidget calendar;
    calendar.setDate(kStart);
    calendar.setSelectionMode(brookvale::CalendarWidget::Range);
    if (!Show(calendar)) return state.SkipWithError("the window was never exposed");
    QWidget* keys = calendar.focusProxy();
    StepKey(keys, Qt::Key_Right, Qt::ShiftModifier);
    if (calendar.selectedRange().second != kStart.addDays(1)) return state.SkipWithError("the range did not grow");
    int64_t i = 0;
    for (auto _ : state) StepKey(keys, i++ % 2 == 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
}

void RangeByDragOurs(benchmark::State& state)
{
    brookvale::CalendarWidget calendar;
    calendar.setDate(kStart);
    calendar.setSelectionMode(brookvale::CalendarWidget::Range);
    if (!Show(calendar)) return state.SkipWithError("the window was never exposed");
    QWidget* window = calendar.controlWindow();
    const std::array<QPoint, 2> ends{CentreOf(calendar, kStart.addDays(1)), CentreOf(calendar, kStart.addDays(2))};
    Send(window, QEvent::MouseButtonPress, CentreOf(calendar, kStart), Qt::LeftButton);
    StepMove(window, ends[0]);
    if (calendar.selectedRange().second != kStart.addDays(1)) return state.SkipWithError("the drag spanned nothing");
    int64_t i = 0;
    for (auto _ : state) StepMove(window, ends[++i % 2]);
    Send(window, QEvent::MouseButtonRelease, ends[i % 2], Qt::NoButton);
}

// Twelve months, the range from kStart to the sixth month's end, the focus there.
bool ShowTwelve(brookvale::CalendarWidget& calendar, QSize months)
{
    calendar.setMonthsShown(months);
    calendar.setDate(kStart);
    calendar.setSelectionMode(brookvale::CalendarWidget::Range);
    calendar.setDate(kSixthMonthEnd);
    return Show(calendar, months) && calendar.setSelectedRange(kStart, kSixthMonthEnd) &&
           calendar.yearShown() == kStart.year() && calendar.monthShown() == kStart.month();
}

void RangeByKeyTwelve(benchmark::State& state, QSize months)
{
    brookvale::CalendarWidget calendar;
    if (!ShowTwelve(calendar, months)) return state.SkipWithError("the months were never shown");
    QWidget* keys = calendar.focusProxy();
    StepKey(keys, Qt::Key_Right, Qt::ShiftModifier);
    if (calendar.selectedRange() != qMakePair(kStart, kSixthMonthEnd.addDays(1)))
        return state.SkipWithError("the range did not grow into the next month");
    int64_t i = 1;
    for (auto _ : state) StepKey(keys, i++ % 2 == 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
    if (calendar.monthShown() != kStart.month()) state.SkipWithError("the months scrolled");
}

void RangeByDragTwelve(benchmark::State& state, QSize months)
{
    brookvale::CalendarWidget calendar;
    if (!ShowTwelve(calendar, months)) return state.SkipWithError("the months were never shown");
    QWidget* window = calendar.controlWindow();
    const std::array<QPoint, 2> ends{CentreOf(calendar, kSixthMonthEnd), CentreOf(calendar, kSixthMonthEnd.addDays(1))};
    Send(window, QEvent::MouseButtonPress, CentreOf(calendar, kStart), Qt::LeftButton);
    StepMove(window, ends[1]);
    if (calendar.selectedRange() != qMakePair(kStart, kSixthMonthEnd.addDays(1)))
        return state.SkipWithError("the drag did not span into the next month");
    int64_t i = 1;
    for (auto _ : state) StepMove(window, ends[++i % 2]);
    Send(window, QEvent::MouseButtonRelease, ends[i % 2], Qt::NoButton);
}

// Qt's calendar shows one month however large: `size` is the months ours shows at that size.
void DateByKeyQt(benchmark::State& state, QSize size)
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(kStart);
    if (!Show(calendar, size)) return state.SkipWithError("the window was never exposed");
    QWidget* keys = calendar.focusProxy() ? calendar.focusProxy() : &calendar;
    int64_t i = 0;
    for (auto _ : state) StepKey(keys, i++ % 2 == 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
}

void DateByClickQt(benchmark::State& state, QSize size)
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(kStart);
    if (!Show(calendar, size)) return state.SkipWithError("the window was never exposed");
    auto* view = calendar.findChild<QTableView*>();
    if (!view) return state.SkipWithError("no table view inside QCalendarWidget");
    // Row 3 of the view (the header row is 0) holds whole weeks of February 1997.
    const std::array<QPoint, 2> cells{view->visualRect(view->model()->index(3, 3)).center(),
                                      view->visualRect(view->model()->index(3, 4)).center()};
    const QDate before = calendar.selectedDate();
    StepClick(view->viewport(), cells[0]);
    if (calendar.selectedDate() == before) return state.SkipWithError("the click selected nothing");
    int64_t i = 0;
    for (auto _ : state) StepClick(view->viewport(), cells[++i % 2]);
}

BENCHMARK(RangeByKeyOurs)->Name("range_extend_key/ours")->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(DateByKeyQt, one, QSize(1, 1))
    ->Name("range_extend_key/qt_select_date")
    ->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK(RangeByDragOurs)->Name("range_extend_drag/ours")->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(DateByClickQt, one, QSize(1, 1))
    ->Name("range_extend_drag/qt_click_date")
    ->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(RangeByKeyTwelve, four_by_three, QSize(4, 3))
    ->Name("range_extend_key/ours_twelve_months_4x3")
    ->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(RangeByKeyTwelve, three_by_four, QSize(3, 4))
    ->Name("range_extend_key/ours_twelve_months_3x4")
    ->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(DateByKeyQt, four_by_three, QSize(4, 3))
    ->Name("range_extend_key/qt_select_date_928x528")
    ->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(RangeByDragTwelve, four_by_three, QSize(4, 3))
    ->Name("range_extend_drag/ours_twelve_months_4x3")
    ->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(RangeByDragTwelve, three_by_four, QSize(3, 4))
    ->Name("range_extend_drag/ours_twelve_months_3x4")
    ->Apply([](auto* b) { bench::Repeated(b); });
BENCHMARK_CAPTURE(DateByClickQt, four_by_three, QSize(4, 3))
    ->Name("range_extend_drag/qt_click_date_928x528")
    ->Apply([](auto* b) { bench::Repeated(b); });

}  // namespace
