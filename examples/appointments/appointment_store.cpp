/*
 * Puts a SQLite file behind a named Qt connection, ready for the window's table model. OpenStore
 * creates the folder and the table, then counts the rows and inserts samples only when the count
 * is zero, so later starts keep what is stored. SQL that fails is thrown as std::runtime_error
 * with the driver's text.
 */
#include "appointment_store.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <stdexcept>

namespace appointments {

namespace {

void Run(QSqlQuery& query, const QString& text)
{
    if (!query.exec(text)) {
        throw std::runtime_error(query.lastError().text().toStdString());
    }
}

}  // namespace

QString DefaultDatabasePath()
{
    // This folder depends on the application name, so QApplication::setApplicationName has to run
    // first, as main does.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("appointments.sqlite"));
}

QSqlDatabase OpenStore(const QString& path, const QString& connectionName)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        throw std::runtime_error("Qt's SQLite driver (QSQLITE) is not installed");
    }
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        const std::string error = db.lastError().text().toStdString();
        // Qt wants no live handle on a connection being removed, so db lets go first; the error
        // text was copied before that.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + error);
    }
    QSqlQuery query(db);
    Run(query, "CREATE TABLE IF NOT EXISTS appointments ("
               "id INTEGER PRIMARY KEY, title TEXT NOT NULL, date DATE)");
    Run(query, "SELECT COUNT(*) FROM appointments");
    if (query.next() && query.value(0).toInt() == 0) {
        const struct {
            const char* title;
            const char* date;  // nullptr: not fixed yet
        } rows[] = {
            {"Dentist", "2026-01-12"},
            {"Team review", "2026-01-14"},
            {"Call the landlord", nullptr},
            {"Car service", "2026-01-16"},
        };
        for (const auto& row : rows) {
            query.prepare("INSERT INTO appointments (title, date) VALUES (?, ?)");
            query.addBindValue(QString::fromUtf8(row.title));
            // A null QString variant is stored as SQL NULL, not as empty text.
            query.addBindValue(row.date ? QVariant(QString::fromUtf8(row.date)) : QVariant(QMetaType(QMetaType::QString)));
            if (!query.exec()) {
                throw std::runtime_error(query.lastError().text().toStdString());
            }
        }
    }
    return db;
}

}  // namespace appointments
