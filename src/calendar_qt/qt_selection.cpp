/*
 * Translates between the Calendar's picked days, kept as serials, and QDate. The readers take the
 * calendar's current selection on each call, so no state is held here. The setters for a single
 * end combine it with the other end already picked: SelectRangeOf gets the pair when both are
 * known, OpenRangeAt the start when it stands alone. Dates pass IsInControlRange before they are
 * turned into a selection.
 */
#include "calendar_qt/qt_selection.h"

#include <QMouseEvent>

#include <algorithm>
#include <set>

#include "control/calendar.h"
#include "host/qt/qt_text_box.h"
#include "host/qt/qt_values.h"

namespace bv {

OfferedDays OfferedDaysOf(const DaySelection& proposed)
{
    OfferedDays offered;
    if (proposed.HasRange) {
        offered.start = DateOfSerial(proposed.Start);
        offered.end = DateOfSerial(proposed.End);
    } else if (!proposed.Dates.empty()) {
        for (const int32_t date : proposed.Dates) offered.dates.append(DateOfSerial(date));
        offered.start = offered.dates.front();
        offered.end = offered.dates.back();
    }
    return offered;
}

QPair<QDate, QDate> SelectedRangeOf(const Calendar& calendar)
{
    const DaySelection& picked = calendar.Selection();
    if (!picked.HasRange) return {};
    return {DateOfSerial(picked.Start), DateOfSerial(picked.End)};
}

QDate RangeEndOf(const Calendar& calendar)
{
    const DaySelection& picked = calendar.Selection();
    // An open range holds its start as End too, so without the IsOpen test it would read as a
    // finished one-day range.
    return picked.HasRange && !picked.IsOpen ? DateOfSerial(picked.End) : QDate();
}

QList<QDate> PickedDaysOf(const Calendar& calendar)
{
    QList<QDate> dates;
    const SelectionMode mode = calendar.Options().Selection;
    if (mode == SelectionMode::SingleDate || mode == SelectionMode::NoSelection) return dates;
    const DaySelection& picked = calendar.Selection();
    if (picked.HasRange) {
        // Both ends count: Start 100 and End 102 give three days, and an open range gives its one
        // day.
        for (double day = picked.Start; day <= picked.End; ++day) dates.append(DateOfSerial(day));
    } else {
        for (const int32_t day : picked.Dates) dates.append(DateOfSerial(day));
    }
    return dates;
}

namespace {

// The start alone: a range still open, which the next click or end closes.
void OpenRangeAt(Calendar& calendar, const QDate& start)
{
    // In another mode, or on an unavailable day, the selection stays as it was.
    if (calendar.Options().Selection != SelectionMode::Range || !calendar.IsAvailableDate(SerialOfDate(start))) return;
    DaySelection open;
    open.HasRange = open.IsOpen = true;
    open.Start = open.End = open.Anchor = SerialOfDate(start);
    calendar.SetSelection(open);
}

}  // namespace

bool SelectRangeOf(Calendar& calendar, const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid()) {
        calendar.ClearSelection();
        // Clearing may be refused, so the answer is read back from the calendar.
        return calendar.Selection().IsEmpty();
    }
    if (!IsInControlRange(start) || !IsInControlRange(end)) return false;
    // The range already picked keeps the day the user's Shift extends from: a binding that
    // writes back what it read changes nothing.
    const DaySelection& picked = calendar.Selection();
    const double first = std::min(SerialOfDate(start), SerialOfDate(end));
    const double last = std::max(SerialOfDate(start), SerialOfDate(end));
    if (picked.HasRange && !picked.IsOpen && picked.Start == first && picked.End == last) return true;
    return calendar.SelectRange(first, last);
}

void SetRangeStartOf(Calendar& calendar, const QDate& start)
{
    if (!start.isValid() || !IsInControlRange(start)) {
        calendar.ClearSelection();
        return;
    }
    const QDate end = RangeEndOf(calendar);
    // With the end on the 10th, a start on the 5th gives 5 to 10; a start on the 12th drops that
    // end and opens a new range.
    if (end.isValid() && end >= start)
        SelectRangeOf(calendar, start, end);
    else
        OpenRangeAt(calendar, start);
}

void SetRangeEndOf(Calendar& calendar, const QDate& end)
{
    const QDate start = SelectedRangeOf(calendar).first;
    // An end needs a start picked before it; alone it is ignored.
    if (!start.isValid()) return;
    // Losing the end reopens the range at its start, while an end before the start is swapped by
    // SelectRangeOf.
    if (!end.isValid() || !IsInControlRange(end))
        OpenRangeAt(calendar, start);
    else
        SelectRangeOf(calendar, start, end);
}

bool SelectDatesOf(Calendar& calendar, const QList<QDate>& dates)
{
    // The set sorts the days and drops duplicates; with no usable date it is passed on empty.
    std::set<int32_t> serials;
    for (const QDate& date : dates)
        if (IsInControlRange(date)) serials.insert(static_cast<int32_t>(SerialOfDate(date)));
    return calendar.SelectDates(serials);
}

void PassDragEvent(Calendar& calendar, const QMouseEvent& event)
{
    const QPointF at = event.position();
    const auto x = static_cast<float>(at.x());
    const auto y = static_cast<float>(at.y());
    const int16_t shift = ShiftBitsOf(event.modifiers());
    if (event.type() == QEvent::MouseMove)
        calendar.MouseMove((event.buttons() & Qt::LeftButton) ? 1 : 0, shift, x, y);
    else if (event.type() == QEvent::MouseButtonRelease)
        calendar.MouseUp(1, shift, x, y);
}

}  // namespace bv
