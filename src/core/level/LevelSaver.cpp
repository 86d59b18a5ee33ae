// Saving of the open level into the ROM file in place: every check first, then the object
// table and the header bytes written over the two files' bytes, and their Contents refreshed.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/level/Level.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

using Kind = LevelSaveError::Kind;

constexpr std::uint8_t EndMarker = 0xFF;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string Count(std::int64_t n) {
    return DecimalText(n);
}

std::string Hex(std::int64_t offset) {
    return "0x" + ZeroPadHex(static_cast<std::int32_t>(offset), offset > 0xFFFF ? 8 : 4);
}

// A region's bounds, which the header's 32-bit fields can put beyond 4 GiB.
std::string Range(std::uint64_t start, std::uint64_t end) {
    const auto hex = [](std::uint64_t value) {
        if (value <= 0xFFFFFFFF) return Hex(static_cast<std::int64_t>(value));
        return "0x" + ZeroPadHex(static_cast<std::int32_t>(value >> 32), 1) +
               ZeroPadHex(static_cast<std::int32_t>(value & 0xFFFFFFFF), 8);
    };
    return hex(start) + "-" + hex(end);
}

std::string SystemReason() {
    return std::strerror(errno);
}

const RomFileEntry& FileOfLevel(const Rom& rom, std::int32_t index, const char* role) {
    if (index < 1 || static_cast<std::size_t>(index) >= rom.RomFiles.size()) {
        throw LevelSaveError(Kind::Refused, std::string("The level's ") + role + " (index " +
                                                DecimalText(index) +
                                                ") is not a file of this ROM; the level cannot be saved.");
    }
    return rom.RomFiles[static_cast<std::size_t>(index)];
}

std::int64_t FileSize(const RomFileEntry& file) {
    return static_cast<std::int64_t>(file.EndOffset) - file.StartOffset;
}

// `count` bytes at `offset`, or nothing when the file cannot deliver them.
std::optional<std::vector<std::uint8_t>> ReadAt(std::FILE* rom, std::int64_t offset, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (std::fseek(rom, static_cast<long>(offset), SEEK_SET) != 0) return std::nullopt;
    if (count > 0 && std::fread(bytes.data(), 1, count, rom) != count) return std::nullopt;
    return bytes;
}

bool WriteAt(std::FILE* rom, std::int64_t offset, const std::vector<std::uint8_t>& bytes) {
    if (std::fseek(rom, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), rom) == bytes.size();
}

// The object file as saving writes it: the records in table order, then FF FF.
std::vector<std::uint8_t> ObjectFileBytes(const Level& level) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(level.ObjectCount) * ObjectRecordSize + 2);
    for (std::int16_t n = 1; n <= level.ObjectCount; ++n) {
        const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(n)];
        bytes.push_back(object.Tile1);
        bytes.push_back(object.Tile2);
        for (std::int16_t field : {object.X, object.Y, object.Width, object.Height}) {
            const std::array<std::uint8_t, 2> pair = IntToBytes(Int16Pattern(field));
            bytes.insert(bytes.end(), pair.begin(), pair.end());
        }
    }
    bytes.push_back(EndMarker);
    bytes.push_back(EndMarker);
    return bytes;
}

// A stretch of the image that saving must not write into, named as a message names it.
struct Placed {
    std::string What;  // "the level file A01_1.bin", "the file arm9.bin", "the FAT"
    std::uint64_t Start = 0, End = 0;
};

std::optional<Placed> PlacedFile(const RomFileEntry& file, const std::string& role) {
    // A file of no bytes, or one the FAT gave no end, occupies nothing.
    if (file.EndOffset <= file.StartOffset) return std::nullopt;
    return Placed{role + " " + file.Name, static_cast<std::uint64_t>(file.StartOffset),
                  static_cast<std::uint64_t>(file.EndOffset)};
}

// The two level files are written in place, so they must not share a byte with each other, with
// any other named file or with a region the ROM header points at: a ROM whose tables say so is
// damaged, and writing would destroy what lies there.
void RefuseOverlaps(const Level& level, const Rom& rom, const RomFileEntry& objectFile,
                    const RomFileEntry& headerFile) {
    std::vector<Placed> written;
    if (auto placed = PlacedFile(objectFile, "the level file")) written.push_back(*placed);
    if (auto placed = PlacedFile(headerFile, "the level file")) written.push_back(*placed);

    // The header's regions first: a file over the FAT is named by that, not by a file beside it.
    std::vector<Placed> others;
    for (const RomRegion& region : RomHeaderRegions(rom))
        others.push_back({region.Name, region.Offset, region.End});
    for (std::size_t n = 1; n < rom.RomFiles.size(); ++n) {
        const auto index = static_cast<std::int32_t>(n);
        if (index == level.ObjectFileIndex || index == level.HeaderFileIndex) continue;
        const RomFileEntry& file = rom.RomFiles[n];
        if (file.Name.empty()) continue;
        if (auto placed = PlacedFile(file, "the file")) others.push_back(*placed);
    }

    const auto refuse = [](const Placed& file, const Placed& other) {
        std::string what = file.What;
        what.front() = 'T';
        return LevelSaveError(Kind::Refused, what + " (" + Range(file.Start, file.End) + ") overlaps " +
                                                 other.What + " (" + Range(other.Start, other.End) +
                                                 "); the level is not saved.");
    };
    const auto overlap = [](const Placed& a, const Placed& b) { return a.Start < b.End && b.Start < a.End; };
    if (written.size() == 2 && overlap(written[0], written[1])) throw refuse(written[0], written[1]);
    for (const Placed& file : written) {
        for (const Placed& other : others) {
            if (overlap(file, other)) throw refuse(file, other);
        }
    }
}

// The ROM on disk must still hold, where the file lies, the bytes last loaded or saved there:
// otherwise another program changed or rebuilt the ROM and its offsets no longer hold.
void CheckUnchangedOnDisk(std::FILE* rom, std::int64_t romSize, const RomFileEntry& file,
                          const std::string& romName) {
    const std::string changed =
        "The ROM file " + romName + " was changed by another program since it was opened: ";
    const std::string reopen = " Open the ROM again before saving; nothing was written.";
    const std::int64_t end = std::max<std::int64_t>(
        file.EndOffset, file.StartOffset + static_cast<std::int64_t>(file.Contents.size()));
    if (end > romSize) {
        throw LevelSaveError(Kind::Refused, changed + "it is now " + Count(romSize) +
                                                " bytes long, too short for " + file.Name + " (up to " +
                                                Hex(end) + ")." + reopen);
    }
    const std::optional<std::vector<std::uint8_t>> onDisk =
        ReadAt(rom, file.StartOffset, file.Contents.size());
    if (!onDisk) {
        throw LevelSaveError(Kind::Refused, "The ROM file " + romName + " could not be read at " + file.Name +
                                                " (" + SystemReason() + "); nothing was written.");
    }
    if (*onDisk != file.Contents) {
        throw LevelSaveError(Kind::Refused, changed + "it no longer holds " + file.Name + " at " +
                                                Hex(file.StartOffset) + "." + reopen);
    }
}

// The ROM on disk must still have the file tables it was opened with: the header's table fields
// and the two files' FAT entries. A tool that moved a file and repointed its entry leaves the old
// bytes in place, which the Contents comparison alone would take for the file. Only a Rom parsed
// from an image knows its header; one put together in memory has nothing to compare.
void CheckTablesUnchangedOnDisk(std::FILE* file, std::int64_t romSize, const Rom& rom,
                                const std::vector<std::pair<std::int32_t, const RomFileEntry*>>& levelFiles,
                                const std::string& romName) {
    if (rom.RomHeader.size() < RomTableFieldsEnd) return;
    const std::string changed =
        "The ROM file " + romName + " was changed by another program since it was opened: ";
    const std::string reopen = " Open the ROM again before saving; nothing was written.";
    const auto readOrRefuse = [&](std::uint64_t offset, std::size_t count, const std::string& what) {
        if (offset + count > static_cast<std::uint64_t>(romSize)) {
            throw LevelSaveError(Kind::Refused, changed + "it is now " + Count(romSize) +
                                                    " bytes long, too short for " + what + " (up to " +
                                                    Range(offset, offset + count) + ")." + reopen);
        }
        std::optional<std::vector<std::uint8_t>> bytes =
            ReadAt(file, static_cast<std::int64_t>(offset), count);
        if (!bytes) {
            throw LevelSaveError(Kind::Refused, "The ROM file " + romName + " could not be read at " + what +
                                                    " (" + SystemReason() + "); nothing was written.");
        }
        return std::move(*bytes);
    };

    const std::vector<std::uint8_t> loadedFields(rom.RomHeader.begin() + RomTableFieldsStart,
                                                 rom.RomHeader.begin() + RomTableFieldsEnd);
    if (readOrRefuse(RomTableFieldsStart, loadedFields.size(), "its header's table fields") != loadedFields) {
        throw LevelSaveError(Kind::Refused,
                             changed +
                                 "its header's file table fields (bytes 0x40-0x4F) are no longer "
                                 "the ones it was opened with." +
                                 reopen);
    }
    for (const auto& [index, entry] : levelFiles) {
        const std::optional<std::uint64_t> at = RomFatEntryOffset(rom, index);
        if (!at) continue;
        std::vector<std::uint8_t> loaded;
        for (const std::int32_t offset : {entry->StartOffset, entry->EndOffset}) {
            const auto value = static_cast<std::uint32_t>(offset);
            for (int shift = 0; shift < 32; shift += 8)
                loaded.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        const std::string what = "the FAT entry of " + entry->Name;
        if (readOrRefuse(*at, loaded.size(), what) != loaded) {
            throw LevelSaveError(Kind::Refused, changed + what + " (at " + Range(*at, *at + loaded.size()) +
                                                    ") no longer places it at " +
                                                    Range(static_cast<std::uint64_t>(entry->StartOffset),
                                                          static_cast<std::uint64_t>(entry->EndOffset)) +
                                                    "." + reopen);
        }
    }
}

}  // namespace

void SaveLevel(const Level& level, Rom& rom) {
    const std::string romName = rom.RomPath.string();

    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(rom.RomPath, statusError);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw LevelSaveError(Kind::RomMissing, RomMissingAtSaveMessage);
    }
    if (statusError) {
        throw LevelSaveError(Kind::Refused, "The ROM file " + romName + " cannot be reached (" +
                                                statusError.message() + "); nothing was written.");
    }
    // A folder or a device at the ROM's path is not the ROM that was opened.
    if (status.type() != std::filesystem::file_type::regular) {
        throw LevelSaveError(
            Kind::Refused, "The ROM file " + romName + " is no longer a regular file; nothing was written.");
    }

    const RomFileEntry& objectFile = FileOfLevel(rom, level.ObjectFileIndex, "object file");
    if (level.ObjectCount < 0 || static_cast<std::size_t>(level.ObjectCount) >= level.LevelObjects.size()) {
        throw LevelSaveError(Kind::Refused, "The level's object table holds fewer than its " +
                                                Count(level.ObjectCount) +
                                                " objects; the level cannot be saved.");
    }
    const std::int64_t objectTableSize = std::int64_t{level.ObjectCount} * ObjectRecordSize + 2;
    if (objectTableSize > FileSize(objectFile)) {
        throw LevelSaveError(Kind::Refused, "The " + Count(level.ObjectCount) + " objects (" +
                                                Count(objectTableSize) +
                                                " bytes with the end marker) do not fit into " +
                                                objectFile.Name + ", which holds " +
                                                Count(FileSize(objectFile)) + " bytes; nothing was written.");
    }

    const RomFileEntry& headerFile = FileOfLevel(rom, level.HeaderFileIndex, "header file");
    if (FileSize(headerFile) != static_cast<std::int64_t>(level.HeaderBytes.size())) {
        throw LevelSaveError(
            Kind::Refused, "The header bytes (" + Count(static_cast<std::int64_t>(level.HeaderBytes.size())) +
                               ") no longer match the size of " + headerFile.Name + " (" +
                               Count(FileSize(headerFile)) + " bytes); nothing was written.");
    }

    RefuseOverlaps(level, rom, objectFile, headerFile);
    const std::vector<std::uint8_t> objectBytes = ObjectFileBytes(level);

    errno = 0;
    FileHandle file(std::fopen(romName.c_str(), "r+b"));
    if (!file) {
        throw LevelSaveError(Kind::Refused, "The ROM file " + romName + " cannot be opened for writing (" +
                                                SystemReason() +
                                                "); it may be read-only or in use. Nothing was written.");
    }
    const std::int64_t romSize = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
    if (romSize < 0) {
        throw LevelSaveError(Kind::Refused, "The ROM file " + romName + " cannot be read (" + SystemReason() +
                                                "); nothing was written.");
    }
    CheckTablesUnchangedOnDisk(file.get(), romSize, rom,
                               {{level.ObjectFileIndex, &objectFile}, {level.HeaderFileIndex, &headerFile}},
                               romName);
    CheckUnchangedOnDisk(file.get(), romSize, objectFile, romName);
    CheckUnchangedOnDisk(file.get(), romSize, headerFile, romName);

    // From here on the ROM changes; a failure can no longer be undone, so it is reported as such.
    const auto writeFailed = [&](const std::string& step) {
        return LevelSaveError(Kind::WriteFailed, "Saving into the ROM file " + romName + " failed " + step +
                                                     " (" + SystemReason() +
                                                     "); the ROM may now be damaged.");
    };
    if (!WriteAt(file.get(), objectFile.StartOffset, objectBytes))
        throw writeFailed("while writing " + objectFile.Name);
    if (!WriteAt(file.get(), headerFile.StartOffset, level.HeaderBytes)) {
        throw writeFailed("while writing " + headerFile.Name);
    }
    if (std::fflush(file.get()) != 0) throw writeFailed("while flushing the written bytes");
    std::optional<std::vector<std::uint8_t>> readBack =
        ReadAt(file.get(), objectFile.StartOffset, objectFile.Contents.size());
    if (!readBack) throw writeFailed("while reading " + objectFile.Name + " back");
    if (std::fclose(file.release()) != 0) throw writeFailed("while closing the file");

    rom.RomFiles[static_cast<std::size_t>(level.ObjectFileIndex)].Contents = std::move(*readBack);
    rom.RomFiles[static_cast<std::size_t>(level.HeaderFileIndex)].Contents = level.HeaderBytes;
}

std::string SaveSuccessMessage(const Level& level, const Rom& rom) {
    if (level.ObjectFileIndex < 1 || static_cast<std::size_t>(level.ObjectFileIndex) >= rom.RomFiles.size()) {
        throw std::out_of_range("The level's object file is not a file of this ROM");
    }
    return "Successfully saved level " + rom.RomFiles[static_cast<std::size_t>(level.ObjectFileIndex)].Name +
           " with " + DecimalText(level.ObjectCount) + " objects and " + DecimalText(level.SpriteCount) +
           " enemies/sprites!";
}

}  // namespace tessary
