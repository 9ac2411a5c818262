/*
 * Shows a form with a calendar beside option boxes, a row of buttons and an event log, and saves
 * and loads that form as a file. m_form is the form on show; a load builds its successor
 * completely before swapping it in, after which listeners and option boxes must be attached anew.
 * Control events become lines of text that end in logLine. The button handlers get a path from
 * askForFile and hand any error text to report. Without a user, a fixed path and the standard
 * error stream take the place of the dialogs.
 */
#include "demo_window.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

#include "automation/calendar_interface.h"
#include "control/calendar.h"
#include "host/qt/form_file.h"
#include "host/qt/property_page_frame.h"
#include "host/qt/sited_object.h"
#include "option_boxes.h"
#include "platform/variant.h"

namespace bv::demo {

namespace {

// "WillChangeDate(1997-02-03)", "DateChange(1997-01-31, 1997-02-03)", "Click", "DblClick".
std::string DescribeEvent(int32_t dispid, const std::vector<Variant>& args)
{
    // The arguments are read with at(), so an event that brings fewer than its text needs throws
    // instead of reading past the end. An event not known here is logged by its number.
    switch (dispid) {
    case kEventWillChangeDate:
        return "WillChangeDate(" + FormatDate(ToDate(args.at(0))) + ")";
    case kEventDateChange:
        return "DateChange(" + FormatDate(ToDate(args.at(0))) + ", " + FormatDate(ToDate(args.at(1))) + ")";
    case kEventDblClick:
        return "DblClick";
    case kEventClick:
        return "Click";
    default:
        return "Event " + std::to_string(dispid);
    }
}

const QString kDefaultFormFile = QStringLiteral("calendar-form.json");

// Calendars come from the library's class factory, as a host makes components, so that
// Properties... can reach them through their dispatch interface.
ControlRegistry DemoControls()
{
    ControlClass calendar;
    calendar.create = SitedObject::Factory(CLSID_Calendar);
    // A control that is no sited object gives null and is not a calendar; one that is must also
    // carry the calendar's class identifier.
    calendar.isInstance = [](const HostedControl& control) {
        const SitedObject* object = SitedObject::Of(&control);
        return object != nullptr && object->Clsid() == CLSID_Calendar;
    };
    // The constructor looks the calendar up under this same name with at(), which throws if the
    // two differ.
    return {{"Brookvale.Calendar", calendar}};
}

}  // namespace

// "1997-02-03": the text form of an automation date.
std::string FormatDate(double date) { return ToString(Variant::Date(date)); }


DemoWindow::DemoWindow(bool isHeadless) : m_isHeadless(isHeadless), m_controls(DemoControls())
{
    setWindowTitle("Calendar demo");
    auto* layout = new QHBoxLayout(this);
    m_formColumn = new QVBoxLayout;
    layout->addLayout(m_formColumn);

    m_form = newForm();
    m_form->addControl("Calendar1", m_controls.at("Brookvale.Calendar").create, 232, 176);
    auto* formRow = new QHBoxLayout;
    formRow->addWidget(m_form, 0, Qt::AlignTop);
    m_options = new OptionBoxes([this](const QString& line) { logLine(line); });
    formRow->addWidget(m_options, 0, Qt::AlignTop);
    formRow->addStretch(1);
    // The column already belongs to the window's layout, so adding the row makes the window the
    // parent, and with that the owner, of the form and the option boxes.
    m_formColumn->addLayout(formRow);
    // The listeners and the option boxes' callback write to m_log, which is made further down, so
    // nothing may be logged before then.
    listenTo(*m_form);
    m_options->attach(*m_form);

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton("&Save...");
    save->setObjectName("cmdSave");
    auto* load = new QPushButton("&Load...");
    load->setObjectName("cmdLoad");
    auto* properties = new QPushButton("&Properties...");
    properties->setObjectName("cmdProperties");
    buttons->addWidget(save);
    buttons->addWidget(load);
    buttons->addWidget(properties);
    auto* about = new QPushButton("&About...");
    about->setObjectName("cmdAbout");
    buttons->addWidget(about);
    buttons->addStretch(1);
    m_formColumn->addLayout(buttons);
    m_formColumn->addStretch(1);
    // Made last, so that Tab reaches it last: once in it, the arrow keys read the log, not the
    // calendar. A loaded form's widgets follow it in the chain, which Tab goes round, so the log
    // stays the last stop before the calendar again.
    m_log = new QListWidget;
    m_log->setObjectName("eventLog");
    m_log->setAccessibleName(QStringLiteral("Event log"));
    m_log->setMinimumWidth(260);
    // The stretch gives the log the window's spare width, while the form keeps its fixed size.
    layout->addWidget(m_log, 1);
    QObject::connect(save, &QPushButton::clicked, this, [this] { askAndSave(); });
    QObject::connect(load, &QPushButton::clicked, this, [this] { askAndLoad(); });
    QObject::connect(properties, &QPushButton::clicked, this, [this] { showProperties(); });
    QObject::connect(about, &QPushButton::clicked, this, [this] { showAbout(); });
    // Comes last because it searches the window's focus chain, which must already hold the form's
    // widgets.
    focusCalendar();
}

// Either the whole form is replaced or the window stays as it was: file errors and refused
// controls are caught before the form on show is touched, and their text goes to `error`.
bool DemoWindow::loadForm(const QString& path, QString& error)
{
    std::unique_ptr<FormWindow> loaded;
    try {
        const auto records = ReadFormFile(path, m_controls);
        // The new form has no parent yet, so the unique_ptr deletes it if siting a control throws.
        loaded.reset(newForm());
        SiteForm(*loaded, records, m_controls, path);
    } catch (const std::exception& refusal) {
        error = QString::fromStdString(refusal.what());
        return false;
    }
    // replaceWidget searches nested layouts too, so it finds the form inside its row. It hands
    // back the old layout item, which the caller must delete, and leaves the old widget alive,
    // hence the two deletes.
    delete m_formColumn->replaceWidget(m_form, loaded.get());
    delete m_form;
    // The window is the new form's parent by now and will delete it, so the unique_ptr has to let
    // go.
    m_form = loaded.release();
    listenTo(*m_form);
    // listenTo has just fixed the new form's size, and the window now fits itself to it.
    adjustSize();
    logLine("Loaded " + path);
    m_options->attach(*m_form);
    return true;
}

bool DemoWindow::saveForm(const QString& path, QString& error)
{
    try {
        SaveForm(*m_form, path, m_controls);
    } catch (const std::exception& refusal) {
        error = QString::fromStdString(refusal.what());
        return false;
    }
    // Reached only when the save did not throw, so the log names no file that failed to be
    // written.
    logLine("Saved " + path);
    return true;
}

void DemoWindow::report(const QString& message)
{
    // A message box would wait for a user who is not there, so the text goes to standard error.
    if (m_isHeadless) {
        std::fprintf(stderr, "calendar-demo: %s\n", qPrintable(message));
    } else {
        QMessageBox::warning(this, "Calendar demo", message);
    }
}

// Goes up from the newest row to the first one that lies wholly inside the view. In a view 100
// pixels high, a row from 90 to 109 is cut off and passed over, and one from 70 to 89 is returned.
// An empty log gives an empty string.
QString DemoWindow::lastShownLine() const
{
    for (int row = m_log->count() - 1; row >= 0; --row) {
        const QRect place = m_log->visualItemRect(m_log->item(row));
        if (place.top() >= 0 && place.bottom() < m_log->viewport()->height()) {
            return m_log->item(row)->text();
        }
    }
    return {};
}

void DemoWindow::logLine(const QString& text)
{
    m_log->addItem(text);
    m_log->scrollToBottom();
    // Scrolls once more when control is back in the event loop, because the list may not have laid
    // out the new row yet. With the list as the timer's context, the call is dropped if the list
    // is destroyed first.
    QTimer::singleShot(0, m_log, [log = m_log] { log->scrollToBottom(); });
}

// The form's first stop, the first calendar's grid, rather than whatever widget was made first.
void DemoWindow::focusCalendar()
{
    // The focus chain is a ring, so the walk ends on coming back to the window. The first enabled
    // widget of the form that Tab can reach takes the focus; with none, the focus stays where it
    // is.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
        if (m_form->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

FormWindow* DemoWindow::newForm()
{
    // Made without a parent: it belongs to the caller until a layout of the window takes it in.
    auto* form = new FormWindow;
    form->setObjectName("form");
    return form;
}

void DemoWindow::listenTo(FormWindow& form)
{
    // Names are needed only to tell controls apart: a single calendar logs "Click", one of several
    // "Calendar1: Click".
    const bool isNamed = form.controls().size() > 1;
    for (const auto& host : form.controls()) {
        const std::string prefix = isNamed ? host->name() + ": " : std::string();
        host->addEventListener([this, prefix](int32_t dispid, std::vector<Variant>& args) {
            logLine(QString::fromStdString(prefix + DescribeEvent(dispid, args)));
        });
    }
    // Done after the controls are in the form, since the size hint depends on them.
    form.setFixedSize(form.sizeHint());
}

QString DemoWindow::askForFile(bool isSaving)
{
    const QString suggested = QDir::current().absoluteFilePath(kDefaultFormFile);
    if (m_isHeadless) {
        // Saving and loading get the same path, so without a user a load reads back what the last
        // save wrote in the same directory.
        return suggested;
    }
    const QString filter = "Form files (*.json);;All files (*)";
    return isSaving ? QFileDialog::getSaveFileName(this, "Save Form", suggested, filter)
                    : QFileDialog::getOpenFileName(this, "Load Form", suggested, filter);
}

void DemoWindow::askAndSave()
{
    const QString path = askForFile(true);
    QString error;
    // An empty path means the dialog was cancelled: nothing is saved and nothing reported.
    if (!path.isEmpty() && !saveForm(path, error)) {
        report(error);
    }
}

void DemoWindow::showProperties()
{
    // A loaded form may hold no controls, and front() needs at least one.
    if (m_form->controls().empty()) {
        return;
    }
    const ControlHost& host = *m_form->controls().front();
    const SitedObject* object = SitedObject::Of(host.control());
    if (!object) {
        report("The control has no property pages.");
        return;
    }
    // Only the form's first control is shown, with the form's own date settings. exec returns when
    // the frame is closed, so the frame can live on the stack.
    PropertyPageFrame frame(host.name(), {object->Dispatch()}, m_form->dates(), this);
    frame.exec();
}

void DemoWindow::showAbout()
{
    if (m_form->controls().empty()) {
        return;
    }
    const SitedObject* object = SitedObject::Of(m_form->controls().front()->control());
    // Unlike the property pages, a control that is no sited object is passed over here without a
    // message.
    if (!object) {
        return;
    }
    DispParams none;
    ExcepInfo error;
    // The About box is a method without arguments or result, called by its dispatch number. If it
    // fails, the control's own description is reported, or a general sentence when it gave none.
    const HRESULT hr = object->Dispatch()->Invoke(kDispAbout, IID_NULL, 0, kDispatchMethod, &none,
                                                      nullptr, &error, nullptr);
    if (Failed(hr)) {
        report(QString::fromStdString(error.description.empty() ? "The About box cannot be shown." : error.description));
    }
}

void DemoWindow::askAndLoad()
{
    const QString path = askForFile(false);
    QString error;
    // As with saving, a cancelled dialog ends here; after a failed load the form on show remains.
    if (!path.isEmpty() && !loadForm(path, error)) {
        report(error);
    }
}

}  // namespace bv::demo
