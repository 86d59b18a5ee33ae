// What the fuzz targets share: an invariant check that stops the run, and an in-memory ROM file
// made from the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/rom/NitroRom.h"
#include "support/LevelFiles.h"

namespace tessary::fuzz {

// A broken invariant is a finding: abort, so that libFuzzer keeps the input.
inline void Check(bool holds) {
    if (!holds) std::abort();
}

// A named file holding `size` bytes at `start`, appended to an in-memory ROM: the tests' builder.
using testing::AddRomFile;

}  // namespace tessary::fuzz
