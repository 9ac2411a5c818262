// Two readers of saved text that hosts rely on. The first byte picks one:
// - the registry store: any file is read without harm; a value's size is told truthfully to a
//   buffer of any size; a value written reads back as written, and a write that fails leaves the
//   file as it was;
// - the standard font object's saved form: any JSON object is refused or read as a font, and a
//   font that reads saves and reads back with the same eight properties.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "calendar_qt/sited_calendar.h"
#include "fuzz_support.h"
#include "host/memory_property_bag.h"
#include "platform/registry.h"

namespace {

using namespace bv;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string RandomKeyPath(fuzz::Bytes& in)
{
    static constexpr const char* kPaths[] = {"CLSID", "Brookvale.Calendar\\CLSID", "Brookvale.Calendar",
                                             "CLSID\\{07FF5199-2375-4896-A653-F300074081E0}\\InprocServer32",
                                             "TypeLib", "", "\\", "a\\\\b"};
    const uint8_t pick = in.U8();
    return pick < 2 * std::size(kPaths) ? kPaths[pick % std::size(kPaths)] : in.Text(24);
}

void Store(fuzz::Bytes& in, const QByteArray& file)
{
    // In memory where there is such a file system: each write of the store syncs it to disk.
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/store-fuzz-XXXXXX") : QString());
    const QString path = dir.filePath("store.json");
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(dir.filePath(name));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) fuzz::Broken("cannot write the store");
    }
    SetRegistryPath(path.toStdString());
    static constexpr HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, 0, 12345};

    for (int step = 0, steps = 1 + in.U8() % 6; step < steps; ++step) {
        const HKEY root = kRoots[in.U8() % std::size(kRoots)];
        const std::string subKey = RandomKeyPath(in);
        const std::string name = in.U8() & 1 ? std::string() : in.Text(12);
        const std::string where = "\"" + subKey + "\" \"" + name + "\"";
        if (in.U8() % 4 != 0) {
            HKEY key = 0;
            if (RegOpenKeyExA(root, subKey, 0, 0, &key) != ERROR_SUCCESS) continue;
            uint32_t type = 0, needed = 0;
            const int32_t asked = RegQueryValueExA(key, name, &type, nullptr, &needed);
            if (asked == ERROR_SUCCESS) {
                fuzz::Check(needed < (64u << 20), where + ": a value larger than its store");
                for (const uint32_t room : {0u, needed / 2, needed, needed + 3}) {
                    std::vector<uint8_t> data(room + 1, 0xA5);
                    uint32_t size = room;
                    const int32_t got = RegQueryValueExA(key, name, &type, data.data(), &size);
                    fuzz::Check(size == needed, where + ": the size changed between two reads");
                    fuzz::Check(got == (room < needed ? ERROR_MORE_DATA : ERROR_SUCCESS),
                                where + ": read into " + std::to_string(room) + " bytes gave " + std::to_string(got));
                    fuzz::Check(data[room] == 0xA5, where + ": read past the buffer");
                }
            }
            std::string text;
            RegReadString(root, subKey, name, &text);
            RegCloseKey(key);
        } else {
            std::string value = in.Text(16);
            value.resize(std::strlen(value.c_str()));  // a string value ends at its first zero
            const QByteArray before = FileBytes(path);
            // Text that is not UTF-8 cannot be kept exactly by a JSON store.
            const auto isUtf8 = [](const std::string& t) {
                return QString::fromUtf8(t.data(), qsizetype(t.size())).toUtf8() == QByteArray(t.data(), qsizetype(t.size()));
            };
            if (RegWriteString(root, subKey, name, value) && isUtf8(subKey) && isUtf8(name) && isUtf8(value)) {
                std::string back;
                fuzz::Check(RegReadString(root, subKey, name, &back) && back == value,
                            where + ": the value written does not read back");
            } else if (!isUtf8(subKey) || !isUtf8(name) || !isUtf8(value)) {
            } else {
                fuzz::Check(FileBytes(path) == before, where + ": a write that failed changed the store");
            }
        }
    }
}

// The calendar whose saved DayFont entry is the font's saved form as hosts store it.
ControlHost& FontHost()
{
    static const ControlRegistry registry = fuzz::Calendars();
    static auto form = fuzz::NewForm();
    static ControlHost& host = form->addControl("Calendar1", registry.begin()->second.create, 140, 110);
    return host;
}

QJsonValue EntryNamed(const QJsonArray& entries, const char* name)
{
    for (const auto& entry : entries) {
        if (entry.toObject().value("name") == QLatin1String(name)) return entry.toObject().value("value");
    }
    return {};
}

void Font(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) return;
    std::unique_ptr<MemoryPropertyBag> bag;
    try {
        bag = BagFromEntries(QJsonObject{{"DayFont", document.object()}});
    } catch (const FormFileError&) {
        return;
    }
    const Variant read = bag->Read("DayFont", {});
    auto font = std::dynamic_pointer_cast<StdFont>(read.AsDispatch());
    fuzz::Check(font != nullptr, "a font entry that reads is no font");
    fuzz::Check(font->Size() > 0 && font->Weight() >= 0 && font->Weight() <= 1000, "a font read out of range");

    ControlHost& host = FontHost();
    Calendar& calendar = *CalendarOf(host);
    calendar.SetDayFont(font);
    fuzz::CheckPaints(host, "reading the font " + bv::FontText(font));
    const QJsonValue saved = EntryNamed(SaveControlEntries(host), "DayFont");
    fuzz::Check(saved.isObject(), "the font " + bv::FontText(font) + " was not saved");
    FontRef again;
    try {
        again = std::dynamic_pointer_cast<StdFont>(
            BagFromEntries(QJsonObject{{"DayFont", saved}})->Read("DayFont", {}).AsDispatch());
    } catch (const FormFileError& error) {
        fuzz::Broken(std::string("a saved font does not read back: ") + error.what());
    }
    fuzz::Check(bv::FontText(again) == bv::FontText(font),
                "the font " + bv::FontText(font) + " read back as " + bv::FontText(again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    // The first byte picks the reader; for the store, the next two say how much is the file.
    if (data[0] & 1) {
        if (size < 3) return 0;
        const size_t length = std::min<size_t>(data[1] | (data[2] << 8), size - 3);
        const QByteArray file(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(length));
        fuzz::Bytes steps(data + 3 + length, size - 3 - length);
        Store(steps, file);
    } else {
        Font(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    }
    return 0;
}
