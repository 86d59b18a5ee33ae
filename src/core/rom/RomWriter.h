// Puts changed files back into a DS ROM image: each file stays where it is while it fits its place
// and moves past everything else when it no longer does, with the FAT and header kept in step.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {

// The ROM header's fields the writer keeps in step (offsets from the start of the image).
inline constexpr std::size_t RomCapacityField = 0x14;    // 1 byte: capacity is 128 KiB << value
inline constexpr std::size_t RomUsedSizeField = 0x80;    // 4 bytes: end of the used area
inline constexpr std::size_t RomHeaderCrcField = 0x15E;  // 2 bytes: CRC-16 of bytes 0x000-0x15D
inline constexpr std::size_t RomHeaderReadSize = 0x180;  // the header bytes the planner reads
inline constexpr std::uint64_t RomSignatureBlockSize = 0x88;
inline constexpr std::uint64_t RomMovedFileAlignment = 0x200;

// A file's new bytes, by its RomFiles index (file id + 1).
struct RomReplacement {
    std::int32_t Index = 0;
    std::vector<std::uint8_t> Bytes;
};

// Bytes to write at an offset of the new image.
struct RomWrite {
    std::uint64_t Offset = 0;
    std::vector<std::uint8_t> Bytes;
};

// A stretch of the new image set to FF.
struct RomFill {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

// Bytes the plan was made from; a copy of the image must still hold them for the plan to apply.
struct RomAssumed {
    std::string What;  // "the ROM header", "the FAT entry of file 12", "the place file 12 moves to"
    std::uint64_t Offset = 0;
    std::vector<std::uint8_t> Bytes;
};

// Where a replaced file is placed in the new image.
struct RomNewPlace {
    std::int32_t Index = 0;
    std::uint64_t Start = 0, End = 0;
    bool Moved = false;
};

// What turns the old image into the new one: first the fills, then the writes (later writes
// win), then the image's size set to NewSize (which is never below the old size).
struct RomWritePlan {
    std::vector<RomFill> Fills;
    std::vector<RomWrite> Writes;
    std::uint64_t OldSize = 0;
    std::uint64_t NewSize = 0;
    std::vector<RomNewPlace> Places;  // one per replacement, in their order
    std::vector<RomAssumed> Assumed;
};

// A replacement the image cannot take (its FAT has no entry for the file, the image is too
// short for its header or FAT, a file would end beyond 4 GiB), or bytes the reader cannot deliver.
class RomWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads `count` bytes at `offset` of the old image; throws (any std::exception) when it cannot.
using RomByteReader = std::function<std::vector<std::uint8_t>(std::uint64_t offset, std::size_t count)>;

// Plans the replacements on an image of `imageSize` bytes, read through `read` (the header's
// first RomHeaderReadSize bytes, the FAT, the signature block and the bytes a moved file lands on).
// A file that fits its place (up to the next file's or header region's start after it, or the end
// of the used area; never less than its old size) stays there: its FAT end changes and the bytes it
// no longer uses become FF. Otherwise it moves to the first 0x200 boundary at or past the end of
// the used area, of the signature block (0x88 bytes at that end, neither all 00 nor all FF) and of
// every file and header region; when those bytes within the image are not all FF, to the first
// 0x200 boundary at or past the image's end instead. Its old place becomes FF, its FAT entry gets
// the new place, the used-area end becomes the moved file's end, the signature block follows it,
// the capacity byte grows until the used area fits, and the header CRC is computed again. A header
// that did not change keeps its CRC. Padding beyond the used area is used while it lasts; the image
// grows only when the moved file (and signature block) end beyond it.
// Throws RomWriteError.
// Only FAT entries for which `isNamed(index)` holds (every entry when isNamed is empty) and a
// used-area end within the image count for where everything ends: an unnamed entry or a used
// size pointing far past the image would otherwise move the file gigabytes out.
RomWritePlan PlanRomRewrite(std::uint64_t imageSize, const RomByteReader& read,
                            std::span<const RomReplacement> replacements,
                            const std::function<bool(std::int32_t index)>& isNamed = {});

// The plan applied to an in-memory copy of `image`.
std::vector<std::uint8_t> ApplyRomWritePlan(std::span<const std::uint8_t> image, const RomWritePlan& plan);

// PlanRomRewrite and ApplyRomWritePlan on an in-memory image.
std::vector<std::uint8_t> RewriteRomImage(std::span<const std::uint8_t> image,
                                          std::span<const RomReplacement> replacements);

// The header CRC-16 (initial value 0xFFFF, reflected polynomial 0xA001) of `bytes`.
std::uint16_t RomHeaderCrc(std::span<const std::uint8_t> bytes);

}  // namespace tessary
