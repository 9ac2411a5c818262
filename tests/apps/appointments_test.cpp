// The appointments example driven as its user drives it: select a row, move the date with keys
// on the calendar, press Save, then read the file back through a connection of its own.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <brookvale/calendarwidget.h>
#include <brookvale/dateedit.h>

#include <functional>
#include <optional>

#include "appointment_store.h"
#include "appointments_window.h"

namespace {

using appointments::AppointmentsWindow;

// What the file holds for a row, read through a new connection: the date text, or nullopt for NULL.
struct StoredRow {
    QString title;
    std::optional<QString> date;
};

StoredRow ReadFresh(const QString& path, int id)
{
    StoredRow row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fresh");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QString("SELECT title, date FROM appointments WHERE id = %1").arg(id)));
        EXPECT_TRUE(query.next());
        row.title = query.value(0).toString();
        if (!query.value(1).isNull()) {
            row.date = query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase("fresh");
    return row;
}

class AppointmentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSqlDatabase::isDriverAvailable("QSQLITE")) {
            GTEST_SKIP() << "Qt's SQLite driver (libqt6sql6-sqlite) is not installed";
        }
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("appointments.sqlite");
        window.emplace(appointments::OpenStore(path, "app"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*window));
    }

    void TearDown() override
    {
        window.reset();
        QSqlDatabase::removeDatabase("app");
    }

    // Selects the row with the user's mouse on its title cell.
    void SelectRow(int row)
    {
        QTableView* table = window->table();
        const QRect cell = table->visualRect(table->model()->index(row, appointments::kTitle));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(table->currentIndex().row(), row);
    }

    void Save() { QTest::mouseClick(window->findChild<QPushButton*>("saveButton"), Qt::LeftButton); }

    QTemporaryDir dir;
    QString path;
    std::optional<AppointmentsWindow> window;
};

TEST_F(AppointmentsTest, KeysOnTheCalendarMoveTheDateThatSaveStores)
{
    struct Case {
        const char* name;
        int row;
        std::vector<Qt::Key> keys;
        const char* stored;
        bool refusedWeekend;
    };
    const Case cases[] = {
        {"a day on", 0, {Qt::Key_Right}, "2026-01-13", false},                       // Monday 12 -> Tuesday
        {"a week on", 1, {Qt::Key_Down}, "2026-01-21", false},                       // Wednesday 14 -> 21
        {"Saturday is refused", 3, {Qt::Key_Right}, "2026-01-16", true},             // Friday 16 stays
        {"past a refused Sunday", 0, {Qt::Key_Left, Qt::Key_Left}, "2026-01-12", true},  // 13 -> 12 -> Sunday 11
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRow(c.row);
        window->statusBar()->clearMessage();
        for (Qt::Key key : c.keys) {
            QTest::keyClick(window->calendar(), key);
        }
        EXPECT_EQ(window->statusBar()->currentMessage().contains("weekends"), c.refusedWeekend);
        Save();
        EXPECT_EQ(ReadFresh(path, c.row + 1).date, std::optional<QString>(c.stored));
    }
}

TEST_F(AppointmentsTest, ARowWithoutADateKeepsItsNullWhenAnotherFieldIsSaved)
{
    SelectRow(0);  // a row with a date first, so the calendar has one to carry over
    SelectRow(2);
    EXPECT_FALSE(window->calendar()->hasDate());
    QLineEdit* title = window->titleEdit();
    title->selectAll();
    QTest::keyClicks(title, "Call the landlord back");
    Save();
    const StoredRow stored = ReadFresh(path, 3);
    EXPECT_EQ(stored.title, "Call the landlord back");
    EXPECT_EQ(stored.date, std::nullopt);

    // A key the user presses is a pick, and it is stored.
    QTest::keyClick(window->calendar(), Qt::Key_Right);
    ASSERT_TRUE(window->calendar()->hasDate());
    const QDate picked = window->calendar()->date();
    Save();
    EXPECT_EQ(ReadFresh(path, 3).date, std::optional<QString>(picked.toString(Qt::ISODate)));
}

// The date field beside the calendar: a date typed or picked in its popup is the calendar's too
// and is what Save stores, a weekend is refused there as on the calendar, clearing stores NULL, and
// a row's NULL stays NULL while only its title changes.
TEST_F(AppointmentsTest, TheDateFieldBesideTheCalendarStoresWhatIsTypedOrPicked)
{
    brookvale::DateEdit& field = *window->dateField();
    const auto type = [&](const QString& text) {
        field.lineEdit()->selectAll();
        QTest::keyClick(field.lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(field.lineEdit(), text);
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    };
    const auto typeDate = [&](QDate date) { type(field.locale().toString(date, field.effectiveFormat())); };
    struct Case {
        const char* name;
        int row;
        std::function<void()> edit;
        std::optional<QString> stored;
        bool refusedWeekend;
    };
    const Case cases[] = {
        {"typed", 0, [&] { typeDate({2026, 1, 13}); }, "2026-01-13", false},
        {"a Saturday typed", 3, [&] { typeDate({2026, 1, 17}); }, "2026-01-16", true},
        {"picked in the popup", 1,
         [&] {
             QTest::keyClick(field.lineEdit(), Qt::Key_Down, Qt::AltModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         "2026-01-15", false},
        {"a key on the calendar", 0, [&] { QTest::keyClick(window->calendar(), Qt::Key_Down); }, "2026-01-20", false},
        {"cleared", 1, [&] { type(""); }, std::nullopt, false},
        {"typed into a row without a date", 2, [&] { typeDate({2026, 1, 21}); }, "2026-01-21", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRow(c.row);
        window->statusBar()->clearMessage();
        field.setFocus(Qt::OtherFocusReason);
        c.edit();
        EXPECT_FALSE(field.isPopupShown());
        EXPECT_EQ(window->statusBar()->currentMessage().contains("weekends"), c.refusedWeekend);
        // The two show the same date, or both none.
        EXPECT_EQ(field.date(), window->calendar()->date());
        EXPECT_EQ(field.hasDate(), c.stored.has_value());
        Save();
        EXPECT_EQ(ReadFresh(path, c.row + 1).date, c.stored);
    }
}

TEST_F(AppointmentsTest, ARowWithoutADateShowsAnEmptyFieldAndKeepsItsNull)
{
    SelectRow(0);
    ASSERT_TRUE(window->dateField()->hasDate());
    SelectRow(2);
    EXPECT_FALSE(window->dateField()->hasDate());
    EXPECT_TRUE(window->dateField()->lineEdit()->text().isEmpty());
    EXPECT_EQ(window->dateField()->lineEdit()->placeholderText(), "not fixed yet");
    QLineEdit* title = window->titleEdit();
    title->selectAll();
    QTest::keyClicks(title, "Call the landlord today");
    Save();
    const StoredRow stored = ReadFresh(path, 3);
    EXPECT_EQ(stored.title, "Call the landlord today");
    EXPECT_EQ(stored.date, std::nullopt);
}

TEST_F(AppointmentsTest, TheFileIsMadeWithItsRowsOnlyOnce)
{
    window.reset();
    QSqlDatabase::removeDatabase("app");
    window.emplace(appointments::OpenStore(path, "app"));
    QSqlQuery count(QSqlDatabase::database("app"));
    ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM appointments"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 4);
    EXPECT_EQ(ReadFresh(path, 3).date, std::nullopt);
}

}  // namespace
