// POSIX calls only: Qt's save file reported a full disk's writes and commit as done while the
// file it left was empty, so every step here is checked by its own return value.
#include "platform/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace bv {

namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr int kTemporaryTries = 100;

std::atomic<unsigned> g_temporaryNumber{0};

std::string Failure(int error, const char* step) { return std::string(std::strerror(error)) + " while " + step; }

// The file a write of `path` replaces: where its links lead, when they lead to something.
std::string TargetOf(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// The folder ("." for none) and the name of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string TemporaryStart(const std::string& name) { return "." + name + "."; }

// The process that made a temporary of `name` called `entry`, or 0 when `entry` is no such temporary.
pid_t WriterOf(std::string_view entry, const std::string& name)
{
    const std::string start = TemporaryStart(name);
    if (entry.size() <= start.size() + kTemporaryEnd.size() || !entry.starts_with(start) ||
        !entry.ends_with(kTemporaryEnd)) {
        return 0;
    }
    const std::string_view middle = entry.substr(start.size(), entry.size() - start.size() - kTemporaryEnd.size());
    const size_t dash = middle.find('-');
    if (dash == 0 || dash > 10 || dash == std::string_view::npos || dash + 1 == middle.size()) return 0;
    long long pid = 0;
    for (size_t i = 0; i < middle.size(); ++i) {
        if (i == dash) continue;
        if (middle[i] < '0' || middle[i] > '9') return 0;
        if (i < dash) pid = pid * 10 + (middle[i] - '0');
    }
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

bool HasEnded(pid_t process) { return ::kill(process, 0) != 0 && errno == ESRCH; }

void RemoveStray(const std::string& folder, const std::string& name, StrayTemporaries which)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t writer = WriterOf(entry->d_name, name);
        if (writer == 0) continue;
        if (which == StrayTemporaries::All || (writer != self && HasEnded(writer))) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

bool WriteAll(int file, std::string_view data, std::string& problem)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(file, data.data() + done, data.size() - done);
        if (wrote > 0) {
            done += static_cast<size_t>(wrote);
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else {
            problem = Failure(wrote < 0 ? errno : EIO, "writing");
            return false;
        }
    }
    return true;
}

// A device or a pipe may not sync; a file must.
bool Sync(int file, bool isFile, std::string& problem)
{
    if (::fsync(file) == 0) return true;
    const int error = errno;
    if (!isFile && (error == EINVAL || error == EROFS || error == ENOTSUP)) return true;
    problem = Failure(error, "syncing it to the disk");
    return false;
}

bool SyncFolder(const std::string& folder, std::string& problem)
{
    const int file = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) {
        problem = Failure(errno, "opening its folder to sync it");
        return false;
    }
    // Some file systems cannot sync a folder at all; they say so with EINVAL.
    const bool isSynced = ::fsync(file) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(file);
    if (!isSynced) problem = Failure(error, "syncing its folder");
    return isSynced;
}

bool CloseChecked(int file, std::string& problem)
{
    if (::close(file) == 0 || errno == EINTR) return true;
    problem = Failure(errno, "closing it");
    return false;
}

// A device, a pipe: nothing there to keep, so the data goes straight in.
bool WriteInPlace(const std::string& target, std::string_view data, std::string& problem)
{
    const int file = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        problem = Failure(errno, "opening it");
        return false;
    }
    const bool isWritten = WriteAll(file, data, problem) && Sync(file, false, problem);
    return CloseChecked(file, problem) && isWritten;
}

// A temporary file in `folder` holding the data, synced and checked; removed again when it goes,
// unless it has been renamed.
class Temporary {
public:
    Temporary(const std::string& folder, const std::string& name, std::string_view data, const struct stat* like)
    {
        int file = -1;
        for (int tries = 0; file < 0 && tries < kTemporaryTries; ++tries) {
            m_path = folder + "/" + TemporaryStart(name) + std::to_string(::getpid()) + "-" +
                     std::to_string(g_temporaryNumber++) + std::string(kTemporaryEnd);
            file = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (file < 0 && errno != EEXIST) break;
        }
        if (file < 0) {
            m_problem = Failure(errno, "creating a temporary file beside it");
            m_path.clear();
            return;
        }
        m_isWritten = (like == nullptr || Permit(file, *like)) && WriteAll(file, data, m_problem) &&
                      Sync(file, true, m_problem) && IsWhole(file, data.size());
        m_isWritten = CloseChecked(file, m_problem) && m_isWritten;
    }
    ~Temporary()
    {
        if (!m_path.empty() && !m_isRenamed) ::unlink(m_path.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool IsWritten() const { return m_isWritten; }
    const std::string& Problem() const { return m_problem; }

    bool RenameOver(const std::string& target, std::string& problem)
    {
        if (::rename(m_path.c_str(), target.c_str()) != 0) {
            problem = Failure(errno, "renaming the temporary file to it");
            return false;
        }
        m_isRenamed = true;
        return true;
    }

    // Gives the data the name `target` unless a file has it; errno EEXIST when one has.
    bool RenameToNew(const std::string& target)
    {
        if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            m_isRenamed = true;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without that rename: a second name, and the temporary's goes with it.
        return ::link(m_path.c_str(), target.c_str()) == 0;
    }

private:
    bool Permit(int file, const struct stat& like)
    {
        if (::fchmod(file, like.st_mode & 07777) == 0) return true;
        m_problem = Failure(errno, "giving the temporary file its permissions");
        return false;
    }

    // The file system's own account of the size, after the sync: the proof that all of it is there.
    bool IsWhole(int file, size_t size)
    {
        struct stat written {};
        if (::fstat(file, &written) != 0) {
            m_problem = Failure(errno, "checking what was written");
            return false;
        }
        if (static_cast<size_t>(written.st_size) == size) return true;
        m_problem = "the file holds " + std::to_string(written.st_size) + " of " + std::to_string(size) + " bytes";
        return false;
    }

    std::string m_path;
    std::string m_problem;
    bool m_isWritten{};
    bool m_isRenamed{};
};

bool WriteWhole(const std::string& path, std::string_view data, std::string& problem)
{
    const std::string target = TargetOf(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        problem = Failure(EISDIR, "checking what is there");
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) return WriteInPlace(target, data, problem);
    const auto [folder, name] = SplitPath(target);
    RemoveStray(folder, name, StrayTemporaries::OfEndedProcesses);
    Temporary temporary(folder, name, data, exists ? &existing : nullptr);
    if (!temporary.IsWritten()) {
        problem = temporary.Problem();
        return false;
    }
    return temporary.RenameOver(target, problem) && SyncFolder(folder, problem);
}

}  // namespace

bool WriteFileWhole(const std::string& path, std::string_view data, std::string* problem)
{
    std::string why;
    const bool isWritten = WriteWhole(path, data, why);
    if (!isWritten && problem) *problem = why;
    return isWritten;
}

bool WriteNewFileBeside(const std::string& path, std::string_view data,
                        const std::function<std::string(int)>& nameSuffix, int tries, std::string* taken,
                        std::string* problem)
{
    std::string why;
    const auto [folder, name] = SplitPath(path);
    Temporary temporary(folder, name, data, nullptr);
    bool isPlaced = false;
    if (!temporary.IsWritten()) {
        why = temporary.Problem();
    } else {
        int number = 1;
        for (; number <= tries; ++number) {
            const std::string candidate = path + nameSuffix(number);
            if (temporary.RenameToNew(candidate)) {
                isPlaced = SyncFolder(folder, why);
                if (!isPlaced) {
                    ::unlink(candidate.c_str());  // not known to be on the disk: no copy at all
                } else if (taken) {
                    *taken = candidate;
                }
                break;
            }
            const int error = errno;
            if (error != EEXIST) {
                why = Failure(error, ("giving it the name " + candidate).c_str());
                break;
            }
        }
        if (number > tries) why = "every name from " + path + nameSuffix(1) + " to " + path + nameSuffix(tries) + " is taken";
    }
    if (!isPlaced && problem) *problem = why;
    return isPlaced;
}

void RemoveStrayTemporaries(const std::string& path, StrayTemporaries which)
{
    const auto [folder, name] = SplitPath(TargetOf(path));
    RemoveStray(folder, name, which);
}

}  // namespace bv
