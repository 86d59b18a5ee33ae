// Putting changed files into the ROM file: the checks of the disk, the writer's plan, the locked
// safe save and the new image read back, for every program that saves into a ROM.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "core/rom/Codecs.h"
#include "core/rom/SafeSave.h"

namespace tessary {

namespace {

using Kind = SafeSaveError::Kind;
namespace fs = std::filesystem;

// Offsets are signed 32-bit: what LoadRomFileSystem opens ends below 2 GiB.
constexpr std::uint64_t MaxOpenedImageSize = 0x7FFFFFFF;

// ZeroPadHex takes a 32-bit value, so a wider one is printed in two halves. The low half is padded
// to eight digits to keep its zeros: 0x100000000 becomes "1" followed by "00000000". Values up to
// 0xFFFF ask for four digits, larger 32-bit ones for eight.
std::string Hex(std::uint64_t value) {
    if (value <= 0xFFFFFFFF) {
        return "0x" + ZeroPadHex(static_cast<std::int32_t>(value), value > 0xFFFF ? 8 : 4);
    }
    return "0x" + ZeroPadHex(static_cast<std::int32_t>(value >> 32), 1) +
           ZeroPadHex(static_cast<std::int32_t>(value & 0xFFFFFFFF), 8);
}

// The callers pass an exclusive end, so an eight-byte entry at 0x1000 reads as 0x1000-0x1008.
std::string Range(std::uint64_t start, std::uint64_t end) {
    return Hex(start) + "-" + Hex(end);
}

// Uses errno as the failed call left it, so it has to run before another system call can replace
// the value.
std::string Reason() {
    return std::strerror(errno);
}

// Owns the descriptor and closes it on every way out of the scope, thrown refusals included.
// Copying is deleted because two owners would close the same descriptor twice.
class OpenFile {
public:
    explicit OpenFile(int fd) : Fd(fd) {}
    ~OpenFile() {
        if (Fd >= 0) ::close(Fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Get() const { return Fd; }

private:
    int Fd;
};

// `count` bytes at `offset`, or nothing when the file cannot deliver them.
std::optional<std::vector<std::uint8_t>> ReadAt(int fd, std::uint64_t offset, std::size_t count) {
    // A count of 0 skips the loop and gives an empty vector, which is a success and not the
    // failure value.
    std::vector<std::uint8_t> bytes(count);
    std::size_t done = 0;
    while (done < count) {
        // pread may deliver fewer bytes than asked, so the loop goes on from `done`. It takes its
        // own offset and leaves the descriptor's position alone.
        const ssize_t got = ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Reaching the end of the file is no error to pread and leaves errno unset, so EIO is
            // put there for the message that Reason builds.
            if (got == 0) errno = EIO;
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

// What the checks share about the open ROM file. Fd is borrowed from the OpenFile in
// ReplaceRomFiles and must not outlive it; Size is measured once, after the open, and RomName
// serves the messages.
struct DiskView {
    int Fd = -1;
    std::uint64_t Size = 0;
    std::string RomName;
};

// Holds true only for checks that run before SaveRomFile, so a refusal thrown after the write must
// not use it.
const std::string Reopen = " Open the ROM again before saving; nothing was written.";

std::string Changed(const DiskView& disk) {
    return "The ROM file " + disk.RomName + " was changed by another program since it was opened: ";
}

std::vector<std::uint8_t> ReadOrRefuse(const DiskView& disk, std::uint64_t offset, std::size_t count,
                                       const std::string& what) {
    // The length is tested before the read so that a shortened file is reported as changed by
    // another program and not as a read error. A range that ends exactly at Size is accepted.
    if (offset + count > disk.Size) {
        throw SafeSaveError(Kind::Refused, Changed(disk) + "it is now " +
                                               DecimalText(static_cast<std::int64_t>(disk.Size)) +
                                               " bytes long, too short for " + what + " (up to " +
                                               Range(offset, offset + count) + ")." + Reopen);
    }
    std::optional<std::vector<std::uint8_t>> bytes = ReadAt(disk.Fd, offset, count);
    if (!bytes) {
        throw SafeSaveError(Kind::Refused, "The ROM file " + disk.RomName + " could not be read at " + what +
                                               " (" + Reason() + "); nothing was written.");
    }
    // The vector lives inside the optional, so without the move the return would copy it.
    return std::move(*bytes);
}

// The ROM on disk must still have the file tables it was opened with: the header's table fields
// and the changed files' FAT entries. A tool that moved a file and repointed its entry leaves the
// old bytes in place, which the comparison of the bytes alone would take for the file.
void CheckTablesUnchanged(const DiskView& disk, const Rom& rom, const std::vector<RomFileChange>& changes) {
    // The header must reach RomTableFieldsEnd, or this would read past it; ReplaceRomFiles tests
    // that before it calls.
    const std::vector<std::uint8_t> loadedFields(rom.RomHeader.begin() + RomTableFieldsStart,
                                                 rom.RomHeader.begin() + RomTableFieldsEnd);
    if (ReadOrRefuse(disk, RomTableFieldsStart, loadedFields.size(), "its header's table fields") !=
        loadedFields) {
        throw SafeSaveError(Kind::Refused,
                            Changed(disk) +
                                "its header's file table fields (bytes 0x40-0x4F) are no longer "
                                "the ones it was opened with." +
                                Reopen);
    }
    for (const RomFileChange& change : changes) {
        // The index is used unchecked here, since ReplaceRomFiles has already refused those
        // outside RomFiles.
        const RomFileEntry& entry = rom.RomFiles[static_cast<std::size_t>(change.Index)];
        const std::optional<std::uint64_t> at = RomFatEntryOffset(rom, change.Index);
        // A file without a FAT entry offset has no entry to compare; CheckBytesUnchanged still
        // looks at its contents.
        if (!at) continue;
        std::vector<std::uint8_t> loaded;
        // Rebuilds the entry's eight bytes as they lie on disk, start then end, low byte first. A
        // start of 0x00012340 gives 40 23 01 00, which can be compared with the raw bytes without
        // decoding them.
        for (const std::int32_t offset : {entry.StartOffset, entry.EndOffset}) {
            const auto value = static_cast<std::uint32_t>(offset);
            for (int shift = 0; shift < 32; shift += 8)
                loaded.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        const std::string what = "the FAT entry of " + entry.Name;
        if (ReadOrRefuse(disk, *at, loaded.size(), what) != loaded) {
            throw SafeSaveError(Kind::Refused, Changed(disk) + what + " (at " +
                                                   Range(*at, *at + loaded.size()) +
                                                   ") no longer places it at " +
                                                   Range(static_cast<std::uint64_t>(entry.StartOffset),
                                                         static_cast<std::uint64_t>(entry.EndOffset)) +
                                                   "." + Reopen);
        }
    }
}

// The ROM on disk must still hold, where the file lies, the bytes last loaded or saved there:
// otherwise another program changed or rebuilt the ROM and its offsets no longer hold.
void CheckBytesUnchanged(const DiskView& disk, const RomFileEntry& file,
                         std::span<const std::uint8_t> contents) {
    // Negative offsets count as 0, since the cast to unsigned would turn them into huge positions.
    const std::uint64_t start = static_cast<std::uint64_t>(std::max<std::int32_t>(file.StartOffset, 0));
    // The end is the larger of the entry's end and the end of the loaded contents. A file at
    // 0x1000 with an end of 0 and no contents gives 0x1000, so an empty file still needs its start
    // to lie within the image.
    const std::uint64_t end = std::max<std::uint64_t>(
        static_cast<std::uint64_t>(std::max<std::int32_t>(file.EndOffset, 0)), start + contents.size());
    if (end > disk.Size) {
        throw SafeSaveError(Kind::Refused, Changed(disk) + "it is now " +
                                               DecimalText(static_cast<std::int64_t>(disk.Size)) +
                                               " bytes long, too short for " + file.Name + " (up to " +
                                               Hex(end) + ")." + Reopen);
    }
    const std::optional<std::vector<std::uint8_t>> onDisk = ReadAt(disk.Fd, start, contents.size());
    if (!onDisk) {
        throw SafeSaveError(Kind::Refused, "The ROM file " + disk.RomName + " could not be read at " +
                                               file.Name + " (" + Reason() + "); nothing was written.");
    }
    // Both ranges have the same length here, as ReadAt delivers the full count or nothing. Empty
    // contents compare equal, which leaves only the size test above for such a file.
    if (!std::equal(onDisk->begin(), onDisk->end(), contents.begin(), contents.end())) {
        throw SafeSaveError(Kind::Refused, Changed(disk) + "it no longer holds " + file.Name + " at " +
                                               Hex(start) + "." + Reopen);
    }
}

// The places the files are written to must share no byte with each other, with another named
// file or with a region the ROM header points at.
void RefusePlannedOverlaps(const Rom& rom, const RomWritePlan& plan,
                           const std::vector<RomFileChange>& changes) {
    // End is exclusive, as in the plan's places and the FAT entries.
    struct Stretch {
        std::string What;
        std::uint64_t Start = 0, End = 0;
    };
    // Collects what stays where it is: the header's regions and the named files that are not being
    // changed. Overlaps among these are not looked for, only those with a place about to be
    // written.
    std::vector<Stretch> others;
    for (const RomRegion& region : RomHeaderRegions(rom))
        others.push_back({region.Name, region.Offset, region.End});
    // Starts at 1 because index 0 stands for no file; ReplaceRomFiles refuses it as well.
    for (std::size_t n = 1; n < rom.RomFiles.size(); ++n) {
        const RomFileEntry& file = rom.RomFiles[n];
        const bool changed = std::any_of(changes.begin(), changes.end(), [n](const RomFileChange& change) {
            return static_cast<std::size_t>(change.Index) == n;
        });
        // A changed file is left out because its old place may be given up or reused; its new
        // place comes from the plan. Entries without a name or without bytes claim no space.
        if (changed || file.Name.empty() || file.EndOffset <= file.StartOffset) continue;
        others.push_back({"the file " + file.Name, static_cast<std::uint64_t>(file.StartOffset),
                          static_cast<std::uint64_t>(file.EndOffset)});
    }
    std::vector<Stretch> written;
    // The planner adds one place for each replacement in the order given, so place n belongs to
    // change n. Reordering either list would put the wrong name in the message.
    for (std::size_t n = 0; n < plan.Places.size() && n < changes.size(); ++n) {
        const RomNewPlace& place = plan.Places[n];
        if (place.End > place.Start) written.push_back({changes[n].What, place.Start, place.End});
    }
    for (std::size_t a = 0; a < written.size(); ++a) {
        std::vector<Stretch> around = others;
        // Only the written places after this one are added, so each pair is compared once and a
        // place is not compared with itself.
        around.insert(around.end(), written.begin() + static_cast<std::ptrdiff_t>(a + 1), written.end());
        for (const Stretch& other : around) {
            // Places that merely touch do not overlap: 0x1000-0x1200 and 0x1200-0x1400 pass, while
            // a second start of 0x11FF is refused.
            if (written[a].Start < other.End && other.Start < written[a].End) {
                std::string what = written[a].What;
                // The description opens the sentence of the message, so its first letter is
                // raised.
                if (!what.empty()) what.front() = static_cast<char>(std::toupper(what.front()));
                throw SafeSaveError(Kind::Refused, what + " (" + Range(written[a].Start, written[a].End) +
                                                       ") would overlap " + other.What + " (" +
                                                       Range(other.Start, other.End) +
                                                       "); nothing was written.");
            }
        }
    }
}

// The new image may grow by the moved files and their alignment (and the signature block that
// follows them), and never to what the reader cannot open.
void RefuseOversizedImage(const DiskView& disk, const RomWritePlan& plan) {
    // Adds up the most the plan can justify. A FAT entry or header region that points far past the
    // image makes the planner land a moved file behind it, and the resulting size then exceeds
    // this sum.
    std::uint64_t allowed = plan.OldSize;
    for (const RomNewPlace& place : plan.Places) {
        // Files that stay in place add nothing. A moved one adds its size plus one full alignment
        // step, the upper bound of the gap before it.
        if (place.Moved) allowed += (place.End - place.Start) + RomMovedFileAlignment;
    }
    // Allowed once whether or not the image has a signature block, so the limit is slightly loose
    // for one without.
    allowed += RomSignatureBlockSize;
    if (plan.NewSize > MaxOpenedImageSize || plan.NewSize > allowed) {
        throw SafeSaveError(Kind::Refused, "Saving would make the ROM file " + disk.RomName + " " +
                                               DecimalText(static_cast<std::int64_t>(plan.NewSize)) +
                                               " bytes long (it has " +
                                               DecimalText(static_cast<std::int64_t>(plan.OldSize)) +
                                               "), more than the moved files need or a ROM can hold; its "
                                               "tables point beyond the image. Nothing was written.");
    }
}

}  // namespace

// Works in a fixed order: check the path and the indexes, take the lock, compare the disk with
// what was loaded, plan, check the plan, save and load again. Nothing is written before
// SaveRomFile, so every refusal up to there leaves both the disk and `rom` as they were.
SaveOutcome ReplaceRomFiles(Rom& rom, const std::vector<RomFileChange>& changes, const SaveOptions& options) {
    const std::string romName = rom.RomPath.string();
    std::error_code statusError;
    // This overload reports failure through statusError and does not throw. It follows symbolic
    // links, so a link to a regular file is accepted.
    const fs::file_status status = fs::status(rom.RomPath, statusError);
    // Tested before statusError because a missing file can set that too, and callers are to get
    // the separate kind RomMissing for it.
    if (status.type() == fs::file_type::not_found) {
        throw SafeSaveError(Kind::RomMissing, "The ROM file " + romName + " is gone; nothing was written.");
    }
    if (statusError) {
        throw SafeSaveError(Kind::Refused, "The ROM file " + romName + " cannot be reached (" +
                                               statusError.message() + "); nothing was written.");
    }
    // A folder or a device at the ROM's path is not the ROM that was opened.
    if (status.type() != fs::file_type::regular) {
        throw SafeSaveError(Kind::Refused,
                            "The ROM file " + romName + " is no longer a regular file; nothing was written.");
    }
    // Runs before anything uses an index as a subscript, which the later steps do without checking
    // again.
    for (const RomFileChange& change : changes) {
        if (change.Index < 1 || static_cast<std::size_t>(change.Index) >= rom.RomFiles.size()) {
            throw SafeSaveError(Kind::Refused, "File index " + DecimalText(change.Index) +
                                                   " is not a file of this ROM; nothing was written.");
        }
    }

    // Every Rom with files was parsed from an image, whose header holds the table fields.
    if (!rom.Source || rom.RomHeader.size() < RomTableFieldsEnd) {
        throw SafeSaveError(Kind::Refused,
                            "The ROM's file tables were not read from " + romName + "; nothing was written.");
    }

    // A lock the caller holds is used as it is. Otherwise one is taken here and kept in ownLock
    // until the function returns, so it covers the comparison, the write and the reading back.
    // Taking it after the comparison would leave time for a change in between.
    std::optional<RomFileLock> ownLock;
    const RomFileLock* lock = options.HeldLock;
    if (lock == nullptr) lock = &ownLock.emplace(LockRomFile(rom.RomPath));

    errno = 0;
    // Only reads go through this descriptor, but opening it for writing too makes a read-only file
    // fail here, before any planning. O_CLOEXEC keeps it out of programs started meanwhile.
    OpenFile file(::open(rom.RomPath.c_str(), O_RDWR | O_CLOEXEC));
    if (file.Get() < 0) {
        throw SafeSaveError(Kind::Refused, "The ROM file " + romName + " cannot be opened for writing (" +
                                               Reason() +
                                               "); it may be read-only or in use. Nothing was written.");
    }
    // Measured on the open descriptor, so the size belongs to the very file whose bytes are
    // compared.
    const off_t size = ::lseek(file.Get(), 0, SEEK_END);
    if (size < 0) {
        throw SafeSaveError(Kind::Refused, "The ROM file " + romName + " cannot be read (" + Reason() +
                                               "); nothing was written.");
    }
    const DiskView disk{file.Get(), static_cast<std::uint64_t>(size), romName};
    CheckTablesUnchanged(disk, rom, changes);
    // One differing file is enough to save, but the loop does not stop at it: each change's old
    // bytes must be compared with the disk first. An empty list of changes ends as NothingToSave.
    bool anyChange = false;
    for (const RomFileChange& change : changes) {
        const std::span<const std::uint8_t> old = RomFileBytes(rom, change.Index);
        CheckBytesUnchanged(disk, rom.RomFiles[static_cast<std::size_t>(change.Index)], old);
        // The form with four iterators compares lengths too, so a file that only grew or shrank
        // counts as changed.
        if (!std::equal(old.begin(), old.end(), change.Bytes.begin(), change.Bytes.end())) anyChange = true;
    }
    if (!anyChange) return SaveOutcome::NothingToSave;

    std::vector<RomReplacement> replacements;
    // Unchanged files go along when another one differs, in the order of `changes`, which
    // RefusePlannedOverlaps relies on.
    for (const RomFileChange& change : changes) replacements.push_back({change.Index, change.Bytes});
    // Failures are thrown as RomWriteError, so that the catch around the planner turns them into a
    // refusal.
    const RomByteReader read = [&](std::uint64_t offset, std::size_t count) {
        std::optional<std::vector<std::uint8_t>> bytes = ReadAt(file.Get(), offset, count);
        if (!bytes) {
            throw RomWriteError("The ROM file " + romName + " could not be read at " +
                                Range(offset, offset + count) + " (" + Reason() + ")");
        }
        return std::move(*bytes);
    };
    // An index past the loaded files counts as unnamed. The planner ignores such entries when it
    // looks for the end of the content, so a stray entry does not push moved files outwards.
    const auto isNamed = [&rom](std::int32_t index) {
        return static_cast<std::size_t>(index) < rom.RomFiles.size() &&
               !rom.RomFiles[static_cast<std::size_t>(index)].Name.empty();
    };
    RomWritePlan plan;
    try {
        plan = PlanRomRewrite(disk.Size, read, replacements, isNamed);
    } catch (const RomWriteError& error) {
        throw SafeSaveError(Kind::Refused, std::string(error.what()) + "; nothing was written.");
    }
    RefusePlannedOverlaps(rom, plan, changes);
    RefuseOversizedImage(disk, plan);

    // The save gets the caller's options with the lock already held here, whichever of the two it
    // is.
    SaveOptions locked = options;
    locked.HeldLock = lock;
    SaveRomFile(rom.RomPath, plan, locked);

    // The files may have moved: the tables, offsets and bytes are read again from the new image.
    try {
        LoadRomFileSystem(rom, rom.RomPath);
    } catch (const RomError& error) {
        // The new image is on disk by now, so this message says it was saved and does not claim
        // that nothing was written.
        throw SafeSaveError(
            Kind::WriteFailed,
            "The ROM file " + romName + " was saved, but reading it again failed: " + error.what());
    }
    return SaveOutcome::Saved;
}

}  // namespace tessary
