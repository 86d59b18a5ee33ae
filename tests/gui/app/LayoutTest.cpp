// Window tests of how every window of the program is laid out: at the platform's font, a 14-point
// font and the font of a scale factor of 2, each window shown as it first opens, then made as small
// as it lets itself be made, cuts none of its texts; and each dialog opens centred over the editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/Program.h"
#include "gui/dialogs/frmPickEnemy.h"
#include "gui/dialogs/frmPickTile.h"
#include "samplegen/SampleRom.h"
#include "support/LayoutChecks.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::app {
namespace {

using testing::Child;
using testing::NothingClipped;

// The sample ROM and its definitions (long names and descriptions of our own), and the program on
// them with its first level open, made in the font the test sets.
class ProgramWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { tools::WriteSample(dir.Path()); }
    void TearDown() override {
        EXPECT_TRUE(prompts.AllAnswered());
        program.reset();
        font.reset();
    }

    void StartProgram(const QFont& programFont = QApplication::font()) {
        font = std::make_unique<testing::ProgramFont>(programFont);
        program = std::make_unique<Program>(dir / "objdef.ini", prompts, [] {});
        program->LoadRomWindow.show();
        program->LoadRomWindow.LoadRom(dir / "sample.nds", "sample.nds");
        QListWidget* levels = Child<QListWidget>(program->LoadRomWindow, "lstLevels");
        ASSERT_GT(levels->count(), 0);
        levels->setCurrentRow(0);
        program->LoadRomWindow.LevelsDblClick();
        ASSERT_TRUE(Editor().isVisible());
        QApplication::processEvents();
    }

    editor::frmLevelEdit& Editor() { return program->LevelEditWindow; }

    // Opens each window as the user opens it; returns them with their names.
    std::vector<std::pair<std::string, QWidget*>> OpenEveryWindow() {
        std::vector<std::pair<std::string, QWidget*>> windows;
        program->LoadRomWindow.show();
        windows.emplace_back("frmLoadROM", &program->LoadRomWindow);
        windows.emplace_back("frmLevelEdit", &Editor());
        Editor().EditObject(1);
        windows.emplace_back("frmEditTile", &program->EditTileWindow);
        Child<QPushButton>(program->EditTileWindow, "cmdPickTile")->click();
        windows.emplace_back("frmPickTile", program->EditTileWindow.TilePicker());
        Editor().ChangeEditor(ItemKind::Sprite);
        Editor().EditSprite(1);
        windows.emplace_back("frmEditEnemy", &program->EditEnemyWindow);
        Child<QPushButton>(program->EditEnemyWindow, "cmdPickTile")->click();
        windows.emplace_back("frmPickEnemy", program->EditEnemyWindow.EnemyPicker());
        // The sample's headers are laid out as the game's: the header editor opens without a warning.
        Child<QAction>(Editor(), "mnuEditHeader")->trigger();
        windows.emplace_back("frmHeaderEdit", &program->HeaderEditWindow);
        Child<QAction>(Editor(), "mnuAreaSettings")->trigger();
        windows.emplace_back("frmAreaSettings", &program->AreaSettingsWindow);
        for (const ItemKind kind : AllItemKinds) {
            if (!IsAreaRecordKind(kind)) continue;
            emit Editor().EditAreaItemRequested(kind, 1, editor::DialogFocus::View);
            windows.emplace_back(dialogs::AreaItemDialogName(kind).toStdString(),
                                 &program->AreaItemWindow(kind));
        }
        Child<QAction>(Editor(), "mnuViewTilesets")->trigger();
        windows.emplace_back("frmTilesetHolder", &program->TilesetHolderWindow);
        Child<QAction>(Editor(), "mnuViewTSAs")->trigger();
        windows.emplace_back("frmTSAViewer", program->TSAViewerWindow.data());
        Child<QAction>(Editor(), "mnuViewObjConv")->trigger();
        windows.emplace_back("frmObjConv", &program->ObjConvWindow);
        Child<QAction>(Editor(), "mnuCheckArea")->trigger();
        windows.emplace_back("frmCheckArea", &program->CheckAreaWindow);
        Child<QAction>(Editor(), "mnuHistory")->trigger();
        windows.emplace_back("frmHistory", Editor().findChild<QWidget*>("frmHistory"));
        Child<QAction>(Editor(), "mnuExportPatch")->trigger();
        windows.emplace_back("frmExportPatch", &program->ExportPatchWindow);
        Child<QAction>(Editor(), "mnuApplyPatch")->trigger();
        windows.emplace_back("frmApplyPatch", &program->ApplyPatchWindow);
        QApplication::processEvents();
        return windows;
    }

    testing::TempDir dir;
    testing::ScriptedPrompter prompts;
    std::unique_ptr<testing::ProgramFont> font;
    std::unique_ptr<Program> program;
};

class LayoutTest : public ProgramWindowsTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        ProgramWindowsTest::SetUp();
        const testing::TrialFont trial = testing::TrialFonts()[GetParam()];
        SCOPED_TRACE(trial.Name);
        StartProgram(trial.Font);
    }
};

// The status text alone may be cut at the bar's end: it never widens the editor.
void HideStatusText(editor::frmLevelEdit& editor) {
    Child<QStatusBar>(editor, "stbStatus")->findChild<QWidget*>("stbStatusText")->hide();
}

TEST_P(LayoutTest, NoWindowCutsATextAsItOpensNorAtItsSmallest) {
    for (const auto& [name, window] : OpenEveryWindow()) {
        SCOPED_TRACE(name);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->objectName().toStdString(), name);
        if (window == &Editor()) HideStatusText(Editor());
        EXPECT_TRUE(NothingClipped(*window));
        // The window as its layout would have it, and as small as the user can make it.
        for (const QSize size : {window->sizeHint(), window->minimumSize()}) {
            window->resize(size);
            QApplication::processEvents();
            EXPECT_TRUE(NothingClipped(*window));
        }
    }
}

TEST_P(LayoutTest, TheDialogsAndViewersOpenCentredOverTheEditor) {
    // The editor somewhere else than the middle of the screen.
    const QRect screen = Editor().screen()->availableGeometry();
    Editor().hide();
    Editor().setGeometry(screen.left() + 40, screen.top() + 60, screen.width() / 2, screen.height() / 2);
    Editor().show();
    QApplication::processEvents();
    const QPoint middle = Editor().frameGeometry().center();
    for (const auto& [name, window] : OpenEveryWindow()) {
        if (window == &Editor() || window == &program->LoadRomWindow) continue;
        SCOPED_TRACE(name);
        const QPoint centre = window->frameGeometry().center();
        // Kept on the screen: a window larger than the room beside the editor's middle moves in.
        const QRect frame = window->frameGeometry();
        if (frame.left() > screen.left() && frame.top() > screen.top()) {
            EXPECT_LE(std::abs(centre.x() - middle.x()), 2);
            EXPECT_LE(std::abs(centre.y() - middle.y()), 2);
        }
        EXPECT_TRUE(screen.contains(frame));
    }
}

using RememberedPlacementTest = ProgramWindowsTest;

TEST_F(RememberedPlacementTest, EveryWindowStandsInTheNextRunWhereItWasLeft) {
    StartProgram();
    std::map<std::string, QRect> left;
    int step = 0;
    for (const auto& [name, window] : OpenEveryWindow()) {
        // Each somewhere of its own, a little larger than it opened (the viewers of fixed size keep
        // theirs).
        ++step;
        window->setGeometry(QRect(QPoint(10 + 7 * step, 20 + 5 * step), window->size() + QSize(step, step)));
        QApplication::processEvents();
        left[name] = window->geometry();
    }
    // Some are closed before the program ends, the others are still shown then.
    program->HeaderEditWindow.close();
    program->TilesetHolderWindow.close();
    program->TSAViewerWindow->close();
    QApplication::processEvents();
    program.reset();

    StartProgram();
    for (const auto& [name, window] : OpenEveryWindow()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(window->geometry(), left[name]);
    }
}

std::string FontName(const ::testing::TestParamInfo<std::size_t>& trial) {
    const char* names[] = {"PlatformFont", "FourteenPoints", "ScaleTwo"};
    return names[trial.param];
}

INSTANTIATE_TEST_SUITE_P(EveryFont, LayoutTest, ::testing::Values(0, 1, 2), FontName);

}  // namespace
}  // namespace tessary::app
