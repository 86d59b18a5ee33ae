// Builders of level files and in-memory ROMs for the tests and the fuzz seed maker: object and
// header files from readable records, named files added to a Rom held in memory, and a
// definitions file written to disk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/rom/NitroRom.h"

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

// Adds a named file to an in-memory ROM at the next index (index 0 is added first, unused, when
// the table is empty) and returns its RomFiles index. The offsets say where it would lie in an
// image.
inline std::int32_t AddRomFile(Rom& rom, const std::string& name, std::vector<std::uint8_t> contents,
                               std::int32_t startOffset = 0) {
    if (rom.RomFiles.empty()) rom.RomFiles.emplace_back();
    RomFileEntry entry;
    entry.Name = name;
    entry.StartOffset = startOffset;
    entry.EndOffset = startOffset + static_cast<std::int32_t>(contents.size());
    entry.Contents = std::move(contents);
    rom.RomFiles.push_back(std::move(entry));
    return static_cast<std::int32_t>(rom.RomFiles.size() - 1);
}

// The same for `size` bytes at `data`, as a fuzzer hands them over.
inline std::int32_t AddRomFile(Rom& rom, const std::string& name, const std::uint8_t* data, std::size_t size,
                               std::int32_t startOffset) {
    return AddRomFile(rom, name, std::vector<std::uint8_t>(data, data + size), startOffset);
}

// Writes `folder`/objdef.ini and returns its path.
inline std::filesystem::path WriteDefinitions(const std::filesystem::path& folder, const std::string& text) {
    const std::filesystem::path file = folder / "objdef.ini";
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

}  // namespace tessary::testing
