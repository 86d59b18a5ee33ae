// The DS ROM's own file system: the file-name table (FNT) and file-allocation table (FAT)
// read once from the image, with every named file's bytes kept in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessary {

struct RomFileEntry {
    std::vector<std::uint8_t> Contents;  // EndOffset - StartOffset bytes; empty for unnamed files
    std::string Name;                    // as stored in the FNT, without any folder part
    std::int32_t StartOffset = 0;        // byte offset of the file's first byte in the image
    std::int32_t EndOffset = 0;          // one past the file's last byte
};

// The open ROM. A file's index in RomFiles is its file id + 1; index 0 and every index that
// no name reached stay empty.
struct Rom {
    std::vector<RomFileEntry> RomFiles;
    std::unordered_map<std::string, std::int32_t> RomFileIndex;  // exact, case-sensitive names
    std::filesystem::path RomPath;
    bool RomLoaded = false;
};

// A malformed or unreadable ROM. Number identifies the kind of failure (RomErrorNumber) and
// what() describes it in words, for "An error #N occured while loading the ROM:".
class RomError : public std::runtime_error {
public:
    RomError(int number, const std::string& description)
        : std::runtime_error(description), Number(number) {}
    int Number;
};

// The numbers RomError carries.
enum RomErrorNumber : int {
    RomErrorOpen = 1,               // the file exists but cannot be opened
    RomErrorRead = 2,               // reading the file failed
    RomErrorHeader = 3,             // the image is too short to hold the header fields 0x40-0x4F
    RomErrorFntBeyondEnd = 4,       // the FNT main table lies (partly) beyond the end of the file
    RomErrorFolderCount = 5,        // the root's folder count is 0 or above 32767
    RomErrorSubtable = 6,           // a subtable starts or runs beyond the end of the file
    RomErrorFileIndex = 7,          // a file index beyond 32767
    RomErrorFatBeyondEnd = 8,       // the FAT lies (partly) beyond the end of the file
    RomErrorFileOffsets = 9,        // a file's offsets are beyond the image or end before they start
    RomErrorTooLarge = 10,          // the image is larger than signed 32-bit offsets can address
    RomErrorOverlap = 11,           // the named files add up to more bytes than the image holds
};

// Reads the ROM at `path` and rebuilds `rom`. The tables are emptied first, whatever happens.
// A missing file leaves RomLoaded false and RomPath unchanged, without an error. Otherwise
// RomLoaded becomes true, RomPath the path, and the image is read in one go and parsed with
// ParseRomFileSystem. Throws RomError when the file cannot be read or its tables are malformed.
void LoadRomFileSystem(Rom& rom, const std::filesystem::path& path);

// Parses the FNT and FAT of an in-memory image into rom.RomFiles and rom.RomFileIndex and
// copies every named file's bytes. Never reads outside `image`, always terminates, and
// allocates at most about the image's size; throws RomError on malformed tables.
void ParseRomFileSystem(Rom& rom, std::span<const std::uint8_t> image);

// The RomFiles index of the file with this exact name, if the ROM has one.
std::optional<std::int32_t> FindRomFile(const Rom& rom, std::string_view name);

}  // namespace tessary
