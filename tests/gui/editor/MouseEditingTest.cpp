// Window tests of mouse editing on the level view and the item lists: the hit test at the exact
// pixels, dragging cell by cell, and the double-clicks that open the item dialogs.
#include <gtest/gtest.h>

#include <QListWidget>
#include <string>
#include <vector>

#include "gui/widgets/CanvasWidget.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

// Objects and sprites placed for the hit test:
//   object 1 (2,2) 3x1 Ground Block     object 2 (0,0) 1x1 in the margin's reach
//   object 3 (40,40) 4x4 and object 7 (42,42) 4x4 overlapping; objects 4-6 out of the way
//   object 8 at X 32767, object 9 at X 32766
//   sprite 1 (10,20)   sprite 2 (41,41) over object 3   sprite 3 (100,100) over nothing
EditorArea MouseArea() {
    EditorArea area;
    area.Objects = {{5, 0, 2, 2, 3, 1},   {3, 0, 0, 0, 1, 1},     {2, 0, 40, 40, 4, 4},
                    {1, 1, 60, 10, 1, 1}, {1, 1, 70, 10, 1, 1},   {1, 1, 80, 10, 1, 1},
                    {5, 0, 42, 42, 4, 4}, {7, 0, 32767, 1, 1, 1}, {7, 0, 32766, 1, 1, 1}};
    area.Sprites = {{94, 10, 20, {}}, {1, 41, 41, {}}, {2, 100, 100, {}}};
    area.WithGraphics = false;
    return area;
}

// Each test gets its own editor with MouseArea opened, sends mouse events to the view or a list,
// then checks three places that must agree: the level in the session's document, the captions in
// the lists and the editor's selection and drag state. Requests for item dialogs are caught as
// signals and kept by item number.
class MouseEditingTest : public EditorFixture {
protected:
    void SetUp() override {
        // The area is opened first because the recorders connect to the editor window's signals
        // and need that window to be there.
        OpenArea(MouseArea());
        RecordOpenedDialogs();
    }

    void RecordOpenedDialogs() {
        // Numbers are appended in the order the signals arrive, so a double-click that asked twice
        // would show up as an extra entry instead of passing unnoticed.
        QObject::connect(Editor.get(), &editor::frmLevelEdit::EditObjectRequested,
                         [this](std::int16_t n) { OpenedObjects.push_back(n); });
        QObject::connect(Editor.get(), &editor::frmLevelEdit::EditSpriteRequested,
                         [this](std::int16_t n) { OpenedSprites.push_back(n); });
    }

    QWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    std::string ObjectLine(int line) const {
        // The line must exist: QListWidget returns null for a row out of range, and the text is
        // read without a check.
        return Child<QListWidget>(*Editor, "lstObjects")->item(line)->text().toStdString();
    }
    std::string SpriteLine(int line) const {
        return Child<QListWidget>(*Editor, "lstSprites")->item(line)->text().toStdString();
    }

    std::vector<std::int16_t> OpenedObjects;
    std::vector<std::int16_t> OpenedSprites;
};

// A cell u covers the pixels from u * zoom + 4 on. At 4x, object 1 at (2,2) with size 3x1
// therefore spans X 12 to 23 and Y 12 to 15, and the cases probe those corners and the pixels just
// outside. Pixel 4 still counts as margin, so object 2 at (0,0) is first hit at pixel 5. In the
// overlap, pixel 173 is cell (173 - 4) / 4 = 42, which objects 3 and 7 share.
TEST_F(MouseEditingTest, PressSelectsTheLowestNumberedItemUnderThePointer) {
    const struct {
        const char* What;
        std::int16_t Zoom;
        bool SpriteMode;
        double X, Y;
        Qt::MouseButton Button;
        int ObjectLine, SpriteLine;  // selected afterwards, -1 for none
    } cases[] = {
        {"4x, object's top left pixel", 4, false, 12, 12, Qt::LeftButton, 0, -1},
        {"4x, object's bottom right pixel (left unpainted by the separators)", 4, false, 23, 15,
         Qt::LeftButton, 0, -1},
        {"4x, object's bottom left pixel", 4, false, 12, 15, Qt::LeftButton, 0, -1},
        {"4x, object's top right pixel", 4, false, 23, 12, Qt::LeftButton, 0, -1},
        {"4x, right of the object", 4, false, 24, 12, Qt::LeftButton, -1, -1},
        {"4x, left of the object", 4, false, 11, 12, Qt::LeftButton, -1, -1},
        {"4x, below the object", 4, false, 12, 16, Qt::LeftButton, -1, -1},
        {"4x, above the object", 4, false, 12, 11, Qt::LeftButton, -1, -1},
        {"4x, margin column over object (0,0)", 4, false, 4, 6, Qt::LeftButton, -1, -1},
        {"4x, first pixel past the margin", 4, false, 5, 6, Qt::LeftButton, 1, -1},
        {"4x, margin row over object (0,0)", 4, false, 6, 4, Qt::LeftButton, -1, -1},
        {"overlap of objects 3 and 7 selects object 3", 4, false, 173, 173, Qt::LeftButton, 2, -1},
        {"object 7 where it does not overlap", 4, false, 184, 184, Qt::LeftButton, 6, -1},
        {"layout mode, sprite over an object selects the object", 4, false, 168, 168, Qt::LeftButton, 2, -1},
        {"layout mode, sprite over nothing selects nothing", 4, false, 404, 404, Qt::LeftButton, -1, -1},
        {"sprite mode ignores objects", 4, true, 12, 12, Qt::LeftButton, -1, -1},
        {"1x, sprite's one pixel", 1, true, 14, 24, Qt::LeftButton, -1, 0},
        {"1x, right of the sprite", 1, true, 15, 24, Qt::LeftButton, -1, -1},
        {"1x, left of the sprite", 1, true, 13, 24, Qt::LeftButton, -1, -1},
        {"1x, below the sprite", 1, true, 14, 25, Qt::LeftButton, -1, -1},
        {"1x, above the sprite", 1, true, 14, 23, Qt::LeftButton, -1, -1},
        {"an object at X 32767 is never hit", 1, false, 32771, 5, Qt::LeftButton, -1, -1},
        {"an object at X 32766 is", 1, false, 32770, 5, Qt::LeftButton, 8, -1},
        {"right button", 4, false, 12, 12, Qt::RightButton, -1, -1},
        {"middle button", 4, false, 12, 12, Qt::MiddleButton, -1, -1},
    };
    // One copy serves all the cases, since a press and release without a move must leave the level
    // equal to it.
    const Level before = TheSession.Document.TheLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Every case has to begin with nothing selected. A press that misses keeps the current
        // selection, so the -1 expectations would otherwise see the line of an earlier hit.
        Editor->InitLevel();
        Editor->ChangeZoomLevel(c.Zoom);
        Editor->ChangeEditor(c.SpriteMode ? ItemKind::Sprite : ItemKind::Object);

        Press(View(), c.X, c.Y, c.Button);
        // The state is read while the button is still down, because the drag flag checked below is
        // cleared by the release.
        const ViewState view = Editor->CurrentViewState();
        EXPECT_EQ(view.SelectedObjectLine, c.ObjectLine);
        EXPECT_EQ(view.SelectedSpriteLine, c.SpriteLine);
        // A hit on an object or a sprite starts a drag at once, before the pointer moves; a miss
        // or another button does not.
        EXPECT_EQ(Editor->DragObject(), c.ObjectLine >= 0 || c.SpriteLine >= 0);
        Release(View(), c.X, c.Y, c.Button);
        EXPECT_FALSE(Editor->DragObject());
        EXPECT_EQ(TheSession.Document.TheLevel(), before);
        EXPECT_FALSE(Editor->HasModified());
    }
}

TEST_F(MouseEditingTest, PressOnEmptySpaceKeepsTheSelectionAndMovesNothing) {
    Press(View(), 12, 12);
    Release(View(), 12, 12);
    // Asserted, not just expected: the rest of the test means nothing unless object 1 is selected
    // when the empty space is pressed.
    ASSERT_EQ(Editor->SelectedLine(), 0);
    const Level before = TheSession.Document.TheLevel();
    const std::string caption = ObjectLine(0);

    // Pixel 404 is cell (100,100) at 4x. Sprite 3 lies there, but in layout mode it does not
    // count, so the press finds nothing.
    Press(View(), 404, 404);
    EXPECT_EQ(Editor->SelectedLine(), 0);
    EXPECT_FALSE(Editor->DragObject());
    // These moves cross whole cells with the button down. If the press had taken up the old
    // selection, object 1 would follow the pointer and the level comparison below would fail.
    for (double x : {420.0, 500.0, 13.0}) Move(View(), x, 420);
    Release(View(), 13, 420);

    EXPECT_EQ(TheSession.Document.TheLevel(), before);
    EXPECT_EQ(ObjectLine(0), caption);
    EXPECT_FALSE(Editor->HasModified());
}

TEST_F(MouseEditingTest, ObjectDragFollowsThePointerCellByCell) {
    const std::vector<std::uint8_t> header = TheSession.Document.TheLevel().HeaderBytes.RawBytes();
    const Level before = TheSession.Document.TheLevel();
    Press(View(), 13, 13);  // object 1 at (2,2), grabbed one pixel into its first cell
    ASSERT_TRUE(Editor->DragObject());
    EXPECT_EQ(ObjectLine(0), "(2,2 3x1) Ground Block (5 0)");

    // The steps build on each other, so their order matters. The pointer's position less the
    // margin of 4 is rounded, half to even, then divided by the zoom: 14.5 gives 10.5, then 10,
    // then cell 2, while 15.5 gives 11.5, then 12, then cell 3.
    const struct {
        const char* What;
        double X, Y;
        std::int16_t ObjectX, ObjectY;
        bool IsModified;
    } steps[] = {
        {"inside the first cell (10.5 rounds to 10)", 14.5, 13, 2, 2, false},
        {"11.5 rounds to 12, the next cell", 15.5, 13, 3, 2, true},
        {"the cell's first whole pixel", 16, 13, 3, 2, true},
        {"the cell's last pixel", 19, 13, 3, 2, true},
        {"one cell down", 19, 17, 3, 3, true},
        {"in the margin: ignored", 4, 40, 3, 3, true},
        {"three cells left", 7, 17, 0, 3, true},
        // Back where the drag started: the level is as it was, so nothing is left unsaved.
        {"two cells right and one up at once", 15, 13, 2, 2, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        Move(View(), step.X, step.Y);
        const LevelObject& object = TheSession.Document.TheLevel().LevelObjects[0];
        EXPECT_EQ(object.X, step.ObjectX);
        EXPECT_EQ(object.Y, step.ObjectY);
        EXPECT_EQ(Editor->HasModified(), step.IsModified);
        // The caption is compared after every step because the list has to follow the drag live,
        // not just when the button is released.
        EXPECT_EQ(ObjectLine(0), "(" + std::to_string(step.ObjectX) + "," + std::to_string(step.ObjectY) +
                                     " 3x1) Ground Block (5 0)");
        EXPECT_EQ(Editor->SelectedLine(), 0);
    }
    // Only the object's position changed: no other object, no sprite, no header byte.
    Level expected = before;
    expected.LevelObjects[0].X = 2;
    expected.LevelObjects[0].Y = 2;
    EXPECT_EQ(TheSession.Document.TheLevel(), expected);
    // Objects are kept apart from the header bytes, so dragging one leaves these untouched. A
    // sprite drag, in contrast, writes into them.
    EXPECT_EQ(TheSession.Document.TheLevel().HeaderBytes.RawBytes(), header);

    Release(View(), 200, 200, Qt::RightButton);  // any button ends the drag
    EXPECT_FALSE(Editor->DragObject());
    // Pixel 60 is cell 14, so a drag still going on would take the object to X 14. The release at
    // pixel 200 must not have moved it either.
    Move(View(), 60, 60);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[0].X, 2);
}

TEST_F(MouseEditingTest, SpriteDragWritesItsRecordOnEveryStep) {
    // At 1x a pixel is a cell, so the rounding of half pixels shows directly in the sprite's
    // position.
    Editor->ChangeZoomLevel(1);
    Editor->ChangeEditor(ItemKind::Sprite);
    const std::vector<std::uint8_t> header = TheSession.Document.TheLevel().HeaderBytes.RawBytes();
    const std::vector<LevelObject> objects = TheSession.Document.TheLevel().LevelObjects;
    // Sprite 1 has the first record of the sprite block, so the block's offset is also where its
    // record begins.
    const std::size_t record =
        static_cast<std::size_t>(TheSession.Document.TheLevel().HeaderBytes.SpriteBlockOffset());
    Press(View(), 14, 24);  // sprite 1 at (10,20)
    ASSERT_EQ(Editor->SelectedLine(), 0);

    const struct {
        const char* What;
        double X, Y;
        std::int16_t SpriteX, SpriteY;
    } steps[] = {
        {"10.5 rounds to the even 10: no move", 14.5, 24, 10, 20},
        {"11.5 rounds to 12", 15.5, 24, 12, 20},
        {"down by two", 15.5, 26, 12, 22},
        {"to X 300", 304, 26, 300, 22},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        Move(View(), step.X, step.Y);
        // Each step starts again from the header as it was before the drag and replaces four
        // bytes. Any other changed byte, including a neighbouring record's, makes the comparison
        // fail.
        std::vector<std::uint8_t> expected = header;
        // X and Y are stored low byte first, X in bytes 2 and 3 of the record and Y in bytes 4 and
        // 5. X 300 is 0x012C, so byte 2 becomes 0x2C and byte 3 becomes 1, which shows that the
        // high byte is written too.
        expected[record + 2] = static_cast<std::uint8_t>(step.SpriteX & 0xFF);
        expected[record + 3] = static_cast<std::uint8_t>(step.SpriteX >> 8);
        expected[record + 4] = static_cast<std::uint8_t>(step.SpriteY & 0xFF);
        expected[record + 5] = static_cast<std::uint8_t>(step.SpriteY >> 8);
        EXPECT_EQ(TheSession.Document.TheLevel().HeaderBytes.RawBytes(), expected);
        EXPECT_EQ(SpriteLine(0), "(" + std::to_string(step.SpriteX) + "," + std::to_string(step.SpriteY) +
                                     ") Unknown Enemy (94)");
    }
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects, objects);
    // Sprite 2 keeps its X, so the drag stayed with the sprite that was pressed.
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[1].X, 41);
}

TEST_F(MouseEditingTest, DoubleClickOpensTheSelectedItemOfTheCurrentMode) {
    // Nothing selected: a double-click on empty space opens nothing, in either mode.
    DoubleClick(View(), 300, 300);
    Editor->ChangeEditor(ItemKind::Sprite);
    DoubleClick(View(), 300, 300);
    EXPECT_TRUE(OpenedObjects.empty());
    EXPECT_TRUE(OpenedSprites.empty());
    // Item numbers start at 1, and 0 means that no item is being edited.
    EXPECT_EQ(TheSession.EditingObject, 0);
    EXPECT_EQ(TheSession.EditingSprite, 0);

    // On a sprite: its press selects it, the double-click opens it.
    Editor->ChangeZoomLevel(1);
    DoubleClick(View(), 14, 24);
    EXPECT_EQ(OpenedSprites, std::vector<std::int16_t>{1});
    EXPECT_EQ(TheSession.EditingSprite, 1);

    // On an object in layout mode, then on empty space, which opens the object selected before.
    Editor->ChangeEditor(ItemKind::Object);
    Editor->ChangeZoomLevel(4);
    DoubleClick(View(), 184, 184);
    DoubleClick(View(), 300, 300);
    // The second 7 comes from the double-click on empty space: its press keeps the selection, and
    // the selected object is what opens.
    EXPECT_EQ(OpenedObjects, (std::vector<std::int16_t>{7, 7}));
    EXPECT_EQ(TheSession.EditingObject, 7);
    EXPECT_EQ(OpenedSprites.size(), 1U);

    // On a line of each list.
    for (QListWidget* list :
         {Child<QListWidget>(*Editor, "lstObjects"), Child<QListWidget>(*Editor, "lstSprites")}) {
        // The mode has to match the list that is clicked, as a double-click opens the item of the
        // current mode.
        Editor->ChangeEditor(list == Child<QListWidget>(*Editor, "lstSprites") ? ItemKind::Sprite
                                                                               : ItemKind::Object);
        QApplication::processEvents();
        const QPoint line = list->visualItemRect(list->item(2)).center();
        DoubleClick(list->viewport(), line.x(), line.y());
    }
    EXPECT_EQ(OpenedObjects, (std::vector<std::int16_t>{7, 7, 3}));
    EXPECT_EQ(OpenedSprites, (std::vector<std::int16_t>{1, 3}));
    EXPECT_EQ(TheSession.EditingObject, 3);
    EXPECT_EQ(TheSession.EditingSprite, 3);
    // Asking for a dialog is not an edit, so the level stays unmodified.
    EXPECT_FALSE(Editor->HasModified());
}

TEST_F(MouseEditingTest, OnlyTheLeftButtonsDoubleClickOpensADialog) {
    const struct {
        const char* What;
        Qt::MouseButton Button;
        bool Opens;
    } cases[] = {
        {"left button", Qt::LeftButton, true},
        {"right button", Qt::RightButton, false},
        {"middle button", Qt::MiddleButton, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The recorders gather over the whole test, so they are emptied for each button; otherwise
        // the left button's entries would fail the two cases after it.
        OpenedObjects.clear();
        OpenedSprites.clear();

        // On the view, over the selected item of each mode (a press of another button selects
        // nothing, so the item is selected beforehand).
        Editor->ChangeZoomLevel(4);
        Editor->ChangeEditor(ItemKind::Object);
        Child<QListWidget>(*Editor, "lstObjects")->setCurrentRow(0);
        // Pixel 14 is cell 2 at 4x, so this lands on object 1. The sprite click below works out
        // likewise: (44 - 4) / 4 = 10 and (84 - 4) / 4 = 20, the cell of sprite 1.
        DoubleClick(View(), 14, 14, c.Button);
        Editor->ChangeEditor(ItemKind::Sprite);
        Child<QListWidget>(*Editor, "lstSprites")->setCurrentRow(0);
        DoubleClick(View(), 44, 84, c.Button);

        // On a line of each list.
        for (QListWidget* list :
             {Child<QListWidget>(*Editor, "lstObjects"), Child<QListWidget>(*Editor, "lstSprites")}) {
            Editor->ChangeEditor(list == Child<QListWidget>(*Editor, "lstSprites") ? ItemKind::Sprite
                                                                                   : ItemKind::Object);
            QApplication::processEvents();
            // The line is chosen beforehand, so a button that opens nothing is ignored for being
            // the wrong button and not for lack of a selected item.
            list->setCurrentRow(2);
            const QPoint line = list->visualItemRect(list->item(2)).center();
            DoubleClick(list->viewport(), line.x(), line.y(), c.Button);
        }

        EXPECT_EQ(OpenedObjects, c.Opens ? (std::vector<std::int16_t>{1, 3}) : std::vector<std::int16_t>{});
        EXPECT_EQ(OpenedSprites, c.Opens ? (std::vector<std::int16_t>{1, 3}) : std::vector<std::int16_t>{});
    }
    EXPECT_FALSE(Editor->HasModified());
}

}  // namespace
}  // namespace tessary::testing
