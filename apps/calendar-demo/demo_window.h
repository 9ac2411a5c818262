// The demo's window, apart from main so that tests can drive it: the form, its buttons and the
// log of every event the form's calendars raise.
#pragma once

#include <QListWidget>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

#include "host/qt/form_file.h"
#include "host/qt/form_window.h"

namespace bv::demo {

class OptionBoxes;

// "2005-06-15".
std::string FormatDate(double date);

// The demo's window: the form with the option boxes beside it and Save... and Load... under it,
// and the event log beside them. Loading builds a new form and puts it in place of the old one
// only when the whole file sites; the checked options then go to its first calendar.
class DemoWindow : public QWidget {
public:
    explicit DemoWindow(bool isHeadless);

    FormWindow& form() const { return *m_form; }

    // False, with the reason in `error`, when the file is refused; the current form stays.
    bool loadForm(const QString& path, QString& error);

    bool saveForm(const QString& path, QString& error);

    void report(const QString& message);

    // The log's last line whose whole height is in view; empty when none is.
    QString lastShownLine() const;

private:
    // A line at the end of the log, scrolled into view now and again once a pending relayout
    // (a loaded form of another size) has settled, so that what just happened stays in sight.
    void logLine(const QString& text);

    void focusCalendar();

    FormWindow* newForm();

    void listenTo(FormWindow& form);

    QString askForFile(bool isSaving);

    void askAndSave();

    // The property pages of the form's first calendar, modal until OK or Cancel.
    void showProperties();

    // The About box through the hidden About member, by its identifier, as a host calls it.
    void showAbout();

    void askAndLoad();

    bool m_isHeadless;
    ControlRegistry m_controls;
    QVBoxLayout* m_formColumn{};
    FormWindow* m_form{};  // owned by this window through Qt
    OptionBoxes* m_options{};
    QListWidget* m_log{};
};

}  // namespace bv::demo
