// The picked days of the selection modes as Qt's dates, for the Qt faces of the control (the
// widget, the QML type): what each face reads and sets goes through these, so that both take the
// same calls to the control and keep to the same rules.
#pragma once

#include <QDate>
#include <QList>
#include <QPair>

#include "platform/export.h"

class QMouseEvent;

namespace bv {

class Calendar;
struct DaySelection;

// What a veto is offered: a range (start, end), or the days of a set with start and end their
// first and last; all invalid or empty for nothing picked.
struct OfferedDays {
    QDate start;
    QDate end;
    QList<QDate> dates;
};
BV_EXPORT OfferedDays OfferedDaysOf(const DaySelection& proposed);

// The range's first and last day, both invalid while none is picked.
BV_EXPORT QPair<QDate, QDate> SelectedRangeOf(const Calendar& calendar);
// The last day, invalid also while the range is still open.
BV_EXPORT QDate RangeEndOf(const Calendar& calendar);
// The days picked in Range, MultipleDates and Week; none in the other modes.
BV_EXPORT QList<QDate> PickedDaysOf(const Calendar& calendar);

// A range through the veto, its ends in either order; invalid ends pick nothing. True when the
// calendar then holds what was asked.
BV_EXPORT bool SelectRangeOf(Calendar& calendar, const QDate& start, const QDate& end);
// The ends one at a time, as a binding sets them: a start with no end after it is a range still
// open (Range mode only, on a day the user could pick), which the next click or end closes.
BV_EXPORT void SetRangeStartOf(Calendar& calendar, const QDate& start);
BV_EXPORT void SetRangeEndOf(Calendar& calendar, const QDate& end);
// The days of MultipleDates, through the veto; those outside the control's years are left out.
BV_EXPORT bool SelectDatesOf(Calendar& calendar, const QList<QDate>& dates);

// A move or release of the mouse on the control's surface, where a drag spans a range; the
// press went to the control as every press does.
BV_EXPORT void PassDragEvent(Calendar& calendar, const QMouseEvent& event);

}  // namespace bv
