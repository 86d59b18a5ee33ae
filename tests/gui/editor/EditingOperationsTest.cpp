// Window tests of the edits through which every change to the level passes: the item and header
// edits the dialogs ask of the level document and how the window shows them (list line, repainted
// view, modified state), numbers that name no item, positions at the ends of their range, and
// header bytes that can no longer hold the sprites' records.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <string>
#include <vector>

#include "core/defs/Palette16.h"
#include "core/edit/LevelEdit.h"
#include "core/level/Level.h"
#include "support/EditorFixture.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

class EditingOperationsTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        // Every rectangle the view paints from now on.
        const auto paint = Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->PaintHandler;
        Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->PaintHandler = [this, paint](Canvas& canvas) {
            Painted += QRect(static_cast<int>(canvas.OriginX()), static_cast<int>(canvas.OriginY()),
                             canvas.Width(), canvas.Height());
            paint(canvas);
        };
    }

    const Level& TheLevel() const { return TheSession.Document.TheLevel(); }

    std::string Line(const QListWidget* list, int line) const {
        return list->item(line)->text().toStdString();
    }

    // Whether the view has repainted the middle of an item at (x, y) of size width × height since
    // the last call.
    bool RepaintedItemAt(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
        QApplication::processEvents();
        const PixelRect r = ItemPixels(x, y, width, height, Editor->CurrentViewState());
        return Painted.contains(
            QPoint(static_cast<int>((r.Left + r.Right) / 2), static_cast<int>((r.Top + r.Bottom) / 2)));
    }

    QRegion Painted;
};

TEST_F(EditingOperationsTest, EditsChangeTheModelTheLineTheViewAndTheModifiedState) {
    QApplication::processEvents();
    Painted = QRegion();
    // Object 2, the pipe at (10,4) 3x2, becomes a ground block at (7,8) 2x2, coloured as its type.
    TheSession.Document.SetObject(2, {5, 0, 7, 8, 2, 2});
    EXPECT_EQ(TheLevel().LevelObjects[1], (LevelObject{7, 8, 2, 2, 5, 0, Palette16[10]}));
    EXPECT_EQ(Line(Child<QListWidget>(*Editor, "lstObjects"), 1), "(7,8 2x2) Ground Block (5 0)");
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_TRUE(Editor->isWindowModified());
    EXPECT_TRUE(RepaintedItemAt(10, 4, 3, 2)) << "where the object was";
    EXPECT_TRUE(RepaintedItemAt(7, 8, 2, 2)) << "where the object is";

    TheSession.Document.MarkClean();
    EXPECT_FALSE(Editor->isWindowModified());
    Painted = QRegion();
    std::vector<std::uint8_t> header = TheLevel().HeaderBytes.RawBytes();
    // Sprite 3, the flyer at (6,3), keeps its colour and gets its record written.
    TheSession.Document.SetSprite(3, {1, 300, 400, {1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(TheLevel().LevelSprites[2], (LevelSprite{1, 300, 400, {1, 2, 3, 4, 5, 6}, Palette16[13]}));
    EXPECT_EQ(Line(Child<QListWidget>(*Editor, "lstSprites"), 2), "(300,400) Walker (1)");
    const std::vector<std::uint8_t> record = {1, 0, 0x2C, 0x01, 0x90, 0x01, 1, 2, 3, 4, 5, 6};
    std::copy(
        record.begin(), record.end(),
        header.begin() + TheLevel().HeaderBytes.SpriteBlockOffset() + 2 * static_cast<int>(SpriteRecordSize));
    EXPECT_EQ(TheLevel().HeaderBytes.RawBytes(), header);
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_TRUE(RepaintedItemAt(6, 3, 1, 1)) << "where the sprite was";

    TheSession.Document.MarkClean();
    // The time limit alone, at bytes 116-117.
    HeaderValues values;
    values[0] = 300;
    TheSession.Document.SetHeader(values);
    header[116] = 0x2C;
    header[117] = 0x01;
    EXPECT_EQ(TheLevel().HeaderBytes.RawBytes(), header);
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_TRUE(Editor->isWindowModified());
}

TEST_F(EditingOperationsTest, NumbersThatNameNoItemChangeNothing) {
    const Level before = TheLevel();
    for (std::int16_t n : {-1, 0, 6}) {
        SCOPED_TRACE("object " + std::to_string(n));
        EXPECT_THROW(TheSession.Document.SetObject(n, {1, 1, 1, 1, 5, 0}), EditError);
        Editor->MoveItemBy(ItemKind::Object, n, 1, 1);
    }
    for (std::int16_t n : {-1, 0, 4}) {
        SCOPED_TRACE("sprite " + std::to_string(n));
        EXPECT_THROW(TheSession.Document.SetSprite(n, {1, 1, 1, {}}), EditError);
        Editor->MoveItemBy(ItemKind::Sprite, n, 1, 1);
    }
    for (const auto& [b, c] : {std::pair{-1, 0}, {4, 5}, {2, 2}}) {
        Editor->SwapItems(ItemKind::Object, b, c);
        Editor->SwapItems(ItemKind::Sprite, b, c);
    }
    EXPECT_EQ(TheLevel(), before);
    EXPECT_FALSE(Editor->HasModified());
    EXPECT_FALSE(TheSession.Document.CanUndo());
}

TEST_F(EditingOperationsTest, PositionsStopAtTheGridsEdges) {
    Editor->MoveItemBy(ItemKind::Object, 1, 40000, -40000);
    EXPECT_EQ(TheLevel().LevelObjects[0].X, 511);
    EXPECT_EQ(TheLevel().LevelObjects[0].Y, 0);
    EXPECT_EQ(Line(Child<QListWidget>(*Editor, "lstObjects"), 0), "(511,0 5x1) Ground Block (5 0)");

    Editor->MoveItemBy(ItemKind::Sprite, 2, -70000, 1);
    EXPECT_EQ(TheLevel().LevelSprites[1].X, 0);
    EXPECT_EQ(TheLevel().LevelSprites[1].Y, 6);
    Level expected = TheLevel();
    StoreSprite(expected, 1);
    EXPECT_EQ(TheLevel().HeaderBytes.RawBytes(), expected.HeaderBytes.RawBytes());

    // Already at the end: nothing moves, nothing is marked.
    TheSession.Document.MarkClean();
    const Level atEnd = TheLevel();
    Editor->MoveItemBy(ItemKind::Object, 1, 1, -1);
    EXPECT_EQ(TheLevel(), atEnd);
    EXPECT_FALSE(Editor->HasModified());
}

TEST_F(EditingOperationsTest, HeaderThatCannotHoldTheSpriteRecordsRefusesSpriteEdits) {
    // A sprite block offset that puts the third record past the end of the header bytes.
    AdoptChangedLevel([](Level& level) {
        std::vector<std::uint8_t>& header = level.HeaderBytes.RawBytes();
        const std::size_t offset = header.size() - 2 * SpriteRecordSize - 4;
        header[SpriteBlockOffsetPosition] = static_cast<std::uint8_t>(offset & 0xFF);
        header[SpriteBlockOffsetPosition + 1] = static_cast<std::uint8_t>(offset >> 8);
    });
    ASSERT_FALSE(Editor->HasModified());
    const Level before = TheLevel();
    const std::string line = Line(Child<QListWidget>(*Editor, "lstSprites"), 2);

    Editor->MoveItemBy(ItemKind::Sprite, 3, 1, 0);
    EXPECT_THROW(TheSession.Document.SetSprite(3, {1, 1, 1, {}}), EditError);
    Editor->SwapItems(ItemKind::Sprite, 1, 2);

    EXPECT_EQ(TheLevel(), before);
    EXPECT_EQ(Line(Child<QListWidget>(*Editor, "lstSprites"), 2), line);
    EXPECT_FALSE(Editor->HasModified());
}

}  // namespace
}  // namespace tessary::testing
