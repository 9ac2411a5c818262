// The appointments database: a SQLite file with one table, made with a few rows the first time.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace appointments {

inline constexpr const char* kTable = "appointments";
// The table's columns, as model column numbers; the date is DATE text or NULL.
inline constexpr int kId = 0;
inline constexpr int kTitle = 1;
inline constexpr int kDate = 2;

// The default file: appointments.sqlite in the user's data folder for the program.
QString DefaultDatabasePath();
// Opens (creating when missing) the file under `connectionName` and makes the table with its
// first rows when it has none. Throws std::runtime_error with the driver's text on failure.
QSqlDatabase OpenStore(const QString& path, const QString& connectionName);

}  // namespace appointments
