// Tests of import's application of a level's JSON to an open document: items edited in place up to
// the smaller count, the extra ones added or the surplus removed, all or none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/CliCommon.h"
#include "cli/LevelJson.h"
#include "core/edit/LevelDocument.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary::cli {
namespace {

using nlohmann::ordered_json;
using tessary::testing::ObjectFile;
using tessary::testing::TabledHeaderFile;

// The fixture builds a ROM with one area, loads it from disk and opens the area in a document.
// Each test exports that document to JSON, edits the JSON, applies it with ApplyLevelJson and
// compares the resulting level and undo steps with a copy of the level taken beforehand.
class LevelJsonTest : public ::testing::Test {
protected:
    // The order matters: the image must be on disk before the file system is loaded, and that must
    // be loaded before the area's file can be found and opened. The second object's x of 0xFFFF
    // reads back as -1, which puts a negative coordinate through export and import.
    LevelJsonTest() : Defs(tessary::testing::WriteDefinitions(Dir.Path(), "")), Document(TheRom, Defs) {
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile("A01_1_bgdat.bin", ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 0xFFFF, 7, 1, 1}}))
            .AddFile("A01_1.bin", TabledHeaderFile({{94, 12, 5, {}}, {3, 11, 21, {}}, {7, 1, 2, {}}}));
        Built = tools::BuildRom(root);
        tools::WriteFileBytes(Dir / "game.nds", Built.Image);
        LoadRomFileSystem(TheRom, (Dir / "game.nds").string());
        Document.Open(FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    }

    ordered_json Exported() { return LevelToJson(Document.TheLevel(), TheRom, Defs); }

    // Members are initialised in this order, whatever the constructor's list says: Defs needs
    // Dir's path, and Document takes TheRom and Defs.
    tessary::testing::TempDir Dir;
    tools::BuiltRom Built;
    Definitions Defs;
    Rom TheRom;
    LevelDocument Document;
};

TEST_F(LevelJsonTest, ImportAddsAndRemovesItemsToMatchTheFile) {
    const Level opened = Document.TheLevel();
    ordered_json json = Exported();
    json["objects"][0]["x"] = 11;
    json["objects"].push_back(json["objects"][1]);
    json["objects"].back()["tile1"] = 9;
    // The higher index goes first; erasing 1 first would shift the last sprite down and leave no
    // index 2.
    json["sprites"].erase(2);
    json["sprites"].erase(1);
    ApplyLevelJson(Document, json);

    const Level& level = Document.TheLevel();
    ASSERT_EQ(level.ObjectCount(), 3);
    EXPECT_EQ(level.LevelObjects[0].X, 11);
    EXPECT_EQ(level.LevelObjects[2].Tile1, 9);
    EXPECT_EQ(level.LevelObjects[2].X, -1);
    ASSERT_EQ(level.SpriteCount(), 1);
    EXPECT_EQ(level.LevelSprites[0], opened.LevelSprites[0]);
    // Four items change (one object edited, one added, two sprites removed) in three steps, so a
    // step can cover several items.
    EXPECT_EQ(Document.StepCount(), 3u);
    EXPECT_EQ(Document.UndoText(), "Import Level");

    // What the import made exports as the file that was imported.
    ordered_json again = Exported();
    // Captions are left out because the edited JSON still carries those exported before x and
    // tile1 were changed. Looping over pointers makes the erasures reach both documents
    // themselves, not copies.
    for (auto* document : {&json, &again}) {
        for (auto& object : (*document)["objects"]) object.erase("caption");
    }
    EXPECT_EQ(again["objects"], json["objects"]);
    EXPECT_EQ(again["sprites"], json["sprites"]);
    Document.GoTo(0);
    EXPECT_EQ(Document.TheLevel(), opened);

    // Back at step 0 the level has its three sprites again, so the added copy becomes the fourth,
    // at index 3.
    json = Exported();
    json["sprites"].push_back(json["sprites"][0]);
    ApplyLevelJson(Document, json);
    EXPECT_EQ(Document.TheLevel().SpriteCount(), 4);
    EXPECT_EQ(Document.TheLevel().LevelSprites[3], opened.LevelSprites[0]);
}

TEST_F(LevelJsonTest, ABadAddedItemChangesNothing) {
    const Level opened = Document.TheLevel();
    ordered_json json = Exported();
    // A valid edit ahead of the bad sprite: if items were applied as they were read, this x would
    // remain changed after the refusal.
    json["objects"][0]["x"] = 11;
    json["sprites"].push_back(json["sprites"][0]);
    json["sprites"].back()["type"] = -1;
    try {
        ApplyLevelJson(Document, json);
        ADD_FAILURE() << "no refusal";
    } catch (const CliError& error) {
        // Messages count items from 1, so the sprite at index 3 is "Sprite 4".
        EXPECT_THAT(error.what(), ::testing::StartsWith("Sprite 4: Type must be a whole number"));
    }
    EXPECT_EQ(Document.TheLevel(), opened);
    EXPECT_EQ(Document.StepCount(), 0u);
}

}  // namespace
}  // namespace tessary::cli
