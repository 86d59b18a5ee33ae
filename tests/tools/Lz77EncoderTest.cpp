// Tests of the LZ77 encoder: every stream decodes back to its input through the editor's decoder,
// references cover overlapping runs and the window's limits, and repetitive data shrinks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/gfx/Lz77.h"
#include "lz77/Lz77Encoder.h"

namespace tessary::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The buffer is sized from the stream's own header before decoding, so comparing the result with
// the input checks the stored size as well as the content.
Bytes Decode(const Bytes& stream) {
    Bytes out(static_cast<std::size_t>(Lz77DecodedSize(stream)));
    DecompressLZ77(stream, out);
    return out;
}

// Deterministic noise that no back-reference can shorten much.
Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (auto& byte : bytes) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence depends on the seed alone and is
        // the same on every platform.
        seed = seed * 1664525U + 1013904223U;
        // The top byte is the one to take: the low bits of such a generator repeat quickly, and
        // the lowest merely alternates because both constants are odd.
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct Reference {
    int Length, Distance;
};

// The back-references of a well-formed stream, in order, read by the format's own rules.
std::vector<Reference> References(const Bytes& stream) {
    std::vector<Reference> references;
    std::int64_t remaining = Lz77DecodedSize(stream);
    // The four header bytes, type and decoded size, come before the first flag byte.
    std::size_t in = 4;
    while (remaining > 0 && in < stream.size()) {
        const std::uint8_t flags = stream[in++];
        // A flag byte governs up to eight items, highest bit first. The loop also ends once the
        // decoded size is reached, since the spare bits of the last flag byte describe nothing.
        for (int bit = 7; bit >= 0 && remaining > 0; --bit) {
            if ((flags & (1 << bit)) == 0) {
                ++in;
                --remaining;
                continue;
            }
            // The pair is big-endian: the high four bits hold the length minus 3, the low twelve
            // the distance minus 1. Bytes F0 00 mean length 18 at distance 1; 0F FF mean length 3
            // at distance 4096. A reference cut short makes at() throw.
            const int d = stream.at(in) << 8 | stream.at(in + 1);
            in += 2;
            references.push_back({(d >> 12) + 3, (d & 0xFFF) + 1});
            remaining -= (d >> 12) + 3;
        }
    }
    return references;
}

TEST(Lz77EncoderTest, EveryInputDecodesBackToItself) {
    const Bytes noise4096 = Noise(4096, 7);
    const Bytes noise4097 = Noise(4097, 8);
    const struct {
        const char* Name;
        Bytes Data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"two bytes", {0x42, 0x42}},
        {"run of one byte (distance 1, overlapping)", Bytes(1000, 0xAA)},
        {"run just past one maximal reference", Bytes(20, 0)},
        {"period-3 pattern",
         [] {
             Bytes b;
             for (int i = 0; i < 500; ++i) b.push_back(static_cast<std::uint8_t>(i % 3));
             return b;
         }()},
        {"text", Text("It was the best of times, it was the worst of times, it was the age of wisdom, "
                      "it was the age of foolishness, it was the epoch of belief.")},
        {"noise", Noise(3000, 1)},
        {"noise then a repeat at distance 4096",
         Concat(noise4096, Bytes(noise4096.begin(), noise4096.begin() + 40))},
        {"noise then a repeat at distance 4097",
         Concat(noise4097, Bytes(noise4097.begin(), noise4097.begin() + 40))},
        {"bytes FF and FE everywhere",
         [] {
             Bytes b;
             for (int i = 0; i < 300; ++i) b.push_back(i % 5 == 0 ? 0xFE : 0xFF);
             return b;
         }()},
        {"long mixed data",
         [] {
             Bytes b;
             for (int block = 0; block < 200; ++block) {
                 // Seeds recur every 11 blocks with other lengths, so earlier noise comes back in
                 // part, between runs of 0 to 22 equal bytes.
                 const Bytes part =
                     Noise(static_cast<std::size_t>(block % 37 + 1), static_cast<std::uint32_t>(block % 11));
                 b.insert(b.end(), part.begin(), part.end());
                 b.insert(b.end(), static_cast<std::size_t>(block % 23), static_cast<std::uint8_t>(block));
             }
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes stream = CompressLZ77(c.Data);
        // Fatal, because the checks below read the header.
        ASSERT_GE(stream.size(), 4u);
        EXPECT_EQ(stream[0], 0x10);
        EXPECT_EQ(Lz77DecodedSize(stream), static_cast<std::int32_t>(c.Data.size()));
        EXPECT_EQ(Decode(stream), c.Data);
        for (const Reference& r : References(stream)) {
            EXPECT_TRUE(r.Length >= 3 && r.Length <= 18) << r.Length;
            EXPECT_TRUE(r.Distance >= 1 && r.Distance <= 4096) << r.Distance;
        }
    }
}

TEST(Lz77EncoderTest, EmptyInputIsTheHeaderAlone) {
    EXPECT_EQ(CompressLZ77({}), (Bytes{0x10, 0, 0, 0}));
}

TEST(Lz77EncoderTest, RepetitiveDataShrinksThroughReferences) {
    // A run is one literal and overlapping distance-1 references of the greatest length.
    const Bytes run(1000, 0x33);
    const Bytes stream = CompressLZ77(run);
    // One literal leaves 999 bytes, which 56 references of up to 18 bytes cover. With 8 flag bytes
    // and the header that makes 4 + 1 + 112 + 8 = 125 bytes, well under the limit of 250.
    EXPECT_LT(stream.size(), run.size() / 4);
    const std::vector<Reference> references = References(stream);
    ASSERT_FALSE(references.empty());
    EXPECT_EQ(references.front().Distance, 1);
    EXPECT_EQ(references.front().Length, 18);

    // Repeated text reaches back by the length of its period.
    Bytes text;
    for (int i = 0; i < 20; ++i) {
        const Bytes line = Text("ground grass brick pipe ");
        text.insert(text.end(), line.begin(), line.end());
    }
    const Bytes textStream = CompressLZ77(text);
    // The line is 24 bytes long, so the text has 480 and its stream must stay under 160.
    EXPECT_LT(textStream.size(), text.size() / 3);
    EXPECT_EQ(Decode(textStream), text);
}

TEST(Lz77EncoderTest, ReachesTheWholeWindowAndNoFurther) {
    const Bytes noise = Noise(4096, 3);
    // The repeat starts at position 4096 and its source at 0, the greatest distance twelve bits
    // can hold. Its 18 bytes fit one reference.
    const Bytes atLimit = Concat(noise, Bytes(noise.begin(), noise.begin() + 18));
    const std::vector<Reference> found = References(CompressLZ77(atLimit));
    ASSERT_FALSE(found.empty());
    // The last reference is the one to look at, as the noise before it may hold short chance
    // matches.
    EXPECT_EQ(found.back().Distance, 4096);
    EXPECT_EQ(found.back().Length, 18);

    // One byte further back the repeat is out of reach and goes out as literals.
    const Bytes farNoise = Noise(4097, 3);
    const Bytes pastLimit = Concat(farNoise, Bytes(farNoise.begin(), farNoise.begin() + 18));
    // Chance matches of a few bytes are allowed; only a reference covering the whole repeat would
    // prove that the encoder reached too far.
    for (const Reference& r : References(CompressLZ77(pastLimit))) EXPECT_LT(r.Length, 18);
}

TEST(Lz77EncoderTest, RefusesInputsTheSizeFieldCannotHold) {
    const Bytes largest(MaxLz77InputSize, 0);
    const Bytes stream = CompressLZ77(largest);
    // The size is stored little-endian in bytes 1 to 3, so byte 3 is the top byte of 0x7FFFFF.
    EXPECT_EQ(stream[3], 0x7F);
    EXPECT_EQ(Lz77DecodedSize(stream), 0x7FFFFF);
    EXPECT_EQ(Decode(stream), largest);

    EXPECT_THROW(CompressLZ77(Bytes(MaxLz77InputSize + 1, 0)), std::invalid_argument);
}

}  // namespace
}  // namespace tessary::tools
