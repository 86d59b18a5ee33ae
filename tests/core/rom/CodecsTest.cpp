// Tests of the byte and number codecs, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/rom/Codecs.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The lowest byte comes first: 1 + 2 * 256 + 3 * 65536 + 4 * 16777216 = 67305985. Any length other
// than four gives 0 rather than an error, so a caller cannot tell bad input from a true zero.
TEST(Codecs, BytesToLong) {
    const struct {
        Bytes In;
        std::uint32_t Out;
    } cases[] = {
        {{0x01, 0x02, 0x03, 0x04}, 67305985u},   {{0xFF, 0xFF, 0xFF, 0xFF}, 4294967295u},
        {{0x00, 0x00, 0x00, 0x80}, 2147483648u}, {{0x01, 0x02, 0x03}, 0},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, 0},     {{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.In));
        EXPECT_EQ(BytesToLong(c.In), c.Out);
    }
}

// Unlike BytesToLong, extra bytes are ignored here: the first two count, and only a shorter input
// gives 0.
TEST(Codecs, BytesToIntIsUnsignedAndUsesTwoBytes) {
    EXPECT_EQ(BytesToInt(Bytes{0x34, 0x12}), 4660);
    EXPECT_EQ(BytesToInt(Bytes{0xFF, 0xFF}), 65535);
    EXPECT_EQ(BytesToInt(Bytes{0x34, 0x12, 0x56}), 4660);
    EXPECT_EQ(BytesToInt(Bytes{0x34}), 0);
}

TEST(Codecs, IntToBytesEncodesAndRefusesOutOfRange) {
    const struct {
        std::int32_t In;
        std::array<std::uint8_t, 2> Out;
    } cases[] = {{4660, {0x34, 0x12}},
                 {255, {0xFF, 0x00}},
                 {256, {0x00, 0x01}},
                 {0, {0x00, 0x00}},
                 {65535, {0xFF, 0xFF}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        EXPECT_EQ(IntToBytes(c.In), c.Out);
    }
    // The values just outside 0 to 65535 must throw; cutting them to 16 bits would silently store
    // another number.
    EXPECT_THROW(IntToBytes(-1), std::out_of_range);
    EXPECT_THROW(IntToBytes(65536), std::out_of_range);
}

// IntToBytes refuses negative numbers, so a signed field first becomes its 16-bit pattern, as -1
// becomes 65535. On the way back, patterns from 32768 up turn negative again.
TEST(Codecs, SignedFieldsRoundTripThroughTheirPattern) {
    for (int v : {-32768, -1, 0, 1, 300, 32767}) {
        SCOPED_TRACE(v);
        const auto field = static_cast<std::int16_t>(v);
        const auto bytes = IntToBytes(Int16Pattern(field));
        EXPECT_EQ(Int16FromPattern(BytesToInt(bytes)), field);
    }
    EXPECT_EQ(Int16Pattern(-1), 65535);
    EXPECT_EQ(Int16FromPattern(65535), -1);
    EXPECT_EQ(Int16FromPattern(32768), -32768);
}

// The width is exact: short numbers get zeros on the left and long ones lose their leading digits,
// so 256 in two digits is "00". Negative values use their 32-bit pattern, which is why -1 in ten
// digits has two zeros before eight Fs. A width of zero or less gives an empty text.
TEST(Codecs, ZeroPadHex) {
    const struct {
        std::int32_t Value;
        int Width;
        const char* Out;
    } cases[] = {
        {10, 2, "0A"}, {255, 2, "FF"},         {256, 2, "00"},       {-1, 4, "FFFF"}, {5, 0, ""},
        {0, 2, "00"},  {-1, 10, "00FFFFFFFF"}, {0xABC, 6, "000ABC"}, {5, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Value << " width " << c.Width);
        EXPECT_EQ(ZeroPadHex(c.Value, c.Width), c.Out);
    }
}

TEST(Codecs, IsBitSet) {
    EXPECT_TRUE(IsBitSet(4, 2));
    EXPECT_FALSE(IsBitSet(4, 3));
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. Bit 31 is
    // the sign bit; positions outside 0 to 31 read as not set, even for -1.
    EXPECT_TRUE(IsBitSet(-2147483647 - 1, 31));
    EXPECT_FALSE(IsBitSet(2147483647, 31));
    EXPECT_TRUE(IsBitSet(2147483647, 30));
    EXPECT_FALSE(IsBitSet(-1, 32));
    EXPECT_FALSE(IsBitSet(-1, -1));
}

// Reading stops at the first character that cannot continue the number, and no number at all gives
// 0. Blanks, tabs and line breaks are skipped even between digits, so "1 2" is 12. An exponent
// without digits is dropped, and a comma ends the number. &H and &O introduce hexadecimal and
// octal: &O17 is 8 + 7 = 15.
TEST(Codecs, NumberFromText) {
    const struct {
        const char* In;
        double Out;
    } cases[] = {
        {"12abc", 12},       {"  3.5  ", 3.5}, {"-7", -7},
        {"1.5E3", 1500},     {"x12", 0},       {"", 0},
        {"abc", 0},          {"1 2", 12},      {"\t4\n2", 42},
        {"+5", 5},           {".5", 0.5},      {"-.0625", -0.0625},
        {"5.", 5},           {"1e", 1},        {"2e-1", 0.2},
        {"1.5e+2x", 150},    {"-", 0},         {".", 0},
        {"&H0A", 10},        {"&hff", 255},    {"&H", 0},
        {"&HFFFF", 65535},   {"&O17", 15},     {"3,5", 3},
        {"1e999", INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        EXPECT_EQ(NumberFromText(c.In), c.Out);
    }
}

// Texts whose value a double cannot hold: only a value really too large reads as infinite;
// one too close to zero, by its exponent or by the zeros after its point, reads as zero.
TEST(Codecs, NumberFromTextBeyondADouble) {
    // With 400 zeros after the point, a following 1 stands for 1e-401, far below the smallest
    // double. An exponent of 500 brings it back to 1e99, and one of 800 makes 1e399, which is too
    // large. So the exponent and the zeros must be weighed together before deciding on zero or
    // infinity.
    const std::string zeros(400, '0');
    const struct {
        std::string In;
        double Out;
    } cases[] = {
        {"0." + zeros + "1", 0},
        {"-0." + zeros + "1", 0},
        {"." + zeros + "25", 0},
        {"0." + zeros + "1e-5", 0},
        {"0." + zeros + "1e+2", 0},
        {"1e-400", 0},
        {"1e-99999999999999999999", 0},
        {"0." + zeros + "1e500", 1e99},
        {"0." + zeros + "1e800", INFINITY},
        {"1" + zeros, INFINITY},
        {"-1" + zeros + ".5", -INFINITY},
        {"1e400", INFINITY},
        {"0.001e99999999999999999999", INFINITY},
        {"0." + zeros + "e999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In.size() > 40 ? c.In.substr(0, 8) + "..." + c.In.substr(c.In.size() - 8) : c.In);
        // Zero and negative zero compare equal, so the sign of a vanished negative number is not
        // checked.
        EXPECT_EQ(NumberFromText(c.In), c.Out);
    }
}

// Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; anything off the half,
// such as 2.5001, goes to the nearest integer.
TEST(Codecs, RoundHalfEven) {
    const struct {
        double In, Out;
    } cases[] = {{2.5, 2},    {3.5, 4},    {-2.5, -2}, {-3.5, -4},    {0.5, 0}, {1.5, 2},
                 {2.4999, 2}, {2.5001, 3}, {-0.4, 0},  {200.48, 200}, {7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        EXPECT_EQ(RoundHalfEven(c.In), c.Out);
    }
}

// No zero stands before the point and none trails after it. A third stops at 15 digits, a
// precision at which 12.53 still prints as written.
TEST(Codecs, DecimalText) {
    const struct {
        double In;
        const char* Out;
    } cases[] = {{400, "400"},    {-3, "-3"},   {12.5, "12.5"},
                 {0.5, ".5"},     {12.0, "12"}, {-0.0625, "-.0625"},
                 {0, "0"},        {0.1, ".1"},  {1.0 / 3, ".333333333333333"},
                 {12.53, "12.53"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        EXPECT_EQ(DecimalText(c.In), c.Out);
    }
    EXPECT_EQ(DecimalText(std::int64_t{-32768}), "-32768");
    EXPECT_EQ(DecimalText(65535), "65535");
}

// These are all multiples of a sixteenth, whose few decimals fit the digits DecimalText writes. A
// third would not read back exactly.
TEST(Codecs, DecimalTextReadsBackAsTheSameNumber) {
    for (double v : {0.5, -0.0625, 12.5, 200.0 / 16, 1.0 / 16, 4095.9375}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(NumberFromText(DecimalText(v)), v);
    }
}

}  // namespace
}  // namespace tessary
