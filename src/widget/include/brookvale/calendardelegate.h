// brookvale::CalendarDelegate: the item delegate to use where a CalendarWidget edits a model's
// date that may be NULL (a QDataWidgetMapper over a SQL table, an item view).
//
// Qt's own delegate writes the model's value into the editor's USER property, and Qt 6 cannot
// convert a NULL string to a QDate, so the write fails and the calendar keeps the previous row's
// date, which the next submit stores in the NULL row. This delegate gives the calendar no date
// for a NULL (or any value that is no date) and, while the calendar holds no date, writes back
// nothing for a row that is NULL and a NULL of the column's type for one that is not. Other
// editors are left to QStyledItemDelegate.
#pragma once

#include <QStyledItemDelegate>

namespace brookvale {

class CalendarDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

}  // namespace brookvale
