// The widget's locale reaches the control through the locale services: names, digits and the
// first weekday as screen readers hear them and as the picture shows them, the same picture as a
// calendar whose services were given that locale directly; set, inherited and the default.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/sited_object.h"
#include "host/type_library.h"
#include "widget_host.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using brookvale::CalendarWidget;

const QDate kMay15(2024, 5, 15);  // a Wednesday

QString Name(QAccessibleInterface* face) { return face ? face->text(QAccessible::Name) : QStringLiteral("(none)"); }

// What a screen reader hears of a calendar: the month list, the first column's header, the
// selected day and its week number.
struct Heard {
    QString month;
    QString firstColumn;
    QString selectedDay;
    QString week;
};

Heard HeardOf(QWidget* controlWindow)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(controlWindow);
    if (!window || window->childCount() < 5) return {};
    QAccessibleTableInterface* table = window->child(4)->tableInterface();
    if (!table) return {};
    QAccessibleInterface* selected = table->selectedCells().value(0);
    QString week;
    if (selected && selected->tableCellInterface())
        week = Name(selected->tableCellInterface()->rowHeaderCells().value(0));
    return {Name(window->child(1)), table->columnDescription(0), Name(selected), week};
}

// A calendar sited the container's way, its locale given to its date services by name, its texts
// fitted to their cells as the widget fits them.
QImage PictureWithServicesIn(const char* locale, bool weekNumbers)
{
    bv::FormWindow form;
    form.dates().SetLocale(bv::MakeLocale(locale));
    bv::ControlHost& host = form.addControl("Calendar", bv::SitedObject::Factory(bv::CLSID_Calendar), 232, 176, 0, 0);
    auto& calendar = dynamic_cast<bv::Calendar&>(bv::SitedObject::Of(host.control())->Callbacks());
    calendar.LetValue(kMay15.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
    bv::CalendarOptions options;
    options.WeekNumbersShown = weekNumbers;
    options.FitText = true;
    calendar.SetOptions(options);
    form.show();
    return host.windowImage();
}

TEST(CalendarWidgetLocale, NamesDigitsAndTheFirstWeekdayFollowTheWidgetsLocale)
{
    struct Case {
        const char* locale;
        Heard heard;
        int firstWeekday;  // Qt's, 1 = Monday
    };
    const Case cases[] = {
        {"de_DE", {"Mai", "Montag", "Mittwoch, 15. Mai 2024", "20"}, Qt::Monday},
        {"ar_EG", {"مايو", "السبت", "الأربعاء، ١٥ مايو ٢٠٢٤", "٢٠"}, Qt::Saturday},
        {"he_IL", {"מאי", "יום ראשון", "יום רביעי, 15 במאי 2024", "20"}, Qt::Sunday},
        {"ja_JP", {"5月", "日曜日", "2024年5月15日水曜日", "20"}, Qt::Sunday},
    };
    CalendarWidget english;
    english.setLocale(QLocale::c());
    english.setDate(kMay15);
    english.setWeekNumbersShown(true);
    const QImage englishPicture = HostOf(english).windowImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        CalendarWidget widget;
        widget.setDate(kMay15);
        widget.setWeekNumbersShown(true);
        const int paints = HostOf(widget).paintCount();
        widget.setLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_GT(HostOf(widget).paintCount(), paints) << "a locale change repaints";

        const Heard heard = HeardOf(widget.controlWindow());
        EXPECT_EQ(heard.month, c.heard.month);
        EXPECT_EQ(heard.firstColumn, c.heard.firstColumn);
        EXPECT_EQ(heard.selectedDay, c.heard.selectedDay);
        EXPECT_EQ(heard.week, c.heard.week);
        const CalendarWidget::HitResult firstCell = widget.hitTest({16, 100});
        EXPECT_EQ(firstCell.date.dayOfWeek(), c.firstWeekday);

        const QImage picture = HostOf(widget).windowImage();
        EXPECT_EQ(picture, PictureWithServicesIn(c.locale, true)) << "the picture of the services in that locale";
        EXPECT_NE(picture, englishPicture);

        // An explicit first weekday stays what it is.
        widget.setFirstDayOfWeek(CalendarWidget::Tuesday);
        EXPECT_EQ(widget.hitTest({16, 100}).date.dayOfWeek(), Qt::Tuesday);
    }
}

TEST(CalendarWidgetLocale, TheLocaleIsInheritedAndTheDefaultIsTakenAtCreation)
{
    const QImage german = PictureWithServicesIn("de_DE", false);

    QWidget parent;
    auto* child = new CalendarWidget(&parent);
    child->setDate(kMay15);
    parent.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(HostOf(*child).windowImage(), german) << "a parent's locale, set after";
    parent.setLocale(QLocale::c());
    EXPECT_EQ(HeardOf(child->controlWindow()).month, "May");

    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CalendarWidget made;
    QLocale::setDefault(kept);
    made.setDate(kMay15);
    EXPECT_EQ(HostOf(made).windowImage(), german) << "the default when the widget was made";
    EXPECT_EQ(HeardOf(made.controlWindow()).month, "Mai");
}

}  // namespace
