// A handler of the veto that changes the date range: whichever way the change came, the date ends
// inside the range the handlers left (unless a handler refused the move), never on the date that
// the new range leaves out.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

#include <brookvale/calendarwidget.h>

#include "host/qt/control_host.h"
#include "widget_host.h"

// Dates in failure messages as ISO text.
inline void PrintTo(const QDate& date, std::ostream* os) { *os << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;

const QDate kFeb14(1997, 2, 14);  // Sunday first, February 1997 begins on a Saturday

QWidget* ChildOf(CalendarWidget& widget, const char* name) { return HostOf(widget).qtWidget(name); }

struct Case {
    const char* name;
    std::function<void(CalendarWidget&)> action;
};

const Case kCases[] = {
    {"setDate", [](CalendarWidget& w) { w.setDate(QDate(1997, 2, 20)); }},
    {"a key", [](CalendarWidget& w) { QTest::keyClick(&w, Qt::Key_Right); }},
    {"a click on a day", [](CalendarWidget& w) { QTest::mouseClick(w.controlWindow(), Qt::LeftButton, {}, QPoint(40, 70)); }},
    {"the next-month button", [](CalendarWidget& w) { QTest::mouseClick(ChildOf(w, "btnNext"), Qt::LeftButton); }},
    {"the month list", [](CalendarWidget& w) { QTest::keyClick(ChildOf(w, "cbxMonth"), Qt::Key_Down); }},
    {"a year and Enter",
     [](CalendarWidget& w) {
         auto* box = qobject_cast<QLineEdit*>(ChildOf(w, "txtYear"));
         box->setText("2001");
         QTest::keyClick(box, Qt::Key_Return);
     }},
    {"setDateRange", [](CalendarWidget& w) { w.setDateRange(QDate(1997, 3, 1), QDate(1997, 3, 31)); }},
};

TEST(RangeChangedInVeto, TheDateKeepsToTheRangeTheHandlersLeft)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CalendarWidget widget;
        widget.setFirstDayOfWeek(CalendarWidget::Sunday);
        widget.setDate(kFeb14);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        // Once, at the first offer: the range moves to 5 to 40 days after the offered date.
        std::optional<QDate> offered;
        QObject::connect(&widget, &CalendarWidget::aboutToChangeDate, [&](QDate date, bool*) {
            if (offered) return;
            offered = date;
            widget.setDateRange(date.addDays(5), date.addDays(40));
        });
        QSignalSpy changes(&widget, &CalendarWidget::dateChanged);

        c.action(widget);
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(widget.minimumDate(), offered->addDays(5));
        EXPECT_EQ(widget.maximumDate(), offered->addDays(40));
        EXPECT_GE(widget.date(), widget.minimumDate());
        EXPECT_LE(widget.date(), widget.maximumDate());
        // The date before the call, moved into the range as any range change moves it.
        const QDate expected = std::clamp(kFeb14, widget.minimumDate(), widget.maximumDate());
        EXPECT_EQ(widget.date(), expected);
        EXPECT_EQ(changes.size(), expected == kFeb14 ? 0 : 1);
        if (!changes.isEmpty()) EXPECT_EQ(changes.back().at(0).toDate(), expected);
    }
}

// A handler that refuses the move the new range makes leaves the date where it was: outside the
// range, as the veto wants.
TEST(RangeChangedInVeto, AHandlerThatRefusesTheMoveKeepsTheDate)
{
    CalendarWidget widget;
    widget.setDate(kFeb14);
    bool isFirst = true;
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate, [&](QDate date, bool* accept) {
        if (!isFirst) {
            *accept = false;
            return;
        }
        isFirst = false;
        widget.setDateRange(date.addDays(5), date.addDays(40));
    });
    widget.setDate(QDate(1997, 2, 20));
    EXPECT_EQ(widget.date(), kFeb14);
    EXPECT_EQ(widget.minimumDate(), QDate(1997, 2, 25));
}

}  // namespace
