// appointments [DATABASE] [--snapshot PATH]: the appointments in DATABASE (default: the user's
// data folder), made with a few rows the first time. With no display it renders the window once
// to PATH (default appointments.png) and exits.
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>

#include "appointment_store.h"
#include "appointments_window.h"

int main(int argc, char** argv)
{
    QString path;
    QString snapshot;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--snapshot" && i + 1 < argc) {
            snapshot = QString::fromLocal8Bit(argv[++i]);
        } else if (!arg.startsWith("-") && path.isEmpty()) {
            path = arg;
        } else {
            std::fprintf(stderr, "usage: appointments [DATABASE] [--snapshot PATH]\n");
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
        if (!window.grab().save(out, "PNG")) {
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
