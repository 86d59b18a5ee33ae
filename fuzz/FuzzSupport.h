// What the fuzz targets share: an invariant check that stops the run, and a ROM built in memory
// from the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/rom/NitroRom.h"
#include "support/AreaRecordsBuilder.h"
#include "support/LevelFiles.h"

namespace tessary::fuzz {

// A broken invariant is a finding: say where, and abort, so that libFuzzer keeps the input.
inline void Check(bool holds, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "Broken invariant at %s:%d\n", file, line);
    std::abort();
}

// A Rom of named files at the root, the n-th at RomFiles index n + 1, built by the ROM builder
// and parsed in memory: the tests' builder.
using testing::RomOfFiles;

// The `size` bytes at `data` as a file's bytes.
inline std::vector<std::uint8_t> FileOf(const std::uint8_t* data, std::size_t size) {
    return std::vector<std::uint8_t>(data, data + size);
}

// The area FuzzRecovery applies recovery files to, and whose edits the seeds record: two objects,
// two sprites and a clean area's records, at RomFiles indexes 1 (objects) and 2 (header).
inline std::vector<testing::NamedRomFile> RecoveryAreaFiles() {
    testing::AreaRecordsBuilder area = testing::CleanArea();
    area.Sprites.push_back({94, 30, 10, {1, 2, 3, 4, 5, 6}});
    area.Sprites.push_back({3, 12, 40, {}});
    return {{"A01_1_bgdat.bin", testing::ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 30, 7, 1, 1}})},
            {"A01_1.bin", area.HeaderFile()}};
}

}  // namespace tessary::fuzz
