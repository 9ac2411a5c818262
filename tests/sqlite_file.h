// A SQLite file in a temporary folder, opened under a connection name, with one table made: what the
// binding tests store their rows in.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>

// Opens `fileName` in `dir` as `connection` and runs `createTable`; what went wrong, if anything.
// Without Qt's SQLite driver the answer starts with "SKIP": the caller skips rather than fails.
inline std::optional<std::string> OpenSqliteFile(const QTemporaryDir& dir, const QString& connection,
                                                 const QString& fileName, const QString& createTable)
{
    if (!QSqlDatabase::isDriverAvailable("QSQLITE")) {
        return "SKIP: Qt's SQLite driver (libqt6sql6-sqlite) is not installed";
    }
    if (!dir.isValid()) return "no temporary folder";
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(dir.filePath(fileName));
    if (!db.open()) return db.lastError().text().toStdString();
    QSqlQuery query(db);
    if (!query.exec(createTable)) return query.lastError().text().toStdString();
    return std::nullopt;
}

// SetUp's use of it: skips, fails or goes on.
#define OPEN_SQLITE_FILE_OR_SKIP(...)                                              \
    do {                                                                           \
        if (const std::optional<std::string> why = OpenSqliteFile(__VA_ARGS__)) {  \
            if (why->rfind("SKIP", 0) == 0) GTEST_SKIP() << *why;                  \
            FAIL() << *why;                                                        \
        }                                                                          \
    } while (false)
