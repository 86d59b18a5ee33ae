// Loading of one level area from the ROM's object file and header file, and the write-back
// of an edited sprite into the header bytes.
#include <limits>

#include "core/level/Level.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

constexpr std::size_t MaxItemCount = std::numeric_limits<std::int16_t>::max();
constexpr std::uint8_t EndMarker = 0xFF;

[[noreturn]] void Damaged(const std::string& fileName, const std::string& what) {
    throw LevelLoadError(LevelLoadError::Kind::Damaged,
                         "The level file " + fileName + " cannot be read: " + what + ".");
}

std::string Count(std::size_t n) {
    return DecimalText(static_cast<std::int64_t>(n));
}

std::string Hex(std::size_t offset) {
    return "0x" + ZeroPadHex(static_cast<std::int32_t>(offset), offset > 0xFFFF ? 8 : 4);
}
std::string Hex(std::int32_t offset) {
    return offset < 0 ? DecimalText(offset) : Hex(static_cast<std::size_t>(offset));
}

std::int16_t SignedField(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return Int16FromPattern(BytesToInt(bytes.subspan(offset, 2)));
}

const RomFileEntry& ObjectFileAt(const Rom& rom, std::int32_t index) {
    if (index < 1 || static_cast<std::size_t>(index) >= rom.RomFiles.size() ||
        rom.RomFiles[index].Name.empty()) {
        throw LevelLoadError(LevelLoadError::Kind::Damaged,
                             "The ROM has no file with index " + DecimalText(index) + " to load as a level.");
    }
    return rom.RomFiles[static_cast<std::size_t>(index)];
}

// The header file is found by its bare name, and the name index keeps only the last file of a
// name: when the ROM lists the object file's name in more than one folder, the header found
// need not be the one beside this object file, so the level is refused rather than mismatched.
void RefuseAmbiguousHeaderFile(const Rom& rom, const RomFileEntry& objectFile,
                               const std::string& headerName) {
    // The file indexes that carry `name`, and how many there are.
    const auto listed = [&rom](const std::string& name) {
        std::string indexes;
        std::size_t count = 0;
        for (std::size_t i = 1; i < rom.RomFiles.size(); ++i) {
            if (rom.RomFiles[i].Name != name) continue;
            indexes += (count++ == 0 ? "" : ", ") + Count(i);
        }
        return std::pair{count, indexes};
    };
    const auto [objectCount, objectIndexes] = listed(objectFile.Name);
    if (objectCount > 1) {
        throw LevelLoadError(LevelLoadError::Kind::Damaged,
                             "The ROM lists the level file " + objectFile.Name +
                                 " more than once (file indexes " + objectIndexes +
                                 "), so which header file " + headerName + " belongs to it cannot be told.");
    }
    const auto [headerCount, headerIndexes] = listed(headerName);
    if (headerCount > 1) {
        throw LevelLoadError(LevelLoadError::Kind::Damaged,
                             "The ROM lists the header file " + headerName +
                                 " more than once (file indexes " + headerIndexes +
                                 "), so which of them belongs to " + objectFile.Name + " cannot be told.");
    }
}

// A file's bytes through RomFileBytes; a failure to read them from the ROM file (changed or cut
// short since it was opened) refuses the level, naming the file and the fault.
std::span<const std::uint8_t> FileBytes(const Rom& rom, std::int32_t index, const std::string& fileName) {
    try {
        return RomFileBytes(rom, index);
    } catch (const RomError& error) {
        Damaged(fileName, error.what());
    }
}

// The object file's bytes: EndOffset - StartOffset of them.
std::span<const std::uint8_t> ObjectFileContents(const Rom& rom, std::int32_t index) {
    const RomFileEntry& file = rom.RomFiles[static_cast<std::size_t>(index)];
    const std::int64_t size = static_cast<std::int64_t>(file.EndOffset) - file.StartOffset;
    if (size < 0) {
        Damaged(file.Name,
                "it ends at " + Hex(file.EndOffset) + ", before it starts at " + Hex(file.StartOffset));
    }
    const auto fileSize = static_cast<std::size_t>(size);
    const std::span<const std::uint8_t> bytes = FileBytes(rom, index, file.Name);
    if (bytes.size() < fileSize) {
        Damaged(file.Name,
                "only " + Count(bytes.size()) + " of its " + Count(fileSize) + " bytes are in memory");
    }
    return bytes.first(fileSize);
}

// The objects of the object file's bytes, not yet coloured.
void ReadObjects(Level& level, const std::string& fileName, std::span<const std::uint8_t> bytes) {
    const std::size_t fileSize = bytes.size();
    // The record count is not stored: it is derived from the size (n records and FF FF make
    // 10n + 2 bytes), rounded half to even as the game's own tools do.
    const double rounded = RoundHalfEven((static_cast<double>(fileSize) - 3) / 10);
    const auto count = rounded > 0 ? static_cast<std::size_t>(rounded) : std::size_t{0};
    if (count > MaxItemCount) {
        Damaged(fileName, "its size implies " + Count(count) + " objects, more than the " +
                              Count(MaxItemCount) + " a level can hold");
    }
    if (count * ObjectRecordSize > fileSize) {
        Damaged(fileName, "its " + Count(fileSize) + " bytes are too few for the " + Count(count) +
                              " objects its size implies (" + Count(count * ObjectRecordSize) + " bytes)");
    }

    level.LevelObjects.assign(count, LevelObject{});
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t p = n * ObjectRecordSize;
        LevelObject& object = level.LevelObjects[n];
        object.Tile1 = bytes[p];
        object.Tile2 = bytes[p + 1];
        object.X = SignedField(bytes, p + 2);
        object.Y = SignedField(bytes, p + 4);
        object.Width = SignedField(bytes, p + 6);
        object.Height = SignedField(bytes, p + 8);
    }
}

// The sprite block: 12-byte records from the offset stored at bytes 48-49, ended by a record
// that begins FF FF.
void ReadSprites(Level& level, const std::string& fileName) {
    const std::span<const std::uint8_t> header(level.HeaderBytes.Bytes());
    if (header.size() < SpriteBlockOffsetPosition + 2) {
        Damaged(fileName, "it holds " + Count(header.size()) +
                              " bytes, too few for a level header (at least " +
                              Count(SpriteBlockOffsetPosition + 2) + ")");
    }
    const auto blockOffset =
        static_cast<std::size_t>(BytesToInt(header.subspan(SpriteBlockOffsetPosition, 2)));
    if (blockOffset > header.size()) {
        Damaged(fileName, "its sprite block starts at " + Hex(blockOffset) + ", beyond its end (" +
                              Hex(header.size()) + ")");
    }

    // Find the end of the block first, so that the table is sized once.
    std::size_t count = 0;
    for (;; ++count) {
        const std::size_t q = blockOffset + count * SpriteRecordSize;
        if (header.size() - q < 2) {
            Damaged(fileName, "its sprite block, from " + Hex(blockOffset) +
                                  ", has no FF FF end record before the end of the file");
        }
        if (header[q] == EndMarker && header[q + 1] == EndMarker) break;
        if (header.size() - q < SpriteRecordSize) {
            Damaged(fileName, "sprite " + Count(count + 1) + " at " + Hex(q) +
                                  " runs past the end of the file (" + Hex(header.size()) + ")");
        }
        if (count + 1 > MaxItemCount) {
            Damaged(fileName, "its sprite block holds more than the " + Count(MaxItemCount) +
                                  " sprites a level can hold");
        }
    }

    level.LevelSprites.clear();
    level.LevelSprites.reserve(count);
    for (std::size_t s = 0; s < count; ++s) level.LevelSprites.push_back(level.HeaderBytes.Sprite(s));
}

}  // namespace

std::string HeaderFileName(const std::string& objectFileName) {
    static constexpr std::string_view Infix = "_bgdat";
    std::string name;
    name.reserve(objectFileName.size());
    for (std::size_t i = 0; i < objectFileName.size();) {
        if (objectFileName.compare(i, Infix.size(), Infix) == 0) {
            i += Infix.size();
        } else {
            name += objectFileName[i++];
        }
    }
    return name;
}

void LoadLevel(Level& level, const Rom& rom, const Definitions& defs, std::int32_t objectFileIndex,
               const std::string& name) {
    const RomFileEntry& objectFile = ObjectFileAt(rom, objectFileIndex);

    const std::string headerName = HeaderFileName(objectFile.Name);
    if (headerName == objectFile.Name) {
        // Without "_bgdat" in its name the file would be read as its own header.
        throw LevelLoadError(
            LevelLoadError::Kind::Damaged,
            "The file " + objectFile.Name + " is not a level's object file: its name holds no \"_bgdat\".");
    }
    RefuseAmbiguousHeaderFile(rom, objectFile, headerName);
    const std::optional<std::int32_t> headerIndex = FindRomFile(rom, headerName);
    if (!headerIndex) throw LevelLoadError(LevelLoadError::Kind::HeaderFileMissing, HeaderFileMissingMessage);
    if (*headerIndex < 1 || static_cast<std::size_t>(*headerIndex) >= rom.RomFiles.size()) {
        throw LevelLoadError(LevelLoadError::Kind::Damaged,
                             "The ROM's name index gives the header file " + headerName + " the index " +
                                 DecimalText(*headerIndex) + ", which is not a file of the ROM.");
    }

    // Everything goes into a fresh level, so that a refused file leaves the open one as it was.
    Level loaded;
    loaded.LevelName = name;
    loaded.ObjectFileIndex = objectFileIndex;
    loaded.HeaderFileIndex = *headerIndex;
    loaded.HeaderName = headerName;
    const std::span<const std::uint8_t> headerBytes = FileBytes(rom, *headerIndex, headerName);
    loaded.HeaderBytes = AreaHeader({headerBytes.begin(), headerBytes.end()});
    ReadSprites(loaded, headerName);
    ReadObjects(loaded, objectFile.Name, ObjectFileContents(rom, objectFileIndex));
    for (LevelObject& object : loaded.LevelObjects) {
        object.Colour = LookUpObjectColour(defs, object.Tile1, object.Tile2);
    }
    level = std::move(loaded);
}

Level ParseLevel(std::span<const std::uint8_t> objectFile, const std::string& objectFileName,
                 std::span<const std::uint8_t> headerFile, const std::string& headerFileName) {
    Level parsed;
    parsed.HeaderBytes = AreaHeader({headerFile.begin(), headerFile.end()});
    ReadSprites(parsed, headerFileName);
    ReadObjects(parsed, objectFileName, objectFile);
    return parsed;
}

void StoreSprite(Level& level, std::size_t index) {
    if (index >= level.LevelSprites.size()) {
        throw std::out_of_range("Sprite " + Count(index + 1) + " does not exist: the level has " +
                                Count(level.LevelSprites.size()) + " sprites");
    }
    // The block offset is read afresh, as the header bytes are what gets saved.
    if (auto change = level.HeaderBytes.SpriteChange(index, level.LevelSprites[index])) {
        level.HeaderBytes.Apply(*change);
    }
}

}  // namespace tessary
