// The DS ROM's own file system: the file-name table (FNT) and file-allocation table (FAT)
// read once from the image; a file's bytes are read when they are first asked for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The C library's file status (sys/stat.h).
struct stat;

namespace tessary {

// One file of the ROM's tables. Its bytes are read through RomFileBytes; an entry holds no more
// than this, so that a ROM of tens of thousands of files costs little memory to open.
struct RomFileEntry {
    std::string Name;              // as stored in the FNT, without any folder part
    std::int32_t StartOffset = 0;  // byte offset of the file's first byte in the image
    std::int32_t EndOffset = 0;    // one past the file's last byte
};

// What a ROM file was when it was opened: the file itself (device and inode) and its size and
// modification time (to the nanosecond), so that a change by another program can be told.
struct RomFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;
    bool operator==(const RomFileIdentity&) const = default;
};

// The identity of a file as fstat or stat reports it.
RomFileIdentity IdentityOf(const struct stat& status);

// Where a Rom's bytes come from: the ROM file, kept open (OpenRomFileSource), or a copy of an
// image in memory (MakeMemoryRomSource). The tables and every file's bytes are read through it.
// Shared by copies of a Rom; never changed after it was made.
class RomByteSource {
public:
    virtual ~RomByteSource() = default;
    // The image's size in bytes, as it was when the source was made.
    virtual std::uint64_t Size() const = 0;
    // Reads out.size() bytes at `offset` into `out`; offset + out.size() must not exceed Size().
    // `what` names what is read, for messages ("the ROM's tables", a file). From a file, throws
    // RomError RomErrorChanged (naming the file) when the file no longer has the size and
    // modification time it had when opened, and RomErrorRead when it ends early or the read fails.
    virtual void Read(std::uint64_t offset, std::span<std::uint8_t> out, const std::string& what) const = 0;
    // The identity the ROM file had when it was opened; nothing for an image in memory.
    virtual std::optional<RomFileIdentity> Identity() const = 0;
    // The identity the file kept open has now; nothing for an image in memory or when it cannot
    // be told.
    virtual std::optional<RomFileIdentity> IdentityNow() const = 0;
    // The whole image when it lies in memory, so that it can be read without copies; empty for a
    // file.
    virtual std::span<const std::uint8_t> InMemory() const { return {}; }
};

// A source holding `image` (moved in, not copied again).
std::shared_ptr<const RomByteSource> MakeMemoryRomSource(std::vector<std::uint8_t> image);

// The plain file at `path`, opened for reading and kept open with its identity. Throws RomError
// RomErrorOpen when it is not a plain file or cannot be opened, RomErrorRead when its state
// cannot be read.
std::shared_ptr<const RomByteSource> OpenRomFileSource(const std::filesystem::path& path);

// The ROM header's fields that a save checks, in bytes from the start of the image
// (little-endian, 4 bytes each): the table fields, and where the kept header bytes end.
inline constexpr std::size_t RomTableFieldsStart = 0x40;  // FNT offset, FNT size, FAT offset, FAT size
inline constexpr std::size_t RomTableFieldsEnd = 0x50;
inline constexpr std::size_t RomHeaderKeptSize = 0x6C;  // up to and with the banner offset at 0x68
inline constexpr std::uint32_t RomBannerSize = 0x840;
inline constexpr std::uint64_t RomFatEntrySize = 8;  // start offset (4), end offset (4)

// Finds a Rom's files by their exact, case-sensitive names: an open-addressing table of RomFiles
// indexes (no copies of the names), made from RomFiles when a name is first looked up, so that
// opening a ROM only to list its files never pays for it. It is made again whenever RomFiles has
// another size than it was made for; whoever renames files in place (rather than re-reading the
// tables, which forgets it) calls Forget. Copies of a Rom carry it along, valid for the copied
// RomFiles. Like RomFileBytes, not to be used on one Rom from two threads at once.
class RomNameIndex {
public:
    // The RomFiles index of the named file with this name, the highest of several; nothing when no
    // named file has it.
    std::optional<std::int32_t> Find(const std::vector<RomFileEntry>& files, std::string_view name) const;
    // Drops the table; the next Find makes it again.
    void Forget();

private:
    void Make(const std::vector<RomFileEntry>& files) const;

    mutable std::vector<std::int32_t> slots_;  // a power of two of them; -1 for an empty slot
    mutable std::size_t madeFor_ = 0;          // RomFiles.size() when the table was made
};

// The open ROM. A file's index in RomFiles is its file id + 1; index 0 and every index that
// no name reached stay empty.
struct Rom {
    std::vector<RomFileEntry> RomFiles;
    RomNameIndex RomFileIndex;  // FindRomFile's table
    std::filesystem::path RomPath;
    bool RomLoaded = false;
    // The image's first RomHeaderKeptSize bytes as they were parsed (all of them when the image
    // is shorter), so that a save can tell the header's regions and whether the tables moved.
    // Empty while no image is parsed.
    std::vector<std::uint8_t> RomHeader;
    // The image the tables were read from, and the files' bytes are read from; none while no
    // image is parsed (no ROM is open, or its tables were malformed), when RomFiles is empty.
    std::shared_ptr<const RomByteSource> Source;
    // The bytes RomFileBytes has read, by RomFiles index (EndOffset - StartOffset of them as the
    // entry stood then); forgotten whenever the tables are read again.
    mutable std::unordered_map<std::int32_t, std::vector<std::uint8_t>> FileContents;
};

// A part of the image that the ROM header points at: Offset up to (not including) End.
struct RomRegion {
    std::string Name;  // "the ARM9 binary", "the FNT", "the FAT", "the banner", ...
    std::uint64_t Offset = 0;
    std::uint64_t End = 0;
};

// The regions rom.RomHeader names: the ARM9 and ARM7 binaries (offset 0x20/0x30, size 0x2C/0x3C),
// the FNT (0x40, 0x44), the FAT (0x48, 0x4C), the ARM9 and ARM7 overlay tables (0x50/0x58,
// 0x54/0x5C) and the banner (offset 0x68, RomBannerSize bytes; offset 0 means no banner). A region
// of size 0, or one whose fields the kept header does not reach, is left out; an empty RomHeader
// gives none.
std::vector<RomRegion> RomHeaderRegions(const Rom& rom);
// The same for the header bytes `header` (the first bytes of an image).
std::vector<RomRegion> RomHeaderRegions(std::span<const std::uint8_t> header);

// Where in the image the FAT entry of RomFiles index `index` lies, by the FAT offset of
// rom.RomHeader; nothing when RomHeader is empty, or the index has no entry within the FAT's size.
std::optional<std::uint64_t> RomFatEntryOffset(const Rom& rom, std::int32_t index);

// A malformed or unreadable ROM. Number identifies the kind of failure (RomErrorNumber) and
// what() describes it in words, for "An error #N occured while loading the ROM:".
class RomError : public std::runtime_error {
public:
    RomError(int number, const std::string& description) : std::runtime_error(description), Number(number) {}
    int Number;
};

// The numbers RomError carries. They are shown to the user and stay as they are; new kinds of
// failure get new numbers.
enum RomErrorNumber : int {
    RomErrorOpen = 1,            // the file exists but cannot be opened (or is a folder)
    RomErrorRead = 2,            // reading the file failed or ended early
    RomErrorHeader = 3,          // the image is too short to hold the header fields 0x40-0x4F
    RomErrorFntBeyondEnd = 4,    // the FNT main table lies (partly) beyond the end of the image
    RomErrorFolderCount = 5,     // the root's folder count is 0 or above 32767
    RomErrorSubtable = 6,        // a subtable starts inside the FNT's main table or beyond the end
                                 // of the image, or runs past the end without its end marker
    RomErrorFileIndex = 7,       // a named file would get a RomFiles index above 32767
    RomErrorFatBeyondEnd = 8,    // a FAT entry the walk needs lies (partly) beyond the end of the image
    RomErrorFileOffsets = 9,     // a FAT offset does not fit signed 32 bits, or a named file ends
                                 // before it starts or beyond the end of the image
    RomErrorTooLarge = 10,       // the image has 2 GiB or more, beyond signed 32-bit offsets
    RomErrorOverlap = 11,        // no longer raised: files may share bytes (the number stays taken)
    RomErrorFolderEntries = 12,  // the subtables hold more folder entries than the main table has
                                 // folders besides the root
    RomErrorChanged = 13,        // the ROM file changed (size or modification time) after it was
                                 // opened, so its bytes no longer match the tables read then
};

// Whether an image of `imageSize` bytes that begins with `header` can be a DS ROM image at all:
// it holds the header's table fields (0x40-0x4F), and the file-name table (at least its root
// entry, 8 bytes) and the file-allocation table lie inside it by the offsets and sizes the header
// gives. A file that fails this is something else (a text file, an empty or cut-off file), not a
// ROM whose tables are damaged. `header` may be shorter than 0x50 bytes when the image is.
bool LooksLikeNdsImage(std::span<const std::uint8_t> header, std::uint64_t imageSize);
// The same for the file at `path`, reading its first bytes; true when the file cannot be opened or
// read, about which it can say nothing.
bool LooksLikeNdsImage(const std::filesystem::path& path);

// Opens the ROM at `path` and rebuilds `rom`. The tables, RomHeader and Source are emptied first,
// whatever happens.
// A missing file leaves RomLoaded false and RomPath unchanged, without an error. Otherwise
// RomLoaded becomes true and RomPath the path; the file is opened as OpenRomFileSource does, and
// its ROM header, FNT and FAT are read through it (and nothing else) as ParseRomFileSystem
// describes; the file stays open as rom.Source, with its identity, for RomFileBytes. Throws
// RomError when the file cannot be opened or read or its tables are malformed.
// Calling it again with rom.RomPath re-reads the tables, as after a save replaced the file: the
// same image gives the same RomFiles indexes. It costs what opening costs, never the image's size.
void LoadRomFileSystem(Rom& rom, const std::filesystem::path& path);

// Parses the FNT and FAT of the image read through `source` into rom.RomFiles (forgetting
// rom.RomFileIndex), keeps the header's first bytes in rom.RomHeader and the source as rom.Source,
// from which RomFileBytes takes the files' bytes; RomPath and RomLoaded are left alone. Opening a
// file and parsing an image in memory both come here.
// The walk: folders in main-table order, each folder's subtable found by its stored offset, which
// must lie at or past the end of the main table (8 bytes per folder); the
// next file index k rises to the folder's FirstFileId + 1 on entering it and never falls; each
// file entry names index k (of two equal names, FindRomFile finds the later one); the table
// reaches index k (at most 32767) at every file entry and end marker. RomFiles(n) then gets FAT
// entry n - 1 for n = 1 up to the highest index, at most FatSize / 8 entries, stopping at start
// bytes FF FF FF FF. Every named file with an EndOffset other than 0 must end at or after its start
// and at or before the end of the image; files may share bytes. A named file with EndOffset 0 has
// no bytes.
// Never reads outside `image`, always terminates, and allocates at most the image's size plus a
// table of at most 32768 entries. Throws RomError on malformed tables; the tables, RomHeader and
// Source are then empty. Reads through a file source throw RomError as RomByteSource::Read does.
void ParseRomFileSystem(Rom& rom, std::shared_ptr<const RomByteSource> source);
// The same for a copy of `image` in memory (MakeMemoryRomSource).
void ParseRomFileSystem(Rom& rom, std::span<const std::uint8_t> image);

// The bytes of the file at RomFiles index `index`: EndOffset - StartOffset of them; none for an
// index out of range, an unnamed file or one with EndOffset 0. Readers of file bytes go through
// here. The first call reads the file's bytes through rom.Source into rom.FileContents; later
// calls return what it keeps. Throws RomError RomErrorFileOffsets when the offsets were changed to
// lie outside the image, and what the source's Read throws (from a ROM file: RomErrorChanged when
// the file changed since it was opened, RomErrorRead when it ends early or the read fails). The
// span stays valid until the Rom is re-opened. Not to be called on one Rom from two threads at
// once.
std::span<const std::uint8_t> RomFileBytes(const Rom& rom, std::int32_t index);

// The identity the ROM file had when rom was opened from it; nothing for a Rom not opened from a
// file.
std::optional<RomFileIdentity> OpenedRomFileIdentity(const Rom& rom);

// Whether the ROM file rom was opened from is unchanged: the file kept open has the size and
// modification time it had then, and rom.RomPath still names that file (same device and inode).
// False for a Rom not opened from a file.
bool RomFileUnchanged(const Rom& rom);

// The RomFiles index of the file with this exact (case-sensitive) name, if the ROM has one (the
// highest index of several). One hash lookup, once rom.RomFileIndex is made: the first lookup makes
// it, in one pass over RomFiles.
std::optional<std::int32_t> FindRomFile(const Rom& rom, std::string_view name);

}  // namespace tessary
