// Patches in the BPS form the ROM-hacking community shares mods in: "BPS1", the source, target
// and metadata sizes as variable-length numbers, the metadata, the actions (source-read,
// target-read, source-copy, target-copy; the copies with signed relative offsets), and the
// CRC-32s of the source, the target and the patch itself at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// A patch that cannot be read or applied, or a base it does not fit; what() says which and why
// ("The base ROM's CRC-32 is 1A2B3C4D, the patch was made for 5E6F7A8B.").
class PatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// CRC-32 (the zlib/PNG polynomial) of `bytes`.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// What a patch's header and footer say.
struct PatchInfo {
    std::uint64_t SourceSize = 0, TargetSize = 0;
    std::string Metadata;  // as stored (usually XML or empty)
    std::uint32_t SourceCrc = 0, TargetCrc = 0, PatchCrc = 0;
};

// Reads a patch's header and footer; checks its own CRC-32 and that its actions stay inside the
// patch. Throws PatchError for a patch that is damaged.
PatchInfo ReadPatchInfo(std::span<const std::uint8_t> patch);

// A patch that turns `source` into `target`: matches are looked for anywhere in the source and
// in the target written so far, so that moved data costs a few bytes.
std::vector<std::uint8_t> CreatePatch(std::span<const std::uint8_t> source,
                                      std::span<const std::uint8_t> target, std::string_view metadata = {});

// The target `patch` makes of `source`. Throws PatchError, before anything is returned, for a
// source of another size or CRC-32 (the message gives both), a damaged patch (its CRC-32, an
// action running past the end of the source, the target or the patch), or a target whose CRC-32
// is not the patch's.
std::vector<std::uint8_t> ApplyPatch(std::span<const std::uint8_t> source,
                                     std::span<const std::uint8_t> patch);

}  // namespace tessary
