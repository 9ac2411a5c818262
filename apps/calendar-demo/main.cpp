// calendar-demo: a form with one calendar and a log of every event it raises, saved to and loaded
// from form files. Without a display (or with --offscreen) it renders the form once, prints the
// calendar's state and writes a PNG; --load and --save drive the form files from the command line.
// Qt's own options (-style Fusion, -reverse, ...) go to Qt.
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "demo_window.h"
#include "host/qt/png_file.h"

namespace {

struct Options {
    QString snapshotPath;  // empty: none asked for
    QString loadPath;      // a form file to start with instead of the one calendar
    QString savePath;      // where to save the form once it is shown
    bool isValid = true;
};

// Read once Qt has taken its own options (-style, -reverse, -platform, ...) out of the arguments,
// so that only an option unknown to both is refused.
Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--offscreen") {
            // Taken before Qt started.
        } else if (arg == "--snapshot" && i + 1 < argc) {
            options.snapshotPath = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--load" && i + 1 < argc) {
            options.loadPath = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--save" && i + 1 < argc) {
            options.savePath = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--snapshot" || arg == "--load" || arg == "--save") {
            std::fprintf(stderr, "calendar-demo: %s needs a value\n", argv[i]);
            options.isValid = false;
        } else {
            std::fprintf(stderr, "calendar-demo: unknown option \"%s\"\n", argv[i]);
            options.isValid = false;
        }
    }
    return options;
}

// Whether the platform must be chosen before Qt starts: --offscreen, looked for among all the
// arguments since Qt has not yet told its own from ours.
bool IsOffscreenAsked(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--offscreen") return true;
    }
    return false;
}

bool HasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

void PrintState(const bv::ControlHost& host)
{
    const bv::Calendar* calendar = bv::CalendarOf(host);
    if (!calendar) {
        std::printf("No calendar was created.\n");
        return;
    }
    try {
        std::printf("Date: %s\n", bv::demo::FormatDate(calendar->Value()).c_str());
    } catch (const std::exception& error) {
        std::printf("Date: not set (%s)\n", error.what());
    }
    const bv::CalendarWidgets& widgets = calendar->Widgets();
    if (widgets.cbxMonth) {
        std::printf("Month list index: %d\n", widgets.cbxMonth->ListIndex());
    }
    if (widgets.txtYear) {
        std::printf("Year box: \"%s\"\n", widgets.txtYear->Text().c_str());
    }
    for (const char* name : {"ctlFocus", "btnPrev", "cbxMonth", "txtYear", "btnNext"}) {
        if (const bv::Widget* widget = host.widget(name)) {
            std::printf("%-8s at (%g, %g), %g x %g, %s\n", name, widget->Left(), widget->Top(), widget->Width(),
                        widget->Height(), widget->Visible() ? "shown" : "hidden");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool isHeadless = IsOffscreenAsked(argc, argv) || !HasDisplay();
    if (isHeadless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const Options options = ParseOptions(argc, argv);
    if (!options.isValid) {
        std::fprintf(stderr, "usage: calendar-demo [--offscreen] [--snapshot PATH] [--load FILE] [--save FILE] [Qt options]\n");
        return 2;
    }

    std::unique_ptr<bv::demo::DemoWindow> window;
    try {
        window = std::make_unique<bv::demo::DemoWindow>(isHeadless);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "calendar-demo: the calendar could not be created: %s\n", error.what());
        return 1;
    }
    window->show();
    // Without a window manager (a bare X server, say) the window gets the keyboard only by asking.
    window->activateWindow();

    bool isFileRefused = false;
    QString error;
    if (!options.loadPath.isEmpty() && !window->loadForm(options.loadPath, error)) {
        window->report(error);
        isFileRefused = true;
    }
    if (!options.savePath.isEmpty() && !window->saveForm(options.savePath, error)) {
        window->report(error);
        isFileRefused = true;
    }

    if (!isHeadless && options.snapshotPath.isEmpty()) {
        return app.exec();
    }
    app.processEvents();
    if (isHeadless) {
        for (const auto& host : window->form().controls()) {
            if (window->form().controls().size() > 1) {
                std::printf("%s:\n", host->name().c_str());
            }
            PrintState(*host);
        }
        std::printf("Log ends: %s\n", qPrintable(window->lastShownLine()));
    }
    const QString path = options.snapshotPath.isEmpty() ? QDir::current().absoluteFilePath("calendar-demo.png")
                                                        : options.snapshotPath;
    std::string problem;
    if (!bv::SavePng(window->grab().toImage(), path, &problem)) {
        std::fprintf(stderr, "calendar-demo: could not write the snapshot: %s\n", problem.c_str());
        return 1;
    }
    std::printf("Snapshot written to %s\n", qPrintable(path));
    return isFileRefused ? 1 : 0;
}
