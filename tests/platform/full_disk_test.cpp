// Every file the system writes, on a disk that is full and on /dev/full: the write fails and says
// why, the file that was there stays whole, and no temporary is left. Then the programs that write
// them (bvhost register, calendar-demo --load/--save), run as a user runs them. On a real tmpfs of
// 64 KiB, mounted by the test; where the machine refuses the mount, the tests skip saying so.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/form_file.h"
#include "host/qt/form_window.h"
#include "platform/file_write.h"
#include "platform/registry.h"
#include "small_disk.h"

namespace bv {
namespace {

// Makes writes run out of space and compares the bytes and the folder listing from before with
// those after. Writers() puts four different ways of writing behind one call that returns the
// reason for a failure, so the FullDisk tests treat them alike; FullDiskPrograms does the same
// with whole processes, judged by exit code and output. The order matters throughout: write while
// there is room, fill the disk, record what is there, try again, compare. This constant is the
// system's message for ENOSPC, searched for inside longer messages.
const std::string kNoSpace = "No space left on device";

// A file that can't be opened gives a marker text instead of an empty array, so a lost file isn't
// mistaken for an empty one.
QByteArray BytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList Listing(const QString& folder)
{
    // Hidden entries have to be included, because names such as .filler begin with a dot and would
    // otherwise go unseen. The fixed sort order lets two listings be compared as lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A registry with one class: `create` builds a Calendar on a site, and `isInstance` recognizes a
// hosted control by CalendarOf finding a calendar in it.
ControlRegistry Calendars()
{
    ControlClass calendar;
    calendar.create = [](ControlSite& site) { return std::make_unique<Calendar>(site); };
    calendar.isInstance = [](const HostedControl& control) { return CalendarOf(&control) != nullptr; };
    return {{"Brookvale.Calendar", calendar}};
}

// One writer of the system: it writes `path` and returns why it failed, or "" when it says it wrote.
struct Writer {
    const char* name;
    std::function<std::string(const QString& path)> write;
    bool takesDevices;  // a path such as /dev/full makes sense for it
};

class FullDisk : public ::testing::Test {
protected:
    // The registry path is set through a free function and outlasts the fixture, so it is reset
    // here before another test can write to a disk that is gone.
    void TearDown() override { SetRegistryPath({}); }

    // The form and picture writers capture `this`, so the returned list must not outlive the
    // fixture.
    std::vector<Writer> Writers()
    {
        return {
            {"the whole-file writer",
             [](const QString& path) {
                 std::string problem;
                 // 20000 bytes fit on the 64 KiB disk while it is empty, which the first write of
                 // the test relies on.
                 return WriteFileWhole(path.toStdString(), std::string(20000, 'x'), &problem) ? "" : problem;
             },
             true},
            {"the registry store",
             [](const QString& path) {
                 // Set on each call, since RegWriteString takes no path and writes to whichever
                 // store was set last.
                 SetRegistryPath(path.toStdString());
                 return RegWriteString(HKEY_CLASSES_ROOT, "Added\\Key", "", std::string(3000, 'v')) ? ""
                                                                                                 : RegistryLastError();
             },
             false},
            {"a form file",
             [this](const QString& path) {
                 try {
                     // SaveForm reports failure by throwing, so the exception text becomes the
                     // returned reason. Both returns spell out std::string because the lambda's
                     // return type is deduced from them and must agree.
                     SaveForm(m_form, path, m_calendars);
                     return std::string();
                 } catch (const FormFileError& error) {
                     return std::string(error.what());
                 }
             },
             true},
            {"a picture of a control",
             [this](const QString& path) {
                 std::string problem;
                 return m_host.saveSnapshot(path, false, &problem) ? "" : problem;
             },
             true},
        };
    }

    ControlRegistry m_calendars = Calendars();
    FormWindow m_form;
    // Members are initialized in the order they are declared: this reference needs m_calendars for
    // the create function and m_form to hold the control, so it has to stay last.
    ControlHost& m_host = m_form.addControl("Calendar1", m_calendars.at("Brookvale.Calendar").create, 232, 176, 8, 8);
};

TEST_F(FullDisk, EveryWriterFailsSaysWhyAndKeepsTheFileWhole)
{
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        // A new disk for each writer, so neither the filler nor the files of the previous one
        // count against it.
        SmallDisk disk;
        if (!disk.isMounted()) GTEST_SKIP() << disk.why();
        const QString path = disk.path("kept");
        // Shows that the writer works on this disk at all, so that the later failure can be put
        // down to the lack of space, and leaves a file to protect.
        ASSERT_EQ(writer.write(path), "") << "written while there is room";
        const QByteArray before = BytesOf(path);
        ASSERT_FALSE(before.isEmpty());
        disk.fill();
        // Listed after the fill, so that the filler itself belongs to the expected entries.
        const QStringList filesBefore = Listing(disk.path(""));

        const std::string problem = writer.write(path);
        EXPECT_NE(problem.find(kNoSpace), std::string::npos) << "reported as \"" << problem << "\"";
        EXPECT_EQ(BytesOf(path), before) << "the file that was there is whole";
        EXPECT_EQ(Listing(disk.path("")), filesBefore) << "nothing is left beside it";

        disk.free();
        EXPECT_EQ(writer.write(path), "") << "written again once there is room";
        // Once space is freed, the names that begin with a dot must be gone, .filler among them,
        // and the kept file must remain under its own name.
        EXPECT_EQ(Listing(disk.path("")), filesBefore.filter(QRegularExpression("^[^.]")));
    }
}

TEST_F(FullDisk, WritersThatTakeADeviceFailOnTheFullDevice)
{
    const FullDevice device;
    if (!QFileInfo::exists(device.path())) GTEST_SKIP() << "this machine has no full device";
    for (const Writer& writer : Writers()) {
        if (!writer.takesDevices) continue;
        SCOPED_TRACE(writer.name);
        const std::string problem = writer.write(device.path());
        EXPECT_NE(problem.find(kNoSpace), std::string::npos) << "reported as \"" << problem << "\"";
        struct stat node {};
        // A writer that renamed a temporary over the path would leave a regular file where the
        // device node was, so the node's type is checked after the failed write.
        ASSERT_EQ(::stat(device.path().toLocal8Bit().constData(), &node), 0);
        EXPECT_TRUE(S_ISCHR(node.st_mode)) << "the device is still a device";
    }
}

TEST(WholeFiles, AReplacedFileKeepsItsPermissionsAndItsLinks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath("target.json");
    const QString link = folder.filePath("link.json");
    ASSERT_TRUE(WriteFileWhole(target.toStdString(), "old", nullptr));
    // A mode set by hand, so that a replacement created with some default mode would show up
    // below.
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, link));

    std::string problem;
    // If the link itself were replaced by a file, the target would still read "old".
    ASSERT_TRUE(WriteFileWhole(link.toStdString(), "new through the link", &problem)) << problem;
    EXPECT_EQ(BytesOf(target), QByteArray("new through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link is still a link";
    struct stat written {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &written), 0);
    // The mask removes the file type bits from st_mode and keeps the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    EXPECT_EQ(Listing(folder.path()), (QStringList{"link.json", "target.json"}));

    EXPECT_FALSE(WriteFileWhole(folder.path().toStdString(), "a folder", &problem));
    EXPECT_NE(problem.find("Is a directory"), std::string::npos) << problem;
}

TEST(WholeFiles, ANewFileBesideTakesTheFirstFreeNameAndNeverReplacesOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("store").toStdString();
    // Number 1 gives ".copy", number 2 gives ".copy.2".
    const auto suffix = [](int number) { return number == 1 ? std::string(".copy") : ".copy." + std::to_string(number); };
    ASSERT_TRUE(WriteFileWhole(path + ".copy", "first", nullptr));
    std::string taken;
    std::string problem;
    // With ".copy" taken and a limit of 3, this call gets ".copy.2", the next one ".copy.3", and
    // the one after that finds no name left and must fail.
    ASSERT_TRUE(WriteNewFileBeside(path, "second", suffix, 3, &taken, &problem)) << problem;
    EXPECT_EQ(taken, path + ".copy.2");
    ASSERT_TRUE(WriteNewFileBeside(path, "third", suffix, 3, &taken, &problem)) << problem;
    EXPECT_FALSE(WriteNewFileBeside(path, "fourth", suffix, 3, &taken, &problem));
    EXPECT_NE(problem.find("is taken"), std::string::npos) << problem;
    // Each file still holds the text of the call that created it, so neither the later calls nor
    // the refused one overwrote anything.
    for (const auto& [name, text] : {std::pair{".copy", "first"}, {".copy.2", "second"}, {".copy.3", "third"}})
        EXPECT_EQ(BytesOf(QString::fromStdString(path + name)), QByteArray(text)) << name;
    EXPECT_EQ(Listing(folder.path()).size(), 3) << "no temporary is left";

    // Comes last because a refused mount ends the test here, after the checks that need no mount.
    SmallDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.why();
    disk.fill();
    EXPECT_FALSE(WriteNewFileBeside(disk.path("store").toStdString(), "no room", suffix, 3, &taken, &problem));
    EXPECT_NE(problem.find(kNoSpace), std::string::npos) << problem;
    EXPECT_EQ(Listing(disk.path("")), QStringList{".filler"}) << "a copy that failed leaves nothing";
}

// The programs, run as a user runs them.
class FullDiskPrograms : public ::testing::Test {
protected:
    // An exitCode of -2 is how Start reports a program that isn't there; the tests turn it into a
    // skip instead of a failure.
    struct Run {
        int exitCode = -1;
        std::string output;
    };

    Run Start(const QString& program, const QStringList& arguments)
    {
        // Resolved from the folder of the test binary, so the working directory doesn't matter.
        const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../" + program);
        if (!QFileInfo(path).isExecutable()) return {-2, program.toStdString() + " is not built next to the tests"};
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        // Lets the programs run on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        // Errors and success messages may go to different streams; merged, one search of `output`
        // covers both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(path, arguments);
        // Waits up to two minutes. This can't be an ASSERT, as those return without a value, so
        // after a timeout the result is still collected and returned.
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), process.readAll().toStdString()};
    }

    QString Library() const { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../libbrookvale.so"); }

    QTemporaryDir elsewhere;  // beside the small disk, with room
};

TEST_F(FullDiskPrograms, RegisteringIntoAFullStoreFailsAndKeepsTheStore)
{
    SmallDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.why();
    const QString store = disk.path("registry.json");
    const Run first = Start("bvhost", {"register", Library(), "--registry", store});
    if (first.exitCode == -2) GTEST_SKIP() << first.output;
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Another library's keys, which must survive, and none of this one's, so that registering it
    // has something to write.
    const Run removed = Start("bvhost", {"unregister", Library(), "--registry", store});
    ASSERT_EQ(removed.exitCode, 0) << removed.output;
    // Points this process's own registry at the store file for a single write and then lets go of
    // it, as this fixture has no TearDown to do so.
    SetRegistryPath(store.toStdString());
    ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "Other.Library\\CLSID", "", "{other}"));
    SetRegistryPath({});
    const QByteArray before = BytesOf(store);
    disk.fill();

    const Run full = Start("bvhost", {"register", Library(), "--registry", store});
    EXPECT_NE(full.exitCode, 0) << full.output;
    EXPECT_NE(full.output.find(kNoSpace), std::string::npos) << full.output;
    // A failed run must not also claim success.
    EXPECT_EQ(full.output.find("registered "), std::string::npos) << full.output;
    EXPECT_EQ(BytesOf(store), before) << "the store is as it was";
    // Makes the comparison above mean something: the store did hold the other library's key.
    EXPECT_NE(before.indexOf("Other.Library"), -1);
}

TEST_F(FullDiskPrograms, TheDemoSavingOverItsFormOnAFullDiskFailsAndKeepsTheForm)
{
    SmallDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(elsewhere.isValid());
    const QString form = disk.path("form.json");
    // The picture goes to a folder with room, so in the next run the form is the one file that can
    // fail for lack of space.
    const QString picture = elsewhere.filePath("demo.png");
    const Run first = Start("calendar-demo", {"--offscreen", "--snapshot", picture, "--save", form});
    if (first.exitCode == -2) GTEST_SKIP() << first.output;
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const QByteArray before = BytesOf(form);
    ASSERT_NE(before.indexOf("Brookvale form"), -1);
    disk.fill();

    // Loads and saves the same path, so the file being overwritten is also the source of the form.
    const Run full = Start("calendar-demo", {"--offscreen", "--snapshot", picture, "--load", form, "--save", form});
    EXPECT_EQ(full.exitCode, 1) << full.output;
    EXPECT_NE(full.output.find(kNoSpace), std::string::npos) << full.output;
    EXPECT_EQ(BytesOf(form), before) << "the form file is whole";

    // Now the picture is what the full disk has to refuse, and the message announcing a written
    // snapshot must not appear.
    const Run snapshot = Start("calendar-demo", {"--offscreen", "--snapshot", disk.path("demo.png")});
    EXPECT_EQ(snapshot.exitCode, 1) << snapshot.output;
    EXPECT_NE(snapshot.output.find(kNoSpace), std::string::npos) << snapshot.output;
    EXPECT_EQ(snapshot.output.find("Snapshot written"), std::string::npos) << snapshot.output;
}

TEST_F(FullDiskPrograms, AScriptSavingToTheFullDeviceHearsAnError)
{
    const FullDevice device;
    if (!QFileInfo::exists(device.path())) GTEST_SKIP() << "this machine has no full device";
    // The macro joins the literal after it at compile time, so it has to be a string literal
    // itself. The device path is handed on after the script's name.
    const Run run = Start("bvhost", {"--library", Library(), BROOKVALE_BVHOST_CASES "/save_to_full_device.js", device.path()});
    if (run.exitCode == -2) GTEST_SKIP() << run.output;
    // The script itself is expected to end normally; that the saves failed is seen from the line
    // it prints.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("both refused"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace bv
