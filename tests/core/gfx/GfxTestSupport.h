// Builders for the graphics tests: hand-made LZ77 streams, palette files and an in-memory ROM
// with named files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/rom/NitroRom.h"
#include "support/LevelFiles.h"

namespace tessary::testing {

using Bytes = std::vector<std::uint8_t>;

// A stream that holds `data` as literals only: the header (type `type`, the size), then groups
// of a 00 flag byte and up to eight bytes.
inline Bytes Lz77Literals(const Bytes& data, std::uint8_t type = 0x10) {
    const auto size = static_cast<std::uint32_t>(data.size());
    Bytes stream = {type, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                    static_cast<std::uint8_t>(size >> 16)};
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i % 8 == 0) stream.push_back(0x00);
        stream.push_back(data[i]);
    }
    return stream;
}

// A compressed palette file of these 16-bit colours, little-endian.
inline Bytes PaletteFile(const std::vector<std::uint16_t>& colours) {
    Bytes data;
    for (const std::uint16_t c : colours) {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return Lz77Literals(data);
}

// Adds a named file at the next index (index 0 stays unused) and returns its index.
inline std::int32_t AddFile(Rom& rom, const std::string& name, Bytes contents) {
    return AddRomFile(rom, name, std::move(contents));
}

}  // namespace tessary::testing
