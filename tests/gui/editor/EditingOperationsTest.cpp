// Window tests of the editing operations through which every change to the level passes: the
// replacements the dialogs make, numbers that name no item, positions at the ends of their range,
// and header bytes that can no longer hold the sprites' records.
#include <gtest/gtest.h>

#include <QListWidget>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "core/level/Level.h"

namespace tessary::testing {
namespace {

class EditingOperationsTest : public EditorFixture {
protected:
    void SetUp() override { OpenArea(); }

    std::string Line(const QListWidget* list, int line) const {
        return list->item(line)->text().toStdString();
    }
};

TEST_F(EditingOperationsTest, ReplacementsChangeTheModelTheLineAndTheFlag) {
    const LevelObject object{7, 8, 2, 2, 5, 0, Rgb(0, 255, 0)};
    Editor->ReplaceObject(2, object);
    EXPECT_EQ(TheSession.TheLevel.LevelObjects[2], object);
    EXPECT_EQ(Line(Editor->lstObjects, 1), "(7,8 2x2) Ground Block (5 0)");
    EXPECT_TRUE(Editor->HasModified);

    Editor->HasModified = false;
    std::vector<std::uint8_t> header = TheSession.TheLevel.HeaderBytes;
    const LevelSprite sprite{1, 300, -2, {1, 2, 3, 4, 5, 6}, Rgb(255, 0, 255)};
    Editor->ReplaceSprite(3, sprite);
    EXPECT_EQ(TheSession.TheLevel.LevelSprites[3], sprite);
    EXPECT_EQ(Line(Editor->lstSprites, 2), "(300,-2) Walker (1)");
    const std::vector<std::uint8_t> record = {1, 0, 0x2C, 0x01, 0xFE, 0xFF, 1, 2, 3, 4, 5, 6};
    std::copy(
        record.begin(), record.end(),
        header.begin() + TheSession.TheLevel.SpriteBlockOffset + 2 * static_cast<int>(SpriteRecordSize));
    EXPECT_EQ(TheSession.TheLevel.HeaderBytes, header);
    EXPECT_TRUE(Editor->HasModified);

    Editor->HasModified = false;
    header[100] ^= 0xFF;
    Editor->ReplaceHeaderBytes(header);
    EXPECT_EQ(TheSession.TheLevel.HeaderBytes, header);
    EXPECT_TRUE(Editor->HasModified);
}

TEST_F(EditingOperationsTest, NumbersThatNameNoItemChangeNothing) {
    const Level before = TheSession.TheLevel;
    for (std::int16_t n : {-1, 0, 6}) {
        SCOPED_TRACE("object " + std::to_string(n));
        Editor->ReplaceObject(n, LevelObject{1, 1, 1, 1, 5, 0, 0});
        Editor->MoveItemBy(false, n, 1, 1);
    }
    for (std::int16_t n : {-1, 0, 4}) {
        SCOPED_TRACE("sprite " + std::to_string(n));
        Editor->ReplaceSprite(n, LevelSprite{1, 1, 1, {}, 0});
        Editor->MoveItemBy(true, n, 1, 1);
    }
    for (const auto& [b, c] : {std::pair{-1, 0}, {4, 5}, {2, 2}}) {
        Editor->SwapItems(false, b, c);
        Editor->SwapItems(true, b, c);
    }
    EXPECT_EQ(TheSession.TheLevel, before);
    EXPECT_FALSE(Editor->HasModified);
}

TEST_F(EditingOperationsTest, PositionsStopAtTheEndsOfTheirField) {
    Editor->MoveItemBy(false, 1, 40000, -40000);
    EXPECT_EQ(TheSession.TheLevel.LevelObjects[1].X, 32767);
    EXPECT_EQ(TheSession.TheLevel.LevelObjects[1].Y, -32768);
    EXPECT_EQ(Line(Editor->lstObjects, 0), "(32767,-32768 5x1) Ground Block (5 0)");

    Editor->MoveItemBy(true, 2, -70000, 1);
    EXPECT_EQ(TheSession.TheLevel.LevelSprites[2].X, -32768);
    EXPECT_EQ(TheSession.TheLevel.LevelSprites[2].Y, 6);
    Level expected = TheSession.TheLevel;
    StoreSprite(expected, 2);
    EXPECT_EQ(TheSession.TheLevel.HeaderBytes, expected.HeaderBytes);

    // Already at the end: nothing moves, nothing is marked.
    Editor->HasModified = false;
    const Level atEnd = TheSession.TheLevel;
    Editor->MoveItemBy(false, 1, 1, -1);
    EXPECT_EQ(TheSession.TheLevel, atEnd);
    EXPECT_FALSE(Editor->HasModified);
}

TEST_F(EditingOperationsTest, HeaderThatCannotHoldTheSpriteRecordsRefusesSpriteEdits) {
    // A sprite block offset that puts the third record past the end of the header bytes.
    std::vector<std::uint8_t> header = TheSession.TheLevel.HeaderBytes;
    const std::size_t offset = header.size() - 2 * SpriteRecordSize - 4;
    header[SpriteBlockOffsetPosition] = static_cast<std::uint8_t>(offset & 0xFF);
    header[SpriteBlockOffsetPosition + 1] = static_cast<std::uint8_t>(offset >> 8);
    Editor->ReplaceHeaderBytes(header);
    Editor->HasModified = false;
    const Level before = TheSession.TheLevel;
    const std::string line = Line(Editor->lstSprites, 2);

    Editor->MoveItemBy(true, 3, 1, 0);
    Editor->ReplaceSprite(3, LevelSprite{1, 1, 1, {}, 0});
    Editor->SwapItems(true, 1, 2);

    EXPECT_EQ(TheSession.TheLevel, before);
    EXPECT_EQ(Line(Editor->lstSprites, 2), line);
    EXPECT_FALSE(Editor->HasModified);
}

}  // namespace
}  // namespace tessary::testing
