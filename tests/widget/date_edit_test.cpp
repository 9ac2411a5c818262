// brookvale::DateEdit: its popup opened and closed by every key and click, placed on the screen,
// typing in three locales, the veto and the range, the properties the popup takes, and a NULL
// column of a real SQLite file kept through CalendarDelegate and QDataWidgetMapper.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <brookvale/calendardelegate.h>
#include <brookvale/dateedit.h>

#include "sqlite_file.h"

namespace {

using brookvale::CalendarWidget;
using brookvale::DateEdit;

std::string Iso(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate).toStdString() : "no date"; }

void RefuseWeekends(DateEdit& field)
{
    QObject::connect(&field, &DateEdit::aboutToChangeDate, [](QDate date, bool* accept) {
        if (date.isValid() && date.dayOfWeek() >= Qt::Saturday) *accept = false;
    });
}

// A window holding a date field and a line edit, shown and active, the field focused.
struct Form {
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    bool Show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) return false;
        field->setFocus(Qt::OtherFocusReason);
        return field->lineEdit()->hasFocus();
    }

    QWidget window;
    DateEdit* field = new DateEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
};

bool FocusInPopup(const DateEdit& field)
{
    return field.calendarPopup()->isAncestorOf(QApplication::focusWidget()) ||
           QApplication::focusWidget() == field.calendarPopup();
}

// A point of the popup's calendar whose day is `date`, or (-1, -1).
QPoint PointOf(CalendarWidget& calendar, const QDate& date)
{
    for (int y = 0; y < calendar.height(); y += 3)
        for (int x = 0; x < calendar.width(); x += 3) {
            const auto hit = calendar.hitTest({x, y});
            if (hit.area == CalendarWidget::Area::Dates && hit.date == date) return {x, y};
        }
    return {-1, -1};
}

// Each way of opening with each way of closing: the popup shows the field's date with the
// focus, a pick sets the date, the rest change nothing, and the focus comes back to the text.
TEST(DateEditPopup, EveryKeyAndClickOpensAndCloses)
{
    enum class Open { Button, AltDown, F4 };
    enum class Close { Escape, F4, AltUp, ClickOutside, EnterAfterDown, ClickOnADay };
    const std::pair<const char*, Open> opens[] = {{"the button", Open::Button}, {"Alt+Down", Open::AltDown}, {"F4", Open::F4}};
    struct Closing {
        const char* name;
        Close close;
        int daysMoved;  // the date held afterwards, from the date before
    };
    const Closing closings[] = {
        {"Escape", Close::Escape, 0},          {"F4", Close::F4, 0},
        {"Alt+Up", Close::AltUp, 0},           {"a click outside", Close::ClickOutside, 0},
        {"Down then Enter", Close::EnterAfterDown, 7}, {"a click on the next day", Close::ClickOnADay, 1},
    };
    const QDate start(2024, 5, 15);
    for (const auto& [openName, open] : opens) {
        for (const Closing& c : closings) {
            SCOPED_TRACE(std::string(openName) + ", then " + c.name);
            Form form;
            DateEdit& field = *form.field;
            field.setDate(start);
            ASSERT_TRUE(form.Show());
            QSignalSpy changes(&field, &DateEdit::dateChanged);

            switch (open) {
            case Open::Button: QTest::mouseClick(field.dropDownButton(), Qt::LeftButton); break;
            case Open::AltDown: QTest::keyClick(field.lineEdit(), Qt::Key_Down, Qt::AltModifier); break;
            case Open::F4: QTest::keyClick(field.lineEdit(), Qt::Key_F4); break;
            }
            ASSERT_TRUE(field.isPopupShown());
            CalendarWidget& calendar = *field.calendarPopup();
            EXPECT_EQ(Iso(calendar.date()), Iso(start));
            EXPECT_TRUE(FocusInPopup(field));

            QWidget* focus = QApplication::focusWidget();
            switch (c.close) {
            case Close::Escape: QTest::keyClick(focus, Qt::Key_Escape); break;
            case Close::F4: QTest::keyClick(focus, Qt::Key_F4); break;
            case Close::AltUp: QTest::keyClick(focus, Qt::Key_Up, Qt::AltModifier); break;
            case Close::ClickOutside:
                QTest::mouseClick(calendar.window(), Qt::LeftButton, {}, QPoint(-5, calendar.window()->height() + 20));
                break;
            case Close::EnterAfterDown:
                QTest::keyClick(&calendar, Qt::Key_Down);
                ASSERT_TRUE(field.isPopupShown());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case Close::ClickOnADay: {
                const QPoint day = PointOf(calendar, start.addDays(1));
                ASSERT_NE(day.x(), -1);
                QTest::mouseClick(calendar.controlWindow(), Qt::LeftButton, {}, day);
                break;
            }
            }
            EXPECT_FALSE(field.isPopupShown());
            EXPECT_EQ(Iso(field.date()), Iso(start.addDays(c.daysMoved)));
            EXPECT_EQ(changes.count(), c.daysMoved ? 1 : 0);
            EXPECT_EQ(field.lineEdit()->text().toStdString(), field.date().toString("dd/MM/yyyy").toStdString());
            EXPECT_TRUE(field.lineEdit()->hasFocus());
        }
    }
}

// Below the field where the screen has room, above it at the bottom edge, moved left at the
// right edge: always on the screen and never over the field.
TEST(DateEditPopup, StaysOnTheScreenAtItsEdges)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint corner;  // where the window goes, from the screen's top left (negative: from the far edge)
        bool below;
    };
    const Case cases[] = {
        {"top left", {0, 0}, true},
        {"bottom left", {0, -1}, false},
        {"top right", {-1, 0}, true},
        {"bottom right", {-1, -1}, false},
        {"middle", {screen.width() / 3, screen.height() / 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateEdit field;
        field.setDate({2024, 5, 15});
        field.resize(160, field.sizeHint().height());
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        const int x = c.corner.x() < 0 ? screen.right() + 1 - field.width() : screen.left() + c.corner.x();
        const int y = c.corner.y() < 0 ? screen.bottom() + 1 - field.height() : screen.top() + c.corner.y();
        field.setGeometry(x, y, field.width(), field.height());  // the client area, frame aside
        const QRect fieldRect(field.mapToGlobal(QPoint(0, 0)), field.size());
        ASSERT_TRUE(screen.contains(fieldRect)) << "the platform did not place the window: " << fieldRect.x() << "," << fieldRect.y() << " " << fieldRect.width() << "x" << fieldRect.height() << " on " << screen.width() << "x" << screen.height();
        field.showPopup();
        ASSERT_TRUE(field.isPopupShown());
        const QRect popup = field.calendarPopup()->window()->geometry();
        EXPECT_TRUE(screen.contains(popup));
        EXPECT_FALSE(popup.intersects(fieldRect));
        EXPECT_EQ(popup.top() > fieldRect.top(), c.below);
        EXPECT_EQ(c.below ? popup.top() : popup.bottom(), c.below ? fieldRect.bottom() + 1 : fieldRect.top() - 1);
        if (c.corner.x() >= 0) { EXPECT_EQ(popup.left(), fieldRect.left()); }
        else EXPECT_EQ(popup.right(), screen.right());
        field.hidePopup();
    }
}

// On each screen of a virtual desktop, at its corners, the middle of its edges and its middle:
// below the field where that screen has room, else above it, else beside it (after it, else
// before it), always on the field's own screen and never over the field.
TEST(DateEditPopup, OnEachScreenBelowAboveOrBeside)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        GTEST_SKIP() << "one screen here; CTest runs this again on a virtual desktop of two screens "
                        "(the offscreen platform's configfile option)";
    }
    int placements[4] = {};  // below, above, after, before: each must be met somewhere
    for (QScreen* screen : screens) {
        const QRect room = screen->availableGeometry();
        for (const double fx : {0.0, 0.5, 1.0}) {
            for (const double fy : {0.0, 0.5, 1.0}) {
                SCOPED_TRACE(screen->name().toStdString() + " at " + std::to_string(fx) + ", " + std::to_string(fy));
                DateEdit field;
                field.setDate({2024, 5, 15});
                field.resize(160, field.sizeHint().height());
                field.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
                const int x = room.left() + int(fx * (room.width() - field.width()));
                const int y = room.top() + int(fy * (room.height() - field.height()));
                field.setGeometry(x, y, field.width(), field.height());
                const QRect at(field.mapToGlobal(QPoint(0, 0)), field.size());
                ASSERT_TRUE(room.contains(at)) << "the platform did not place the window: " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
                field.showPopup();
                ASSERT_TRUE(field.isPopupShown());
                QWidget& popup = *field.calendarPopup()->window();
                const QRect shown = popup.geometry();
                EXPECT_EQ(popup.screen(), screen);
                EXPECT_TRUE(room.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
                EXPECT_FALSE(shown.intersects(at));
                const QSize size = shown.size();
                if (room.bottom() - at.bottom() >= size.height()) {
                    ++placements[0];
                    EXPECT_EQ(shown.top(), at.bottom() + 1);
                } else if (at.top() - room.top() >= size.height()) {
                    ++placements[1];
                    EXPECT_EQ(shown.bottom(), at.top() - 1);
                } else if (room.right() - at.right() >= size.width()) {
                    ++placements[2];
                    EXPECT_EQ(shown.left(), at.right() + 1);
                } else {
                    ++placements[3];
                    EXPECT_EQ(shown.right(), at.left() - 1);
                }
                field.hidePopup();
            }
        }
    }
    for (int placement = 0; placement < 4; ++placement) {
        // At ratio 2 the low screen leaves no room above or below anywhere, so that both
        // sides are met; at ratio 1 only its middle row is.
        EXPECT_GT(placements[placement], 0) << "placement " << placement << " never met";
    }
}

// At a device pixel ratio of 2 the popup is drawn at the device resolution: its picture holds
// twice the pixels each way, and the text is sharper than pixels doubled.
TEST(DateEditPopup, DrawnAtTheScreensPixelRatio)
{
    Form form;
    DateEdit& field = *form.field;
    field.setDate({2024, 5, 15});
    ASSERT_TRUE(form.Show());
    if (field.devicePixelRatioF() < 2) {
        GTEST_SKIP() << "ratio " << field.devicePixelRatioF() << " here; CTest runs this again with QT_SCALE_FACTOR=2";
    }
    field.showPopup();
    CalendarWidget& calendar = *field.calendarPopup();
    EXPECT_EQ(calendar.window()->devicePixelRatioF(), field.devicePixelRatioF());
    const QImage picture = calendar.grab().toImage();
    ASSERT_EQ(picture.size(), calendar.size() * 2);
    int unevenBlocks = 0;
    for (int y = 0; y + 1 < picture.height(); y += 2)
        for (int x = 0; x + 1 < picture.width(); x += 2) {
            const QRgb c = picture.pixel(x, y);
            if (picture.pixel(x + 1, y) != c || picture.pixel(x, y + 1) != c || picture.pixel(x + 1, y + 1) != c) ++unevenBlocks;
        }
    EXPECT_GT(unevenBlocks, 100) << "the picture is the ratio-1 picture enlarged";
    // A click on a day, in logical pixels, picks that day.
    const QPoint day = PointOf(calendar, {2024, 5, 22});
    ASSERT_NE(day.x(), -1);
    QTest::mouseClick(calendar.controlWindow(), Qt::LeftButton, {}, day);
    EXPECT_FALSE(field.isPopupShown());
    EXPECT_EQ(Iso(field.date()), "2024-05-22");
}

// Texts typed in each locale's short format, Enter committing them; two-digit years from 1950 on.
TEST(DateEditTyping, ReadsTheLocalesShortFormat)
{
    struct Case {
        QLocale locale;
        const char* text;
        QDate date;  // invalid: not a date, nothing committed
    };
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const Case cases[] = {
        {gb, "18/05/2024", {2024, 5, 18}}, {gb, "18/5/24", {2024, 5, 18}},  {gb, "1/2/49", {2049, 2, 1}},
        {gb, "1/2/50", {1950, 2, 1}},      {gb, "05/18/2024", {}},          {gb, "31/04/2024", {}},
        {gb, "18-05", {}},                 {de, "18.05.24", {2024, 5, 18}}, {de, "18.5.1924", {1924, 5, 18}},
        {de, "29.02.2024", {2024, 2, 29}}, {de, "29.02.23", {}},            {de, "18/05/24", {}},
        {us, "5/18/24", {2024, 5, 18}},    {us, "05/18/2024", {2024, 5, 18}}, {us, "12/31/99", {1999, 12, 31}},
        {us, "18/5/24", {}},               {us, "May 18", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.text);
        Form form;
        DateEdit& field = *form.field;
        field.setLocale(c.locale);
        field.setTwoDigitYearStart(1950);
        field.setDate({2001, 1, 1});
        ASSERT_TRUE(form.Show());
        QSignalSpy refusals(&field, &DateEdit::dateRefused);
        field.lineEdit()->selectAll();
        QTest::keyClicks(field.lineEdit(), c.text);
        EXPECT_EQ(field.textValid(), c.date.isValid());
        EXPECT_EQ(field.lineEdit()->property("dateInvalid").toBool(), !c.date.isValid());
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(Iso(field.date()), Iso(c.date.isValid() ? c.date : QDate(2001, 1, 1)));
        EXPECT_EQ(refusals.count(), 0);
        if (c.date.isValid()) {
            EXPECT_EQ(field.lineEdit()->text(), c.locale.toString(c.date, c.locale.dateFormat(QLocale::ShortFormat)));
        } else {
            EXPECT_EQ(field.lineEdit()->text().toStdString(), c.text);  // kept, marked, to mend
        }
    }
}

// Enter or the focus leaving commits through the range and the veto; a refusal restores the
// text of the held date and says why.
TEST(DateEditTyping, TheVetoAndTheRangeRefuseWithAReason)
{
    const QDate held(2024, 5, 15);  // a Wednesday
    struct Case {
        const char* name;
        const char* text;
        bool refuseClearing;
        QDate after;
        std::optional<DateEdit::RefusalReason> refusal;
        bool asksTheVeto;
    };
    const Case cases[] = {
        {"a weekday", "16/05/2024", false, {2024, 5, 16}, {}, true},
        {"a Saturday", "18/05/2024", false, held, DateEdit::Vetoed, true},
        {"after the range", "01/06/2024", false, held, DateEdit::OutOfRange, false},
        {"before the range", "30/04/2024", false, held, DateEdit::OutOfRange, false},
        {"cleared", "", false, {}, {}, true},
        {"cleared, refused", "", true, held, DateEdit::Vetoed, true},
        {"no date", "15/05/20244", false, held, {}, false},
        {"the held date's own text", "15/05/2024", false, held, {}, false},
        {"a day the filter refuses", "20/05/2024", false, held, DateEdit::Unavailable, false},
    };
    for (const bool byEnter : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byEnter ? ", Enter" : ", the focus leaving"));
            Form form;
            DateEdit& field = *form.field;
            field.setDateRange({2024, 5, 1}, {2024, 5, 31});
            field.setDate(held);
            RefuseWeekends(field);
            field.setDateFilter([](QDate date) { return date != QDate(2024, 5, 20); });
            bool asked = false;
            QObject::connect(&field, &DateEdit::aboutToChangeDate, [&](QDate date, bool* accept) {
                asked = true;
                if (!date.isValid() && c.refuseClearing) *accept = false;
            });
            ASSERT_TRUE(form.Show());
            QSignalSpy refusals(&field, &DateEdit::dateRefused);
            QSignalSpy hasDate(&field, &DateEdit::hasDateChanged);
            field.lineEdit()->selectAll();
            QTest::keyClick(field.lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(field.lineEdit(), c.text);
            if (byEnter) QTest::keyClick(field.lineEdit(), Qt::Key_Return);
            else form.other->setFocus(Qt::TabFocusReason);

            EXPECT_EQ(Iso(field.date()), Iso(c.after));
            EXPECT_EQ(field.hasDate(), c.after.isValid());
            EXPECT_EQ(hasDate.count(), c.after.isValid() ? 0 : 1);
            EXPECT_EQ(asked, c.asksTheVeto);
            ASSERT_EQ(refusals.count(), c.refusal ? 1 : 0);
            if (c.refusal) {
                EXPECT_EQ(refusals.at(0).at(1).value<DateEdit::RefusalReason>(), *c.refusal);
                EXPECT_EQ(field.lineEdit()->text().toStdString(), "15/05/2024");
            }
        }
    }
}

// The popup's calendar asks the field's veto: a key onto a Saturday leaves it where it was.
TEST(DateEditPopup, MovesInThePopupAskTheFieldsVeto)
{
    Form form;
    DateEdit& field = *form.field;
    field.setDate({2024, 5, 17});  // a Friday
    RefuseWeekends(field);
    ASSERT_TRUE(form.Show());
    field.showPopup();
    QTest::keyClick(field.calendarPopup(), Qt::Key_Right);
    EXPECT_EQ(Iso(field.calendarPopup()->date()), "2024-05-17");
    QTest::keyClick(field.calendarPopup(), Qt::Key_Left);
    EXPECT_EQ(Iso(field.calendarPopup()->date()), "2024-05-16");
    EXPECT_EQ(Iso(field.date()), "2024-05-17");  // nothing picked yet
}

// What the popup shows follows the field's properties, set before the popup exists and after.
TEST(DateEditPopup, TakesTheFieldsCalendarProperties)
{
    const QDate sunday(2024, 5, 19);
    QPalette dark;
    dark.setColor(QPalette::Button, QColor(0x20, 0x20, 0x28));
    dark.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    struct Case {
        const char* name;
        std::function<void(DateEdit&)> set;
        std::function<bool(CalendarWidget&)> shows;
    };
    const Case cases[] = {
        {"first day", [](DateEdit& f) { f.setFirstDayOfWeek(CalendarWidget::Wednesday); },
         [](CalendarWidget& c) { return c.firstDayOfWeek() == CalendarWidget::Wednesday; }},
        {"range", [](DateEdit& f) { f.setDateRange({2020, 1, 1}, {2020, 12, 31}); },
         [](CalendarWidget& c) { return c.minimumDate() == QDate(2020, 1, 1) && c.maximumDate() == QDate(2020, 12, 31); }},
        {"today marked", [](DateEdit& f) { f.setTodayMarked(true); }, [](CalendarWidget& c) { return c.isTodayMarked(); }},
        {"week numbers", [](DateEdit& f) { f.setWeekNumbersShown(true); }, [](CalendarWidget& c) { return c.weekNumbersShown(); }},
        {"week numbering", [](DateEdit& f) { f.setWeekNumbering(CalendarWidget::Locale); },
         [](CalendarWidget& c) { return c.weekNumbering() == CalendarWidget::Locale; }},
        {"palette colors", [](DateEdit& f) { f.setPaletteColors(true); }, [](CalendarWidget& c) { return c.paletteColors(); }},
        {"palette", [&](DateEdit& f) { f.setPalette(dark); },
         [&](CalendarWidget& c) { return c.palette().color(QPalette::Button) == dark.color(QPalette::Button); }},
        {"locale", [](DateEdit& f) { f.setLocale(QLocale(QLocale::German, QLocale::Germany)); },
         [](CalendarWidget& c) { return c.locale() == QLocale(QLocale::German, QLocale::Germany); }},
        // The popup refuses the day as it refuses one outside the range: setDate leaves it.
        {"date filter", [&](DateEdit& f) { f.setDateFilter([&](QDate date) { return date != sunday; }); },
         [&](CalendarWidget& c) {
             c.setDate(sunday.addDays(-1));
             c.setDate(sunday);
             return c.date() == sunday.addDays(-1);
         }},
    };
    for (const Case& c : cases) {
        for (const bool popupFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (popupFirst ? ", popup already made" : ", before the popup"));
            DateEdit field;
            if (popupFirst) {
                ASSERT_FALSE(c.shows(*field.calendarPopup()));
            }
            c.set(field);
            field.showPopup();
            EXPECT_TRUE(c.shows(*field.calendarPopup()));
            field.hidePopup();
        }
    }
}

// A filtered day in the popup cannot be picked by a click, and setDate refuses it with the reason;
// a held day the filter comes to refuse stays held.
TEST(DateEditPopup, TheDateFilterKeepsDaysFromBeingPicked)
{
    Form form;
    DateEdit& field = *form.field;
    field.setDate({2024, 5, 17});  // a Friday
    const auto noWeekends = [](QDate date) { return date.dayOfWeek() < Qt::Saturday; };
    field.setDateFilter(noWeekends);
    ASSERT_TRUE(form.Show());
    QSignalSpy refusals(&field, &DateEdit::dateRefused);
    field.setDate({2024, 5, 18});
    ASSERT_EQ(refusals.count(), 1);
    EXPECT_EQ(refusals.at(0).at(1).value<DateEdit::RefusalReason>(), DateEdit::Unavailable);
    EXPECT_EQ(Iso(field.date()), "2024-05-17");

    field.showPopup();
    CalendarWidget& calendar = *field.calendarPopup();
    const QPoint saturday = PointOf(calendar, {2024, 5, 18});
    ASSERT_NE(saturday.x(), -1);
    QTest::mouseClick(calendar.controlWindow(), Qt::LeftButton, {}, saturday);
    EXPECT_TRUE(field.isPopupShown());
    EXPECT_EQ(Iso(field.date()), "2024-05-17");
    field.hidePopup();

    field.setDateFilter([](QDate date) { return date.day() != 17; });
    EXPECT_EQ(Iso(field.date()), "2024-05-17");
    EXPECT_FALSE(field.isDateAvailable({2024, 5, 17}));
    field.setDateFilter([](QDate) -> bool { throw 1; });
    EXPECT_TRUE(field.isDateAvailable({2024, 5, 18}));
}

// A screen reader meets the field as a combo box: the date read in full in the field's locale
// (its value and its own text), the popup's day grid as its first part (selected there, the same date), the text as its second,
// and its "show menu" action opening and closing the popup.
TEST(DateEditAccessibility, AComboBoxWhosePopupIsTheCalendarsTable)
{
    struct Case {
        QLocale locale;
        QDate date;
        const char* spoken;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), {2024, 5, 17}, "Friday, 17 May 2024"},
        {QLocale(QLocale::German, QLocale::Germany), {2024, 5, 17}, "Freitag, 17. Mai 2024"},
        {QLocale(QLocale::English, QLocale::UnitedStates), {1999, 12, 31}, "Friday, December 31, 1999"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), {}, "No date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoken);
        Form form;
        DateEdit& field = *form.field;
        field.setLocale(c.locale);
        field.setDate(c.date);
        ASSERT_TRUE(form.Show());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&field);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::ComboBox);
        EXPECT_EQ(face->text(QAccessible::Value).toStdString(), c.spoken);
        EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Date");
        // A client over the bus reads no value text of a combo box, only its own text.
        QAccessibleTextInterface* own = face->textInterface();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->text(0, own->characterCount()).toStdString(), c.spoken);
        EXPECT_EQ(own->text(0, -1).toStdString(), c.spoken);
        EXPECT_TRUE(face->state().focused);
        EXPECT_TRUE(face->state().collapsed);
        ASSERT_EQ(face->childCount(), 2);
        QAccessibleInterface* text = face->child(1);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->role(), QAccessible::EditableText);
        EXPECT_EQ(face->indexOfChild(text), 1);

        QAccessibleActionInterface* actions = face->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        // A client over the bus grabs the focus through this action.
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        form.other->setFocus(Qt::OtherFocusReason);
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        EXPECT_TRUE(field.lineEdit()->hasFocus());
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        ASSERT_TRUE(field.isPopupShown());
        EXPECT_TRUE(face->state().expanded);
        QAccessibleInterface* grid = face->child(0);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->role(), QAccessible::Table);
        EXPECT_EQ(face->indexOfChild(grid), 0);
        QAccessibleTableInterface* table = grid->tableInterface();
        ASSERT_NE(table, nullptr);
        const QDate shown = c.date.isValid() ? c.date : QDate::currentDate();
        ASSERT_EQ(table->selectedCellCount(), 1);
        EXPECT_EQ(table->selectedCells().value(0)->text(QAccessible::Name), c.locale.toString(shown, QLocale::LongFormat));
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        EXPECT_FALSE(field.isPopupShown());
        EXPECT_EQ(Iso(field.date()), Iso(c.date));
    }
}

// What the bridge hears: the date in full after each change, and the popup's opening and closing.
// Qt hands events over only while a bridge is active, which the offscreen platform has not.
TEST(DateEditAccessibility, ChangesAreAnnounced)
{
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        GTEST_SKIP() << "no accessibility bridge on the offscreen platform; CTest runs this again on X11 with a private accessibility bus";
    }
    QAccessible::setActive(true);
    QDeadlineTimer deadline(10000);
    while (!QAccessible::isActive() && !deadline.hasExpired()) QTest::qWait(50);
    if (!QAccessible::isActive()) GTEST_SKIP() << "the accessibility bridge did not reach a bus";

    static std::vector<std::string>* heard = nullptr;
    std::vector<std::string> events;
    heard = &events;
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (!heard || !qobject_cast<DateEdit*>(event->object())) return;
        if (event->type() == QAccessible::ValueChanged)
            heard->push_back(static_cast<QAccessibleValueChangeEvent*>(event)->value().toString().toStdString());
        else if (event->type() == QAccessible::StateChanged)
            heard->push_back("expanded or collapsed");
    });
    {
        Form form;
        DateEdit& field = *form.field;
        ASSERT_TRUE(form.Show());
        field.setDate({2024, 5, 17});
        field.showPopup();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        field.clear();
        EXPECT_EQ(events, (std::vector<std::string>{"Friday, 17 May 2024", "expanded or collapsed", "expanded or collapsed",
                                                    "Saturday, 18 May 2024", "No date"}));
    }
    QAccessible::installUpdateHandler(nullptr);
    heard = nullptr;
}

const QString kConnection = QStringLiteral("dateedit");

// A SQLite file whose table holds a date column declared DATE.
class DateEditSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        OPEN_SQLITE_FILE_OR_SKIP(dir, kConnection, "dates.sqlite",
                                 "CREATE TABLE days (id INTEGER PRIMARY KEY, title TEXT, due DATE)");
    }

    void TearDown() override
    {
        model.reset();
        QSqlDatabase::removeDatabase(kConnection);
    }

    int Insert(const QVariant& value)
    {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        query.prepare("INSERT INTO days (title, due) VALUES ('row', ?)");
        query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        return query.lastInsertId().toInt();
    }

    QString Cell(int id)
    {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        EXPECT_TRUE(query.exec(QString("SELECT typeof(due) || ':' || quote(due) FROM days WHERE id = %1").arg(id)));
        return query.next() ? query.value(0).toString() : QString("(no row)");
    }

    QTemporaryDir dir;
    std::optional<QSqlTableModel> model;
};

// A NULL stays NULL until the user types a date, an untouched value is never written (also one
// whose two-digit year would read back as another century), and clearing writes a NULL; under a
// manual submit and under AutoSubmit, where leaving the field commits.
TEST_F(DateEditSqlite, ANullStaysNullAndOnlyWhatTheUserChangedIsWritten)
{
    struct Case {
        const char* name;
        QVariant stored;
        bool shownAsDate;
        std::optional<QString> typed;  // none: untouched
        QString cell;                  // empty: as stored
    };
    const Case cases[] = {
        {"NULL, untouched", QVariant(), false, {}, {}},
        {"NULL, a date typed", QVariant(), false, "20.05.24", "text:'2024-05-20'"},
        {"NULL, a text that is no date", QVariant(), false, "20.05.", {}},
        {"a date, untouched", "2024-05-16", true, {}, {}},
        {"a date, cleared", "2024-05-16", true, "", "null:NULL"},
        {"a date, another typed", "2024-05-16", true, "17.5.2024", "text:'2024-05-17'"},
        {"1924, untouched though shown with two digits", "1924-05-16", true, {}, {}},
        {"words, untouched", "next week", false, {}, {}},
    };
    const int carrier = Insert("2001-01-01");
    for (const bool autoSubmit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (autoSubmit ? ", AutoSubmit" : ", manual submit"));
            const int id = Insert(c.stored);
            const QString before = Cell(id);
            model.emplace(nullptr, QSqlDatabase::database(kConnection));
            model->setTable("days");
            model->setEditStrategy(autoSubmit ? QSqlTableModel::OnFieldChange : QSqlTableModel::OnManualSubmit);
            model->setSort(0, Qt::AscendingOrder);
            ASSERT_TRUE(model->select());
            const auto rowOf = [&](int wanted) {
                for (int row = 0; row < model->rowCount(); ++row)
                    if (model->data(model->index(row, 0)).toInt() == wanted) return row;
                return -1;
            };
            Form form;
            DateEdit& field = *form.field;
            field.setLocale(QLocale(QLocale::German, QLocale::Germany));
            QDataWidgetMapper mapper;
            mapper.setModel(&*model);
            mapper.setItemDelegate(new brookvale::CalendarDelegate(&mapper));
            mapper.setSubmitPolicy(autoSubmit ? QDataWidgetMapper::AutoSubmit : QDataWidgetMapper::ManualSubmit);
            mapper.addMapping(&field, model->fieldIndex("due"));
            mapper.setCurrentIndex(rowOf(carrier));
            ASSERT_TRUE(field.hasDate());
            mapper.setCurrentIndex(rowOf(id));
            EXPECT_EQ(field.hasDate(), c.shownAsDate);
            EXPECT_EQ(field.lineEdit()->text().isEmpty(), !c.shownAsDate);
            EXPECT_FALSE(field.lineEdit()->placeholderText().isEmpty());
            ASSERT_TRUE(form.Show());
            if (c.typed) {
                field.lineEdit()->selectAll();
                QTest::keyClick(field.lineEdit(), Qt::Key_Delete);
                QTest::keyClicks(field.lineEdit(), *c.typed);
            }
            form.other->setFocus(Qt::TabFocusReason);  // commits the text; under AutoSubmit, the row too
            if (!autoSubmit) {
                ASSERT_TRUE(mapper.submit());
                ASSERT_TRUE(model->submitAll()) << model->lastError().text().toStdString();
            }
            EXPECT_EQ(Cell(id).toStdString(), (c.cell.isEmpty() ? before : c.cell).toStdString());
        }
    }
}

}  // namespace
