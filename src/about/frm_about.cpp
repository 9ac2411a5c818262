/*
 * Builds a modal dialog through the host's dialog services and reacts to its buttons. The
 * constructor lays out the parts and sets the callbacks, while the caption and the version text
 * are filled in when the form loads. The system-information button looks up a program in the
 * registry through GetKeyValue and starts it, or shows a single message. The dialog services are
 * held by reference and must outlive the form object.
 */
#include "about/frm_about.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/process.h"
#include "resources/about_icon.h"

namespace bv {

namespace {

// The texts and buttons end at x = 366 (64 + 302 and 282 + 84), which leaves a margin of 16, the
// same as at the left. The notice reaches lowest, to 140 + 14 + 72 = 226.
constexpr int32_t kClientWidth = 382;
constexpr int32_t kClientHeight = 237;

constexpr OLE_COLOR kSilver = Rgb(192, 192, 192);
constexpr OLE_COLOR kGrey = Rgb(128, 128, 128);
constexpr OLE_COLOR kWhite = Rgb(255, 255, 255);

// Where the lower band starts: the etched separator, then the notice and the buttons.
constexpr int32_t kSeparatorTop = 140;

constexpr const char* kCaption = "About Brookvale Calendar";
constexpr const char* kTitle = "Pinemark Calendar Control";
constexpr const char* kDescription =
    "This control is written in C++ and built with the Qt toolkit. It can display a month-view "
    "calendar, let the user adjust the date, and be data-bound to a field of a data source.";
constexpr const char* kNotice =
    "This control is proprietary software. It may be used only as its license allows; copying, "
    "changing or passing it on, in whole or in part, without the written permission of its owner "
    "is not allowed.";
constexpr const char* kUnavailable = "System Information Is Unavailable At This Time";

constexpr const char* kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kSysInfoValue = "PATH";
constexpr const char* kSysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kSysInfoLocationValue = "MSINFO";
constexpr const char* kSysInfoFile = "MSINFO32.EXE";

// Query, set, create-subkey, enumerate, notify and create-link rights with standard read rights.
constexpr uint32_t kKeyAccess = 0x2003F;
constexpr uint32_t kValueBufferSize = 1024;

// Closes an opened key on every way out.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey()
    {
        if (m_isOpen) {
            RegCloseKey(m_key);
        }
    }
    // A copy would close the same key a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    // Call it once per object: another call would overwrite the handle without closing the key it
    // held.
    bool Open(HKEY root, const std::string& name)
    {
        m_isOpen = RegOpenKeyExA(root, name, 0, kKeyAccess, &m_key) == ERROR_SUCCESS;
        return m_isOpen;
    }
    HKEY Handle() const { return m_key; }

private:
    HKEY m_key{};
    bool m_isOpen{};
};

// The number held in the first four bytes at most, least significant byte first.
uint32_t LittleEndianNumber(const std::string& bytes)
{
    uint32_t number = 0;
    const size_t count = std::min<size_t>(bytes.size(), 4);
    for (size_t i = 0; i < count; ++i) {
        // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended over the
        // higher bits. The bytes 2C 01 give 0x2C + (0x01 << 8) = 300.
        number |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    }
    return number;
}

}  // namespace

frmAbout::frmAbout(DialogServices& dialogs) : m_dialogs(dialogs), m_form(dialogs.CreateDialog("frmAbout"))
{
    DialogForm& form = *m_form;
    form.SetClientSize(kClientWidth, kClientHeight);
    const Picture icon = AboutIconPicture();
    form.SetIcon(icon);
    form.AddPictureBox("picIcon", 16, 16, icon, kSilver);
    form.AddLabel("lblTitle", 64, 16, 302, 18, kTitle);
    // Kept because Form_Load replaces this placeholder with the full version number.
    m_lblVersion = &form.AddLabel("lblVersion", 64, 40, 302, 18, "Version");
    form.AddLabel("lblDescription", 64, 64, 302, 64, kDescription);
    form.AddLine("Line1(1)", 8, kSeparatorTop, kClientWidth - 8, kSeparatorTop, kGrey, 1);
    form.AddLine("Line1(0)", 8, kSeparatorTop + 1, kClientWidth - 8, kSeparatorTop + 1, kWhite, 2);
    form.AddLabel("lblNotice", 16, kSeparatorTop + 14, 248, 72, kNotice);

    PushButton& cmdOK = form.AddPushButton("cmdOK", 282, kSeparatorTop + 14, 84, 24, "OK");
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
    // The callbacks capture this, so the object must stay where it is while the form can still
    // call them; the class cannot be copied.
    cmdOK.onClick = [this] { m_form->Unload(); };
    PushButton& cmdSysInfo = form.AddPushButton("cmdSysInfo", 282, kSeparatorTop + 48, 84, 24, "&System Info...");
    cmdSysInfo.onClick = [this] { StartSysInfo(); };

    form.onLoad = [this] { Form_Load(); };
}

frmAbout::~frmAbout() = default;

void frmAbout::Show() { m_form->ShowModal(); }

void frmAbout::Form_Load()
{
    m_form->SetCaption(kCaption);
    m_lblVersion->SetCaption("Version " + std::to_string(BROOKVALE_VERSION_MAJOR) + "." +
                             std::to_string(BROOKVALE_VERSION_MINOR) + "." +
                             std::to_string(BROOKVALE_VERSION_REVISION));
}

// The first value is a whole command line, started untested; the second names the folder of
// the tool. Whatever fails ends in the one message.
void frmAbout::StartSysInfo()
{
    try {
        std::string path;
        // The second location is tried only when this value cannot be read. A command that is
        // found but does not start leads straight to the message.
        if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoValue, path)) {
            if (StartProgram(path)) {
                return;
            }
        } else if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoLocationKey, kSysInfoLocationValue, path)) {
            const std::string file = AppendFileName(path, kSysInfoFile);
            // This is a bare file path, which may contain spaces, so it is checked and quoted; the
            // command line above is passed on as it was read.
            if (IsOrdinaryFile(file) && StartProgram(QuoteArgument(file))) {
                return;
            }
        }
    } catch (...) {
        // Falls through to the message, like every other failure.
    }
    m_dialogs.MessageBox(kUnavailable);
}

bool frmAbout::GetKeyValue(HKEY KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                           std::string& KeyVal)
{
    OpenKey key;
    std::array<uint8_t, kValueBufferSize> buffer{};
    uint32_t size = kValueBufferSize;
    uint32_t type = 0;
    // The key is opened first, and the short circuit keeps the query from using a handle that was
    // not opened.
    if (!key.Open(KeyRoot, KeyName) ||
        RegQueryValueExA(key.Handle(), SubKeyRef, &type, buffer.data(), &size) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    // The reported size is capped at the buffer's, so the copy cannot read past its end.
    std::string text(reinterpret_cast<const char*>(buffer.data()), std::min(size, kValueBufferSize));
    // Drops one terminating zero, if the stored data has it. A number may lose its top byte here
    // without harm: 300, stored as 2C 01 00 00, shrinks to three bytes, and LittleEndianNumber
    // counts the missing byte as zero.
    if (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    switch (type) {
    case REG_SZ: KeyVal = text; break;
    case REG_DWORD: KeyVal = std::to_string(LittleEndianNumber(text)); break;
    default: break;  // other types leave KeyVal as it was
    }
    // True means that the value was read, even if its type left KeyVal unchanged.
    return true;
}

void ShowAboutBox(DialogServices& dialogs)
{
    frmAbout about(dialogs);
    about.Show();
}

}  // namespace bv
