// Tests of the header editor's field map: reading the first copy, writing every copy, the
// start position in sixteenths, short headers and values that do not fit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/level/AreaHeader.h"
#include "core/level/HeaderFields.h"

namespace tessary {
namespace {

using ::testing::HasSubstr;

// Checks the header field functions by editing plain byte vectors and comparing whole headers. A
// test builds a patterned header, places little-endian words in it with SetWord, and passes it
// through ReadField, WriteField or WriteFields, which wrap the bytes in an AreaHeader for one
// call. The expected result starts from the same pattern and gets only the words a write should
// touch, so a stray change elsewhere shows up as a difference. Refused values must raise
// HeaderValueError and leave the bytes alone, while a field that the header is too short to hold
// reads as nullopt and is skipped on writing.
std::vector<std::uint8_t> PatternHeader(std::size_t size) {
    std::vector<std::uint8_t> header(size);
    for (std::size_t i = 0; i < size; ++i) header[i] = static_cast<std::uint8_t>(i * 5 + 1);
    return header;
}

// The field functions over plain bytes: the header these tests build has no block table, so the
// fields lie at their fixed offsets.
std::optional<double> ReadField(const std::vector<std::uint8_t>& bytes, HeaderField field) {
    return ReadHeaderField(AreaHeader(bytes), field);
}
void WriteField(std::vector<std::uint8_t>& bytes, HeaderField field, double shown) {
    AreaHeader header(bytes);
    WriteHeaderField(header, field, shown);
    // Reached only when the write returns: an exception skips it and leaves the caller's vector as
    // it was.
    bytes = header.Bytes();
}
// The seven values go in the order time limit, start X, start Y, tileset, far background, near
// background, S.P., as the offsets expected in the last test show.
void WriteFields(std::vector<std::uint8_t>& bytes, const std::array<double, 7>& shown) {
    AreaHeader header(bytes);
    WriteHeaderFields(header, shown);
    bytes = header.Bytes();
}

// Low byte first: 0x0190 at 116 puts 0x90 at 116 and 0x01 at 117. There is no bounds check, so the
// header must reach past offset + 1.
void SetWord(std::vector<std::uint8_t>& header, std::size_t offset, std::uint16_t value) {
    header[offset] = static_cast<std::uint8_t>(value & 0xFF);
    header[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(HeaderFieldsTest, ReadsTheFirstCopyOfEveryField) {
    // 244 bytes is the shortest header that holds S.P., whose word takes bytes 242 and 243.
    std::vector<std::uint8_t> header = PatternHeader(244);
    const struct {
        HeaderField Field;
        std::size_t Offset;
        std::uint16_t Stored;
        // Start positions are stored in sixteenths, so 200 is shown as 12.5 and 8 as 0.5. The
        // other words are shown as they are and unsigned: 0xFFFF is 65535, not -1.
        double Shown;
    } cases[] = {
        {HeaderField::TimeLimit, 116, 0x0190, 400},
        {HeaderField::StartX, 228, 200, 12.5},
        {HeaderField::StartY, 230, 8, 0.5},
        {HeaderField::Tileset, 124, 3, 3},
        {HeaderField::BGFar, 118, 0xFFFF, 65535},
        {HeaderField::BGNear, 130, 0x0102, 258},
        {HeaderField::SP, 242, 7, 7},
    };
    for (const auto& c : cases) SetWord(header, c.Offset, c.Stored);
    SetWord(header, 192, 99);  // later copies are never read
    SetWord(header, 170, 99);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(GetHeaderFieldDef(c.Field).Key));
        // An absent field gives nullopt, which also fails this comparison. Sixteenths are exact in
        // a double, so no tolerance is needed.
        EXPECT_EQ(ReadField(header, c.Field), c.Shown);
    }
}

TEST(HeaderFieldsTest, WritesEveryCopyOfAField) {
    const struct {
        HeaderField Field;
        double Shown;
        std::vector<std::size_t> Offsets;
        // The shown value after scaling and rounding half to even: 2.5 becomes 2, but 3.5 becomes
        // 4.
        std::uint16_t Stored;
    } cases[] = {
        {HeaderField::TimeLimit, 300, {116}, 0x012C},
        {HeaderField::StartX, 12.5, {228}, 200},
        {HeaderField::StartY, 12.53, {230}, 200},  // 200.48 rounds to 200
        {HeaderField::StartY, 0.03125, {230}, 0},  // 0.5 rounds to the even 0
        {HeaderField::Tileset, 3, {124, 192}, 3},
        {HeaderField::BGFar, 2.5, {118, 170, 172}, 2},
        {HeaderField::BGNear, 65535, {130, 210, 212}, 0xFFFF},
        {HeaderField::SP, 3.5, {242}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(GetHeaderFieldDef(c.Field).Key) + " = " + std::to_string(c.Shown));
        // Six bytes more than S.P. needs, so a write running past the last field would be noticed
        // too.
        std::vector<std::uint8_t> header = PatternHeader(250);
        std::vector<std::uint8_t> expected = header;
        for (std::size_t offset : c.Offsets) SetWord(expected, offset, c.Stored);
        // Checks the conversion alone first, so a rounding error can be told from a wrong offset.
        EXPECT_EQ(StoredHeaderValue(c.Field, c.Shown), c.Stored);
        WriteField(header, c.Field, c.Shown);
        EXPECT_EQ(header, expected);
    }
}

TEST(HeaderFieldsTest, ShortHeaderHasOnlyTheFieldsItHolds) {
    // 211 bytes: the near background's first copy at 130 and its copy at 210 are cut off at
    // 211, so only 130 is written; the start position and S.P. are absent altogether.
    std::vector<std::uint8_t> header = PatternHeader(211);
    EXPECT_EQ(ReadField(header, HeaderField::StartX), std::nullopt);
    EXPECT_EQ(ReadField(header, HeaderField::SP), std::nullopt);
    EXPECT_TRUE(ReadField(header, HeaderField::BGNear).has_value());

    std::vector<std::uint8_t> expected = header;
    // Byte 210 must keep its pattern value 27 (210 * 5 + 1 = 1051, modulo 256); writing half of
    // the copy there would make it 5.
    SetWord(expected, 130, 5);
    WriteField(header, HeaderField::BGNear, 5);
    // Writing an absent field is not an error: it neither throws nor changes a byte.
    WriteField(header, HeaderField::StartX, 1);
    WriteField(header, HeaderField::SP, 1);
    EXPECT_EQ(header, expected);

    // Byte 116 exists but 117 does not, and the other fields start at 118 or later, so none of the
    // seven is present.
    std::vector<std::uint8_t> tiny = PatternHeader(117);  // half of the time limit
    EXPECT_EQ(ReadField(tiny, HeaderField::TimeLimit), std::nullopt);
    const std::vector<std::uint8_t> tinyBefore = tiny;
    WriteFields(tiny, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(tiny, tinyBefore);
}

TEST(HeaderFieldsTest, ValuesThatDoNotFitAreRefusedAndWriteNothing) {
    const struct {
        HeaderField Field;
        double Shown;
        const char* Label;
        // The largest value accepted, as the message quotes it. For start positions it is 65535 /
        // 16 = 4095.9375, so 4096 would need the word 65536.
        const char* Range;
    } cases[] = {
        {HeaderField::TimeLimit, -1, "Start time limit", "65535"},
        {HeaderField::TimeLimit, 65535.5, "Start time limit", "65535"},  // rounds to 65536
        {HeaderField::Tileset, 70000, "Tileset", "65535"},
        {HeaderField::StartX, 4096, "Mario's start position (X)", "4095.9375"},
        {HeaderField::StartY, -0.04, "Mario's start position (Y)", "4095.9375"},  // -0.64 rounds to -1
        {HeaderField::SP, std::nan(""), "S.P.", "65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Label) + " = " + std::to_string(c.Shown));
        std::vector<std::uint8_t> header = PatternHeader(244);
        const std::vector<std::uint8_t> before = header;
        try {
            WriteField(header, c.Field, c.Shown);
            // Not fatal, so the byte comparison below and the remaining cases still run.
            ADD_FAILURE() << "written";
        } catch (const HeaderValueError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.Label));
            EXPECT_THAT(error.what(), HasSubstr(c.Range));
        }
        EXPECT_EQ(header, before);
    }
}

TEST(HeaderFieldsTest, WritingAllFieldsChecksEveryValueFirst) {
    std::vector<std::uint8_t> header = PatternHeader(244);
    const std::vector<std::uint8_t> before = header;
    // The value that does not fit comes last, after six that would be accepted on their own.
    EXPECT_THROW(WriteFields(header, {300, 1, 2, 3, 4, 5, 70000}), HeaderValueError);
    EXPECT_EQ(header, before);

    WriteFields(header, {300, 12.5, 0.5, 3, 4, 5, 6});
    std::vector<std::uint8_t> expected = before;
    // The list type is spelled out because nested braces alone give the loop nothing to deduce a
    // type from.
    for (const auto& [offset, value] :
         std::initializer_list<std::pair<std::size_t, std::uint16_t>>{{116, 300},
                                                                      {228, 200},
                                                                      {230, 8},
                                                                      {124, 3},
                                                                      {192, 3},
                                                                      {118, 4},
                                                                      {170, 4},
                                                                      {172, 4},
                                                                      {130, 5},
                                                                      {210, 5},
                                                                      {212, 5},
                                                                      {242, 6}}) {
        SetWord(expected, offset, value);
    }
    EXPECT_EQ(header, expected);
}

}  // namespace
}  // namespace tessary
