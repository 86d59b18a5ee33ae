// Window tests of adding and removing items: New, Delete, Duplicate, Cut, Copy and Paste through
// their shortcuts and menu items, the clipboard between levels, refused pastes, the view's context
// menu, the selection across undo and redo, the status bar's count and the backups folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "core/edit/ItemJson.h"
#include "gui/editor/Backups.h"
#include "gui/widgets/CanvasWidget.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using Numbers = std::vector<std::int16_t>;
using Cell = std::pair<int, int>;

// Records the URLs the program asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // In the order of the requests, so a test can tell a single request from none or several.
    std::vector<QUrl> Opened;
public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it must stay a
    // slot that takes one QUrl, and the class needs Q_OBJECT and the .moc include at the end of
    // the file.
    void Open(const QUrl& url) { Opened.push_back(url); }
};

// The default area at 4× (unit u begins at pixel 4u + 4); see EditorFixture.h.
class ItemEditingTest : public EditorFixture {
protected:
    // The window is activated and its events are handled before a test sends keys, since shortcuts
    // act in the active window. The pointer is moved away last, so that no test depends on where
    // it happened to stand.
    void SetUp() override {
        OpenArea();
        ResizeEditor(800, 600);  // a view wide enough for every cell the tests point at
        Editor->activateWindow();
        QApplication::processEvents();
        // The handler only notes the number, so a test can see for which object the dialog was
        // asked.
        QObject::connect(Editor.get(), &editor::frmLevelEdit::EditObjectRequested,
                         [this](std::int16_t n) { OpenedObjects.push_back(n); });
        PointOutside();
    }

    QWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    QAction* Action(const char* name) const { return Child<QAction>(*Editor, name); }
    const Level& TheLevel() const { return TheSession.Document.TheLevel(); }
    // Objects are numbered from 1, as in the selection, while the vector counts from 0. A number
    // that does not exist, 0 included, makes at() throw instead of reading a wrong element.
    const LevelObject& Object(std::size_t number) const { return TheLevel().LevelObjects.at(number - 1); }
    Cell At(std::size_t number) const { return {Object(number).X, Object(number).Y}; }
    // The pointer over view pixel (x, y), or away from the view.
    void PointAt(int x, int y) const { QCursor::setPos(View()->mapToGlobal(QPoint(x, y))); }
    // 200 pixels to the left of and above the window's corner. With the pointer there, New falls
    // back to the middle of the view and Paste to the items' own places.
    void PointOutside() const { QCursor::setPos(Editor->mapToGlobal(QPoint(-200, -200))); }
    std::string ClipboardText() const { return QGuiApplication::clipboard()->text().toStdString(); }
    void SetClipboard(const std::string& text) const {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    // The prompt for an edit the core refuses.
    widgets::Prompt Refusal(const std::string& text) const {
        return {text, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                widgets::PromptIcon::Warning};
    }
    // In the menu's order, with a separator as "-" and the & of the access keys kept in the texts.
    std::vector<std::string> ContextMenuTexts() const {
        std::vector<std::string> texts;
        for (const QAction* action : Child<QMenu>(*Editor, "mnuContext")->actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    }
    // sendEvent returns once the view has handled the event, so the selection and the menu can be
    // checked at once. The pointer itself does not move, which lets a test tell the cell of the
    // click from the cell of the pointer.
    void RightClick(int x, int y) const {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y), View()->mapToGlobal(QPoint(x, y)));
        QCoreApplication::sendEvent(View(), &event);
    }

    // Numbers in the order they arrived; nothing clears them within a test.
    std::vector<std::int16_t> OpenedObjects;
};

TEST_F(ItemEditingTest, EachActionByItsShortcutAndItsMenuItemIsOneStepThatUndoes) {
    // The area starts with 5 objects: New makes 5 + 1 = 6, Delete of two leaves 3, Duplicate of
    // two makes 7 with the copies as 6 and 7, and Cut of one leaves 4. The step text is singular
    // for one item and plural for two.
    const struct {
        const char* What;
        const char* ActionName;
        QKeySequence Keys;
        Numbers Selected;
        int ObjectsAfter;
        Numbers SelectedAfter;
        const char* StepText;
    } cases[] = {
        {"New", "mnuNewItem", QKeySequence(Qt::Key_Insert), {1}, 6, {6}, "Add Object"},
        {"Delete", "mnuDelete", QKeySequence(QKeySequence::Delete), {2, 4}, 3, {}, "Delete Objects"},
        {"Duplicate",
         "mnuDuplicate",
         QKeySequence(Qt::CTRL | Qt::Key_D),
         {1, 5},
         7,
         {6, 7},
         "Duplicate Objects"},
        {"Cut", "mnuCut", QKeySequence(QKeySequence::Cut), {2}, 4, {}, "Cut Object"},
    };
    // Taken once for all the rounds, since each round ends with its undo and the next starts from
    // this level again.
    const Level before = TheLevel();
    for (const bool viaMenu : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (viaMenu ? " by the menu" : " by the shortcut"));
            // Set in each round, because the undo of the round before may have left another
            // selection.
            Editor->SelectItems(ItemKind::Object, c.Selected);
            if (viaMenu) {
                Action(c.ActionName)->trigger();
            } else {
                QTest::keySequence(Editor.get(), c.Keys);
            }
            EXPECT_EQ(TheLevel().ObjectCount(), c.ObjectsAfter);
            EXPECT_EQ(Child<QListWidget>(*Editor, "lstObjects")->count(), c.ObjectsAfter);
            EXPECT_EQ(Editor->SelectedItems(), c.SelectedAfter);
            EXPECT_NE(StatusText().find(" - " + std::to_string(c.ObjectsAfter) + " objects"),
                      std::string::npos)
                << StatusText();
            EXPECT_EQ(TheSession.Document.UndoText(), c.StepText);

            // One undo must bring back the whole level, which also shows that an action on two
            // objects was a single step. Back at the opened state, the level no longer counts as
            // modified.
            QTest::keyClick(Editor.get(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(TheLevel(), before);
            EXPECT_NE(StatusText().find(" - 5 objects"), std::string::npos) << StatusText();
            EXPECT_FALSE(Editor->HasModified());
        }
    }
}

TEST_F(ItemEditingTest, NewPutsTheLastUsedTypeUnderThePointerAndOpensItsDialog) {
    // This is pixel (125, 166): (125 - 4) / 4 = 30.25 and (166 - 4) / 4 = 40.5, so the pointer is
    // inside cell (30, 40).
    PointAt(4 * 30 + 5, 4 * 40 + 6);
    Editor->NewItem();
    EXPECT_EQ(At(6), Cell(30, 40));
    // No type has been set yet in this test, so the new object gets type 0 0.
    EXPECT_EQ(Cell(Object(6).Tile1, Object(6).Tile2), Cell(0, 0));
    EXPECT_EQ(Cell(Object(6).Width, Object(6).Height), Cell(1, 1));
    EXPECT_EQ(OpenedObjects, Numbers{6});

    // A type set through the dialog is the next one's; away from the view, the middle of it.
    TheSession.Document.SetObject(6, {3, 0, 30, 40, 1, 1});
    PointOutside();
    Editor->NewItem();
    EXPECT_EQ(Object(7).Tile1, 3);
    // mapFrom needs a parent of the view, here the scroller, and gives the centre of the visible
    // part in the view's own pixels, which PointerCell then turns into a cell at 4×.
    const QWidget* scroller = Child<QWidget>(*Editor, "pbxScroller");
    const QPoint middle = View()->mapFrom(scroller, scroller->rect().center());
    EXPECT_EQ(At(7), Cell(static_cast<int>(PointerCell(middle.x(), 4)),
                          static_cast<int>(PointerCell(middle.y(), 4))));
    EXPECT_EQ(TheSession.Document.StepCount(), 3U);  // the add, the dialog's edit, the add
}

TEST_F(ItemEditingTest, ActionsThatNeedASelectionAreDisabledWithoutOne) {
    Editor->SelectItems(ItemKind::Object, {});
    for (const char* name : {"mnuCut", "mnuCopy", "mnuDuplicate", "mnuDelete"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Action(name)->isEnabled());
    }
    // These three need no selected item, so they must stay enabled here.
    for (const char* name : {"mnuPaste", "mnuNewItem", "mnuSelectAll"})
        EXPECT_TRUE(Action(name)->isEnabled());
    Editor->SelectItems(ItemKind::Object, {3});
    for (const char* name : {"mnuCut", "mnuCopy", "mnuDuplicate", "mnuDelete"})
        EXPECT_TRUE(Action(name)->isEnabled());
    // The text follows the kind being edited, so it is read before and after the switch to
    // sprites.
    EXPECT_EQ(Action("mnuNewItem")->text().toStdString(), "&New Object");
    Editor->ChangeEditor(ItemKind::Sprite);
    EXPECT_EQ(Action("mnuNewItem")->text().toStdString(), "&New Sprite");
}

TEST_F(ItemEditingTest, CopyInOneLevelPastesIntoAnother) {
    Editor->SelectItems(ItemKind::Object, {2, 4});
    QTest::keySequence(Editor.get(), QKeySequence::Copy);
    // The expected text comes from the core for the same two numbers. Copying is no edit, so the
    // level must stay unmodified.
    EXPECT_EQ(ClipboardText(), ItemsJsonText(TheLevel(), Defs, ItemKind::Object, {2, 4}));
    EXPECT_FALSE(Editor->HasModified());
    // The same from the list, which would otherwise copy its current line's caption.
    SetClipboard("");
    auto* list = Child<QListWidget>(*Editor, "lstObjects");
    list->setFocus();
    QTest::keySequence(list, QKeySequence::Copy);
    // The clipboard was overwritten before this copy, as the text of the first one would otherwise
    // still be there and pass for it.
    EXPECT_EQ(ClipboardText(), ItemsJsonText(TheLevel(), Defs, ItemKind::Object, {2, 4}));

    // This level has a single object, so the pasted ones become numbers 2 and 3.
    EditorArea other = DefaultArea();
    other.Objects = {{1, 1, 50, 50, 2, 2}};
    ReopenArea(other);
    Editor->activateWindow();
    QApplication::processEvents();

    // Away from the view: at their own places.
    QTest::keySequence(Editor.get(), QKeySequence::Paste);
    // An ASSERT, because Object() throws for a number beyond the count. The copies keep the order
    // of their originals: number 2 is the copy of object 2, number 3 that of object 4.
    ASSERT_EQ(TheLevel().ObjectCount(), 3);
    EXPECT_EQ(At(2), Cell(10, 4));
    EXPECT_EQ(At(3), Cell(20, 20));
    EXPECT_EQ(Object(2).Width, 3);
    EXPECT_EQ(Object(3).Tile1, 3);
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{2, 3}));
    EXPECT_EQ(TheSession.Document.UndoText(), "Paste Objects");

    // Under the pointer: the top-left item (object 2's copy) at its cell, the other beside it.
    PointAt(4 * 30 + 4, 4 * 30 + 4);
    QTest::keySequence(Editor.get(), QKeySequence::Paste);
    // Pixel (124, 124) is in cell (30, 30). Object 4 lies (20 - 10, 20 - 4) = (10, 16) away from
    // object 2, so its copy goes to (30 + 10, 30 + 16) = (40, 46).
    ASSERT_EQ(TheLevel().ObjectCount(), 5);
    EXPECT_EQ(At(4), Cell(30, 30));
    EXPECT_EQ(At(5), Cell(40, 46));
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{4, 5}));
}

TEST_F(ItemEditingTest, SpritesComeAndGoInAHeaderWithABlockTable) {
    EditorArea area = DefaultArea();
    // The block table is what lets the number of sprites change; the next test shows the refusal
    // without it.
    area.IsTabledHeader = true;
    ReopenArea(area);
    Editor->activateWindow();
    const Level before = TheLevel();

    // Sprites pasted in the layout mode switch to the sprite mode, at their own places.
    SetClipboard(ItemsJsonText(TheLevel(), Defs, ItemKind::Sprite, {2, 3}));
    QTest::keySequence(Editor.get(), QKeySequence::Paste);
    EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Sprite);
    ASSERT_EQ(TheLevel().SpriteCount(), 5);
    // LevelSprites counts from 0, so index 3 is sprite 4, the copy of sprite 2.
    EXPECT_EQ(Cell(TheLevel().LevelSprites[3].X, TheLevel().LevelSprites[3].Y), Cell(30, 5));
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{4, 5}));
    EXPECT_NE(StatusText().find(" - 5 enemies/sprites"), std::string::npos) << StatusText();
    EXPECT_EQ(TheSession.Document.UndoText(), "Paste Sprites");

    // New Sprite: type 0 under the pointer, then the type last set through the dialog.
    PointAt(4 * 15 + 4, 4 * 25 + 4);
    // The pointer is at pixel (64, 104), which is cell ((64 - 4) / 4, (104 - 4) / 4) = (15, 25).
    QTest::keyClick(Editor.get(), Qt::Key_Insert);
    ASSERT_EQ(TheLevel().SpriteCount(), 6);
    EXPECT_EQ(TheLevel().LevelSprites[5].ObjType, 0);
    EXPECT_EQ(Cell(TheLevel().LevelSprites[5].X, TheLevel().LevelSprites[5].Y), Cell(15, 25));
    TheSession.Document.SetSprite(6, {2, 15, 25, {}});
    QTest::keyClick(Editor.get(), Qt::Key_Insert);
    // at() throws if the seventh sprite was not added, where [] would read past the end.
    EXPECT_EQ(TheLevel().LevelSprites.at(6).ObjType, 2);

    QTest::keySequence(Editor.get(), QKeySequence::SelectAll);
    QTest::keySequence(Editor.get(), QKeySequence::Delete);
    EXPECT_EQ(TheLevel().SpriteCount(), 0);
    EXPECT_NE(StatusText().find(" - 0 enemies/sprites"), std::string::npos) << StatusText();
    // Step 0 is the level as it was opened, so this takes back the paste, both adds, the change of
    // type and the deletion together.
    TheSession.Document.GoTo(0);
    EXPECT_EQ(TheLevel(), before);
}

TEST_F(ItemEditingTest, SpritesOfAHeaderWithoutABlockTableAreRefusedWithTheCoresMessage) {
    Editor->ChangeEditor(ItemKind::Sprite);
    Editor->SelectItems(ItemKind::Sprite, {2});
    const Level before = TheLevel();
    // The test has a meaning only if the default header really fixes the number of sprites.
    ASSERT_TRUE(SpriteCountFixedReason(before).has_value());
    std::string message;
    // The same edit is made in the core to learn its message, which the window must show word for
    // word. If nothing were thrown, the message would stay empty and the ASSERT below would end
    // the test.
    try {
        (void)MakeDeleteEdit(before, ItemKind::Sprite, {2});
    } catch (const EditError& error) {
        message = error.what();
    }
    ASSERT_FALSE(message.empty());
    Prompts.Expect(Refusal(message), widgets::PromptButton::Ok);
    QTest::keySequence(Editor.get(), QKeySequence::Delete);
    EXPECT_EQ(TheLevel(), before);
    EXPECT_EQ(Editor->SelectedItems(), Numbers{2});
}

TEST_F(ItemEditingTest, ClipboardTextThatIsNoItemsGetsAMessageAndChangesNothing) {
    // Well-formed JSON with all its fields, but an x of 70000 does not fit in 16 bits. The string
    // has a name because the array below keeps only a pointer into it.
    const std::string tooFar =
        R"({"objects": [{"tile1": 1, "tile2": 0, "x": 70000, "y": 0, "width": 1, "height": 1}]})";
    const char* texts[] = {"", "not JSON at all", R"({"objects": [{"x": "abc"}]})", R"([1, 2, 3])",
                           tooFar.c_str()};
    const Level before = TheLevel();
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SetClipboard(text);
        std::string message;
        // Reading the text and making the edit stand in one try, so whichever of them refuses the
        // text gives the message to expect.
        try {
            (void)MakeAddEdit(before, Defs, ParseItemsJson(text), EditKind::Paste);
        } catch (const EditError& error) {
            message = error.what();
        }
        ASSERT_FALSE(message.empty());
        Prompts.Expect(Refusal(message), widgets::PromptButton::Ok);
        QTest::keySequence(Editor.get(), QKeySequence::Paste);
        // Checked in each round, so that a missing message is reported with the text that should
        // have caused it.
        EXPECT_TRUE(Prompts.AllAnswered());
        EXPECT_EQ(TheLevel(), before);
        EXPECT_EQ(TheSession.Document.StepCount(), 0U);
    }
}

TEST_F(ItemEditingTest, ContextMenuOffersTheItemActionsOnAnItemAndNewAndPasteElsewhere) {
    Editor->SelectItems(ItemKind::Object, {1});
    // (85 - 4) / 4 = 20.25 puts the click in cell (20, 20). The object there was not selected, so
    // it replaces object 1 in the selection.
    RightClick(85, 85);  // object 4
    EXPECT_EQ(Editor->SelectedItems(), Numbers{4});
    EXPECT_TRUE(Child<QMenu>(*Editor, "mnuContext")->isVisible());
    EXPECT_EQ(ContextMenuTexts(), (std::vector<std::string>{"&Edit...", "Select Same &Type", "-", "Cu&t",
                                                            "&Copy", "&Paste", "D&uplicate", "&Delete"}));
    Action("mnuContextEdit")->trigger();
    EXPECT_EQ(OpenedObjects, Numbers{4});
    // Triggering an action from code does not close the open menu, so it is hidden by hand before
    // the next right click.
    Child<QMenu>(*Editor, "mnuContext")->hide();

    // On an item of a multiple selection, the selection stays.
    Editor->SelectItems(ItemKind::Object, {2, 4});
    // (45 - 4) / 4 = 10.25 and (21 - 4) / 4 = 4.25, so this is cell (10, 4), where object 2
    // begins.
    RightClick(45, 21);
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{2, 4}));
    Action("mnuDelete")->trigger();
    EXPECT_EQ(TheLevel().ObjectCount(), 3);
    Child<QMenu>(*Editor, "mnuContext")->hide();

    // Empty space: New and Paste, at the cell of the click.
    RightClick(4 * 60 + 4, 4 * 50 + 4);
    EXPECT_EQ(ContextMenuTexts(), (std::vector<std::string>{"&New Object", "&Paste"}));
    Action("mnuContextNew")->trigger();
    // Three objects were left, so the new one is number 4. The pointer still stands outside the
    // window, so the cell (60, 50) can only come from the click at pixel (244, 204).
    EXPECT_EQ(At(4), Cell(60, 50));
    Child<QMenu>(*Editor, "mnuContext")->hide();
    SetClipboard(ItemsJsonText(TheLevel(), Defs, ItemKind::Object, {1}));
    RightClick(4 * 70 + 4, 4 * 10 + 4);
    Action("mnuContextPaste")->trigger();
    // Pixel (284, 44) is cell (70, 10), and the width of 5 is that of object 1.
    EXPECT_EQ(At(5), Cell(70, 10));
    EXPECT_EQ(Object(5).Width, 5);
    Child<QMenu>(*Editor, "mnuContext")->hide();
}

TEST_F(ItemEditingTest, UndoAndRedoOfAddsAndDeletesKeepASensibleSelection) {
    Editor->SelectItems(ItemKind::Object, {2, 5});
    Editor->DeleteSelection();
    EXPECT_TRUE(Editor->SelectedItems().empty());
    // Without 2 and 5, the objects 1, 3 and 4 are numbered 1, 2 and 3.
    Editor->SelectItems(ItemKind::Object, {3});  // object 4 as it is now numbered
    TheSession.Document.Undo();
    // The deleted ones come back selected.
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{2, 5}));

    Editor->SelectItems(ItemKind::Object, {4});
    TheSession.Document.Redo();
    EXPECT_EQ(Editor->SelectedItems(), Numbers{3});  // object 4 follows to its new number
    // Back to five objects, so that the copy made below becomes number 6.
    TheSession.Document.Undo();

    Editor->SelectItems(ItemKind::Object, {1});
    Editor->DuplicateSelection();
    EXPECT_EQ(Editor->SelectedItems(), Numbers{6});
    TheSession.Document.Undo();
    // The copy is gone, and no line beyond the table stays selected.
    EXPECT_TRUE(Editor->SelectedItems().empty());
    EXPECT_EQ(Child<QListWidget>(*Editor, "lstObjects")->count(), 5);
    TheSession.Document.Redo();
    EXPECT_EQ(Editor->SelectedItems(), Numbers{6});
}

TEST_F(ItemEditingTest, OpenBackupsFolderOpensItOrSaysThatThereAreNone) {
    Prompts.Expect({"No backups have been made yet for this ROM.", widgets::AppTitle,
                    widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Information},
                   widgets::PromptButton::Ok);
    Action("mnuOpenBackups")->trigger();
    EXPECT_TRUE(Prompts.AllAnswered());

    const std::filesystem::path folder = Dir / "test.nds.backups";
    std::filesystem::create_directory(folder);
    // canonical() throws for a path that does not exist, so it is called only once the folder has
    // been made.
    EXPECT_EQ(editor::RomBackupFolder(RomPath), std::filesystem::canonical(folder));
    UrlRecorder recorder;
    // Qt now hands file URLs to the recorder instead of the desktop. The handler holds for the
    // whole process, so it is removed before the ASSERT, which could leave the test and destroy
    // the recorder.
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    Action("mnuOpenBackups")->trigger();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(recorder.Opened.size(), 1U);
    EXPECT_EQ(std::filesystem::path(recorder.Opened[0].toLocalFile().toStdString()),
              std::filesystem::canonical(folder));

    // The offscreen platform, like a desktop without a file manager, opens no folder: the message
    // says so and names it.
    Prompts.Expect(
        {"The backups folder " + std::filesystem::canonical(folder).string() +
             " could not be shown: the desktop has no program that opens folders.",
         widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Information},
        widgets::PromptButton::Ok);
    Action("mnuOpenBackups")->trigger();
    EXPECT_TRUE(Prompts.AllAnswered());
}

}  // namespace
}  // namespace tessary::testing

#include "ItemEditingTest.moc"
