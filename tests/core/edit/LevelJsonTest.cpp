// Tests of the application of a level's JSON to an open document: items edited in place up to the
// smaller count, the extra ones added or the surplus removed, all or none, as one step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/edit/LevelDocument.h"
#include "core/edit/LevelEdit.h"
#include "core/edit/LevelJson.h"
#include "core/level/AreaRecords.h"
#include "rombuilder/RomBuilder.h"
#include "support/AreaFiles.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using nlohmann::ordered_json;
using tessary::testing::ObjectFile;
using tessary::testing::TabledHeaderFile;

class LevelJsonTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(Document.StepCount(), 1u);
    EXPECT_EQ(Document.UndoText(), "Import Area");

    // What the import made exports as the file that was imported.
    ordered_json again = Exported();
    for (auto* document : {&json, &again}) {
        for (auto& object : (*document)["objects"]) object.erase("caption");
    }
    EXPECT_EQ(again["objects"], json["objects"]);
    EXPECT_EQ(again["sprites"], json["sprites"]);
    Document.Undo();
    EXPECT_EQ(Document.TheLevel(), opened);
    Document.Redo();
    EXPECT_EQ(Exported()["sprites"], json["sprites"]);
    Document.Undo();

    json = Exported();
    json["sprites"].push_back(json["sprites"][0]);
    ApplyLevelJson(Document, json);
    EXPECT_EQ(Document.TheLevel().SpriteCount(), 4);
    EXPECT_EQ(Document.TheLevel().LevelSprites[3], opened.LevelSprites[0]);
}

TEST_F(LevelJsonTest, ABadAddedItemChangesNothing) {
    const Level opened = Document.TheLevel();
    ordered_json json = Exported();
    json["objects"][0]["x"] = 11;
    json["sprites"].push_back(json["sprites"][0]);
    json["sprites"].back()["type"] = -1;
    try {
        ApplyLevelJson(Document, json);
        ADD_FAILURE() << "no refusal";
    } catch (const EditError& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("Sprite 4: Type must be a whole number"));
    }
    EXPECT_EQ(Document.TheLevel(), opened);
    EXPECT_EQ(Document.StepCount(), 0u);
}

// Applying puts the in-place changes before the removals and inserts: a change made after a table's
// count changed would land on another item, and is refused.
TEST_F(LevelJsonTest, EditsJoinOnlyWhileATablesCountChangesAfterItsItems) {
    const Level& level = Document.TheLevel();
    const LevelEdit move = MakeMoveEdit(level, ItemKind::Object, {2}, 1, 0);
    Level moved = level;
    ApplyEdit(moved, move);
    const LevelEdit removal = MakeDeleteEdit(moved, ItemKind::Object, {1});
    Level sequence = moved;
    ApplyEdit(sequence, removal);

    Level joined = level;
    ApplyEdit(joined, JoinEdits({move, removal}, EditKind::Import));
    EXPECT_EQ(joined, sequence);
    RevertEdit(joined, JoinEdits({move, removal}, EditKind::Import));
    EXPECT_EQ(joined, level);

    const LevelEdit moveAfter = MakeMoveEdit(sequence, ItemKind::Object, {1}, 1, 0);
    EXPECT_THROW(JoinEdits({removal, moveAfter}, EditKind::Import), std::logic_error);
    EXPECT_THROW(JoinEdits({removal, removal}, EditKind::Import), std::logic_error);
}

// Paths that share nodes and claim more than the node block holds cannot be written back as they
// are from their "nodes": an import that leaves them as export wrote them must leave their bytes.
TEST(LevelJsonAreaTest, PathsGivenAsExportedStayAsTheyAreWhileOtherBlocksChange) {
    using tessary::testing::PatternRecords;
    tessary::testing::AreaBlocks blocks;
    blocks[0] = PatternRecords(1, 0x20, 0x10);
    blocks[5] = PatternRecords(2, 0x14, 0x50);
    blocks[6] = tessary::testing::SpriteBlock({{94, 12, 5, {}}});
    // Path 1 holds nodes 1-3, path 2 nodes 2-5 of a block of 4.
    blocks[10] = {1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 1, 0, 4, 0, 0, 0};
    blocks[11] = PatternRecords(4, 0x10, 0xB0);
    tessary::testing::TempDir dir;
    tools::RomFolder root;
    root.AddFolder("course")
        .AddFile("A01_1_bgdat.bin", ObjectFile({{5, 0, 10, 20, 3, 4}}))
        .AddFile("A01_1.bin", tessary::testing::AreaHeaderFile(blocks));
    tools::WriteFileBytes(dir / "game.nds", tools::BuildRom(root).Image);
    const Definitions defs(tessary::testing::WriteDefinitions(dir.Path(), ""));
    Rom rom;
    LoadRomFileSystem(rom, (dir / "game.nds").string());
    LevelDocument document(rom, defs);
    document.Open(FindRomFile(rom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    const Level opened = document.TheLevel();

    ordered_json json = LevelToJson(opened, rom, defs);
    ASSERT_EQ(json["paths"][1]["nodes"].size(), 3U);
    ApplyLevelJson(document, json);
    EXPECT_EQ(document.StepCount(), 0u);

    // One entrance fewer, the time limit changed and the sprite gone: one step, paths untouched.
    json["entrances"].erase(1);
    json["settings"]["timeLimit"] = 123;
    json["sprites"].clear();
    ApplyLevelJson(document, json);
    EXPECT_EQ(document.StepCount(), 1u);
    EXPECT_EQ(document.UndoText(), "Import Area");
    const AreaHeader& header = document.TheLevel().HeaderBytes;
    EXPECT_EQ(AreaRecordCount(header, RecordKind::Entrance), 1U);
    EXPECT_EQ(ReadField(AreaRecord(header, RecordKind::Settings, 0), RecordKind::Settings, "timeLimit"), 123);
    for (const RecordKind kind : {RecordKind::Path, RecordKind::PathNode}) {
        for (std::size_t n = 0; n < AreaRecordCount(opened.HeaderBytes, kind); ++n) {
            const auto before = AreaRecord(opened.HeaderBytes, kind, n);
            const auto after = AreaRecord(header, kind, n);
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end())) << n;
        }
    }
    EXPECT_EQ(document.TheLevel().SpriteCount(), 0);
    document.Undo();
    EXPECT_EQ(document.TheLevel(), opened);
}

}  // namespace
}  // namespace tessary
