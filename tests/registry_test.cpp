// The registry store: keys and typed values in one JSON file, names without regard to case,
// the query's size protocol, handles, deletion, and what a broken or unwritable file does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/registry.h"

namespace bv {
namespace {

// Each test works on a store in its own temporary directory, which is removed with the fixture.
// The path is shared by the whole process, so TearDown clears it; otherwise later code would look
// into a deleted directory.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The "store" folder does not exist yet, so the first registry write of a test has to make
        // it as well as the file.
        path = dir.filePath("store/registry.json").toStdString();
        SetRegistryPath(path);
    }
    void TearDown() override { SetRegistryPath({}); }

    QByteArray FileBytes() const
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces the whole store without going through the registry calls, making the folder first
    // because QFile does not. A failed ASSERT_TRUE leaves this helper but not the test that called
    // it.
    void WriteFile(const QByteArray& bytes) const
    {
        QDir().mkpath(dir.filePath("store"));
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Uses EXPECT_EQ because ASSERT_EQ cannot stand in a function that returns a value, so after a
    // failure the test goes on. The caller closes the handle.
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
    // The size counts the terminating zero, so "abc" is passed as 4 bytes and "" as 1.
    static int32_t SetString(HKEY key, const std::string& name, const std::string& value)
    {
        return RegSetValueExA(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                              static_cast<uint32_t>(value.size() + 1));
    }

    QTemporaryDir dir;
    std::string path;
};

TEST_F(RegistryTest, KeysAndValuesMatchWithoutCaseAndKeepTheirFirstCase)
{
    const HKEY key = Create("Brookvale.Calendar\\CLSID");
    ASSERT_EQ(SetString(key, "", "{0A1B}"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Flags", 0xFFFFFFFFu), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "flags", "now text"), ERROR_SUCCESS);  // the same value, retyped
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    std::string text;
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "BROOKVALE.calendar\\clsid", "", &text));
    EXPECT_EQ(text, "{0A1B}");
    // Leading, doubled and trailing backslashes name no extra keys: this path leads to the same
    // two keys as above.
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "\\brookvale.calendar\\\\CLSID\\", "FLAGS", &text));
    EXPECT_EQ(text, "now text");
    EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, "Brookvale.Calendar\\CLSID", "", &text)) << "roots are apart";

    // Reads the JSON itself, since a lookup succeeds in either case. The file shows that "Flags"
    // kept its first spelling while its number gave way to text, with no second entry "flags".
    const QJsonObject roots = QJsonDocument::fromJson(FileBytes()).object();
    const QJsonObject clsid = roots["HKEY_CLASSES_ROOT"]["keys"]["Brookvale.Calendar"]["keys"]["CLSID"].toObject();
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
    // Text is reported as 4 bytes, "abc" and its zero. Room for 3 gives ERROR_MORE_DATA with the
    // needed size 4 and leaves the buffer alone; a missing value leaves type and size as the
    // caller set them, 99 and 8.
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
        // The dots here and the 99 below are marks that show whether the call wrote to the buffer
        // or the type.
        char buffer[8] = {'.', '.', '.', '.', '.', '.', '.', '.'};
        uint32_t type = 99;
        uint32_t size = row.room == 0xFFFF ? 0 : row.room;
        uint8_t* data = row.room == 0xFFFF ? nullptr : reinterpret_cast<uint8_t*>(buffer);
        EXPECT_EQ(RegQueryValueExA(key, row.name, &type, data, &size), row.result);
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(size, row.size);
        // Compared as four bytes by length, because the zeros would end a C string early;
        // "\7\0\0\0" is 7 with its low byte first.
        EXPECT_EQ(std::string(buffer, 4), std::string(row.bytes, 4));
    }
    uint32_t size = 8;
    char buffer[8];
    EXPECT_NE(RegQueryValueExA(key, "Text", nullptr, reinterpret_cast<uint8_t*>(buffer), nullptr), ERROR_SUCCESS)
        << "a buffer without its size";
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesNameKeysThatExist)
{
    // Starts as 123 so that the 0 expected below proves that the failed open cleared it.
    HKEY key = 123;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, 0, &key), ERROR_SUCCESS) << "a root always opens";
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(static_cast<HKEY>(0x7777), "X", 0, 0, &key), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path))) << "reading made no store";

    // A handle opens keys below it, and its keys are the same as opened from the root.
    const HKEY clsid = Create("CLSID");
    // Neither {ABC} nor InprocServer32 exists yet: one call makes the whole path, here below a
    // handle instead of a root.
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
    EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "", "a.so"));
    EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\{B}", "", "b"));
    HKEY open = 0;
    // Opened before the deletion so that the handle outlives its key. Later calls through it must
    // report ERROR_FILE_NOT_FOUND, not ERROR_INVALID_HANDLE: the handle is still open, but the key
    // it names is gone.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", 0, 0, &open), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "clsid\\{a}"), ERROR_SUCCESS);
    std::string text;
    EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "", &text));
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "CLSID\\{B}", "", &text));
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueExA(open, "", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << "its key is gone";
    EXPECT_EQ(SetString(open, "", "back"), ERROR_FILE_NOT_FOUND) << "a write does not bring it back";
    RegCloseKey(open);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_FILE_NOT_FOUND);

    // Without a subkey the key stays, emptied.
    const HKEY clsid = Create("CLSID");
    // {B} is still below CLSID here, so there is something to remove; CLSID itself must still open
    // afterwards.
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
    WriteFile(R"({"HKEY_CLASSES_ROOT": {"keys": {"live": {"values": {"NAME": "second", "N": 42}}}}})");
    std::string text;
    // The handle was made for "Live", while the new file spells the key "live" and the value
    // "NAME". Both are found, so a handle has to stand for a name that is looked up again, not for
    // a place in loaded data.
    EXPECT_TRUE(RegReadString(key, "", "name", &text));
    EXPECT_EQ(text, "second");
    uint32_t number = 0;
    uint32_t size = sizeof number;
    uint32_t type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "n", &type, reinterpret_cast<uint8_t*>(&number), &size), ERROR_SUCCESS);
    // The file holds no separate type: a JSON number reads as a DWORD and a JSON string as text.
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 42u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesOfNoRegistryTypeAreRefusedOrIgnored)
{
    const HKEY key = Create("Typed");
    const uint8_t bytes[8] = {};
    EXPECT_NE(RegSetValueExA(key, "Binary", 3, bytes, sizeof bytes), ERROR_SUCCESS);
    // A DWORD needs its 4 bytes: 2 are too few, and a size of 4 with null data is refused too.
    // Text may come as null with size 0 and is stored as "".
    EXPECT_NE(RegSetValueExA(key, "Short", REG_DWORD, bytes, 2), ERROR_SUCCESS);
    EXPECT_NE(RegSetValueExA(key, "Null", REG_DWORD, nullptr, 4), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "Empty", REG_SZ, nullptr, 0), ERROR_SUCCESS);
    std::string text = "x";
    EXPECT_TRUE(RegReadString(key, "", "Empty", &text));
    EXPECT_EQ(text, "");
    RegCloseKey(key);

    // Hand-made entries that are neither text nor a DWORD read as absent.
    WriteFile(R"({"HKEY_CLASSES_ROOT": {"keys": {"Typed": {"values": {"A": -1, "B": 1.5, "C": true, "D": {}}}}}})");
    HKEY open = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Typed", 0, 0, &open), ERROR_SUCCESS);
    for (const char* name : {"A", "B", "C", "D"}) {
        // Null data asks just for the size, which succeeds for a value that exists, so the error
        // means that the entry is not seen at all.
        uint32_t size = 0;
        EXPECT_EQ(RegQueryValueExA(open, name, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << name;
    }
    RegCloseKey(open);
}

TEST_F(RegistryTest, ACorruptStoreReadsAsEmptyAndIsKeptAsideByTheNextWrite)
{
    const QByteArray garbage = "{\"HKEY_CLASSES_ROOT\": {\"keys\": ";
    // The first text is JSON cut off in the middle; the second parses, but is an array where the
    // store needs an object. Each pass starts by overwriting whatever store is there.
    for (const QByteArray& bad : {garbage, QByteArray("[1, 2]")}) {
        SCOPED_TRACE(bad.toStdString());
        WriteFile(bad);
        HKEY key = 0;
        std::string text;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, 0, &key), ERROR_FILE_NOT_FOUND);
        EXPECT_FALSE(RegReadString(HKEY_CLASSES_ROOT, "CLSID", "", &text));
        EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(FileBytes(), bad) << "reads leave the file alone";

        EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID", "", "fresh"));
        EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, "CLSID", "", &text));
        EXPECT_EQ(text, "fresh");
        // On the second pass a ".corrupt" file from the first is already there and has to be
        // replaced, since it must hold this pass's bytes.
        QFile aside(QString::fromStdString(path + ".corrupt"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bad);
    }
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRefusesChanges)
{
    WriteFile("{}");
    SetRegistryPath(path + "/under-a-file.json");  // a file stands where the folder would be
    HKEY key = 0;
    // Even a key without values has to reach the file, so creating it fails at once and not at the
    // first value.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID", &key), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(RegWriteString(HKEY_CLASSES_ROOT, "CLSID", "", "x"));
}

TEST_F(RegistryTest, PathComesFromTheProgramThenTheEnvironmentThenTheDataDirectory)
{
    const char* saved = std::getenv("BROOKVALE_REGISTRY");
    // Copied at once, because setenv and unsetenv may invalidate the pointer that getenv returned.
    const std::string before = saved ? saved : "";
    setenv("BROOKVALE_REGISTRY", "/tmp/from-environment.json", 1);
    EXPECT_EQ(RegistryPath(), path);
    SetRegistryPath({});
    EXPECT_EQ(RegistryPath(), "/tmp/from-environment.json");
    unsetenv("BROOKVALE_REGISTRY");
    const std::string fallback = RegistryPath();
    EXPECT_TRUE(fallback.ends_with("/brookvale/registry.json")) << fallback;
    // The checks above are EXPECTs, so this restore is reached even when one fails. A variable
    // that was not set before stays unset.
    if (saved) setenv("BROOKVALE_REGISTRY", before.c_str(), 1);
}

}  // namespace
}  // namespace bv
