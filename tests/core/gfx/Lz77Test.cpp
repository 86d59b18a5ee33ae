// Tests of the LZ77 decoder: the format, every rule for a step outside its arrays, and agreement
// of the decoder's fast path with the rules applied one byte at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/GfxTestSupport.h"
#include "core/gfx/Lz77.h"
#include "support/LevelFiles.h"
#include "support/Lz77Reference.h"

namespace tessary {
namespace {

using testing::Bytes;

constexpr std::uint8_t Guard = 0xCC;

// Decodes into a zeroed buffer of `size` bytes followed by guard bytes, checks that the guards
// are untouched and returns the buffer and the result.
struct Decoded {
    Bytes Output;
    std::int32_t Result = 0;
};
Decoded Decode(const Bytes& stream, std::size_t size) {
    Bytes buffer(size + 32, Guard);
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), 0);
    Decoded decoded;
    decoded.Result = DecompressLZ77(stream, std::span<std::uint8_t>(buffer.data(), size));
    for (std::size_t i = size; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], Guard) << "written past the buffer";
    buffer.resize(size);
    decoded.Output = buffer;
    return decoded;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(Lz77Test, DecodesHandMadeStreamsByTheRules) {
    const struct {
        const char* Name;
        Bytes Stream;
        std::size_t BufferSize;
        std::string Expected;  // the whole buffer; '.' stands for a zero byte
        std::int32_t Result;
    } cases[] = {
        {"literals", {0x10, 3, 0, 0, 0x00, 'a', 'b', 'c'}, 3, "abc", 3},
        {"type byte other than 0x10", {0x00, 3, 0, 0, 0x00, 'a', 'b', 'c'}, 3, "abc", 3},
        {"24-bit size", {0x10, 0x00, 0x01, 0x00, 0x00, 'a'}, 1, "a", 256},
        {"distance 1, length 18 after a literal",
         {0x10, 19, 0, 0, 0x40, 'A', 0xF0, 0x00},
         20,
         "AAAAAAAAAAAAAAAAAAA.",
         19},
        {"overlapping distance 2", {0x10, 8, 0, 0, 0x20, 'A', 'B', 0x30, 0x01}, 8, "ABABABAB", 8},
        {"last reference runs past the size", {0x10, 5, 0, 0, 0x40, 'A', 0xF0, 0x00}, 8, "AAAAA...", 5},
        {"stops inside a flag byte", {0x10, 2, 0, 0, 0x00, 'a', 'b', 'c', 'd'}, 4, "ab..", 2},
        {"more than the buffer holds", {0x10, 6, 0, 0, 0x00, 'a', 'b', 'c', 'd', 'e', 'f'}, 4, "abcd", 6},
        {"empty buffer", {0x10, 6, 0, 0, 0x00, 'a', 'b', 'c', 'd', 'e', 'f'}, 0, "", 6},
        {"decoded size 0 with data", {0x10, 0, 0, 0, 0x00, 'a', 'b'}, 2, "..", 0},
        {"shorter than the header", {0x10, 5, 0}, 2, "..", 0},
        {"header byte 3 is 0x80", {0x10, 1, 0, 0x80, 0x00, 'a'}, 2, "..", 0},
        {"header byte 3 is 0x7F", {0x10, 0, 0, 0x7F, 0x00, 'a'}, 2, "a.", 0x7F0000},
        // A literal past the input's end leaves the output position where it was, so the stale
        // reference after it writes right behind the real data.
        {"missing literal does not advance", {0x10, 10, 0, 0, 0x50, 'A', 0x00, 0x00}, 10, "AAAAAAA...", 10},
        // The flag byte past the end is not read: 0x40 stays in use, its reference (stale 00 00)
        // copies one more A.
        {"missing flag byte keeps the one before",
         {0x10, 12, 0, 0, 0x40, 'A', 0x00, 0x00},
         8,
         "AAAAA...",
         12},
        {"no flag byte: flags 0", {0x10, 3, 0, 0}, 3, "...", 3},
        // A reference split by the input's end is not read; with nothing read before, it is
        // 00 00 and copies 3 bytes, not 18.
        {"half a reference", {0x10, 8, 0, 0, 0x40, 'A', 0xF0}, 8, "AAAA....", 8},
        // Distance 2 from position 1: the first byte lies before the start and is skipped while the
        // source moves on, so the other two repeat the A.
        {"source before the output's start", {0x10, 4, 0, 0, 0x40, 'A', 0x00, 0x01}, 4, "AAA.", 4},
        // Distance 1 from position 0: the first byte is skipped; the next two read the very
        // position they write (still zero) and advance the output.
        {"reference before any output", {0x10, 4, 0, 0, 0x80, 0x00, 0x00, 'B'}, 4, "..B.", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Decoded decoded = Decode(c.Stream, c.BufferSize);
        std::string text;
        for (const std::uint8_t b : decoded.Output) text += b == 0 ? '.' : static_cast<char>(b);
        EXPECT_EQ(text, c.Expected);
        EXPECT_EQ(decoded.Result, c.Result);
        EXPECT_EQ(Lz77DecodedSize(c.Stream), c.Result);
    }
}

TEST(Lz77Test, DecodesARomFilesBytes) {
    Rom rom;
    const std::int32_t index = testing::AddRomFile(rom, "tile.bin", testing::Lz77Literals(Text("tile")));
    Bytes output(4);
    EXPECT_EQ(DecompressLZ77(rom, index, output), 4);
    EXPECT_EQ(output, Text("tile"));
}

struct Random {
    std::uint32_t Seed;
    std::uint32_t Next() {
        Seed = Seed * 1103515245U + 12345U;
        return Seed >> 8;
    }
};

// Streams of random flag bytes, literals and references of any distance (many reaching before
// the start early on), long enough for the decoder's fast path.
Bytes RandomStream(Random& random, std::uint32_t size, std::size_t groups) {
    Bytes stream = {0x10, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                    static_cast<std::uint8_t>(size >> 16)};
    for (std::size_t g = 0; g < groups; ++g) {
        const auto flags = static_cast<std::uint8_t>(random.Next());
        stream.push_back(flags);
        for (int bit = 7; bit >= 0; --bit) {
            stream.push_back(static_cast<std::uint8_t>(random.Next()));
            if ((flags >> bit) & 1) {
                // Mostly short distances, so that the output repeats itself as real data does.
                stream.back() =
                    static_cast<std::uint8_t>(stream.back() & (random.Next() % 4 == 0 ? 0xFF : 0xF0));
                stream.push_back(static_cast<std::uint8_t>(random.Next()));
            }
        }
    }
    return stream;
}

TEST(Lz77Test, AgreesWithTheRulesOneByteAtATime) {
    Random random{12345};
    for (int round = 0; round < 200; ++round) {
        const std::uint32_t size = 1 + random.Next() % 30000;
        Bytes stream = RandomStream(random, size, 1 + random.Next() % 3000);
        // Some streams end early, so that the rules for a missing input apply after the fast path.
        if (round % 3 == 0) stream.resize(4 + random.Next() % stream.size());
        const std::size_t buffers[] = {size, size / 2, size + 100, random.Next() % 5000};
        for (const std::size_t bufferSize : buffers) {
            SCOPED_TRACE("round " + std::to_string(round) + ", buffer of " + std::to_string(bufferSize));
            Bytes expected(bufferSize, 0);
            const std::int32_t expectedResult = testing::ReferenceDecompressLZ77(stream, expected);
            const Decoded decoded = Decode(stream, bufferSize);
            ASSERT_EQ(decoded.Output, expected);
            ASSERT_EQ(decoded.Result, expectedResult);
        }
    }
}

TEST(FetchAndAddTest, ReturnsTheValueBeforeTheStep) {
    std::int16_t counter = 5;
    EXPECT_EQ(FetchAndAdd(counter, 3), 5);
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(FetchAndAdd(counter, -8), 8);
    EXPECT_EQ(counter, 0);
}

}  // namespace
}  // namespace tessary
