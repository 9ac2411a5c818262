// The registry store as one JSON document:
//
//   { "HKEY_CLASSES_ROOT": { "keys": { "CLSID": { "keys": { ... }, "values": { "": "text" } } } } }
//
// A key is an object with optional "keys" (its subkeys) and "values"; a string value is REG_SZ and
// a whole number 0..4294967295 is REG_DWORD. Names match without regard to case and keep the case
// they were created with. A handle names an open key by its path only, so a call outside an
// operation reads the file as it is now; a file that does not parse reads as empty and is never
// replaced by a read. Changes are written whole or not at all (file_write.h), so a reader never
// sees half a store and needs no lock, and a full disk keeps the store as it was.
#include "platform/registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/file_write.h"

namespace bv {

namespace {

constexpr int32_t kErrorInvalidParameter = 87;
constexpr double kMaxDword = 4294967295.0;

const QString kKeys = QStringLiteral("keys");
const QString kValues = QStringLiteral("values");

struct KeyPath {
    QString Root;
    QStringList Path;
};

// The store as one operation read it.
struct Document {
    QJsonObject Roots;
    QByteArray Text;  // as read, for the copy kept aside when it did not parse
    bool IsCorrupt = false;
};

// The operation under way: the lock, what was read, and whether anything changed.
struct Session {
    std::string Path;
    int LockFile = -1;
    Document Contents;
    bool IsChanged = false;
    int32_t Status = ERROR_SUCCESS;
    int Depth = 0;
};

struct Store {
    std::mutex Mutex;
    std::string Path;  // empty: BROOKVALE_REGISTRY or the user's data directory
    std::map<HKEY, KeyPath> Handles;
    HKEY NextHandle = 1;
    std::optional<Session> Current;
    std::string LastError;
};

// One table of open keys for the process, as the platform keeps one.
Store g_store;

Store& TheStore() { return g_store; }

std::optional<QString> RootName(HKEY key)
{
    switch (key) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    default: return std::nullopt;
    }
}

std::string PathLocked(const Store& store)
{
    if (!store.Path.empty()) {
        return store.Path;
    }
    if (const char* fromEnvironment = std::getenv("BROOKVALE_REGISTRY"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return (dataDir + QStringLiteral("/brookvale/registry.json")).toStdString();
}

// Empty parts (doubled or outer backslashes) name no key of their own.
QStringList SplitPath(const std::string& subKey)
{
    return QString::fromStdString(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// The root or open key that `key` names, with `subKey` appended; nullopt for a bad handle.
std::optional<KeyPath> Resolve(const Store& store, HKEY key, const std::string& subKey)
{
    KeyPath resolved;
    if (const auto root = RootName(key)) {
        resolved.Root = *root;
    } else if (const auto open = store.Handles.find(key); open != store.Handles.end()) {
        resolved = open->second;
    } else {
        return std::nullopt;
    }
    resolved.Path += SplitPath(subKey);
    return resolved;
}

std::string Problem(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

std::optional<QJsonObject> ParseRoots(const QByteArray& text, std::string* problem)
{
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        if (problem) *problem = "not JSON: " + error.errorString().toStdString();
        return std::nullopt;
    }
    if (!parsed.isObject()) {
        if (problem) *problem = "not a JSON object";
        return std::nullopt;
    }
    return parsed.object();
}

// The whole file, or the error that stopped the read. A missing file is an empty store.
int ReadWhole(const std::string& path, QByteArray& text)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    ::close(file);
    return error;
}

// Reads the store into the session; a store that exists but cannot be read fails it.
void ReadInto(Session& session, std::string& lastError)
{
    QByteArray text;
    if (const int error = ReadWhole(session.Path, text); error != 0) {
        session.Status = ERROR_ACCESS_DENIED;
        lastError = Problem("cannot read the registry store", session.Path, error);
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    if (const auto roots = ParseRoots(text, nullptr)) {
        session.Contents.Roots = *roots;
    } else {
        session.Contents.IsCorrupt = true;
    }
    session.Contents.Text = std::move(text);
}

// Takes the lock that every change to the store holds; false (and why) when it cannot be had.
bool Lock(Session& session, std::string& lastError)
{
    const QString fileName = QString::fromStdString(session.Path);
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) {
        lastError = "cannot make the folder of the registry store " + session.Path;
        return false;
    }
    const std::string lockPath = session.Path + ".lock";
    session.LockFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (session.LockFile < 0) {
        lastError = Problem("cannot open the lock of the registry store", lockPath, errno);
        return false;
    }
    while (::flock(session.LockFile, LOCK_EX) != 0) {
        if (errno != EINTR) {
            lastError = Problem("cannot lock the registry store", lockPath, errno);
            return false;
        }
    }
    return true;
}

void Begin(Store& store)
{
    if (store.Current) {
        ++store.Current->Depth;
        return;
    }
    Session& session = store.Current.emplace();
    session.Path = PathLocked(store);
    session.Depth = 1;
    std::string error;
    if (!Lock(session, error)) {
        session.Status = ERROR_ACCESS_DENIED;
    } else {
        // Every writer holds the lock, so a temporary found now is one a killed writer left.
        RemoveStrayTemporaries(session.Path, StrayTemporaries::All);
        ReadInto(session, error);
    }
    store.LastError = error;
}

void End(Store& store)
{
    if (!store.Current || --store.Current->Depth > 0) {
        return;
    }
    if (store.Current->LockFile >= 0) {
        ::close(store.Current->LockFile);  // and with it the lock
    }
    store.Current.reset();
}

// A copy of what did not parse, under the first free name, so no earlier copy is lost; a copy
// that fails leaves nothing, so the next one takes the same name.
bool KeepAside(const Session& session, std::string& lastError)
{
    const QByteArray& text = session.Contents.Text;
    const auto suffix = [](int number) {
        std::string text = ".corrupt";
        if (number != 1) text.append(1, '.').append(std::to_string(number));
        return text;
    };
    std::string problem;
    if (WriteNewFileBeside(session.Path, std::string_view(text.constData(), size_t(text.size())), suffix, 9999, nullptr,
                           &problem)) {
        return true;
    }
    lastError = "cannot keep the unreadable registry store " + session.Path + " aside: " + problem;
    return false;
}

int32_t Write(Session& session, std::string& lastError)
{
    if (session.Status != ERROR_SUCCESS) {
        return session.Status;
    }
    if (!session.IsChanged) {
        return ERROR_SUCCESS;
    }
    if (session.Contents.IsCorrupt && !KeepAside(session, lastError)) {
        return ERROR_ACCESS_DENIED;
    }
    const QByteArray text = QJsonDocument(session.Contents.Roots).toJson(QJsonDocument::Indented);
    std::string problem;
    if (!WriteFileWhole(session.Path, std::string_view(text.constData(), size_t(text.size())), &problem)) {
        lastError = "cannot write the registry store " + session.Path + ": " + problem;
        return ERROR_ACCESS_DENIED;
    }
    session.Contents = {session.Contents.Roots, text, false};
    session.IsChanged = false;
    return ERROR_SUCCESS;
}

// What one call works on: the open operation's store, or an operation of the call's own that
// ends with it (a change then written at once). Reads alone take no lock: the store is only ever
// replaced whole.
class Access {
public:
    Access(Store& store, bool isChange) : m_store(store), m_isOwn(!store.Current)
    {
        if (!m_isOwn) {
            ++store.Current->Depth;
        } else if (isChange) {
            Begin(store);
        } else {
            Session& session = store.Current.emplace();
            session.Path = PathLocked(store);
            session.Depth = 1;
            RemoveStrayTemporaries(session.Path, StrayTemporaries::OfEndedProcesses);
            ReadInto(session, store.LastError);
        }
    }
    ~Access() { End(m_store); }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    int32_t Status() const { return m_store.Current->Status; }
    Document& Read() { return m_store.Current->Contents; }
    // Marks the store changed; a call of its own writes it now.
    int32_t Changed()
    {
        m_store.Current->IsChanged = true;
        return m_isOwn ? Write(*m_store.Current, m_store.LastError) : ERROR_SUCCESS;
    }

private:
    Store& m_store;
    bool m_isOwn;
};

// The member of `object` whose name matches without regard to case.
QJsonObject::const_iterator FindMember(const QJsonObject& object, const QString& name)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            return it;
        }
    }
    return object.constEnd();
}

QString MemberName(const QJsonObject& object, const QString& name)
{
    const auto found = FindMember(object, name);
    return found == object.constEnd() ? name : found.key();
}

std::optional<QJsonObject> FindKey(const QJsonObject& roots, const KeyPath& at)
{
    auto found = FindMember(roots, at.Root);
    if (found == roots.constEnd() || !found.value().isObject()) {
        // A root always exists, if only as an empty key.
        return at.Path.isEmpty() ? std::optional<QJsonObject>(QJsonObject{}) : std::nullopt;
    }
    QJsonObject key = found.value().toObject();
    for (const QString& part : at.Path) {
        const QJsonObject subKeys = key.value(kKeys).toObject();
        found = FindMember(subKeys, part);
        if (found == subKeys.constEnd() || !found.value().isObject()) {
            return std::nullopt;
        }
        key = found.value().toObject();
    }
    return key;
}

// Runs `change` on the key at path[depth...] below `key`, creating missing keys when `create`.
// False when a key is missing and not created; `created` tells whether any key was added.
template <class Change>
bool ChangeKey(QJsonObject& key, const QStringList& path, qsizetype depth, bool create, bool& created,
               const Change& change)
{
    if (depth == path.size()) {
        return change(key);
    }
    QJsonObject subKeys = key.value(kKeys).toObject();
    const auto found = FindMember(subKeys, path[depth]);
    const bool exists = found != subKeys.constEnd() && found.value().isObject();
    if (!exists && !create) {
        return false;
    }
    const QString name = MemberName(subKeys, path[depth]);
    QJsonObject subKey = exists ? found.value().toObject() : QJsonObject{};
    created = created || !exists;
    if (!ChangeKey(subKey, path, depth + 1, create, created, change)) {
        return false;
    }
    subKeys.insert(name, subKey);
    key.insert(kKeys, subKeys);
    return true;
}

template <class Change>
bool ChangeRoot(QJsonObject& roots, const KeyPath& at, bool create, bool& created, const Change& change)
{
    const QString name = MemberName(roots, at.Root);
    QJsonObject root = roots.value(name).toObject();
    if (!ChangeKey(root, at.Path, 0, create, created, change)) {
        return false;
    }
    roots.insert(name, root);
    return true;
}

HKEY NewHandle(Store& store, KeyPath at)
{
    const HKEY handle = store.NextHandle++;
    store.Handles.emplace(handle, std::move(at));
    return handle;
}

struct Value {
    uint32_t Type = 0;
    QByteArray Data;  // as a query returns it: a string with its zero, a DWORD in 4 bytes
};

std::optional<Value> DecodeValue(const QJsonValue& stored)
{
    if (stored.isString()) {
        QByteArray text = stored.toString().toUtf8();
        text.append('\0');
        return Value{REG_SZ, text};
    }
    const double number = stored.toDouble(-1);
    if (stored.isDouble() && number >= 0 && number <= kMaxDword && number == static_cast<double>(int64_t(number))) {
        const auto dword = static_cast<uint32_t>(number);
        return Value{REG_DWORD, QByteArray(reinterpret_cast<const char*>(&dword), sizeof dword)};
    }
    return std::nullopt;  // nothing we wrote; read as absent
}

}  // namespace

std::string RegistryPath()
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    return PathLocked(store);
}

void SetRegistryPath(const std::string& path)
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    store.Path = path;
}

int32_t RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t /*options*/, uint32_t /*access*/, HKEY* result)
{
    if (!result) {
        return kErrorInvalidParameter;
    }
    *result = 0;
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    auto at = Resolve(store, root, subKey);
    if (!at) {
        return ERROR_INVALID_HANDLE;
    }
    Access access(store, false);
    if (access.Status() != ERROR_SUCCESS) {
        return access.Status();
    }
    if (!FindKey(access.Read().Roots, *at)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(store, std::move(*at));
    return ERROR_SUCCESS;
}

int32_t RegCreateKeyExA(HKEY root, const std::string& subKey, HKEY* result)
{
    if (!result) {
        return kErrorInvalidParameter;
    }
    *result = 0;
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    auto at = Resolve(store, root, subKey);
    if (!at) {
        return ERROR_INVALID_HANDLE;
    }
    Access access(store, true);
    if (access.Status() != ERROR_SUCCESS) {
        return access.Status();
    }
    bool created = false;
    ChangeRoot(access.Read().Roots, *at, true, created, [](QJsonObject&) { return true; });
    if (created && access.Changed() != ERROR_SUCCESS) {
        return ERROR_ACCESS_DENIED;
    }
    *result = NewHandle(store, std::move(*at));
    return ERROR_SUCCESS;
}

int32_t RegQueryValueExA(HKEY key, const std::string& valueName, uint32_t* type, uint8_t* data, uint32_t* size)
{
    if (data && !size) {
        return kErrorInvalidParameter;
    }
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    const auto at = Resolve(store, key, {});
    if (!at) {
        return ERROR_INVALID_HANDLE;
    }
    Access access(store, false);
    if (access.Status() != ERROR_SUCCESS) {
        return access.Status();
    }
    const auto found = FindKey(access.Read().Roots, *at);
    if (!found) {
        return ERROR_FILE_NOT_FOUND;  // the key went away while it was open
    }
    const QJsonObject values = found->value(kValues).toObject();
    const auto stored = FindMember(values, QString::fromStdString(valueName));
    const auto value = stored == values.constEnd() ? std::nullopt : DecodeValue(stored.value());
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (type) {
        *type = value->Type;
    }
    const auto needed = static_cast<uint32_t>(value->Data.size());
    if (!size) {
        return ERROR_SUCCESS;
    }
    const uint32_t room = *size;
    *size = needed;
    if (!data) {
        return ERROR_SUCCESS;  // a question about the size only
    }
    if (room < needed) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value->Data.constData(), needed);
    return ERROR_SUCCESS;
}

int32_t RegSetValueExA(HKEY key, const std::string& valueName, uint32_t type, const uint8_t* data, uint32_t size)
{
    QJsonValue stored;
    if (type == REG_SZ) {
        // The text ends at its first zero or at the end of the data, whichever comes first.
        const auto* text = reinterpret_cast<const char*>(data);
        const size_t length = data ? strnlen(text, size) : 0;
        stored = QString::fromUtf8(text, static_cast<qsizetype>(length));
    } else if (type == REG_DWORD) {
        if (!data || size != sizeof(uint32_t)) {
            return kErrorInvalidParameter;
        }
        uint32_t dword = 0;
        std::memcpy(&dword, data, sizeof dword);
        stored = static_cast<double>(dword);
    } else {
        return kErrorInvalidParameter;  // the store keeps strings and numbers only
    }

    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    const auto at = Resolve(store, key, {});
    if (!at) {
        return ERROR_INVALID_HANDLE;
    }
    Access access(store, true);
    if (access.Status() != ERROR_SUCCESS) {
        return access.Status();
    }
    const QString name = QString::fromStdString(valueName);
    bool created = false;
    const bool found = ChangeRoot(access.Read().Roots, *at, false, created, [&](QJsonObject& target) {
        QJsonObject values = target.value(kValues).toObject();
        values.insert(MemberName(values, name), stored);
        target.insert(kValues, values);
        return true;
    });
    if (!found) {
        return ERROR_FILE_NOT_FOUND;
    }
    return access.Changed();
}

int32_t RegCloseKey(HKEY key)
{
    if (RootName(key)) {
        return ERROR_SUCCESS;
    }
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    return store.Handles.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

int32_t RegDeleteTreeA(HKEY root, const std::string& subKey)
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    auto at = Resolve(store, root, subKey);
    if (!at) {
        return ERROR_INVALID_HANDLE;
    }
    Access access(store, true);
    if (access.Status() != ERROR_SUCCESS) {
        return access.Status();
    }
    QJsonObject& roots = access.Read().Roots;
    bool created = false;
    bool found = false;
    if (SplitPath(subKey).isEmpty()) {
        // No subkey: the key stays and loses everything in it, as the platform does.
        found = ChangeRoot(roots, *at, false, created, [](QJsonObject& target) {
            target = QJsonObject{};
            return true;
        });
    } else {
        const QString leaf = at->Path.takeLast();
        found = ChangeRoot(roots, *at, false, created, [&](QJsonObject& parent) {
            QJsonObject subKeys = parent.value(kKeys).toObject();
            const auto member = FindMember(subKeys, leaf);
            if (member == subKeys.constEnd()) {
                return false;
            }
            subKeys.remove(member.key());
            if (subKeys.isEmpty()) {
                parent.remove(kKeys);
            } else {
                parent.insert(kKeys, subKeys);
            }
            return true;
        });
    }
    if (!found) {
        return ERROR_FILE_NOT_FOUND;
    }
    return access.Changed();
}

RegistryOperation::RegistryOperation()
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    m_isOutermost = !store.Current;
    Begin(store);
}

RegistryOperation::~RegistryOperation()
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    End(store);
}

int32_t RegistryOperation::Status() const
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    return store.Current ? store.Current->Status : ERROR_INVALID_HANDLE;
}

int32_t RegistryOperation::Commit()
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    if (!store.Current) {
        return ERROR_INVALID_HANDLE;
    }
    if (!m_isOutermost) {
        return store.Current->Status;
    }
    return Write(*store.Current, store.LastError);
}

std::string RegistryLastError()
{
    Store& store = TheStore();
    const std::lock_guard lock(store.Mutex);
    return store.LastError;
}

bool ParseRegistryText(std::string_view text, std::string* problem)
{
    return ParseRoots(QByteArray(text.data(), static_cast<qsizetype>(text.size())), problem).has_value();
}

bool RegWriteString(HKEY root, const std::string& subKey, const std::string& valueName, const std::string& value)
{
    HKEY key = 0;
    if (RegCreateKeyExA(root, subKey, &key) != ERROR_SUCCESS) {
        return false;
    }
    const int32_t result = RegSetValueExA(key, valueName, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                                          static_cast<uint32_t>(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool RegReadString(HKEY root, const std::string& subKey, const std::string& valueName, std::string* value)
{
    if (!value) {
        return false;
    }
    HKEY key = 0;
    if (RegOpenKeyExA(root, subKey, 0, 0, &key) != ERROR_SUCCESS) {
        return false;
    }
    uint32_t type = 0;
    uint32_t size = 0;
    int32_t result = RegQueryValueExA(key, valueName, &type, nullptr, &size);
    std::string text(size, '\0');
    if (result == ERROR_SUCCESS && type == REG_SZ) {
        result = RegQueryValueExA(key, valueName, &type, reinterpret_cast<uint8_t*>(text.data()), &size);
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || size == 0) {
        return false;
    }
    text.resize(size - 1);  // drop the terminating zero
    *value = std::move(text);
    return true;
}

}  // namespace bv
