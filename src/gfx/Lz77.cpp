// The DS/GBA BIOS LZ77 decoder, with the rules that keep every step inside its arrays.
#include "gfx/Lz77.h"

namespace tessary {

std::int32_t Lz77DecodedSize(std::span<const std::uint8_t> input) {
    if (input.size() < 4 || input[3] >= 0x80) return 0;
    return static_cast<std::int32_t>(input[1] | (input[2] << 8) | (input[3] << 16));
}

std::int32_t DecompressLZ77(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    const std::int32_t decodedSize = Lz77DecodedSize(input);
    const auto inputSize = static_cast<std::int64_t>(input.size());
    const auto outputSize = static_cast<std::int64_t>(output.size());
    std::int64_t in = 4, out = 0, remaining = decodedSize;
    // A flag byte past the input's end is not read: the one read before stays in use (0 at first).
    std::uint8_t flags = 0, b0 = 0, b1 = 0;
    while (remaining > 0) {
        if (in < inputSize) flags = input[static_cast<std::size_t>(in)];
        ++in;
        for (int bit = 7; bit >= 0 && remaining > 0; --bit) {
            if ((flags & (1 << bit)) == 0) {
                // Literal: a byte past the input's end writes nothing and does not advance the output.
                if (in < inputSize) {
                    if (out < outputSize) output[static_cast<std::size_t>(out)] = input[static_cast<std::size_t>(in)];
                    ++out;
                }
                ++in;
                --remaining;
                continue;
            }
            // A reference not wholly inside the input is not read: the one read before stays.
            if (in + 1 < inputSize) {
                b0 = input[static_cast<std::size_t>(in)];
                b1 = input[static_cast<std::size_t>(in + 1)];
            }
            in += 2;
            const int d = b0 * 256 + b1;
            const int length = (d >> 12) + 3;
            const std::int64_t distance = (d & 0xFFF) + 1;
            std::int64_t from = out - distance;
            for (int n = 0; n < length && remaining > 0; ++n, ++from, --remaining) {
                // A source before the output's start writes nothing and does not advance the output.
                if (from < 0) continue;
                if (out < outputSize) {
                    // A source past the buffer's end was itself dropped, so it reads as zero.
                    output[static_cast<std::size_t>(out)] =
                        from < outputSize ? output[static_cast<std::size_t>(from)] : std::uint8_t{0};
                }
                ++out;
            }
        }
    }
    return decodedSize;
}

std::int32_t DecompressLZ77(const RomFileEntry& entry, std::span<std::uint8_t> output) {
    return DecompressLZ77(std::span<const std::uint8_t>(entry.Contents), output);
}

}  // namespace tessary
