// What the fuzz targets share: an invariant check that stops the run, and an in-memory ROM file
// made from the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/rom/NitroRom.h"

namespace tessary::fuzz {

// A broken invariant is a finding: abort, so that libFuzzer keeps the input.
inline void Check(bool holds) {
    if (!holds) std::abort();
}

// Appends a named file holding `size` bytes at `start` to `rom` (index 0 is added first when the
// table is empty) and returns its RomFiles index.
inline std::int32_t AddRomFile(Rom& rom, const char* name, const std::uint8_t* data, std::size_t size,
                               std::int32_t start) {
    if (rom.RomFiles.empty()) rom.RomFiles.emplace_back();
    RomFileEntry& entry = rom.RomFiles.emplace_back();
    entry.Name = name;
    entry.StartOffset = start;
    entry.EndOffset = start + static_cast<std::int32_t>(size);
    entry.Contents.assign(data, data + size);
    const auto index = static_cast<std::int32_t>(rom.RomFiles.size() - 1);
    rom.RomFileIndex[name] = index;
    return index;
}

}  // namespace tessary::fuzz
