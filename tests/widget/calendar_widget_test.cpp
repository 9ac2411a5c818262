// brookvale::CalendarWidget through its public API and real Qt input: the date property and its
// veto, the no-date state a NULL from a model leaves, the Qt properties and their NOTIFY signals,
// hit testing, layouts, and the widget as the editor of an item view.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QPalette>
#include <QItemEditorFactory>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include <brookvale/calendardelegate.h>
#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/sited_object.h"
#include "render/month_grid.h"
#include "widget_host.h"

namespace {

using brookvale::CalendarWidget;
using Area = CalendarWidget::Area;

// With Sunday first, the grid's top row runs from 26 January to 1 February, so the 14th falls in
// row 2, column 5, counted from 0. The accessibility table test indexes its cells that way.
const QDate kFeb14(1997, 2, 14);  // a Friday; February 1997 begins on a Saturday

// A shown widget on 14 February 1997, Sunday first, as the hit-test examples lay it out.
class CalendarWidgetTest : public ::testing::Test {
protected:
    // First day and date are both set here because a fresh widget takes its first day from the
    // locale and its date from today, and the fixed click points below would then hit other days.
    // A fatal failure in the wait for exposure keeps the test body from running.
    void SetUp() override
    {
        widget.setFirstDayOfWeek(CalendarWidget::FirstDayOfWeek::Sunday);
        widget.setDate(kFeb14);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // dateChanged as "new<-previous" texts, in order.
    std::vector<QString> changes;
    // Each call adds one more connection, so a second call without a disconnect in between would
    // record every change twice. A null date gives an empty text: "<-1997-02-14" is a date taken
    // away, and "1997-02-14<-" one set where there was none.
    void Record()
    {
        QObject::connect(&widget, &CalendarWidget::dateChanged, [this](QDate date, QDate previous) {
            changes.push_back(date.toString(Qt::ISODate) + "<-" + previous.toString(Qt::ISODate));
        });
    }

    // Declared after changes and therefore destroyed before it, so the vector that the recording
    // lambda writes to outlives the widget that could call it.
    CalendarWidget widget;
};

TEST_F(CalendarWidgetTest, SetDateGoesThroughTheControlAndRefusesWhatItCannotShow)
{
    struct Case {
        const char* name;
        QDate date;
        QDate expected;
        std::vector<QString> changes;
    };
    // The range is tested at both ends and one day beyond each: 1 January 100 is taken and 31
    // December 99 refused, 31 December 9999 is taken and 1 January 10000 refused. A refused date
    // leaves the 14th in place and sends no signal.
    const Case cases[] = {
        {"another day", QDate(1997, 2, 3), QDate(1997, 2, 3), {"1997-02-03<-1997-02-14"}},
        {"another month", QDate(2024, 2, 29), QDate(2024, 2, 29), {"2024-02-29<-1997-02-14"}},
        {"the same day: no signal", kFeb14, kFeb14, {}},
        {"the first year the control shows", QDate(100, 1, 1), QDate(100, 1, 1), {"0100-01-01<-1997-02-14"}},
        {"the last day it shows", QDate(9999, 12, 31), QDate(9999, 12, 31), {"9999-12-31<-1997-02-14"}},
        {"year 99", QDate(99, 12, 31), kFeb14, {}},
        {"year 10000", QDate(10000, 1, 1), kFeb14, {}},
        {"a year before the common era", QDate(-5, 3, 1), kFeb14, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left another date. The reset comes before Record(), so that its
        // own dateChanged does not end up in the expected list.
        widget.setDate(kFeb14);
        changes.clear();
        Record();
        widget.setDate(c.date);
        // Null receiver and method drop every connection to this signal. Without it the next
        // case's Record() would add a second recorder and each change would be listed twice.
        QObject::disconnect(&widget, &CalendarWidget::dateChanged, nullptr, nullptr);
        EXPECT_EQ(widget.date(), c.expected);
        // The control holds its date as a count of days from 30 December 1899, so 14 February 1997
        // is 35475. Converting it back here checks the control's own value, not just what the
        // widget reports.
        EXPECT_EQ(QDate(1899, 12, 30).addDays(static_cast<qint64>(ControlOf(widget).Value())), c.expected)
            << "the control holds it";
        EXPECT_EQ(changes, c.changes);
    }
}

// Tries the same veto on a change by code, by mouse and by key. Each refused attempt has to leave
// the date alone, send no dateChanged and reach the control's own listeners already marked as
// cancelled.
TEST_F(CalendarWidgetTest, TheVetoRefusesEveryKindOfChangeAndTheControlSeesItAsCancel)
{
    std::vector<QDate> offered;
    // Qt counts Monday as 1 and Sunday as 7, so "below 6" accepts Monday to Friday. The date is
    // noted before the verdict, which puts refused offers in the list too.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate, [&](QDate date, bool* accept) {
        offered.push_back(date);
        *accept = date.dayOfWeek() < 6;  // no weekends
    });
    int controlSawCancel = 0;
    // Argument 1 of the control's event is its cancel flag. Finding it true here shows that the
    // veto's answer is already in the arguments when this listener hears of the change.
    HostOf(widget).addEventListener([&](int32_t dispid, std::vector<bv::Variant>& args) {
        if (dispid == bv::kEventWillChangeDate && bv::IsTrue(args.at(1))) ++controlSawCancel;
    });
    Record();

    widget.setDate(QDate(1997, 2, 15));                                           // a Saturday, by code
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(20, 50));  // Sunday 26 January
    QTest::keyClick(&widget, Qt::Key_Right);                                      // Saturday 15 February
    EXPECT_EQ(widget.date(), kFeb14);
    EXPECT_EQ(changes, std::vector<QString>{});
    EXPECT_EQ(controlSawCancel, 3);
    // The 15th is offered twice because the refused click left the 14th as the date, so the Right
    // key starts from there and not from 26 January.
    EXPECT_EQ(offered, (std::vector<QDate>{QDate(1997, 2, 15), QDate(1997, 1, 26), QDate(1997, 2, 15)}));

    QTest::keyClick(&widget, Qt::Key_Left);  // Thursday 13 February is allowed
    EXPECT_EQ(widget.date(), QDate(1997, 2, 13));
    EXPECT_EQ(changes, std::vector<QString>{"1997-02-13<-1997-02-14"});
}

// Collects three signals in one list, since separate spies would give counts but not the order
// between signals. The date must already be the new one when a clicked handler runs.
TEST_F(CalendarWidgetTest, MouseAndKeysChangeTheDateBeforeClickedAndDoubleClicked)
{
    std::vector<QString> order;
    QObject::connect(&widget, &CalendarWidget::dateChanged,
                     [&](QDate date, QDate) { order.push_back("dateChanged " + date.toString(Qt::ISODate)); });
    QObject::connect(&widget, &CalendarWidget::clicked, [&] { order.push_back("clicked"); });
    QObject::connect(&widget, &CalendarWidget::doubleClicked, [&] { order.push_back("doubleClicked"); });

    // The point lies on Monday 3 February. The double click that follows lands on the day already
    // chosen, so it adds neither a dateChanged nor another clicked, and the Down key then moves
    // one week on, to the 10th.
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(40, 70));
    QTest::mouseDClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(40, 70));
    QTest::keyClick(&widget, Qt::Key_Down);
    EXPECT_EQ(order, (std::vector<QString>{"dateChanged 1997-02-03", "clicked", "doubleClicked",
                                           "dateChanged 1997-02-10"}));
}

// Pins the borders of the areas at the default size, where a day cell is (232 - 2) / 7 = 32 pixels
// wide. Points outside the date cells must give a null date along with their area.
TEST_F(CalendarWidgetTest, HitTestIsTheControls)
{
    struct Case {
        QPoint at;
        Area area;
        QDate date;
    };
    // The columns start at x = 2, so 34 is the first pixel of the second column and 225 the last
    // of the seventh, while 229 is past the grid. Leading and trailing days of the neighbouring
    // months count as dates: 26 January and 8 March.
    const Case cases[] = {
        {{100, 10}, Area::Navigation, {}}, {{100, 30}, Area::DayNames, {}},
        {{20, 50}, Area::Dates, QDate(1997, 1, 26)}, {{34, 67}, Area::Dates, QDate(1997, 2, 3)},
        {{225, 175}, Area::Dates, QDate(1997, 3, 8)}, {{229, 100}, Area::Unknown, {}},
        {{-5, 50}, Area::Unknown, {}}, {{100, 500}, Area::Unknown, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("(%1, %2)").arg(c.at.x()).arg(c.at.y()).toStdString());
        const CalendarWidget::HitResult hit = widget.hitTest(c.at);
        EXPECT_EQ(hit.area, c.area);
        EXPECT_EQ(hit.date, c.date);
    }
}

// With no date, the control still holds the 14th while the widget reports none. The test goes
// through what must not end that state, then through the two ways a user ends it, by click and by
// key.
TEST_F(CalendarWidgetTest, ANullDateIsReportedAsNoDateUntilTheUserPicksOne)
{
    QSignalSpy hasDateSpy(&widget, &CalendarWidget::hasDateChanged);
    Record();
    widget.setDate(QDate());
    EXPECT_FALSE(widget.date().isValid());
    EXPECT_FALSE(widget.hasDate());
    EXPECT_EQ(ControlOf(widget).Day(), 14) << "the control changes nothing";
    // A second null date is no change and must stay silent, which the single entry in changes
    // confirms further down.
    widget.setDate(QDate());
    widget.setDate(QDate(10000, 1, 1));
    EXPECT_FALSE(widget.hasDate()) << "a date the control cannot show is no pick";
    // Setting a day's style alters the control without choosing a day, and a click on the day
    // names hits no date. Neither may be taken for a pick.
    widget.setDayBold(3, true);
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(100, 30));  // the day names
    EXPECT_FALSE(widget.hasDate());
    EXPECT_EQ(widget.property("date").toDate(), QDate());
    EXPECT_EQ(changes, std::vector<QString>{"<-1997-02-14"});

    // A click on the day shown selected is a pick, asked of the veto like any other.
    bool refuse = true;
    // Connected only now, so the steps above ran without a veto. The lambda reads refuse at each
    // call, which lets the same click be turned down first and accepted afterwards.
    QObject::connect(&widget, &CalendarWidget::aboutToChangeDate, [&](QDate, bool* accept) { *accept = !refuse; });
    // x = 2 + 5 * 32 = 162 is the left edge of the Friday column. The hit test asserts that the
    // point is on the 14th, as a click on another day would be an ordinary change and prove
    // nothing here.
    const QPoint selected(162, 89);
    ASSERT_EQ(widget.hitTest(selected).date, kFeb14);
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, selected);
    EXPECT_FALSE(widget.hasDate());
    refuse = false;
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, selected);
    EXPECT_TRUE(widget.hasDate());
    EXPECT_EQ(widget.date(), kFeb14);
    EXPECT_EQ(changes, (std::vector<QString>{"<-1997-02-14", "1997-02-14<-"}));
    // Fatal, because the lines after it read both entries by index. The refused click must not
    // have added a third.
    ASSERT_EQ(hasDateSpy.count(), 2);
    EXPECT_FALSE(hasDateSpy.at(0).at(0).toBool());
    EXPECT_TRUE(hasDateSpy.at(1).at(0).toBool());

    // A key moves on from the day shown.
    widget.setDate(QDate());
    // The control still shows the 14th, so Right gives the 15th, with an empty previous date in
    // the signal. The key does not first restore the 14th as a separate change.
    QTest::keyClick(&widget, Qt::Key_Right);
    EXPECT_EQ(widget.date(), QDate(1997, 2, 15));
    EXPECT_EQ(changes.back(), "1997-02-15<-");
}

// A dateChanged handler that changes the date again: whatever the order of the nested calls,
// the last hasDateChanged a listener heard is what hasDate() says.
TEST_F(CalendarWidgetTest, TheLastHasDateNoticeMatchesHasDateWhenAHandlerChangesItAgain)
{
    enum class Trigger { SetDate, Key, Click };
    struct Case {
        const char* name;
        bool startsWithDate;
        Trigger trigger;
        QDate handlerSets;  // what the dateChanged handler sets once, from inside
        bool hasDateAfter;
    };
    const QDate kFeb20(1997, 2, 20);
    // The first three cases start with no date, gain one by a different route each and lose it
    // again in the handler. The last runs the other way round, from a date to none and back to 20
    // February.
    const Case cases[] = {
        {"a date set, then taken away", false, Trigger::SetDate, QDate(), false},
        {"a key's pick, then taken away", false, Trigger::Key, QDate(), false},
        {"a click's pick, then taken away", false, Trigger::Click, QDate(), false},
        {"a date taken away, then set again", true, Trigger::SetDate, kFeb20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setDate(kFeb14);
        // A date is set first in either case, so that each run begins from the 14th shown in the
        // control, whatever the run before left behind.
        if (!c.startsWithDate) widget.setDate(QDate());
        // Seeded with the state before the trigger, so the first notice too can be compared with
        // what came before it. {false} and {false, true, false} both pass for a pick that is taken
        // away; {false, true} does not.
        std::vector<bool> heard{widget.hasDate()};
        const QMetaObject::Connection noticed =
            QObject::connect(&widget, &CalendarWidget::hasDateChanged, [&](bool has) { heard.push_back(has); });
        bool isFirst = true;
        // std::exchange yields true on the first call only, so the dateChanged raised by the
        // handler's own setDate does not set the date again. The flag also shows afterwards that
        // the handler ran at all.
        const QMetaObject::Connection handler = QObject::connect(&widget, &CalendarWidget::dateChanged, [&] {
            if (std::exchange(isFirst, false)) widget.setDate(c.handlerSets);
        });
        switch (c.trigger) {
        case Trigger::SetDate: widget.setDate(c.startsWithDate ? QDate() : kFeb20); break;
        case Trigger::Key: QTest::keyClick(&widget, Qt::Key_Right); break;
        case Trigger::Click: QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, QPoint(162, 89)); break;
        }
        // Both lambdas hold references to variables of this loop pass, while the widget lives on
        // into the next one. They have to be disconnected before those variables go.
        QObject::disconnect(noticed);
        QObject::disconnect(handler);
        EXPECT_FALSE(isFirst) << "the handler ran";
        EXPECT_EQ(widget.hasDate(), c.hasDateAfter);
        EXPECT_EQ(heard.back(), widget.hasDate()) << "notices heard: " << heard.size() - 1;
        for (size_t i = 1; i < heard.size(); ++i) EXPECT_NE(heard[i], heard[i - 1]) << "a notice that changes nothing";
    }
}

// With no date no day looks selected: the grid is drawn as when another day is, less that day's
// pushed cell, and the day table has no selected cell, until a date is picked again.
TEST_F(CalendarWidgetTest, WithNoDateNoDayIsDrawnOrReportedSelected)
{
    const bv::Calendar& control = ControlOf(widget);
    QWidget* focusBox = HostOf(widget).qtWidget("ctlFocus");
    focusBox->clearFocus();
    ASSERT_FALSE(focusBox->hasFocus()) << "no focus frame in the pictures";
    // The control's rectangles end one past their last pixel, while a QRect made of two points
    // includes both, hence the - 1. A cell from 2 to 34 covers pixels 2 to 33. The state is read
    // at each call, so the answer is for the month then shown.
    const auto cellOf = [&](int day) {
        const bv::CalendarState& state = control.State();
        const bv::Rect cell = bv::CellBounds(state, bv::ShownMonthGrid(state, HostOf(widget).Dates()).CellOfDay(day));
        return QRect(QPoint(cell.Left, cell.Top), QPoint(cell.Right - 1, cell.Bottom - 1));
    };
    // The region where two pictures differ, as the smallest rectangle holding it.
    const auto differences = [](const QImage& a, const QImage& b) {
        // Starts null, and uniting it with a pixel's rectangle gives that rectangle. Equal
        // pictures leave it null, and since QRect::contains() is false for a null rectangle, the
        // checks below also fail when nothing changed.
        QRect region;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) region |= QRect(x, y, 1, 1);
        return region;
    };
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(focusBox);
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);

    // The two reference pictures are taken while a date is set. The 13th is in the same month, so
    // the two differ only in which day is selected.
    widget.setDate(kFeb14.addDays(-1));
    const QImage the13th = HostOf(widget).windowImage();
    widget.setDate(kFeb14);
    const QImage the14th = HostOf(widget).windowImage();
    ASSERT_EQ(table->selectedCellCount(), 1);
    widget.setDate(QDate());
    const QImage none = HostOf(widget).windowImage();

    EXPECT_NE(none, the14th);
    EXPECT_TRUE(cellOf(14).contains(differences(none, the14th))) << "only the 14th changed";
    // If the only difference from the picture of the 13th lies in the 13th's own cell, the 14th's
    // cell matches one drawn with the 14th not selected.
    EXPECT_TRUE(cellOf(13).contains(differences(none, the13th))) << "the 14th is drawn as any other day";
    EXPECT_EQ(table->selectedCellCount(), 0);
    EXPECT_FALSE(table->cellAt(2, 5)->state().selected);

    QTest::keyClick(&widget, Qt::Key_Left);  // from the 14th, where the focus frame stays
    EXPECT_EQ(widget.date(), kFeb14.addDays(-1));
    EXPECT_EQ(HostOf(widget).windowImage(), the13th) << "picked: drawn selected again";
    EXPECT_EQ(table->selectedCellCount(), 1);
    EXPECT_TRUE(table->cellAt(2, 4)->state().selected);
}

// Each setting: a write through the Qt property system reads back, notifies once, and a second
// write of the same value does not notify.
TEST_F(CalendarWidgetTest, EverySettingIsAQtPropertyWithItsNotifySignal)
{
    QFont courier("DejaVu Sans Mono");
    courier.setPointSize(11);
    courier.setBold(true);
    const struct {
        const char* property;
        QVariant value;
    } cases[] = {
        {"firstDayOfWeek", QVariant::fromValue(CalendarWidget::FirstDayOfWeek::Wednesday)},
        {"dayNameFormat", QVariant::fromValue(CalendarWidget::DayNameFormat::Long)},
        {"dayFont", courier},
        {"dayNameFont", courier},
        {"dayColor", QColor(200, 10, 20)},
        {"dayNameColor", QColor(0, 0, 255)},
        {"navigationButtonsShown", false},
        {"monthReadOnly", true},
        {"yearReadOnly", true},
        {"locked", true},
        {"paletteColors", true},
        {"navigationBarVisible", false},
        {"yearViewEnabled", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        const QMetaObject* meta = widget.metaObject();
        // An unknown name gives index -1 and an invalid property, which has no notify signal, so a
        // renamed property stops the test at the assertion below.
        const QMetaProperty property = meta->property(meta->indexOfProperty(c.property));
        ASSERT_TRUE(property.hasNotifySignal());
        QSignalSpy spy(&widget, property.notifySignal());
        ASSERT_TRUE(widget.setProperty(c.property, c.value));
        const QVariant readBack = widget.property(c.property);
        // The QFont that comes back is built from the control's font, so comparing whole fonts
        // would be too strict. Family, size and boldness are what is checked.
        if (c.value.typeId() == QMetaType::QFont) {  // the control's font keeps what it stores
            const QFont font = readBack.value<QFont>();
            EXPECT_EQ(font.family(), courier.family());
            EXPECT_EQ(font.pointSizeF(), courier.pointSizeF());
            EXPECT_EQ(font.bold(), courier.bold());
        } else {
            EXPECT_EQ(readBack, c.value);
        }
        EXPECT_EQ(spy.count(), 1);
        widget.setProperty(c.property, c.value);
        EXPECT_EQ(spy.count(), 1);
    }
    // The cases are not undone, so all their settings hold here together. In the control's terms
    // Wednesday is 4, Long is 2 and 11 points are 110000 ten-thousandths.
    const bv::Calendar& control = ControlOf(widget);
    EXPECT_EQ(control.StartOfWeek(), 4);
    EXPECT_EQ(control.DayNameFormat(), 2);
    EXPECT_EQ(control.DayFont()->Size(), 110000);
    EXPECT_TRUE(control.DayFont()->Bold());
    // The control keeps red in the lowest byte: 200, 10, 20 are C8, 0A, 14 in hexadecimal and read
    // 140AC8 from the top, the reverse of Qt's order.
    EXPECT_EQ(control.DayColor(), 0x00140AC8u);
    EXPECT_TRUE(control.Locked());
    EXPECT_FALSE(HostOf(widget).qtWidget("btnNext")->isVisible());
    EXPECT_FALSE(HostOf(widget).qtWidget("cbxMonth")->isVisible());
    EXPECT_TRUE(control.Options().NavigationBarHidden);
}

// A number outside an enum, through the setter, the property system or another enum's key, is
// refused: the property keeps its value and nothing is announced.
TEST_F(CalendarWidgetTest, EnumPropertiesRefuseValuesOutsideTheirEnum)
{
    struct Case {
        const char* property;
        QVariant value;
    };
    const Case cases[] = {
        {"firstDayOfWeek", 8},   {"firstDayOfWeek", -1},  {"firstDayOfWeek", 9},
        {"firstDayOfWeek", "Long"},
        {"dayNameFormat", 3},    {"dayNameFormat", -1},   {"dayNameFormat", 1000},
        {"dayNameFormat", "Monday"},
        {"weekNumbering", 2},    {"weekNumbering", 9},    {"weekNumbering", -1},
        {"weekNumbering", 7},    {"weekNumbering", "Monday"},
    };
    widget.setDayNameFormat(CalendarWidget::Medium);
    widget.setWeekNumbering(CalendarWidget::Locale);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.value.toString().toStdString());
        const QMetaObject* meta = widget.metaObject();
        const QMetaProperty property = meta->property(meta->indexOfProperty(c.property));
        // Read afresh for each case rather than assumed, so a wrongly accepted value fails its own
        // case and does not mark the following ones as failed too.
        const int before = widget.property(c.property).toInt();
        QSignalSpy spy(&widget, property.notifySignal());
        widget.setProperty(c.property, c.value);
        EXPECT_EQ(widget.property(c.property).toInt(), before);
        EXPECT_EQ(spy.count(), 0);
    }
    // The setters themselves, given a cast number.
    widget.setFirstDayOfWeek(static_cast<CalendarWidget::FirstDayOfWeek>(8));
    widget.setDayNameFormat(static_cast<CalendarWidget::DayNameFormat>(3));
    widget.setWeekNumbering(static_cast<CalendarWidget::WeekNumbering>(9));
    EXPECT_EQ(widget.firstDayOfWeek(), CalendarWidget::Sunday);
    EXPECT_EQ(widget.dayNameFormat(), CalendarWidget::Medium);
    EXPECT_EQ(widget.weekNumbering(), CalendarWidget::Locale);
    EXPECT_EQ(ControlOf(widget).Options().WeekNumbers, bv::WeekNumberRule::Locale);
    // A number inside the enum is taken, as its value.
    ASSERT_TRUE(widget.setProperty("weekNumbering", 0));
    EXPECT_EQ(widget.weekNumbering(), CalendarWidget::Iso8601);
}

// Point sizes no font can have (beyond what a double converts to a count of ten-thousandths, no
// number at all, negative) are refused as other absurd sizes are: the font stays as it was.
TEST_F(CalendarWidgetTest, FontsOfAbsurdSizesAreRefused)
{
    // The family differs from that of the font the widget keeps, so a refusal that still took over
    // part of the new font would show in the name even if the size were right.
    const auto withSize = [](double points) {
        QFont font("DejaVu Serif");
        font.setPointSizeF(12);
        font.setPointSizeF(points);  // Qt itself refuses sizes not above 0
        return font;
    };
    // A negative size comes only from a stream: Qt's setter does not take one.
    const auto streamedWithSize = [](double points) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QFont("DejaVu Serif", 12);
        // The stream's point size follows the family name (a length and UTF-16 code units).
        const qsizetype at = bytes.indexOf(QByteArray::fromHex("ffffffff")) + 4;  // after the null style name
        // A null string is streamed as the length FFFFFFFF, so the point size begins four bytes
        // after that marker. It is a double of eight bytes, as is the value written over it, so
        // the rest of the font stays where the reader expects it.
        QDataStream patch(&bytes, QIODevice::ReadWrite);
        patch.device()->seek(at);
        patch << points;
        QFont font;
        QDataStream in(bytes);
        in >> font;
        // Written as "not above 0" so that it holds for a NaN too, for which every ordered
        // comparison is false.
        EXPECT_FALSE(font.pointSizeF() > 0) << "the stream carried the size";
        return font;
    };
    struct Case {
        const char* name;
        QFont font;
    };
    // At ten-thousandths of a point, 9.3e14 points would be 9.3e18, just over the 9.22e18 that a
    // signed 64-bit integer holds. 3000 points converts without trouble and is refused for its
    // size alone.
    const Case cases[] = {
        {"1e15 points", withSize(1e15)},
        {"just above 9.2e14 points", withSize(9.3e14)},
        {"1e300 points", withSize(1e300)},
        {"infinitely large", withSize(std::numeric_limits<double>::infinity())},
        {"no number", withSize(std::numeric_limits<double>::quiet_NaN())},
        {"3000 points", withSize(3000)},
        {"-5 points", streamedWithSize(-5)},
        {"-1e300 points", streamedWithSize(-1e300)},
        {"no number, streamed", streamedWithSize(std::numeric_limits<double>::quiet_NaN())},
    };
    QFont kept("DejaVu Sans Mono");
    kept.setPointSize(11);
    widget.setDayFont(kept);
    widget.setDayNameFont(kept);
    using Setter = void (CalendarWidget::*)(const QFont&);
    using Getter = QFont (CalendarWidget::*)() const;
    // Pairs each font's setter and getter with its signal, so the same list of bad fonts runs
    // against both properties.
    const struct {
        const char* name;
        Setter set;
        Getter get;
        void (CalendarWidget::*notice)(const QFont&);
    } fonts[] = {
        {"dayFont", &CalendarWidget::setDayFont, &CalendarWidget::dayFont, &CalendarWidget::dayFontChanged},
        {"dayNameFont", &CalendarWidget::setDayNameFont, &CalendarWidget::dayNameFont,
         &CalendarWidget::dayNameFontChanged},
    };
    for (const auto& f : fonts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            QSignalSpy spy(&widget, f.notice);
            (widget.*f.set)(c.font);
            EXPECT_EQ(spy.count(), 0);
            const QFont now = (widget.*f.get)();
            EXPECT_EQ(now.family().toStdString(), kept.family().toStdString());
            EXPECT_EQ(now.pointSizeF(), 11);
        }
    }
    QFont larger = kept;
    larger.setPointSizeF(2048);
    widget.setDayFont(larger);
    EXPECT_EQ(widget.dayFont().pointSizeF(), 2048) << "the largest size a font takes";
}

// A color in the control may be an index into the system colors, marked by the top bit, instead of
// a plain RGB value. Reading it through the widget gives the resolved color, and the control keeps
// the index.
TEST_F(CalendarWidgetTest, SystemColorsReadAsTheColorsTheyStandFor)
{
    QSignalSpy spy(&widget, &CalendarWidget::dayColorChanged);
    ControlOf(widget).LetDayColor(0x80000000u | 15);  // button face, as a saved form may hold it
    EXPECT_EQ(widget.dayColor(), QColor(192, 192, 192));
    ASSERT_EQ(spy.count(), 1) << "the control's own change notifies too";
    EXPECT_EQ(spy.at(0).at(0).value<QColor>(), QColor(192, 192, 192));
    widget.setDayColor(QColor());  // invalid: nothing
    // Still the index and not C0C0C0: neither reading the color nor passing an invalid one may
    // overwrite what the control stores.
    EXPECT_EQ(ControlOf(widget).DayColor(), 0x8000000Fu);
    EXPECT_EQ(spy.count(), 1);
}

// The color most of the cell of `date` shows: its face.
QRgb FaceOf(const CalendarWidget& widget, const QImage& picture, QDate date)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < widget.height(); ++y) {
        for (int x = 0; x < widget.width(); ++x) {
            const CalendarWidget::HitResult hit = widget.hitTest({x, y});
            if (hit.area == Area::Dates && hit.date == date) {
                ++counts[picture.pixel(x, y) & 0xFFFFFF];
            }
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
}

// The bevel shades are derived from the button color, so palettes made from different buttons
// differ in their edges as well as their faces. setColor() without a group sets the role for
// active, inactive and disabled alike, so the picture does not hang on which window is active.
QPalette NightPalette(QColor button)
{
    QPalette night;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Button, button},           {QPalette::ButtonText, {230, 230, 200}},
        {QPalette::Light, button.lighter(160)}, {QPalette::Midlight, button.lighter(120)},
        {QPalette::Dark, button.darker(200)},  {QPalette::Shadow, Qt::black},
        {QPalette::Base, {25, 25, 25}},        {QPalette::Text, {220, 220, 220}},
        {QPalette::Window, {40, 40, 40}},      {QPalette::WindowText, {220, 220, 220}},
        {QPalette::Highlight, {40, 120, 210}}, {QPalette::HighlightedText, Qt::white},
    };
    for (const auto& [role, color] : roles) night.setColor(role, color);
    return night;
}

// Takes pictures with the setting off, on, on with a changed palette, and off again. The first is
// kept to the end, as the classic look must come back exactly even though a night palette is still
// set.
TEST_F(CalendarWidgetTest, PaletteColorsPaintInTheWidgetsPaletteAndFollowItOnlyWhenOn)
{
    const QDate day(1997, 2, 6);  // a day of the month, not the selected one
    const QRgb classicFace = qRgb(192, 192, 192) & 0xFFFFFF;
    widget.setPalette(NightPalette(QColor(60, 63, 65)));
    const QImage off = widget.grab().toImage();
    EXPECT_FALSE(widget.paletteColors());
    EXPECT_EQ(FaceOf(widget, off, day), classicFace) << "off, a palette leaves the control's colors classic";

    QSignalSpy spy(&widget, &CalendarWidget::paletteColorsChanged);
    widget.setPaletteColors(true);
    EXPECT_EQ(spy.count(), 1);
    const QImage night = widget.grab().toImage();
    EXPECT_EQ(FaceOf(widget, night, day), qRgb(60, 63, 65) & 0xFFFFFF);
    EXPECT_TRUE(HostOf(widget).hasPaletteColors());

    // A palette change while on repaints in the new colors; the application's too.
    widget.setPalette(NightPalette(QColor(20, 40, 90)));
    EXPECT_EQ(FaceOf(widget, widget.grab().toImage(), day), qRgb(20, 40, 90) & 0xFFFFFF);
    // A default palette has no roles of its own set, so the widget goes back to inheriting from
    // the application, which the next step changes.
    widget.setPalette(QPalette());
    // The application's palette is shared by every test in the process and has to be put back. The
    // check before the restore is an EXPECT, since a failed ASSERT would leave the function with
    // the night palette still in force.
    const QPalette application = QApplication::palette();
    QApplication::setPalette(NightPalette(QColor(90, 30, 30)));
    QCoreApplication::processEvents();  // Qt posts the application's palette change to each widget
    EXPECT_EQ(FaceOf(widget, widget.grab().toImage(), day), qRgb(90, 30, 30) & 0xFFFFFF);
    QApplication::setPalette(application);
    QCoreApplication::processEvents();

    // Off again, the picture is the one before, to the pixel.
    widget.setPalette(NightPalette(QColor(60, 63, 65)));
    widget.setPaletteColors(false);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(HostOf(widget).hasPaletteColors());
    EXPECT_EQ(widget.grab().toImage(), off);
    // The picture is written to the temporary directory only when something in this test has
    // failed, to be looked at afterwards.
    if (::testing::Test::HasFailure()) {
        night.save(QString("%1/palette-colors-night.png").arg(QDir::tempPath()));
    }
}

TEST_F(CalendarWidgetTest, FirstDayOfWeekDefaultsToTheLocale)
{
    // A new widget is needed, as SetUp() has already given the fixture's one a first day and a
    // date.
    CalendarWidget fresh;
    EXPECT_EQ(fresh.firstDayOfWeek(), CalendarWidget::FirstDayOfWeek::UseSystem);
    EXPECT_EQ(fresh.date(), QDate::currentDate());
}

// Styles belong to the day number, not to a date: bold set on the 5th in February still holds in
// March, and the 31st can be styled while a month without one is shown.
TEST_F(CalendarWidgetTest, PerDayBoldAndItalicStayWithTheDayNumber)
{
    // The expected values are built from the day font's own boldness, so the test holds whether or
    // not that font is bold by default. Numbers outside 1 to 31 read as false.
    const bool dayFontBold = widget.dayFont().bold();
    EXPECT_EQ(widget.dayBold(5), dayFontBold);
    widget.setDayBold(5, !dayFontBold);
    widget.setDayItalic(31, true);
    widget.setDate(QDate(1997, 3, 1));
    EXPECT_EQ(widget.dayBold(5), !dayFontBold);
    EXPECT_TRUE(widget.dayItalic(31));
    EXPECT_FALSE(widget.dayBold(0));
    EXPECT_FALSE(widget.dayItalic(32));
    widget.setDayBold(32, true);  // refused by the control, nothing thrown
}

TEST_F(CalendarWidgetTest, ALayoutResizesTheControlAndItRelaysOut)
{
    EXPECT_EQ(widget.sizeHint(), QSize(232, 176));
    const int narrowCell = ControlOf(widget).State().CellWidth;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inLayout = new CalendarWidget;
    layout->addWidget(inLayout);
    // Twice the hinted 232 x 176 in each direction. With no layout margins the calendar gets the
    // whole window, and the host, the control's window and the date area must all reach the same
    // edges.
    window.resize(464, 352);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(inLayout->size(), QSize(464, 352));
    EXPECT_EQ(HostOf(*inLayout).ScaleWidth(), 464);
    EXPECT_EQ(inLayout->controlWindow()->size(), QSize(464, 352));
    EXPECT_GT(ControlOf(*inLayout).State().CellWidth, narrowCell);
    EXPECT_EQ(ControlOf(*inLayout).State().DateArea.Bottom, 352);
}

// A widget resized while hidden hears of it only when shown; its hit test answers for the size
// it has at once, as a widget shown at that size answers.
TEST(CalendarWidgetHidden, HitTestAnswersForASizeSetWhileHidden)
{
    struct Case {
        const char* name;
        QSize size;
        bool shownBefore;
    };
    const Case cases[] = {
        {"larger, never shown", {464, 352}, false},
        {"smaller, never shown", {150, 120}, false},
        {"larger, hidden after showing", {500, 300}, true},
        {"smaller, hidden after showing", {180, 140}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarWidget hidden;
        hidden.setDate(kFeb14);
        if (c.shownBefore) {
            hidden.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
            hidden.hide();
        }
        // Qt holds back the resize event of a hidden widget until it is shown, so at this point
        // the control has not been told of the new size.
        hidden.resize(c.size);
        CalendarWidget shown;
        shown.setDate(kFeb14);
        shown.resize(c.size);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // Counts how many samples hit a date. Without a minimum, two widgets that answered Unknown
        // everywhere would agree and the test would pass.
        int dates = 0;
        for (int y = 2; y < c.size.height(); y += 9) {
            for (int x = 3; x < c.size.width(); x += 13) {
                const CalendarWidget::HitResult expected = shown.hitTest({x, y});
                const CalendarWidget::HitResult hit = hidden.hitTest({x, y});
                dates += expected.area == Area::Dates;
                EXPECT_EQ(hit.area, expected.area) << "at " << x << ", " << y;
                EXPECT_EQ(hit.date, expected.date) << "at " << x << ", " << y;
            }
        }
        EXPECT_GT(dates, 20);
        EXPECT_FALSE(hidden.isVisible());
    }
}

// Qt's item delegates read and write an editor through its USER property, so date must be that
// one. The test takes a row with a date and a NULL row through loading, editing and writing back.
TEST(CalendarWidgetEditor, AnItemViewEditsThroughTheUserProperty)
{
    EXPECT_STREQ(CalendarWidget::staticMetaObject.userProperty().name(), "date");
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), QDate(2024, 5, 6));
    model.setData(model.index(1, 0), QVariant());  // NULL
    QTableView view;
    view.setModel(&model);
    QItemEditorFactory factory;
    // The factory takes ownership of the creator, so it is not deleted here.
    factory.registerEditor(QMetaType::QDate, new QStandardItemEditorCreator<CalendarWidget>());
    auto* delegate = new QStyledItemDelegate(&view);
    delegate->setItemEditorFactory(&factory);
    view.setItemDelegate(delegate);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Opening the cell makes the view create its editor through the factory, as a child that
    // findChild can reach. The delegate's functions are then called directly, so the test does not
    // depend on when the view would commit.
    view.edit(model.index(0, 0));
    auto* editor = view.findChild<CalendarWidget*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->date(), QDate(2024, 5, 6));
    QTest::keyClick(editor, Qt::Key_Right);
    delegate->setModelData(editor, &model, model.index(0, 0));
    EXPECT_EQ(model.data(model.index(0, 0)).toDate(), QDate(2024, 5, 7));

    // The NULL row: the editor holds no date, and writing it back writes no date.
    delegate->setEditorData(editor, model.index(1, 0));
    EXPECT_FALSE(editor->hasDate());
    delegate->setModelData(editor, &model, model.index(1, 0));
    EXPECT_FALSE(model.data(model.index(1, 0)).toDate().isValid());
}

}  // namespace

namespace {

// Models of SQL tables hand dates over as text and NULL as a null string, which Qt's own delegate
// cannot write into a QDate property: the calendar delegate gives no date and writes none back.
TEST(CalendarDelegateTest, ANullFromTheModelIsNoDateAndIsNeverWrittenBack)
{
    // A null value that still has the type QString, unlike an empty QVariant, which has no type.
    const QVariant nullText{QMetaType(QMetaType::QString)};
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), QString("2024-05-06"));
    model.setData(model.index(1, 0), nullText);
    brookvale::CalendarDelegate delegate;
    CalendarWidget editor;

    delegate.setEditorData(&editor, model.index(0, 0));
    EXPECT_EQ(editor.date(), QDate(2024, 5, 6));
    delegate.setEditorData(&editor, model.index(1, 0));
    EXPECT_FALSE(editor.hasDate()) << "not the previous row's date";
    delegate.setModelData(&editor, &model, model.index(1, 0));
    EXPECT_TRUE(model.data(model.index(1, 0)).isNull());

    // A row with a date whose editor was given no date by code becomes NULL, of the column's type.
    delegate.setModelData(&editor, &model, model.index(0, 0));
    EXPECT_TRUE(model.data(model.index(0, 0)).isNull());
    EXPECT_EQ(model.data(model.index(0, 0)).metaType(), QMetaType(QMetaType::QString));

    // What is no date at all is no date either.
    model.setData(model.index(0, 0), QString("next Tuesday"));
    // Gives the editor a valid date first, so that the missing date below can only come from the
    // unreadable text and is not left over from the step before.
    editor.setDate(QDate(2024, 5, 6));
    delegate.setEditorData(&editor, model.index(0, 0));
    EXPECT_FALSE(editor.hasDate());
}


// A parent that counts the keys that come up to it unhandled.
class KeyCountingParent : public QWidget {
public:
    int presses = 0;

protected:
    // Ignoring the event leaves it unhandled, as a plain parent would, so counting does not alter
    // how the key is delivered.
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses;
        event->ignore();
    }
};

// Where a key is sent: to the widget that has the keyboard focus, as the keyboard delivers it,
// or to the calendar widget itself, as a host or a test may.
enum class KeyTarget { FocusWidget, CalendarWidget };

class CalendarWidgetKeys : public ::testing::TestWithParam<KeyTarget> {};

// A key passes from the focused widget up to its parents when nobody takes it. Were it handled
// both in an inner widget and in the calendar, Right would move two days or send two signals; were
// it forwarded twice, the parent would count 2.
TEST_P(CalendarWidgetKeys, EachKeyActsOnceAndReachesTheParentAtMostOnce)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QDate expected;  // from 14 February 1997
    };
    // Plain arrows move by a day or a week, Shift with Right by a month and Control with Left by a
    // year. Return and Escape change nothing, so for them the test expects the same date and no
    // signal.
    const Case cases[] = {
        {Qt::Key_Right, {}, QDate(1997, 2, 15)},
        {Qt::Key_Left, {}, QDate(1997, 2, 13)},
        {Qt::Key_Down, {}, QDate(1997, 2, 21)},
        {Qt::Key_Up, {}, QDate(1997, 2, 7)},
        {Qt::Key_PageDown, {}, QDate(1997, 3, 14)},
        {Qt::Key_PageUp, {}, QDate(1997, 1, 14)},
        {Qt::Key_Home, {}, QDate(1997, 2, 1)},
        {Qt::Key_End, {}, QDate(1997, 2, 28)},
        {Qt::Key_Right, Qt::ShiftModifier, QDate(1997, 3, 14)},
        {Qt::Key_Left, Qt::ControlModifier, QDate(1996, 2, 14)},
        {Qt::Key_Return, {}, kFeb14},
        {Qt::Key_Escape, {}, kFeb14},
    };
    KeyCountingParent parent;
    auto* widget = new CalendarWidget(&parent);
    // The Page Up and Page Down cases expect a step of one month, which this setting asks for.
    widget->setPageKeysMoveMonths(true);
    parent.resize(widget->size());
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    widget->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_TRUE(widget->isAncestorOf(QApplication::focusWidget()));
    for (const Case& c : cases) {
        // The reset to the 14th comes before the spy is made, so that only the key's own change is
        // counted.
        widget->setDate(kFeb14);
        parent.presses = 0;
        QSignalSpy changes(widget, &CalendarWidget::dateChanged);
        QWidget* target = GetParam() == KeyTarget::FocusWidget ? QApplication::focusWidget() : widget;
        QTest::keyClick(target, c.key, c.modifiers);
        const QString key = QKeySequence(c.key | c.modifiers).toString();
        EXPECT_EQ(widget->date().toString(Qt::ISODate), c.expected.toString(Qt::ISODate)) << key.toStdString();
        EXPECT_EQ(changes.count(), c.expected == kFeb14 ? 0 : 1) << key.toStdString();
        // At most one, not exactly one: a key the calendar uses may stop there, while an unused
        // one may go up once.
        EXPECT_LE(parent.presses, 1) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Delivery, CalendarWidgetKeys, ::testing::Values(KeyTarget::FocusWidget, KeyTarget::CalendarWidget),
                         [](const auto& info) {
                             // The returned text becomes the end of the test's name, where only
                             // letters, digits and underscores are allowed.
                             return info.param == KeyTarget::FocusWidget ? "ToTheFocusWidget" : "ToTheWidgetItself";
                         });

}  // namespace
