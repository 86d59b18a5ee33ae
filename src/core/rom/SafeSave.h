// Writing files so that a crash, a kill or a full disk leaves either the old file or the new one:
// a temporary file in the same folder, flushed, then renamed over the old one; and the ROM's
// backups kept beside it.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "core/rom/RomWriter.h"

namespace tessary {

struct SaveOptions {
    // How many backups of the ROM its backup folder keeps, newest first; 0 makes none.
    int BackupsKept = 10;
    // Whether the new file and its folder are flushed to disk before the save reports success.
    // Only measurements turn this off.
    bool SyncToDisk = true;
};

// A file that could not be written. Refused: nothing was written (the folder cannot hold a
// temporary file, a backup could not be made, the file on disk is not what the plan was made
// from). WriteFailed: writing failed part-way; the temporary file is removed and the file at the
// path is as it was. The message names the file or folder and the reason.
class SafeSaveError : public std::runtime_error {
public:
    enum class Kind { Refused, WriteFailed };
    SafeSaveError(Kind kind, const std::string& message) : std::runtime_error(message), ErrorKind(kind) {}
    Kind ErrorKind;
};

// The folder that keeps the backups of the ROM at `rom`: "game.nds.backups" beside "game.nds".
std::filesystem::path BackupFolder(const std::filesystem::path& rom);

// The name a backup made at `localTime` gets: "game 2024-05-01 13-45-07.nds" for "game.nds", and
// " (n)" before the extension for the n-th backup of the same second (n >= 2).
std::string BackupFileName(const std::filesystem::path& rom, const std::tm& localTime, int sameSecond = 1);

// The temporary file a save of `file` by process `pid` writes: ".game.nds.<pid>.tessary-tmp" in
// the same folder.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file, long pid);

// Removes, in `folder`, the temporary files of TemporaryFileFor's pattern whose process no longer
// runs (never those of a running process, this one's included). Failures are ignored.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// Writes `bytes` to `path` through a temporary file in its folder, flushed and renamed over it (a
// symbolic link at `path` stays and its target is written); an existing file keeps its permission
// bits, a new one gets 0666 less the umask. Throws SafeSaveError naming the file and the reason;
// the file at `path` is then as it was and no temporary file is left.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Saves the ROM at `rom` (its target when it is a symbolic link) as `plan` makes it: a temporary
// copy of the old image (a clone or an in-kernel copy where the file system can) that must still
// hold every byte the plan assumed (else Refused: another program changed the ROM), the plan's fills
// and writes applied to it, its size set, the ROM's permission bits given, flushed; then the old
// image kept as a backup (a hard link where possible, otherwise a copy, pruned to the newest
// options.BackupsKept of our own name pattern), the temporary renamed over the ROM and the folder
// flushed. Stale temporary files of the folder are removed first. Throws SafeSaveError; the ROM is
// then as it was and no temporary file is left.
void SaveRomFile(const std::filesystem::path& rom, const RomWritePlan& plan, const SaveOptions& options);

}  // namespace tessary
