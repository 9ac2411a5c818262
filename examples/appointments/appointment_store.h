// The appointments database: a SQLite file with one table, made with a few rows the first time.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace appointments {

inline constexpr const char* kTable = "appointments";
enum Column { kId, kTitle, kDate };  // the table's columns in order; date is DATE text or NULL

// The default file: appointments.sqlite in the user's data folder for the program.
QString DefaultDatabasePath();
// Opens (creating when missing) the file under `connectionName` and makes the table with its
// first rows when it has none. Throws std::runtime_error with the driver's text on failure.
QSqlDatabase OpenStore(const QString& path, const QString& connectionName);

}  // namespace appointments
