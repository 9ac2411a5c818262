// appointments [DATABASE] [--snapshot PATH [--date-field-open]]: the appointments in DATABASE
// (default: the user's data folder), made with a few rows the first time. With no display it
// renders the window once to PATH (default appointments.png) and exits; with --date-field-open the
// picture is the date field with its calendar open, as a user sees it over the window.
#include <QApplication>
#include <QDir>
#include <QPainter>

#include <brookvale/calendarwidget.h>
#include <brookvale/dateedit.h>

#include <cstdio>
#include <exception>

#include "appointment_store.h"
#include "appointments_window.h"

namespace {

// The popup is a window of its own: drawn over the main window's picture where it stands, and the
// picture cut to the form's date row (the field and the calendar beside it) and the popup.
QImage DateFieldOpen(appointments::AppointmentsWindow& window)
{
    brookvale::DateEdit& field = *window.dateField();
    field.showPopup();
    QApplication::processEvents();
    QWidget& popup = *field.calendarPopup()->window();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QRect fieldArea(field.mapTo(&window, QPoint(0, 0)), field.size());
    const QRect popupArea = popup.geometry().translated(-origin);
    const QRect calendarArea(window.calendar()->mapTo(&window, QPoint(0, 0)), window.calendar()->size());
    QRect whole = fieldArea.united(calendarArea).united(popupArea).adjusted(-8, -8, 8, 8);
    whole.setLeft(0);  // the label
    QImage picture(whole.size() * window.devicePixelRatioF(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(window.devicePixelRatioF());
    picture.fill(window.palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.translate(-whole.topLeft());
    painter.drawPixmap(0, 0, window.grab());
    painter.drawPixmap(popupArea.topLeft(), popup.grab());
    painter.end();
    field.hidePopup();
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    QString path;
    QString snapshot;
    bool dateFieldOpen = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--snapshot" && i + 1 < argc) {
            snapshot = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--date-field-open") {
            dateFieldOpen = true;
        } else if (!arg.startsWith("-") && path.isEmpty()) {
            path = arg;
        } else {
            std::fprintf(stderr, "usage: appointments [DATABASE] [--snapshot PATH [--date-field-open]]\n");
            return 2;
        }
    }
    const bool isHeadless = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (isHeadless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("appointments");
    if (path.isEmpty()) {
        path = appointments::DefaultDatabasePath();
    }
    try {
        appointments::AppointmentsWindow window(appointments::OpenStore(path, "appointments"));
        window.resize(480, 520);
        window.show();
        if (!isHeadless && snapshot.isEmpty()) {
            return app.exec();
        }
        app.processEvents();
        const QString out = snapshot.isEmpty() ? QDir::current().absoluteFilePath("appointments.png") : snapshot;
        const QImage picture = dateFieldOpen ? DateFieldOpen(window) : window.grab().toImage();
        if (!picture.save(out, "PNG")) {
            std::fprintf(stderr, "appointments: could not write %s\n", qPrintable(out));
            return 1;
        }
        std::printf("Database %s; snapshot written to %s\n", qPrintable(path), qPrintable(out));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "appointments: %s\n", error.what());
        return 1;
    }
}
