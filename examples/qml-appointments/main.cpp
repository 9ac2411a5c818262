// qml-appointments [--storage DIR] [--snapshot PATH] [--date yyyy-MM-dd]: Main.qml in a window.
// The appointments live in QtQuick.LocalStorage's database under DIR (default: the engine's own
// offline storage in the user's data folder). With --snapshot the window is rendered once to a
// PNG file and the program ends, also without a display (the offscreen platform); --date shows
// that day instead of today, for pictures that stay the same.
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qml-appointments"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Appointments"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption storage(QStringLiteral("storage"), QStringLiteral("Keep the database under DIR."), QStringLiteral("DIR"));
    const QCommandLineOption snapshot(QStringLiteral("snapshot"), QStringLiteral("Write the window to PATH and end."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption day(QStringLiteral("date"), QStringLiteral("Show the day yyyy-MM-dd."), QStringLiteral("DATE"));
    parser.addOptions({storage, snapshot, day});
    parser.process(app);

    QQmlApplicationEngine engine;
#ifdef BROOKVALE_QML_IMPORT_DIR
    engine.addImportPath(QStringLiteral(BROOKVALE_QML_IMPORT_DIR));
#endif
    if (parser.isSet(storage)) {
        QDir().mkpath(parser.value(storage));
        engine.setOfflineStoragePath(parser.value(storage));
    }
    const QDate shown = parser.isSet(day) ? QDate::fromString(parser.value(day), Qt::ISODate) : QDate::currentDate();
    if (!shown.isValid()) {
        std::fprintf(stderr, "qml-appointments: --date wants yyyy-MM-dd, not \"%s\"\n", qPrintable(parser.value(day)));
        return 2;
    }
    engine.setInitialProperties({{QStringLiteral("shownDay"), shown.startOfDay()}});
    engine.load(QUrl(QStringLiteral("qrc:/qml-appointments/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;

    if (parser.isSet(snapshot)) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QTimer::singleShot(0, window, [&] {
            const QString path = parser.value(snapshot);
            if (!window->grabWindow().save(path, "PNG")) {
                std::fprintf(stderr, "qml-appointments: cannot write %s\n", qPrintable(path));
                QCoreApplication::exit(1);
                return;
            }
            std::printf("Snapshot written to %s\n", qPrintable(QDir::current().absoluteFilePath(path)));
            QCoreApplication::exit(0);
        });
    }
    return QGuiApplication::exec();
}
