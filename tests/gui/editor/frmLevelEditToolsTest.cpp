// Window tests of Test in Emulator (a stand-in emulator script that records what it was given),
// the Preferences dialog and its settings, and the PNG export against the core's drawing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/level/Level.h"
#include "core/rom/SafeSave.h"
#include "gui/editor/Backups.h"
#include "gui/editor/Emulator.h"
#include "gui/editor/Preferences.h"
#include "support/EditorFixture.h"
#include "support/ImageCompare.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

QString ToQString(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Reads the file line by line without the newlines. A file that cannot be opened gives an empty
// vector, so callers assert the size before they index into the result.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(EmulatorArgumentsTest, SplitsTheCommandAndPutsTheRomInItsPlaceOrLast) {
    // A space, an apostrophe and double quotes in the path show that the ROM goes in after the
    // command is split. Were it put in first, the path would be torn at its space and lose its
    // quotes.
    const QString rom = "/tmp/a folder/it's \"a\" rom.nds";
    struct Case {
        const char* Command;
        QStringList Expected;
    };
    // With no "{rom}" after the program, the ROM is appended, so "emu --fullscreen" gives three
    // entries. With one or more, each is replaced and nothing is appended. A blank command gives
    // an empty list, not a list holding just the ROM.
    const std::vector<Case> cases = {
        {"desmume {rom}", {"desmume", rom}},
        {"emu", {"emu", rom}},
        {"emu --fullscreen", {"emu", "--fullscreen", rom}},
        {"emu --cart={rom} -x", {"emu", "--cart=" + rom, "-x"}},
        {"\"/opt/my emu/run\" {rom} {rom}", {"/opt/my emu/run", rom, rom}},
        // The program is never the ROM: a "{rom}" there stays, and the ROM comes last.
        {"{rom}", {"{rom}", rom}},
        // What a shell would act on is plain text here.
        {"emu ; rm -rf {rom}", {"emu", ";", "rm", "-rf", rom}},
        {"emu $(id) `id`", {"emu", "$(id)", "`id`", rom}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        EXPECT_EQ(editor::EmulatorArguments(c.Command, rom), c.Expected);
    }
}

class frmLevelEditToolsTest : public EditorFixture {
protected:
    // Settings of this process alone: tests run side by side and share the test settings folder.
    void SetUp() override {
        // A QSettings made without arguments looks up the application name at that moment.
        // Changing the name here therefore redirects the settings that the tests and the editor
        // open afterwards, and the old name must be saved first so that TearDown can put it back.
        SavedApplicationName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(
            QString("tessary-tools-test-%1").arg(QCoreApplication::applicationPid()));
        // Process ids are used again, so a run that ended early may have left settings under this
        // very name. Each test has to start from the defaults.
        QSettings().clear();
    }
    // The order matters: the settings are opened while the process's own name is still set, and
    // only then is the old name restored. With the name restored first, this would clear and
    // delete the shared settings instead.
    void TearDown() override {
        QSettings settings;
        settings.clear();
        // Writes the pending clear out now. Otherwise the object could write it on destruction and
        // bring back the file removed in the next step.
        settings.sync();
        fs::remove(settings.fileName().toStdString());
        QCoreApplication::setApplicationName(SavedApplicationName);
        EditorFixture::TearDown();
    }

    // A stand-in emulator in a folder whose name has a space: it writes its arguments, one a line,
    // to `record`, copies its last argument (the ROM it got) beside it and ends.
    fs::path WriteStandIn(const fs::path& record) {
        const fs::path folder = Dir / "stand in";
        fs::create_directories(folder);
        const fs::path script = folder / "emulator.sh";
        // The arguments go to a ".part" file, the ROM is copied, and the rename to `record` comes
        // last. A test that sees `record` can thus count on complete lines and a finished copy.
        // The paths stand in single quotes, so `record` must not contain one itself. The temporary
        // stream closes at the end of the statement, before anything runs the script.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for argument in \"$@\"; do last=\"$argument\"; done\n"
                                 "printf '%s\\n' \"$@\" > '"
                              << record.string() << ".part'\n"
                              << "cp \"$last\" '" << record.string() << ".nds'\n"
                              << "mv '" << record.string() << ".part' '" << record.string() << "'\n";
        // Without the execute bit the system would refuse to start the script.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    // Writes the stored setting directly, without going through the dialog, so a test can also set
    // commands that are blank or cannot start.
    static void SetEmulatorCommand(const QString& command) {
        QSettings().setValue(editor::EmulatorCommandKey, command);
    }

    // Handles the pending events after the dialog is shown, so its children can be read and used
    // at once. The dialog belongs to the editor's side: callers must not delete it, nor use the
    // pointer after closing it.
    editor::frmPreferences* OpenPreferences() {
        editor::frmPreferences* dialog = Editor->ShowPreferences();
        QApplication::processEvents();
        return dialog;
    }

    QString SavedApplicationName;
};

TEST_F(frmLevelEditToolsTest, TheEmulatorGetsACopyWithTheUnsavedEditAndTheCopyGoesWhenItEnds) {
    OpenArea();
    const fs::path record = Dir / "record";
    const fs::path script = WriteStandIn(record);
    // The script's path has a space and needs the quotes to stay one argument. There is no
    // "{rom}", so the emulator should get "--fullscreen" and then the copy's path.
    SetEmulatorCommand("\"" + ToQString(script) + "\" --fullscreen");
    Editor->MoveItemBy(ItemKind::Object, 1, 3, 0);  // object 1 from X 2 to 5, not saved
    ASSERT_TRUE(Editor->HasModified());

    Child<QAction>(*Editor, "mnuTestEmulator")->trigger();
    // The emulator is a process of its own, so the test polls for its record and keeps the event
    // loop running meanwhile. Ten seconds is the limit, not the usual wait.
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(record), 10000);
    const std::vector<std::string> arguments = Lines(record);
    // "$@" leaves out the program itself, so two lines are the option and the ROM.
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "--fullscreen");
    const fs::path copy = arguments[1];
    EXPECT_EQ(copy.filename(), "test.nds");
    // The copy needs a folder apart from the ROM's, because that whole folder is expected to
    // disappear once the emulator ends.
    EXPECT_NE(copy.parent_path(), RomPath.parent_path());
    // Once the emulator has ended, its copy is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(copy.parent_path()), 10000);

    Rom copied;
    // Reads the duplicate that the script made, since the copy the editor handed out has been
    // deleted by now.
    LoadRomFileSystem(copied, fs::path(record.string() + ".nds"));
    Level level;
    LoadLevel(level, copied, Defs, ObjectFileIndex, AreaLevelName);
    // 2 + 3 = 5: the copy was built from the level in memory. Had it been taken from the file on
    // disk, X would still be 2.
    EXPECT_EQ(level.LevelObjects[0].X, 5);
    EXPECT_EQ(level.ObjectCount(), 5);
    // The ROM, its backups and the editor's state are as they were.
    EXPECT_EQ(tools::ReadFileBytes(RomPath), Built.Image);
    // Testing is not saving: it makes no backup and, as the next check shows, leaves the edit
    // marked as unsaved.
    EXPECT_FALSE(fs::exists(editor::RomBackupFolder(RomPath)));
    EXPECT_TRUE(Editor->HasModified());
}

TEST_F(frmLevelEditToolsTest, F5TestsAndThePlaceholderMayStandInsideAnArgument) {
    OpenArea();
    const fs::path record = Dir / "record";
    const fs::path script = WriteStandIn(record);
    // The last argument here is "-x", so the script's `cp` has no ROM to copy and fails. The shell
    // goes on to the rename all the same, so `record` still appears, but this test cannot look at
    // a ".nds" duplicate.
    SetEmulatorCommand("\"" + ToQString(script) + "\" --cart={rom} -x");
    QTest::keyClick(Editor.get(), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(record), 10000);
    const std::vector<std::string> arguments = Lines(record);
    ASSERT_EQ(arguments.size(), 2u);
    // `rfind` with position 0 is a test for a prefix. The slash after "=" shows that an absolute
    // path took the place of "{rom}", whatever the temporary folder is called.
    EXPECT_EQ(arguments[0].rfind("--cart=/", 0), 0u) << arguments[0];
    EXPECT_EQ(arguments[1], "-x");
}

TEST_F(frmLevelEditToolsTest, ACommandThatCannotStartGetsItsMessageAndLeavesNoCopy) {
    OpenArea();
    const QString program = ToQString(Dir / "no such emulator");
    SetEmulatorCommand("\"" + program + "\" {rom}");
    // The reason as Qt words it for this program.
    QProcess probe;
    probe.start(program, {});
    // The error text is set only once the start has failed, so it must be waited for before it is
    // read. Taking the words from a probe keeps the test independent of the platform and Qt's
    // wording.
    probe.waitForStarted();
    const std::string reason = probe.errorString().toStdString();
    // The expected prompt has to be registered before the command runs. The message quotes the
    // whole command as the user typed it, which is why the program's own quotes appear inside the
    // outer ones.
    Prompts.Expect(
        {"The emulator command \"\"" + program.toStdString() + "\" {rom}\" could not be started: " + reason +
             ".\nThe command can be changed in Edit > Preferences.",
         AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error},
        PromptButton::Ok);
    Editor->TestInEmulator();
    // A failed start may be reported only once events are handled, after TestInEmulator has
    // returned, so the prompt is waited for instead of being checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(Prompts.AllAnswered(), 5000);
    QApplication::processEvents();
    // The running emulator is a child of the editor with this name. None may remain after a failed
    // start.
    EXPECT_EQ(Editor->findChild<QProcess*>("prcEmulator"), nullptr);
    EXPECT_EQ(tools::ReadFileBytes(RomPath), Built.Image);
}

TEST_F(frmLevelEditToolsTest, WithoutACommandTestInEmulatorOpensPreferences) {
    OpenArea();
    // Spaces alone count as no command, just as EmulatorArguments splits them into an empty list.
    SetEmulatorCommand("  ");
    Editor->TestInEmulator();
    QApplication::processEvents();
    auto* dialog = Child<editor::frmPreferences>(*Editor, "frmPreferences");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Editor->findChild<QProcess*>("prcEmulator"), nullptr);
}

// F5 without a command opens Preferences; its OK with a command goes on with the test.
TEST_F(frmLevelEditToolsTest, OkInThePreferencesThatF5OpenedStartsTheEmulator) {
    OpenArea();
    SetEmulatorCommand("");
    QTest::keyClick(Editor.get(), Qt::Key_F5);
    QApplication::processEvents();
    auto* dialog = Child<editor::frmPreferences>(*Editor, "frmPreferences");
    ASSERT_TRUE(dialog->isVisible());
    const fs::path record = Dir / "record";
    // The script's path is the whole command, so the ROM's copy will be its only argument.
    Child<QLineEdit>(*dialog, "txtEmulatorCommand")->setText("\"" + ToQString(WriteStandIn(record)) + "\"");
    Child<QDialogButtonBox>(*dialog, "btnPreferences")->button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(record), 10000);
    // One line is enough to show that the test went on after OK: the script got the ROM without a
    // second F5.
    EXPECT_EQ(Lines(record).size(), 1u);
}

// desmume is found on the PATH or else in the other folders (Debian's /usr/games), and the
// Preferences offer it as their example only when it was found.
TEST_F(frmLevelEditToolsTest, TheDefaultCommandNamesADesmumeFoundOutsideThePath) {
    // The environment belongs to the whole process. The PATH is put back at the end because later
    // tests run a shell script that needs `cp` and `mv`. The checks in between are EXPECT, not
    // ASSERT, so that a failed one does not return before that.
    const QByteArray savedPath = qgetenv("PATH");
    const fs::path empty = Dir / "empty";
    const fs::path games = Dir / "games folder";
    fs::create_directories(empty);
    fs::create_directories(games);
    // With an empty folder as the whole PATH, a desmume installed on the test machine cannot be
    // found by its plain name.
    qputenv("PATH", QByteArray::fromStdString(empty.string()));
    EXPECT_EQ(editor::DefaultEmulatorCommand({}), "");
    EXPECT_EQ(editor::DefaultEmulatorCommand({ToQString(games)}), "");
    std::ofstream(games / "desmume") << "#!/bin/sh\n";
    fs::permissions(games / "desmume", fs::perms::owner_all);
    // The folder's name has a space, so the suggested command puts the path in quotes.
    EXPECT_EQ(editor::DefaultEmulatorCommand({ToQString(games)}),
              "\"" + ToQString(games / "desmume") + "\" {rom}");
    // The suggestion must survive being used: split again, it gives the bare path without its
    // quotes, then the ROM.
    EXPECT_EQ(editor::EmulatorArguments(editor::DefaultEmulatorCommand({ToQString(games)}), "a.nds"),
              QStringList({ToQString(games / "desmume"), "a.nds"}));

    // The dialog searches the real folders, not the ones made here, so the expected example
    // depends on whether this machine has the program there.
    const bool isInGames = QFileInfo(QStringLiteral("/usr/games/desmume")).isExecutable();
    // The temporary dialog lives until the end of the whole expression, long enough to read its
    // line edit. A pointer to the child kept past that would dangle.
    EXPECT_EQ(Child<QLineEdit>(editor::frmPreferences(), "txtEmulatorCommand")->placeholderText(),
              isInGames ? "/usr/games/desmume {rom}" : "");
    // On the PATH, the plain name.
    qputenv("PATH", QByteArray::fromStdString(games.string()));
    EXPECT_EQ(editor::DefaultEmulatorCommand({}), "desmume {rom}");
    EXPECT_EQ(Child<QLineEdit>(editor::frmPreferences(), "txtEmulatorCommand")->placeholderText(),
              "desmume {rom}");
    qputenv("PATH", savedPath);
}

TEST_F(frmLevelEditToolsTest, PreferencesOkStoresTheSettingsCancelAndEscapeDoNot) {
    CreateEditor();
    enum class Close { Ok, Cancel, Escape };
    // Ok comes last so that its stored values are still there for the check after the loop.
    for (const Close close : {Close::Cancel, Close::Escape, Close::Ok}) {
        SCOPED_TRACE(static_cast<int>(close));
        // Each round starts from the defaults, so that nothing one way of closing stored can pass
        // for the result of the next.
        QSettings().clear();
        // The dialog deletes itself once closed.
        const QPointer<editor::frmPreferences> dialog = OpenPreferences();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(Child<QSpinBox>(*dialog, "spnBackupsKept")->value(), 10);
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbDefaultZoom")->currentText(), "4x");
        EXPECT_EQ(Child<QSpinBox>(*dialog, "spnBackupsKept")->maximum(), 100);
        EXPECT_EQ(Child<QSpinBox>(*dialog, "spnBackupsKept")->minimum(), 0);
        Child<QLineEdit>(*dialog, "txtEmulatorCommand")->setText("emu --fast {rom}");
        // Zero is the lowest allowed value and differs from the default of 10, so this also shows
        // that a stored 0 is not taken for a missing setting.
        Child<QSpinBox>(*dialog, "spnBackupsKept")->setValue(0);
        auto* zoom = Child<QComboBox>(*dialog, "cmbDefaultZoom");
        zoom->setCurrentIndex(zoom->findText("8x"));
        auto* buttons = Child<QDialogButtonBox>(*dialog, "btnPreferences");
        switch (close) {
            case Close::Ok:
                buttons->button(QDialogButtonBox::Ok)->click();
                break;
            case Close::Cancel:
                buttons->button(QDialogButtonBox::Cancel)->click();
                break;
            case Close::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
        }
        QApplication::processEvents();
        // Deletion may come later than closing, so a dialog that is hidden but still exists passes
        // too.
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        const bool isStored = close == Close::Ok;
        // Comparing with `isStored` checks both directions: the text must be there after OK and
        // must not be there after Cancel or Escape.
        EXPECT_EQ(editor::EmulatorCommand() == "emu --fast {rom}", isStored);
        EXPECT_EQ(editor::BackupsKept(), isStored ? 0 : 10);
        EXPECT_EQ(editor::DefaultZoom(), isStored ? 8 : 4);
    }
    // The dialog opens again with what was stored.
    editor::frmPreferences* dialog = OpenPreferences();
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtEmulatorCommand")->text(), "emu --fast {rom}");
    EXPECT_EQ(Child<QSpinBox>(*dialog, "spnBackupsKept")->value(), 0);
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbDefaultZoom")->currentText(), "8x");
}

TEST_F(frmLevelEditToolsTest, TheDefaultZoomAppliesWhenTheNextLevelOpens) {
    OpenArea();
    EXPECT_EQ(Editor->ZoomLevel(), 4);
    struct Case {
        QVariant Setting;
        int Zoom;
    };
    // 1, 2 and 16 are taken as they are. 3, 0 and the text "big" are no zoom levels and fall back
    // to 4.
    for (const Case& c : {Case{2, 2}, Case{16, 16}, Case{1, 1}, Case{3, 4}, Case{"big", 4}, Case{0, 4}}) {
        SCOPED_TRACE(c.Setting.toString().toStdString());
        QSettings().setValue(editor::DefaultZoomKey, c.Setting);
        // 8 is none of the expected results, so a load that left the zoom alone would fail in
        // every round.
        Editor->ChangeZoomLevel(8);
        // The open level keeps its zoom; the next one opens at the setting.
        EXPECT_EQ(Editor->ZoomLevel(), 8);
        ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
        Editor->InitLevel();
        EXPECT_EQ(Editor->ZoomLevel(), c.Zoom);
        // The menu must follow the zoom really used, not the raw setting: a stored 3 ticks
        // "mnuZoom4x".
        EXPECT_TRUE(Child<QAction>(*Editor, "mnuZoom" + std::to_string(c.Zoom) + "x")->isChecked());
    }
}

TEST_F(frmLevelEditToolsTest, ExportImageWritesTheVisibleViewOrTheWholeLevelAsTheCoreDrawsIt) {
    OpenArea();
    ResizeEditor(700, 500);
    Editor->ChangeZoomLevel(2);
    Editor->ChangeEditor(ItemKind::Sprite);
    Editor->SelectItems(ItemKind::Sprite, {2});
    // Scrolling both ways by different amounts exposes an export that starts at the level's corner
    // or swaps the axes.
    Child<QScrollBar>(*Editor, "hscScroller")->setValue(5);
    Child<QScrollBar>(*Editor, "vscScroller")->setValue(3);
    QApplication::processEvents();
    const QWidget* viewport = Child<QWidget>(*Editor, "pbxScroller");

    struct Case {
        editor::frmLevelEdit::ImageArea Area;
        QRect Rect;  // in canvas pixels
    };
    using enum editor::frmLevelEdit::ImageArea;
    // Scroll positions count units and the rectangle counts pixels: at zoom 2, position (5, 3) is
    // pixel (10, 6). The whole level is 512 units each way, so 1024 pixels.
    for (const Case& c : {Case{Visible, QRect(10, 6, viewport->width(), viewport->height())},
                          Case{WholeLevel, QRect(0, 0, 1024, 1024)}}) {
        const bool isWhole = c.Area == WholeLevel;
        SCOPED_TRACE(isWhole);
        const fs::path file = Dir / (isWhole ? "whole.png" : "visible.png");
        ASSERT_TRUE(Editor->ExportImage(ToQString(file), c.Area));
        // PNG is lossless, so the file read back can be compared pixel by pixel with the core's
        // drawing.
        const QImage image(ToQString(file), "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(ImageLike(image, CoreCanvas(c.Rect)));
    }
    // The visible part is what the window shows.
    const QImage exported(ToQString(Dir / "visible.png"), "PNG");
    const QImage shown = GrabViewport();
    ASSERT_EQ(exported.size(), shown.size());
    // The sizes were asserted equal, so one pair of loops covers both images. Counting the
    // differences gives one failure with a number instead of one for each pixel.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += ColourOf(exported, x, y) != ColourOf(shown, x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(frmLevelEditToolsTest, GridAndScreenGuidesToggleAreRememberedAndStayOutOfExports) {
    OpenArea();
    ResizeEditor(700, 500);
    auto* display = Child<widgets::CanvasWidget>(*Editor, "pbxDisplay");
    const QRect rect(0, 0, 300, 200);
    for (const char* name : {"mnuGrid", "mnuScreenGuides", "mnuExportWithGrid"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Child<QAction>(*Editor, name)->shortcuts().isEmpty());
        EXPECT_FALSE(Child<QAction>(*Editor, name)->isChecked());
    }
    // Taken before anything is switched on, as the picture to compare the grid with.
    const QImage plain = GrabCanvas(rect);

    // The grid at 4x: the lines drawn as the core draws them, a strong one on unit 16's boundary.
    Child<QAction>(*Editor, "mnuGrid")->trigger();
    EXPECT_TRUE(Editor->IsGridShown());
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuGrid")->isChecked());
    const QImage gridded = GrabCanvas(rect);
    EXPECT_TRUE(ImageLike(gridded, CoreCanvas(rect)));
    // Unit 16 begins at pixel 4 * 16 + 4 = 68, and its line lies on the pixel before, 67. The
    // check against `plain` below rules out that the level has this colour there anyway.
    EXPECT_EQ(ColourOf(gridded, 3 + 4 * 16, 150), GridMajorColour);
    EXPECT_NE(ColourOf(plain, 3 + 4 * 16, 150), GridMajorColour);

    // The guide follows the pointer and goes when it leaves.
    Child<QAction>(*Editor, "mnuScreenGuides")->trigger();
    // Switching the guides on is not enough: there is no position until the pointer moves over the
    // canvas.
    EXPECT_FALSE(Editor->CurrentViewState().ScreenGuideAt.has_value());
    // Cell (x, y) begins at pixel (4x + 4, 4y + 4).
    Move(display, 45, 26, Qt::NoButton);
    EXPECT_EQ(Editor->CurrentViewState().ScreenGuideAt, (std::pair<std::int32_t, std::int32_t>{10, 5}));
    Move(display, 87, 35, Qt::NoButton);
    EXPECT_EQ(Editor->CurrentViewState().ScreenGuideAt, (std::pair<std::int32_t, std::int32_t>{20, 7}));
    const QImage guided = GrabCanvas(rect);
    EXPECT_TRUE(ImageLike(guided, CoreCanvas(rect)));
    // The guide's left edge is at 20 * 4 + 3 = 83, the pixel before its cell. At the earlier
    // position, x = 43, the colour must again be that of the grid picture, so the old guide was
    // erased.
    EXPECT_EQ(ColourOf(guided, 20 * 4 + 3, 7 * 4 + 10), ScreenGuideColour);
    EXPECT_EQ(ColourOf(guided, 10 * 4 + 3, 5 * 4 + 10), ColourOf(gridded, 10 * 4 + 3, 5 * 4 + 10));

    // Exports leave out the guide, and the grid unless File → Export Image With Grid asks for it.
    ViewState without = Editor->CurrentViewState();
    without.ShowGrid = false;
    without.ScreenGuideAt.reset();
    ViewState withGrid = without;
    withGrid.ShowGrid = true;
    struct Case {
        editor::frmLevelEdit::ImageGrid Grid;
        const ViewState* Expected;
    };
    using enum editor::frmLevelEdit::ImageGrid;
    for (const Case& c : {Case{Without, &without}, Case{With, &withGrid}}) {
        SCOPED_TRACE(c.Grid == With);
        const fs::path file = Dir / "grid.png";
        ASSERT_TRUE(
            Editor->ExportImage(ToQString(file), editor::frmLevelEdit::ImageArea::WholeLevel, c.Grid));
        // 512 units at 4x make 2048 pixels. The core draws from the altered state here, because
        // the window's own still has the grid and the guide on.
        Canvas expected(2048, 2048);
        RedrawLevel(TheSession.Document.TheLevel(), TheSession.Document.Gfx(), *c.Expected, expected);
        EXPECT_TRUE(ImageLike(QImage(ToQString(file), "PNG"), expected));
    }
    Child<QAction>(*Editor, "mnuExportWithGrid")->trigger();
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuExportWithGrid")->isChecked());

    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(display, &leave);
    EXPECT_FALSE(Editor->CurrentViewState().ScreenGuideAt.has_value());
    EXPECT_TRUE(ImageLike(GrabCanvas(rect), CoreCanvas(rect)));

    // The next window starts with both as they were left; turned off, they stay off.
    Editor.reset();
    CreateEditor();
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuGrid")->isChecked());
    EXPECT_TRUE(Editor->AreScreenGuidesShown());
    // Triggering toggles, and both actions were just found on, so this turns both off.
    Child<QAction>(*Editor, "mnuGrid")->trigger();
    Child<QAction>(*Editor, "mnuScreenGuides")->trigger();
    Editor.reset();
    CreateEditor();
    EXPECT_FALSE(Editor->IsGridShown());
    EXPECT_FALSE(Child<QAction>(*Editor, "mnuScreenGuides")->isChecked());
}

TEST_F(frmLevelEditToolsTest, AnImageThatCannotBeWrittenGetsAMessageNamingIt) {
    OpenArea();
    const fs::path file = Dir / "missing folder" / "view.png";
    // The writer's own words for this fault, which name the file.
    std::string message;
    // Writes to the same path to obtain the text. If nothing were thrown, `message` would stay
    // empty and the assertion below would stop the test, so the prompt is never compared with an
    // empty text.
    try {
        WriteFileAtomically(file, {});
    } catch (const SafeSaveError& error) {
        message = error.what();
    }
    ASSERT_NE(message.find(file.string()), std::string::npos) << message;
    Prompts.Expect({message, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error}, PromptButton::Ok);
    // A failed export shows the message and also returns false to its caller.
    EXPECT_FALSE(Editor->ExportImage(ToQString(file), editor::frmLevelEdit::ImageArea::Visible));
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace tessary::testing
