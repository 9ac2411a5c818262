/*
 * Edits one appointment at a time through a form bound to the row selected in a table. Selecting a
 * row moves the mapper, which fills the title, the calendar and the date field from the model; the
 * two date widgets then copy each user change to one another. Edits wait in the widgets, then in
 * the model, and reach the database only through save(). Both the mapper and the model are
 * therefore set to manual submit, and m_loading tells a row being loaded from a change by the
 * user.
 */
#include "appointments_window.h"

#include <QDataWidgetMapper>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <brookvale/calendardelegate.h>
#include <brookvale/calendarwidget.h>
#include <brookvale/dateedit.h>

#include "appointment_store.h"

namespace appointments {

AppointmentsWindow::AppointmentsWindow(const QSqlDatabase& db, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(tr("Appointments"));
    m_model = new QSqlTableModel(this, db);
    m_model->setTable(kTable);
    // Changed cells stay cached in the model until submitAll() in save(); moving to another row
    // writes nothing.
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // Only takes effect at the next select(), so it comes before it. The id order also keeps row
    // numbers steady across the reload after a save.
    m_model->setSort(kId, Qt::AscendingOrder);
    m_model->setHeaderData(kTitle, Qt::Horizontal, tr("Title"));
    m_model->setHeaderData(kDate, Qt::Horizontal, tr("Date"));
    m_model->select();

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    m_table = new QTableView;
    m_table->setObjectName("appointmentTable");
    m_table->setModel(m_model);
    m_table->hideColumn(kId);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);  // the form edits
    m_table->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(m_table, 1);

    auto* form = new QFormLayout;
    m_title = new QLineEdit;
    m_title->setObjectName("titleEdit");
    m_calendar = new brookvale::CalendarWidget;
    m_calendar->setObjectName("dateCalendar");
    m_calendar->setFirstDayOfWeek(brookvale::CalendarWidget::FirstDayOfWeek::Monday);
    m_dateField = new brookvale::DateEdit;
    m_dateField->setObjectName("dateField");
    m_dateField->setFirstDayOfWeek(brookvale::CalendarWidget::FirstDayOfWeek::Monday);
    m_dateField->setPlaceholderText(tr("not fixed yet"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_dateField, 0, Qt::AlignTop);
    dates->addWidget(m_calendar);
    dates->addStretch(1);
    form->addRow(tr("&Title:"), m_title);
    auto* dateLabel = new QLabel(tr("&Date:"));
    dateLabel->setBuddy(m_dateField);
    form->addRow(dateLabel, dates);
    column->addLayout(form);
    m_save = new QPushButton(tr("&Save"));
    m_save->setObjectName("saveButton");
    column->addWidget(m_save, 0, Qt::AlignRight);
    setCentralWidget(central);

    // No property name is given: the delegate finds the calendar's USER property `date`. The
    // calendar's delegate keeps a NULL date NULL, which Qt's own cannot hand to the calendar,
    // shows a stored weekend that the veto below would refuse, and writes back only a date the
    // user changed.
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_model);
    m_mapper->setItemDelegate(new brookvale::CalendarDelegate(m_mapper));
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapper->addMapping(m_title, kTitle);
    m_mapper->addMapping(m_calendar, kDate);
    m_mapper->addMapping(m_dateField, kDate);

    // Each shows what the user picks in the other; a row being loaded sets both itself.
    connect(m_calendar, &brookvale::CalendarWidget::dateChanged, this, [this](QDate date) {
        // Without the m_loading test, filling one widget from a new row would push its date into
        // the other in the middle of the load.
        if (!m_loading) m_dateField->setDate(date);
    });
    connect(m_dateField, &brookvale::DateEdit::dateChanged, this, [this](QDate date) {
        if (!m_loading) m_calendar->setDate(date);
    });
    const auto noWeekends = [this](QDate date, bool* accept) {
        // Qt numbers the days from Monday = 1, so >= Saturday (6) catches 6 and 7. An invalid date
        // means "not fixed yet" and passes, so an appointment can lose its date.
        if (date.isValid() && date.dayOfWeek() >= Qt::Saturday) {
            *accept = false;
            statusBar()->showMessage(tr("No appointments at weekends: %1 is a %2.")
                                         .arg(QLocale().toString(date, QLocale::ShortFormat),
                                              QLocale().dayName(date.dayOfWeek())),
                                     5000);
        }
    };
    connect(m_calendar, &brookvale::CalendarWidget::aboutToChangeDate, this, noWeekends);
    connect(m_dateField, &brookvale::DateEdit::aboutToChangeDate, this, noWeekends);
    // Connected after setModel(), which gives the table a new selection model; a connection to the
    // earlier one would miss the row changes.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showRow(current.row()); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Runs after the connection above, so that selecting the first row also fills the form.
    if (m_model->rowCount() > 0) {
        m_table->selectRow(0);
    }
    statusBar()->showMessage(tr("%1 appointments in %2").arg(m_model->rowCount()).arg(db.databaseName()));
}

void AppointmentsWindow::showRow(int row)
{
    m_loading = true;
    // Fills all mapped widgets before returning, so the flag covers exactly the signals of the
    // load. A row of -1 (no current row) is ignored by the mapper.
    m_mapper->setCurrentIndex(row);
    m_loading = false;
}

bool AppointmentsWindow::save()
{
    // Read before submitAll(), which reloads the model on success and so clears the table's
    // selection.
    const int row = m_mapper->currentIndex();
    // Two stages: the mapper moves the form into the model's cache, then submitAll() writes the
    // cache to the database. If the first fails, the second is not tried.
    if (!m_mapper->submit() || !m_model->submitAll()) {
        statusBar()->showMessage(tr("Not saved: %1").arg(m_model->lastError().text()));
        // Drops the cached edits, so that a refused change is not sent again with the next save.
        m_model->revertAll();
        return false;
    }
    // Selecting the row again makes it current, which runs showRow() and points the mapper back at
    // the saved appointment.
    m_table->selectRow(row);
    statusBar()->showMessage(tr("Saved."), 3000);
    return true;
}

}  // namespace appointments
