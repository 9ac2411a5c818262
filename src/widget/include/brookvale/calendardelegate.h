// brookvale::CalendarDelegate: the item delegate to use where a CalendarWidget or a DateEdit edits
// a model's date (a QDataWidgetMapper over a SQL table, an item view).
//
// Loading a row shows the date it holds as stored, without asking the veto: a row is no change
// the user asked for. A value the calendar cannot show (NULL, a text that is no date, a number,
// a blob, a date outside the years 100..9999 or outside the date range) leaves it with no date
// (hasDate() false), never with the previous row's. A date is read from a QDate, a QDateTime
// and a text that begins with an ISO 8601 date ("2024-05-18", "2024-05-18T10:00:00", as SQL
// drivers hand DATE and DATETIME columns over).
//
// Writing back writes only when the calendar's date differs from what the stored value shows:
// an untouched value, whatever it is, stays as stored. A changed date keeps the rest of what
// was stored (the time of a date-time, what follows a text's leading date); an editor the user or
// code left with no date writes a NULL of the column's type. Other editors are QStyledItemDelegate's.
#pragma once

#include <QStyledItemDelegate>

#include <brookvale/export.h>

namespace brookvale {

class CalendarWidget;

class BROOKVALE_WIDGET_EXPORT CalendarDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// With an end column (a column of the same model), a CalendarWidget in Range or Week mode
    /// edits a range instead of its date: the mapped column holds the first day, this one the
    /// last; a NULL last day is a range still open, which the next click ends, and a range the
    /// user left open is written back with a NULL last day. Both are read as the date is and
    /// written only where they changed; loading a row asks no veto and shows the first day's
    /// month. -1 (the default) edits the date.
    void setRangeEndColumn(int column) { m_rangeEndColumn = column; }
    /// \copydoc setRangeEndColumn
    int rangeEndColumn() const { return m_rangeEndColumn; }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    bool isEditingRange(const CalendarWidget& calendar) const;
    void writeRange(const CalendarWidget& calendar, QAbstractItemModel* model, const QModelIndex& index) const;

    int m_rangeEndColumn{-1};
};

}  // namespace brookvale
