// The one open level area: its layout objects, its sprites and its header bytes, loaded from the
// area's object file and header file, and written back into the ROM in place.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "defs/Definitions.h"
#include "rom/NitroRom.h"

namespace tessary {

struct LevelObject {
    std::int16_t X = 0, Y = 0, Width = 0, Height = 0;  // level units, stored 16 bits as two's complement
    std::uint8_t Tile1 = 0, Tile2 = 0;
    tessary::Colour Colour = 0;
};

struct LevelSprite {
    std::int16_t ObjType = 0, X = 0, Y = 0;  // stored 16 bits as two's complement
    std::array<std::uint8_t, 6> OtherBytes{};
    tessary::Colour Colour = 0;
};

// Object and sprite records and the header's sprite block offset.
inline constexpr std::size_t ObjectRecordSize = 10;
inline constexpr std::size_t SpriteRecordSize = 12;
inline constexpr std::size_t SpriteBlockOffsetPosition = 48;  // bytes 48-49 of the header file

struct Level {
    std::vector<LevelObject> LevelObjects;  // 1-based: index 0 exists and is never used
    std::vector<LevelSprite> LevelSprites;  // 1-based: index 0 exists and is never used
    std::vector<std::uint8_t> HeaderBytes;  // the header file's bytes, edited in place
    std::int16_t ObjectCount = 0;
    std::int16_t SpriteCount = 0;
    std::int32_t SpriteBlockOffset = 0;
    std::string LevelName;
    std::int32_t ObjectFileIndex = 0;
    std::int32_t HeaderFileIndex = 0;
};

// Why a level could not be loaded.
class LevelLoadError : public std::runtime_error {
public:
    enum class Kind {
        HeaderFileMissing,  // the ROM has no header file for this object file
        Damaged,            // one of the two files cannot be read as a level
    };
    LevelLoadError(Kind kind, const std::string& message) : std::runtime_error(message), ErrorKind(kind) {}
    Kind ErrorKind;
};

// The message the editor shows, and the program's end that follows, when the header file is missing.
inline constexpr const char* HeaderFileMissingMessage =
    "Your ROM is most likely corrupted.. The level header file for this level could not be found. "
    "Please try again using a clean ROM!";

// The header file's name for an object file's name: every "_bgdat" removed.
std::string HeaderFileName(const std::string& objectFileName);

// Loads the area whose object file has RomFiles index `objectFileIndex` from the in-memory
// Contents (never from the ROM file), colouring every object from the definitions file.
// On failure throws LevelLoadError and leaves `level` as it was. Never reads outside Contents.
void LoadLevel(Level& level, const Rom& rom, Definitions& defs, std::int32_t objectFileIndex,
               const std::string& name);

// Writes LevelSprites(index) (1-based) back into HeaderBytes at the sprite block offset stored
// in HeaderBytes. Throws std::out_of_range when the index or the record lies outside the level.
void StoreSprite(Level& level, std::int16_t index);

// Why a save was refused or failed. Nothing was written when Refused is true; otherwise the
// write itself failed part-way and the message says so.
class LevelSaveError : public std::runtime_error {
public:
    enum class Kind {
        RomMissing,    // no file at RomPath any more
        Refused,       // a check failed before the first byte was written
        WriteFailed,   // the operating system reported a failure while writing
    };
    LevelSaveError(Kind kind, const std::string& message) : std::runtime_error(message), ErrorKind(kind) {}
    Kind ErrorKind;
};

inline constexpr const char* RomMissingAtSaveMessage =
    "The ROM has been renamed, moved or deleted since it was opened in Tessary Editor.\n"
    "The level cannot be saved.";

// Writes the object table and HeaderBytes over the two files' bytes in the ROM file at
// rom.RomPath and refreshes both files' Contents. Every check runs before the first byte is
// written (ROM still there, writable, object table fits, header size unchanged, the ROM still
// holds the bytes last loaded or saved there); no byte outside the two files changes.
// Throws LevelSaveError.
void SaveLevel(const Level& level, Rom& rom);

// "Successfully saved level A01_1_bgdat.bin with 54 objects and 12 enemies/sprites!"
std::string SaveSuccessMessage(const Level& level, const Rom& rom);

}  // namespace tessary
