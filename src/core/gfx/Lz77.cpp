// The DS/GBA BIOS LZ77 decoder, with the rules that keep every step inside its arrays.
#include "core/gfx/Lz77.h"

#include <cstring>

namespace tessary {

std::int32_t Lz77DecodedSize(std::span<const std::uint8_t> input) {
    if (input.size() < 4 || input[3] >= 0x80) return 0;
    return static_cast<std::int32_t>(input[1] | (input[2] << 8) | (input[3] << 16));
}

namespace {

// Counts `decodedSize` bytes down through the stream after its header.
void DecodeSteps(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                 std::int64_t decodedSize) {
    const auto inputSize = static_cast<std::int64_t>(input.size());
    const auto outputSize = static_cast<std::int64_t>(output.size());
    std::int64_t in = 4, out = 0, remaining = decodedSize;
    // A flag byte past the input's end is not read: the one read before stays in use (0 at first).
    std::uint8_t flags = 0, b0 = 0, b1 = 0;
    const std::uint8_t* const source = input.data();
    std::uint8_t* const target = output.data();
    while (remaining > 0) {
        // A group whose flag byte and eight steps lie inside both arrays, whose references cannot
        // reach before the output's start and which the count cannot end early needs none of the
        // rules below: it is decoded without a check per byte. It leaves the same state behind.
        if (in + 1 + 2 * 8 <= inputSize && out >= 4096 && out + 18 * 8 <= outputSize && remaining >= 18 * 8) {
            flags = source[in++];
            std::int64_t produced = 0;
            for (int bit = 7; bit >= 0; --bit) {
                if ((flags & (1 << bit)) == 0) {
                    target[out + produced++] = source[in++];
                    continue;
                }
                b0 = source[in];
                b1 = source[in + 1];
                in += 2;
                const int d = b0 * 256 + b1;
                const int length = (d >> 12) + 3;
                const int distance = (d & 0xFFF) + 1;
                std::uint8_t* to = target + out + produced;
                const std::uint8_t* from = to - distance;
                if (distance >= length) {
                    std::memcpy(to, from, static_cast<std::size_t>(length));
                } else {
                    // An overlapping copy repeats what it has just written.
                    for (int n = 0; n < length; ++n) to[n] = from[n];
                }
                produced += length;
            }
            out += produced;
            remaining -= produced;
            continue;
        }
        if (in < inputSize) flags = input[static_cast<std::size_t>(in)];
        ++in;
        for (int bit = 7; bit >= 0 && remaining > 0; --bit) {
            if ((flags & (1 << bit)) == 0) {
                // Literal: a byte past the input's end writes nothing and does not advance the output.
                if (in < inputSize) {
                    if (out < outputSize)
                        output[static_cast<std::size_t>(out)] = input[static_cast<std::size_t>(in)];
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
                // The source never lies past the output position, so it is inside the buffer
                // whenever the output position is.
                if (out < outputSize)
                    output[static_cast<std::size_t>(out)] = output[static_cast<std::size_t>(from)];
                ++out;
            }
        }
    }
}

}  // namespace

std::optional<std::uint32_t> Lz77DeclaredSize(std::span<const std::uint8_t> input) {
    if (input.size() < 4) return std::nullopt;
    return static_cast<std::uint32_t>(input[1] | (input[2] << 8) | (input[3] << 16));
}

std::int32_t DecompressLZ77(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    const std::int32_t decodedSize = Lz77DecodedSize(input);
    DecodeSteps(input, output, decodedSize);
    return decodedSize;
}

std::vector<std::uint8_t> DecompressWholeLZ77(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> output(Lz77DeclaredSize(input).value_or(0), 0);
    DecodeSteps(input, output, static_cast<std::int64_t>(output.size()));
    return output;
}

std::int32_t DecompressLZ77(const Rom& rom, std::int32_t index, std::span<std::uint8_t> output) {
    return DecompressLZ77(RomFileBytes(rom, index), output);
}

}  // namespace tessary
