// What the fuzz targets share: an invariant check that stops the run, and a ROM built in memory
// from the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/rom/NitroRom.h"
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

}  // namespace tessary::fuzz
