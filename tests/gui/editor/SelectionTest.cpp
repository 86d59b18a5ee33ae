// Window tests of the multiple selection: Ctrl+click, the rubber band, Select All, the list and the
// view kept in step, and dragging and nudging the whole selection as one step.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QRubberBand>
#include <QTest>
#include <vector>

#include "gui/widgets/CanvasWidget.h"
#include "support/EditorFixture.h"
#include "support/ImageCompare.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using Numbers = std::vector<std::int16_t>;
using Cell = std::pair<int, int>;

// The default area at 4×, where unit u begins at pixel 4u + 4:
//   object 1 (2,3) 5x1: pixels 12-31 × 16-19    object 2 (10,4) 3x2: 44-55 × 20-27
//   object 3 (0,0) 1x1: 4-7 × 4-7               object 4 (20,20) 4x4: 84-99 × 84-99
//   object 5 (12,12) 2x2: 52-59 × 52-59
//   sprite 1 (8,8): 36-39   sprite 2 (30,5): 124-127 × 24-27   sprite 3 (6,3): 28-31 × 16-19
class SelectionTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        // The keyboard focus that a test gives the view takes hold only in an active window, and
        // activation arrives as an event, so the events are run before any test begins.
        Editor->activateWindow();
        QApplication::processEvents();
    }

    QWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    QListWidget* List(const char* name) const { return Child<QListWidget>(*Editor, name); }
    // The list's selected lines as 1-based numbers, ascending.
    Numbers ListSelection(const char* name) const {
        // Rows are visited from the top, so the result is in ascending order and can be compared
        // directly with the editor's own selection.
        Numbers numbers;
        for (int row = 0; row < List(name)->count(); ++row)
            if (List(name)->item(row)->isSelected()) numbers.push_back(static_cast<std::int16_t>(row + 1));
        return numbers;
    }
    const LevelObject& Object(std::size_t number) const {
        return TheSession.Document.TheLevel().LevelObjects.at(number - 1);
    }
    Cell At(std::size_t number) const { return {Object(number).X, Object(number).Y}; }
    // Selection as the view, the list and the drawing see it.
    void ExpectSelection(const Numbers& numbers) const {
        // The selection is held in three places that must agree: the editor's numbers, the list's
        // selected rows and the state handed to the drawing. The comparisons are ordered, so the
        // numbers must be given ascending. Every mode but the sprite mode is checked against the
        // object list.
        EXPECT_EQ(Editor->SelectedItems(), numbers);
        EXPECT_EQ(ListSelection(Editor->CurrentEditor() == ItemKind::Sprite ? "lstSprites" : "lstObjects"),
                  numbers);
        std::vector<std::int32_t> lines;
        // The drawing counts lines from 0, so the selection {1, 4} has to appear there as {0, 3}.
        for (const std::int16_t n : numbers) lines.push_back(n - 1);
        const ViewState view = Editor->CurrentViewState();
        EXPECT_EQ(
            Editor->CurrentEditor() == ItemKind::Sprite ? view.SelectedSpriteLines : view.SelectedObjectLines,
            lines);
    }
};

// The steps build on each other and cannot be reordered: each starts from the selection the one
// before left. The selection is kept in number order, not click order, so object 2, added last,
// stands between 1 and 4.
TEST_F(SelectionTest, CtrlClickAddsAndRemovesAndAPlainClickSelectsOnlyTheItem) {
    const struct {
        const char* What;
        double X, Y;
        Qt::KeyboardModifiers Keys;
        Numbers After;
    } steps[] = {
        {"click object 1", 13, 17, Qt::NoModifier, {1}},
        {"Ctrl+click object 4", 85, 85, Qt::ControlModifier, {1, 4}},
        {"Ctrl+click object 2", 45, 21, Qt::ControlModifier, {1, 2, 4}},
        {"Ctrl+click object 1 again takes it out", 13, 17, Qt::ControlModifier, {2, 4}},
        {"Ctrl+click on empty space keeps the selection", 300, 300, Qt::ControlModifier, {2, 4}},
        {"a click on one of them selects only it", 86, 86, Qt::NoModifier, {4}},
        {"a click on another item", 53, 53, Qt::NoModifier, {5}},
    };
    const Level before = TheSession.Document.TheLevel();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        Click(View(), step.X, step.Y, step.Keys);
        ExpectSelection(step.After);
    }
    // Each click is also a press that could begin a drag, so the level is compared to show that
    // none of them moved anything.
    EXPECT_EQ(TheSession.Document.TheLevel(), before);
    EXPECT_FALSE(Editor->HasModified());
}

// The band and the items are compared in view pixels. From 150 to 40 both ways it meets object 5
// (52-59) and object 4 (84-99) but not object 2, whose rows end at 27. An item counts with its
// frame, one pixel outside it: object 2 ends at (55,27), so a band from (56,28) takes it and one
// from (57,29) does not.
TEST_F(SelectionTest, RubberBandSelectsEveryItemItTouches) {
    const struct {
        const char* What;
        bool SpriteMode;
        Numbers Before;
        Qt::KeyboardModifiers Keys;
        double FromX, FromY, ToX, ToY;
        Numbers After;
    } cases[] = {
        {"from bottom right to top left", false, {1}, Qt::NoModifier, 150, 150, 40, 40, {4, 5}},
        {"touching one pixel of object 2's frame", false, {}, Qt::NoModifier, 56, 28, 70, 40, {2}},
        {"one pixel short of it", false, {}, Qt::NoModifier, 57, 29, 70, 40, {}},
        {"Ctrl adds to the selection", false, {1}, Qt::ControlModifier, 150, 150, 40, 40, {1, 4, 5}},
        {"sprites in the sprite mode", true, {}, Qt::NoModifier, 20, 10, 130, 30, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Editor->ChangeEditor(c.SpriteMode ? ItemKind::Sprite : ItemKind::Object);
        // Sets the selection the band starts from. Without Ctrl it is replaced, so object 1 is
        // gone after the first case; with Ctrl it is kept.
        Editor->SelectItems(c.SpriteMode ? ItemKind::Sprite : ItemKind::Object, c.Before);
        Press(View(), c.FromX, c.FromY, Qt::LeftButton, c.Keys);
        Move(View(), (c.FromX + c.ToX) / 2, (c.FromY + c.ToY) / 2);
        Move(View(), c.ToX, c.ToY);
        // The band is looked up during the drag and the same pointer is used after the release, so
        // ending a drag has to hide the widget and not delete it.
        const auto* band = View()->findChild<QRubberBand*>();
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->isVisible());
        Release(View(), c.ToX, c.ToY);
        EXPECT_FALSE(band->isVisible());
        ExpectSelection(c.After);
        EXPECT_FALSE(Editor->HasModified());
    }
}

TEST_F(SelectionTest, CtrlASelectsEveryItemOfTheMode) {
    // Starts from a single selected object, so that the key has a selection to widen.
    Click(View(), 13, 17);
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    ExpectSelection({1, 2, 3, 4, 5});

    Editor->ChangeEditor(ItemKind::Sprite);
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    ExpectSelection({1, 2, 3});
    // Each mode keeps its own selection.
    EXPECT_EQ(ListSelection("lstObjects"), (Numbers{1, 2, 3, 4, 5}));
}

TEST_F(SelectionTest, ListSelectionIsTheViewsAndBothAreDrawnFramed) {
    QListWidget* list = List("lstObjects");
    // A list receives its mouse events on the viewport, and visualItemRect gives its rectangle in
    // the viewport's coordinates, so the click has to go there. Rows count from 0: row 1 is object
    // 2.
    const auto clickLine = [list](int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                          list->visualItemRect(list->item(row)).center());
    };
    clickLine(1, Qt::NoModifier);
    clickLine(3, Qt::ControlModifier);
    ExpectSelection({2, 4});
    // Both frames are drawn, and no other.
    const QImage picture = GrabCanvas(QRect(0, 0, 120, 120));
    EXPECT_EQ(ColourOf(picture, 43, 19), SelectionColour);  // object 2's frame corner
    EXPECT_EQ(ColourOf(picture, 83, 83), SelectionColour);  // object 4's
    EXPECT_NE(ColourOf(picture, 51, 51), SelectionColour);  // object 5's place for one

    // Shift+click adds the lines from the last one clicked; a view click narrows it again.
    clickLine(4, Qt::ShiftModifier);
    ExpectSelection({2, 4, 5});
    Click(View(), 53, 53);
    ExpectSelection({5});
    // The view's click also moves the list's current row, here to row 4 for object 5.
    EXPECT_EQ(list->currentRow(), 4);
}

TEST_F(SelectionTest, DragOfAMultipleSelectionMovesItAllAsOneStep) {
    Click(View(), 13, 17);
    Click(View(), 85, 85, Qt::ControlModifier);
    // Grab object 4 and go two cells right and one down, over several moves.
    Press(View(), 85, 85);
    ExpectSelection({1, 4});
    // Pixel 85 lies in unit 20. The first move stays within that unit, the second reaches (21,21)
    // and the last (22,21), since (93 - 4) / 4 is 22 and (89 - 4) / 4 is 21. The selection thus
    // passes through a cell it does not end in, and still only one step may remain.
    for (const auto& [x, y] : {std::pair{87.0, 86.0}, {89.0, 88.0}, {93.0, 89.0}}) Move(View(), x, y);
    Release(View(), 93, 89);

    EXPECT_EQ(At(1), Cell(4, 4));
    EXPECT_EQ(At(4), Cell(22, 21));
    // Object 2 is not selected and must stay where it was.
    EXPECT_EQ(Object(2).X, 10);
    EXPECT_EQ(TheSession.Document.StepCount(), 1U);
    EXPECT_EQ(TheSession.Document.UndoText(), "Move Object");
    ExpectSelection({1, 4});

    TheSession.Document.Undo();
    EXPECT_EQ(At(1), Cell(2, 3));
    EXPECT_EQ(At(4), Cell(20, 20));
}

// A press cannot yet tell a click from a drag. The selection is therefore narrowed on the release,
// and only when no drag came between; narrowing on the press would make it impossible to drag
// several items.
TEST_F(SelectionTest, PressOnASelectedItemWithoutADragSelectsOnlyIt) {
    Editor->SelectItems(ItemKind::Object, {1, 2, 4});
    Press(View(), 45, 21);
    EXPECT_TRUE(Editor->DragObject());
    ExpectSelection({1, 2, 4});  // still all, for a drag that may follow
    Release(View(), 45, 21);
    ExpectSelection({2});
    EXPECT_FALSE(Editor->HasModified());
}

TEST_F(SelectionTest, ArrowKeysNudgeTheWholeSelectionAsOneStep) {
    Editor->SelectItems(ItemKind::Object, {2, 5});
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Right);
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    // An arrow key moves by one unit, and by 8 with Shift: object 2 goes from (10,4) to (11,12).
    // Nudges in different directions join the same step while the selection stays the same.
    EXPECT_EQ(At(2), Cell(11, 12));
    EXPECT_EQ(At(5), Cell(13, 20));
    EXPECT_EQ(TheSession.Document.StepCount(), 1U);

    // Another selection starts another step.
    Editor->SelectItems(ItemKind::Object, {5});
    QTest::keyClick(View(), Qt::Key_Left);
    EXPECT_EQ(Object(5).X, 12);
    EXPECT_EQ(TheSession.Document.StepCount(), 2U);
}

}  // namespace
}  // namespace tessary::testing
