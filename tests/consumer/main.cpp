// Shows a calendar, sets a date and reads it back, steps it over a weekend filter as the
// README's example does, with the signals connected by pointer; then shows the form uic made from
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

    // The README's example: no weekends ever, the veto for the last word.
    brookvale::CalendarWidget planner;
    planner.setDate(QDate(2024, 5, 15));
    planner.setDateFilter([](QDate date) { return date.dayOfWeek() < 6; });
    QObject::connect(&planner, &brookvale::CalendarWidget::aboutToChangeDate,
                     [](QDate date, bool* accept) { *accept = date != QDate(2024, 6, 13); });
    int pages = 0;
    QObject::connect(&planner, &brookvale::CalendarWidget::currentPageChanged, [&](int, int) { ++pages; });
    QObject::connect(&planner, &brookvale::CalendarWidget::clicked, [] {});
    QObject::connect(&planner, &brookvale::CalendarWidget::clicked, [](QDate) {});
    planner.showNextMonth();
    const bool filterHolds = planner.date() == QDate(2024, 6, 14) && pages == 1;
    if (!filterHolds) {
        std::fprintf(stderr, "the next month over a weekend filter is not Friday 14 June\n");
    }

    QWidget form;
    Ui::CalendarForm ui;
    ui.setupUi(&form);
    form.show();

    bool pluginLoads = true;
    if (argc > 1) {
        QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
        auto* plugins = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
        const auto widgets = plugins ? plugins->customWidgets() : QList<QDesignerCustomWidgetInterface*>{};
        pluginLoads = widgets.size() == 2 && widgets[0]->name() == "brookvale::CalendarWidget" &&
                      widgets[1]->name() == "brookvale::DateEdit";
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
                               designed.locale().language() == QLocale::German && designed.isVisible();
        if (!formHolds) {
            std::fprintf(stderr, "the calendar of the uic form lacks a property the form sets\n");
        }
        app.exit(calendar.date() == QDate(2024, 2, 29) && filterHolds && formHolds && pluginLoads ? 0 : 1);
    });
    return app.exec();
}
