// Header files of any blocks for the tests of the area's records: the 14-entry block table, then
// each block's bytes in block order, block 6 the sprite records and their end record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/LevelFiles.h"

namespace tessary::testing {

// `count` records of `size` bytes, every byte a pattern of its place and `seed`, so that moved
// or mixed records show.
inline std::vector<std::uint8_t> PatternRecords(std::size_t count, std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(count * size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 37 + i / 7);
    return bytes;
}

// The header file of `blocks` (block 6 ignored: the `sprites` and FF FF 00 00 instead).
inline std::vector<std::uint8_t> AreaHeaderFile(const std::array<std::vector<std::uint8_t>, 14>& blocks,
                                                const std::vector<SpriteRecord>& sprites = {}) {
    std::vector<std::uint8_t> bytes(14 * 8);
    const auto put32 = [&bytes](std::size_t at, std::size_t value) {
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    for (std::size_t block = 0; block < 14; ++block) {
        const std::size_t start = bytes.size();
        if (block == 6) {
            for (const SpriteRecord& s : sprites) {
                for (std::uint16_t field : {s.ObjType, s.X, s.Y}) AppendWord(bytes, field);
                bytes.insert(bytes.end(), s.Other.begin(), s.Other.end());
            }
            bytes.insert(bytes.end(), {0xFF, 0xFF, 0, 0});
        } else {
            bytes.insert(bytes.end(), blocks[block].begin(), blocks[block].end());
        }
        put32(block * 8, start);
        put32(block * 8 + 4, bytes.size() - start);
    }
    return bytes;
}

}  // namespace tessary::testing
