// The appointments window: the table above, a form for the selected row below, Save to write it.
// The form's calendar and, beside it, a date field to type the date into are both bound to the
// date column by their USER property and follow each other; one veto refuses weekends for both.
#pragma once

#include <QMainWindow>
#include <QSqlDatabase>

class QDataWidgetMapper;
class QLineEdit;
class QPushButton;
class QSqlTableModel;
class QTableView;

namespace brookvale {
class CalendarWidget;
class DateEdit;
}

namespace appointments {

class AppointmentsWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AppointmentsWindow(const QSqlDatabase& db, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    brookvale::CalendarWidget* calendar() const { return m_calendar; }
    brookvale::DateEdit* dateField() const { return m_dateField; }
    QLineEdit* titleEdit() const { return m_title; }

    // Writes the form into its row and the rows into the file; false, with the reason in the
    // status bar, when the database refuses.
    bool save();

private:
    void showRow(int row);

    QSqlTableModel* m_model{};
    QTableView* m_table{};
    QLineEdit* m_title{};
    brookvale::CalendarWidget* m_calendar{};
    brookvale::DateEdit* m_dateField{};
    QPushButton* m_save{};
    QDataWidgetMapper* m_mapper{};
    bool m_loading{};  // the mapper filling the form from a row
};

}  // namespace appointments
