// Saving of the open level into the ROM file: the two files encoded and checked to read back as
// the edited level, then put into the ROM by ReplaceRomFiles.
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

#include "core/level/HeaderFields.h"
#include "core/level/Level.h"
#include "core/rom/Codecs.h"
#include "core/rom/RomWriter.h"
#include "core/rom/SafeSave.h"

namespace tessary {

namespace {

using Kind = LevelSaveError::Kind;

constexpr std::uint8_t EndMarker = 0xFF;

std::string Count(std::int64_t n) {
    return DecimalText(n);
}

// "1 sprite", "3 sprites".
std::string Counted(std::int64_t n, const char* noun) {
    return Count(n) + " " + noun + (n == 1 ? "" : "s");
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

// The object file as saving writes it: the records in table order, then FF FF.
std::vector<std::uint8_t> ObjectFileBytes(const Level& level) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(level.LevelObjects.size() * ObjectRecordSize + 2);
    for (const LevelObject& object : level.LevelObjects) {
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

// The object count a file of `size` bytes loads as: n records and FF FF make 10n + 2 bytes, and
// the loader rounds the count half to even.
std::int64_t LoadedObjectCount(std::int64_t size) {
    const double rounded = RoundHalfEven((static_cast<double>(size) - 3) / 10);
    return rounded > 0 ? static_cast<std::int64_t>(rounded) : 0;
}

// The object file's new bytes. While the table fits the old file and the count is the one the old
// file loads as, the table goes over the file's first bytes and the rest stays, as it always did;
// otherwise the file becomes exactly the table.
std::vector<std::uint8_t> NewObjectFile(const Level& level, const Rom& rom, const RomFileEntry& objectFile,
                                        std::vector<std::uint8_t> table) {
    const std::int64_t oldSize = FileSize(objectFile);
    if (static_cast<std::int64_t>(table.size()) > oldSize ||
        static_cast<std::int64_t>(level.LevelObjects.size()) != LoadedObjectCount(oldSize)) {
        return table;
    }
    const std::span<const std::uint8_t> old = RomFileBytes(rom, level.ObjectFileIndex);
    std::vector<std::uint8_t> file(old.begin(), old.end());
    file.resize(static_cast<std::size_t>(oldSize));
    std::copy(table.begin(), table.end(), file.begin());
    return file;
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

// The places the two level files are written to must not share a byte with each other, with any
// other named file or with a region the ROM header points at: a ROM whose tables say so is
// damaged, and writing would destroy what lies there.
void RefuseOverlaps(const Level& level, const Rom& rom, const std::vector<Placed>& written) {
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

void RefuseOverlapsInPlace(const Level& level, const Rom& rom, const RomFileEntry& objectFile,
                           const RomFileEntry& headerFile) {
    std::vector<Placed> written;
    if (auto placed = PlacedFile(objectFile, "the level file")) written.push_back(*placed);
    if (auto placed = PlacedFile(headerFile, "the level file")) written.push_back(*placed);
    RefuseOverlaps(level, rom, written);
}

// "ObjType 94, X 12, Y 5, bytes 00 0A FF 10 00 01"
std::string SpriteText(const LevelSprite& sprite) {
    std::string bytes;
    for (const std::uint8_t b : sprite.OtherBytes) bytes += (bytes.empty() ? "" : " ") + ZeroPadHex(b, 2);
    return "ObjType " + Count(sprite.ObjType) + ", X " + Count(sprite.X) + ", Y " + Count(sprite.Y) +
           ", bytes " + bytes;
}

// "Tile1 5, Tile2 0, X 10, Y 20, Width 3, Height 4"
std::string ObjectText(const LevelObject& object) {
    return "Tile1 " + Count(object.Tile1) + ", Tile2 " + Count(object.Tile2) + ", X " + Count(object.X) +
           ", Y " + Count(object.Y) + ", Width " + Count(object.Width) + ", Height " + Count(object.Height);
}

bool SameSprite(const LevelSprite& a, const LevelSprite& b) {
    return a.ObjType == b.ObjType && a.X == b.X && a.Y == b.Y && a.OtherBytes == b.OtherBytes;
}

bool SameObject(const LevelObject& a, const LevelObject& b) {
    return a.Tile1 == b.Tile1 && a.Tile2 == b.Tile2 && a.X == b.X && a.Y == b.Y && a.Width == b.Width &&
           a.Height == b.Height;
}

// "Start time limit", "Mario's start position (X)".
std::string FieldLabel(const HeaderFieldDef& def) {
    std::string label(def.Label);
    if (!label.empty() && label.back() == ':') label.pop_back();
    if (def.Field == HeaderField::StartX) label += " (X)";
    if (def.Field == HeaderField::StartY) label += " (Y)";
    return label;
}

// Why the header's sprite records and its other bytes can clash, when they can: " (its sprite
// block, 0x0028-0x0036, overlaps the sprite block offset at bytes 48-49)". The block is where the
// level's sprites were read from, as the ROM's header file holds it: a sprite record written over
// bytes 48-49 has moved the offset the edited bytes hold.
std::string SpriteBlockClash(const Level& level, const Rom& rom) {
    // The header file's bytes as the level was loaded from them, when they were read.
    const auto loaded = rom.FileContents.find(level.HeaderFileIndex);
    const bool loadedKnown =
        loaded != rom.FileContents.end() && loaded->second.size() >= SpriteBlockOffsetPosition + 2;
    const std::size_t start =
        loadedKnown ? static_cast<std::size_t>(
                          BytesToInt(std::span(loaded->second).subspan(SpriteBlockOffsetPosition, 2)))
                    : level.HeaderBytes.SpriteBlockOffset();
    const std::size_t end = start + level.LevelSprites.size() * SpriteRecordSize + 2;
    const auto within = [&](std::size_t offset) { return offset + 2 > start && offset < end; };
    const std::string block = " (its sprite block, " + Range(start, end) + ", overlaps ";
    if (within(SpriteBlockOffsetPosition)) return block + "the sprite block offset at bytes 48-49)";
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        const FieldPlaces places = level.HeaderBytes.FieldCopies(def.Field);
        for (std::size_t copy = 0; copy < places.WriteCount; ++copy) {
            if (within(places.Writes[copy])) {
                return block + "the header field " + FieldLabel(def) + " at byte " +
                       Count(static_cast<std::int64_t>(places.Writes[copy])) + ")";
            }
        }
    }
    return "";
}

// What is written must load back as the level that was edited: a sprite record that overlaps the
// sprite block offset or a header field, or a header field written over a sprite, would otherwise
// save a level that no longer loads, or loads other sprites or settings than the ones shown.
void RefuseUnfaithfulReadBack(const Level& level, const Rom& rom, const RomFileEntry& objectFile,
                              const RomFileEntry& headerFile,
                              const std::vector<std::uint8_t>& objectFileAfter) {
    const std::string notSaved = "The level is not saved: ";
    Level readBack;
    try {
        readBack = ParseLevel(objectFileAfter, objectFile.Name, level.HeaderBytes.Bytes(), headerFile.Name);
    } catch (const LevelLoadError& error) {
        throw LevelSaveError(Kind::Refused, notSaved + "saved like this, it would no longer load" +
                                                SpriteBlockClash(level, rom) + ". " + error.what());
    }
    const auto differs = [&](const std::string& file, const std::string& what, bool isSprite) {
        return LevelSaveError(Kind::Refused, notSaved + file + " would read back " + what +
                                                 (isSprite ? SpriteBlockClash(level, rom) : "") + ".");
    };

    const auto spriteCount = static_cast<std::int64_t>(level.LevelSprites.size());
    const auto objectCount = static_cast<std::int64_t>(level.LevelObjects.size());
    if (readBack.LevelSprites.size() != level.LevelSprites.size()) {
        throw differs(headerFile.Name,
                      Counted(static_cast<std::int64_t>(readBack.LevelSprites.size()), "sprite") +
                          " instead of the " + Count(spriteCount) + " edited",
                      true);
    }
    for (std::size_t n = 0; n < level.LevelSprites.size(); ++n) {
        const LevelSprite& edited = level.LevelSprites[n];
        const LevelSprite& read = readBack.LevelSprites[n];
        if (!SameSprite(edited, read)) {
            throw differs(headerFile.Name,
                          "sprite " + Count(static_cast<std::int64_t>(n) + 1) + " as " + SpriteText(read) +
                              " instead of " + SpriteText(edited),
                          true);
        }
    }
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        const std::optional<double> edited = ReadHeaderField(level.HeaderBytes, def.Field);
        const std::optional<double> read = ReadHeaderField(readBack.HeaderBytes, def.Field);
        if (edited != read) {
            const auto text = [](const std::optional<double>& value) {
                return value ? DecimalText(*value) : std::string("nothing");
            };
            throw differs(
                headerFile.Name,
                "the header field " + FieldLabel(def) + " as " + text(read) + " instead of " + text(edited),
                false);
        }
    }
    if (readBack.LevelObjects.size() != level.LevelObjects.size()) {
        throw differs(objectFile.Name,
                      Counted(static_cast<std::int64_t>(readBack.LevelObjects.size()), "object") +
                          " instead of the " + Count(objectCount) + " edited",
                      false);
    }
    for (std::size_t n = 0; n < level.LevelObjects.size(); ++n) {
        const LevelObject& edited = level.LevelObjects[n];
        const LevelObject& read = readBack.LevelObjects[n];
        if (!SameObject(edited, read)) {
            throw differs(objectFile.Name,
                          "object " + Count(static_cast<std::int64_t>(n) + 1) + " as " + ObjectText(read) +
                              " instead of " + ObjectText(edited),
                          false);
        }
    }
}

LevelSaveError::Kind SaveErrorKind(SafeSaveError::Kind kind) {
    switch (kind) {
        case SafeSaveError::Kind::RomMissing:
            return Kind::RomMissing;
        case SafeSaveError::Kind::BackupFailed:
            return Kind::BackupFailed;
        case SafeSaveError::Kind::WriteFailed:
            return Kind::WriteFailed;
        case SafeSaveError::Kind::Refused:
            break;
    }
    return Kind::Refused;
}

}  // namespace

std::vector<RomFileChange> LevelFileChanges(const Level& level, const Rom& rom) {
    const RomFileEntry& objectFile = FileOfLevel(rom, level.ObjectFileIndex, "object file");
    const RomFileEntry& headerFile = FileOfLevel(rom, level.HeaderFileIndex, "header file");
    if (level.ObjectFileIndex == level.HeaderFileIndex) {
        throw LevelSaveError(Kind::Refused, "The level's object file and header file are the same file (" +
                                                objectFile.Name + "); the level cannot be saved.");
    }
    RefuseOverlapsInPlace(level, rom, objectFile, headerFile);
    std::vector<std::uint8_t> objectBytes = NewObjectFile(level, rom, objectFile, ObjectFileBytes(level));
    RefuseUnfaithfulReadBack(level, rom, objectFile, headerFile, objectBytes);

    std::vector<RomFileChange> changes;
    changes.push_back({level.ObjectFileIndex, std::move(objectBytes), "the level file " + objectFile.Name});
    changes.push_back(
        {level.HeaderFileIndex, level.HeaderBytes.Bytes(), "the level file " + headerFile.Name});
    return changes;
}

SaveOutcome SaveLevel(const Level& level, Rom& rom, const SaveOptions& options) {
    std::error_code statusError;
    if (std::filesystem::status(rom.RomPath, statusError).type() == std::filesystem::file_type::not_found) {
        throw LevelSaveError(Kind::RomMissing, RomMissingAtSaveMessage);
    }
    const std::vector<RomFileChange> changes = LevelFileChanges(level, rom);
    try {
        return ReplaceRomFiles(rom, changes, options);
    } catch (const SafeSaveError& error) {
        throw LevelSaveError(
            SaveErrorKind(error.ErrorKind),
            error.ErrorKind == SafeSaveError::Kind::RomMissing ? RomMissingAtSaveMessage : error.what());
    }
}

void WriteLevelCopy(const Level& level, const Rom& rom, const std::filesystem::path& copyPath) {
    std::error_code error;
    if (!std::filesystem::exists(rom.RomPath, error))
        throw LevelSaveError(Kind::RomMissing, RomMissingAtSaveMessage);
    const std::string copyName = copyPath.string();
    // Nothing half-made stays behind: whatever goes wrong from here on removes the copy.
    struct CopyRemover {
        const std::filesystem::path& Path;
        bool IsKept = false;
        ~CopyRemover() {
            std::error_code ignored;
            if (!IsKept) std::filesystem::remove(Path, ignored);
        }
    } remover{copyPath};
    std::filesystem::copy_file(rom.RomPath, copyPath, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        throw LevelSaveError(Kind::WriteFailed, "The ROM " + rom.RomPath.string() + " cannot be copied to " +
                                                    copyName + " (" + error.message() + ").");
    }
    // A read-only ROM gives a read-only copy, which the save could not open for writing.
    std::filesystem::permissions(copyPath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);

    Rom copy;
    try {
        LoadRomFileSystem(copy, copyPath);
    } catch (const RomError& romError) {
        throw LevelSaveError(Kind::Refused,
                             "The copy " + copyName + " of the ROM cannot be read: " + romError.what());
    }
    for (const std::int32_t index : {level.ObjectFileIndex, level.HeaderFileIndex}) {
        const RomFileEntry& original = FileOfLevel(rom, index, "file");
        const RomFileEntry& copied = FileOfLevel(copy, index, "file");
        if (copied.Name != original.Name || copied.StartOffset != original.StartOffset ||
            copied.EndOffset != original.EndOffset) {
            throw LevelSaveError(Kind::Refused, "The ROM file " + rom.RomPath.string() +
                                                    " was changed by another program since it was opened; "
                                                    "open it again.");
        }
    }
    SaveOptions options;
    options.BackupsKept = 0;
    // A copy for one run is not worth a flush to disk.
    options.SyncToDisk = false;
    SaveLevel(level, copy, options);
    remover.IsKept = true;
}

std::string SaveSuccessMessage(const Level& level, const Rom& rom) {
    if (level.ObjectFileIndex < 1 || static_cast<std::size_t>(level.ObjectFileIndex) >= rom.RomFiles.size()) {
        throw std::out_of_range("The level's object file is not a file of this ROM");
    }
    return "Successfully saved level " + rom.RomFiles[static_cast<std::size_t>(level.ObjectFileIndex)].Name +
           " with " + DecimalText(static_cast<std::int64_t>(level.LevelObjects.size())) + " objects and " +
           DecimalText(static_cast<std::int64_t>(level.LevelSprites.size())) + " enemies/sprites!";
}

}  // namespace tessary
