// Writing a file whole or not at all, for every file the system writes (the registry store, form
// files, pictures). The data goes to a temporary file beside the target, is synced to the disk and
// checked, and only then takes the target's name; the folder is synced last. A failure at any step
// leaves the target as it was and removes the temporary, and the caller hears the reason: nothing
// is reported written that is not on the disk.
//
// Temporaries are named ".<target's name>.<process id>-<number>.tmp", so that one left by a
// process that was killed is known for what it is and removed by a later write.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace bv {

// Replaces the file at `path` with `data`. A link is followed, and the file it names is replaced,
// keeping its permissions. A device or a pipe (no file to keep) is written in place, each write
// checked. False, and why in *problem, on any failure.
BV_EXPORT bool WriteFileWhole(const std::string& path, std::string_view data, std::string* problem);

// Puts `data` under a new name beside `path`: "<path><suffix>" for the first suffix that
// nameSuffix(1), nameSuffix(2), ... gives whose file does not exist yet, trying at most `tries`
// names; an existing file is never replaced. The name taken goes to *taken. False, and why in
// *problem, when the data is not on the disk under a new name; then nothing is left behind.
BV_EXPORT bool WriteNewFileBeside(const std::string& path, std::string_view data,
                                  const std::function<std::string(int)>& nameSuffix, int tries, std::string* taken,
                                  std::string* problem);

// Which temporaries beside a target RemoveStrayTemporaries removes: those of processes that have
// ended, or all of them (for a caller that holds a lock every writer of the target takes).
enum class StrayTemporaries { OfEndedProcesses, All };

// Removes the temporaries that writes of `path` left behind.
void RemoveStrayTemporaries(const std::string& path, StrayTemporaries which);

}  // namespace bv
