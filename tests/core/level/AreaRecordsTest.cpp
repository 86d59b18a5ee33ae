// Tests of the area records' layouts: every named field of every kind read at its offset and width
// from a record's bytes and written back, the Fixed 20.12 values, the other bytes, and records read
// from a header's blocks, the bytes behind a block's last whole record left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/level/AreaRecords.h"
#include "support/AreaFiles.h"

namespace tessary {
namespace {

// A record's byte i is 0x80 + i, so that every field reads a value of its own and signed fields
// read negative.
std::vector<std::uint8_t> PatternRecord(RecordKind kind) {
    // No kind is larger than the 0x20 bytes of the settings, so the pattern runs from 0x80 to 0x9F
    // at most and the top bit of each byte is set.
    return testing::PatternRecords(1, LayoutOf(kind).Size, 0x80);
}

// The little-endian number of `width` bytes of the pattern at `offset`.
std::int64_t PatternValue(std::size_t offset, std::size_t width, bool isSigned) {
    std::uint64_t value = 0;
    // Offset 2 and width 2 take the bytes 0x82 and 0x83 and give 0x8382. The sum is not cut down
    // to one byte, which is right only while offset + i stays below 0x80; the largest record ends
    // well before that.
    for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(0x80 + offset + i) << (8 * i);
    // The sign is applied by hand: if the top bit of the width is set, 256 to the power of the
    // width is taken off. 0x8382 is 33666, and less 65536 that is -31870. The width must stay
    // below 8 for the shift to be defined; the widest field here has 4 bytes.
    if (isSigned && (value >> (8 * width - 1)) != 0)
        return static_cast<std::int64_t>(value) - (1LL << (8 * width));
    return static_cast<std::int64_t>(value);
}

// The format's table: each kind's fields with their offsets, element widths, signedness and counts.
struct FieldRow {
    RecordKind Kind;
    const char* Key;
    // Offset is where the first element starts and Width is the size of one element, not of the
    // whole field, so element e lies at Offset + e * Width.
    std::size_t Offset, Width;
    bool IsSigned;
    // Rows that leave this out describe a single value. The three 2-byte backgrounds from offset 6
    // fill bytes 6 to 11, which is why the tilesets start at 12.
    std::size_t Count = 1;
};
// The numbers are written out instead of being taken from the layouts, so a changed layout fails
// until its row here is changed too. SpriteSet has no row, which means that its layout may name no
// fields.
const FieldRow FormatTable[] = {
    {RecordKind::Settings, "startEntrance", 0, 1, false},
    {RecordKind::Settings, "midwayEntrance", 1, 1, false},
    {RecordKind::Settings, "flags", 2, 2, false},
    {RecordKind::Settings, "timeLimit", 4, 2, false},
    {RecordKind::Settings, "backgrounds", 6, 2, false, 3},
    {RecordKind::Settings, "tilesets", 12, 2, false, 3},
    {RecordKind::Settings, "foregrounds", 18, 2, false, 3},
    {RecordKind::Settings, "events", 24, 2, false},
    {RecordKind::Settings, "soundGroup", 26, 2, false},
    {RecordKind::Settings, "spritePriority", 28, 2, false},
    {RecordKind::Settings, "dropChance", 30, 2, false},
    {RecordKind::Camera, "top", 0, 4, true},
    {RecordKind::Camera, "bottom", 4, 4, true},
    {RecordKind::Camera, "top2", 8, 4, true},
    {RecordKind::Camera, "bottom2", 12, 4, true},
    {RecordKind::Camera, "id", 16, 2, false},
    {RecordKind::Camera, "scroll", 18, 2, false},
    {RecordKind::Background, "id", 0, 2, false},
    {RecordKind::Background, "layout", 2, 2, false},
    {RecordKind::Background, "palette", 4, 2, false},
    {RecordKind::TilesetScreen, "id", 0, 2, false},
    {RecordKind::TilesetScreen, "layout", 2, 2, false},
    {RecordKind::TilesetScreen, "palette", 4, 2, false},
    {RecordKind::Foreground, "id", 0, 2, false},
    {RecordKind::Foreground, "layout", 2, 2, false},
    {RecordKind::Foreground, "palette", 4, 2, false},
    {RecordKind::Entrance, "x", 0, 2, false},
    {RecordKind::Entrance, "y", 2, 2, false},
    {RecordKind::Entrance, "cameraX", 4, 2, false},
    {RecordKind::Entrance, "cameraY", 6, 2, false},
    {RecordKind::Entrance, "id", 8, 1, false},
    {RecordKind::Entrance, "destArea", 9, 1, false},
    {RecordKind::Entrance, "destIndex", 10, 1, false},
    {RecordKind::Entrance, "destGroup", 11, 1, false},
    {RecordKind::Entrance, "destEntrance", 12, 1, false},
    {RecordKind::Entrance, "zoom", 13, 1, false},
    {RecordKind::Entrance, "type", 14, 1, false},
    {RecordKind::Entrance, "flags", 15, 1, false},
    {RecordKind::Entrance, "viewId", 18, 1, false},
    {RecordKind::Entrance, "mapNode", 19, 1, false},
    {RecordKind::View, "x", 0, 2, false},
    {RecordKind::View, "y", 2, 2, false},
    {RecordKind::View, "width", 4, 2, false},
    {RecordKind::View, "height", 6, 2, false},
    {RecordKind::View, "id", 8, 1, false},
    {RecordKind::View, "cameraId", 9, 1, false},
    {RecordKind::View, "music", 10, 1, false},
    {RecordKind::View, "light", 14, 1, false},
    {RecordKind::View, "progressPathId", 15, 1, false},
    {RecordKind::Zone, "x", 0, 2, false},
    {RecordKind::Zone, "y", 2, 2, false},
    {RecordKind::Zone, "width", 4, 2, false},
    {RecordKind::Zone, "height", 6, 2, false},
    {RecordKind::Zone, "id", 8, 1, false},
    {RecordKind::ProgressPath, "id", 0, 1, false},
    {RecordKind::ProgressPath, "firstNode", 2, 2, false},
    {RecordKind::ProgressPath, "nodeCount", 4, 2, false},
    {RecordKind::Path, "id", 0, 1, false},
    {RecordKind::Path, "firstNode", 2, 2, false},
    {RecordKind::Path, "nodeCount", 4, 2, false},
    {RecordKind::PathNode, "x", 0, 2, true},
    {RecordKind::PathNode, "y", 2, 2, true},
    {RecordKind::PathNode, "speed", 4, 4, true},
    {RecordKind::PathNode, "acceleration", 8, 4, true},
    {RecordKind::PathNode, "delay", 12, 2, false},
    {RecordKind::PathNode, "flags", 14, 2, false},
    {RecordKind::ProgressPathNode, "x", 0, 2, true},
    {RecordKind::ProgressPathNode, "y", 2, 2, true},
    {RecordKind::ProgressPathNode, "speed", 4, 4, true},
    {RecordKind::ProgressPathNode, "acceleration", 8, 4, true},
    {RecordKind::ProgressPathNode, "delay", 12, 2, false},
    {RecordKind::ProgressPathNode, "flags", 14, 2, false},
};

// The blocks and record sizes of the format.
const struct {
    RecordKind Kind;
    // Block is the index in the header's block table and Size the length of one record in bytes.
    // Block 6 has no row, since no record kind here lies in it.
    std::size_t Block, Size;
} FormatBlocks[] = {
    {RecordKind::Settings, 0, 0x20},   {RecordKind::Camera, 1, 0x18},
    {RecordKind::Background, 2, 0x14}, {RecordKind::TilesetScreen, 3, 0x14},
    {RecordKind::Foreground, 4, 0x14}, {RecordKind::Entrance, 5, 0x14},
    {RecordKind::View, 7, 0x10},       {RecordKind::Zone, 8, 0x0C},
    {RecordKind::ProgressPath, 9, 8},  {RecordKind::Path, 10, 8},
    {RecordKind::PathNode, 11, 0x10},  {RecordKind::ProgressPathNode, 12, 0x10},
    {RecordKind::SpriteSet, 13, 0x10},
};

// The comparison runs both ways: each row must find its field in the layout, and each field of a
// layout must find its row. A missing field, an extra one and a renamed one therefore all fail.
TEST(AreaRecordsTest, EveryFieldLiesAtItsOffsetWithItsWidthAndSign) {
    for (const auto& b : FormatBlocks) {
        SCOPED_TRACE(std::string(LayoutOf(b.Kind).Name));
        // A lookup that hands back the layout of a different kind fails here, even where the two
        // share a record size, as Background and Foreground do.
        EXPECT_EQ(LayoutOf(b.Kind).Kind, b.Kind);
        EXPECT_EQ(LayoutOf(b.Kind).Block, b.Block);
        EXPECT_EQ(LayoutOf(b.Kind).Size, b.Size);
    }
    for (const FieldRow& row : FormatTable) {
        SCOPED_TRACE(std::string(LayoutOf(row.Kind).Name) + " " + row.Key);
        const RecordField* field = FindField(row.Kind, row.Key);
        // This has to stop the test, because the lines below dereference the pointer.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Offset, row.Offset);
        EXPECT_EQ(field->ElementSize(), row.Width);
        EXPECT_EQ(field->Count, row.Count);
        const std::vector<std::uint8_t> record = PatternRecord(row.Kind);
        for (std::size_t e = 0; e < row.Count; ++e) {
            // Each element is read on its own. Element 2 of the tilesets lies at 12 + 2 * 2 = 16,
            // so the bytes 0x90 and 0x91 must read as 0x9190.
            EXPECT_EQ(ReadField(record, *field, e),
                      PatternValue(row.Offset + e * row.Width, row.Width, row.IsSigned))
                << "element " << e;
        }
        // A signed field must also accept negative numbers for writing, so its smallest storable
        // value is below zero; for an unsigned field it may not be.
        EXPECT_EQ(StoredMin(*field) < 0, row.IsSigned);
    }
    // No field beyond the table's.
    for (const RecordKind kind : AllRecordKinds) {
        for (const RecordField& field : LayoutOf(kind).Fields) {
            const bool isListed =
                std::any_of(std::begin(FormatTable), std::end(FormatTable),
                            [&](const FieldRow& r) { return r.Kind == kind && field.Key == r.Key; });
            EXPECT_TRUE(isListed) << LayoutOf(kind).Name << " " << field.Key;
        }
    }
}

TEST(AreaRecordsTest, FieldsLieInsideTheirRecordAndNeverOverlap) {
    for (const RecordKind kind : AllRecordKinds) {
        const RecordLayout& layout = LayoutOf(kind);
        SCOPED_TRACE(std::string(layout.Name));
        // One slot per byte of the record: the index of the field that claimed the byte, or -1
        // while none has.
        std::vector<int> owner(layout.Size, -1);
        for (std::size_t f = 0; f < layout.Fields.size(); ++f) {
            const RecordField& field = layout.Fields[f];
            // A field that runs past the record must end the test here, because the loop below
            // indexes owner without a bounds check.
            ASSERT_LE(field.Offset + field.Size(), layout.Size) << field.Key;
            for (std::size_t i = field.Offset; i < field.Offset + field.Size(); ++i) {
                EXPECT_EQ(owner[i], -1) << field.Key << " shares byte " << i;
                owner[i] = static_cast<int>(f);
            }
        }
        // The bytes still at -1 are the ones no field names. An entrance's fields cover bytes 0 to
        // 15, 18 and 19, which is 18 of its 20 bytes, so two must be counted as other bytes.
        EXPECT_EQ(OtherByteCount(kind), static_cast<std::size_t>(std::count(owner.begin(), owner.end(), -1)));
    }
}

TEST(AreaRecordsTest, ARecordWrittenFromItsFieldsAndOtherBytesIsTheSameBytes) {
    // The other bytes of the format, in record order.
    const struct {
        RecordKind Kind;
        // The offsets are in ascending order because OtherBytes is expected to return the bytes in
        // that order, with the gaps between them closed up.
        std::vector<std::size_t> OtherOffsets;
    } others[] = {
        {RecordKind::Settings, {}},
        {RecordKind::Camera, {20, 21, 22, 23}},
        {RecordKind::Background, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {RecordKind::Entrance, {16, 17}},
        {RecordKind::View, {11, 12, 13}},
        {RecordKind::Zone, {9, 10, 11}},
        {RecordKind::Path, {1, 6, 7}},
        {RecordKind::PathNode, {}},
        {RecordKind::SpriteSet, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(std::string(LayoutOf(o.Kind).Name));
        const std::vector<std::uint8_t> record = PatternRecord(o.Kind);
        std::vector<std::uint8_t> expectedOther;
        for (const std::size_t at : o.OtherOffsets) expectedOther.push_back(record[at]);
        const std::vector<std::uint8_t> other = OtherBytes(record, o.Kind);
        EXPECT_EQ(other, expectedOther);

        // The copy starts as zeros and the pattern holds no zero byte, so a byte that neither the
        // fields nor the other bytes write stays 0 and fails the comparison with the record.
        std::vector<std::uint8_t> written(record.size(), 0);
        for (const RecordField& field : LayoutOf(o.Kind).Fields) {
            for (std::size_t e = 0; e < field.Count; ++e)
                WriteField(written, field, ReadField(record, field, e), e);
        }
        // This fills exactly the gaps the fields left. A layout that counted a byte both ways or
        // not at all would show up either here or in the list of expected other bytes.
        WriteOtherBytes(written, o.Kind, other);
        EXPECT_EQ(written, record);
        // The other bytes must match the kind's count exactly; a single byte too many is refused,
        // even for kinds that have none.
        EXPECT_THROW(WriteOtherBytes(written, o.Kind, std::vector<std::uint8_t>(other.size() + 1)),
                     std::out_of_range);
    }
    const RecordField& x = *FindField(RecordKind::PathNode, "x");
    std::vector<std::uint8_t> node(0x10, 0);
    // As a 16-bit number -2 is 0xFFFE, stored with the low byte first as FE FF. The byte behind it
    // belongs to y and shows that the write stops at the field's own width.
    WriteField(node, x, -2);
    EXPECT_EQ(node[0], 0xFE);
    EXPECT_EQ(node[1], 0xFF);
    EXPECT_EQ(node[2], 0x00) << "y untouched";
    // There are three backgrounds, so 3 is one past the last index. That element would lie at 6 +
    // 3 * 2 = 12, still inside the 16 bytes of the node, so the record's length alone would not
    // stop the read.
    EXPECT_THROW(ReadField(node, *FindField(RecordKind::Settings, "backgrounds"), 3), std::out_of_range);
}

TEST(AreaRecordsTest, FixedValuesAreTheStoredIntegerOver4096) {
    const RecordField& speed = *FindField(RecordKind::PathNode, "speed");
    const RecordField& id = *FindField(RecordKind::Entrance, "id");
    const struct {
        const RecordField* Field;
        double Shown;
        // Empty where the shown value can't be stored. For speed, 1.0 / 8192 times 4096 is 0.5,
        // not a whole number, and 524288 times 4096 is 2147483648, one above the largest signed
        // 32-bit value. NaN is refused too.
        std::optional<std::int64_t> Stored;
        // Null where the text is not checked.
        const char* Text;
    } cases[] = {
        {&speed, 1.5, 6144, "1.5"},
        {&speed, -0.5, -2048, "-0.5"},
        {&speed, 1.0 / 4096, 1, "0.000244140625"},
        {&speed, 524287.999755859375, 2147483647, nullptr},
        {&speed, -524288, -2147483648LL, "-524288"},
        {&speed, 1.0 / 8192, std::nullopt, nullptr},
        {&speed, 524288, std::nullopt, nullptr},
        {&speed, std::numeric_limits<double>::quiet_NaN(), std::nullopt, nullptr},
        {&id, 255, 255, "255"},
        {&id, 256, std::nullopt, nullptr},
        {&id, -1, std::nullopt, nullptr},
        {&id, 2.5, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field->Key) + " " + std::to_string(c.Shown));
        EXPECT_EQ(StoredValue(*c.Field, c.Shown), c.Stored);
        // The refused values end here, since the checks below dereference Stored.
        if (!c.Stored) continue;
        // Comparing doubles exactly is sound here: a 32-bit integer divided by 4096 fits a double
        // without rounding.
        EXPECT_EQ(ShownValue(*c.Field, *c.Stored), c.Shown);
        if (c.Text) {
            EXPECT_EQ(ShownValueText(*c.Field, *c.Stored), c.Text);
        }
        // The 16 bytes of a path node plus 4 make 20, the size of an entrance, so one buffer
        // serves the fields of both kinds.
        std::vector<std::uint8_t> record(LayoutOf(RecordKind::PathNode).Size + 4, 0);
        WriteField(record, *c.Field, *c.Stored);
        EXPECT_EQ(ReadField(record, *c.Field), *c.Stored);
    }
}

TEST(AreaRecordsTest, RecordsAreReadFromTheirBlocksAndTheBytesBehindTheLastWholeOneAreLeftOut) {
    testing::AreaBlocks blocks;
    blocks[0] = testing::PatternRecords(1, 0x20, 0x10);
    // Each block gets its own seed, so a record read from the wrong block shows the wrong bytes.
    blocks[5] = testing::PatternRecords(2, 0x14, 0x40);
    blocks[5].insert(blocks[5].end(), {0xAB, 0xCD, 0xEF});  // three bytes of no whole entrance
    blocks[6] = testing::SpriteBlock();
    blocks[8] = testing::PatternRecords(1, 0x0C, 0x90);
    blocks[11] = testing::PatternRecords(3, 0x10, 0x20);
    const AreaHeader header(testing::AreaHeaderFile(blocks));
    ASSERT_TRUE(HoldsAreaRecords(header));

    const struct {
        RecordKind Kind;
        std::size_t Count;
        // The value of the kind's first byte, the same seed its block was filled with above. It
        // has no effect where Count is 0.
        std::uint8_t Seed;
    } cases[] = {
        {RecordKind::Settings, 1, 0x10}, {RecordKind::Entrance, 2, 0x40},
        {RecordKind::View, 0, 0},        {RecordKind::Zone, 1, 0x90},
        {RecordKind::PathNode, 3, 0x20}, {RecordKind::ProgressPathNode, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(LayoutOf(c.Kind).Name));
        ASSERT_EQ(AreaRecordCount(header, c.Kind), c.Count);
        const std::vector<std::uint8_t> expected =
            testing::PatternRecords(c.Count, LayoutOf(c.Kind).Size, c.Seed);
        for (std::size_t r = 0; r < c.Count; ++r) {
            const auto record = AreaRecord(header, c.Kind, r);
            EXPECT_TRUE(
                std::equal(record.begin(), record.end(), expected.begin() + r * LayoutOf(c.Kind).Size))
                << "record " << r;
        }
        // The index equal to the count is the first invalid one. For the entrances that is 2,
        // where the three spare bytes lie, and for an empty kind it is already 0.
        EXPECT_THROW(AreaRecord(header, c.Kind, c.Count), std::out_of_range);
    }
    const AreaEntrance second = DecodeEntrance(AreaRecord(header, RecordKind::Entrance, 1));
    // The second entrance's pattern starts at 0x50, 0x10 above the first one's. X takes bytes 0
    // and 1, giving 0x5150; the id at offset 8 is 0x58 and the view id at offset 18 is 0x62.
    EXPECT_EQ(second.X, 0x5150);
    EXPECT_EQ(second.Id, 0x58);
    EXPECT_EQ(second.ViewId, 0x62);
    const AreaPathNode node = DecodePathNode(AreaRecord(header, RecordKind::PathNode, 0));
    EXPECT_EQ(node.X, 0x2120);
    EXPECT_EQ(node.Y, 0x2322);

    // A table that runs past the file: no records are read at all.
    std::vector<std::uint8_t> bytes = header.Bytes();
    // One missing byte is enough: the table still describes the full length, so it no longer
    // agrees with the file.
    bytes.resize(bytes.size() - 1);
    const AreaHeader cut(bytes);
    EXPECT_FALSE(HoldsAreaRecords(cut));
    // The count is 0 instead of an error, so a loop over the records of such a header simply does
    // nothing, while asking for a record by index throws.
    EXPECT_EQ(AreaRecordCount(cut, RecordKind::Entrance), 0U);
    // Not even the records of the blocks that still lie in the file.
    EXPECT_THROW(AreaRecord(cut, RecordKind::Entrance, 0), std::out_of_range);
    EXPECT_THROW(AreaRecord(cut, RecordKind::Settings, 0), std::out_of_range);
}

TEST(AreaRecordsTest, EntranceTypesHaveTheirNamesAndOtherValuesTheirNumbers) {
    const struct {
        std::int64_t Type;
        const char* Text;
    } cases[] = {
        {0, "normal"},           {3, "pipe up"}, {13, "versus pipe"}, {14, "invisible door (silent)"},
        {19, "mini pipe right"}, {21, "vine"},   {22, "22"},          {255, "255"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(EntranceTypeText(c.Type), c.Text);
        const auto back = EntranceTypeOfName(c.Text);
        // Names exist for 0 to 21 only. Above that the text is the plain number, and a number is
        // not accepted as a name: 22 becomes "22", but "22" gives no type back.
        EXPECT_EQ(back.has_value(), c.Type <= 21);
        if (back) {
            EXPECT_EQ(*back, c.Type);
        }
    }
    // The two lookups must be inverses of each other and keep the two families apart: paths in
    // block 10 use the nodes of block 11, progress paths in block 9 those of block 12.
    EXPECT_EQ(NodeKindOf(RecordKind::Path), RecordKind::PathNode);
    EXPECT_EQ(NodeKindOf(RecordKind::ProgressPath), RecordKind::ProgressPathNode);
    EXPECT_EQ(PathKindOf(RecordKind::PathNode), RecordKind::Path);
    EXPECT_EQ(PathKindOf(RecordKind::ProgressPathNode), RecordKind::ProgressPath);
}

}  // namespace
}  // namespace tessary
