// Builds small DS ROM images for tests, fuzz seeds, benchmarks and the sample ROM: the four
// header fields at 0x40-0x4F, the file-name table, the file-allocation table and the file data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessary::tools {

// One folder of the tree. Files and folders appear in the FNT subtable in the order given here,
// files first, then folders.
struct RomFolder {
    struct File {
        std::string Name;
        std::vector<std::uint8_t> Data;
    };
    std::string Name;  // ignored for the root
    std::vector<File> Files;
    std::vector<RomFolder> Folders;

    // Convenience: adds a file and returns *this.
    RomFolder& AddFile(std::string name, std::vector<std::uint8_t> data);
    // Adds a sub-folder and returns a reference to it (valid until the next AddFolder here).
    RomFolder& AddFolder(std::string name);
};

struct RomBuildOptions {
    // File ids below this are left to unnamed files (like the overlays of a real game); the
    // root's first file then has this id. Unnamed ids get FAT entries of 0/0.
    std::uint16_t FirstFileId = 0;
    // The file id whose FAT entry is written as FF FF FF FF (start) 00 00 00 00 (end), which
    // ends the reader's FAT walk there.
    std::optional<std::uint16_t> TerminateFatAtFileId;
    // File ids whose FAT end offset is written as 0.
    std::vector<std::uint16_t> ZeroEndOffsetFileIds;
    // Unnamed file ids left before a folder's first file, by folder number (0 the root, then
    // breadth-first), so that folders' FirstFileIds have gaps. Unnamed ids get FAT entries of 0/0.
    std::map<std::uint16_t, std::uint16_t> UnusedIdsBeforeFolder;
    // Writes the FNT subtables in reverse folder order (the main table's stored subtable
    // offsets still point at the right places), as some rebuilt ROMs have them.
    bool ReverseSubtables = false;
    // Alignment of each file's data in the image (0 or 1: none).
    std::uint32_t DataAlignment = 4;
    // Total image size; the image is padded with 0xFF up to it (never cut). 0: no padding.
    std::uint32_t PadToSize = 0;
    // Fills the header fields a cartridge image carries beyond the tables: the end of the used area
    // at 0x80 (the end of the last file), the capacity byte at 0x14 (the smallest n with
    // 128 KiB << n holding the used area and the signature block) and the header CRC-16 at 0x15E.
    bool WriteHeaderSizes = false;
    // Bytes placed right after the used area, as a signed image carries its 0x88-byte signature
    // block there; they count towards the image size but not towards the used area.
    std::vector<std::uint8_t> SignatureBlock;
};

// The built image and where everything went, so that tests can check offsets.
struct BuiltRom {
    std::vector<std::uint8_t> Image;
    std::uint32_t FntOffset = 0, FntSize = 0, FatOffset = 0, FatSize = 0;
    struct Placed {
        std::string Path;  // "folder/sub/name"
        std::uint16_t FileId = 0;
        std::uint32_t StartOffset = 0, EndOffset = 0;
    };
    std::vector<Placed> Files;  // in file-id order

    // Where the named file went; throws std::out_of_range if there is no such file.
    const Placed& Find(const std::string& path) const;
};

// Builds the image. Folder ids are 0xF000 + n in breadth-first order as on real cartridges;
// file ids are handed out folder by folder in the same order. Layout: a 0x200-byte header region
// (title, game code, and the table fields at 0x40-0x4F), the FNT at 0x200, the FAT after it
// (4-aligned), then the file data; gaps and padding are 0xFF.
// Throws std::invalid_argument for a name of 0 or more than 127 bytes or an option naming a file
// id the image does not have, and std::length_error for more than 4096 folders, file ids beyond
// 0xFFFF or an image beyond 4 GiB.
BuiltRom BuildRom(const RomFolder& root, const RomBuildOptions& options = {});

// The header CRC-16 of a DS ROM (initial value 0xFFFF, reflected polynomial 0xA001) of `bytes`.
std::uint16_t HeaderCrc16(const std::vector<std::uint8_t>& bytes, std::size_t count);

// Writes bytes to a file, throwing std::runtime_error on failure.
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Reads a whole file, throwing std::runtime_error on failure.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace tessary::tools
