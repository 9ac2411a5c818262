// The Qt widget through its public API alone, as an application drives it: up to 24 calls with
// any dates, ranges, day formats, fonts, colours, enum numbers, locales, sizes, properties by
// name, keys and clicks, under handlers that refuse, move the date, change the range or delete
// the widget. After every call: no date, or a valid one; the date inside the range unless a
// handler refused a move (a refused move into a new range leaves the date outside it until it
// moves again); the range in order; the last hasDateChanged saying what hasDate does; the picked
// days in order, none without a mode that picks, the range's ends its first and last day.
#include <QCoreApplication>
#include <QLocale>
#include <QMetaProperty>
#include <QPointer>
#include <QTest>
#include <QTextCharFormat>

#include <cstddef>
#include <cstdint>
#include <string>

#include <brookvale/calendarwidget.h>

#include "fuzz_support.h"

namespace {

using brookvale::CalendarWidget;
using bv::fuzz::Bytes;
using bv::fuzz::Check;

// The first three input bytes fix how the handlers behave and a fourth whether the widget is
// shown; the rest is spent by Call, which picks one operation and draws its arguments from the
// Random helpers. Attach ties the handlers to the widget's signals. They share one Handlers record
// with CheckState, which reads there whether a move was refused and what hasDateChanged last said.
// The entry function owns that record and holds the widget through a guarded pointer, because a
// call may end with the widget deleted; the checks run only while it still exists.
constexpr int kMostCalls = 24;
constexpr int kMostSide = 1200;  // pixels: larger sizes only cost memory here

// Mixes null, invalid and very distant dates with three clusters of valid ones: the first 64 days
// from 1 January 100, the last 64 up to 31 December 9999, and 399 days either side of the widget's
// starting date.
QDate RandomDate(Bytes& in)
{
    switch (in.U8() % 6) {
    case 0: return {};
    case 1: return QDate(in.Interesting(), in.Interesting(), in.Interesting());  // often invalid
    // The cast comes before the multiplication, so 4096 times a full 32-bit number is worked out
    // in 64 bits and does not overflow.
    case 2: return QDate::fromJulianDay(static_cast<int64_t>(in.I32()) * (in.U8() % 2 ? 1 : 4096));
    case 3: return QDate(100, 1, 1).addDays(in.U8() % 64);
    case 4: return QDate(9999, 12, 31).addDays(-(in.U8() % 64));
    // The remainder keeps the sign of the number: -500 gives -100, which is 6 November 1996.
    default: return QDate(1997, 2, 14).addDays(static_cast<int16_t>(in.U16()) % 400);
    }
}

// The low four bits say which attributes take more input, and an attribute whose bit is clear
// keeps QFont's default. The high four are switches that take none.
QFont RandomQFont(Bytes& in)
{
    QFont font;
    const uint8_t bits = in.U8();
    if (bits & 1) font.setFamily(QString::fromUtf8(QByteArray::fromStdString(in.Text(24))));
    if (bits & 2) font.setPointSizeF(in.U8() % 2 ? in.R8() : in.Interesting());
    // QFont keeps one size, so an accepted pixel size replaces a point size set on the line above.
    if (bits & 4) font.setPixelSize(in.Interesting());
    if (bits & 8) font.setWeight(static_cast<QFont::Weight>(1 + in.U16() % 1000));
    font.setBold(bits & 16);
    font.setItalic(bits & 32);
    font.setUnderline(bits & 64);
    font.setStrikeOut(bits & 128);
    return font;
}

// Case 0 gives an invalid colour, and case 2 does so too when the text is no colour name that Qt
// knows. The remainder of 20 keeps the last case within Qt's global colours, 0 to 19.
QColor RandomColor(Bytes& in)
{
    switch (in.U8() % 4) {
    case 0: return {};
    case 1: return QColor::fromRgba(in.U32());
    case 2: return QColor(QString::fromUtf8(QByteArray::fromStdString(in.Text(12))));
    default: return QColor(Qt::GlobalColor(in.U8() % 20));
    }
}

// The kind is drawn without regard to the property that will receive it, so a date property may be
// handed a font or a text.
QVariant RandomVariant(Bytes& in)
{
    switch (in.U8() % 9) {
    case 0: return {};
    case 1: return in.Interesting();
    case 2: return in.R8();
    case 3: return bool(in.U8() & 1);
    case 4: return QString::fromUtf8(QByteArray::fromStdString(in.Text(16)));
    case 5: return RandomDate(in);
    case 6: return RandomQFont(in);
    case 7: return RandomColor(in);
    // The number need not be one of the enum's named values.
    default: return QVariant::fromValue(static_cast<CalendarWidget::FirstDayOfWeek>(in.Interesting()));
    }
}

// The names differ in digits, writing direction and first weekday, and the last one stands for no
// real language.
QLocale RandomLocale(Bytes& in)
{
    static const char* const kNames[] = {"C",     "en_US", "en_GB", "de_DE", "fr_FR", "ar_EG", "he_IL",
                                         "fa_IR", "ja_JP", "zh_CN", "th_TH", "hi_IN", "ru_RU", "xx_YY"};
    return QLocale(QString::fromLatin1(kNames[in.U8() % std::size(kNames)]));
}

// What the handlers do, chosen once per input.
struct Handlers {
    uint8_t veto = 0;     // 0 none, 1 refuse all, 2 refuse odd days, 3 narrow the range, 4 set another date
    uint8_t changed = 0;  // 0 none, 1 take the date away, 2 narrow the range, 3 delete the widget, 4 move a day
    uint8_t pick = 0;     // 0 none, 1 refuse every pick, 2 refuse ranges over a week, 3 change the mode, 4 clear
    // Handlers now running inside one another, counted across the signals that act on the widget.
    // They stand aside above 2, which ends chains such as "changed" 4: a move to the 14th leads to
    // the 15th, 16th and 17th, and the handler of the 17th does nothing.
    int depth = 0;
    bool refused = false;  // a handler refused a move since the date last moved
    // True once hasDateChanged has arrived in the current call; the entry function clears it
    // before each one.
    bool heard = false;
    bool lastHasDate = true;
};

// The widget is the context object of each connection, so the connections end with it. The lambdas
// hold the record by reference, so the record has to outlive the widget.
void Attach(CalendarWidget* widget, Handlers& handlers)
{
    QObject::connect(widget, &CalendarWidget::aboutToChangeDate, widget, [widget, &handlers](QDate date, bool* accept) {
        // Returning here leaves *accept as it came, so a move nested this deep is not refused by
        // this handler.
        if (handlers.depth > 2) return;
        ++handlers.depth;
        switch (handlers.veto) {
        case 1: *accept = false; break;
        // The 14th is accepted and the 15th refused. A null date has day 0 and counts as even, so
        // taking the date away is accepted.
        case 2: *accept = date.day() % 2 == 0; break;
        // The date being asked about falls five days before the new minimum: for 14 February 1997
        // the range becomes 19 February to 26 March.
        case 3: widget->setDateRange(date.addDays(5), date.addDays(40)); break;
        case 4: widget->setDate(date.addDays(3)); break;
        default: break;
        }
        // A refusal is remembered across later calls, until dateChanged reports a move. An
        // accepted request does not clear it, since being asked is not yet having moved.
        handlers.refused = handlers.refused || !*accept;
        --handlers.depth;
    });
    QObject::connect(widget, &CalendarWidget::dateChanged, widget, [widget, &handlers](QDate date, QDate) {
        // Cleared ahead of the depth test, so that a move made by a deeply nested handler counts
        // as well.
        handlers.refused = false;
        if (handlers.depth > 2) return;
        ++handlers.depth;
        switch (handlers.changed) {
        case 1: widget->setDate(QDate()); break;
        // The new range is centred on the date just set, so that date stays inside it.
        case 2: widget->setDateRange(date.addDays(-3), date.addDays(3)); break;
        case 3:
            // Deletion from a handler of the widget's own signal.
            if (bv::fuzz::Pending("delete-in-handler")) {
                widget->deleteLater();
            } else {
                // The entry function's QPointer becomes null here, which skips the checks and ends
                // its loop. The depth counter below belongs to the record outside the widget and
                // is still there to be lowered.
                delete widget;
            }
            break;
        case 4: widget->setDate(date.addDays(1)); break;
        default: break;
        }
        --handlers.depth;
    });
    QObject::connect(widget, &CalendarWidget::aboutToChangeSelection, widget,
                     [widget, &handlers](QDate start, QDate end, const QList<QDate>&, bool* accept) {
                         if (handlers.depth > 2) return;
                         ++handlers.depth;
                         switch (handlers.pick) {
                         case 1: *accept = false; break;
                         // Seven days are the most that pass: the 1st to the 7th is a distance of
                         // 6, the 1st to the 8th is 7 and refused. A selection without both ends
                         // has no length to measure and is accepted.
                         case 2: *accept = !start.isValid() || !end.isValid() || start.daysTo(end) < 7; break;
                         // Changes the mode while the widget is still asking about a pick made
                         // under the old one.
                         case 3: widget->setSelectionMode(CalendarWidget::MultipleDates); break;
                         default: break;
                         }
                         --handlers.depth;
                     });
    QObject::connect(widget, &CalendarWidget::selectionChanged, widget, [widget, &handlers] {
        // Clearing can raise this same signal again, so the depth limit is needed here too.
        if (handlers.depth > 2 || handlers.pick != 4) return;
        ++handlers.depth;
        widget->clearSelection();
        --handlers.depth;
    });
    // Has no depth limit, unlike the others: it only records, and skipping a nested signal would
    // leave lastHasDate behind the widget.
    QObject::connect(widget, &CalendarWidget::hasDateChanged, widget, [&handlers](bool hasDate) {
        handlers.heard = true;
        handlers.lastHasDate = hasDate;
    });
}

void CheckSelection(const CalendarWidget& widget, const std::string& after)
{
    const auto [start, end] = widget.selectedRange();
    // The ends are either both valid or both null; a half-open range fails. A single day, with
    // start equal to end, passes.
    Check(start.isValid() == end.isValid() && (!start.isValid() || start <= end), "a range out of order after " + after);
    // A range the whole date model long is a legal pick; listing its days is not what is tested here.
    if (start.isValid() && start.daysTo(end) > 400) return;
    const QList<QDate> dates = widget.selectedDates();
    // The comparison is strict, so a day listed twice fails as well as one out of order.
    for (qsizetype i = 1; i < dates.size(); ++i) Check(dates[i - 1] < dates[i], "picked days out of order after " + after);
    switch (widget.selectionMode()) {
    case CalendarWidget::NoSelection: Check(dates.isEmpty(), "days picked without a mode that picks after " + after); break;
    case CalendarWidget::SingleDate:
        // In this mode the pick follows the date itself: one entry with a date, an empty list
        // without.
        Check(dates == (widget.hasDate() ? QList<QDate>{widget.date()} : QList<QDate>{}),
              "the single pick is not the date after " + after);
        break;
    default:
        // The modes left over may have picks without a range, so the ends are compared only when
        // there is one.
        if (start.isValid()) {
            Check(!dates.isEmpty() && dates.front() == start && dates.back() == end,
                  "the range's ends are not its first and last day after " + after);
        }
        break;
    }
}

void CheckState(const CalendarWidget& widget, const Handlers& handlers, const std::string& after)
{
    const QDate date = widget.date();
    const QDate minimum = widget.minimumDate();
    const QDate maximum = widget.maximumDate();
    Check(widget.hasDate() == date.isValid(), "hasDate disagrees with date after " + after);
    Check(minimum.isValid() && maximum.isValid() && minimum <= maximum,
          "range " + minimum.toString(Qt::ISODate).toStdString() + ".." + maximum.toString(Qt::ISODate).toStdString() +
              " after " + after);
    // A veto handler that narrows the range lets the move it was asked about out of it (the fault
    // "range-in-veto").
    const bool rangeMovedInVeto = handlers.veto == 3 && bv::fuzz::Pending("range-in-veto");
    if (date.isValid() && !handlers.refused && !rangeMovedInVeto) {
        Check(minimum <= date && date <= maximum,
              "date " + date.toString(Qt::ISODate).toStdString() + " outside " + minimum.toString(Qt::ISODate).toStdString() +
                  ".." + maximum.toString(Qt::ISODate).toStdString() + " after " + after);
    }
    // A call that raised no hasDateChanged is not judged by this test; hasDate was already
    // compared with the date above.
    if (handlers.heard) {
        Check(handlers.lastHasDate == widget.hasDate(), "the last hasDateChanged is not hasDate after " + after);
    }
    CheckSelection(widget, after);
    const QSize months = widget.monthsShown();
    // Both sides and the product are limited: 4 by 3 is 12 and passes, 4 by 4 is 16 and fails
    // although each side is allowed.
    Check(months.width() >= 1 && months.width() <= 4 && months.height() >= 1 && months.height() <= 4 &&
              months.width() * months.height() <= 12,
          "more months than the calendar shows after " + after);
    const QDate first(widget.yearShown(), widget.monthShown(), 1);
    // Without a date the first month shown stands in for it.
    const QDate focus = date.isValid() ? date : first;
    const int count = months.width() * months.height();
    // The end is exclusive. With February 1997 first and two months shown, 31 March is inside and
    // 1 April is not. A widget without a date passes whatever it shows.
    Check((first.isValid() && first <= focus && focus < first.addMonths(count)) || !widget.hasDate(),
          "the date is not in the months shown after " + after);
}

// One call on the widget; returns what it was, for the reports.
std::string Call(CalendarWidget& widget, Bytes& in)
{
    // The numbers 26 and 27 have no case of their own and go to the default, so that call is drawn
    // twice as often as most.
    switch (in.U8() % 35) {
    case 0: widget.setDate(RandomDate(in)); return "setDate";
    case 1: {
        // Read into a variable first, because C++ leaves the order in which arguments are
        // evaluated open; the same bytes must give the same call when an input is replayed.
        const QDate minimum = RandomDate(in);
        widget.setDateRange(minimum, RandomDate(in));
        return "setDateRange";
    }
    case 2: widget.setMinimumDate(RandomDate(in)); return "setMinimumDate";
    case 3: widget.setMaximumDate(RandomDate(in)); return "setMaximumDate";
    case 4: widget.setFirstDayOfWeek(static_cast<CalendarWidget::FirstDayOfWeek>(in.Interesting())); return "setFirstDayOfWeek";
    case 5: widget.setDayNameFormat(static_cast<CalendarWidget::DayNameFormat>(in.Interesting())); return "setDayNameFormat";
    case 6: widget.setWeekNumbering(static_cast<CalendarWidget::WeekNumbering>(in.Interesting())); return "setWeekNumbering";
    case 7: widget.setDayFont(RandomQFont(in)); return "setDayFont";
    case 8: widget.setDayNameFont(RandomQFont(in)); return "setDayNameFont";
    case 9: widget.setDayColor(RandomColor(in)); return "setDayColor";
    case 10: widget.setDayNameColor(RandomColor(in)); return "setDayNameColor";
    case 11: {
        // One byte sets all eight switches, off as well as on: 9 shows the navigation buttons,
        // locks the widget and turns the other six off.
        const uint8_t bits = in.U8();
        widget.setNavigationButtonsShown(bits & 1);
        widget.setMonthReadOnly(bits & 2);
        widget.setYearReadOnly(bits & 4);
        widget.setLocked(bits & 8);
        widget.setPageKeysMoveMonths(bits & 16);
        widget.setTodayMarked(bits & 32);
        widget.setWeekNumbersShown(bits & 64);
        widget.setPaletteColors(bits & 128);
        return "the switches";
    }
    case 12: {
        const int day = in.Interesting();
        const bool on = in.U8() & 1;
        widget.setDayBold(day, on);
        // Italic gets the opposite of bold, so each call sets one and clears the other for the
        // same day number, which may be out of range.
        widget.setDayItalic(day, !on);
        (void)widget.dayBold(day);
        (void)widget.dayItalic(day);
        return "setDayBold";
    }
    case 13: {
        QTextCharFormat format;
        // Only the attributes whose bits are set are put in the format; a byte of 0 passes one
        // with nothing set.
        const uint8_t bits = in.U8();
        if (bits & 1) format.setForeground(RandomColor(in));
        if (bits & 2) format.setBackground(RandomColor(in));
        if (bits & 4) format.setFontWeight(in.Interesting());
        if (bits & 8) format.setFontItalic(true);
        if (bits & 16) format.setFontUnderline(true);
        const QDate date = RandomDate(in);
        widget.setDateTextFormat(date, format);
        (void)widget.dateTextFormat(date);
        (void)widget.dateTextFormat();
        return "setDateTextFormat";
    }
    case 14: widget.refresh(); return "refresh";
    case 15: {
        const int width = in.U16() % kMostSide;
        widget.resize(width, in.U16() % kMostSide);
        return "resize";
    }
    case 16: widget.setLocale(RandomLocale(in)); return "setLocale";
    case 17: widget.setLayoutDirection(in.U8() & 1 ? Qt::RightToLeft : Qt::LeftToRight); return "setLayoutDirection";
    case 18: {
        // Read as signed numbers, the coordinates can lie on any side of the widget, negative ones
        // included.
        const QPoint point(static_cast<int16_t>(in.U16()), static_cast<int16_t>(in.U16()));
        const CalendarWidget::HitResult hit = widget.hitTest(point);
        // Only a hit in the dates area must carry a date; elsewhere a null one is accepted.
        Check(hit.area != CalendarWidget::Area::Dates || hit.date.isValid(), "a hit on the dates without a date");
        return "hitTest";
    }
    case 19: {
        const QMetaObject& meta = *widget.metaObject();
        // Counts from the class's own first property, leaving out those inherited from QWidget and
        // QObject. The test below keeps the remainder from dividing by zero.
        const int count = meta.propertyCount() - meta.propertyOffset();
        if (count > 0) {
            const QMetaProperty property = meta.property(meta.propertyOffset() + in.U8() % count);
            widget.setProperty(property.name(), RandomVariant(in));
            return std::string("setProperty ") + property.name();
        }
        return "setProperty";
    }
    case 20:
    case 21: {
        static constexpr Qt::Key kKeys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                            Qt::Key_Home,   Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown,
                                            Qt::Key_Return, Qt::Key_Tab,   Qt::Key_Escape, Qt::Key_1};
        const Qt::Key key = kKeys[in.U8() % std::size(kKeys)];
        // Qt's Shift, Control and Alt flags are three neighbouring bits starting at bit 25, so 5
        // means Shift with Alt.
        const auto modifiers = Qt::KeyboardModifiers(Qt::KeyboardModifier((in.U8() & 7) << 25));
        // The key goes either to the widget or to its focus proxy; without a proxy nothing is
        // sent.
        QWidget* target = in.U8() & 1 ? widget.focusProxy() : &widget;
        if (target) QTest::keyClick(target, key, modifiers);
        return "a key";
    }
    case 22: {
        // One event at a time, as the window system delivers them: a handler of the first may have
        // deleted the widget, and QTest's own click would go on with the window it was given.
        QPointer<QWidget> window = widget.controlWindow();
        // Adding 1 reaches the point just past the edge and keeps the remainder valid for a widget
        // of width or height 0.
        const QPoint point(in.U16() % (widget.width() + 1), in.U16() % (widget.height() + 1));
        const bool twice = in.U8() & 1;
        if (window) QTest::mousePress(window, Qt::LeftButton, {}, point);
        if (window) QTest::mouseRelease(window, Qt::LeftButton, {}, point);
        if (twice && window) QTest::mouseDClick(window, Qt::LeftButton, {}, point);
        if (twice && window) QTest::mouseRelease(window, Qt::LeftButton, {}, point);
        return "a click";
    }
    case 23: (void)widget.grab(); return "a paint";
    case 24: widget.setHidden(in.U8() & 1); return "setHidden";
    case 25:
        (void)widget.sizeHint();
        (void)widget.minimumSizeHint();
        (void)widget.dayFont();
        (void)widget.dayNameFont();
        return "the getters";
    case 28: widget.setSelectionMode(static_cast<CalendarWidget::SelectionMode>(in.Interesting())); return "setSelectionMode";
    case 29: widget.setMaximumRangeLength(in.Interesting()); return "setMaximumRangeLength";
    case 30: {
        const QDate start = RandomDate(in);
        // The signed byte puts the end from 128 days before the start to 127 after it, so reversed
        // ranges are tried too. A null start gives a null end.
        widget.setSelectedRange(start, in.U8() & 1 ? RandomDate(in) : start.addDays(static_cast<int8_t>(in.U8())));
        return "setSelectedRange";
    }
    case 31: {
        if (in.U8() & 1) {
            widget.setRangeStart(RandomDate(in));
            return "setRangeStart";
        }
        widget.setRangeEnd(RandomDate(in));
        return "setRangeEnd";
    }
    case 32: {
        QList<QDate> dates;
        // Up to seven dates, possibly null, repeated or unsorted; CheckSelection expects whatever
        // the widget keeps of them to be in order.
        for (int n = in.U8() % 8; n > 0; --n) dates.append(RandomDate(in));
        if (in.U8() & 1) {
            widget.setSelectedDates(dates);
            return "setSelectedDates";
        }
        widget.clearSelection();
        return "clearSelection";
    }
    case 33: {
        // A drag with a modifier, one event at a time for the same reason as the click's.
        QPointer<QWidget> window = widget.controlWindow();
        // Two bits here, so a drag has Shift, Control, both or neither, but not Alt.
        const auto modifiers = Qt::KeyboardModifiers(Qt::KeyboardModifier((in.U8() & 3) << 25));
        const QPoint from(in.U16() % (widget.width() + 1), in.U16() % (widget.height() + 1));
        const QPoint to(in.U16() % (widget.width() + 1), in.U16() % (widget.height() + 1));
        if (window) QTest::mousePress(window, Qt::LeftButton, modifiers, from);
        if (window) QTest::mouseMove(window, to);
        if (window) QTest::mouseRelease(window, Qt::LeftButton, modifiers, to);
        return "a drag";
    }
    case 34: {
        const int columns = in.Interesting();
        // Either side may be zero, negative or huge; CheckState then requires the widget to show 1
        // to 4 months each way.
        widget.setMonthsShown(QSize(columns, in.Interesting()));
        return "setMonthsShown";
    }
    default: {
        const QDate date = widget.date().isValid() ? widget.date() : QDate(1997, 2, 14);
        // Both ends lie within 128 days of the date but are drawn separately, so the range may be
        // reversed or leave the date out.
        widget.setDateRange(date.addDays(static_cast<int8_t>(in.U8())), date.addDays(static_cast<int8_t>(in.U8())));
        return "a range near the date";
    }
    }
}

}  // namespace

// Sets up one widget per input and applies calls until 24 are made, the input is used up or the
// widget is gone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    Handlers handlers;
    handlers.veto = in.U8() % 5;
    handlers.changed = in.U8() % 5;
    handlers.pick = in.U8() % 5;
    QPointer<CalendarWidget> widget = new CalendarWidget;
    // A fixed locale keeps a run from depending on the settings of the machine.
    widget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    widget->setDate(QDate(1997, 2, 14));
    // Attached after the starting date is set, so no handler can refuse that date or delete the
    // widget before the first call. It also makes lastHasDate, which starts as true, agree with
    // the widget.
    Attach(widget, handlers);
    if (in.U8() & 1) widget->show();
    for (int i = 0; i < kMostCalls && !in.Empty() && widget; ++i) {
        handlers.heard = false;
        const std::string what = Call(*widget, in);
        // No event loop runs here, so a deleteLater from a handler would stay pending unless it is
        // delivered now, before the widget is looked at again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (widget) CheckState(*widget, handlers, what);
    }
    // Does nothing when a handler has already deleted the widget. Otherwise the widget goes first,
    // while the record its handlers refer to still exists.
    delete widget.data();
    return 0;
}
