// Window tests of reordering with the arrow buttons: the exchange of table items and list lines,
// the refused lines, and sprites' records in the header bytes following the new order.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "core/level/Level.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

// These tests select a line in the object or sprite list, click an arrow button, and compare the
// level, both lists, the selection and the modified state with copies taken before. A move
// exchanges two neighbours, so the expected result is the old data with two entries swapped.
// Sprites also have records in the header bytes, which HeaderOfEverySprite rebuilds from the table
// to show whether they kept up. The last two tests carry the new order through a save, one by
// loading the level again and one by comparing the bytes of the ROM file.
class ReorderTest : public EditorFixture {
protected:
    std::vector<std::string> Lines(const QListWidget* list) const {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    // The header bytes as they should be: every sprite of the table written back at its place.
    std::vector<std::uint8_t> HeaderOfEverySprite() const {
        // Works on a copy, so the document stays as it is. If the header already follows the
        // table, storing each sprite again changes no byte; a record left at its old place shows
        // up as a difference.
        Level level = TheSession.Document.TheLevel();
        for (std::size_t s = 0; s < level.LevelSprites.size(); ++s) StoreSprite(level, s);
        return level.HeaderBytes.RawBytes();
    }
};

TEST_F(ReorderTest, ArrowButtonsExchangeTheSelectedObjectWithItsNeighbour) {
    OpenArea();
    const struct {
        const char* What;
        const char* Button;
        int Line, NewLine;
    } cases[] = {
        {"up from line 2", "cmdMoveUp", 2, 1},
        {"down from line 2", "cmdMoveDown", 2, 3},
        {"down from line 1", "cmdMoveDown", 1, 2},
        {"up from line 3", "cmdMoveUp", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Loading again drops the exchange of the case before, so each case starts from the same
        // order and with no changes.
        ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
        Editor->InitLevel();
        const Level before = TheSession.Document.TheLevel();
        const std::vector<std::string> lines = Lines(Child<QListWidget>(*Editor, "lstObjects"));
        const std::vector<std::string> spriteLines = Lines(Child<QListWidget>(*Editor, "lstSprites"));
        Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(c.Line);

        Child<QPushButton>(*Editor, c.Button)->click();

        // Starting from the whole earlier level means that a change anywhere besides the two
        // swapped objects fails the comparison.
        Level expected = before;
        // Line L is object L + 1, LevelObjects[L].
        std::swap(expected.LevelObjects[static_cast<std::size_t>(c.Line)],
                  expected.LevelObjects[static_cast<std::size_t>(c.NewLine)]);
        EXPECT_EQ(TheSession.Document.TheLevel(), expected);
        std::vector<std::string> expectedLines = lines;
        std::swap(expectedLines[static_cast<std::size_t>(c.Line)],
                  expectedLines[static_cast<std::size_t>(c.NewLine)]);
        EXPECT_EQ(Lines(Child<QListWidget>(*Editor, "lstObjects")), expectedLines);
        EXPECT_EQ(Lines(Child<QListWidget>(*Editor, "lstSprites")), spriteLines);
        // The moved object stays selected, and so framed.
        EXPECT_EQ(Editor->CurrentViewState().SelectedObjectLine, c.NewLine);
        // The order is what saving writes.
        EXPECT_TRUE(Editor->HasModified());
    }
}

TEST_F(ReorderTest, FirstLastAndNoLineNeverMove) {
    EditorArea area = DefaultArea();
    area.Sprites.resize(2);  // a list of two lines: each is the first or the last
    OpenArea(area);
    const struct {
        const char* What;
        bool SpriteMode;
        int Line;
    } cases[] = {
        {"object line 0", false, 0},     {"last object line", false, 4},  {"no object line", false, -1},
        {"sprite line 0 of 2", true, 0}, {"sprite line 1 of 2", true, 1}, {"no sprite line", true, -1},
    };
    // One copy serves all the cases, since none of them may change the level.
    const Level before = TheSession.Document.TheLevel();
    const std::vector<std::string> objectLines = Lines(Child<QListWidget>(*Editor, "lstObjects"));
    const std::vector<std::string> spriteLines = Lines(Child<QListWidget>(*Editor, "lstSprites"));
    for (const auto& c : cases) {
        for (QPushButton* button :
             {Child<QPushButton>(*Editor, "cmdMoveUp"), Child<QPushButton>(*Editor, "cmdMoveDown")}) {
            SCOPED_TRACE(std::string(c.What) +
                         (button == Child<QPushButton>(*Editor, "cmdMoveUp") ? ", up" : ", down"));
            // For line -1 no row is set below, so the case depends on this call and the change of
            // mode leaving nothing selected.
            Editor->InitLevel();
            Editor->ChangeEditor(c.SpriteMode ? ItemKind::Sprite : ItemKind::Object);
            QListWidget* list = c.SpriteMode ? Child<QListWidget>(*Editor, "lstSprites")
                                             : Child<QListWidget>(*Editor, "lstObjects");
            if (c.Line >= 0) list->setCurrentRow(c.Line);

            button->click();

            EXPECT_EQ(TheSession.Document.TheLevel(), before);
            EXPECT_EQ(Lines(Child<QListWidget>(*Editor, "lstObjects")), objectLines);
            EXPECT_EQ(Lines(Child<QListWidget>(*Editor, "lstSprites")), spriteLines);
            EXPECT_EQ(Editor->SelectedLine(), c.Line);
            // A refused click must not count as a change, or the user would be asked to save an
            // unchanged level.
            EXPECT_FALSE(Editor->HasModified());
        }
    }
}

TEST_F(ReorderTest, SpriteReorderKeepsTheHeaderRecordsInTableOrderThroughSaveAndReload) {
    OpenArea();
    const std::vector<std::string> objectLines = Lines(Child<QListWidget>(*Editor, "lstObjects"));
    const std::vector<LevelObject> objects = TheSession.Document.TheLevel().LevelObjects;
    // The vectors are copied, because the table is about to be reordered and both old entries are
    // needed for comparison.
    const std::vector<LevelSprite> sprites = TheSession.Document.TheLevel().LevelSprites;
    const std::vector<std::string> spriteLines = Lines(Child<QListWidget>(*Editor, "lstSprites"));
    Editor->ChangeEditor(ItemKind::Sprite);
    // Row 1 is sprite 2, held in LevelSprites[1].
    Child<QListWidget>(*Editor, "lstSprites")->setCurrentRow(1);

    Child<QPushButton>(*Editor, "cmdMoveDown")->click();  // sprites 2 and 3 exchange places

    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[1], sprites[2]);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[2], sprites[1]);
    EXPECT_EQ(Lines(Child<QListWidget>(*Editor, "lstSprites")),
              (std::vector<std::string>{spriteLines[0], spriteLines[2], spriteLines[1]}));
    EXPECT_EQ(Editor->SelectedLine(), 2);
    // Swapping the table entries alone is not enough: the two header records have to change places
    // with them.
    EXPECT_EQ(TheSession.Document.TheLevel().HeaderBytes.RawBytes(), HeaderOfEverySprite());
    EXPECT_EQ(Lines(Child<QListWidget>(*Editor, "lstObjects")), objectLines);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects, objects);
    EXPECT_TRUE(Editor->HasModified());

    // A drag of the moved sprite writes its record at its new place and duplicates nothing.
    Press(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 30 * 4 + 5,
          5 * 4 + 5);  // sprite 2 of the ROM, now line 2
    // The drag moves whatever the press selected, so the test stops here if that is another
    // sprite.
    ASSERT_EQ(Editor->SelectedLine(), 2);
    // The pointer goes from x 125 to 129, which is 4 pixels or one unit at this scale, and so X
    // becomes 31 while Y stays.
    Move(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 31 * 4 + 5, 5 * 4 + 5);
    Release(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 31 * 4 + 5, 5 * 4 + 5);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[2].X, 31);
    EXPECT_EQ(TheSession.Document.TheLevel().HeaderBytes.RawBytes(), HeaderOfEverySprite());

    // Saved and loaded again, the level has the new order.
    const std::vector<LevelSprite> edited = TheSession.Document.TheLevel().LevelSprites;
    // The answers have to be queued before SaveLevel, which asks its questions while it runs.
    ExpectSaveQuestion();
    Prompts.Expect(
        {"Successfully saved level A01_1_bgdat.bin with 5 objects and 3 enemies/sprites!", widgets::AppTitle,
         widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Information},
        widgets::PromptButton::Ok);
    ASSERT_TRUE(Editor->SaveLevel());
    // No question is expected here, because the save has left no changes to discard.
    Editor->ReloadLevel();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites, edited);
    LoadRomFileSystem(TheSession.TheRom, RomPath);  // from the file itself
    ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites, edited);
}

TEST_F(ReorderTest, ObjectReorderIsWhatSavingWrites) {
    OpenArea();
    const tools::BuiltRom::Placed& objectFile = Built.Find("course/A01_1_bgdat.bin");
    // Row 3 is object 4, which moves up into the place of object 3.
    Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(3);
    Child<QPushButton>(*Editor, "cmdMoveUp")->click();  // objects 3 and 4 exchange places
    ExpectSaveQuestion();
    Prompts.Expect(
        {"Successfully saved level A01_1_bgdat.bin with 5 objects and 3 enemies/sprites!", widgets::AppTitle,
         widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Information},
        widgets::PromptButton::Ok);
    ASSERT_TRUE(Editor->SaveLevel());

    // Starts as the whole original image, so that saving may alter only the two exchanged records
    // and no other byte of the ROM.
    std::vector<std::uint8_t> expected = Built.Image;
    // Records are 10 bytes long and numbered from 1, so record(4) begins 30 bytes into the file,
    // and record(n + 1) also marks the end of record n.
    const auto record = [&](int n) { return Built.Image.begin() + objectFile.StartOffset + (n - 1) * 10; };
    // Both copies read from the original image and write to expected; within a single buffer the
    // first would overwrite record 3 before the second had read it. Record 4 lands at offset 20
    // and record 3 at offset 30.
    std::copy(record(4), record(5), expected.begin() + objectFile.StartOffset + 20);
    std::copy(record(3), record(4), expected.begin() + objectFile.StartOffset + 30);
    EXPECT_EQ(tools::ReadFileBytes(RomPath), expected);
}

}  // namespace
}  // namespace tessary::testing
