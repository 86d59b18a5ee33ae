// The DS/GBA BIOS LZ77 decoder (type 0x10) for the game's compressed palette and tile files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/rom/NitroRom.h"

namespace tessary {

// The decoded size a stream's 4-byte header gives (bytes 1 to 3, little-endian); 0 for a stream
// shorter than its header or whose byte 3 is 0x80 or more. The type byte 0 is not checked.
std::int32_t Lz77DecodedSize(std::span<const std::uint8_t> input);

// Decodes `input` into `output`, which the caller has sized (and zeroed) and which is never grown.
// Exactly Lz77DecodedSize(input) bytes are counted down, whatever the input; a step that would
// read before the output's start or past the input's end, or write past the output's end, is
// dropped as the decoder's rules say. Never reads or writes outside the two spans. Returns the
// decoded size.
std::int32_t DecompressLZ77(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);
// The size a stream's header declares, read as the unsigned 24 bits it is (up to 16 MiB - 1);
// nothing for a stream shorter than its header. The type byte 0 is not checked.
std::optional<std::uint32_t> Lz77DeclaredSize(std::span<const std::uint8_t> input);
// Decodes all Lz77DeclaredSize(input) bytes (none for a stream shorter than its header) by the rules
// of DecompressLZ77 into a zeroed buffer of that size.
std::vector<std::uint8_t> DecompressWholeLZ77(std::span<const std::uint8_t> input);
// The same on the bytes of the ROM file at RomFiles index `index` (RomFileBytes, which throws
// RomError when they cannot be read).
std::int32_t DecompressLZ77(const Rom& rom, std::int32_t index, std::span<std::uint8_t> output);

// Returns the variable's value, then adds the step to it.
template <typename T, typename U>
T FetchAndAdd(T& variable, U step) {
    const T value = variable;
    variable = static_cast<T>(variable + step);
    return value;
}

}  // namespace tessary
