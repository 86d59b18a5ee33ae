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

#include "core/rom/NitroRom.h"
#include "core/rom/RomWriter.h"

namespace tessary {

class RomFileLock;

struct SaveOptions {
    // How many backups of the ROM its backup folder keeps, newest first; 0 makes none.
    int BackupsKept = 10;
    // Whether the new file and its folder are flushed to disk before the save reports success.
    // Only measurements turn this off.
    bool SyncToDisk = true;
    // The lock the caller already holds on the ROM (LockRomFile), for a save that ends a longer
    // step such as an import; none: the save takes the lock itself.
    const RomFileLock* HeldLock = nullptr;
};

// What a save did: wrote the new image, or found that it would change no byte and wrote nothing
// (no temporary copy, no backup, the ROM file untouched).
enum class SaveOutcome { Saved, NothingToSave };

// A file that could not be written. Refused: nothing was written (the folder cannot hold a
// temporary file, the file on disk is not what the plan was made from, another program holds
// the ROM's lock). BackupFailed: nothing was written because no backup could be made (the
// caller says how to save without one). RomMissing: nothing is at the ROM's path any more.
// WriteFailed: writing failed part-way; the temporary file is removed and the file at the path is
// as it was. The message names the file or folder and the reason.
class SafeSaveError : public std::runtime_error {
public:
    enum class Kind { Refused, BackupFailed, RomMissing, WriteFailed };
    SafeSaveError(Kind kind, const std::string& message) : std::runtime_error(message), ErrorKind(kind) {}
    Kind ErrorKind;
};

// An exclusive advisory lock (flock) on a ROM file, held by every save from the moment it reads
// what it plans from until its rename, and by an import from reading the ROM to the end of its
// save; released when destroyed. Identity is the file as it was when the lock was taken.
class RomFileLock {
public:
    RomFileLock(int descriptor, RomFileIdentity identity) : Descriptor(descriptor), Identity(identity) {}
    ~RomFileLock();
    RomFileLock(RomFileLock&& other) noexcept;
    RomFileLock& operator=(RomFileLock&&) = delete;
    RomFileLock(const RomFileLock&) = delete;
    RomFileLock& operator=(const RomFileLock&) = delete;
    int Descriptor = -1;
    RomFileIdentity Identity;
};

// Takes the lock on the file at `rom` (its target when it is a symbolic link), waiting while
// another program holds it (up to a minute), and taking it again when the path was renamed over
// while waiting, so that the lock is on the file the path names. Throws SafeSaveError: RomMissing
// when nothing is at the path, Refused when the file cannot be opened or the wait runs out.
RomFileLock LockRomFile(const std::filesystem::path& rom);

// The folder that keeps the backups of the ROM at `rom`: "game.nds.backups" beside "game.nds".
std::filesystem::path BackupFolder(const std::filesystem::path& rom);

// The name a backup made at `localTime` gets: "game 2024-05-01 13-45-07.nds" for "game.nds", and
// " (n)" before the extension for the n-th backup of the same second (n >= 2). A long ROM name is
// shortened (the same way for every backup of it) so that the name stays within 255 bytes, as
// is the backup folder's.
std::string BackupFileName(const std::filesystem::path& rom, const std::tm& localTime, int sameSecond = 1);

// The temporary file a save by process `pid` writes in the folder of `file`:
// ".<pid>-<unique as 16 hexadecimal digits>.tessary-tmp", short whatever the file's name.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file, long pid, std::uint64_t unique);

// Removes, in `folder`, the temporary files of TemporaryFileFor's pattern (and of the older
// ".<file name>.<pid>.tessary-tmp" one) that are older than a minute and whose process no longer
// runs (never those of a running process, this one's included). Failures are ignored. Every
// writer of this file calls it first.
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
// The lock (options.HeldLock, else one taken here) is held throughout; just before the rename the
// file at the path must still have the identity it had when the lock was taken (else Refused:
// changed by another program).
void SaveRomFile(const std::filesystem::path& rom, const RomWritePlan& plan, const SaveOptions& options);

// One file to put into the ROM: its RomFiles index, its new bytes, and what a message calls it
// ("the level file A01_1.bin").
struct RomFileChange {
    std::int32_t Index = 0;
    std::vector<std::uint8_t> Bytes;
    std::string What;
};

// Replaces these files of the ROM at rom.RomPath safely: the file must still be a regular file
// at the path (else RomMissing or Refused) and rom parsed from an image (else Refused); the lock is taken
// (unless options.HeldLock); the ROM on disk must still have the header's table fields and the changed files'
// FAT entries rom was opened with and hold the files' bytes at their offsets (else Refused: changed by
// another program). When every file's new bytes are its old ones the save writes nothing and returns
// NothingToSave. Otherwise the ROM writer plans the new image from the file on disk (only the
// named files' FAT entries and a used-area size within the image count), the new places must
// overlap no other named file or header region, and the new image may not exceed what
// LoadRomFileSystem opens (2 GiB) nor the old image by more than the moved files and their
// alignment; SaveRomFile writes it, and rom is read again from the new image. Throws
// SafeSaveError (the message names the ROM and the fault) and RomError when rom's files cannot
// be read; nothing is written then, except that a failure to read the new image back is
// WriteFailed after the save.
SaveOutcome ReplaceRomFiles(Rom& rom, const std::vector<RomFileChange>& changes, const SaveOptions& options);

}  // namespace tessary
