// Window tests of how the program attaches the item dialogs and the viewers to the editor: a
// double-clicked object or sprite opens its dialog filled, the header warning's Yes the header
// editor, the View menu its three viewers, and opening another level or reloading hides them all
// in their order.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/level/AreaRecords.h"
#include "core/level/Level.h"
#include "gui/app/Program.h"
#include "gui/dialogs/frmPickEnemy.h"
#include "gui/dialogs/frmPickTile.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "support/AreaFiles.h"
#include "support/ExpectedPrompts.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::app {
namespace {

using testing::Child;
using testing::HeaderWarningPrompt;

using widgets::PromptButton;

// Records the showing and hiding of the windows it watches, in order.
class VisibilityLog : public QObject {
public:
    void Watch(QWidget* widget, std::string name) {
        Names[widget] = std::move(name);
        widget->installEventFilter(this);
    }
    std::vector<std::string> Events;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) Events.push_back(Names[watched]);
        return false;
    }

private:
    std::map<QObject*, std::string> Names;
};

class WiringTest : public ::testing::Test {
protected:
    WiringTest() {
        tools::RomFolder root;
        testing::AddArea(root.AddFolder("course"), {{5, 0, 2, 3, 5, 1}, {1, 1, 10, 4, 3, 2}},
                         {{1, 30, 5, {}}, {2, 6, 3, {}}});
        testing::AddGraphicsFiles(root, tools::BuildSampleGraphics());
        testing::WriteRomImage(rom, root);
    }
    ~WiringTest() override { EXPECT_TRUE(prompts.AllAnswered()); }

    // The level opened from the ROM window, as a double-click on its entry opens it.
    void SetUp() override {
        program.LoadRomWindow.LoadRom(rom, "test.nds");
        ASSERT_EQ(Child<QListWidget>(program.LoadRomWindow, "lstLevels")->count(), 1);
        Child<QListWidget>(program.LoadRomWindow, "lstLevels")->setCurrentRow(0);
        program.LoadRomWindow.LevelsDblClick();
        ASSERT_TRUE(Editor().isVisible());
        QApplication::processEvents();
    }

    editor::frmLevelEdit& Editor() { return program.LevelEditWindow; }

    static void DoubleClickLine(QListWidget* list, int line) {
        const QPoint centre = list->visualItemRect(list->item(line)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }

    // Every dialog, picker and viewer shown, with the log watching them in the order they hide.
    void ShowAllItemWindows(VisibilityLog& log) {
        program.EditTileWindow.show();
        program.EditTileWindow.TilePicker()->show();
        program.EditEnemyWindow.show();
        program.EditEnemyWindow.EnemyPicker()->show();
        program.HeaderEditWindow.show();
        Child<QAction>(Editor(), "mnuViewTilesets")->trigger();
        Child<QAction>(Editor(), "mnuViewTSAs")->trigger();
        Child<QAction>(Editor(), "mnuViewObjConv")->trigger();
        Child<QAction>(Editor(), "mnuCheckArea")->trigger();
        QApplication::processEvents();
        log.Watch(&Editor(), "frmLevelEdit");
        log.Watch(&program.EditTileWindow, "frmEditTile");
        log.Watch(program.EditTileWindow.TilePicker(), "frmPickTile");
        log.Watch(&program.EditEnemyWindow, "frmEditEnemy");
        log.Watch(program.EditEnemyWindow.EnemyPicker(), "frmPickEnemy");
        log.Watch(&program.HeaderEditWindow, "frmHeaderEdit");
        log.Watch(&program.TilesetHolderWindow, "frmTilesetHolder");
        log.Watch(program.TSAViewerWindow, "frmTSAViewer");
        log.Watch(&program.ObjConvWindow, "frmObjConv");
        log.Watch(&program.CheckAreaWindow, "frmCheckArea");
    }

    testing::TempDir dir;
    std::filesystem::path rom = dir / "test.nds";
    testing::ScriptedPrompter prompts;
    Program program{testing::WriteDefinitions(dir.Path(), "[0]\n5=Ground Block\n[sprites]\n1=Walker\n"),
                    prompts, [] {}};
};

const std::vector<std::string> HideOrder = {"frmEditTile",  "frmPickTile",   "frmEditEnemy",
                                            "frmPickEnemy", "frmHeaderEdit", "frmTilesetHolder",
                                            "frmTSAViewer", "frmObjConv",    "frmCheckArea"};

TEST_F(WiringTest, EveryWindowCarriesItsNameAsObjectName) {
    Child<QAction>(Editor(), "mnuViewTSAs")->trigger();
    ASSERT_TRUE(program.TSAViewerWindow);
    const std::pair<const QWidget*, const char*> windows[] = {
        {&program.LoadRomWindow, "frmLoadROM"},
        {&program.LevelEditWindow, "frmLevelEdit"},
        {&program.EditTileWindow, "frmEditTile"},
        {program.EditTileWindow.TilePicker(), "frmPickTile"},
        {&program.EditEnemyWindow, "frmEditEnemy"},
        {program.EditEnemyWindow.EnemyPicker(), "frmPickEnemy"},
        {&program.HeaderEditWindow, "frmHeaderEdit"},
        {&program.TilesetHolderWindow, "frmTilesetHolder"},
        {program.TSAViewerWindow.data(), "frmTSAViewer"},
        {&program.ObjConvWindow, "frmObjConv"},
        {&program.CheckAreaWindow, "frmCheckArea"},
    };
    for (const auto& [window, name] : windows) {
        SCOPED_TRACE(name);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName().toStdString(), name);
    }
}

TEST_F(WiringTest, DoubleClickedObjectOpensEditTileFilledFromIt) {
    DoubleClickLine(Child<QListWidget>(Editor(), "lstObjects"), 1);
    EXPECT_EQ(program.TheSession.EditingObject, 2);
    EXPECT_TRUE(program.EditTileWindow.isVisible());
    EXPECT_EQ(Child<QLineEdit>(program.EditTileWindow, "txtTile1")->text(), "1");
    EXPECT_EQ(Child<QLineEdit>(program.EditTileWindow, "txtTile2")->text(), "1");
    EXPECT_EQ(Child<QLineEdit>(program.EditTileWindow, "txtXPos")->text(), "10");
    EXPECT_EQ(Child<QLineEdit>(program.EditTileWindow, "txtHeight")->text(), "2");

    // Shown first, then filled: a number that names no object is refused by the filling, which
    // hides the dialog again.
    Editor().EditObject(9);
    EXPECT_FALSE(program.EditTileWindow.isVisible());
}

// New Object opens its dialog on the new object; closing that dialog without OK takes the object
// back without a step in the history, while OK (or any change in between) keeps it.
TEST_F(WiringTest, CancellingTheNewObjectsDialogTakesTheObjectBack) {
    enum class Close { Cancel, Escape, CloseBox, Ok, CancelAfterAMove };
    const Level opened = program.TheSession.Document.TheLevel();
    for (const Close close :
         {Close::Cancel, Close::Escape, Close::CloseBox, Close::Ok, Close::CancelAfterAMove}) {
        SCOPED_TRACE(static_cast<int>(close));
        program.TheSession.Document.GoTo(0);
        Child<QAction>(Editor(), "mnuNewItem")->trigger();
        QApplication::processEvents();
        ASSERT_EQ(program.TheSession.Document.TheLevel().ObjectCount(), 3U);
        ASSERT_TRUE(program.EditTileWindow.isVisible());
        ASSERT_EQ(program.TheSession.EditingObject, 3);
        const bool isKept = close == Close::Ok || close == Close::CancelAfterAMove;
        switch (close) {
            case Close::Cancel:
                Child<QPushButton>(program.EditTileWindow, "cmdCancel")->click();
                break;
            case Close::Escape:
                QTest::keyClick(&program.EditTileWindow, Qt::Key_Escape);
                break;
            case Close::CloseBox:
                program.EditTileWindow.close();
                break;
            case Close::Ok:
                Child<QPushButton>(program.EditTileWindow, "cmdOK")->click();
                break;
            case Close::CancelAfterAMove:
                Editor().MoveItemBy(ItemKind::Object, 3, 1, 0);
                Child<QPushButton>(program.EditTileWindow, "cmdCancel")->click();
                break;
        }
        QApplication::processEvents();
        EXPECT_FALSE(program.EditTileWindow.isVisible());
        EXPECT_EQ(program.TheSession.Document.TheLevel().ObjectCount(), isKept ? 3U : 2U);
        EXPECT_EQ(Child<QListWidget>(Editor(), "lstObjects")->count(), isKept ? 3 : 2);
        if (!isKept) {
            EXPECT_EQ(program.TheSession.Document.TheLevel(), opened);
            EXPECT_FALSE(program.TheSession.Document.CanUndo());
            EXPECT_FALSE(program.TheSession.Document.CanRedo());
            EXPECT_FALSE(Editor().HasModified());
        }
    }
}

TEST_F(WiringTest, DoubleClickedSpriteOpensEditEnemyFilledFromIt) {
    Editor().ChangeEditor(ItemKind::Sprite);
    DoubleClickLine(Child<QListWidget>(Editor(), "lstSprites"), 1);
    EXPECT_EQ(program.TheSession.EditingSprite, 2);
    EXPECT_TRUE(program.EditEnemyWindow.isVisible());
    EXPECT_FALSE(program.EditTileWindow.isVisible());
    EXPECT_EQ(Child<QLineEdit>(program.EditEnemyWindow, "txtObjType")->text(), "2");
    EXPECT_EQ(Child<QLineEdit>(program.EditEnemyWindow, "txtXPos")->text(), "6");
    EXPECT_EQ(Child<QLineEdit>(program.EditEnemyWindow, "txtYPos")->text(), "3");
}

TEST_F(WiringTest, EditTileAndEditEnemyStayBesideTheEditorWithoutTakingItsKeyboard) {
    QWidget* view = Child<QWidget>(Editor(), "pbxDisplay");
    const struct {
        const char* Name;
        QWidget* Dialog;
        ItemKind Mode;  // the editor's ChangeEditor
        const char* List;
    } cases[] = {
        {"Edit Tile", &program.EditTileWindow, ItemKind::Object, "lstObjects"},
        {"Edit Enemy", &program.EditEnemyWindow, ItemKind::Sprite, "lstSprites"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Owned by the editor: above it whenever the user works in it, off the task bar.
        EXPECT_EQ(c.Dialog->windowType(), Qt::Dialog);
        EXPECT_EQ(c.Dialog->parentWidget(), &Editor());
        EXPECT_FALSE(c.Dialog->isModal());

        Editor().ChangeEditor(c.Mode);
        // The view's Edit... on the selected item, as its double-click asks for it.
        Child<QListWidget>(Editor(), c.List)->setCurrentRow(1);
        view->setFocus();
        Child<QAction>(Editor(), "mnuContextEdit")->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(c.Dialog->isVisible());
        // Shown without taking the keys from the view (arrows nudge, Delete deletes). The offscreen
        // platform activates every window it shows, so what is seen here is what the program asks
        // of the window system.
        EXPECT_TRUE(c.Dialog->testAttribute(Qt::WA_ShowWithoutActivating));

        // Clicked into, the dialog has the keys: Escape in a box cancels it.
        QLineEdit* box = Child<QLineEdit>(*c.Dialog, "txtXPos");
        c.Dialog->activateWindow();
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), box);
        // The editor's own shortcuts stay with the editor (Duplicate, New item).
        const Level before = program.TheSession.Document.TheLevel();
        QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Insert);
        EXPECT_EQ(program.TheSession.Document.TheLevel(), before);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(c.Dialog->isVisible());

        // A new item's dialog takes the keyboard: its values come next, and Escape takes the item
        // back. (This level's header file has no block table that can grow: no sprite is added.)
        if (c.Mode == ItemKind::Sprite) continue;
        const std::size_t steps = program.TheSession.Document.StepCount();
        view->setFocus();
        Child<QAction>(Editor(), "mnuNewItem")->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(c.Dialog->isVisible());
        EXPECT_FALSE(c.Dialog->testAttribute(Qt::WA_ShowWithoutActivating));
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.Dialog));
        QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
        EXPECT_FALSE(c.Dialog->isVisible());
        EXPECT_EQ(program.TheSession.Document.TheLevel(), before);
        EXPECT_EQ(program.TheSession.Document.StepCount(), steps);
    }
}

TEST_F(WiringTest, HeaderWarningYesOpensTheHeaderEditorFilledAndNoOpensNothing) {
    prompts.Expect(HeaderWarningPrompt, PromptButton::No);
    Child<QAction>(Editor(), "mnuEditHeader")->trigger();
    EXPECT_FALSE(program.HeaderEditWindow.isVisible());

    // A level whose time limit is 400 (90 01).
    Level level = program.TheSession.Document.TheLevel();
    level.HeaderBytes.RawBytes()[116] = 0x90;
    level.HeaderBytes.RawBytes()[117] = 0x01;
    program.TheSession.Document.Adopt(std::move(level));
    prompts.Expect(HeaderWarningPrompt, PromptButton::Yes);
    Child<QAction>(Editor(), "mnuEditHeader")->trigger();
    EXPECT_TRUE(program.HeaderEditWindow.isVisible());
    EXPECT_EQ(Child<QLineEdit>(program.HeaderEditWindow, "txtTimeLimit")->text(), "400");
}

TEST_F(WiringTest, EachViewMenuItemShowsItsViewer) {
    Child<QAction>(Editor(), "mnuViewTilesets")->trigger();
    EXPECT_TRUE(program.TilesetHolderWindow.isVisible());

    Child<QAction>(Editor(), "mnuViewObjConv")->trigger();
    EXPECT_TRUE(program.ObjConvWindow.isVisible());
    EXPECT_EQ(static_cast<std::size_t>(Child<QListWidget>(program.ObjConvWindow, "lstObjConv")->count()),
              program.TheSession.Document.Gfx().ObjConvCaptions.size());

    EXPECT_FALSE(program.TSAViewerWindow);
    Child<QAction>(Editor(), "mnuViewTSAs")->trigger();
    ASSERT_TRUE(program.TSAViewerWindow);
    EXPECT_TRUE(program.TSAViewerWindow->isVisible());
    EXPECT_EQ(program.TheSession.ItemWindows[6], program.TSAViewerWindow);
    // Shown again while open: the same window.
    const QPointer<viewers::frmTSAViewer> first = program.TSAViewerWindow;
    Child<QAction>(Editor(), "mnuViewTSAs")->trigger();
    EXPECT_EQ(program.TSAViewerWindow, first);

    // Closed, it is gone; the next showing starts with the initial choices.
    Child<QCheckBox>(*first, "chkGridLines")->click();
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    Child<QAction>(Editor(), "mnuViewTSAs")->trigger();
    ASSERT_TRUE(program.TSAViewerWindow);
    EXPECT_TRUE(program.TSAViewerWindow->isVisible());
    EXPECT_FALSE(Child<QCheckBox>(*program.TSAViewerWindow, "chkGridLines")->isChecked());
    EXPECT_EQ(program.TheSession.ItemWindows[6], program.TSAViewerWindow);
}

TEST_F(WiringTest, OpenAnotherLevelAndReloadHideEveryWindowInOrder) {
    {
        SCOPED_TRACE("reload");
        VisibilityLog log;
        ShowAllItemWindows(log);
        Child<QAction>(Editor(), "mnuReloadLevel")->trigger();
        EXPECT_EQ(log.Events, HideOrder);
        EXPECT_TRUE(Editor().isVisible());
    }
    {
        SCOPED_TRACE("open another level");
        VisibilityLog log;
        ShowAllItemWindows(log);
        Child<QAction>(Editor(), "mnuOpenLevel")->trigger();
        std::vector<std::string> expected = {"frmLevelEdit"};
        expected.insert(expected.end(), HideOrder.begin(), HideOrder.end());
        EXPECT_EQ(log.Events, expected);
        EXPECT_TRUE(program.LoadRomWindow.isVisible());
    }
}

TEST_F(WiringTest, SaveRomAsListsTheNewRomInTheRomWindowAndHidesTheItemWindows) {
    VisibilityLog log;
    ShowAllItemWindows(log);
    Editor().MoveItemBy(ItemKind::Object, 1, 1, 0);
    ASSERT_TRUE(Editor().SaveRomAs(QString::fromStdString((dir / "release.nds").string())));
    std::vector<std::string> hidden = log.Events, every = HideOrder;
    std::sort(hidden.begin(), hidden.end());
    std::sort(every.begin(), every.end());
    EXPECT_EQ(hidden, every);
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_FALSE(program.LoadRomWindow.isVisible());
    EXPECT_EQ(Child<QLabel>(program.LoadRomWindow, "lblROM")->text(), "release.nds");
    EXPECT_EQ(Child<QListWidget>(program.LoadRomWindow, "lstLevels")->count(), 1);
}

// The file changed on disk, replaced by rename as many editors save, then rewritten in place, then
// removed: each time the watcher reads it again and the windows follow.
TEST_F(WiringTest, AChangedDefinitionsFileRenamesRecoloursAndRelabelsTheOpenWindows) {
    QListWidget* objects = Child<QListWidget>(Editor(), "lstObjects");
    QListWidget* sprites = Child<QListWidget>(Editor(), "lstSprites");
    const auto line = [](QListWidget* list, int n) { return list->item(n)->text().toStdString(); };
    DoubleClickLine(objects, 0);
    ASSERT_TRUE(program.EditTileWindow.isVisible());
    EXPECT_EQ(Child<QLabel>(program.EditTileWindow, "lblObjName")->text(), "Ground Block");
    EXPECT_EQ(line(objects, 0), "(2,3 5x1) Ground Block (5 0)");
    LevelDocument& document = program.TheSession.Document;
    document.MoveItems(ItemKind::Object, {1}, 1, 0);
    EXPECT_EQ(document.TheLevel().LevelObjects[0].Colour, Palette16[15]);

    const std::filesystem::path file = dir / "objdef.ini";
    std::filesystem::create_directory(dir / "new");
    testing::WriteDefinitions(dir / "new",
                              "[0]\n5=Grass Block\n5colour=12\n5desc=Soft.\n[sprites]\n1=Runner\n");
    std::filesystem::rename(dir / "new" / "objdef.ini", file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line(objects, 0) == "(3,3 5x1) Grass Block (5 0)"; }, 5000))
        << line(objects, 0);
    EXPECT_EQ(line(sprites, 0), "(30,5) Runner (1)");
    EXPECT_TRUE(objects->item(0)->isSelected());
    EXPECT_EQ(Child<QLabel>(program.EditTileWindow, "lblObjName")->text(), "Grass Block");
    EXPECT_EQ(Child<QPlainTextEdit>(program.EditTileWindow, "txtDesc")->toPlainText(), "Soft.");
    EXPECT_EQ(document.TheLevel().LevelObjects[0].Colour, Palette16[12]);
    // The history holds the new colour too: undoing the move does not bring the old one back.
    document.Undo();
    EXPECT_EQ(document.TheLevel().LevelObjects[0].Colour, Palette16[12]);
    EXPECT_FALSE(document.IsModified());

    testing::WriteDefinitions(dir.Path(), "[0]\n5=Dirt\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return line(objects, 0) == "(2,3 5x1) Dirt (5 0)"; }, 5000))
        << line(objects, 0);
    EXPECT_EQ(line(sprites, 0), "(30,5) Unknown Enemy (1)");
    EXPECT_EQ(document.TheLevel().LevelObjects[0].Colour, Palette16[15]);

    // A removed file is not made again behind the user's back: the names are unknown until it returns.
    std::filesystem::remove(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line(objects, 0) == "(2,3 5x1) Unknown Tile (5 0)"; }, 5000))
        << line(objects, 0);
    EXPECT_EQ(Child<QLabel>(program.EditTileWindow, "lblObjName")->text(), "Unknown tile");
    EXPECT_FALSE(std::filesystem::exists(file));
    testing::WriteDefinitions(dir.Path(), "[0]\n5=Back\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return line(objects, 0) == "(2,3 5x1) Back (5 0)"; }, 5000))
        << line(objects, 0);
}

// The editor's request for an entrance's, a view's, a zone's or a node's dialog opens that kind's
// dialog filled from the item; the Edit menu's Area Settings its window; reloading hides them.
TEST_F(WiringTest, AreaItemRequestsOpenTheirKindsDialogAndAreaSettingsItsWindow) {
    testing::AreaBlocks blocks;
    blocks[0] = testing::PatternRecords(1, 0x20, 0x00);
    blocks[5] = testing::PatternRecords(2, 0x14, 0x10);
    blocks[6] = testing::SpriteBlock({{1, 30, 5, {}}, {2, 6, 3, {}}});
    blocks[7] = testing::PatternRecords(1, 0x10, 0x40);
    blocks[8] = testing::PatternRecords(1, 0x0C, 0x50);
    blocks[11] = testing::PatternRecords(1, 0x10, 0x60);
    blocks[12] = testing::PatternRecords(1, 0x10, 0x70);
    Level level = program.TheSession.Document.TheLevel();
    level.HeaderBytes = AreaHeader(testing::AreaHeaderFile(blocks));
    program.TheSession.Document.Adopt(std::move(level));
    const AreaHeader& header = program.TheSession.Document.TheLevel().HeaderBytes;

    const struct {
        ItemKind Kind;
        std::int16_t Number;
        const char* Heading;
    } cases[] = {{ItemKind::Entrance, 2, "Entrance 2"},
                 {ItemKind::View, 1, "View 1"},
                 {ItemKind::Zone, 1, "Zone 1"},
                 {ItemKind::PathNode, 1, "Path node 1"},
                 {ItemKind::ProgressPathNode, 1, "Progress path node 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Heading);
        emit Editor().EditAreaItemRequested(c.Kind, c.Number, editor::DialogFocus::View);
        dialogs::frmEditAreaItem& dialog = program.AreaItemWindow(c.Kind);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.parentWidget(), &Editor());
        EXPECT_EQ(Child<QLabel>(dialog, "lblItem")->text(), c.Heading);
        const RecordKind kind = *RecordKindOf(c.Kind);
        EXPECT_EQ(Child<QSpinBox>(dialog, "x")->value(),
                  ReadField(AreaRecord(header, kind, static_cast<std::size_t>(c.Number - 1)), kind, "x"));
    }
    Child<QAction>(Editor(), "mnuAreaSettings")->trigger();
    EXPECT_TRUE(program.AreaSettingsWindow.isVisible());
    EXPECT_EQ(Child<QSpinBox>(program.AreaSettingsWindow, "timeLimit")->value(),
              ReadField(AreaRecord(header, RecordKind::Settings, 0), RecordKind::Settings, "timeLimit"));

    Child<QAction>(Editor(), "mnuReloadLevel")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(program.AreaSettingsWindow.isVisible());
    for (const auto& c : cases) EXPECT_FALSE(program.AreaItemWindow(c.Kind).isVisible()) << c.Heading;
}

}  // namespace
}  // namespace tessary::app
