// Window tests of undo and redo in the editor: the shortcuts and menu texts, one history step per
// drag, nudges with the arrow keys, the modified marker and the unsaved-change guards after undoing
// back to the saved state, and the History window.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "support/EditorFixture.h"
#include "support/ExpectedPrompts.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// The area is left at the zoom it opens with, 4x, which the pixel arithmetic of the drags depends
// on. Edits are made by mouse and keys, and the results are read from the document and the menu
// actions.
class UndoRedoTest : public EditorFixture {
protected:
    void SetUp() override { OpenArea(); }

    // Gives null when no action has this name. Trigger checks for that; the tests that call Action
    // directly use the result as it is.
    QAction* Action(const char* name) const { return Editor->findChild<QAction*>(name); }
    const LevelObject& Object(std::size_t n) const {
        return TheSession.Document.TheLevel().LevelObjects.at(n - 1);
    }
    // Pixel of the middle of level unit (x, y) at 4x.
    static double At(int unit) { return unit * 4 + 4 + 1; }

    // Drags at 4x from unit (x, y) by whole units.
    void Drag(int x, int y, const std::vector<std::pair<int, int>>& path) {
        QWidget* view = Editor->findChild<QWidget*>("pbxDisplay");
        Press(view, At(x), At(y));
        for (const auto& [dx, dy] : path) Move(view, At(x + dx), At(y + dy));
        Release(view, At(x + path.back().first), At(y + path.back().second));
    }

    // A disabled action ignores the trigger. The events are run afterwards, so that updates left
    // in the queue are done before the test looks at the result.
    void Trigger(const char* name) {
        QAction* action = Action(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }
};

TEST_F(UndoRedoTest, TheEditMenuStartsWithUndoAndRedoOnTheStandardShortcuts) {
    const QList<QAction*> items = Editor->findChild<QMenu*>("mnuEditor")->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0], Action("mnuUndo"));
    EXPECT_EQ(items[1], Action("mnuRedo"));
    EXPECT_TRUE(items[2]->isSeparator());

    // An action may have several shortcuts, as Redo does, so the tests ask whether the list
    // contains one and do not compare the whole list.
    EXPECT_TRUE(Action("mnuUndo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(Action("mnuRedo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_TRUE(Action("mnuRedo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(Action("mnuSaveLevel")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
}

TEST_F(UndoRedoTest, MenuTextsAndStatesNameTheStep) {
    EXPECT_FALSE(Action("mnuUndo")->isEnabled());
    EXPECT_FALSE(Action("mnuRedo")->isEnabled());
    EXPECT_EQ(Action("mnuUndo")->text(), "&Undo");

    // Object 1 starts at (2,3) and ends at (4,4), the values the redo below has to bring back.
    Drag(2, 3, {{1, 0}, {2, 1}});
    EXPECT_TRUE(Action("mnuUndo")->isEnabled());
    EXPECT_EQ(Action("mnuUndo")->text(), "&Undo Move Object");
    EXPECT_FALSE(Action("mnuRedo")->isEnabled());

    Trigger("mnuUndo");
    EXPECT_EQ(Object(1).X, 2);
    EXPECT_FALSE(Action("mnuUndo")->isEnabled());
    EXPECT_EQ(Action("mnuRedo")->text(), "&Redo Move Object");
    Trigger("mnuRedo");
    EXPECT_EQ(Object(1).X, 4);
    EXPECT_EQ(Object(1).Y, 4);

    // Drags act on the items of the current mode, so the mode changes before sprite 2 at (30,5) is
    // grabbed.
    Editor->ChangeEditor(ItemKind::Sprite);
    Drag(30, 5, {{0, 2}});
    EXPECT_EQ(Action("mnuUndo")->text(), "&Undo Move Sprite");
}

TEST_F(UndoRedoTest, OneStepPerDragAndNoneForADragBackToItsStart) {
    Drag(2, 3, {{1, 0}, {2, 0}, {3, 0}, {3, 2}});
    EXPECT_EQ(TheSession.Document.StepCount(), 1U);
    // Each drag grabs the object where the last one left it, here at (5,5). Two drags of the same
    // object stay two steps, although the moves within a drag are joined.
    Drag(5, 5, {{1, 0}});
    EXPECT_EQ(TheSession.Document.StepCount(), 2U);
    // Out and back: the object ends where it started, and no step is left.
    Drag(6, 5, {{2, 0}, {0, 0}});
    EXPECT_EQ(TheSession.Document.StepCount(), 2U);
    EXPECT_EQ(Object(1).X, 6);
    // The list line follows undo.
    Trigger("mnuUndo");
    Trigger("mnuUndo");
    EXPECT_EQ(Editor->findChild<QListWidget*>("lstObjects")->item(0)->text().toStdString(),
              "(2,3 5x1) Ground Block (5 0)");
}

TEST_F(UndoRedoTest, ArrowKeysOnTheViewNudgeTheSelectionAsOneStep) {
    QWidget* view = Editor->findChild<QWidget*>("pbxDisplay");
    // Choosing the line in the list also selects object 2 in the view, and that selection is what
    // the arrow keys move.
    Editor->findChild<QListWidget*>("lstObjects")->setCurrentRow(1);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    // Two steps right take X from 10 to 12, and Shift+Down adds 8 to Y, from 4 to 12. A single
    // undo below reverses all three key presses.
    EXPECT_EQ(Object(2).X, 12);
    EXPECT_EQ(Object(2).Y, 12);
    EXPECT_EQ(TheSession.Document.StepCount(), 1U);
    Trigger("mnuUndo");
    EXPECT_EQ(Object(2).X, 10);
    EXPECT_EQ(Object(2).Y, 4);
}

TEST_F(UndoRedoTest, UndoingBackToTheSavedStateClearsTheMarkerAndTheGuards) {
    EXPECT_FALSE(Editor->isWindowModified());
    Drag(2, 3, {{1, 0}});
    EXPECT_TRUE(Editor->isWindowModified());
    EXPECT_TRUE(Editor->HasModified());
    Trigger("mnuUndo");
    EXPECT_FALSE(Editor->isWindowModified());
    // No prompt: the ScriptedPrompter fails the test on any message box it was not told of.
    Editor->ReloadLevel();
    EXPECT_TRUE(Editor->isVisible());

    // Saved after a step, the level is unmodified there and modified one step away.
    Drag(2, 3, {{1, 0}});
    // Saving asks first and reports afterwards, so the two answers are lined up in that order
    // before the action runs.
    ExpectSaveQuestion();
    Prompts.Expect(Prompt{"Successfully saved level A01_1_bgdat.bin with 5 objects and 3 enemies/sprites!",
                          AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Information},
                   PromptButton::Ok);
    Trigger("mnuSaveLevel");
    EXPECT_FALSE(Editor->isWindowModified());
    Trigger("mnuUndo");
    EXPECT_TRUE(Editor->isWindowModified());
    // No keeps the level and its history. A reload would clear the history, and the redo below
    // would have no step to return to the saved state.
    Prompts.Expect(ReloadGuardPrompt, PromptButton::No);
    Editor->ReloadLevel();
    Trigger("mnuRedo");
    EXPECT_FALSE(Editor->isWindowModified());
}

TEST_F(UndoRedoTest, ReloadingClearsTheHistory) {
    Drag(2, 3, {{1, 0}});
    // Yes goes on with the reload, which reads the level again and so drops the unsaved move: X is
    // back at 2.
    Prompts.Expect(ReloadGuardPrompt, PromptButton::Yes);
    Editor->ReloadLevel();
    EXPECT_FALSE(Action("mnuUndo")->isEnabled());
    EXPECT_EQ(Object(1).X, 2);
}

TEST_F(UndoRedoTest, TheHistoryWindowGoesBackToTheChosenStep) {
    Drag(2, 3, {{1, 0}});
    Drag(10, 4, {{0, 1}});
    // Starts at (3,3), where the first drag left object 1. Object 2 is moved in between, so each
    // row of the history stands for a different level.
    Drag(3, 3, {{1, 0}});
    Trigger("mnuHistory");
    auto* history = Editor->findChild<QListWidget*>("lstHistory");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->count(), 4);  // the opened level and three steps
    EXPECT_EQ(history->currentRow(), 3);
    // Row n is the level after n steps. Row 1 keeps only the first drag: object 1 stays at X 3 and
    // object 2 is back at Y 4. The later steps are not dropped and can still be redone.
    history->setCurrentRow(1);
    EXPECT_EQ(Object(1).X, 3);
    EXPECT_EQ(Object(2).Y, 4);
    EXPECT_EQ(TheSession.Document.Position(), 1U);
    EXPECT_TRUE(Action("mnuRedo")->isEnabled());
}

TEST_F(UndoRedoTest, CtrlZReachesUndoFromTheKeyboard) {
    Drag(2, 3, {{1, 0}});
    // Shortcuts are matched only in the active window, so without this the keys would not reach
    // the menu actions.
    Editor->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(Editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Object(1).X, 2);
    QTest::keyClick(Editor.get(), Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Object(1).X, 3);
}

}  // namespace
}  // namespace tessary::testing
