// CalendarDelegate binding a CalendarWidget to a SQLite file through a real QDataWidgetMapper:
// what each stored value shows, that a submit writes only a date the user changed (anything else
// stays as stored, byte for byte), and that a pick is committed under AutoSubmit when the focus
// leaves the calendar.
#include <QApplication>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <brookvale/calendardelegate.h>
#include <brookvale/calendarwidget.h>

#include "sqlite_file.h"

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
        OPEN_SQLITE_FILE_OR_SKIP(dir, kConnection, "days.sqlite",
                                 "CREATE TABLE days (id INTEGER PRIMARY KEY, title TEXT, as_date DATE, as_text TEXT, untyped)");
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

// The weekend veto of the widget guide (docs/widget.md), on a calendar mapped to one column.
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

// A form of a calendar over the DATE column and a line edit over the title, mapped under
// AutoSubmit, shown and active, the calendar holding the focus.
struct AutoSubmitForm {
    explicit AutoSubmitForm(QSqlTableModel& table)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(calendar);
        layout->addWidget(title);
        mapper.setModel(&table);
        mapper.setItemDelegate(new brookvale::CalendarDelegate(&mapper));
        mapper.setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
        mapper.addMapping(calendar, table.fieldIndex("as_date"));
        mapper.addMapping(title, table.fieldIndex("title"));
        mapper.toFirst();
        QWidget::setTabOrder(calendar, title);
    }

    bool ShowWithTheCalendarFocused()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) return false;
        calendar->setFocus(Qt::OtherFocusReason);
        return calendar->hasFocus();
    }

    QWidget window;
    CalendarWidget* calendar = new CalendarWidget(&window);
    QLineEdit* title = new QLineEdit(&window);
    QDataWidgetMapper mapper;
};

// Under AutoSubmit a picked date is committed as a line edit's text is: when the focus leaves
// the calendar, whichever way it leaves.
TEST_F(SqliteFileTest, APickIsCommittedUnderAutoSubmitWhenTheFocusLeavesTheCalendar)
{
    enum class Pick { Key, Click };
    enum class Leave { TabKey, ClickOnTheLineEdit, OtherWidgetTakesFocus };
    struct Case {
        const char* name;
        Pick pick;
        Leave leave;
    };
    const Case cases[] = {
        {"a key, then Tab", Pick::Key, Leave::TabKey},
        {"a key, then a click on the line edit", Pick::Key, Leave::ClickOnTheLineEdit},
        {"a click on a day, then Tab", Pick::Click, Leave::TabKey},
        {"a click on a day, then the line edit takes the focus", Pick::Click, Leave::OtherWidgetTakesFocus},
    };
    const int id = Insert(kCarrierDate.toString(Qt::ISODate));
    QSqlTableModel& table = Model(QSqlTableModel::OnFieldChange);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoSubmitForm form(table);
        ASSERT_TRUE(form.ShowWithTheCalendarFocused());
        CalendarWidget* calendar = form.calendar;
        const QDate before = calendar->date();

        if (c.pick == Pick::Key) {
            QTest::keyClick(calendar, Qt::Key_Down);
        } else {
            const QPoint day(calendar->width() / 2, calendar->height() - 12);
            ASSERT_EQ(calendar->hitTest(day).area, CalendarWidget::Area::Dates);
            QTest::mouseClick(calendar->controlWindow(), Qt::LeftButton, {}, day);
        }
        const QDate picked = calendar->date();
        ASSERT_NE(picked, before);
        ASSERT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));

        switch (c.leave) {
        case Leave::TabKey:
            // The calendar's own widgets come first in the Tab order.
            for (int i = 0; i < 8 && calendar->isAncestorOf(QApplication::focusWidget()); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        case Leave::ClickOnTheLineEdit: QTest::mouseClick(form.title, Qt::LeftButton); break;
        case Leave::OtherWidgetTakesFocus: form.title->setFocus(Qt::OtherFocusReason); break;
        }
        ASSERT_TRUE(form.title->hasFocus());
        EXPECT_EQ(StoredCell("as_date", id).toStdString(), TextCell(picked.toString(Qt::ISODate)).toStdString());
    }
}

// A mapped calendar deleted while one of its widgets has the focus: the focus leaves with it, but
// its control has gone first, so nothing is committed and nothing freed is read.
TEST_F(SqliteFileTest, AFocusedMappedCalendarDeletedCommitsNothing)
{
    const int id = Insert(kCarrierDate.toString(Qt::ISODate));
    AutoSubmitForm form(Model(QSqlTableModel::OnFieldChange));
    ASSERT_TRUE(form.ShowWithTheCalendarFocused());
    QTest::keyClick(form.calendar, Qt::Key_Down);
    ASSERT_EQ(Iso(form.calendar->date()), Iso(kCarrierDate.addDays(7)));

    delete form.calendar;
    EXPECT_EQ(StoredCell("as_date", id).toStdString(), TextCell(kCarrierDate.toString(Qt::ISODate)).toStdString());
}

}  // namespace
