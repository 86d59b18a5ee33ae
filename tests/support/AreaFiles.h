// Builders of area header files from the bytes of each block, for the tests of the area records:
// the block table written from the blocks' sizes, the blocks one after the other behind it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/LevelFiles.h"

namespace tessary::testing {

// The bytes of one block (block 6: the sprite records and their end record, SpriteBlock).
using AreaBlocks = std::array<std::vector<std::uint8_t>, 14>;

// The sprite records and the FF FF 00 00 end record.
inline std::vector<std::uint8_t> SpriteBlock(const std::vector<SpriteRecord>& sprites = {}) {
    std::vector<std::uint8_t> bytes;
    for (const SpriteRecord& s : sprites) {
        for (std::uint16_t field : {s.ObjType, s.X, s.Y}) AppendWord(bytes, field);
        bytes.insert(bytes.end(), s.Other.begin(), s.Other.end());
    }
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0, 0});
    return bytes;
}

// `count` records of `size` bytes, record r's byte i being (seed + r * 16 + i) mod 256, so that
// every record and every byte differ.
inline std::vector<std::uint8_t> PatternRecords(std::size_t count, std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t r = 0; r < count; ++r) {
        for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(seed + r * 16 + i));
    }
    return bytes;
}

// The header file: the 14-entry table, then the blocks in table order, each entry the offset and
// size of its block. Block 6 starts where bytes 48-49 (its entry's offset) say.
inline std::vector<std::uint8_t> AreaHeaderFile(const AreaBlocks& blocks) {
    std::vector<std::uint8_t> bytes(14 * 8);
    const auto put32 = [&bytes](std::size_t at, std::size_t value) {
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        put32(block * 8, bytes.size());
        put32(block * 8 + 4, blocks[block].size());
        bytes.insert(bytes.end(), blocks[block].begin(), blocks[block].end());
    }
    return bytes;
}

}  // namespace tessary::testing
