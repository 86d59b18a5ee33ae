// Tests of which ROM files are listed as levels, under which names.
#include <gtest/gtest.h>

#include "core/level/Level.h"
#include "core/level/LevelNames.h"
#include "support/LevelFiles.h"

namespace tessary {
namespace {

// The letter gives the world (A is 1, J is 10), the two digits the level without a leading zero,
// and the digit after the underscore the area. So I12_4 is world 9, level 12, area 4, and 00 and
// 90 are accepted as levels.
TEST(LevelNamesTest, LevelFilesGetWorldLevelAndArea) {
    const struct {
        const char* Name;
        const char* Display;
    } cases[] = {
        {"A01_1_bgdat.bin", "World 1-1 area 1"},   {"B00_3_bgdat.bin", "World 2-0 area 3"},
        {"J10_2_bgdat.bin", "World 10-10 area 2"}, {"I12_4_bgdat.bin", "World 9-12 area 4"},
        {"C90_0_bgdat.bin", "World 3-90 area 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(IsLevelFileName(c.Name));
        EXPECT_EQ(LevelDisplayName(c.Name), c.Display);
    }
}

// K and @ stand just outside the letters A to J. The other names break one part of the pattern
// each, such as its case, its digits or its ends.
TEST(LevelNamesTest, OtherNamesAreNotLevels) {
    for (const char* name : {"A01_1.bin", "a01_1_bgdat.bin", "K01_1_bgdat.bin", "A01_1_bgdat.bin.bak",
                             "xA01_1_bgdat.bin", "A1_1_bgdat.bin", "A01-1_bgdat.bin", "A01_1_BGDAT.bin",
                             "A0a_1_bgdat.bin", "A01_x_bgdat.bin", "@01_1_bgdat.bin", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsLevelFileName(name));
        EXPECT_THROW(LevelDisplayName(name), std::invalid_argument);
    }
}

TEST(LevelNamesTest, ListsLevelsInRomFilesOrder) {
    Rom rom;
    for (const char* name :
         {"J10_2_bgdat.bin", "A01_1.bin", "A01_1_bgdat.bin", "a01_1_bgdat.bin", "B00_3_bgdat.bin"}) {
        testing::AddRomFile(rom, name, {});
    }
    const std::vector<LevelListEntry> levels = ListLevels(rom);
    ASSERT_EQ(levels.size(), 3u);
    // File indexes count from 1 over all files, listed or not, so the skipped second and fourth
    // names leave gaps: 1, 3, 5.
    EXPECT_EQ(levels[0].FileIndex, 1);
    EXPECT_EQ(levels[0].DisplayName, "World 10-10 area 2");
    EXPECT_EQ(levels[1].FileIndex, 3);
    EXPECT_EQ(levels[1].DisplayName, "World 1-1 area 1");
    EXPECT_EQ(levels[2].FileIndex, 5);
    EXPECT_EQ(levels[2].DisplayName, "World 2-0 area 3");
    // A ROM without files gives an empty list, not an error.
    EXPECT_TRUE(ListLevels(Rom{}).empty());
}

}  // namespace
}  // namespace tessary
