// The registry store: keys and typed values in one JSON file, names without regard to case,
// the query's size protocol, handles, deletion, what a broken, unreadable or unwritable file does,
// whole operations, and two processes changing the store at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry.h"
#include "small_disk.h"

namespace bv {
namespace {

// Drives the registry calls against a store in a fresh temporary directory, then checks both what
// the calls return and what the JSON file holds. SetUp points the store path at that directory and
// TearDown clears it, so a test may move the path without restoring it. The file helpers go round
// the registry calls, which lets a test plant broken or changed content and see exactly what was
// written. Tests that need another process fork one that inherits the path, and judge it by its
// exit status or by text sent through a pipe.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder "store" does not exist yet, so a test that begins with a registry write also
        // needs that write to make the folder.
        path = dir.filePath("store/registry.json").toStdString();
        SetRegistryPath(path);
    }
    void TearDown() override { SetRegistryPath({}); }

    // A file that is missing or cannot be opened gives the same empty bytes as an empty file, so a
    // comparison with empty bytes would not tell them apart.
    QByteArray FileBytes() const
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Overwrites the store in place without taking the registry's lock. The bytes are flushed when
    // the QFile closes at the end of the scope. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void WriteFile(const QByteArray& bytes) const
    {
        QDir().mkpath(dir.filePath("store"));
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Uses EXPECT because an ASSERT cannot return from a function that has a result. The caller
    // owns the handle and closes it.
    HKEY Create(const std::string& subKey, HKEY root = HKEY_CLASSES_ROOT)
    {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyExA(root, subKey, &key), ERROR_SUCCESS);
        return key;
    }
    static int32_t SetDword(HKEY key, const std::string& name, uint32_t value)
    {
        return RegSetValueExA(key, name, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), sizeof value);
    }
    // The size counts the closing zero: "abc" is passed as 4 bytes.
    static int32_t SetString(HKEY key, const std::string& name, const std::string& value)
    {
        return RegSetValueExA(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                              static_cast<uint32_t>(value.size() + 1));
    }

    QTemporaryDir dir;
    // FileBytes and WriteFile follow this member, so a test that moves the store for good changes
    // it along with SetRegistryPath.
    std::string path;
};

TEST_F(RegistryTest, KeysAndValuesMatchWithoutCaseAndKeepTheirFirstCase)
{
    const HKEY key = Create("Brookvale.Calendar\\CLSID");
    // The empty name is the key's default value, stored in the file under "".
    ASSERT_EQ(SetString(key, "", "{0A1B}"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Flags", 0xFFFFFFFFu), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "flags", "now text"), ERROR_SUCCESS);  // the same value, retyped
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    std::string text;
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "BROOKVALE.calendar\\clsid", "", &text));
    EXPECT_EQ(text, "{0A1B}");
    // Leading, doubled and trailing backslashes are skipped, so this path names the same two
    // levels as "Brookvale.Calendar\CLSID".
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "\\brookvale.calendar\\\\CLSID\\", "FLAGS", &text));
    EXPECT_EQ(text, "now text");
    EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, "Brookvale.Calendar\\CLSID", "", &text)) << "roots are apart";

    const QJsonObject roots = QJsonDocument::fromJson(FileBytes()).object();
    const QJsonObject clsid = roots["HKEY_CLASSES_ROOT"]["keys"]["Brookvale.Calendar"]["keys"]["CLSID"].toObject();
    // Comparing the whole object also proves that "flags" replaced the number under the first
    // spelling "Flags" and did not add a second entry.
    EXPECT_EQ(clsid["values"].toObject(), (QJsonObject{{"", "{0A1B}"}, {"Flags", "now text"}}));
}

TEST_F(RegistryTest, QueryReportsSizeAndTypeAndRefusesASmallBuffer)
{
    const HKEY key = Create("Sizes");
    ASSERT_EQ(SetString(key, "Text", "abc"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Number", 7), ERROR_SUCCESS);
    // Data given without its zero ends where the size says.
    ASSERT_EQ(RegSetValueExA(key, "Cut", REG_SZ, reinterpret_cast<const uint8_t*>("xyz!"), 3), ERROR_SUCCESS);

    struct Row {
        const char* name;
        uint32_t room;  // 0xFFFF: no buffer, only the size asked for
        int32_t result;
        uint32_t type, size;
        const char* bytes;  // what the buffer holds afterwards
    };
    // With room for 3 bytes, "Text" needs 4: the call fails, reports 4 and leaves the dots alone.
    // "Cut" was stored from 3 bytes, so the '!' is gone and a zero is added, giving size 4. A
    // missing name leaves type and size as they went in, 99 and 8.
    const Row rows[] = {
        {"Text", 0xFFFF, ERROR_SUCCESS, REG_SZ, 4, "...."},
        {"Text", 4, ERROR_SUCCESS, REG_SZ, 4, "abc\0"},
        {"text", 8, ERROR_SUCCESS, REG_SZ, 4, "abc\0"},
        {"Text", 3, ERROR_MORE_DATA, REG_SZ, 4, "...."},
        {"Number", 4, ERROR_SUCCESS, REG_DWORD, 4, "\7\0\0\0"},
        {"Number", 2, ERROR_MORE_DATA, REG_DWORD, 4, "...."},
        {"Cut", 8, ERROR_SUCCESS, REG_SZ, 4, "xyz\0"},
        {"", 8, ERROR_FILE_NOT_FOUND, 99, 8, "...."},  // no default value yet
        {"Missing", 8, ERROR_FILE_NOT_FOUND, 99, 8, "...."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " in " + std::to_string(row.room));
        // The dots show which bytes the call wrote, just as 99 below shows whether it set the
        // type.
        char buffer[8] = {'.', '.', '.', '.', '.', '.', '.', '.'};
        uint32_t type = 99;
        uint32_t size = row.room == 0xFFFF ? 0 : row.room;
        uint8_t* data = row.room == 0xFFFF ? nullptr : reinterpret_cast<uint8_t*>(buffer);
        EXPECT_EQ(RegQueryValueExA(key, row.name, &type, data, &size), row.result);
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(size, row.size);
        // The explicit length keeps zeros in the comparison; building the strings without it would
        // stop at the first zero and hide the rest.
        EXPECT_EQ(std::string(buffer, 4), std::string(row.bytes, 4));
    }
    uint32_t size = 8;
    char buffer[8];
    EXPECT_NE(RegQueryValueExA(key, "Text", nullptr, reinterpret_cast<uint8_t*>(buffer), nullptr), ERROR_SUCCESS)
        << "a buffer without its size";
    // The type pointer may be null too, when the caller wants only the size.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesNameKeysThatExist)
{
    // Starts as a number that is not zero, so the check below proves that a failed open clears the
    // handle.
    HKEY key = 123;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, 0, &key), ERROR_SUCCESS) << "a root always opens";
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close ended the handle, so a second close is reported as an error and not ignored.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(static_cast<HKEY>(0x7777), "X", 0, 0, &key), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path))) << "reading made no store";

    // A handle opens keys below it, and its keys are the same as opened from the root.
    const HKEY clsid = Create("CLSID");
    // One call creates both missing levels, "{ABC}" and "InprocServer32", below the opened key.
    const HKEY inner = Create("{ABC}\\InprocServer32", clsid);
    ASSERT_EQ(SetString(inner, "", "/lib/libbrookvale.so"), ERROR_SUCCESS);
    std::string text;
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "CLSID\\{abc}\\InprocServer32", "", &text));
    EXPECT_EQ(text, "/lib/libbrookvale.so");
    EXPECT_TRUE(RegReadString(clsid, "{ABC}\\inprocserver32", "", &text));
    EXPECT_NE(inner, clsid);
    RegCloseKey(inner);
    RegCloseKey(clsid);
}

TEST_F(RegistryTest, DeletingATreeRemovesEverythingBelowIt)
{
    // RegWriteString makes the keys on the way, so no Create is needed first.
    EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "", "a.so"));
    EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\{B}", "", "b"));
    HKEY open = 0;
    // Opened before the delete, to see what a handle does once its key is gone.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", 0, 0, &open), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "clsid\\{a}"), ERROR_SUCCESS);
    std::string text;
    EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "", &text));
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "CLSID\\{B}", "", &text));
    uint32_t size = 0;
    // The handle itself is still valid, so the error is that of a missing key and not
    // ERROR_INVALID_HANDLE. It still has to be closed.
    EXPECT_EQ(RegQueryValueExA(open, "", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << "its key is gone";
    EXPECT_EQ(SetString(open, "", "back"), ERROR_FILE_NOT_FOUND) << "a write does not bring it back";
    RegCloseKey(open);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_FILE_NOT_FOUND);

    // Without a subkey the key stays, emptied.
    const HKEY clsid = Create("CLSID");
    EXPECT_EQ(RegDeleteTreeA(clsid, ""), ERROR_SUCCESS);
    EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "CLSID\\{B}", "", &text));
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, 0, &open), ERROR_SUCCESS);
    RegCloseKey(open);
    RegCloseKey(clsid);
}

TEST_F(RegistryTest, EveryCallSeesTheFileAsItIsNow)
{
    const HKEY key = Create("Live");
    ASSERT_EQ(SetString(key, "Name", "first"), ERROR_SUCCESS);
    // The new file spells the key "live" and the value "NAME". The handle opened as "Live" still
    // finds them, because it is matched against the present file by name, without case. The plain
    // JSON number 42 comes back as a DWORD.
    WriteFile(R"({"HKEY_CLASSES_ROOT": {"keys": {"live": {"values": {"NAME": "second", "N": 42}}}}})");
    std::string text;
    EXPECT_TRUE(RegReadString(key, "", "name", &text));
    EXPECT_EQ(text, "second");
    uint32_t number = 0;
    uint32_t size = sizeof number;
    uint32_t type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "n", &type, reinterpret_cast<uint8_t*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 42u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesOfNoRegistryTypeAreRefusedOrIgnored)
{
    const HKEY key = Create("Typed");
    const uint8_t bytes[8] = {};
    EXPECT_NE(RegSetValueExA(key, "Binary", 3, bytes, sizeof bytes), ERROR_SUCCESS);
    // A DWORD must come with exactly its 4 bytes; here only 2 are given.
    EXPECT_NE(RegSetValueExA(key, "Short", REG_DWORD, bytes, 2), ERROR_SUCCESS);
    EXPECT_NE(RegSetValueExA(key, "Null", REG_DWORD, nullptr, 4), ERROR_SUCCESS);
    // A null pointer is accepted here because the size is 0: it stores empty text. The same null
    // with size 4 is refused above.
    EXPECT_EQ(RegSetValueExA(key, "Empty", REG_SZ, nullptr, 0), ERROR_SUCCESS);
    // Starts as "x" so that the empty result is seen to be written by the read and not left over.
    std::string text = "x";
    EXPECT_TRUE(RegReadString(key, "", "Empty", &text));
    EXPECT_EQ(text, "");
    RegCloseKey(key);

    // Hand-made entries that are neither text nor a DWORD read as absent.
    WriteFile(R"({"HKEY_CLASSES_ROOT": {"keys": {"Typed": {"values": {"A": -1, "B": 1.5, "C": true, "D": {}}}}}})");
    HKEY open = 0;
    // The key still opens: bad entries hide only themselves, not the key that holds them.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Typed", 0, 0, &open), ERROR_SUCCESS);
    for (const char* name : {"A", "B", "C", "D"}) {
        uint32_t size = 0;
        EXPECT_EQ(RegQueryValueExA(open, name, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << name;
    }
    RegCloseKey(open);
}

TEST_F(RegistryTest, ACorruptStoreReadsAsEmptyAndIsKeptAsideByTheNextWrite)
{
    const QByteArray garbage = "{\"HKEY_CLASSES_ROOT\": {\"keys\": ";
    // The first text is cut off and does not parse; the second is valid JSON but not an object.
    // The second pass overwrites the good store that the first pass ended with.
    for (const QByteArray& bad : {garbage, QByteArray("[1, 2]")}) {
        SCOPED_TRACE(bad.toStdString());
        WriteFile(bad);
        HKEY key = 0;
        std::string text;
        // A corrupt store gives "not found", as an empty one would, whereas a store that cannot be
        // read gives ERROR_ACCESS_DENIED.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, 0, &key), ERROR_FILE_NOT_FOUND);
        EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "CLSID", "", &text));
        EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(FileBytes(), bad) << "reads leave the file alone";

        // This write is the first change after the damage, so it puts the bad file aside and
        // starts again from an empty store.
        EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID", "", "fresh"));
        EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "CLSID", "", &text));
        EXPECT_EQ(text, "fresh");
    }
    // Each corrupt store has a copy of its own: the second does not overwrite the first.
    const std::vector<std::pair<std::string, QByteArray>> copies{{".corrupt", garbage}, {".corrupt.2", "[1, 2]"}};
    for (const auto& [suffix, bad] : copies) {
        QFile aside(QString::fromStdString(path + suffix));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << suffix;
        EXPECT_EQ(aside.readAll(), bad) << suffix;
    }
}

TEST(RegistryText, IsAStoreOnlyWhenItIsAJsonObject)
{
    // The last text needs its length of 3, since a string built from the bare literal would end at
    // the zero inside it.
    const std::vector<std::tuple<std::string, bool, std::string>> cases{
        {R"({"HKEY_CLASSES_ROOT": {"keys": {}}})", true, ""},
        {"{}", true, ""},
        {"[1, 2]", false, "not a JSON object"},
        {"{\"HKEY_CLASSES_ROOT\": ", false, "not JSON: "},
        {std::string("{\0}", 3), false, "not JSON: "},
    };
    for (const auto& [text, isStore, problemStart] : cases) {
        std::string problem;
        EXPECT_EQ(ParseRegistryText(text, &problem), isStore) << text;
        // Only the start is compared, as the parser's own words follow "not JSON: ". For a good
        // store the expected start is empty and matches anything, so the check below is the one
        // that demands no message.
        EXPECT_TRUE(problem.starts_with(problemStart)) << text << ": " << problem;
        EXPECT_EQ(problem.empty(), isStore) << text;
    }
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRefusesChanges)
{
    WriteFile("{}");
    // No folder can be made below a regular file, so this fails even for root, whom permission
    // bits would not stop.
    SetRegistryPath(path + "/under-a-file.json");  // a file stands where the folder would be
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID", &key), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID", "", "x"));
}

// Runs `check` (which returns what went wrong, or nothing) in a process of its own that holds
// no privileges, so that permission bits stop it even when the tests run as root.
std::string RunUnprivileged(const std::function<std::string()>& check)
{
    if (geteuid() != 0) {
        return check();
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const gid_t nobody = 65534;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The check runs only if all three calls succeed.
        std::string problems = setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0
                                   ? check()
                                   : "cannot drop privileges";
        const ssize_t written = write(pipeEnds[1], problems.data(), problems.size());
        // Leaves at once, without running exit handlers or flushing buffers copied from the
        // parent, and never returns into the parent's test.
        _exit(written == ssize_t(problems.size()) ? 0 : 1);
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the pipe.
    close(pipeEnds[1]);
    std::string problems;
    char buffer[512];
    // Reads to the end before waiting for the child. In the other order, a child blocked on a full
    // pipe and a parent waiting for its exit would hang.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) problems.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? problems : "the unprivileged check ended abnormally";
}

// What every call does with a store that exists but cannot be read: fail, say why, write nothing.
std::string CheckRefusedUnreadable(const std::string& path)
{
    // Problems are collected as text because a failed EXPECT in a forked child would be lost with
    // that process. Every check runs, even after one has failed.
    std::string problems;
    const auto expect = [&](bool isTrue, const std::string& what) {
        if (!isTrue) problems += what + "; ";
    };
    HKEY key = 0;
    expect(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Added", &key) == ERROR_ACCESS_DENIED, "a key was created");
    expect(!RegWriteString(HKEY_CLASSES_ROOT, "Added", "", "x"), "a value was written");
    expect(RegDeleteTreeA(HKEY_CLASSES_ROOT, "Kept") == ERROR_ACCESS_DENIED, "a delete did not fail");
    expect(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Kept", 0, 0, &key) == ERROR_ACCESS_DENIED, "an open did not fail");
    // Taken right after the failed open, so the text belongs to that call and not to the operation
    // below.
    const std::string why = RegistryLastError();
    expect(why.find("cannot read the registry store " + path) != std::string::npos, "the error says \"" + why + "\"");
    RegistryOperation operation;
    expect(operation.Status() == ERROR_ACCESS_DENIED, "an operation began");
    // An operation that could not begin gives the same error again on commit, so a caller that
    // checks only the commit still learns of it.
    expect(operation.Commit() == ERROR_ACCESS_DENIED, "an operation committed");
    return problems;
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverWritten)
{
    const QByteArray kept = R"({"HKEY_CLASSES_ROOT": {"keys": {"Kept": {"values": {"": "all of it"}}}}})";
    WriteFile(kept);
    {
        SCOPED_TRACE("no read permission");
        // Without any permission bits the file still exists, which must not be mistaken for a
        // store not yet made.
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        // The unprivileged process needs the folders, not the store.
        chmod(dir.path().toLocal8Bit().constData(), 0777);
        chmod(dir.filePath("store").toLocal8Bit().constData(), 0777);
        EXPECT_EQ(RunUnprivileged([&] { return CheckRefusedUnreadable(path); }), "");
        // The test needs its own read access back before it can compare the bytes.
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        EXPECT_EQ(FileBytes(), kept);
    }
    {
        SCOPED_TRACE("a folder where the store would be");
        const std::string folder = dir.filePath("folder.json").toStdString();
        // A folder cannot be read as a file even by root, so this case runs without a second
        // process. The folder inside shows afterwards that nothing was replaced.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inside")));
        SetRegistryPath(folder);
        EXPECT_EQ(CheckRefusedUnreadable(folder), "");
        EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/inside")).isDir());
    }
}

TEST_F(RegistryTest, AnOperationReadsOnceAndWritesOnceOrNotAtAll)
{
    ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "Before", "", "1"));
    const QByteArray before = FileBytes();
    {
        // Goes out of scope without a commit, which discards its changes. The block must end
        // before the next operation begins, or that one would join it.
        RegistryOperation dropped;
        ASSERT_EQ(dropped.Status(), ERROR_SUCCESS);
        ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "Dropped", "", "x"));
        std::string text;
        EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "Dropped", "", &text)) << "the operation sees its changes";
    }
    EXPECT_EQ(FileBytes(), before) << "an operation not committed writes nothing";

    RegistryOperation operation;
    ASSERT_EQ(operation.Status(), ERROR_SUCCESS);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "Many\\" + std::to_string(i), "", "v"));
    }
    {
        RegistryOperation nested;  // joins the open one: its commit writes nothing yet
        ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "Nested", "", "n"));
        EXPECT_EQ(nested.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(FileBytes(), before) << "nothing is written before the commit";
    // Read once: a change made to the file meanwhile (by no one who takes the lock) is not seen.
    WriteFile(R"({"HKEY_CLASSES_ROOT": {"keys": {"Sneaked": {}}}})");
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Sneaked", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    // The commit writes the state held in memory over the whole file, so "Sneaked" is lost while
    // "Before", read at the start, survives.
    ASSERT_EQ(operation.Commit(), ERROR_SUCCESS);

    const QJsonObject roots = QJsonDocument::fromJson(FileBytes()).object();
    const QJsonObject keys = roots["HKEY_CLASSES_ROOT"]["keys"].toObject();
    EXPECT_EQ(keys["Many"]["keys"].toObject().size(), 20);
    for (const char* name : {"Before", "Nested"}) EXPECT_TRUE(keys.contains(name)) << name;
    EXPECT_FALSE(keys.contains("Dropped"));
    EXPECT_FALSE(keys.contains("Sneaked"));
}

// Two real processes register at once, many times over, each its own keys: none is lost.
TEST_F(RegistryTest, TwoProcessesChangingTheStoreAtOnceLoseNothing)
{
    constexpr int kProcesses = 2;
    constexpr int kRounds = 60;
    // Done before the fork, so both children start from a store that exists, and the last check
    // can see whether this older value survived them.
    ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "Start", "", "0"));
    std::vector<pid_t> children;
    for (int process = 0; process < kProcesses; ++process) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int round = 0; round < kRounds; ++round) {
                const std::string key = "P" + std::to_string(process) + "\\" + std::to_string(round);
                // Even rounds make a single locked change and odd rounds a whole operation with
                // two values, so both ways of writing compete with each other.
                if (round % 2 == 0) {
                    // The write stands before "&& ok", so later rounds still write after one has
                    // failed.
                    ok = RegWriteString(HKEY_CLASSES_ROOT, key, "", "single") && ok;
                } else {
                    RegistryOperation operation;
                    ok = RegWriteString(HKEY_CLASSES_ROOT, key, "", "whole") &&
                         RegWriteString(HKEY_CLASSES_ROOT, key, "Second", "too") &&
                         operation.Commit() == ERROR_SUCCESS && ok;
                }
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process failed to write";
    }
    int missing = 0;
    for (int process = 0; process < kProcesses; ++process) {
        for (int round = 0; round < kRounds; ++round) {
            std::string text;
            const std::string key = "P" + std::to_string(process) + "\\" + std::to_string(round);
            missing += RegReadString(HKEY_CLASSES_ROOT, key, "", &text) ? 0 : 1;
            // Each process leaves 60 default values and 30 named "Second", so 180 reads must
            // succeed for both together.
            if (round % 2 == 1) missing += RegReadString(HKEY_CLASSES_ROOT, key, "Second", &text) ? 0 : 1;
        }
    }
    EXPECT_EQ(missing, 0) << "values lost to the other process";
    std::string text;
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "Start", "", &text));
}

// A writer killed (kill -9) while its new store is still a temporary leaves that temporary; the
// next operation removes it, and the store is whole, the old one or the new.
TEST_F(RegistryTest, ATemporaryOfAKilledWriterIsGoneAfterTheNextOperation)
{
    ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "Start", "", "0"));
    const QString folder = dir.filePath("store");
    // Also the expected listing at the end, so it must stay in name order.
    const QStringList kept{"registry.json", "registry.json.lock"};
    // The watch is in place before the first fork, so no file that a writer creates goes unseen.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.toLocal8Bit().constData(), IN_CREATE), 0);
    // Large values, so that each write takes long enough to be killed in the middle of.
    const std::string large(4 * 1024 * 1024, 'v');
    bool isCaught = false;
    // The writer may finish replacing the store between the event and the kill, leaving no
    // temporary; then another writer is tried, up to 20 times.
    for (int attempt = 0; attempt < 20 && !isCaught; ++attempt) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // This loop has no end: the child leaves it only by being killed. The round number
            // makes each value differ from the one before.
            for (int round = 0;; ++round) RegWriteString(HKEY_CLASSES_ROOT, "Big", "", large + std::to_string(round));
        }
        // Killed as soon as it makes a file that is neither the store nor its lock.
        alignas(inotify_event) char events[4096];
        for (bool isKilled = false; !isKilled;) {
            const ssize_t got = read(watch, events, sizeof events);
            ASSERT_GT(got, 0);
            // One read may return several events of different lengths, so each step moves on by
            // the fixed part plus that event's own name length.
            for (ssize_t at = 0; at < got && !isKilled;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && !kept.contains(QString::fromLocal8Bit(event->name))) {
                    kill(writer, SIGKILL);
                    isKilled = true;
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        int status = 0;
        // The writer must be dead before the folder is listed, or it could still rename or remove
        // its temporary.
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        // More files than the store and its lock means that a temporary was left behind. Hidden
        // files are listed because its name may start with a dot.
        isCaught = QDir(folder).entryList(QDir::Files | QDir::Hidden).size() > kept.size();
    }
    close(watch);
    ASSERT_TRUE(isCaught) << "no writer was killed while its temporary was there";

    std::string text;
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "Start", "", &text)) << "the store is whole";
    EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "After", "", "1"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
}

// A store that does not parse is copied aside before the first change; on a full disk the copy
// fails, leaves nothing, and the store is not written; once there is room, the copy takes the
// first name, as if the failure had never been.
TEST_F(RegistryTest, ACopyAsideThatFailsOnAFullDiskLeavesNothing)
{
    SmallDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.why();
    // Moves the member as well, so that FileBytes reads from the small disk.
    path = disk.path("registry.json").toStdString();
    SetRegistryPath(path);
    const QByteArray garbage(3000, '{');
    {
        // The block closes the file, and so flushes it, before the disk is filled.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(garbage), garbage.size());
    }
    disk.fill();
    EXPECT_FALSE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID", "", "lost"));
    EXPECT_NE(RegistryLastError().find("No space left on device"), std::string::npos) << RegistryLastError();
    EXPECT_EQ(FileBytes(), garbage);
    // No temporary and no partial ".corrupt" is left. The lock file is there because it is made
    // even for a change that fails.
    EXPECT_EQ(QDir(disk.path("")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".filler", "registry.json", "registry.json.lock"}));

    disk.free();
    EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID", "", "kept"));
    QFile aside(QString::fromStdString(path + ".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "the copy is .corrupt, not .corrupt.2";
    EXPECT_EQ(aside.readAll(), garbage);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".corrupt.2")));
}

TEST_F(RegistryTest, PathComesFromTheProgramThenTheEnvironmentThenTheDataDirectory)
{
    const char* saved = std::getenv("BROOKVALE_REGISTRY");
    // A copy, since the pointer from getenv may no longer hold the old text once the variable is
    // changed.
    const std::string before = saved ? saved : "";
    setenv("BROOKVALE_REGISTRY", "/tmp/from-environment.json", 1);
    // Both sources are set at this point, and the path given by the program wins.
    EXPECT_EQ(RegistryPath(), path);
    SetRegistryPath({});
    EXPECT_EQ(RegistryPath(), "/tmp/from-environment.json");
    unsetenv("BROOKVALE_REGISTRY");
    const std::string fallback = RegistryPath();
    // Only the end is compared, as the data directory before it depends on who runs the test.
    EXPECT_TRUE(fallback.ends_with("/brookvale/registry.json")) << fallback;
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved) setenv("BROOKVALE_REGISTRY", before.c_str(), 1);
}

}  // namespace
}  // namespace bv
