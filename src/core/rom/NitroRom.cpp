// The DS ROM's file system: walks the file-name table and the file-allocation table of an image
// read through its byte source (the ROM file kept open, or an image in memory), and reads a file's
// bytes when asked for them.
#include "core/rom/NitroRom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

#include "core/rom/Codecs.h"

namespace tessary {

RomFileIdentity IdentityOf(const struct stat& status) {
    RomFileIdentity identity;
    identity.Device = static_cast<std::uint64_t>(status.st_dev);
    identity.Inode = static_cast<std::uint64_t>(status.st_ino);
    identity.Size = static_cast<std::int64_t>(status.st_size);
    identity.ModifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.ModifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return identity;
}

namespace {

// ROM header fields, little-endian, in bytes from the start of the image.
constexpr std::uint64_t FntOffsetField = 0x40;  // offset of the FNT
constexpr std::uint64_t FatOffsetField = 0x48;  // offset of the FAT
constexpr std::uint64_t FatSizeField = 0x4C;    // size of the FAT in bytes (0x44, the FNT size, is unused)
constexpr std::uint64_t HeaderFieldsEnd = 0x50;

constexpr std::uint64_t MainEntrySize = 8;  // subtable offset (4), FirstFileId (2), ParentId (2)
constexpr std::uint64_t FatEntrySize =
    RomFatEntrySize;  // start offset (4), end offset (4, one past the last byte)
constexpr std::int32_t MaxFolders = 32767;
constexpr std::int32_t MaxFileIndex = 32767;
// Offsets are signed 32-bit, so the last byte of the image must lie below 2 GiB.
constexpr std::uint64_t MaxImageSize = std::numeric_limits<std::int32_t>::max();

// A RomFolders entry: the walk's working table, one per folder of the main table.
struct RomFolderEntry {
    std::uint32_t SubtableOffset = 0;  // from the start of the FNT
    std::int32_t FirstFileId = 0;
    std::int32_t ParentId = 0;
};

std::string Hex(std::uint64_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), Digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + digits;
}

// A file name as it can stand in a message: bytes outside printable ASCII become '?'.
std::string Quoted(const std::string& name) {
    std::string shown = "\"";
    for (const char c : name) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    return shown + "\"";
}

std::string ShownPath(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// Reads `length` bytes at `offset` of the file, retrying interrupted and partial reads; throws
// RomErrorRead (naming the file and `what`) when the file ends early or the read fails.
void ReadExactly(int descriptor, const std::filesystem::path& path, std::uint64_t offset, std::uint8_t* out,
                 std::uint64_t length, const std::string& what) {
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor, out + done, static_cast<std::size_t>(length - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            throw RomError(RomErrorRead, "reading the ROM file " + ShownPath(path) + " failed at " +
                                             Hex(offset + done) + " (" + what + "): " + std::strerror(errno));
        }
        if (got == 0) {
            throw RomError(RomErrorRead, "the ROM file " + ShownPath(path) + " ends at " +
                                             Hex(offset + done) + ", before the end of " + what + " (" +
                                             Hex(offset + length) +
                                             "); it was cut short since it was opened");
        }
        done += static_cast<std::uint64_t>(got);
    }
}

// The image read through its source. Every read is preceded by a Holds test; offsets are 64-bit
// so that no sum of values taken from the file can wrap. An image in memory is read in place;
// from a file, reads go through a window of the file, refilled when a read falls outside it; the
// tables are read in runs, so a few windows cover them.
class Image {
public:
    explicit Image(std::span<const std::uint8_t> bytes) : Bytes(bytes), Length(bytes.size()) {}
    explicit Image(const RomByteSource& source)
        : Bytes(source.InMemory()), Source(Bytes.empty() ? &source : nullptr), Length(source.Size()) {}

    std::uint64_t Size() const { return Length; }
    bool Holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= Size() && length <= Size() - offset;
    }
    // The accessors below require Holds(offset, length). A span stays valid until the next read.
    std::uint8_t Byte(std::uint64_t offset) { return Span(offset, 1)[0]; }
    std::uint32_t Long(std::uint64_t offset) { return BytesToLong(Span(offset, 4)); }
    std::int32_t Int(std::uint64_t offset) { return BytesToInt(Span(offset, 2)); }
    std::span<const std::uint8_t> Span(std::uint64_t offset, std::uint64_t length) {
        if (Source == nullptr) return Bytes.subspan(offset, length);
        if (offset < WindowStart || offset - WindowStart + length > Window.size()) {
            const std::uint64_t size = std::min(std::max(length, WindowSize), Size() - offset);
            Window.resize(static_cast<std::size_t>(size));
            WindowStart = offset;
            Source->Read(offset, Window, "the ROM's tables");
        }
        return std::span<const std::uint8_t>(Window).subspan(offset - WindowStart, length);
    }

private:
    static constexpr std::uint64_t WindowSize = 64 * 1024;

    std::span<const std::uint8_t> Bytes;
    const RomByteSource* Source = nullptr;
    std::uint64_t Length = 0;
    std::vector<std::uint8_t> Window;
    std::uint64_t WindowStart = 0;
};

// "1 folder", "3 folders".
std::string Count(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string FileHas(const Image& image) {
    return "the file has " + Hex(image.Size()) + " bytes";
}

std::vector<RomFolderEntry> ReadMainTable(Image& image, std::uint64_t fntOffset) {
    if (!image.Holds(fntOffset, MainEntrySize)) {
        throw RomError(RomErrorFntBeyondEnd, "the file-name table lies beyond the end of the file (FNT at " +
                                                 Hex(fntOffset) + "; " + FileHas(image) + ")");
    }
    // The root entry's ParentId holds the number of folders.
    const std::int32_t count = image.Int(fntOffset + 6);
    if (count == 0) {
        throw RomError(RomErrorFolderCount, "the file-name table's root entry (at " + Hex(fntOffset) +
                                                ") gives 0 folders; every ROM has at least the root folder");
    }
    if (count > MaxFolders) {
        throw RomError(RomErrorFolderCount, "the file-name table's root entry (at " + Hex(fntOffset) +
                                                ") gives " + std::to_string(count) +
                                                " folders, more than the 32767 that can be read");
    }
    const std::uint64_t mainSize = static_cast<std::uint64_t>(count) * MainEntrySize;
    if (!image.Holds(fntOffset, mainSize)) {
        throw RomError(RomErrorFntBeyondEnd,
                       "the file-name table lies beyond the end of the file (main table at " +
                           Hex(fntOffset) + ", " + Hex(mainSize) + " bytes for " +
                           Count(static_cast<std::size_t>(count), "folder") + "; " + FileHas(image) + ")");
    }
    std::vector<RomFolderEntry> folders(static_cast<std::size_t>(count));
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const std::uint64_t entry = fntOffset + f * MainEntrySize;
        folders[f].SubtableOffset = image.Long(entry);
        folders[f].FirstFileId = image.Int(entry + 4);
        folders[f].ParentId = image.Int(entry + 6);
    }
    return folders;
}

[[noreturn]] void ThrowSubtableRunsPast(const Image& image, std::size_t folder, std::uint64_t start,
                                        std::uint64_t entry) {
    throw RomError(RomErrorSubtable, "the file-name subtable of folder " + std::to_string(folder) + " (at " +
                                         Hex(start) +
                                         ") runs past the end of the file without its end marker (entry at " +
                                         Hex(entry) + "; " + FileHas(image) + ")");
}

// Names the files folder by folder. Subtables are found by their stored offsets, so a ROM whose
// subtables are not stored in folder order is read as its main table describes it.
void WalkSubtables(Image& image, std::uint64_t fntOffset, const std::vector<RomFolderEntry>& folders,
                   std::vector<RomFileEntry>& files) {
    // Each folder but the root is named once in its parent's subtable. Allowing no more folder
    // entries than that bounds the walk even when all subtable offsets point at one long run.
    std::size_t folderEntriesLeft = folders.size() - 1;
    const std::uint64_t mainSize = folders.size() * MainEntrySize;
    std::int32_t k = 0;
    const auto extendTo = [&files](std::int32_t last) {
        if (files.size() <= static_cast<std::size_t>(last)) files.resize(static_cast<std::size_t>(last) + 1);
    };
    for (std::size_t i = 0; i < folders.size(); ++i) {
        k = std::max(k, folders[i].FirstFileId + 1);
        // Subtables follow the main table; an offset back into it would read folder entries as
        // names.
        if (folders[i].SubtableOffset < mainSize) {
            throw RomError(RomErrorSubtable, "the file-name subtable of folder " + std::to_string(i) +
                                                 " starts inside the file-name table's main table (at " +
                                                 Hex(fntOffset + folders[i].SubtableOffset) +
                                                 "; the main table ends at " + Hex(fntOffset + mainSize) +
                                                 ")");
        }
        const std::uint64_t start = fntOffset + folders[i].SubtableOffset;
        if (!image.Holds(start, 1)) {
            throw RomError(RomErrorSubtable, "the file-name subtable of folder " + std::to_string(i) +
                                                 " lies beyond the end of the file (at " + Hex(start) + "; " +
                                                 FileHas(image) + ")");
        }
        std::uint64_t pos = start;
        for (;;) {
            const std::uint64_t entry = pos;
            if (!image.Holds(pos, 1)) ThrowSubtableRunsPast(image, i, start, entry);
            const std::uint32_t length = image.Byte(pos++);
            if (length > 128) {
                // A folder entry: its name and its 2-byte folder id; the walk takes folders in
                // main-table order and does not need either.
                const std::uint64_t skipped = length - 128 + 2;
                if (!image.Holds(pos, skipped)) ThrowSubtableRunsPast(image, i, start, entry);
                if (folderEntriesLeft == 0) {
                    throw RomError(
                        RomErrorFolderEntries,
                        "the file-name subtables list more sub-folders than the main table has (it has " +
                            Count(folders.size(), "folder") + " in all; folder entry at " + Hex(entry) +
                            " in the subtable of folder " + std::to_string(i) + ")");
                }
                --folderEntriesLeft;
                pos += skipped;
                continue;
            }
            if (length == 0) {
                // The end marker extends the table like a file entry does; beyond the last index
                // a name could take it would only add empty entries.
                extendTo(std::min(k, MaxFileIndex));
                break;
            }
            if (!image.Holds(pos, length)) ThrowSubtableRunsPast(image, i, start, entry);
            if (k > MaxFileIndex) {
                throw RomError(RomErrorFileIndex,
                               "the file entry at " + Hex(entry) + " (folder " + std::to_string(i) +
                                   ") would get index " + std::to_string(k) + " (file id " +
                                   std::to_string(k - 1) + "); at most 32767 file indexes can be read");
            }
            extendTo(k);
            const auto name = image.Span(pos, length);
            RomFileEntry& file = files[static_cast<std::size_t>(k)];
            // From a character pointer: from the span's byte iterators the string would first
            // build a copy of its own, a second allocation for every long name.
            file.Name.assign(reinterpret_cast<const char*>(name.data()), name.size());
            ++k;
            pos += length;
        }
    }
}

void WalkFat(Image& image, std::uint64_t fatOffset, std::uint64_t fatSize, std::vector<RomFileEntry>& files) {
    const std::uint64_t highest = files.size() - 1;
    const std::uint64_t count = std::min(highest, fatSize / FatEntrySize);
    for (std::uint64_t n = 1; n <= count; ++n) {
        const std::uint64_t entry = fatOffset + (n - 1) * FatEntrySize;
        const auto beyondEnd = [&] {
            return RomError(RomErrorFatBeyondEnd,
                            "the file-allocation table lies beyond the end of the file (FAT at " +
                                Hex(fatOffset) + ", " + Hex(count * FatEntrySize) + " bytes for " +
                                Count(count, "file") + "; entry " + std::to_string(n - 1) + " at " +
                                Hex(entry) + "; " + FileHas(image) + ")");
        };
        if (!image.Holds(entry, 4)) throw beyondEnd();
        const std::uint32_t start = image.Long(entry);
        if (start == 0xFFFFFFFF) break;
        if (!image.Holds(entry, FatEntrySize)) throw beyondEnd();
        const std::uint32_t end = image.Long(entry + 4);
        if (start > MaxImageSize || end > MaxImageSize) {
            throw RomError(RomErrorFileOffsets, "FAT entry " + std::to_string(n - 1) + " (at " + Hex(entry) +
                                                    ") gives the offsets " + Hex(start) + " to " + Hex(end) +
                                                    ", beyond the 2 GiB a ROM can address");
        }
        RomFileEntry& file = files[n];
        file.StartOffset = static_cast<std::int32_t>(start);
        file.EndOffset = static_cast<std::int32_t>(end);
    }
}

bool HasContents(const RomFileEntry& file) {
    return !file.Name.empty() && file.EndOffset != 0;
}

// Checks every named file's offsets against the image; the bytes themselves are read when asked
// for. Files may share bytes, so their sizes are not added up.
void CheckFileOffsets(const Image& image, const std::vector<RomFileEntry>& files) {
    for (std::size_t n = 0; n < files.size(); ++n) {
        const RomFileEntry& file = files[n];
        if (!HasContents(file)) continue;
        const auto start = static_cast<std::uint64_t>(file.StartOffset);
        const auto end = static_cast<std::uint64_t>(file.EndOffset);
        // Index 0 never has a name, so a named file's FAT entry is n - 1.
        const auto which = [&] {
            return "file " + Quoted(file.Name) + " (FAT entry " + std::to_string(n - 1) + ")";
        };
        if (end < start) {
            throw RomError(RomErrorFileOffsets,
                           which() + " ends at " + Hex(end) + ", before it starts (" + Hex(start) + ")");
        }
        if (end > image.Size()) {
            throw RomError(RomErrorFileOffsets, which() + " ends at " + Hex(end) +
                                                    ", past the end of the ROM (" + Hex(image.Size()) + ")");
        }
    }
}

// The tables of `image` into `rom`, which the caller has emptied; on a throw `rom` stays empty.
void ParseTables(Rom& rom, Image& image) {
    if (image.Size() > MaxImageSize) {
        throw RomError(RomErrorTooLarge,
                       "the file has " + Hex(image.Size()) + " bytes; ROMs of 2 GiB or more cannot be read");
    }
    if (image.Size() < HeaderFieldsEnd) {
        throw RomError(RomErrorHeader, "the file is too short for a DS ROM: it has " + Hex(image.Size()) +
                                           " bytes, but the ROM header's table fields end at " +
                                           Hex(HeaderFieldsEnd));
    }
    const auto headerBytes = image.Span(0, std::min<std::uint64_t>(image.Size(), RomHeaderKeptSize));
    std::vector<std::uint8_t> header(headerBytes.begin(), headerBytes.end());
    const std::uint64_t fntOffset =
        BytesToLong(std::span<const std::uint8_t>(header).subspan(FntOffsetField, 4));
    const std::uint64_t fatOffset =
        BytesToLong(std::span<const std::uint8_t>(header).subspan(FatOffsetField, 4));
    const std::uint64_t fatSize = BytesToLong(std::span<const std::uint8_t>(header).subspan(FatSizeField, 4));

    const std::vector<RomFolderEntry> folders = ReadMainTable(image, fntOffset);
    std::vector<RomFileEntry> files;
    // The FAT has an entry for every file id, and the table reaches one index past the last file's
    // (index 0 is no file's, and the last end marker reaches the next index), so the FAT's size
    // foretells the table's: making room once spares a ROM of thousands of files the copies of a
    // growing table. The room is bounded by the table's limit; what is not filled is never touched.
    files.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(fatSize / FatEntrySize + 2, std::uint64_t{MaxFileIndex} + 1)));
    WalkSubtables(image, fntOffset, folders, files);
    WalkFat(image, fatOffset, fatSize, files);
    CheckFileOffsets(image, files);

    rom.RomFiles = std::move(files);
    rom.FileContents.clear();
    rom.RomHeader = std::move(header);
}

void EmptyTables(Rom& rom) {
    rom.RomFiles = {};
    rom.FileContents.clear();
    rom.RomFileIndex.Forget();
    rom.RomHeader = {};
    rom.Source = {};
}

// Whether a file with identity `now` still has the size and modification time of `opened`.
bool SameState(const RomFileIdentity& opened, const RomFileIdentity& now) {
    return now.Size == opened.Size && now.ModifiedSeconds == opened.ModifiedSeconds &&
           now.ModifiedNanoseconds == opened.ModifiedNanoseconds;
}

class MemoryRomSource final : public RomByteSource {
public:
    explicit MemoryRomSource(std::vector<std::uint8_t> image) : Bytes(std::move(image)) {}

    std::uint64_t Size() const override { return Bytes.size(); }
    void Read(std::uint64_t offset, std::span<std::uint8_t> out, const std::string&) const override {
        std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    }
    std::optional<RomFileIdentity> Identity() const override { return std::nullopt; }
    std::optional<RomFileIdentity> IdentityNow() const override { return std::nullopt; }
    std::span<const std::uint8_t> InMemory() const override { return Bytes; }

private:
    std::vector<std::uint8_t> Bytes;
};

// The ROM file, kept open with the identity it had when opened.
class FileRomSource final : public RomByteSource {
public:
    FileRomSource(int descriptor, std::filesystem::path path, const RomFileIdentity& identity)
        : Descriptor(descriptor), Path(std::move(path)), Opened(identity) {}
    ~FileRomSource() override { ::close(Descriptor); }
    FileRomSource(const FileRomSource&) = delete;
    FileRomSource& operator=(const FileRomSource&) = delete;

    std::uint64_t Size() const override { return static_cast<std::uint64_t>(Opened.Size); }
    void Read(std::uint64_t offset, std::span<std::uint8_t> out, const std::string& what) const override {
        const std::optional<RomFileIdentity> now = IdentityNow();
        if (!now) {
            throw RomError(RomErrorRead, "the state of the ROM file " + ShownPath(Path) +
                                             " cannot be read (" + std::strerror(errno) + ")");
        }
        const std::uint64_t end = offset + out.size();
        if (static_cast<std::uint64_t>(now->Size) < end) {
            throw RomError(RomErrorRead, "the ROM file " + ShownPath(Path) + " now ends at " +
                                             Hex(static_cast<std::uint64_t>(now->Size)) +
                                             ", before the end of " + what + " at " + Hex(end) +
                                             "; it was cut short since it was opened");
        }
        // Bytes of a changed file would not match the tables read when it was opened.
        if (!SameState(Opened, *now)) {
            throw RomError(RomErrorChanged, "the ROM file " + ShownPath(Path) +
                                                " was changed by another program since it was opened; "
                                                "open it again");
        }
        ReadExactly(Descriptor, Path, offset, out.data(), out.size(), what);
    }
    std::optional<RomFileIdentity> Identity() const override { return Opened; }
    std::optional<RomFileIdentity> IdentityNow() const override {
        struct stat status {};
        if (::fstat(Descriptor, &status) != 0) return std::nullopt;
        return IdentityOf(status);
    }

private:
    int Descriptor;
    std::filesystem::path Path;  // the file's path as opened, for messages
    RomFileIdentity Opened;      // the file as it was when opened
};

}  // namespace

std::shared_ptr<const RomByteSource> MakeMemoryRomSource(std::vector<std::uint8_t> image) {
    return std::make_shared<MemoryRomSource>(std::move(image));
}

std::shared_ptr<const RomByteSource> OpenRomFileSource(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw RomError(RomErrorOpen, std::string("the ROM file cannot be opened for reading (") +
                                         std::strerror(errno) + ")");
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        const int error = errno;
        ::close(descriptor);
        throw RomError(RomErrorRead,
                       std::string("the size of the ROM file cannot be read (") + std::strerror(error) + ")");
    }
    // The path could have been replaced by something else between a caller's look and the open.
    if (!S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        throw RomError(RomErrorOpen, "the ROM path does not name a plain file");
    }
    return std::make_shared<FileRomSource>(descriptor, path, IdentityOf(opened));
}

void ParseRomFileSystem(Rom& rom, std::shared_ptr<const RomByteSource> source) {
    EmptyTables(rom);
    if (!source) return;
    Image image(*source);
    ParseTables(rom, image);
    rom.Source = std::move(source);
}

void ParseRomFileSystem(Rom& rom, std::span<const std::uint8_t> bytes) {
    ParseRomFileSystem(rom, MakeMemoryRomSource(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

void LoadRomFileSystem(Rom& rom, const std::filesystem::path& requested) {
    // The path may be rom.RomPath itself, which the emptying below must not touch first.
    const std::filesystem::path path = requested;
    EmptyTables(rom);

    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        rom.RomLoaded = false;
        return;
    }
    rom.RomLoaded = true;
    rom.RomPath = path;
    if (status.type() == std::filesystem::file_type::none) {
        throw RomError(RomErrorOpen, "the ROM file cannot be opened (" + error.message() + ")");
    }
    if (status.type() == std::filesystem::file_type::directory) {
        throw RomError(RomErrorOpen, "the ROM path names a folder, not a file");
    }
    // A pipe or device could block the read or never end; a ROM is a plain file.
    if (status.type() != std::filesystem::file_type::regular) {
        throw RomError(RomErrorOpen, "the ROM path does not name a plain file");
    }
    ParseRomFileSystem(rom, OpenRomFileSource(path));
}

bool LooksLikeNdsImage(std::span<const std::uint8_t> header, std::uint64_t imageSize) {
    if (imageSize < HeaderFieldsEnd || header.size() < HeaderFieldsEnd) return false;
    const auto field = [&](std::uint64_t offset) {
        return static_cast<std::uint64_t>(BytesToLong(header.subspan(offset, 4)));
    };
    const auto isInside = [&](std::uint64_t offset, std::uint64_t size) {
        return offset <= imageSize && size <= imageSize - offset;
    };
    constexpr std::uint64_t FntSizeField = 0x44;
    return isInside(field(FntOffsetField), std::max<std::uint64_t>(field(FntSizeField), MainEntrySize)) &&
           isInside(field(FatOffsetField), field(FatSizeField));
}

bool LooksLikeNdsImage(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return true;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return true;
    std::ifstream file(path, std::ios::binary);
    if (!file) return true;
    std::vector<std::uint8_t> header(HeaderFieldsEnd);
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(file.gcount()));
    return LooksLikeNdsImage(header, size);
}

std::vector<RomRegion> RomHeaderRegions(const Rom& rom) {
    return RomHeaderRegions(rom.RomHeader);
}

std::vector<RomRegion> RomHeaderRegions(std::span<const std::uint8_t> headerBytes) {
    struct Field {
        const char* Name;
        std::uint64_t OffsetField;
        std::uint64_t SizeField;  // 0: the region has the fixed size FixedSize
        std::uint64_t FixedSize;
    };
    // Offsets and sizes in bytes, both 4-byte fields of the header.
    static constexpr Field Fields[] = {
        {"the ARM9 binary", 0x20, 0x2C, 0},        {"the ARM7 binary", 0x30, 0x3C, 0},
        {"the FNT", FntOffsetField, 0x44, 0},      {"the FAT", FatOffsetField, FatSizeField, 0},
        {"the ARM9 overlay table", 0x50, 0x54, 0}, {"the ARM7 overlay table", 0x58, 0x5C, 0},
        {"the banner", 0x68, 0, RomBannerSize},
    };
    Image header(headerBytes);
    std::vector<RomRegion> regions;
    for (const Field& field : Fields) {
        if (!header.Holds(field.OffsetField, 4) ||
            (field.SizeField != 0 && !header.Holds(field.SizeField, 4))) {
            continue;
        }
        const std::uint64_t offset = header.Long(field.OffsetField);
        const std::uint64_t size = field.SizeField != 0 ? header.Long(field.SizeField) : field.FixedSize;
        // A banner offset of 0 means the ROM has no banner.
        if (size == 0 || (field.SizeField == 0 && offset == 0)) continue;
        regions.push_back({field.Name, offset, offset + size});
    }
    return regions;
}

std::optional<std::uint64_t> RomFatEntryOffset(const Rom& rom, std::int32_t index) {
    Image header(rom.RomHeader);
    if (index < 1 || !header.Holds(FatOffsetField, 8)) return std::nullopt;
    const auto entry = static_cast<std::uint64_t>(index - 1);
    if (entry >= header.Long(FatSizeField) / FatEntrySize) return std::nullopt;
    return header.Long(FatOffsetField) + entry * FatEntrySize;
}

std::span<const std::uint8_t> RomFileBytes(const Rom& rom, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rom.RomFiles.size()) return {};
    const RomFileEntry& file = rom.RomFiles[static_cast<std::size_t>(index)];
    if (const auto kept = rom.FileContents.find(index); kept != rom.FileContents.end()) return kept->second;
    if (!HasContents(file) || !rom.Source) return {};
    const RomByteSource& source = *rom.Source;
    const auto start = static_cast<std::uint64_t>(file.StartOffset);
    const auto end = static_cast<std::uint64_t>(file.EndOffset);
    const auto which = [&] { return "file " + Quoted(file.Name) + " (index " + std::to_string(index) + ")"; };
    // The offsets were checked when the tables were read, but the entry may have been changed since.
    if (file.StartOffset < 0 || end < start || end > source.Size()) {
        throw RomError(RomErrorFileOffsets, which() + " lies at " + Hex(start) + " to " + Hex(end) +
                                                ", outside the ROM (" + Hex(source.Size()) + " bytes)");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(end - start));
    source.Read(start, bytes, which());
    return rom.FileContents.insert_or_assign(index, std::move(bytes)).first->second;
}

std::optional<RomFileIdentity> OpenedRomFileIdentity(const Rom& rom) {
    if (!rom.Source) return std::nullopt;
    return rom.Source->Identity();
}

bool RomFileUnchanged(const Rom& rom) {
    if (!rom.Source) return false;
    const std::optional<RomFileIdentity> opened = rom.Source->Identity();
    const std::optional<RomFileIdentity> now = rom.Source->IdentityNow();
    if (!opened || !now || !SameState(*opened, *now)) return false;
    struct stat named {};
    if (::stat(rom.RomPath.c_str(), &named) != 0) return false;
    return IdentityOf(named) == *opened;
}

namespace {

// FNV-1a: names are short, and a table of a few thousand needs no stronger mixing.
std::uint64_t NameHash(std::string_view name) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
    return hash;
}

}  // namespace

void RomNameIndex::Make(const std::vector<RomFileEntry>& files) const {
    std::size_t named = 0;
    for (const RomFileEntry& file : files) named += file.Name.empty() ? 0 : 1;
    // At most half full, so that a probe ends after a slot or two.
    std::size_t size = 16;
    while (size < 2 * named) size *= 2;
    slots_.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string& name = files[n].Name;
        if (name.empty()) continue;
        for (std::size_t slot = NameHash(name) & mask;; slot = (slot + 1) & mask) {
            std::int32_t& held = slots_[slot];
            // Indexes rise, so a later file of the same name takes the slot of the earlier one.
            if (held < 0 || files[static_cast<std::size_t>(held)].Name == name) {
                held = static_cast<std::int32_t>(n);
                break;
            }
        }
    }
    madeFor_ = files.size();
}

std::optional<std::int32_t> RomNameIndex::Find(const std::vector<RomFileEntry>& files,
                                               std::string_view name) const {
    if (slots_.empty() || madeFor_ != files.size()) Make(files);
    if (name.empty()) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = NameHash(name) & mask;; slot = (slot + 1) & mask) {
        const std::int32_t held = slots_[slot];
        if (held < 0) return std::nullopt;
        if (files[static_cast<std::size_t>(held)].Name == name) return held;
    }
}

void RomNameIndex::Forget() {
    slots_ = {};
    madeFor_ = 0;
}

std::optional<std::int32_t> FindRomFile(const Rom& rom, std::string_view name) {
    return rom.RomFileIndex.Find(rom.RomFiles, name);
}

}  // namespace tessary
