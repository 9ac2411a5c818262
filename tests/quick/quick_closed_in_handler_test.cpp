// A handler that destroys the QML type's item in one of its own signals, whichever input raised
// it: a click on a day, a key, the bar's buttons, the month list (its keys and its open list), a
// year typed and Enter. Nothing may touch what is gone (the sanitizer build checks that), and
// nothing of the control is left behind once the deferred deletions have run.
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quick_fixture.h"

namespace bv::test {
namespace {

using brookvale::CalendarItem;

using Action = std::function<void(QuickCalendarView&)>;
using Connector = std::function<void(CalendarItem&, std::function<void()>)>;

template <class... Args>
Connector On(void (CalendarItem::*signal)(Args...))
{
    return [signal](CalendarItem& item, std::function<void()> handler) {
        QObject::connect(&item, signal, &item, [handler](Args...) { handler(); });
    };
}

// A point of the view on the middle of one of the control's widgets.
QPoint MiddleOf(QuickCalendarView& quick, const char* name)
{
    QQuickItem& item = *quick.part(name);
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

const Action kClickDay = [](QuickCalendarView& q) { QTest::mouseClick(&q.view(), Qt::LeftButton, {}, QPoint(40, 70)); };
const Action kDoubleClickDay = [](QuickCalendarView& q) { QTest::mouseDClick(&q.view(), Qt::LeftButton, {}, QPoint(40, 70)); };
const Action kKey = [](QuickCalendarView& q) {
    q.item().forceActiveFocus();
    QTest::keyClick(&q.view(), Qt::Key_Right);
};
const Action kReturn = [](QuickCalendarView& q) {
    q.item().forceActiveFocus();
    QTest::keyClick(&q.view(), Qt::Key_Return);
};
const Action kNextMonth = [](QuickCalendarView& q) { QTest::mouseClick(&q.view(), Qt::LeftButton, {}, MiddleOf(q, "btnNext")); };
const Action kMonthKey = [](QuickCalendarView& q) {
    q.part("cbxMonth")->forceActiveFocus();
    QTest::keyClick(&q.view(), Qt::Key_Down);
};
// The list open, an entry picked from it by the keys.
const Action kMonthFromList = [](QuickCalendarView& q) {
    QTest::mouseClick(&q.view(), Qt::LeftButton, {}, MiddleOf(q, "cbxMonth"));
    QTest::keyClick(&q.view(), Qt::Key_Down);
    QTest::keyClick(&q.view(), Qt::Key_Return);
};
const Action kTypeYear = [](QuickCalendarView& q) {
    q.part("txtYear")->forceActiveFocus();
    q.part("txtYear")->setProperty("text", QStringLiteral("2001"));
    QTest::keyClick(&q.view(), Qt::Key_Return);
};
const Action kSetDate = [](QuickCalendarView& q) { q.item().setDate(QDate(1997, 2, 17).startOfDay()); };
const Action kClearDate = [](QuickCalendarView& q) { q.item().setDate(QDateTime()); };

// A press on Monday 3 February, a move to Wednesday 5 with the button held, the release there.
const Action kDrag = [](QuickCalendarView& q) {
    QTest::mousePress(&q.view(), Qt::LeftButton, {}, QPoint(40, 70));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 70), q.view().mapToGlobal(QPointF(100, 70)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&q.view(), &move);
    QTest::mouseRelease(&q.view(), Qt::LeftButton, {}, QPoint(100, 70));
};

struct Case {
    const char* name;
    Connector signal;
    Action action;
    QByteArray settings = "";  // more of the calendar's body
};

// A range still open on Monday 3 February, which a press there closes and a drag spans.
const QByteArray kOpenRange = "selectionMode: Calendar.Range; Component.onCompleted: rangeStart = new Date(1997, 1, 3)";

const Case kCases[] = {
    {"aboutToChangeDate, a click on a day", On(&CalendarItem::aboutToChangeDate), kClickDay},
    {"aboutToChangeDate, a key", On(&CalendarItem::aboutToChangeDate), kKey},
    {"aboutToChangeDate, the next-month button", On(&CalendarItem::aboutToChangeDate), kNextMonth},
    {"aboutToChangeDate, the month list's keys", On(&CalendarItem::aboutToChangeDate), kMonthKey},
    {"aboutToChangeDate, the month list's open list", On(&CalendarItem::aboutToChangeDate), kMonthFromList},
    {"aboutToChangeDate, a year and Enter", On(&CalendarItem::aboutToChangeDate), kTypeYear},
    {"dateChanged, setDate", On(&CalendarItem::dateChanged), kSetDate},
    {"dateChanged, a click on a day", On(&CalendarItem::dateChanged), kClickDay},
    {"dateChanged, a key", On(&CalendarItem::dateChanged), kKey},
    {"dateChanged, the next-month button", On(&CalendarItem::dateChanged), kNextMonth},
    {"dateChanged, the month list's keys", On(&CalendarItem::dateChanged), kMonthKey},
    {"dateChanged, the month list's open list", On(&CalendarItem::dateChanged), kMonthFromList},
    {"dateChanged, a year and Enter", On(&CalendarItem::dateChanged), kTypeYear},
    {"dateChanged, no date", On(&CalendarItem::dateChanged), kClearDate},
    {"hasDateChanged, no date", On(&CalendarItem::hasDateChanged), kClearDate},
    {"clicked, a click on a day", On(&CalendarItem::clicked), kClickDay},
    {"doubleClicked", On(&CalendarItem::doubleClicked), kDoubleClickDay},
    {"activated, Return on the grid", On(&CalendarItem::activated), kReturn},
    {"weekNumbersShownChanged", On(&CalendarItem::weekNumbersShownChanged),
     [](QuickCalendarView& q) { q.item().setWeekNumbersShown(true); }},
    {"monthReadOnlyChanged", On(&CalendarItem::monthReadOnlyChanged),
     [](QuickCalendarView& q) { q.item().setMonthReadOnly(true); }},
    {"aboutToChangeSelection, a click in Range", On(&CalendarItem::aboutToChangeSelection), kClickDay,
     "selectionMode: Calendar.Range"},
    {"selectionChanged, a click in Range", On(&CalendarItem::selectionChanged), kClickDay, "selectionMode: Calendar.Range"},
    {"selectionChanged, a drag", On(&CalendarItem::selectionChanged), kDrag, kOpenRange},
    {"selectionChanged, a click that closes a range on its day", On(&CalendarItem::selectionChanged), kClickDay, kOpenRange},
    {"selectedDatesChanged, a key in Week", On(&CalendarItem::selectedDatesChanged), kKey, "selectionMode: Calendar.Week"},
    {"selectionModeChanged", On(&CalendarItem::selectionModeChanged),
     [](QuickCalendarView& q) { q.item().setSelectionMode(CalendarItem::Range); }},
};

TEST(QuickClosedInHandler, TheItemDestroyedInAnyOfItsSignalsByAnyInput)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QuickCalendarView quick(CalendarDocument("firstDayOfWeek: Calendar.Sunday; date: new Date(1997, 1, 14); " + c.settings));
        ASSERT_TRUE(quick.isLoaded());
        QPointer<CalendarItem> item = &quick.item();
        const QPointer<QQuickItem> list = quick.part("cbxMonth");
        const QPointer<QQuickItem> box = quick.part("txtYear");
        int handled = 0;
        c.signal(*item, [&] {
            if (++handled == 1) delete item.data();
        });
        c.action(quick);
        EXPECT_EQ(handled, 1);
        EXPECT_TRUE(item.isNull());
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(list.isNull() && box.isNull()) << "nothing of the control is left behind";
    }
}

}  // namespace
}  // namespace bv::test
