// calendar-demo: a form with one calendar and a log of every event it raises. Without a display
// (or with --offscreen) it renders the form once, prints the calendar's state and writes a PNG.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPixmap>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "control/calendar.h"
#include "host/qt/form_window.h"
#include "platform/variant.h"

namespace {

struct Options {
    bool forceOffscreen = false;
    QString snapshotPath;  // empty: none asked for
    bool isValid = true;
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--offscreen") {
            options.forceOffscreen = true;
        } else if (arg == "--snapshot" && i + 1 < argc) {
            options.snapshotPath = QString::fromLocal8Bit(argv[++i]);
        } else {
            options.isValid = false;
        }
    }
    return options;
}

bool HasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

std::string FormatDate(double date)
{
    const bv::YearMonthDay parts = bv::DateServices::Split(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
    return text;
}

// "WillChangeDate(1997-02-03)", "DateChange(1997-01-31, 1997-02-03)", "Click", "DblClick".
std::string DescribeEvent(int32_t dispid, const std::vector<bv::Variant>& args)
{
    switch (dispid) {
    case bv::kEventWillChangeDate:
        return "WillChangeDate(" + FormatDate(bv::ToDate(args.at(0))) + ")";
    case bv::kEventDateChange:
        return "DateChange(" + FormatDate(bv::ToDate(args.at(0))) + ", " + FormatDate(bv::ToDate(args.at(1))) + ")";
    case bv::kEventDblClick:
        return "DblClick";
    case bv::kEventClick:
        return "Click";
    default:
        return "Event " + std::to_string(dispid);
    }
}

void PrintState(const bv::ControlHost& host)
{
    const auto* calendar = dynamic_cast<const bv::Calendar*>(host.control());
    if (!calendar) {
        std::printf("No calendar was created.\n");
        return;
    }
    try {
        std::printf("Date: %s\n", FormatDate(calendar->Value()).c_str());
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
    const Options options = ParseOptions(argc, argv);
    if (!options.isValid) {
        std::fprintf(stderr, "usage: calendar-demo [--offscreen] [--snapshot PATH]\n");
        return 2;
    }
    const bool isHeadless = options.forceOffscreen || !HasDisplay();
    if (isHeadless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle("Calendar demo");
    auto* layout = new QHBoxLayout(&window);
    auto* form = new bv::FormWindow;
    form->setObjectName("form");
    auto* log = new QListWidget;
    log->setObjectName("eventLog");
    log->setMinimumWidth(260);
    layout->addWidget(form);
    layout->addWidget(log, 1);

    bv::ControlHost* host = nullptr;
    try {
        host = &form->AddControl(
            "Calendar1", [](bv::ControlSite& site) { return std::make_unique<bv::Calendar>(site); }, 232, 176);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "calendar-demo: the calendar could not be created: %s\n", error.what());
        return 1;
    }
    host->addEventListener([log](int32_t dispid, std::vector<bv::Variant>& args) {
        log->addItem(QString::fromStdString(DescribeEvent(dispid, args)));
        log->scrollToBottom();
    });
    form->setFixedSize(form->sizeHint());
    window.show();

    if (!isHeadless && options.snapshotPath.isEmpty()) {
        return app.exec();
    }
    app.processEvents();
    if (isHeadless) {
        PrintState(*host);
    }
    const QString path = options.snapshotPath.isEmpty() ? QDir::current().absoluteFilePath("calendar-demo.png")
                                                        : options.snapshotPath;
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "calendar-demo: could not write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("Snapshot written to %s\n", qPrintable(path));
    return 0;
}
