// libFuzzer target for the LZ77 decoder: any stream decodes into a buffer of any size without a
// write outside it, exactly as the rules applied one byte at a time decode it.
//
// Input: two bytes (little-endian) give the buffer's size; the rest is the stream. Streams
// whose header gives more than 256 KiB are skipped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "core/gfx/Lz77.h"
#include "support/Lz77Reference.h"

using tessary::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t bufferSize = data[0] | (data[1] << 8);
    const std::span<const std::uint8_t> stream(data + 2, size - 2);
    // Sizes up to the header's 8 MiB decode the same way; larger ones only slow the run down.
    if (tessary::Lz77DecodedSize(stream) > (1 << 18)) return 0;

    constexpr std::size_t guard = 64;
    constexpr std::uint8_t guardByte = 0xA5;
    std::vector<std::uint8_t> buffer(bufferSize + guard, guardByte);
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bufferSize), 0);
    const std::int32_t result =
        tessary::DecompressLZ77(stream, std::span<std::uint8_t>(buffer.data(), bufferSize));
    for (std::size_t i = bufferSize; i < buffer.size(); ++i) Check(buffer[i] == guardByte);

    std::vector<std::uint8_t> expected(bufferSize, 0);
    Check(result == tessary::testing::ReferenceDecompressLZ77(stream, expected));
    Check(result == tessary::Lz77DecodedSize(stream));
    Check(std::equal(expected.begin(), expected.end(), buffer.begin()));
    return 0;
}
