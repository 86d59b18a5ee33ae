// The recovery files a stopped program left (a crash, a kill, a power cut): found at start, and
// what the user answers about each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tessary::app {

// The process id a recovery file's name ends in ("<hash>-<pid>.recovery"), none for a name of
// another form.
std::optional<std::int64_t> RecoveryFileProcess(const std::filesystem::path& file);

// Whether process `pid` runs and is this program: false when no such process is there, or when
// the one with that id (an id used again) runs another executable than this one, as far as the
// system lets us read which.
bool IsProgramRunning(std::int64_t pid);

// The recovery files in `folder` (names ending ".recovery") whose program no longer runs, this
// process's own never, in name order.
std::vector<std::filesystem::path> StaleRecoveryFiles(const std::filesystem::path& folder);

// Renames a recovery file to end in ".kept" beside it, so that no start asks about it again;
// returns the new path. Throws std::filesystem::filesystem_error when it cannot be renamed.
std::filesystem::path KeepRecoveryFileAside(const std::filesystem::path& file);

}  // namespace tessary::app
