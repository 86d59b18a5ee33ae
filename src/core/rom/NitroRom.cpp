// The DS ROM's file system: walks the file-name table and the file-allocation table of an image
// held in memory, and reads the image from disk in one go.
#include "core/rom/NitroRom.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

#include "core/rom/Codecs.h"

namespace tessary {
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

// The image. Every read is preceded by a Holds test; offsets are 64-bit so that no sum of values
// taken from the file can wrap.
class Image {
public:
    explicit Image(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}

    std::uint64_t Size() const { return Bytes.size(); }
    bool Holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= Size() && length <= Size() - offset;
    }
    // The accessors below require Holds(offset, length).
    std::uint8_t Byte(std::uint64_t offset) const { return Bytes[offset]; }
    std::uint32_t Long(std::uint64_t offset) const { return BytesToLong(Bytes.subspan(offset, 4)); }
    std::int32_t Int(std::uint64_t offset) const { return BytesToInt(Bytes.subspan(offset, 2)); }
    std::span<const std::uint8_t> Span(std::uint64_t offset, std::uint64_t length) const {
        return Bytes.subspan(offset, length);
    }

private:
    std::span<const std::uint8_t> Bytes;
};

// "1 folder", "3 folders".
std::string Count(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string FileHas(const Image& image) {
    return "the file has " + Hex(image.Size()) + " bytes";
}

std::vector<RomFolderEntry> ReadMainTable(const Image& image, std::uint64_t fntOffset) {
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
void WalkSubtables(const Image& image, std::uint64_t fntOffset, const std::vector<RomFolderEntry>& folders,
                   std::vector<RomFileEntry>& files, std::unordered_map<std::string, std::int32_t>& index) {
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
            file.Name.assign(name.begin(), name.end());
            index.insert_or_assign(file.Name, k);
            ++k;
            pos += length;
        }
    }
}

void WalkFat(const Image& image, std::uint64_t fatOffset, std::uint64_t fatSize,
             std::vector<RomFileEntry>& files) {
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

void ReadContents(const Image& image, std::vector<RomFileEntry>& files) {
    // Check every file before copying any, so that a malformed table never makes the reader
    // allocate more than the image holds.
    std::uint64_t total = 0;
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
        total += end - start;
    }
    if (total > image.Size()) {
        throw RomError(RomErrorOverlap, "the named files add up to " + Hex(total) + " bytes, more than the " +
                                            Hex(image.Size()) +
                                            " bytes of the file; the files of a ROM do not overlap");
    }
    for (RomFileEntry& file : files) {
        if (!HasContents(file)) continue;
        const auto start = static_cast<std::uint64_t>(file.StartOffset);
        const auto bytes = image.Span(start, static_cast<std::uint64_t>(file.EndOffset) - start);
        file.Contents.assign(bytes.begin(), bytes.end());
    }
}

}  // namespace

void ParseRomFileSystem(Rom& rom, std::span<const std::uint8_t> bytes) {
    // The tables are built aside and moved in at the end, so that a failure leaves them empty.
    rom.RomFiles = {};
    rom.RomFileIndex = {};
    rom.RomHeader = {};
    const Image image(bytes);
    if (image.Size() > MaxImageSize) {
        throw RomError(RomErrorTooLarge,
                       "the file has " + Hex(image.Size()) + " bytes; ROMs of 2 GiB or more cannot be read");
    }
    if (image.Size() < HeaderFieldsEnd) {
        throw RomError(RomErrorHeader, "the file is too short for a DS ROM: it has " + Hex(image.Size()) +
                                           " bytes, but the ROM header's table fields end at " +
                                           Hex(HeaderFieldsEnd));
    }
    const std::uint64_t fntOffset = image.Long(FntOffsetField);
    const std::uint64_t fatOffset = image.Long(FatOffsetField);
    const std::uint64_t fatSize = image.Long(FatSizeField);

    const std::vector<RomFolderEntry> folders = ReadMainTable(image, fntOffset);
    std::vector<RomFileEntry> files;
    std::unordered_map<std::string, std::int32_t> index;
    WalkSubtables(image, fntOffset, folders, files, index);
    WalkFat(image, fatOffset, fatSize, files);
    ReadContents(image, files);

    rom.RomFiles = std::move(files);
    rom.RomFileIndex = std::move(index);
    const auto header = bytes.first(std::min<std::size_t>(bytes.size(), RomHeaderKeptSize));
    rom.RomHeader.assign(header.begin(), header.end());
}

void LoadRomFileSystem(Rom& rom, const std::filesystem::path& path) {
    rom.RomFiles = {};
    rom.RomFileIndex = {};
    rom.RomHeader = {};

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

    std::ifstream in(path, std::ios::binary);
    if (!in) throw RomError(RomErrorOpen, "the ROM file cannot be opened for reading");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) throw RomError(RomErrorRead, "the size of the ROM file cannot be read");
    if (static_cast<std::uint64_t>(size) > MaxImageSize) {
        throw RomError(RomErrorTooLarge, "the file has " + Hex(static_cast<std::uint64_t>(size)) +
                                             " bytes; ROMs of 2 GiB or more cannot be read");
    }
    // One read of the whole image; every file's Contents is then copied from memory. The buffer
    // is not zero-filled first, since the read overwrites all of it.
    const auto length = static_cast<std::size_t>(size);
    const auto image = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    in.read(reinterpret_cast<char*>(image.get()), size);
    if (in.gcount() != size) {
        throw RomError(RomErrorRead, "reading the ROM file failed after " +
                                         Hex(static_cast<std::uint64_t>(in.gcount())) + " of its " +
                                         Hex(length) + " bytes");
    }
    ParseRomFileSystem(rom, std::span<const std::uint8_t>(image.get(), length));
}

std::vector<RomRegion> RomHeaderRegions(const Rom& rom) {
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
    const Image header(rom.RomHeader);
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
    const Image header(rom.RomHeader);
    if (index < 1 || !header.Holds(FatOffsetField, 8)) return std::nullopt;
    const auto entry = static_cast<std::uint64_t>(index - 1);
    if (entry >= header.Long(FatSizeField) / FatEntrySize) return std::nullopt;
    return header.Long(FatOffsetField) + entry * FatEntrySize;
}

std::span<const std::uint8_t> RomFileBytes(const Rom& rom, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rom.RomFiles.size()) return {};
    return rom.RomFiles[static_cast<std::size_t>(index)].Contents;
}

std::optional<std::int32_t> FindRomFile(const Rom& rom, std::string_view name) {
    const auto found = rom.RomFileIndex.find(std::string(name));
    if (found == rom.RomFileIndex.end()) return std::nullopt;
    return found->second;
}

}  // namespace tessary
