// libFuzzer target for BPS patches: any patch bytes are read and applied to a small source without
// a read outside either buffer, a patch either applies to exactly its target's size and CRC-32 or
// is refused, and a patch made from the source and the fuzzed bytes turns one into the other.
//
// Input: one byte gives the source's size; the source's bytes follow, then the patch. The patch
// is tried as it is and with its source and patch CRC-32s set right, so that the fuzzer gets past
// them to the actions. Patches of targets over 1 MiB are skipped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "core/patch/Bps.h"

using tessary::fuzz::Check;

namespace {

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void TryPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
    tessary::PatchInfo info;
    try {
        info = tessary::ReadPatchInfo(patch);
    } catch (const tessary::PatchError&) {
        return;
    }
    if (info.TargetSize > (1u << 20)) return;
    try {
        const std::vector<std::uint8_t> target = tessary::ApplyPatch(source, patch);
        Check(target.size() == info.TargetSize);
        Check(tessary::Crc32(target) == info.TargetCrc);
        Check(source.size() == info.SourceSize);
    } catch (const tessary::PatchError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t sourceSize = std::min<std::size_t>(data[0], size - 1);
    const std::span<const std::uint8_t> source(data + 1, sourceSize);
    const std::span<const std::uint8_t> rest(data + 1 + sourceSize, size - 1 - sourceSize);

    TryPatch(source, rest);
    if (rest.size() >= 12) {
        std::vector<std::uint8_t> fixed(rest.begin(), rest.end());
        PutLe32(fixed, fixed.size() - 12, tessary::Crc32(source));
        PutLe32(fixed, fixed.size() - 4, tessary::Crc32(std::span(fixed).first(fixed.size() - 4)));
        TryPatch(source, fixed);
    }

    const std::vector<std::uint8_t> made = tessary::CreatePatch(source, rest);
    Check(tessary::ApplyPatch(source, made) == std::vector<std::uint8_t>(rest.begin(), rest.end()));
    return 0;
}
