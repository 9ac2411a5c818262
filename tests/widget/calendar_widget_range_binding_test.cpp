// A range bound to two columns of a SQLite file through Qt's own QDataWidgetMapper and
// CalendarDelegate with an end column: each row shows its range, a NULL end a range still open
// (the next click ends it), and a submit writes the user's range back, an open one with a NULL
// end, and leaves what the user did not change as stored.
#include <QDataWidgetMapper>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <brookvale/calendardelegate.h>
#include <brookvale/calendarwidget.h>

// Carries ranges between one calendar and a four-row SQLite table in a temporary directory. Moving
// the mapper to a row loads its range into the widget, and the tests then click days or leave it
// alone. Writing back takes two steps in order: mapper.submit() puts the widget's range into the
// model, and model->submitAll() puts the model into the file. The stored row is then read by a
// query of its own, not from the model's cache. PrintTo stands at global scope beside QDate, where
// GoogleTest's lookup finds it for failure messages.
inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

namespace {

using brookvale::CalendarWidget;

// A named connection leaves Qt's default one alone. SetUp adds it, Stored looks it up, and
// TearDown removes it so that the next test can add the same name again.
const QString kConnection = QStringLiteral("ranges");

QDate May(int day) { return {2024, 5, day}; }

class RangeBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSqlDatabase::isDriverAvailable("QSQLITE")) GTEST_SKIP() << "Qt's SQLite driver (libqt6sql6-sqlite) is not installed";
        ASSERT_TRUE(dir.isValid());
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
        db.setDatabaseName(dir.filePath("leave.sqlite"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE leave (id INTEGER PRIMARY KEY, first_day DATE, last_day DATE)"));
        // SQLite numbers the ids from 1, so the mapper's row 0 is id 1: a test that goes to index
        // 0 reads back Stored(1, ...).
        ASSERT_TRUE(query.exec("INSERT INTO leave (first_day, last_day) VALUES "
                               "('2024-05-10', '2024-05-20'), ('2024-05-25', NULL), ('2024-05-01', '2024-05-05'),"
                               "('2024-05-02', '2024-05-30')"));
        model = std::make_unique<QSqlTableModel>(nullptr, db);
        model->setTable("leave");
        // Edits stay in the model until submitAll(), which lets a test ask isDirty() between the
        // two submits.
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        ASSERT_TRUE(model->select());
        widget.setFirstDayOfWeek(CalendarWidget::Monday);
        widget.setDate(May(15));
        widget.setSelectionMode(CalendarWidget::Range);
        // Column 2 is last_day. The mapping below names column 1 alone, so the delegate has to be
        // told where the end of the range is kept.
        delegate.setRangeEndColumn(2);
        mapper.setModel(model.get());
        mapper.setItemDelegate(&delegate);
        mapper.setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
        mapper.addMapping(&widget, 1);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    void TearDown() override
    {
        // The order matters: the model holds a handle on the connection, and Qt warns when
        // removeDatabase finds one still in use. The mapper lets go of the model before it is
        // destroyed.
        mapper.setModel(nullptr);
        model.reset();
        QSqlDatabase::removeDatabase(kConnection);
    }

    // SQLite's quote() returns a date as '2024-05-20' within quotes and a NULL as the bare word
    // NULL, so a missing end cannot be mistaken for an empty string.
    QString Stored(int id, const char* column)
    {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        if (!query.exec(QString("SELECT quote(%1) FROM leave WHERE id = %2").arg(column).arg(id)) || !query.next())
            return "(no row)";
        return query.value(0).toString();
    }

    // Unites the pixels whose hit is this date. The date has to be on show, or the rectangle stays
    // null and its centre is no place to click.
    QPoint CentreOf(QDate date) const
    {
        QRect cell;
        for (int y = 0; y < widget.height(); ++y)
            for (int x = 0; x < widget.width(); ++x)
                if (widget.hitTest({x, y}).area == CalendarWidget::Area::Dates && widget.hitTest({x, y}).date == date)
                    cell |= QRect(x, y, 1, 1);
        return cell.center();
    }

    // Members are destroyed from the last upwards: the mapper goes before the delegate it uses,
    // and the directory with the database file goes last.
    QTemporaryDir dir;
    std::unique_ptr<QSqlTableModel> model;
    brookvale::CalendarDelegate delegate;
    QDataWidgetMapper mapper;
    CalendarWidget widget;
};

TEST_F(RangeBindingTest, EachRowShowsItsRangeInAnyOrderOfRows)
{
    struct Row {
        int index;
        QDate start;
        QDate end;  // invalid: open
    };
    // Each row after every other, so that no row's range depends on the one shown before it.
    const Row rows[] = {{0, May(10), May(20)}, {1, May(25), {}}, {2, May(1), May(5)}, {0, May(10), May(20)},
                        {3, May(2), May(30)},  {2, May(1), May(5)}, {1, May(25), {}}, {3, May(2), May(30)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        mapper.setCurrentIndex(row.index);
        EXPECT_EQ(widget.rangeStart(), row.start);
        EXPECT_EQ(widget.rangeEnd(), row.end);
        EXPECT_EQ(widget.selectedRange().first, row.start);
    }
    // Loading a row asks no one.
    QSignalSpy offered(&widget, &CalendarWidget::aboutToChangeSelection);
    // The loop ended on row 3, so this is a real change of row and the zero below does not come
    // from standing still.
    mapper.setCurrentIndex(0);
    EXPECT_EQ(offered.count(), 0);
}

TEST_F(RangeBindingTest, AnOpenRangeIsEndedByTheNextClickAndWrittenBack)
{
    mapper.setCurrentIndex(1);  // 25 May, no end yet
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, CentreOf(May(28)));
    EXPECT_EQ(widget.selectedRange(), qMakePair(May(25), May(28)));
    ASSERT_TRUE(mapper.submit());
    ASSERT_TRUE(model->submitAll()) << model->lastError().text().toStdString();
    EXPECT_EQ(Stored(2, "first_day"), "'2024-05-25'");
    EXPECT_EQ(Stored(2, "last_day"), "'2024-05-28'");
}

TEST_F(RangeBindingTest, ARangeTheUserOpensIsWrittenWithANullEnd)
{
    mapper.setCurrentIndex(0);
    // Row 0 holds the closed range 10 to 20 May, so a click starts a new range instead of ending
    // one.
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, CentreOf(May(7)));  // a new range, open
    ASSERT_EQ(widget.rangeEnd(), QDate());
    ASSERT_TRUE(mapper.submit());
    ASSERT_TRUE(model->submitAll()) << model->lastError().text().toStdString();
    EXPECT_EQ(Stored(1, "first_day"), "'2024-05-07'");
    EXPECT_EQ(Stored(1, "last_day"), "NULL");
    EXPECT_EQ(Stored(3, "last_day"), "'2024-05-05'") << "other rows as they were";
}

TEST_F(RangeBindingTest, AnUntouchedRowIsNotWritten)
{
    mapper.setCurrentIndex(0);
    ASSERT_TRUE(mapper.submit());
    EXPECT_FALSE(model->isDirty()) << "nothing changed, nothing to write";
    // The first click opens a range at 21 May, and the second, on an earlier day, becomes its
    // start. The range ends up as 10 to 21 May: the start is back at the stored value and the end
    // alone differs.
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, CentreOf(May(21)));
    QTest::mouseClick(widget.controlWindow(), Qt::LeftButton, {}, CentreOf(May(10)), 10);  // 10 to 21 May
    ASSERT_EQ(widget.selectedRange(), qMakePair(May(10), May(21)));
    ASSERT_TRUE(mapper.submit());
    EXPECT_FALSE(model->isDirty(model->index(0, 1))) << "the first day is as stored";
    EXPECT_TRUE(model->isDirty(model->index(0, 2)));
    ASSERT_TRUE(model->submitAll()) << model->lastError().text().toStdString();
    EXPECT_EQ(Stored(1, "last_day"), "'2024-05-21'");
}

}  // namespace
