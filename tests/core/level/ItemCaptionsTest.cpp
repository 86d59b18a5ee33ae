// Tests of the object and sprite list lines.
#include <gtest/gtest.h>

#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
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

}  // namespace
}  // namespace tessary
