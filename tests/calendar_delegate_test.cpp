// CalendarDelegate binding a CalendarWidget to a SQLite file through a real QDataWidgetMapper:
// what each stored value shows, and that a submit writes only a date the user changed (anything
// else stays as stored, byte for byte).
#include <QDataWidgetMapper>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <brookvale/calendardelegate.h>
#include <brookvale/calendarwidget.h>

namespace {

using brookvale::CalendarWidget;

const QString kConnection = QStringLiteral("delegate");
// A row every case comes from, so that a row the calendar cannot show would inherit its date.
const QDate kCarrierDate(2024, 5, 16);  // a Thursday
const char* const kColumns[] = {"as_date", "as_text", "untyped"};

// A text of 1 MiB that begins with a date.
QString LongText()
{
    QString text = QStringLiteral("2024-01-15");
    text.append(QString(1024 * 1024 - text.size(), QChar('x')));
    return text;
}

std::string Iso(const QDate& date) { return date.toString(Qt::ISODate).toStdString(); }

// A cell as SQLite holds it: its storage class and its exact SQL literal.
QString StoredCell(const QString& column, int id)
{
    QSqlQuery query(QSqlDatabase::database(kConnection));
    const bool ran = query.exec(QString("SELECT typeof(%1) || ':' || quote(%1) FROM days WHERE id = %2").arg(column).arg(id));
    EXPECT_TRUE(ran) << query.lastError().text().toStdString();
    return ran && query.next() ? query.value(0).toString() : QString("(no row)");
}

QString TextCell(const QString& text) { return "text:'" + text + "'"; }

// A SQLite file with a table whose three date columns are declared DATE, TEXT and with no type.
class SqliteFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSqlDatabase::isDriverAvailable("QSQLITE")) {
            GTEST_SKIP() << "Qt's SQLite driver (libqt6sql6-sqlite) is not installed";
        }
        ASSERT_TRUE(dir.isValid());
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
        db.setDatabaseName(dir.filePath("days.sqlite"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE days (id INTEGER PRIMARY KEY, title TEXT, as_date DATE, as_text TEXT, untyped)"));
    }

    void TearDown() override
    {
        model.reset();
        QSqlDatabase::removeDatabase(kConnection);
    }

    // Inserts a row holding `value`, bound with its own type, in every date column.
    int Insert(const QVariant& value)
    {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        query.prepare("INSERT INTO days (title, as_date, as_text, untyped) VALUES ('row', ?, ?, ?)");
        for (int i = 0; i < 3; ++i) {
            query.addBindValue(value);
        }
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        return query.lastInsertId().toInt();
    }

    QSqlTableModel& Model(QSqlTableModel::EditStrategy strategy)
    {
        model.emplace(nullptr, QSqlDatabase::database(kConnection));
        model->setTable("days");
        model->setEditStrategy(strategy);
        model->setSort(0, Qt::AscendingOrder);
        EXPECT_TRUE(model->select()) << model->lastError().text().toStdString();
        return *model;
    }

    QTemporaryDir dir;
    std::optional<QSqlTableModel> model;
};

// The weekend veto of the README, on a calendar mapped to one column.
void RefuseWeekends(CalendarWidget& calendar)
{
    QObject::connect(&calendar, &CalendarWidget::aboutToChangeDate, [](QDate date, bool* accept) {
        if (date.dayOfWeek() >= Qt::Saturday) *accept = false;
    });
}

// Each stored value shows as the date it holds when the calendar can show it, else as no date;
// a submit the user changed nothing for leaves the cell as it was, and a key the user presses is
// written, the rest of a text or a date-time kept.
TEST_F(SqliteFileTest, EachRowShowsItsStoredDateAndOnlyAChangedDateIsWritten)
{
    struct Case {
        const char* name;
        QVariant value;      // as bound into the file
        QDate shown;         // invalid: no date
        Qt::Key key;         // what the user then presses
        QString afterKey;    // the cell after that key and a submit, when the date changed
    };
    const QString longText = LongText();
    const Case cases[] = {
        {"a Saturday the veto refuses", "2024-05-18", {2024, 5, 18}, Qt::Key_Left, TextCell("2024-05-17")},
        {"a date with a time of day", "2024-05-01T10:00:00", {2024, 5, 1}, Qt::Key_Right,
         TextCell("2024-05-02T10:00:00")},
        {"a date, a space and a time", "2026-01-14 09:30", {2026, 1, 14}, Qt::Key_Right, TextCell("2026-01-15 09:30")},
        {"a year before 100", "0050-03-01", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"words", "next week", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"an empty text", "", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"a day February lacks", "2024-02-30", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"letters", "abc", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"an integer", qlonglong(123), {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"a real", 45123.5, {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"year 0", "0000-01-01", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"year 10000", "10000-01-01", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"year -1", "-0001-01-01", {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"a blob", QByteArray("\x00\xff" "2024-05-18", 12), {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"1 MiB of text after a date", longText, {2024, 1, 15}, Qt::Key_Right, TextCell("2024-01-16" + longText.mid(10))},
        {"NULL", QVariant(), {}, Qt::Key_Right, TextCell("2024-05-17")},
        {"a weekend key the veto refuses", "2024-05-17", {2024, 5, 17}, Qt::Key_Right, {}},
    };
    const int carrier = Insert(kCarrierDate.toString(Qt::ISODate));
    struct Row {
        int untouched;
        int keyed;
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({Insert(c.value), Insert(c.value)});
    }
    QSqlTableModel& table = Model(QSqlTableModel::OnManualSubmit);
    const auto rowOf = [&](int id) {
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.data(table.index(row, 0)).toInt() == id) return row;
        return -1;
    };

    for (const char* column : kColumns) {
        CalendarWidget calendar;
        RefuseWeekends(calendar);
        calendar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
        QDataWidgetMapper mapper;
        mapper.setModel(&table);
        mapper.setItemDelegate(new brookvale::CalendarDelegate(&mapper));
        mapper.setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
        mapper.addMapping(&calendar, table.fieldIndex(column));
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            for (const bool pressKey : {false, true}) {
                SCOPED_TRACE(std::string(column) + ", " + c.name + (pressKey ? ", a key pressed" : ", untouched"));
                const int id = pressKey ? rows[i].keyed : rows[i].untouched;
                const QString before = StoredCell(column, id);
                mapper.setCurrentIndex(rowOf(carrier));
                ASSERT_EQ(Iso(calendar.date()), Iso(kCarrierDate));
                mapper.setCurrentIndex(rowOf(id));
                EXPECT_EQ(calendar.hasDate(), c.shown.isValid());
                EXPECT_EQ(Iso(calendar.date()), Iso(c.shown));
                if (pressKey) {
                    QTest::keyClick(&calendar, c.key);
                }
                ASSERT_TRUE(mapper.submit());
                ASSERT_TRUE(table.submitAll()) << table.lastError().text().toStdString();
                const QString after = StoredCell(column, id);
                if (pressKey && !c.afterKey.isEmpty()) {
                    EXPECT_EQ(after.size(), c.afterKey.size());
                    EXPECT_TRUE(after == c.afterKey) << after.left(80).toStdString();
                } else {
                    EXPECT_EQ(after.size(), before.size());
                    EXPECT_TRUE(after == before) << before.left(80).toStdString() << " became " << after.left(80).toStdString();
                }
            }
        }
    }
}

}  // namespace
