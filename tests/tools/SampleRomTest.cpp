// Tests of the sample ROM generator: the sample parses, lists its levels, loads every level with
// every type named and coloured by its objdef.ini, and saves untouched levels byte-identical.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "defs/Definitions.h"
#include "level/HeaderFields.h"
#include "level/ItemCaptions.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleRom.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class SampleRomTest : public ::testing::Test {
protected:
    void SetUp() override {
        tools::WriteSample(Dir.Path());
        LoadRomFileSystem(TheRom, Dir / std::string(tools::SampleRomFileName));
        ASSERT_TRUE(TheRom.RomLoaded);
    }

    std::filesystem::path DefsPath() const { return Dir / "objdef.ini"; }

    testing::TempDir Dir;
    Rom TheRom;
};

TEST_F(SampleRomTest, IsTheSameOnEveryBuild) {
    const tools::SampleFiles first = tools::BuildSample();
    const tools::SampleFiles second = tools::BuildSample();
    EXPECT_EQ(first.RomImage, second.RomImage);
    EXPECT_EQ(first.DefinitionsText, second.DefinitionsText);
    EXPECT_EQ(tools::ReadFileBytes(Dir / "sample.nds"), first.RomImage);
}

TEST_F(SampleRomTest, ListsItsLevelAreas) {
    std::vector<std::string> names;
    for (const auto& entry : ListLevels(TheRom)) names.push_back(entry.DisplayName);
    EXPECT_THAT(names, ElementsAre("World 1-1 area 1", "World 1-1 area 2", "World 1-2 area 1",
                                   "World 2-1 area 1", "World 10-10 area 1"));
    std::vector<std::string> fileNames;
    for (const auto& entry : ListLevels(TheRom)) {
        fileNames.push_back(TheRom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name);
    }
    EXPECT_EQ(fileNames, tools::SampleLevelFileNames());
    // Unnamed overlay ids come first, as in a game's ROM, and the tree has nested folders.
    EXPECT_TRUE(TheRom.RomFiles.at(1).Name.empty());
    EXPECT_TRUE(FindRomFile(TheRom, "smoke.bin").has_value());
    EXPECT_TRUE(FindRomFile(TheRom, "castle.strm").has_value());
}

TEST_F(SampleRomTest, DefinitionsFileUsesCrLfLineEnds) {
    std::ifstream in(DefsPath(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    const auto objects = ScanDefinitionEntries(DefsPath(), DefinitionMode::Objects);
    const auto sprites = ScanDefinitionEntries(DefsPath(), DefinitionMode::Sprites);
    ASSERT_TRUE(objects && sprites);
    EXPECT_GE(objects->size(), 10u);
    EXPECT_GE(sprites->size(), 8u);
}

TEST_F(SampleRomTest, EveryLevelLoadsWithEveryTypeNamedAndColoured) {
    Definitions defs(DefsPath());
    for (const auto& entry : ListLevels(TheRom)) {
        SCOPED_TRACE(entry.DisplayName);
        Level level;
        Graphics gfx;
        ASSERT_NO_THROW(LoadLevel(level, TheRom, defs, gfx, entry.FileIndex, entry.DisplayName));
        EXPECT_GE(level.ObjectCount, 20);
        EXPECT_GE(level.SpriteCount, 5);
        for (const auto& caption : GetItemCaptions(level, defs, false))
            EXPECT_THAT(caption, Not(HasSubstr("Unknown")));
        for (const auto& caption : GetItemCaptions(level, defs, true))
            EXPECT_THAT(caption, Not(HasSubstr("Unknown")));
        for (std::int16_t n = 1; n <= level.ObjectCount; ++n) {
            const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(n)];
            // White is the fallback for a type the file gives no colour; the sample colours all of them.
            EXPECT_NE(object.Colour, Palette16[15]) << "object " << n;
            EXPECT_GE(object.X, 0);
            EXPECT_LT(object.X + object.Width, 512);
            EXPECT_GE(object.Y, 0);
            EXPECT_LE(object.Y + object.Height, 512);
        }
        EXPECT_GE(level.HeaderBytes.size(), 256u);
        for (const HeaderFieldDef& def : HeaderFieldDefs) {
            EXPECT_TRUE(ReadHeaderField(level.HeaderBytes, def.Field).has_value()) << def.Key;
        }
    }
}

TEST_F(SampleRomTest, UntouchedLevelsSaveByteIdentical) {
    const auto romPath = Dir / "sample.nds";
    const std::vector<std::uint8_t> before = tools::ReadFileBytes(romPath);
    Definitions defs(DefsPath());
    for (const auto& entry : ListLevels(TheRom)) {
        SCOPED_TRACE(entry.DisplayName);
        Level level;
        Graphics gfx;
        LoadLevel(level, TheRom, defs, gfx, entry.FileIndex, entry.DisplayName);
        ASSERT_NO_THROW(SaveLevel(level, TheRom));
    }
    EXPECT_EQ(tools::ReadFileBytes(romPath), before);
}

}  // namespace
}  // namespace tessary
