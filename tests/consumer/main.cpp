// Shows a calendar, sets a date and reads it back, then shows the form uic made from
// calendar_form.ui and reads the calendar's properties the form sets; given the installed Designer
// plugin's file, loads it as Designer would, with no library path set. Exit 0 when all hold.
#include <QApplication>
#include <QPluginLoader>
#include <QTimer>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <brookvale/calendarwidget.h>

#include <cstdio>

#include "ui_calendar_form.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    brookvale::CalendarWidget calendar;
    calendar.show();
    calendar.setDate(QDate(2024, 2, 29));

    QWidget form;
    Ui::CalendarForm ui;
    ui.setupUi(&form);
    form.show();

    bool pluginLoads = true;
    if (argc > 1) {
        QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
        auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
        pluginLoads = plugin && plugin->name() == "brookvale::CalendarWidget";
        if (!pluginLoads) {
            std::fprintf(stderr, "the Designer plugin does not load: %s\n", qPrintable(loader.errorString()));
        }
    }

    QTimer::singleShot(0, &app, [&] {
        using Calendar = brookvale::CalendarWidget;
        const brookvale::CalendarWidget& designed = *ui.calendar;
        const bool formHolds = designed.date() == QDate(1997, 2, 14) &&
                               designed.firstDayOfWeek() == Calendar::FirstDayOfWeek::Monday &&
                               designed.dayNameFormat() == Calendar::DayNameFormat::Long &&
                               designed.dayFont().family() == "DejaVu Serif" && designed.dayFont().bold() &&
                               designed.dayColor() == QColor(128, 0, 0) && !designed.navigationButtonsShown() &&
                               designed.isYearReadOnly() && designed.weekNumbersShown() &&
                               designed.isTodayMarked() && designed.layoutDirection() == Qt::RightToLeft &&
                               designed.isVisible();
        if (!formHolds) {
            std::fprintf(stderr, "the calendar of the uic form lacks a property the form sets\n");
        }
        app.exit(calendar.date() == QDate(2024, 2, 29) && formHolds && pluginLoads ? 0 : 1);
    });
    return app.exec();
}
