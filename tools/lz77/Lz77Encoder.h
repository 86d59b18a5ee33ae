// An encoder for the DS/GBA BIOS LZ77 format (type 0x10), the compression of the game's palette
// and tile files, so that the tools can write files the editor's decoder reads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessary::tools {

// The largest input the 24-bit size field can carry with its top bit clear (0x7FFFFF bytes).
inline constexpr std::size_t MaxLz77InputSize = 0x7FFFFF;

// Compresses `data` into a type 0x10 stream: the header 0x10 and the 24-bit little-endian size,
// then groups of one flag byte (most significant bit first; a set bit is a back-reference) and up
// to eight literals or two-byte references ((length - 3) << 12 | (distance - 1), big-endian), with
// lengths 3 to 18 and distances 1 to 4096. At each position takes the longest match among the
// nearest 1,024 window positions that share its hash (greedy, so not always the smallest stream).
// Throws std::invalid_argument when `data` holds more than MaxLz77InputSize bytes.
std::vector<std::uint8_t> CompressLZ77(std::span<const std::uint8_t> data);

}  // namespace tessary::tools
