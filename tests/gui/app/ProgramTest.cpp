// Window tests of the program as main puts it together: a ROM named on the command line, and the
// end of the event loop through EndProgram from either window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/level/Level.h"
#include "gui/app/Program.h"
#include "rombuilder/RomBuilder.h"
#include "support/ExpectedPrompts.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::app {
namespace {

using testing::Child;

// Runs a whole Program on a one-area ROM built in a temporary folder and checks how it starts,
// warns and ends. A test first scripts the prompts it expects, calls Start, then enters
// RunEventLoop, because loading and warning wait for the event loop; the results are read inside
// the loop and compared after it. Ending through the program's callback gives 0 and a count, which
// tells it apart from the watchdog's -1. The last test needs no Program and checks only the order
// in which definitions files are looked up.
class ProgramTest : public ::testing::Test {
protected:
    // The body runs after the members are made, so the program exists before its ROM does; that
    // works because the path is handed over only in Start. One area gives the one list entry the
    // tests count.
    ProgramTest() {
        tools::RomFolder root;
        testing::AddArea(root.AddFolder("course"), {{1, 0, 10, 20, 3, 2}}, {});
        testing::WriteRomImage(rom, root);
    }
    // A scripted prompt that was not asked fails the test here, while the members still exist.
    ~ProgramTest() override { EXPECT_TRUE(prompts.AllAnswered()); }

    // Runs the event loop with `then` as its first event after those already queued; the loop's
    // result, or -1 when it was still running after ten seconds.
    int RunEventLoop(std::function<void()> then) {
        QTimer::singleShot(0, then);
        QTimer watchdog;
        // The watchdog is local, so it dies with this call and cannot end a later loop of the same
        // test.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(10000);
        return QCoreApplication::exec();
    }

    // The order of these members matters: the ROM path and the definitions file need the folder,
    // and the program needs the prompter and the counter. Destruction runs backwards, so the
    // program goes first.
    testing::TempDir dir;
    std::filesystem::path rom = dir / "named on the command line.nds";
    testing::ScriptedPrompter prompts;
    int endProgramCalls = 0;
    // The definitions are empty, so a test that writes no others expects no warning about
    // mistakes.
    Program program{testing::WriteDefinitions(dir.Path(), ""), prompts, [this] {
                        ++endProgramCalls;
                        QCoreApplication::exit(0);
                    }};
};

TEST_F(ProgramTest, NamedRomIsLoadedOnceTheEventLoopRunsAndClosingTheRomWindowEnds) {
    program.Start(QString::fromStdString(rom.string()));
    EXPECT_TRUE(program.LoadRomWindow.isVisible());
    // Start has shown the window but not yet read the ROM: the list fills only in the event loop.
    EXPECT_EQ(Child<QListWidget>(program.LoadRomWindow, "lstLevels")->count(), 0);

    // A list cannot count -1, so this value would show that the lambda did not run.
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

TEST_F(ProgramTest, DefinitionsMistakesAreWarnedOnceForEachTextOfTheFile) {
    // Twelve sprite types with a nybble outside 1-12: ten mistakes listed, "and 2 more".
    std::string faulty;
    for (int type = 1; type <= 12; ++type)
        faulty += "[SpriteFields " + std::to_string(type) + "]\nfield1=value,13,name=x\n";
    testing::WriteDefinitions(dir.Path(), faulty);
    // Nothing is scripted yet: before Start, the mistakes are only collected.
    program.Defs.Reload();
    const std::vector<std::string>& problems = program.Defs.Current().Problems();
    // Asserted, because the text below indexes the first ten. The reference is used only until the
    // next Reload.
    ASSERT_EQ(problems.size(), 12U);
    std::string text =
        "The definitions file has mistakes; the sprite types they are in show only their six settings bytes:";
    for (std::size_t i = 0; i < 10; ++i) text += "\n" + problems[i];
    const widgets::Prompt warning{text + "\nand 2 more", widgets::AppTitle, widgets::PromptButtons::Ok,
                                  std::nullopt, widgets::PromptIcon::Warning};

    // Once the event loop runs, over the ROM window.
    prompts.Expect(warning, widgets::PromptButton::Ok);
    program.Start(std::nullopt);
    EXPECT_EQ(RunEventLoop([&] { program.LoadRomWindow.close(); }), 0);
    EXPECT_TRUE(prompts.AllAnswered());

    // The same text read again says nothing; other text with mistakes warns again; none, nothing.
    program.Defs.Reload();
    // No prompt is scripted for this call, so the unchanged text must pass in silence.
    program.Defs.TellProblems(prompts);
    prompts.Expect(warning, widgets::PromptButton::Ok);
    // The added line is a comment, so the same twelve mistakes give the same warning; only the
    // file's text differs. After Start, Reload warns by itself, without the event loop.
    testing::WriteDefinitions(dir.Path(), faulty + "; changed\n");
    program.Defs.Reload();
    EXPECT_TRUE(prompts.AllAnswered());
    testing::WriteDefinitions(dir.Path(), "[sprites]\n1=Walker\n");
    program.Defs.Reload();
    // Two in all: one after Start and one for the changed text.
    EXPECT_EQ(prompts.Asked.size(), 2U);
}

TEST_F(ProgramTest, EndingFromTheEditorLeavesTheEventLoopThoughTheEditorRefusesToClose) {
    program.Start(QString::fromStdString(rom.string()));

    bool editorShown = false;
    const int result = RunEventLoop([&] {
        QListWidget* list = Child<QListWidget>(program.LoadRomWindow, "lstLevels");
        // A failed assertion leaves only the lambda; the loop then runs on until the watchdog ends
        // it with -1.
        ASSERT_EQ(list->count(), 1);
        // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not
        // to the list.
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

TEST_F(ProgramTest, LevelNamedOnTheCommandLineOpensInTheEditorAndAnUnknownOneIsReported) {
    const struct {
        const char* Level;
        // The first two names mean the same level, by its title and by its object file; the ROM
        // has no second area for the third.
        bool IsKnown;
    } cases[] = {{"World 1-1 area 1", true}, {"A01_1_bgdat.bin", true}, {"World 1-1 area 2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        // One program serves all three cases. Without this, the editor opened by the second case
        // would still be visible in the unknown one.
        program.LevelEditWindow.hide();
        if (!c.IsKnown) {
            prompts.Expect(
                {"The ROM has no level \"" + std::string(c.Level) +
                     "\" (give an object file name like A01_1_bgdat.bin or a name like \"World 1-1 "
                     "area 1\").",
                 widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Warning},
                widgets::PromptButton::Ok);
        }
        program.Start(QString::fromStdString(rom.string()), QString(c.Level));
        bool editorShown = false, romWindowShown = false;
        RunEventLoop([&] {
            editorShown = program.LevelEditWindow.isVisible();
            romWindowShown = program.LoadRomWindow.isVisible();
            QCoreApplication::exit(0);
        });
        EXPECT_EQ(editorShown, c.IsKnown);
        // Exactly one of the two windows is up: the editor for a known level, the ROM window
        // otherwise.
        EXPECT_EQ(romWindowShown, !c.IsKnown);
        if (c.IsKnown) {
            EXPECT_EQ(program.TheSession.Document.TheLevel().LevelName, "World 1-1 area 1");
        }
    }
}

TEST_F(ProgramTest, EditorsOpenRomLoadsTheFileIntoTheRomWindow) {
    program.Start(QString::fromStdString(rom.string()), QString("World 1-1 area 1"));
    RunEventLoop([] { QCoreApplication::exit(0); });
    ASSERT_TRUE(program.LevelEditWindow.isVisible());
    const auto other = dir / "other.nds";
    // The copy has the same contents, so only the label and the path can show which file was
    // loaded.
    std::filesystem::copy_file(rom, other);
    program.LevelEditWindow.OpenRomFile(QString::fromStdString(other.string()));
    EXPECT_FALSE(program.LevelEditWindow.isVisible());
    EXPECT_TRUE(program.LoadRomWindow.isVisible());
    EXPECT_EQ(Child<QLabel>(program.LoadRomWindow, "lblROM")->text(), "other.nds");
    EXPECT_EQ(program.TheSession.TheRom.RomPath, other);
}

// The definitions file beside the program wins, then the user's data folder, then the system's.
TEST(DefinitionsFileTest, LookedUpBesideTheProgramThenInTheDataFolders) {
    // In test mode the user's data folder is a separate one; without it, the removals below would
    // delete the user's own definitions file.
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    testing::TempDir dir;
    const auto program = dir / "bin";
    const auto system = dir / "share";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(system / "tessary");
    const QByteArray oldDataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(system.string()));
    const std::filesystem::path user = std::filesystem::path(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
    std::filesystem::create_directories(user);
    // A file left by an earlier run would win over the system's; removing one that is not there is
    // no error.
    std::filesystem::remove(user / "objdef.ini");

    const std::vector<std::filesystem::path> candidates = DefinitionsFileCandidates(program);
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], program / "objdef.ini");
    EXPECT_EQ(candidates[1], user / "objdef.ini");
    // Only its presence is checked, since the number of folders in the list is not fixed.
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), system / "tessary" / "objdef.ini"),
              candidates.end());

    // None there: the program's folder, as before.
    EXPECT_EQ(FindDefinitionsFile(program), program / "objdef.ini");
    // The files are added from the weakest place to the strongest, so each new one has to win over
    // those already there.
    testing::WriteDefinitions(system / "tessary", "");
    EXPECT_EQ(FindDefinitionsFile(program), system / "tessary" / "objdef.ini");
    testing::WriteDefinitions(user, "");
    EXPECT_EQ(FindDefinitionsFile(program), user / "objdef.ini");
    testing::WriteDefinitions(program, "");
    EXPECT_EQ(FindDefinitionsFile(program), program / "objdef.ini");

    // This folder is outside the temporary one and the variable belongs to the whole process, so
    // both are put back for other tests.
    std::filesystem::remove(user / "objdef.ini");
    qputenv("XDG_DATA_DIRS", oldDataDirs);
}

}  // namespace
}  // namespace tessary::app
