#include "brookvale/calendardelegate.h"

#include <QDateTime>

#include "brookvale/calendarwidget.h"
#include "brookvale/dateedit.h"

namespace brookvale {

namespace {

// The date a stored value holds, or an invalid QDate. Qt's ISO 8601 reading of a text takes its
// first ten characters (year, separator, month, separator, day) when no digit follows them.
QDate StoredDateOf(const QVariant& value)
{
    if (value.isNull()) {
        return QDate();
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    case QMetaType::QString: return QDate::fromString(value.toString(), Qt::ISODate);
    default: return QDate();
    }
}

// What to store for a changed date: the stored value with its date replaced where it held one,
// else the date itself, as Qt's own delegate writes the calendar's USER property.
QVariant ValueWithDate(const QVariant& stored, const QDate& date)
{
    if (!date.isValid()) {
        return QVariant(stored.metaType());  // NULL, of the column's type
    }
    if (StoredDateOf(stored).isValid()) {
        if (stored.metaType().id() == QMetaType::QDateTime) {
            QDateTime dateTime = stored.toDateTime();
            dateTime.setDate(date);
            return dateTime;
        }
        if (stored.metaType().id() == QMetaType::QString) {
            const QString text = stored.toString();
            return date.toString(u"yyyy") + text.at(4) + date.toString(u"MM") + text.at(7) + date.toString(u"dd") +
                   text.mid(10);
        }
    }
    return date;
}

}  // namespace

void CalendarDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* field = qobject_cast<DateEdit*>(editor)) {
        field->showStoredDate(StoredDateOf(index.data(Qt::EditRole)));
        return;
    }
    auto* calendar = qobject_cast<CalendarWidget*>(editor);
    if (!calendar) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    if (isEditingRange(*calendar)) {
        calendar->showStoredRange(StoredDateOf(index.data(Qt::EditRole)),
                                  StoredDateOf(index.siblingAtColumn(m_rangeEndColumn).data(Qt::EditRole)));
        return;
    }
    calendar->showStoredDate(StoredDateOf(index.data(Qt::EditRole)));
}

void CalendarDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariant stored = index.data(Qt::EditRole);
    QDate date;  // invalid while the editor holds no date
    QDate shown;
    if (auto* field = qobject_cast<DateEdit*>(editor)) {
        date = field->date();
        shown = field->storedDateShown(StoredDateOf(stored));
    } else if (auto* calendar = qobject_cast<CalendarWidget*>(editor)) {
        if (isEditingRange(*calendar)) {
            writeRange(*calendar, model, index);
            return;
        }
        date = calendar->date();
        shown = calendar->storedDateShown(StoredDateOf(stored));
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (date == shown) {
        return;  // what the row shows: nothing to write
    }
    model->setData(index, ValueWithDate(stored, date), Qt::EditRole);
}

bool CalendarDelegate::isEditingRange(const CalendarWidget& calendar) const
{
    const CalendarWidget::SelectionMode mode = calendar.selectionMode();
    return m_rangeEndColumn >= 0 && (mode == CalendarWidget::Range || mode == CalendarWidget::Week);
}

void CalendarDelegate::writeRange(const CalendarWidget& calendar, QAbstractItemModel* model,
                                  const QModelIndex& index) const
{
    const QModelIndex endIndex = index.siblingAtColumn(m_rangeEndColumn);
    const QVariant storedStart = index.data(Qt::EditRole);
    const QVariant storedEnd = endIndex.data(Qt::EditRole);
    const QDate start = calendar.rangeStart();
    const QDate end = calendar.rangeEnd();
    // Only what changed is written, so that an untouched value stays as stored.
    if (start != StoredDateOf(storedStart)) model->setData(index, ValueWithDate(storedStart, start), Qt::EditRole);
    if (end != StoredDateOf(storedEnd)) model->setData(endIndex, ValueWithDate(storedEnd, end), Qt::EditRole);
}

}  // namespace brookvale
