// Which recovery files belong to programs that stopped.
#include "gui/app/RecoveryAtStart.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

#include "gui/editor/RecoveryWriter.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/types.h>
#endif

namespace tessary::app {

// Picks out the recovery files whose program has stopped. The folder scan takes a process id from
// each file name, passes over this process's own and those still running, and sorts the rest.
// Putting a file aside changes its extension, so later scans pass it by.
std::optional<std::int64_t> RecoveryFileProcess(const std::filesystem::path& file) {
    if (file.extension() != editor::RecoveryExtension) return std::nullopt;
    const std::string stem = file.stem().string();
    const std::size_t dash = stem.rfind('-');
    if (dash == std::string::npos || dash + 1 == stem.size()) return std::nullopt;
    std::int64_t pid = 0;
    const char* first = stem.data() + dash + 1;
    const char* last = stem.data() + stem.size();
    const auto [end, error] = std::from_chars(first, last, pid);
    // The digits must fill the rest of the stem: "ab-12" gives 12, while "ab-12x" stops at the x
    // and gives none, as does a number too large for 64 bits.
    if (error != std::errc() || end != last || pid <= 0) return std::nullopt;
    return pid;
}

bool IsProgramRunning(std::int64_t pid) {
#ifdef _WIN32
    (void)pid;
    return false;
#else
    // kill takes 0 and negative ids for process groups, and an id wider than pid_t would be cut to
    // a different one.
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
    // Signal 0 only tests for the process. Just ESRCH means gone: another user's process fails
    // with EPERM, yet exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    // Something runs with that id: ours, unless it is another program (the id used again).
    std::error_code error, ownError;
    const std::filesystem::path exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", ownError);
    // With either link unreadable the process counts as running, so its file is left alone.
    if (error || ownError) return true;
    return exe == own;
#endif
}

std::vector<std::filesystem::path> StaleRecoveryFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that is missing or can't be opened gives an empty list.
    if (error) return files;
    const std::int64_t own = QCoreApplication::applicationPid();
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) continue;
        const std::optional<std::int64_t> pid = RecoveryFileProcess(entry.path());
        if (!pid || *pid == own || IsProgramRunning(*pid)) continue;
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::filesystem::path KeepRecoveryFileAside(const std::filesystem::path& file) {
    std::filesystem::path kept = file;
    kept.replace_extension(editor::KeptRecoveryExtension);
    std::filesystem::rename(file, kept);
    return kept;
}

}  // namespace tessary::app
