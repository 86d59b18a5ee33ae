// Window tests of the program as main puts it together: a ROM named on the command line, and the
// end of the event loop through EndProgram from either window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/level/Level.h"
#include "gui/app/Program.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::app {
namespace {

using testing::Child;

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        tools::RomFolder root;
        testing::AddArea(root.AddFolder("course"), {{1, 0, 10, 20, 3, 2}}, {});
        testing::WriteRomImage(rom, root);
    }
    ~ProgramTest() override { EXPECT_TRUE(prompts.AllAnswered()); }

    // Runs the event loop with `then` as its first event after those already queued; the loop's
    // result, or -1 when it was still running after ten seconds.
    int RunEventLoop(std::function<void()> then) {
        QTimer::singleShot(0, then);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(10000);
        return QCoreApplication::exec();
    }

    testing::TempDir dir;
    std::filesystem::path rom = dir / "named on the command line.nds";
    testing::ScriptedPrompter prompts;
    int endProgramCalls = 0;
    Program program{testing::WriteDefinitions(dir.Path(), ""), prompts, [this] {
                        ++endProgramCalls;
                        QCoreApplication::exit(0);
                    }};
};

TEST_F(ProgramTest, NamedRomIsLoadedOnceTheEventLoopRunsAndClosingTheRomWindowEnds) {
    program.Start(QString::fromStdString(rom.string()));
    EXPECT_TRUE(program.LoadRomWindow.isVisible());
    EXPECT_EQ(Child<QListWidget>(program.LoadRomWindow, "lstLevels")->count(), 0);

    int levels = -1;
    QString label;
    const int result = RunEventLoop([&] {
        levels = Child<QListWidget>(program.LoadRomWindow, "lstLevels")->count();
        label = Child<QLabel>(program.LoadRomWindow, "lblROM")->text();
        program.LoadRomWindow.close();
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(label, "named on the command line.nds");
    EXPECT_EQ(program.TheSession.TheRom.RomPath, rom);
}

TEST_F(ProgramTest, EndingFromTheEditorLeavesTheEventLoopThoughTheEditorRefusesToClose) {
    program.Start(QString::fromStdString(rom.string()));

    bool editorShown = false;
    const int result = RunEventLoop([&] {
        QListWidget* list = Child<QListWidget>(program.LoadRomWindow, "lstLevels");
        ASSERT_EQ(list->count(), 1);
        const QPoint centre = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        editorShown = program.LevelEditWindow.isVisible();
        // Nothing was changed, so the editor's close ends the program without a question.
        program.LevelEditWindow.close();
    });

    EXPECT_TRUE(editorShown);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(endProgramCalls, 1);
}

}  // namespace
}  // namespace tessary::app
