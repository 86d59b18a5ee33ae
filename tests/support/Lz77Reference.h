// The LZ77 decoding rules written out one due byte at a time, with no shortcuts: what the tests
// and the LZ77 fuzz target compare the product's decoder against.
#pragma once

#include <cstdint>
#include <span>

namespace tessary::testing {

inline std::int32_t ReferenceDecompressLZ77(std::span<const std::uint8_t> input,
                                            std::span<std::uint8_t> output) {
    const auto inputSize = static_cast<std::int64_t>(input.size());
    const auto outputSize = static_cast<std::int64_t>(output.size());
    const auto inside = [&](std::int64_t p) { return p >= 0 && p < inputSize; };
    std::int32_t size = 0;
    if (inputSize >= 4) {
        // The header as a signed 32-bit number divided by 256: a set top bit gives no bytes.
        const auto header = static_cast<std::int32_t>(input[0] | (input[1] << 8) | (input[2] << 16) |
                                                      (static_cast<std::uint32_t>(input[3]) << 24));
        size = header < 0 ? 0 : header / 256;
    }
    std::int64_t in = 4, out = 0, remaining = size;
    std::uint8_t flags = 0, b0 = 0, b1 = 0;
    while (remaining > 0) {
        if (inside(in)) flags = input[static_cast<std::size_t>(in)];
        ++in;
        for (int k = 0; k < 8 && remaining > 0; ++k) {
            if (((flags << k) & 0x80) == 0) {
                --remaining;
                if (inside(in)) {
                    if (out < outputSize)
                        output[static_cast<std::size_t>(out)] = input[static_cast<std::size_t>(in)];
                    ++out;
                }
                ++in;
                continue;
            }
            if (inside(in) && inside(in + 1)) {
                b0 = input[static_cast<std::size_t>(in)];
                b1 = input[static_cast<std::size_t>(in + 1)];
            }
            in += 2;
            const int length = (b0 >> 4) + 3;
            std::int64_t from = out - (((b0 & 0x0F) << 8 | b1) + 1);
            for (int n = 0; n < length && remaining > 0; ++n) {
                --remaining;
                if (from < 0) {
                    ++from;
                    continue;
                }
                if (out < outputSize)
                    output[static_cast<std::size_t>(out)] = output[static_cast<std::size_t>(from)];
                ++out;
                ++from;
            }
        }
    }
    return size;
}

}  // namespace tessary::testing
