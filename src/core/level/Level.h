// The one open level area: its layout objects, its sprites and its header bytes, loaded from the
// area's object file and header file, and written back into the ROM.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/gfx/Graphics.h"
#include "core/level/AreaHeader.h"
#include "core/level/LevelItems.h"
#include "core/rom/NitroRom.h"
#include "core/rom/SafeSave.h"

namespace tessary {

// The open area. The tables are 0-based and their sizes are the counts; the numbers users see
// ("Object 3", the list captions) are 1-based, index + 1. The header file's bytes are HeaderBytes,
// which alone knows their layout; LevelSprites is its sprite block decoded (and coloured), kept in
// step with it by every edit.
struct Level {
    std::vector<LevelObject> LevelObjects;
    std::vector<LevelSprite> LevelSprites;
    AreaHeader HeaderBytes;
    std::string LevelName;
    std::int32_t ObjectFileIndex = 0;
    std::int32_t HeaderFileIndex = 0;
    std::string HeaderName;  // the header file's name, for messages ("A01_1.bin"); set by LoadLevel
    bool operator==(const Level&) const = default;

    std::size_t ObjectCount() const { return LevelObjects.size(); }
    std::size_t SpriteCount() const { return LevelSprites.size(); }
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

// Loads the area whose object file has RomFiles index `objectFileIndex` from the two files' bytes
// (RomFileBytes), colouring every object from the definitions file (the list captions are
// GetItemCaptions' work). On failure throws LevelLoadError and leaves `level` as it was:
// HeaderFileMissing, with HeaderFileMissingMessage, when the ROM has no header file for it;
// Damaged, naming the file and the fault, when the index names no file, the name holds no
// "_bgdat", the ROM lists the name more than once (its header file, found by name, may then be
// another folder's), either file cannot be read as a level (too short for its object count or for
// a header, more than 32767 objects or sprites, a sprite block outside the header or without its
// FF FF end record), or its bytes cannot be read from the ROM file (changed or cut short since it
// was opened). Never reads outside the files' bytes. The graphics are not loaded here: whoever
// opens a level for display loads them too (LoadGraphics).
void LoadLevel(Level& level, const Rom& rom, const Definitions& defs, std::int32_t objectFileIndex,
               const std::string& name);

// Reads the bytes of a level's two files as LoadLevel does: the objects (their count derived from
// the object file's size), HeaderBytes and the sprites. Nothing else is set:
// no colours, names or file indexes. Throws LevelLoadError (Damaged) naming the file and the fault,
// as LoadLevel does. Never reads outside the two spans.
Level ParseLevel(std::span<const std::uint8_t> objectFile, const std::string& objectFileName,
                 std::span<const std::uint8_t> headerFile, const std::string& headerFileName);

// Writes LevelSprites[index] (0-based) back into HeaderBytes at the sprite block offset stored
// in bytes 48-49, read afresh: ObjType, X and Y as their 16-bit patterns, then the six
// OtherBytes (EncodeSprite). Throws std::out_of_range, writing nothing, when the index lies
// outside the table or the record outside HeaderBytes.
void StoreSprite(Level& level, std::size_t index);

// Why a save was refused or failed. Nothing was written for RomMissing and Refused; for
// WriteFailed writing the new image failed part-way, the message says so, and the ROM and the Rom
// stay as they were.
class LevelSaveError : public std::runtime_error {
public:
    enum class Kind {
        RomMissing,    // no file at RomPath any more
        Refused,       // a check failed before the first byte was written
        BackupFailed,  // no backup of the ROM could be made, so nothing was written
        WriteFailed,   // the operating system reported a failure while writing
    };
    LevelSaveError(Kind kind, const std::string& message) : std::runtime_error(message), ErrorKind(kind) {}
    Kind ErrorKind;
};

inline constexpr const char* RomMissingAtSaveMessage =
    "The ROM has been renamed, moved or deleted since it was opened in Tessary Editor.\n"
    "The level cannot be saved.";

// Saves the level into the ROM file at rom.RomPath. The object file's new bytes: the object table
// (its records in table order, then FF FF) over the old file's first bytes when the table
// fits the old file and its count is the count the old file loads as (the rest of the file
// stays), otherwise exactly the table; the header file's new bytes are HeaderBytes. The ROM
// writer (PlanRomRewrite) keeps each file in its place while it fits and moves it past everything
// else otherwise; the new image goes to disk through SaveRomFile (a temporary copy renamed over
// the ROM, with a backup as `options` says), and the Rom is then read again from it
// (LoadRomFileSystem), so that offsets and bytes are the new image's.
// Every check runs before the first byte is written, in this order: a file is still at RomPath
// (else RomMissing, with RomMissingAtSaveMessage); the two files share no byte with each other,
// with any other named file or with a region of the ROM header (RomHeaderRegions; files of no
// bytes overlap nothing); the bytes as they would be written read back (ParseLevel) as exactly the
// edited level: the same objects, the same sprites (ObjType, X, Y, OtherBytes) and the same seven
// header fields; the ROM can be opened for reading and writing; the ROM on disk still has the
// header's table fields (bytes 0x40-0x4F) and the two files' FAT entries it was parsed with and
// holds at both files' offsets their bytes (else another program changed it); the places the files are
// written to overlap nothing either; and the copy of the image still holds every byte the plan was made from.
// Every refusal is Refused and names the file and the fault. Throws LevelSaveError; leaves any "modified"
// flag to the caller. Returns NothingToSave, having written nothing, when the two files' new bytes are their
// old ones.
SaveOutcome SaveLevel(const Level& level, Rom& rom, const SaveOptions& options = {});

// The level's two files as SaveLevel writes them (the object file first, then the header file),
// after every check SaveLevel makes of them before it writes: for a save of several areas in one
// ReplaceRomFiles. Throws LevelSaveError (Refused) as SaveLevel does.
std::vector<RomFileChange> LevelFileChanges(const Level& level, const Rom& rom);

// Writes the ROM with the level in it to a new file at `copyPath` and leaves the ROM at rom.RomPath
// and its backups alone: the ROM file is copied to `copyPath` (replacing a file there; the copy is
// made writable for its owner), the copy opened as a Rom of its own and the level saved into it as
// SaveLevel does, without backups. The copy must list the level's two files where `rom` has them
// (else Refused: the ROM changed since it was opened). Throws LevelSaveError as SaveLevel does;
// RomMissing when there is no ROM at rom.RomPath, WriteFailed when the copy cannot be made. A
// copy that fails is removed.
void WriteLevelCopy(const Level& level, const Rom& rom, const std::filesystem::path& copyPath);

// What the programs say when a save found nothing to write (SaveOutcome::NothingToSave).
inline constexpr const char* NothingToSaveMessage = "Nothing to save: the level is unchanged.";

// "Successfully saved level A01_1_bgdat.bin with 54 objects and 12 enemies/sprites!"
std::string SaveSuccessMessage(const Level& level, const Rom& rom);

}  // namespace tessary
