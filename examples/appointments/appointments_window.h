// The appointments window: the table above, a form for the selected row below, Save to write it.
// The form's calendar is bound to the date column by its USER property; its veto refuses weekends.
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
}

namespace appointments {

class AppointmentsWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AppointmentsWindow(const QSqlDatabase& db, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    brookvale::CalendarWidget* calendar() const { return m_calendar; }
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
    QPushButton* m_save{};
    QDataWidgetMapper* m_mapper{};
};

}  // namespace appointments
