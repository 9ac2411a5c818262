// Shows a calendar, sets a date and reads it back; exit 0 when the date round-trips.
#include <QApplication>
#include <QTimer>
#include <brookvale/calendarwidget.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    brookvale::CalendarWidget calendar;
    calendar.show();
    calendar.setDate(QDate(2024, 2, 29));
    QTimer::singleShot(0, &app, [&] { app.exit(calendar.date() == QDate(2024, 2, 29) ? 0 : 1); });
    return app.exec();
}
