// Tests of the level document: opening, the history with its clean marker across save, undo and
// redo, merging of drag steps and nudges, batches that apply all or nothing, and the listeners.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/edit/LevelDocument.h"
#include "core/level/Level.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::HeaderFile;
using testing::ObjectFile;

// A ROM on disk with one area of three objects and three sprites, opened in a document.
class LevelDocumentTest : public ::testing::Test {
protected:
    LevelDocumentTest() : Defs(testing::WriteDefinitions(Dir.Path(), "")), Document(TheRom, Defs) {
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile("A01_1_bgdat.bin",
                     ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 0xFFFF, 7, 1, 1}, {7, 2, 100, 200, 16, 2}}))
            .AddFile("A01_1.bin", HeaderFile({{94, 12, 5, {}}, {3, 11, 21, {}}, {0x00FF, 0x8000, 22, {}}}));
        Built = tools::BuildRom(root);
        tools::WriteFileBytes(Dir / "game.nds", Built.Image);
        LoadRomFileSystem(TheRom, (Dir / "game.nds").string());
        Document.Open(FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    }

    const LevelObject& Object(std::size_t n) const { return Document.TheLevel().LevelObjects.at(n - 1); }

    tessary::testing::TempDir Dir;
    tools::BuiltRom Built;
    Definitions Defs;
    Rom TheRom;
    LevelDocument Document;
};

TEST_F(LevelDocumentTest, UndoAndRedoWalkTheHistoryWithTheirTexts) {
    const Level opened = Document.TheLevel();
    EXPECT_FALSE(Document.CanUndo());
    EXPECT_EQ(Document.UndoText(), "");
    EXPECT_FALSE(Document.IsModified());

    Document.MoveItems(ItemKind::Object, {1}, 2, 0);
    Document.SetSprite(2, {4, 5, 6, {}});
    HeaderValues header;
    header[0] = 250;
    Document.SetHeader(header);
    const Level edited = Document.TheLevel();
    EXPECT_EQ(Document.StepCount(), 3U);
    EXPECT_EQ(Document.UndoText(), "Edit Header");
    EXPECT_TRUE(Document.IsModified());

    Document.Undo();
    EXPECT_EQ(Document.UndoText(), "Edit Sprite");
    EXPECT_EQ(Document.RedoText(), "Edit Header");
    Document.GoTo(0);
    EXPECT_EQ(Document.TheLevel(), opened);
    EXPECT_FALSE(Document.IsModified());
    EXPECT_EQ(Document.RedoText(), "Move Object");
    Document.GoTo(3);
    EXPECT_EQ(Document.TheLevel(), edited);

    // A new step after an undo drops the steps that were undone.
    Document.Undo();
    Document.Reorder(ItemKind::Object, 2, 1);
    EXPECT_EQ(Document.StepCount(), 3U);
    EXPECT_FALSE(Document.CanRedo());
    EXPECT_EQ(Document.UndoText(), "Move Object Down");
}

// A save writes into the ROM file, which changes its modification time: the document opens the
// ROM again, so that it is not taken for another program's change by the reads that follow.
TEST_F(LevelDocumentTest, ASaveOpensTheRomAgainWithTheSameIndexes) {
    const std::int32_t index = FindRomFile(TheRom, "A01_1_bgdat.bin").value();
    Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    Document.Save();
    EXPECT_TRUE(RomFileUnchanged(TheRom));
    EXPECT_EQ(FindRomFile(TheRom, "A01_1_bgdat.bin").value(), index);
    Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    Document.Save();
    EXPECT_TRUE(RomFileUnchanged(TheRom));
    std::vector<std::uint8_t> expected = Built.Image;
    expected[Built.Find("course/A01_1_bgdat.bin").StartOffset + 2] = 12;
    EXPECT_EQ(tools::ReadFileBytes(Dir / "game.nds"), expected);

    const Level saved = Document.TheLevel();
    Document.Open(index, "World 1-1 area 1");
    EXPECT_EQ(Document.TheLevel(), saved);
}

// A ROM file that another program changed after it was opened refuses the level, naming the file.
TEST_F(LevelDocumentTest, ALevelOfARomChangedSinceOpeningIsRefused) {
    Rom rom;
    LoadRomFileSystem(rom, Dir / "game.nds");
    tools::WriteFileBytes(Dir / "game.nds", std::vector<std::uint8_t>(Built.Image.size() + 1, 0));
    LevelDocument other(rom, Defs);
    try {
        other.Open(FindRomFile(rom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
        ADD_FAILURE() << "opened";
    } catch (const LevelLoadError& error) {
        EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::Damaged);
        EXPECT_THAT(error.what(), ::testing::HasSubstr("A01_1"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("was changed by another program"));
    }
}

TEST_F(LevelDocumentTest, TheCleanMarkerFollowsSaveUndoAndRedo) {
    Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    Document.Save();
    EXPECT_FALSE(Document.IsModified());
    // The save wrote the moved object, and nothing else changed in the image.
    std::vector<std::uint8_t> expected = Built.Image;
    expected[Built.Find("course/A01_1_bgdat.bin").StartOffset + 2] = 11;
    EXPECT_EQ(tools::ReadFileBytes(Dir / "game.nds"), expected);

    Document.Undo();
    EXPECT_TRUE(Document.IsModified());
    Document.Redo();
    EXPECT_FALSE(Document.IsModified());

    // Undoing past the saved state and making a new step leaves the saved state behind for good.
    Document.Undo();
    Document.MoveItems(ItemKind::Object, {2}, 0, 1);
    EXPECT_TRUE(Document.IsModified());
    Document.Undo();
    EXPECT_TRUE(Document.IsModified());
}

// An insertion cancelled in its dialog goes without a trace: no step to redo, the saved state
// (when the step was the first after a save) clean again.
TEST_F(LevelDocumentTest, DiscardLastStepLeavesNothingToRedo) {
    Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    Document.Save();
    const Level saved = Document.TheLevel();
    const AddedItems added = Document.AddItems({{{5, 0, 1, 1, 1, 1}}, {}});
    ASSERT_EQ(added.Objects.size(), 1U);
    std::vector<DocumentChange::Kind> heard;
    const int listener =
        Document.Subscribe([&heard](const DocumentChange& change) { heard.push_back(change.What); });
    Document.DiscardLastStep();
    Document.Unsubscribe(listener);
    EXPECT_EQ(Document.TheLevel(), saved);
    EXPECT_EQ(Document.StepCount(), 1U);
    EXPECT_FALSE(Document.CanRedo());
    EXPECT_FALSE(Document.IsModified());
    EXPECT_EQ(heard, (std::vector{DocumentChange::Kind::Edited, DocumentChange::Kind::History}));

    // Discarding the saved step itself: the saved state is gone for good.
    Document.DiscardLastStep();
    EXPECT_EQ(Document.StepCount(), 0U);
    EXPECT_TRUE(Document.IsModified());
    Document.DiscardLastStep();  // nothing left: nothing happens
    EXPECT_EQ(Document.StepCount(), 0U);
}

TEST_F(LevelDocumentTest, TheStepsOfOneDragMergeAndADragBackToItsStartLeavesNoStep) {
    const std::uint64_t drag = Document.NewMergeKey();
    for (int step = 0; step < 4; ++step) Document.MoveItems(ItemKind::Object, {1}, 1, 0, drag);
    EXPECT_EQ(Document.StepCount(), 1U);
    EXPECT_EQ(Object(1).X, 14);
    Document.EndMerge();

    // The next drag is a step of its own, even with the same items.
    const std::uint64_t second = Document.NewMergeKey();
    Document.MoveItems(ItemKind::Object, {1}, 0, 3, second);
    Document.MoveItems(ItemKind::Object, {1}, 0, -3, second);
    EXPECT_EQ(Document.StepCount(), 1U);
    EXPECT_EQ(Object(1).Y, 20);

    Document.Undo();
    EXPECT_EQ(Object(1).X, 10);
    EXPECT_FALSE(Document.IsModified());
}

// A resize handle's drag sets the object's place and size at every step: one "Resize Object" step,
// apart from an edit of the same object in its dialog.
TEST_F(LevelDocumentTest, TheStepsOfOneResizeMergeIntoOneResizeStep) {
    const Level opened = Document.TheLevel();
    const std::uint64_t drag = Document.NewMergeKey();
    Document.SetObject(1, {5, 0, 10, 20, 4, 4}, EditKind::Resize, drag);
    Document.SetObject(1, {5, 0, 9, 20, 6, 4}, EditKind::Resize, drag);
    Document.SetObject(1, {5, 0, 9, 18, 6, 6}, EditKind::Resize, drag);
    EXPECT_EQ(Document.StepCount(), 1U);
    EXPECT_EQ(Document.UndoText(), "Resize Object");
    EXPECT_EQ(Object(1).X, 9);
    EXPECT_EQ(Object(1).Width, 6);
    EXPECT_EQ(Object(1).Height, 6);
    Document.EndMerge();

    Document.SetObject(1, {5, 0, 9, 18, 7, 6}, EditKind::Resize, drag);
    Document.SetObject(1, {5, 0, 9, 18, 8, 6});
    EXPECT_EQ(Document.StepCount(), 3U);
    EXPECT_EQ(Document.UndoText(), "Edit Object");

    Document.GoTo(0);
    EXPECT_EQ(Document.TheLevel(), opened);
    EXPECT_FALSE(Document.IsModified());
}

TEST_F(LevelDocumentTest, NudgesMergeButNotAcrossTheCleanMarkerOrAnotherKey) {
    const std::uint64_t nudges = Document.NewMergeKey();
    Document.MoveItems(ItemKind::Sprite, {1}, 1, 0, nudges);
    Document.MoveItems(ItemKind::Sprite, {1}, 1, 0, nudges);
    EXPECT_EQ(Document.StepCount(), 1U);
    Document.MarkClean();
    Document.MoveItems(ItemKind::Sprite, {1}, 1, 0, nudges);
    EXPECT_EQ(Document.StepCount(), 2U);
    Document.MoveItems(ItemKind::Sprite, {1}, 1, 0, Document.NewMergeKey());
    EXPECT_EQ(Document.StepCount(), 3U);
    Document.GoTo(1);
    EXPECT_FALSE(Document.IsModified());
    EXPECT_EQ(Document.TheLevel().LevelSprites[0].X, 14);
}

TEST_F(LevelDocumentTest, ARefusedEditOrBatchChangesNothing) {
    const Level before = Document.TheLevel();
    EXPECT_THROW(Document.SetObject(1, {256, 0, 0, 0, 1, 1}), EditError);
    std::vector<std::function<LevelEdit(const Level&)>> batch = {
        [this](const Level& l) {
            return MakeObjectEdit(l, Defs, 1, {1, 1, 1, 1, 1, 1});
        },
        [](const Level& l) {
            return MakeSpriteEdit(l, 3, {-1, 0, 0, {}});
        },
    };
    EXPECT_THROW(Document.ApplyAll(batch), EditError);
    EXPECT_EQ(Document.TheLevel(), before);
    EXPECT_EQ(Document.StepCount(), 0U);

    batch.pop_back();
    Document.ApplyAll(batch);
    EXPECT_EQ(Document.StepCount(), 1U);
    EXPECT_EQ(Object(1).Tile1, 1);
}

TEST_F(LevelDocumentTest, ListenersHearWhatChanged) {
    std::vector<std::string> heard;
    const int id = Document.Subscribe([&](const DocumentChange& change) {
        switch (change.What) {
            case DocumentChange::Kind::Opened:
                heard.push_back("opened");
                break;
            case DocumentChange::Kind::Edited:
                heard.push_back((change.IsReverted ? "reverted " : "applied ") + change.Edit->Text() + " " +
                                std::to_string(change.Edit->Objects.size()));
                break;
            case DocumentChange::Kind::History:
                heard.push_back("history");
                break;
        }
    });
    Document.MoveItems(ItemKind::Object, {1, 2}, 1, 1);
    Document.Undo();
    Document.MoveItems(ItemKind::Object, {3}, 0, 0);  // changes nothing: no step, nothing heard
    Document.Open(FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    Document.Unsubscribe(id);
    Document.Redo();
    EXPECT_THAT(heard, ::testing::ElementsAre("applied Move Object 2", "reverted Move Object 2", "opened"));
}

TEST_F(LevelDocumentTest, ARefusedOpenKeepsTheLevelAndItsHistory) {
    Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    const Level before = Document.TheLevel();
    EXPECT_THROW(Document.Open(FindRomFile(TheRom, "A01_1.bin").value(), "x"), LevelLoadError);
    EXPECT_EQ(Document.TheLevel(), before);
    EXPECT_EQ(Document.StepCount(), 1U);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// What a listener is told of each table: the numbers of the items changed or come in, and, when
// items came, went or changed places, the number each item of the table before has now.
TEST_F(LevelDocumentTest, TheChangeNamesTheChangedItemsAndTheirNewNumbers) {
    DocumentChange heard;
    Document.Subscribe([&](const DocumentChange& change) {
        if (change.What == DocumentChange::Kind::Edited) heard = change;
    });
    using Numbers = std::vector<std::int16_t>;
    const struct {
        const char* What;
        std::function<void()> Do;
        Numbers ObjectsChanged, ObjectsRenumbered, SpritesChanged, SpritesRenumbered;
        bool IsHeaderChanged;
    } steps[] = {
        {"object 1 down",
         [&] { Document.Reorder(ItemKind::Object, 1, 1); },
         {1, 2},
         {2, 1, 3},
         {},
         {},
         false},
        {"undone", [&] { Document.Undo(); }, {1, 2}, {2, 1, 3}, {}, {}, false},
        {"sprite 3 up", [&] { Document.Reorder(ItemKind::Sprite, 3, -1); }, {}, {}, {2, 3}, {1, 3, 2}, true},
        {"undone", [&] { Document.Undo(); }, {}, {}, {2, 3}, {1, 3, 2}, true},
        {"two objects added",
         [&] {
             Document.AddItems({{{5, 0, 1, 1, 1, 1}, {5, 0, 2, 2, 1, 1}}, {}});
         },
         {4, 5},
         {1, 2, 3},
         {},
         {},
         false},
        {"undone", [&] { Document.Undo(); }, {}, {1, 2, 3, 0, 0}, {}, {}, false},
        {"objects 1 and 3 deleted",
         [&] {
             Document.DeleteItems(ItemKind::Object, {3, 1});
         },
         {},
         {0, 1, 0},
         {},
         {},
         false},
        {"undone", [&] { Document.Undo(); }, {1, 3}, {2}, {}, {}, false},
        {"object 2 moved", [&] { Document.MoveItems(ItemKind::Object, {2}, 1, 0); }, {2}, {}, {}, {}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        heard = {};
        step.Do();
        ASSERT_EQ(heard.What, DocumentChange::Kind::Edited);
        EXPECT_EQ(heard.Objects.Changed, step.ObjectsChanged);
        EXPECT_EQ(heard.Objects.Renumbered, step.ObjectsRenumbered);
        EXPECT_EQ(heard.Sprites.Changed, step.SpritesChanged);
        EXPECT_EQ(heard.Sprites.Renumbered, step.SpritesRenumbered);
        EXPECT_EQ(heard.Objects.IsRenumbered(), !step.ObjectsRenumbered.empty());
        EXPECT_EQ(heard.IsHeaderChanged, step.IsHeaderChanged);
    }
    // NumberNow reads the map: unchanged numbers without one, 0 for a number the table never had.
    EXPECT_EQ(heard.Objects.NumberNow(3), 3);
    Document.Undo();
    Document.Redo();
    Document.DeleteItems(ItemKind::Object, {1});
    EXPECT_EQ(heard.Objects.NumberNow(1), 0);
    EXPECT_EQ(heard.Objects.NumberNow(3), 2);
    EXPECT_EQ(heard.Objects.NumberNow(4), 0);
}

}  // namespace
}  // namespace tessary
