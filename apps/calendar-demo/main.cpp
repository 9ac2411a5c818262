// calendar-demo: a form with one calendar and a log of every event it raises, saved to and loaded
// from form files. Without a display (or with --offscreen) it renders the form once, prints the
// calendar's state and writes a PNG; --load and --save drive the form files from the command line.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "control/calendar.h"
#include "host/qt/form_file.h"
#include "host/qt/form_window.h"
#include "host/qt/property_page_frame.h"
#include "host/qt/sited_object.h"
#include "host/type_library.h"
#include "platform/variant.h"

namespace {

struct Options {
    bool forceOffscreen = false;
    QString snapshotPath;  // empty: none asked for
    QString loadPath;      // a form file to start with instead of the one calendar
    QString savePath;      // where to save the form once it is shown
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
        } else if (arg == "--load" && i + 1 < argc) {
            options.loadPath = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--save" && i + 1 < argc) {
            options.savePath = QString::fromLocal8Bit(argv[++i]);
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
    const bv::SitedObject* object = bv::SitedObject::Of(host.control());
    const auto* calendar = object ? dynamic_cast<const bv::Calendar*>(&object->Callbacks()) : nullptr;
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

const QString kDefaultFormFile = QStringLiteral("calendar-form.json");

// Calendars come from the library's class factory, as a host makes components, so that
// Properties... can reach them through their dispatch interface.
bv::ControlRegistry DemoControls()
{
    bv::ControlClass calendar;
    calendar.create = bv::SitedObject::Factory(bv::CLSID_Calendar);
    calendar.isInstance = [](const bv::HostedControl& control) {
        const bv::SitedObject* object = bv::SitedObject::Of(&control);
        return object != nullptr && object->Clsid() == bv::CLSID_Calendar;
    };
    return {{"Brookvale.Calendar", calendar}};
}

// The demo's window: the form with Save... and Load... under it, and the event log beside it.
// Loading builds a new form and puts it in place of the old one only when the whole file sites.
class DemoWindow : public QWidget {
public:
    explicit DemoWindow(bool isHeadless) : m_isHeadless(isHeadless), m_controls(DemoControls())
    {
        setWindowTitle("Calendar demo");
        auto* layout = new QHBoxLayout(this);
        m_formColumn = new QVBoxLayout;
        m_log = new QListWidget;
        m_log->setObjectName("eventLog");
        m_log->setMinimumWidth(260);
        layout->addLayout(m_formColumn);
        layout->addWidget(m_log, 1);

        m_form = newForm();
        m_form->AddControl("Calendar1", m_controls.at("Brookvale.Calendar").create, 232, 176);
        m_formColumn->addWidget(m_form);
        listenTo(*m_form);

        auto* buttons = new QHBoxLayout;
        auto* save = new QPushButton("Save...");
        save->setObjectName("cmdSave");
        auto* load = new QPushButton("Load...");
        load->setObjectName("cmdLoad");
        auto* properties = new QPushButton("Properties...");
        properties->setObjectName("cmdProperties");
        buttons->addWidget(save);
        buttons->addWidget(load);
        buttons->addWidget(properties);
        auto* about = new QPushButton("About...");
        about->setObjectName("cmdAbout");
        buttons->addWidget(about);
        buttons->addStretch(1);
        m_formColumn->addLayout(buttons);
        m_formColumn->addStretch(1);
        QObject::connect(save, &QPushButton::clicked, this, [this] { askAndSave(); });
        QObject::connect(load, &QPushButton::clicked, this, [this] { askAndLoad(); });
        QObject::connect(properties, &QPushButton::clicked, this, [this] { showProperties(); });
        QObject::connect(about, &QPushButton::clicked, this, [this] { showAbout(); });
    }

    bv::FormWindow& form() const { return *m_form; }

    // False, with the reason in `error`, when the file is refused; the current form stays.
    bool loadForm(const QString& path, QString& error)
    {
        std::unique_ptr<bv::FormWindow> loaded;
        try {
            const auto records = bv::ReadFormFile(path, m_controls);
            loaded.reset(newForm());
            bv::SiteForm(*loaded, records, m_controls, path);
        } catch (const std::exception& refusal) {
            error = QString::fromStdString(refusal.what());
            return false;
        }
        delete m_formColumn->replaceWidget(m_form, loaded.get());
        delete m_form;
        m_form = loaded.release();
        listenTo(*m_form);
        m_log->addItem("Loaded " + path);
        adjustSize();
        return true;
    }

    bool saveForm(const QString& path, QString& error)
    {
        try {
            bv::SaveForm(*m_form, path, m_controls);
        } catch (const std::exception& refusal) {
            error = QString::fromStdString(refusal.what());
            return false;
        }
        m_log->addItem("Saved " + path);
        return true;
    }

    void report(const QString& message)
    {
        if (m_isHeadless) {
            std::fprintf(stderr, "calendar-demo: %s\n", qPrintable(message));
        } else {
            QMessageBox::warning(this, "Calendar demo", message);
        }
    }

private:
    bv::FormWindow* newForm()
    {
        auto* form = new bv::FormWindow;
        form->setObjectName("form");
        return form;
    }

    void listenTo(bv::FormWindow& form)
    {
        const bool isNamed = form.controls().size() > 1;
        for (const auto& host : form.controls()) {
            const std::string prefix = isNamed ? host->name() + ": " : std::string();
            host->addEventListener([this, prefix](int32_t dispid, std::vector<bv::Variant>& args) {
                m_log->addItem(QString::fromStdString(prefix + DescribeEvent(dispid, args)));
                m_log->scrollToBottom();
            });
        }
        form.setFixedSize(form.sizeHint());
    }

    QString askForFile(bool isSaving)
    {
        const QString suggested = QDir::current().absoluteFilePath(kDefaultFormFile);
        if (m_isHeadless) {
            return suggested;
        }
        const QString filter = "Form files (*.json);;All files (*)";
        return isSaving ? QFileDialog::getSaveFileName(this, "Save Form", suggested, filter)
                        : QFileDialog::getOpenFileName(this, "Load Form", suggested, filter);
    }

    void askAndSave()
    {
        const QString path = askForFile(true);
        QString error;
        if (!path.isEmpty() && !saveForm(path, error)) {
            report(error);
        }
    }

    // The property pages of the form's first calendar, modal until OK or Cancel.
    void showProperties()
    {
        if (m_form->controls().empty()) {
            return;
        }
        const bv::ControlHost& host = *m_form->controls().front();
        const bv::SitedObject* object = bv::SitedObject::Of(host.control());
        if (!object) {
            report("The control has no property pages.");
            return;
        }
        bv::PropertyPageFrame frame(host.name(), {object->Dispatch()}, m_form->dates(), this);
        frame.exec();
    }

    // The About box through the hidden About member, by its identifier, as a host calls it.
    void showAbout()
    {
        if (m_form->controls().empty()) {
            return;
        }
        const bv::SitedObject* object = bv::SitedObject::Of(m_form->controls().front()->control());
        if (!object) {
            return;
        }
        bv::DispParams none;
        bv::ExcepInfo error;
        const bv::HRESULT hr = object->Dispatch()->Invoke(bv::kDispAbout, bv::IID_NULL, 0, bv::DISPATCH_METHOD, &none,
                                                          nullptr, &error, nullptr);
        if (bv::Failed(hr)) {
            report(QString::fromStdString(error.description.empty() ? "The About box cannot be shown." : error.description));
        }
    }

    void askAndLoad()
    {
        const QString path = askForFile(false);
        QString error;
        if (!path.isEmpty() && !loadForm(path, error)) {
            report(error);
        }
    }

    bool m_isHeadless;
    bv::ControlRegistry m_controls;
    QVBoxLayout* m_formColumn{};
    bv::FormWindow* m_form{};  // owned by this window through Qt
    QListWidget* m_log{};
};

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    if (!options.isValid) {
        std::fprintf(stderr, "usage: calendar-demo [--offscreen] [--snapshot PATH] [--load FILE] [--save FILE]\n");
        return 2;
    }
    const bool isHeadless = options.forceOffscreen || !HasDisplay();
    if (isHeadless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    std::unique_ptr<DemoWindow> window;
    try {
        window = std::make_unique<DemoWindow>(isHeadless);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "calendar-demo: the calendar could not be created: %s\n", error.what());
        return 1;
    }
    window->show();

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
    }
    const QString path = options.snapshotPath.isEmpty() ? QDir::current().absoluteFilePath("calendar-demo.png")
                                                        : options.snapshotPath;
    if (!window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "calendar-demo: could not write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("Snapshot written to %s\n", qPrintable(path));
    return isFileRefused ? 1 : 0;
}
