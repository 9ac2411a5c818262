// The control's About box: a fixed dialog naming the control, its version and what it does, with
// OK and a System Info button that starts the platform's system-information tool, found through
// the registry. The form exists only while it is shown: each showing loads a fresh one.
#pragma once

#include <memory>
#include <string>

#include "host/dialog_services.h"
#include "platform/export.h"
#include "platform/registry.h"

namespace bv {

class BV_EXPORT frmAbout {
public:
    // Loads the form: the dialog and its parts as designed, through the host's dialog services.
    explicit frmAbout(DialogServices& dialogs);
    ~frmAbout();
    frmAbout(const frmAbout&) = delete;
    frmAbout& operator=(const frmAbout&) = delete;

    // Shows the form modally; returns once it has been closed.
    void Show();

    // Starts the system-information tool the registry names, or tells the user it is not there.
    // The form stays open either way.
    void StartSysInfo();

    // Reads a registry value as text into KeyVal: a string as it is, a 32-bit number as decimal
    // digits, any other type leaves KeyVal alone. False, with KeyVal empty, when the key or the
    // value cannot be read.
    static bool GetKeyValue(HKEY KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                            std::string& KeyVal);

private:
    void Form_Load();

    DialogServices& m_dialogs;
    std::unique_ptr<DialogForm> m_form;
    Label* m_lblVersion{};
};

// Loads a fresh About box, shows it modally and returns when it has been closed.
void ShowAboutBox(DialogServices& dialogs);

}  // namespace bv
