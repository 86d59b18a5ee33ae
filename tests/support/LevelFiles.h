// Builders of level files and ROMs for the tests, fuzz targets and benchmarks: object and header
// files from readable records, ROM images of named files built by the ROM builder and parsed in
// memory, and a definitions file written to disk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/rom/NitroRom.h"
#include "rombuilder/RomBuilder.h"

namespace tessary::testing {

struct ObjectRecord {
    std::uint8_t Tile1 = 0, Tile2 = 0;
    std::uint16_t X = 0, Y = 0, Width = 0, Height = 0;  // the stored 16 bits
};

struct SpriteRecord {
    std::uint16_t ObjType = 0, X = 0, Y = 0;  // the stored 16 bits
    std::array<std::uint8_t, 6> Other{};
};

// Appends `value` little-endian.
inline void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The records, then FF FF.
inline std::vector<std::uint8_t> ObjectFile(const std::vector<ObjectRecord>& records) {
    std::vector<std::uint8_t> bytes;
    for (const ObjectRecord& r : records) {
        bytes.push_back(r.Tile1);
        bytes.push_back(r.Tile2);
        for (std::uint16_t field : {r.X, r.Y, r.Width, r.Height}) AppendWord(bytes, field);
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return bytes;
}

// A header file of `blockOffset` bytes of settings (a fixed byte pattern, the block offset at
// bytes 48-49), then the sprite block ended by FF FF, then `trailing` bytes of pattern.
inline std::vector<std::uint8_t> HeaderFile(const std::vector<SpriteRecord>& sprites,
                                            std::uint16_t blockOffset = 244, std::size_t trailing = 6) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < blockOffset; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    if (bytes.size() >= 50) {
        bytes[48] = static_cast<std::uint8_t>(blockOffset & 0xFF);
        bytes[49] = static_cast<std::uint8_t>(blockOffset >> 8);
    }
    for (const SpriteRecord& s : sprites) {
        for (std::uint16_t field : {s.ObjType, s.X, s.Y}) AppendWord(bytes, field);
        bytes.insert(bytes.end(), s.Other.begin(), s.Other.end());
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    for (std::size_t i = 0; i < trailing; ++i) bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
    return bytes;
}

// A header file laid out as the game's: a block table of 14 entries (a 32-bit offset and a 32-bit
// size each) at the start, blocks 0-5 sharing the settings bytes up to the sprite block at
// `blockOffset` (a pattern as in HeaderFile, the block offset at bytes 48-49), block 6 the sprite
// records and the FF FF FF FF end record (its size counting the end record when
// `sizeCountsEnd`), blocks 7-13 of `trailingBlock` pattern bytes each behind it.
inline std::vector<std::uint8_t> TabledHeaderFile(const std::vector<SpriteRecord>& sprites,
                                                  bool sizeCountsEnd = true, std::uint16_t blockOffset = 256,
                                                  std::size_t trailingBlock = 8) {
    constexpr std::size_t TableSize = 14 * 8;
    std::vector<std::uint8_t> bytes = HeaderFile(sprites, blockOffset, 0);
    bytes.insert(bytes.end(), {0xFF, 0xFF});  // the end record's second half
    const std::size_t spritesEnd = bytes.size();
    for (std::size_t i = 0; i < 7 * trailingBlock; ++i) bytes.push_back(static_cast<std::uint8_t>(0xB0 + i));
    const auto put32 = [&bytes](std::size_t at, std::size_t value) {
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const auto putBlock = [&put32](std::size_t block, std::size_t offset, std::size_t size) {
        put32(block * 8, offset);
        put32(block * 8 + 4, size);
    };
    const std::size_t leading = (blockOffset - TableSize) / 6;
    for (std::size_t block = 0; block < 6; ++block) putBlock(block, TableSize + block * leading, leading);
    putBlock(6, blockOffset, spritesEnd - blockOffset - (sizeCountsEnd ? 0 : 4));
    for (std::size_t block = 7; block < 14; ++block) {
        putBlock(block, spritesEnd + (block - 7) * trailingBlock, trailingBlock);
    }
    return bytes;
}

// A header file with the game's own layout: the block table, block 0 (one 0x20-byte record) at
// 0x70, `cameras` 0x18-byte camera records, one 0x14-byte record in each of blocks 2-4, `entrances`
// 0x14-byte entrances, the sprite records and their FF FF end record, one 0x10-byte view, one
// 0x0C-byte zone, and blocks 9-13 empty at the end. With one camera and one entrance the header
// editor's fields lie at the fixed offsets of the game's usual layout. Every byte outside the table
// and the sprite records is a pattern of its offset, so that moved bytes show.
inline std::vector<std::uint8_t> GameLayoutHeaderFile(const std::vector<SpriteRecord>& sprites,
                                                      std::size_t cameras = 1, std::size_t entrances = 1) {
    constexpr std::size_t TableSize = 14 * 8;
    const std::size_t sizes[14] = {0x20,
                                   cameras * 0x18,
                                   0x14,
                                   0x14,
                                   0x14,
                                   entrances * 0x14,
                                   sprites.size() * 12 + 4,
                                   0x10,
                                   0x0C,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0};
    std::vector<std::uint8_t> bytes(TableSize);
    const auto put32 = [&bytes](std::size_t at, std::size_t value) {
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    for (std::size_t block = 0; block < 14; ++block) {
        put32(block * 8, bytes.size());
        put32(block * 8 + 4, sizes[block]);
        if (block == 6) {
            for (const SpriteRecord& s : sprites) {
                for (std::uint16_t field : {s.ObjType, s.X, s.Y}) AppendWord(bytes, field);
                bytes.insert(bytes.end(), s.Other.begin(), s.Other.end());
            }
            bytes.insert(bytes.end(), {0xFF, 0xFF, 0, 0});
            continue;
        }
        for (std::size_t i = 0; i < sizes[block]; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bytes.size() * 5 + 1));
    }
    return bytes;
}

// A file of a ROM image: its name and bytes.
struct NamedRomFile {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};

// The image the ROM builder makes of `files`, all in the root folder in this order: the n-th
// (from 0) gets file id n, so RomFiles index n + 1.
inline tools::BuiltRom BuildRomOfFiles(const std::vector<NamedRomFile>& files,
                                       const tools::RomBuildOptions& options = {}) {
    tools::RomFolder root;
    for (const NamedRomFile& file : files) root.AddFile(file.Name, file.Bytes);
    return tools::BuildRom(root, options);
}

// A Rom parsed from BuildRomOfFiles(files) in memory.
inline Rom RomOfFiles(const std::vector<NamedRomFile>& files) {
    Rom rom;
    ParseRomFileSystem(rom, BuildRomOfFiles(files).Image);
    return rom;
}

// The bytes of file `index` that RomFileBytes has read and the Rom keeps, none when it has not read
// them: what a check that nothing was read or re-read afresh compares.
inline std::vector<std::uint8_t> KeptContents(const Rom& rom, std::size_t index) {
    const auto kept = rom.FileContents.find(static_cast<std::int32_t>(index));
    return kept == rom.FileContents.end() ? std::vector<std::uint8_t>{} : kept->second;
}

// The files of a Rom made by RomOfFiles or AddRomFile, with their bytes, in index order.
inline std::vector<NamedRomFile> RomFilesOf(const Rom& rom) {
    std::vector<NamedRomFile> files;
    for (std::size_t n = 1; n < rom.RomFiles.size() && !rom.RomFiles[n].Name.empty(); ++n) {
        const std::span<const std::uint8_t> bytes = RomFileBytes(rom, static_cast<std::int32_t>(n));
        files.push_back({rom.RomFiles[n].Name, {bytes.begin(), bytes.end()}});
    }
    for (std::size_t n = files.size() + 1; n < rom.RomFiles.size(); ++n) {
        if (!rom.RomFiles[n].Name.empty()) throw std::logic_error("not a Rom of root files in index order");
    }
    return files;
}

// Adds a named file to a Rom made by RomOfFiles or AddRomFile (or an empty one) at the next index,
// index 1 for the first, and returns its RomFiles index: the image is built again with the ROM's
// files and this one, and parsed in memory. RomPath and RomLoaded are left alone.
inline std::int32_t AddRomFile(Rom& rom, const std::string& name, std::vector<std::uint8_t> contents) {
    std::vector<NamedRomFile> files = RomFilesOf(rom);
    files.push_back({name, std::move(contents)});
    ParseRomFileSystem(rom, BuildRomOfFiles(files).Image);
    return static_cast<std::int32_t>(files.size());
}

// Patches the 4 bytes at `offset` of the image of a Rom parsed in memory to `value`
// (little-endian) and parses the patched image again: a damaged shape made in the image itself.
// Throws RomError when the patched tables are malformed, std::out_of_range when the image has no
// such bytes.
inline void PatchRomImageLong(Rom& rom, std::uint64_t offset, std::uint32_t value) {
    const std::span<const std::uint8_t> held =
        rom.Source ? rom.Source->InMemory() : std::span<const std::uint8_t>();
    std::vector<std::uint8_t> image(held.begin(), held.end());
    for (std::size_t i = 0; i < 4; ++i) image.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    ParseRomFileSystem(rom, image);
}

// Writes `folder`/objdef.ini and returns its path.
inline std::filesystem::path WriteDefinitions(const std::filesystem::path& folder, const std::string& text) {
    const std::filesystem::path file = folder / "objdef.ini";
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

}  // namespace tessary::testing
