// The About box in the real container: shown by the calendar's About method, driven through the
// modal observer from inside its own modal loop, with the registry store in a temporary file and
// small scripts standing in for the system-information tool.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "about/frm_about.h"
#include "calendar_fixture.h"
#include "host/qt/qt_picture_button.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "resources/about_icon.h"
#include "temporary_registry.h"

namespace bv::test {
namespace {

constexpr const char* kUnavailable = "System Information Is Unavailable At This Time";
// Under this key the value PATH holds a whole command line; under the next one, MSINFO holds only
// a folder, to which the tool's file name is added.
constexpr const char* kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

std::string Text(const QString& text) { return text.toStdString(); }

// A started program runs on its own: wait for the file it writes last, up to a bound.
bool WaitForFile(const QString& path)
{
    // 1000 tries of 10 ms bound the wait at about 10 seconds. The file is looked for once more
    // after the loop, so one that appears during the last sleep still counts.
    for (int i = 0; i < 1000 && !QFileInfo::exists(path); ++i) {
        QThread::msleep(10);
    }
    return QFileInfo::exists(path);
}

std::string ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives a marker instead of an empty string, so that a failed comparison
    // tells the two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(unreadable)");
}

// An executable script that writes its argument count and arguments, one a line, to `record`.
// It writes a temporary file and renames it, so the record appears only when it is complete.
void WriteRecorder(const QString& scriptPath, const QString& record)
{
    QFile script(scriptPath);
    // A failed ASSERT returns from this helper only, not from the test that called it; the helper
    // must return void for that to compile.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // For the arguments /report and "two words" the record is "2\n/report\ntwo words\n". The
    // quotes around $@ keep an argument with spaces on one line, and arg() fills in all four
    // places of %1.
    script.write(QStringLiteral("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '%1.tmp' && "
                                "mv '%1.tmp' '%1'\n")
                     .arg(record)
                     .toUtf8());
    // Closing writes out what QFile still buffers, so the script is whole before anything starts
    // it.
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void WriteDword(HKEY root, const std::string& keyName, const std::string& valueName, uint32_t value)
{
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(root, keyName, &key), ERROR_SUCCESS);
    uint8_t bytes[4];
    // The bytes are stored in the machine's own order: on a little-endian machine 0x00000100
    // becomes 00 01 00 00.
    std::memcpy(bytes, &value, sizeof bytes);
    EXPECT_EQ(RegSetValueExA(key, valueName, REG_DWORD, bytes, sizeof bytes), ERROR_SUCCESS);
    RegCloseKey(key);
}

class AboutTest : public CalendarTest {
protected:
    void SetUp() override { Site(); }

    // Shows the About box through the control. `drive` runs once it is on screen; every message
    // box it opens is recorded and answered with OK. Whatever `drive` leaves open is closed, so a
    // failed expectation cannot leave a modal loop running.
    void ShowAbout(const std::function<void(ModalDriver&)>& drive)
    {
        // One observer serves both kinds of dialog. A message box is answered and left early, so
        // `drive` and the count of showings see the About box alone, even when System Info opens a
        // message from inside `drive`.
        host->Dialogs().SetModalObserver([&](ModalDriver& dialog) {
            if (dialog.IsMessageBox()) {
                messages.push_back(dialog.Text("Message").value_or("(no text)"));
                messageCaptions.push_back(dialog.Caption());
                EXPECT_TRUE(dialog.Press("OK"));
                // Closes the box even if pressing OK did not, so that its modal loop ends.
                dialog.Close();
                return;
            }
            ++showings;
            drive(dialog);
            dialog.Close();
        });
        calendar->About();
        // The observer refers to `drive` by reference, which is gone once this method returns, so
        // it must not stay installed.
        host->Dialogs().SetModalObserver(nullptr);
    }

    // Null when no modal widget is active or when it is not a QDialog, so it is of use only from
    // inside `drive`.
    static QDialog* OpenDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

    TemporaryRegistry registry;
    int showings = 0;
    std::vector<std::string> messages;
    std::vector<std::string> messageCaptions;
};

TEST_F(AboutTest, EachAboutIsAFreshShowingWithTheVersionFilledIn)
{
    // Filled inside the showings and compared after them: a showing that never ran `drive` leaves
    // a list too short, which fails too.
    std::vector<std::string> versions;
    std::vector<std::string> captions;
    // A QPointer turns null when its object is destroyed, which lets the test ask after the
    // dialogs once they are gone; a plain pointer could not tell.
    std::vector<QPointer<QDialog>> dialogs;
    for (int i = 0; i < 2; ++i) {
        ShowAbout([&](ModalDriver& about) {
            EXPECT_EQ(about.Name(), "frmAbout");
            versions.push_back(about.Text("lblVersion").value_or("(none)"));
            captions.push_back(about.Caption());
            // rfind with position 0 looks at the start only, so a result of 0 means that the title
            // begins with the word.
            EXPECT_EQ(about.Text("lblTitle").value_or("").rfind("Pinemark ", 0), 0u);
            dialogs.emplace_back(OpenDialog());
            EXPECT_TRUE(about.Press("cmdOK"));
            EXPECT_FALSE(about.IsOpen());
        });
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "About returns once the dialog has closed";
    }
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(versions, (std::vector<std::string>{"Version " BROOKVALE_VERSION_STR, "Version " BROOKVALE_VERSION_STR}));
    EXPECT_EQ(captions, (std::vector<std::string>{"About Brookvale Calendar", "About Brookvale Calendar"}));
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].isNull() && dialogs[1].isNull()) << "each showing has a dialog of its own, gone after it";
    EXPECT_TRUE(messages.empty());
}

TEST_F(AboutTest, IsAFixedDialogOfTheDesignedSizeWithItsIconAndSeparator)
{
    ShowAbout([&](ModalDriver&) {
        QDialog* dialog = OpenDialog();
        // This leaves only the lambda; ShowAbout then closes the dialog. The count of showings at
        // the end of the test proves that the lambda ran at all.
        ASSERT_NE(dialog, nullptr);
        const QSize client(382, 237);
        EXPECT_EQ(dialog->size(), client);
        // A minimum and a maximum equal to the size are what keep the dialog from being resized.
        EXPECT_EQ(dialog->minimumSize(), client);
        EXPECT_EQ(dialog->maximumSize(), client);
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_EQ(dialog->windowType(), Qt::Dialog);
        EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog->parentWidget(), nullptr) << "shown with no owner window";

        const Picture icon = AboutIconPicture();
        const QImage iconImage = ImageOfPicture(icon);
        // Qt does not hold images of different formats equal, so the pixmap's image is converted
        // before the comparison.
        EXPECT_EQ(dialog->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), iconImage);

        // Direct children only, since a geometry is relative to its own parent: a grandchild's
        // could not be compared with the client area.
        for (QWidget* part : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(part->geometry())) << Text(part->objectName());
        }
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->objectName() == "picIcon") continue;
            EXPECT_TRUE(label->wordWrap()) << Text(label->objectName());
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black)) << Text(label->objectName());
        }
        auto* ok = dialog->findChild<QPushButton*>("cmdOK");
        auto* sysInfo = dialog->findChild<QPushButton*>("cmdSysInfo");
        auto* description = dialog->findChild<QLabel*>("lblDescription");
        auto* picIcon = dialog->findChild<QLabel*>("picIcon");
        ASSERT_TRUE(ok && sysInfo && description && picIcon);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(Text(ok->text()), "OK");
        EXPECT_EQ(Text(sysInfo->text()), "&System Info...");
        EXPECT_GE(sysInfo->y(), ok->geometry().bottom());
        EXPECT_EQ(picIcon->size(), QSize(32, 32));
        EXPECT_LT(picIcon->x() + picIcon->y(), 48) << "top left";

        // Below, this picture is read at widget coordinates, which fits a device pixel ratio of 1,
        // where a widget pixel is an image pixel.
        const QImage shown = dialog->grab().toImage();
        // The icon's transparent pixels show the picture box's silver.
        int wrongIconPixels = 0;
        // Wrong pixels are counted and reported as one number, not as up to 1024 separate
        // failures.
        for (int y = 0; y < icon.height; ++y) {
            for (int x = 0; x < icon.width; ++x) {
                // The pixels are stored row after row: column 3 of row 2 is at 2 * 32 + 3 = 67.
                const uint32_t pixel = icon.pixels[static_cast<size_t>(y) * icon.width + x];
                // The top byte is the alpha. Where it is 0 the background shows through; otherwise
                // the pixel is expected opaque, so 0xFFFF0000 stays as it is.
                const QRgb expected = (pixel >> 24) == 0 ? qRgb(192, 192, 192) : (pixel | 0xFF000000u);
                wrongIconPixels += shown.pixel(picIcon->x() + x, picIcon->y() + y) != expected;
            }
        }
        EXPECT_EQ(wrongIconPixels, 0);

        // The etched separator: a grey row right above two white rows, across the dialog,
        // between the description and the lower band.
        const auto isRowOf = [&](int y, QRgb color) {
            // 16 pixels at each side are left out, so the line may stop short of the edges: with a
            // width of 382, columns 16 to 365 are checked.
            for (int x = 16; x < client.width() - 16; ++x)
                if (shown.pixel(x, y) != color) return false;
            return true;
        };
        std::vector<int> separators;
        // The row after the two white ones must not be white as well; otherwise a grey line above
        // a larger white area would pass for the separator.
        for (int y = 0; y + 2 < client.height(); ++y) {
            if (isRowOf(y, qRgb(128, 128, 128)) && isRowOf(y + 1, qRgb(255, 255, 255)) &&
                isRowOf(y + 2, qRgb(255, 255, 255)) && !isRowOf(y + 3, qRgb(255, 255, 255))) {
                separators.push_back(y);
            }
        }
        // Stops here when none was found, as separators[0] would then read past an empty vector.
        ASSERT_EQ(separators.size(), 1u);
        // bottom() is the last row inside the rectangle, so a greater row lies wholly under the
        // description.
        EXPECT_GT(separators[0], description->geometry().bottom());
        EXPECT_LT(separators[0] + 2, ok->y());
    });
    EXPECT_EQ(showings, 1);
}

TEST_F(AboutTest, EscAndEnterBothPressOK)
{
    for (const char* key : {"Esc", "Enter"}) {
        SCOPED_TRACE(key);
        bool isClosedByKey = false;
        ShowAbout([&](ModalDriver& about) {
            EXPECT_TRUE(about.Key(key));
            // Must be noted here, before ShowAbout closes the dialog itself; afterwards it would
            // be closed whatever the key did.
            isClosedByKey = !about.IsOpen();
        });
        EXPECT_TRUE(isClosedByKey);
    }
    EXPECT_TRUE(messages.empty()) << "neither key reaches System Info";
}

// The access key presses System Info; with nothing in the registry that is the message, and the
// dialog stays open for Esc.
TEST_F(AboutTest, AccessKeyPressesSystemInfoAndTheDialogStaysOpen)
{
    bool isOpenAfterMessage = false;
    ShowAbout([&](ModalDriver& about) {
        // Alt+S comes from the ampersand in the button's text, "&System Info...".
        EXPECT_TRUE(about.Key("Alt+S"));
        isOpenAfterMessage = about.IsOpen();
        EXPECT_TRUE(about.Key("Esc"));
        EXPECT_FALSE(about.IsOpen());
    });
    EXPECT_EQ(messages, std::vector<std::string>{kUnavailable});
    EXPECT_EQ(messageCaptions, std::vector<std::string>{Text(QGuiApplication::applicationDisplayName())});
    EXPECT_TRUE(isOpenAfterMessage);
}

TEST_F(AboutTest, SystemInfoStartsTheToolTheRegistryNamesOrSaysItIsUnavailable)
{
    // What PATH is set to: nothing, a path where no file exists, or the tool followed by two
    // arguments. PATH is looked up first, and once it is there the folder is not tried, even if
    // the program cannot start.
    enum class Path { None, NoProgram, ToolWithArguments };
    // What MSINFO is set to, and what stands in that folder under the tool's name.
    // WithToolInSpacedFolder fails if the path is started without quotes, as it would be split at
    // the space.
    enum class Location { None, WithTool, WithToolInSpacedFolder, WithoutTool, ToolIsAFolder };
    struct Row {
        const char* name;
        Path path;
        Location location;
        std::optional<std::string> record;  // what the started tool writes; none: the message
    };
    const Row rows[] = {
        {"neither value", Path::None, Location::None, std::nullopt},
        {"first value names no program: no second lookup", Path::NoProgram, Location::WithTool, std::nullopt},
        {"first value is a whole command line", Path::ToolWithArguments, Location::None, "2\n/report\ntwo words\n"},
        {"only the folder, with the tool", Path::None, Location::WithTool, "0\n"},
        {"only the folder, its name with a space", Path::None, Location::WithToolInSpacedFolder, "0\n"},
        {"only the folder, without the tool", Path::None, Location::WithoutTool, std::nullopt},
        {"only the folder, the tool's name a folder", Path::None, Location::ToolIsAFolder, std::nullopt},
    };
    // Gives each row its own registry store and folder, so that a record written for one row
    // cannot be taken for the next one's.
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::number(index++);
        registry.Use(name + ".json");
        const QString work = registry.Folder(name);
        const QString record = work + "/record";
        const QString folder = registry.Folder(name + (row.location == Location::WithToolInSpacedFolder ? "/a b" : "/tools"));
        const QString tool = folder + "/MSINFO32.EXE";
        if (row.location == Location::ToolIsAFolder) {
            // A folder under the tool's name: it exists, so a mere test for existence would
            // wrongly accept it.
            QDir().mkpath(tool);
        } else if (row.location != Location::WithoutTool) {
            // Also written where no value names it. In the first row a working tool is on disk and
            // the message must still come; in the second it stands in the named folder and must
            // not be started.
            WriteRecorder(tool, record);
        }
        if (row.path == Path::NoProgram) {
            ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, kSysInfoKey, "PATH", Text(work + "/no-such-program")));
        } else if (row.path == Path::ToolWithArguments) {
            // The tool's path is quoted as one word and two arguments follow, which gives the
            // record "2\n/report\ntwo words\n".
            ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, kSysInfoKey, "PATH",
                                       QuoteArgument(Text(tool)) + " /report \"two words\""));
        }
        if (row.location != Location::None) {
            ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, kLocationKey, "MSINFO", Text(folder)));
        }

        // The list belongs to the fixture and grows with each showing, so the last row's message
        // must go first.
        messages.clear();
        bool isOpenAfterSysInfo = false;
        ShowAbout([&](ModalDriver& about) {
            EXPECT_TRUE(about.Press("cmdSysInfo"));
            isOpenAfterSysInfo = about.IsOpen();
            // System Info leaves the About box open whether the tool starts or not, so OK is still
            // there to be pressed.
            EXPECT_TRUE(about.Press("cmdOK"));
        });
        EXPECT_TRUE(isOpenAfterSysInfo);
        if (row.record) {
            EXPECT_TRUE(messages.empty());
            ASSERT_TRUE(WaitForFile(record));
            EXPECT_EQ(ReadFile(record), *row.record);
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{kUnavailable});
        }
    }
}

TEST(GetKeyValue, ReadsStringsAndNumbersAsTextAndFailsEmpty)
{
    TemporaryRegistry registry;
    const std::string key = "SOFTWARE\\Pinemark\\Test";
    WriteDword(HKEY_LOCAL_MACHINE, key, "Number", 0x12345678u);
    WriteDword(HKEY_LOCAL_MACHINE, key, "Zero", 0);
    WriteDword(HKEY_LOCAL_MACHINE, key, "Largest", 0xFFFFFFFFu);
    WriteDword(HKEY_LOCAL_MACHINE, key, "HighByteZero", 0x00000100u);
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, key, "Path", "C:\\Tools\\MSINFO32.EXE /x"));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, key, "Empty", ""));
    // The limit is 1024 bytes with the closing zero: 1023 + 1 just fits, while the 1024 + 1 of the
    // next value does not and the read fails.
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, key, "Fills", std::string(1023, 'f')));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, key, "TooLong", std::string(1024, 'l')));

    struct Row {
        std::string keyName;
        std::string valueName;
        bool isRead;
        std::string text;
    };
    // Numbers come out as unsigned decimal: 0x12345678 is 305419896, and 0xFFFFFFFF is 4294967295,
    // not -1. An empty value and a failed read both give empty text, so only the result tells them
    // apart.
    const Row rows[] = {
        {key, "Number", true, "305419896"},
        {key, "Zero", true, "0"},
        {key, "Largest", true, "4294967295"},
        {key, "HighByteZero", true, "256"},
        {key, "Path", true, "C:\\Tools\\MSINFO32.EXE /x"},
        {key, "Empty", true, ""},
        {key, "Fills", true, std::string(1023, 'f')},  // with its zero exactly the buffer
        {key, "TooLong", false, ""},
        {key, "Missing", false, ""},
        {"SOFTWARE\\Pinemark\\Nowhere", "Number", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyName + " " + row.valueName);
        // Starts with text of its own, so that the failing rows prove the output is cleared and
        // not just left alone.
        std::string keyVal = "stale";
        EXPECT_EQ(frmAbout::GetKeyValue(HKEY_LOCAL_MACHINE, row.keyName, row.valueName, keyVal), row.isRead);
        EXPECT_EQ(keyVal, row.text);
    }
}

TEST(SplitCommandLine, QuotesGroupWordsAndNothingElseIsSpecial)
{
    // Blanks and tabs separate words, and quotes group them and vanish, even in the middle: ab"c
    // d"e is the one word abc de. Inside quotes a doubled quote stands for one, so "he said
    // ""hi""" gives he said "hi" with the last quote closing the group. A pair of quotes alone is
    // an empty word, and a backslash is an ordinary character.
    const std::pair<std::string, std::vector<std::string>> rows[] = {
        {"prog", {"prog"}},
        {"  prog  a\tb ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" /a", {"C:\\Program Files\\x.exe", "/a"}},
        {"a \"\" b", {"a", "", "b"}},
        {"say \"he said \"\"hi\"\"\"", {"say", "he said \"hi\""}},
        {"ab\"c d\"e", {"abc de"}},
        {"\"unclosed tail", {"unclosed tail"}},
        {"$HOME ; * > out | x && `id`", {"$HOME", ";", "*", ">", "out", "|", "x", "&&", "`id`"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& [line, words] : rows) {
        EXPECT_EQ(SplitCommandLine(line), words) << line;
    }
    // Quoting and splitting must undo each other. An empty word would vanish without its quotes,
    // and a trailing backslash must not swallow the closing one.
    for (const std::string word : {"plain", "with space", "quote\"inside", "", "trailing\\", "\"\""}) {
        EXPECT_EQ(SplitCommandLine(QuoteArgument(word)), std::vector<std::string>{word}) << word;
    }
}

TEST(StartProgram, PassesShellSyntaxToTheProgramUninterpreted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath("recorder");
    const QString record = folder.filePath("record");
    WriteRecorder(script, record);
    // This path and the two below go into the command line without quotes, so each is one word
    // only while the temporary folder's path has no blank in it.
    const std::string touched = Text(folder.filePath("touched"));
    const std::string redirected = Text(folder.filePath("redirected"));
    // A shell would expand this, as the folder holds at least the script; the program must get the
    // asterisk itself.
    const std::string pattern = Text(folder.filePath("*"));

    ASSERT_TRUE(StartProgram(QuoteArgument(Text(script)) + " hi; touch " + touched + " > " + redirected + " $HOME " +
                             pattern + " \"two  words\""));
    ASSERT_TRUE(WaitForFile(record));
    // Eight arguments: the semicolon stays attached to hi, the > is a word of its own, and the two
    // blanks inside the quotes survive.
    EXPECT_EQ(ReadFile(record),
              "8\nhi;\ntouch\n" + touched + "\n>\n" + redirected + "\n$HOME\n" + pattern + "\ntwo  words\n");
    // A shell would have run touch and opened the redirection, creating both files.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(touched)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(redirected)));
}

TEST(StartProgram, IsFalseForWhatCannotStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile plain(folder.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program\n");
    plain.close();
    // No words at all, blanks only, an empty program name before an argument, a missing file, a
    // folder, and a file created without permission to execute.
    for (const std::string& line : {std::string(), std::string("   "), std::string("\"\" arg"),
                                   Text(folder.filePath("missing")), Text(folder.path()), Text(plain.fileName())}) {
        EXPECT_FALSE(StartProgram(line)) << line;
    }
}

TEST(IsOrdinaryFile, IsARegularFileThatIsNotHidden)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The leading dot is what makes a file hidden on Unix. The files stay empty, as only their
    // kind and name count here.
    for (const char* name : {"MSINFO32.EXE", ".MSINFO32.EXE"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkdir("folder");
    // The link is judged by the file it points to, so it counts as ordinary.
    ASSERT_TRUE(QFile::link(folder.filePath("MSINFO32.EXE"), folder.filePath("link")));
    const std::pair<std::string, bool> rows[] = {
        {Text(folder.filePath("MSINFO32.EXE")), true},
        {Text(folder.filePath("link")), true},
        {Text(folder.filePath(".MSINFO32.EXE")), false},
        {Text(folder.filePath("folder")), false},
        {Text(folder.filePath("missing")), false},
        {"", false},
    };
    for (const auto& [path, isOrdinary] : rows) {
        EXPECT_EQ(IsOrdinaryFile(path), isOrdinary) << path;
    }
    // The separator follows the folder's own style: a slash after /opt/tools, a backslash after
    // C:\Tools.
    EXPECT_EQ(AppendFileName("/opt/tools", "MSINFO32.EXE"), "/opt/tools/MSINFO32.EXE");
    EXPECT_EQ(AppendFileName("C:\\Tools", "MSINFO32.EXE"), "C:\\Tools\\MSINFO32.EXE");
}

TEST(AboutIcon, Is32By32In16Colors)
{
    // The sixteen colors are all opaque. A transparent pixel is allowed for separately and must be
    // 0 as a whole, not just in its alpha.
    const std::set<uint32_t> palette{
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    const Picture icon = AboutIconPicture();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.pixels.size(), 32u * 32u);
    int redOnLeft = 0;
    int redOnRight = 0;
    for (size_t i = 0; i < icon.pixels.size(); ++i) {
        const uint32_t pixel = icon.pixels[i];
        EXPECT_TRUE(pixel == 0 || palette.count(pixel)) << "pixel " << i << " is " << std::hex << pixel;
        // i % 32 is the column, and the conditional picks the counter that ++ raises: pixel 40 is
        // in column 8, on the left, and pixel 50 in column 18, on the right.
        if (pixel == 0xFFFF0000) (i % 32 < 16 ? redOnLeft : redOnRight)++;
    }
    EXPECT_GT(redOnLeft, 0) << "the red figure is on the left page";
    EXPECT_EQ(redOnRight, 0);
}

}  // namespace
}  // namespace bv::test
