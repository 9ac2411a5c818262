#include "brookvale/calendardelegate.h"

#include "brookvale/calendarwidget.h"

namespace brookvale {

namespace {

// The model's date, or an invalid QDate for NULL and for what is no date.
QDate DateOf(const QVariant& value)
{
    if (value.isNull() || !value.canConvert<QDate>()) {
        return QDate();
    }
    return value.toDate();
}

}  // namespace

void CalendarDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* calendar = qobject_cast<CalendarWidget*>(editor);
    if (!calendar) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    calendar->setDate(DateOf(index.data(Qt::EditRole)));
}

void CalendarDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* calendar = qobject_cast<CalendarWidget*>(editor);
    if (!calendar || calendar->hasDate()) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QVariant stored = index.data(Qt::EditRole);
    if (!stored.isNull()) {
        model->setData(index, QVariant(stored.metaType()), Qt::EditRole);
    }
}

}  // namespace brookvale
