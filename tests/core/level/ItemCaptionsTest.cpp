// Tests of the item lists' lines: objects, sprites and the area records.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
#include "support/AreaFiles.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

class ItemCaptionsTest : public ::testing::Test {
protected:
    ItemCaptionsTest()
        : Defs(testing::WriteDefinitions(Dir.Path(),
                                         "[0]\n5=Ground\n[1]\n5=Pipe = green ; big\n[sprites]\n7=Goomba\n")) {
        TheLevel.LevelObjects = {{10, 20, 3, 4, 5, 0}, {10, 20, 3, 4, 6, 0}, {-1, 0, 1, 1, 5, 1}};
        TheLevel.LevelSprites = {{94, 12, 5}, {7, -3, -32768}};
    }

    testing::TempDir Dir;
    Definitions Defs;
    Level TheLevel;
};

TEST_F(ItemCaptionsTest, ObjectLinesShowPositionSizeNameAndTypeNumbers) {
    EXPECT_EQ(GetItemCaption(TheLevel, Defs, 1, ItemKind::Object), "(10,20 3x4) Ground (5 0)");
    EXPECT_EQ(GetItemCaption(TheLevel, Defs, 2, ItemKind::Object), "(10,20 3x4) Unknown Tile (6 0)");
    EXPECT_EQ(GetItemCaption(TheLevel, Defs, 3, ItemKind::Object), "(-1,0 1x1) Pipe = green ; big (5 1)");
}

TEST_F(ItemCaptionsTest, SpriteLinesShowPositionNameAndType) {
    EXPECT_EQ(GetItemCaption(TheLevel, Defs, 1, ItemKind::Sprite), "(12,5) Unknown Enemy (94)");
    EXPECT_EQ(GetItemCaption(TheLevel, Defs, 2, ItemKind::Sprite), "(-3,-32768) Goomba (7)");
}

// Sprite type 8 has five fields: a list, a value with an offset over a byte boundary, a check,
// a value shown only while nybble 1 is 1 and a value after them.
constexpr const char* FieldDefinitions =
    "[sprites]\n8=Walker\n"
    "[SpriteFields 8]\n"
    "a=list,1,values=0:right;1:left,name=direction\n"
    "b=value,4-5,offset=1,name=distance,desc=How far it walks.\n"
    "c=check,6,mask=0x1,name=shy\n"
    "d=value,7,when=1=1,name=pause\n"
    "e=value,8,name=speed\n";

TEST_F(ItemCaptionsTest, SpriteLinesNameTheLeadingShownFields) {
    const Definitions defs(testing::WriteDefinitions(Dir.Path(), FieldDefinitions));
    struct Case {
        SpriteSettings Bytes;
        const char* Caption;
    };
    const Case cases[] = {
        // Distance is nybbles 4-5: 0x03 low half and 0x40 high half give 0x34, shown as 53.
        {{0x00, 0x03, 0x40, 0, 0, 0}, "(1,2) Walker (8) - direction right, distance 53, speed 0"},
        // A set check shows its name alone and is the third: speed is left out.
        {{0x00, 0x00, 0x01, 0, 0, 0}, "(1,2) Walker (8) - direction right, distance 1, shy"},
        // The condition of pause holds; the clear check takes no place.
        {{0x10, 0x00, 0x00, 0x50, 0, 0}, "(1,2) Walker (8) - direction left, distance 1, pause 5"},
        // A list value the list does not name shows its number.
        {{0x70, 0x00, 0x00, 0x05, 0, 0}, "(1,2) Walker (8) - direction 7, distance 1, speed 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        Level level;
        level.LevelSprites = {{8, 1, 2, c.Bytes}};
        EXPECT_EQ(GetItemCaption(level, defs, 1, ItemKind::Sprite), c.Caption);
        EXPECT_EQ(GetItemCaptions(level, defs, ItemKind::Sprite), std::vector<std::string>{c.Caption});
    }
    // The text alone, with room for every field: the hidden one is skipped, the clear check says nothing.
    const SpriteSettings bytes{0x00, 0x00, 0x00, 0x02, 0, 0};
    EXPECT_EQ(SpriteFieldsText(bytes, defs.SpriteFields(8), 10), "direction right, distance 1, speed 2");
    EXPECT_EQ(SpriteFieldsText(bytes, defs.SpriteFields(8), 0), "");
    EXPECT_EQ(SpriteFieldsText(bytes, {}, 3), "");
}

TEST_F(ItemCaptionsTest, CaptionsListEveryItemInTableOrder) {
    EXPECT_EQ(GetItemCaptions(TheLevel, Defs, ItemKind::Object),
              (std::vector<std::string>{"(10,20 3x4) Ground (5 0)", "(10,20 3x4) Unknown Tile (6 0)",
                                        "(-1,0 1x1) Pipe = green ; big (5 1)"}));
    EXPECT_EQ(GetItemCaptions(TheLevel, Defs, ItemKind::Sprite),
              (std::vector<std::string>{"(12,5) Unknown Enemy (94)", "(-3,-32768) Goomba (7)"}));
    EXPECT_TRUE(GetItemCaptions(Level{}, Defs, ItemKind::Object).empty());
}

TEST_F(ItemCaptionsTest, IndexesOutsideTheTablesAreRefused) {
    for (const ItemKind kind : {ItemKind::Object, ItemKind::Sprite}) {
        const bool isSprite = kind == ItemKind::Sprite;
        for (const std::int16_t index :
             {std::int16_t{0}, std::int16_t{-1}, static_cast<std::int16_t>(isSprite ? 3 : 4)}) {
            SCOPED_TRACE((isSprite ? "sprite " : "object ") + std::to_string(index));
            EXPECT_THROW(GetItemCaption(TheLevel, Defs, index, kind), std::out_of_range);
        }
    }
    EXPECT_THROW(GetItemCaption(TheLevel, Defs, 4, ItemKind::Object), std::out_of_range);
}

// A record of `size` zero bytes with the little-endian `fields` (offset, width, value) written in.
std::vector<std::uint8_t> RecordOf(std::size_t size,
                                   std::initializer_list<std::array<std::uint32_t, 3>> fields) {
    std::vector<std::uint8_t> record(size, 0);
    for (const auto& [offset, width, value] : fields) {
        for (std::uint32_t i = 0; i < width; ++i)
            record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return record;
}

std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> records) {
    std::vector<std::uint8_t> bytes;
    for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    return bytes;
}

TEST_F(ItemCaptionsTest, AreaRecordLinesSayWhatEachIsAndWhereItLeads) {
    testing::AreaBlocks blocks;
    blocks[0] = RecordOf(0x20, {{0, 1, 5}});  // the start entrance's id is 5
    blocks[5] =
        Joined({RecordOf(0x14, {{0, 2, 32}, {2, 2, 48}, {8, 1, 2}, {9, 1, 1}, {12, 1, 4}, {14, 1, 3}}),
                RecordOf(0x14, {{0, 2, 8191}, {8, 1, 5}, {14, 1, 30}})});
    blocks[6] = testing::SpriteBlock();
    blocks[7] = RecordOf(0x10, {{0, 2, 16}, {2, 2, 32}, {4, 2, 256}, {6, 2, 128}, {8, 1, 0}});
    blocks[8] = Joined({RecordOf(0x0C, {}), RecordOf(0x0C, {{4, 2, 64}, {6, 2, 64}, {8, 1, 1}})});
    blocks[9] = RecordOf(8, {{2, 2, 0}, {4, 2, 1}});
    blocks[10] = Joined({RecordOf(8, {{2, 2, 0}, {4, 2, 2}}), RecordOf(8, {{2, 2, 2}, {4, 2, 1}})});
    blocks[11] = Joined({RecordOf(0x10, {{0, 2, 1}, {2, 2, 2}}), RecordOf(0x10, {{0, 2, 0xFFFF}}),
                         RecordOf(0x10, {{0, 2, 5}, {2, 2, 6}}), RecordOf(0x10, {{0, 2, 7}})});
    blocks[12] = RecordOf(0x10, {{2, 2, 9}});
    Level level;
    level.HeaderBytes = AreaHeader(testing::AreaHeaderFile(blocks));

    const struct {
        ItemKind Kind;
        std::vector<std::string> Lines;
    } cases[] = {
        {ItemKind::Entrance,
         {"(32,48) Entrance 1: pipe up (id 2) -> area 1 entrance 4",
          "(8191,0) Entrance 2: 30 (id 5) -> area 0 entrance 0 [start]"}},
        {ItemKind::View, {"(16,32 256x128) View 1 (id 0)"}},
        {ItemKind::Zone, {"(0,0 0x0) Zone 1 (id 0)", "(0,0 64x64) Zone 2 (id 1)"}},
        {ItemKind::PathNode,
         {"(1,2) Path 1 node 1", "(-1,0) Path 1 node 2", "(5,6) Path 2 node 1", "(7,0) Node 4"}},
        {ItemKind::ProgressPathNode, {"(0,9) Progress path 1 node 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        EXPECT_EQ(GetItemCaptions(level, Defs, c.Kind), c.Lines);
        for (std::size_t n = 0; n < c.Lines.size(); ++n) {
            EXPECT_EQ(GetItemCaption(level, Defs, static_cast<std::int16_t>(n + 1), c.Kind), c.Lines[n]);
        }
        EXPECT_THROW(GetItemCaption(level, Defs, static_cast<std::int16_t>(c.Lines.size() + 1), c.Kind),
                     std::out_of_range);
        EXPECT_THROW(GetItemCaption(level, Defs, 0, c.Kind), std::out_of_range);
    }
    // A header without a consistent table has no area records to list.
    level.HeaderBytes.RawBytes().resize(level.HeaderBytes.Size() - 1);
    EXPECT_TRUE(GetItemCaptions(level, Defs, ItemKind::Entrance).empty());
}

}  // namespace
}  // namespace tessary
