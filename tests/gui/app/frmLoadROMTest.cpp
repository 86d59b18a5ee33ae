// Window tests of the ROM window: the real widgets on Qt's offscreen platform, ROMs built on disk with
// the ROM builder, every message box and open-file dialog answered by a ScriptedPrompter.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Version.h"
#include "core/level/Level.h"
#include "gui/app/frmLoadROM.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/RomFiles.h"
#include "rombuilder/RomBuilder.h"
#include "support/LayoutChecks.h"
#include "support/LevelFiles.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary {
namespace {

using testing::Child;

using tools::BuildRom;
using tools::BuiltRom;
using tools::RomFolder;
using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// One row of the level list as the tests compare it: the shown text and the number stored in the
// item's Qt::UserRole data.
struct Entry {
    std::string Text;
    int FileIndex = 0;
    // The defaulted comparison checks both members, so comparing two vectors of Entry checks
    // texts, indexes and row order in one step.
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print readable
// rows when a list comparison fails.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << "{\"" << entry.Text << "\", " << entry.FileIndex << "}";
}

// A small level that loads: two objects, one sprite.
std::vector<std::uint8_t> LevelObjects() {
    return testing::ObjectFile({{1, 0, 10, 20, 3, 2}, {5, 1, 40, 8, 1, 1}});
}
std::vector<std::uint8_t> LevelHeader() {
    return testing::HeaderFile({{94, 12, 30, {}}});
}

// The RomFiles index the reader gives a built file: its file id + 1.
int IndexOf(const BuiltRom& built, const std::string& path) {
    // The path is given from the ROM's root with slashes, for example "course/A01_1.bin". A file
    // with id 0 therefore gets index 1, and no built file gets index 0.
    return built.Find(path).FileId + 1;
}

// Each test gets a fresh session with both windows, the ROM window shown and the editor not yet
// opened. Tests drive the window by simulated clicks and drops or by direct calls, then check the
// widgets, the session and the count of end-program calls.
class LoadRomWindowTest : public ::testing::Test {
protected:
    LoadRomWindowTest() {
        // The session reaches both windows through these pointers, which can only be set here
        // because the windows are themselves constructed from the session.
        session.LevelEditWindow = &levelEdit;
        session.LoadRomWindow = &window;
        window.show();
    }
    // The body runs before the members are destroyed, so prompts can still be asked here. This
    // turns a message or dialog that was expected but never came into a failure in every test,
    // without each test having to check it.
    ~LoadRomWindowTest() override {
        EXPECT_TRUE(prompts.AllAnswered()) << "a prompt was expected but not shown";
    }

    // Returns the full path so that a test can both pick the file in the dialog and compare it
    // with the session's RomPath afterwards.
    std::filesystem::path WriteRom(const std::string& fileName, const std::vector<std::uint8_t>& image) {
        const auto path = dir / fileName;
        tools::WriteFileBytes(path, image);
        return path;
    }

    // Presses "Load ROM" and picks `path` in the dialog.
    void LoadThroughDialog(const std::filesystem::path& path) {
        // The answer has to be queued before the click: QTest delivers the click synchronously, so
        // the dialog is asked for and the load has finished by the time mouseClick returns.
        prompts.ExpectOpenFile(widgets::OpenFileResult{path, path.filename().string()});
        QTest::mouseClick(Child<QPushButton>(window, "cmdLoadROM"), Qt::LeftButton);
    }

    // Reads the rows from top to bottom without sorting them, so the result also shows the order
    // in which the window listed the levels.
    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        for (int row = 0; row < Child<QListWidget>(window, "lstLevels")->count(); ++row) {
            const QListWidgetItem* item = Child<QListWidget>(window, "lstLevels")->item(row);
            entries.push_back({item->text().toStdString(), item->data(Qt::UserRole).toInt()});
        }
        return entries;
    }

    // A double-click as the user makes it: press, release, then the double-click event (QTest's
    // mouseDClick alone delivers only the last).
    void DoubleClickAt(QPoint position, Qt::MouseButton button = Qt::LeftButton) {
        // Mouse events go to the viewport, not to the list widget itself, because the viewport is
        // the child that receives them and the one whose coordinates visualItemRect uses.
        QTest::mouseClick(Child<QListWidget>(window, "lstLevels")->viewport(), button, {}, position);
        QTest::mouseDClick(Child<QListWidget>(window, "lstLevels")->viewport(), button, {}, position);
    }
    void DoubleClickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
        QListWidgetItem* item = Child<QListWidget>(window, "lstLevels")->item(row);
        // A failed ASSERT returns from this helper only, not from the test that called it. It
        // keeps a missing row from being dereferenced below.
        ASSERT_NE(item, nullptr);
        DoubleClickAt(Child<QListWidget>(window, "lstLevels")->visualItemRect(item).center(), button);
    }

    std::string Status() const { return Child<QLabel>(window, "lblStatus")->text().toStdString(); }
    std::string RomLabel() const { return Child<QLabel>(window, "lblROM")->text().toStdString(); }

    // The order of these members matters. The definitions file is written into dir, the session
    // refers to defs and prompts, and both windows are built from the session. Destruction runs in
    // reverse, so the windows go first and dir last.
    testing::TempDir dir;
    editor::DefinitionsFile defs{testing::WriteDefinitions(dir.Path(), "[0]\r\n1=Ground\r\n")};
    testing::ScriptedPrompter prompts;
    int endProgramCalls = 0;
    // The end-program callback only counts, so a test can check whether the program would have
    // ended while the test process goes on running.
    editor::Session session{defs, prompts, [this] { ++endProgramCalls; }};
    editor::frmLevelEdit levelEdit{session};
    app::frmLoadROM window{session};
};

// Two levels in a folder and a file that is not a level.
BuiltRom TwoLevelRom() {
    // C02_1 is added before A01_1, so row 0 of the list is World 3-2 area 1 and row 1 is World 1-1
    // area 1. Tests that open row 1 and expect World 1-1 rely on this order.
    RomFolder root;
    root.AddFile("readme.txt", {1, 2, 3});
    root.AddFolder("course")
        .AddFile("C02_1_bgdat.bin", LevelObjects())
        .AddFile("C02_1.bin", LevelHeader())
        .AddFile("A01_1_bgdat.bin", LevelObjects())
        .AddFile("A01_1.bin", LevelHeader());
    return BuildRom(root);
}

TEST_F(LoadRomWindowTest, WindowLaysOutItsControlsAndTheListGrowsWithIt) {
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.windowTitle(), ProgramNameAndVersion);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // It may be made larger than its layout needs, never smaller.
    EXPECT_EQ(window.minimumSize(), window.minimumSizeHint());
    EXPECT_GT(window.maximumWidth(), window.minimumWidth());
    EXPECT_TRUE(testing::NothingClipped(window));

    // What is expected of one control. Text is read while the table is being built, through the
    // getter that suits the widget: title() for the group box, text() for the labels and the
    // button. The list has no caption, so both of its strings stay empty.
    struct Control {
        const char* Name;
        QWidget* Widget;
        QWidget* Parent;
        QString Text, ExpectedText;
    };
    const Control controls[] = {
        {"fraLevel", Child<QGroupBox>(window, "fraLevel"), &window,
         Child<QGroupBox>(window, "fraLevel")->title(), "Choose a level.."},
        {"lstLevels", Child<QListWidget>(window, "lstLevels"), Child<QGroupBox>(window, "fraLevel"), {}, {}},
        {"lblROM", Child<QLabel>(window, "lblROM"), &window, Child<QLabel>(window, "lblROM")->text(),
         "No ROM loaded."},
        {"lblStatus", Child<QLabel>(window, "lblStatus"), &window, Child<QLabel>(window, "lblStatus")->text(),
         "0 levels found"},
        {"cmdLoadROM", Child<QPushButton>(window, "cmdLoadROM"), &window,
         Child<QPushButton>(window, "cmdLoadROM")->text(), "Load ROM"},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.Name);
        // Looking the control up by its object name from the window must give the same widget,
        // which also shows that no other widget found earlier carries that name.
        EXPECT_EQ(window.findChild<QWidget*>(control.Name), control.Widget);
        EXPECT_EQ(control.Widget->parentWidget(), control.Parent);
        EXPECT_TRUE(control.Widget->isVisible());
        EXPECT_EQ(control.Text, control.ExpectedText);
    }
    // Sorting must stay off, since the list is meant to keep the order of the ROM's files and Qt
    // would otherwise reorder the rows by text.
    EXPECT_FALSE(Child<QListWidget>(window, "lstLevels")->isSortingEnabled());
    EXPECT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 0);

    // Top to bottom: the frame with the list, the ROM's name, the count, the button at the left.
    const auto place = [this](const char* name) {
        return testing::PlaceIn(window, *Child<QWidget>(window, name));
    };
    const auto expectStack = [&] {
        // QRect's bottom() is the last row of pixels inside the rectangle, so a strict comparison
        // with the next control's top() means that the two share no row.
        EXPECT_LT(place("fraLevel").bottom(), place("lblROM").top());
        EXPECT_LT(place("lblROM").bottom(), place("lblStatus").top());
        EXPECT_LT(place("lblStatus").bottom(), place("cmdLoadROM").top());
        EXPECT_EQ(place("cmdLoadROM").left(), place("lblROM").left());
        EXPECT_TRUE(place("fraLevel").contains(place("lstLevels")));
    };
    expectStack();
    // A larger window: the list takes what it grew by.
    const QSize listBefore = Child<QListWidget>(window, "lstLevels")->size();
    const QRect buttonBefore = place("cmdLoadROM");
    window.resize(window.size() + QSize(120, 90));
    // Lets pending layout work run, so the checks below see the final geometry.
    QApplication::processEvents();
    expectStack();
    // The list must take the whole 120 by 90 pixels. The button keeps its size and only moves down
    // by the 90 pixels the list gained in height.
    EXPECT_EQ(Child<QListWidget>(window, "lstLevels")->size(), listBefore + QSize(120, 90));
    EXPECT_EQ(place("cmdLoadROM").size(), buttonBefore.size());
    EXPECT_EQ(place("cmdLoadROM").top(), buttonBefore.top() + 90);
}

TEST_F(LoadRomWindowTest, ListsLevelAreasInRomFilesOrderWithTheirIndexes) {
    // Level names with every kind of world letter and level number, among names that only look
    // like level names; in an order that is neither alphabetical nor by world.
    RomFolder root;
    // The letter gives the world, the two digits the level and the last digit the area: J is the
    // tenth letter, so J10_2 becomes "World 10-10 area 2", and B00_3 becomes "World 2-0 area 3".
    root.AddFile("J10_2_bgdat.bin", LevelObjects());
    RomFolder& course = root.AddFolder("course");
    // Only B00_3_bgdat.bin and A01_1_bgdat.bin count here. The others each break one rule: no
    // _bgdat part, a lower-case letter, a letter past J, something after .bin, a level number of
    // one digit, an area of two digits.
    for (const char* name :
         {"B00_3_bgdat.bin", "A01_1.bin", "a01_1_bgdat.bin", "A01_1_bgdat.bin", "K01_1_bgdat.bin",
          "A01_1_bgdat.bin.bak", "A1_1_bgdat.bin", "A01_12_bgdat.bin"}) {
        course.AddFile(name, LevelObjects());
    }
    // A folder inside a folder, so the search has to go deeper than the root's direct children.
    course.AddFolder("deep").AddFile("I12_4_bgdat.bin", LevelObjects());
    const BuiltRom built = BuildRom(root);
    const auto path = WriteRom("levels.nds", built.Image);

    LoadThroughDialog(path);

    // Stops the test if the dialog was not asked for exactly once, since the next lines read
    // element 0.
    ASSERT_EQ(prompts.FileRequests.size(), 1u);
    EXPECT_EQ(prompts.FileRequests[0].Title, "Select a New Super Mario Bros. ROM...");
    EXPECT_EQ(prompts.FileRequests[0].Filter, "Nintendo DS ROMs|*.nds");
    // Two of the names in course are listed, plus one in the root and one in deep, which makes the
    // four of the status line. The stored indexes matter as much as the texts, because opening a
    // level starts from the index.
    EXPECT_EQ(Entries(), (std::vector<Entry>{
                             {"World 10-10 area 2", IndexOf(built, "J10_2_bgdat.bin")},
                             {"World 2-0 area 3", IndexOf(built, "course/B00_3_bgdat.bin")},
                             {"World 1-1 area 1", IndexOf(built, "course/A01_1_bgdat.bin")},
                             {"World 9-12 area 4", IndexOf(built, "course/deep/I12_4_bgdat.bin")},
                         }));
    EXPECT_EQ(Status(), "4 levels found");
    EXPECT_EQ(RomLabel(), "levels.nds");
    EXPECT_EQ(session.TheRom.RomPath, path);
}

TEST_F(LoadRomWindowTest, AnotherRomReplacesTheList) {
    const BuiltRom first = TwoLevelRom();
    RomFolder root;
    root.AddFolder("course").AddFile("E04_2_bgdat.bin", LevelObjects()).AddFile("E04_2.bin", LevelHeader());
    const BuiltRom second = BuildRom(root);
    RomFolder noLevels;
    // A01_1.bin has the name of a header file, not of an object file, so it must not produce an
    // entry even though its name begins like a level's.
    noLevels.AddFile("readme.txt", {1}).AddFolder("sound").AddFile("A01_1.bin", {2});

    LoadThroughDialog(WriteRom("first.nds", first.Image));
    ASSERT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 2);
    EXPECT_EQ(Status(), "2 levels found");

    LoadThroughDialog(WriteRom("second.nds", second.Image));
    // Comparing the whole list shows that the two entries of the first ROM are gone, not merely
    // that the new one was added.
    EXPECT_EQ(Entries(),
              (std::vector<Entry>{{"World 5-4 area 2", IndexOf(second, "course/E04_2_bgdat.bin")}}));
    EXPECT_EQ(Status(), "1 levels found");
    EXPECT_EQ(RomLabel(), "second.nds");

    // A ROM without level files: an empty list, and its name shown.
    LoadThroughDialog(WriteRom("nolevels.nds", BuildRom(noLevels).Image));
    EXPECT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 0);
    EXPECT_EQ(Status(), "0 levels found");
    EXPECT_EQ(RomLabel(), "nolevels.nds");
}

TEST_F(LoadRomWindowTest, CancelledDialogChangesNothing) {
    const BuiltRom built = TwoLevelRom();
    const auto path = WriteRom("first.nds", built.Image);
    LoadThroughDialog(path);
    const std::vector<Entry> before = Entries();
    // Remembered so that the check after the cancel covers the session's file table as well as
    // what the window shows.
    const auto filesBefore = session.TheRom.RomFiles.size();

    // An empty optional stands for the user closing the dialog without picking a file.
    prompts.ExpectOpenFile(std::nullopt);
    QTest::mouseClick(Child<QPushButton>(window, "cmdLoadROM"), Qt::LeftButton);

    // Two requests prove that the second click did open the dialog. Without this the unchanged
    // state below would also pass if the click had done nothing.
    EXPECT_EQ(prompts.FileRequests.size(), 2u);
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Status(), "2 levels found");
    EXPECT_EQ(RomLabel(), "first.nds");
    EXPECT_TRUE(session.TheRom.RomLoaded);
    EXPECT_EQ(session.TheRom.RomFiles.size(), filesBefore);
    EXPECT_EQ(session.TheRom.RomPath, path);
}

TEST_F(LoadRomWindowTest, MissingRomKeepsTheOpenRomOpenAndListed) {
    const auto first = WriteRom("first.nds", TwoLevelRom().Image);
    LoadThroughDialog(first);
    const std::vector<Entry> before = Entries();

    // The message is shown while the click is being handled, so its answer must be queued before
    // LoadThroughDialog is called. The file gone.nds is never written.
    prompts.Expect({"The ROM wasn't found!", AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::None},
                   PromptButton::Ok);
    LoadThroughDialog(dir / "gone.nds");

    EXPECT_TRUE(session.TheRom.RomLoaded);
    EXPECT_EQ(session.TheRom.RomPath, first);
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Status(), "2 levels found");
    EXPECT_EQ(RomLabel(), "first.nds");
    // Its entries still open its levels.
    DoubleClickRow(1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(levelEdit.isVisible());
    EXPECT_EQ(session.Document.TheLevel().LevelName, "World 1-1 area 1");
}

TEST_F(LoadRomWindowTest, UnreadableRomIsReportedWithItsNumberAndKeepsTheOpenRom) {
    std::vector<std::uint8_t> fatBeyondEnd = TwoLevelRom().Image;
    // FatOffset (0x48) far past the end of the image.
    fatBeyondEnd[0x48] = 0x00;
    fatBeyondEnd[0x49] = 0x00;
    fatBeyondEnd[0x4A] = 0x00;
    fatBeyondEnd[0x4B] = 0x10;
    // A folder with a ROM's extension exists on disk but cannot be read as a file, so it leads to
    // the open error and not to the message for a missing ROM.
    std::filesystem::create_directory(dir / "folder.nds");
    const struct {
        const char* Name;
        std::filesystem::path Path;
        int Number;
        const char* NotRomLine;  // what comes first for a file that cannot be a DS ROM at all
    } cases[] = {
        {"too short for the header", WriteRom("short.nds", std::vector<std::uint8_t>(0x20, 0)),
         RomErrorHeader, "short.nds is not a Nintendo DS ROM image.\n\n"},
        {"FAT beyond the end", WriteRom("fat.nds", fatBeyondEnd), RomErrorFatBeyondEnd,
         "fat.nds is not a Nintendo DS ROM image.\n\n"},
        {"a folder", dir / "folder.nds", RomErrorOpen, ""},
    };
    // Loaded again at the start of each round, so every case begins with the same open ROM and two
    // listed levels.
    const auto good = WriteRom("good.nds", TwoLevelRom().Image);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadThroughDialog(good);
        ASSERT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 2);

        // The description is the reader's own.
        std::string description;
        // Loads the same file into a separate Rom to obtain the reader's error text. The session's
        // ROM is not touched, and the expected message does not repeat wording that belongs to the
        // reader.
        try {
            Rom probe;
            LoadRomFileSystem(probe, c.Path);
            ADD_FAILURE() << "the ROM loaded";
        } catch (const RomError& error) {
            EXPECT_EQ(error.Number, c.Number);
            description = error.what();
        }
        prompts.Expect({c.NotRomLine + std::string("An error #") + std::to_string(c.Number) +
                            " occured while loading the ROM:\n  " + description,
                        AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning},
                       PromptButton::Ok);
        LoadThroughDialog(c.Path);

        // The ROM that was open stays open, with its levels listed.
        EXPECT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 2);
        EXPECT_EQ(Status(), "2 levels found");
        EXPECT_EQ(RomLabel(), "good.nds");
        EXPECT_TRUE(session.TheRom.RomLoaded);
        EXPECT_EQ(session.TheRom.RomPath, good);
        // Checked within the loop as well as in the fixture's destructor, so that an unanswered
        // prompt is reported with the name of its case.
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

TEST_F(LoadRomWindowTest, DoubleClickOpensTheLevelInTheEditor) {
    const BuiltRom built = TwoLevelRom();
    LoadThroughDialog(WriteRom("first.nds", built.Image));
    ASSERT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 2);
    levelEdit.ChangeZoomLevel(16);  // InitLevel sets it back to 4
    ASSERT_EQ(levelEdit.ZoomLevel(), 16);

    DoubleClickRow(1);

    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(levelEdit.isVisible());
    ASSERT_NE(Child<QListWidget>(levelEdit, "lstObjects"), nullptr);
    ASSERT_NE(Child<QListWidget>(levelEdit, "lstSprites"), nullptr);
    EXPECT_EQ(session.Document.TheLevel().LevelName, "World 1-1 area 1");
    // The object file comes from the index stored in the list item, while the header file is found
    // by name: A01_1_bgdat.bin leads to A01_1.bin in the same ROM.
    EXPECT_EQ(session.Document.TheLevel().ObjectFileIndex, IndexOf(built, "course/A01_1_bgdat.bin"));
    EXPECT_EQ(session.Document.TheLevel().HeaderFileIndex, IndexOf(built, "course/A01_1.bin"));
    // LevelObjects holds two objects and LevelHeader one sprite. The counts are checked in the
    // document and again in the editor's lists, so a level that loads but is not shown would fail
    // here.
    EXPECT_EQ(session.Document.TheLevel().ObjectCount(), 2);
    EXPECT_EQ(session.Document.TheLevel().SpriteCount(), 1);
    EXPECT_EQ(Child<QListWidget>(levelEdit, "lstObjects")->count(), 2);
    EXPECT_EQ(Child<QListWidget>(levelEdit, "lstSprites")->count(), 1);
    EXPECT_EQ(levelEdit.ZoomLevel(), 4);
    EXPECT_EQ(endProgramCalls, 0);
}

TEST_F(LoadRomWindowTest, OnlyTheLeftButtonsDoubleClickOpensTheLevel) {
    LoadThroughDialog(WriteRom("first.nds", TwoLevelRom().Image));
    ASSERT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 2);

    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button == Qt::RightButton ? "right button" : "middle button");
        // Makes the row current first, so the button is the only thing that can keep the level
        // from opening.
        Child<QListWidget>(window, "lstLevels")->setCurrentRow(1);
        DoubleClickRow(1, button);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(levelEdit.isVisible());
        // An empty name shows that no level was loaded into the document, not only that the editor
        // stayed hidden.
        EXPECT_TRUE(session.Document.TheLevel().LevelName.empty());
    }

    // The same row opens with the left button, which rules out that the refusals above were due to
    // the row or its position.
    DoubleClickRow(1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(levelEdit.isVisible());
    EXPECT_EQ(session.Document.TheLevel().LevelName, "World 1-1 area 1");
}

// A damaged area and one without its header file, before a sound one.
BuiltRom RomWithBadLevels() {
    // Row 0 is A01_1 with a header file of 10 bytes, row 1 is B01_1 with no header file, and row 2
    // is C01_1, which loads as World 3-1 area 1. All three are listed, because the list is made
    // from the object file names alone.
    RomFolder root;
    root.AddFolder("course")
        .AddFile("A01_1_bgdat.bin", LevelObjects())
        .AddFile("A01_1.bin", std::vector<std::uint8_t>(10, 0))  // too short for a header
        .AddFile("B01_1_bgdat.bin", LevelObjects())
        .AddFile("C01_1_bgdat.bin", LevelObjects())
        .AddFile("C01_1.bin", LevelHeader());
    return BuildRom(root);
}

TEST_F(LoadRomWindowTest, DamagedLevelBringsTheRomWindowBack) {
    LoadThroughDialog(WriteRom("bad.nds", RomWithBadLevels().Image));
    ASSERT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 3);
    std::string description;
    try {
        // Loads the level into a Level of its own to learn the exact error text. The session's
        // document stays as it was, so the double-click below starts from a clean state.
        Level probe;
        Graphics gfx;
        LoadLevel(probe, session.TheRom, session.Defs,
                  Child<QListWidget>(window, "lstLevels")->item(0)->data(Qt::UserRole).toInt(),
                  "World 1-1 area 1");
        ADD_FAILURE() << "the level loaded";
    } catch (const LevelLoadError& error) {
        EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::Damaged);
        description = error.what();
    }
    // The box shows the loader's description unchanged, without the error number that a failed ROM
    // load puts in front.
    prompts.Expect({description, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error},
                   PromptButton::Ok);

    DoubleClickRow(0);

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(levelEdit.isVisible());
    EXPECT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 3);
    // Damaged data is not fatal: the user returns to the list. Only the missing header file,
    // tested further down with row 1 of the same ROM, ends the program.
    EXPECT_EQ(endProgramCalls, 0);

    // Another entry of the same list still opens.
    DoubleClickRow(2);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(levelEdit.isVisible());
    EXPECT_EQ(session.Document.TheLevel().LevelName, "World 3-1 area 1");
}

TEST_F(LoadRomWindowTest, ALevelFileListedTwiceIsRefusedNamingIt) {
    // The same area in two folders: its header file, found by name, cannot be told apart.
    RomFolder root;
    // Both folders hold an object file and a header file with the same names, so each of the two
    // list entries has two candidates for its header.
    for (const char* folder : {"course", "course2"}) {
        root.AddFolder(folder).AddFile("A01_1_bgdat.bin", LevelObjects()).AddFile("A01_1.bin", LevelHeader());
    }
    root.AddFolder("other").AddFile("B01_1_bgdat.bin", LevelObjects()).AddFile("B01_1.bin", LevelHeader());
    const BuiltRom built = BuildRom(root);
    LoadThroughDialog(WriteRom("twice.nds", built.Image));
    ASSERT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 3);
    // The message names both indexes in the order of the ROM's files, so the text is the same
    // whichever of the two entries is opened.
    const std::string message = "The ROM lists the level file A01_1_bgdat.bin more than once (file indexes " +
                                std::to_string(IndexOf(built, "course/A01_1_bgdat.bin")) + ", " +
                                std::to_string(IndexOf(built, "course2/A01_1_bgdat.bin")) +
                                "), so which header file A01_1.bin belongs to it cannot be told.";

    // Both entries must be refused. Opening the first match would silently pair an area with a
    // header that may belong to the other folder.
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        prompts.Expect({message, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error},
                       PromptButton::Ok);
        DoubleClickRow(row);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(levelEdit.isVisible());
        EXPECT_TRUE(session.Document.TheLevel().LevelName.empty());
        EXPECT_EQ(endProgramCalls, 0);
    }

    // B01_1 occurs once, so its header is certain and the level opens although the same ROM holds
    // the ambiguous pair.
    DoubleClickRow(2);
    EXPECT_TRUE(levelEdit.isVisible());
    EXPECT_EQ(session.Document.TheLevel().LevelName, "World 2-1 area 1");
}

TEST_F(LoadRomWindowTest, LevelWithoutItsHeaderFileEndsTheProgram) {
    LoadThroughDialog(WriteRom("bad.nds", RomWithBadLevels().Image));
    // Row 1 is B01_1, whose header file is not in the ROM. The box is answered with OK, and then
    // the end-program callback must run exactly once, with the ROM window not brought back.
    prompts.Expect({HeaderFileMissingMessage, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error},
                   PromptButton::Ok);

    DoubleClickRow(1);

    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LoadRomWindowTest, DoubleClickWithoutAnEntryDoesNothing) {
    LoadThroughDialog(WriteRom("first.nds", TwoLevelRom().Image));
    ASSERT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 2);

    // Calls the handler directly while no row is current, so it has to cope with having no item to
    // read an index from.
    window.LevelsDblClick();  // nothing selected
    // Below the last entry: no entry is hit.
    const QRect last = Child<QListWidget>(window, "lstLevels")
                           ->visualItemRect(Child<QListWidget>(window, "lstLevels")->item(1));
    // The point is 20 pixels under the last row and in the middle of its width, so it lies in the
    // list's empty area and only the missing row can make the double-click fail.
    DoubleClickAt(QPoint(last.center().x(), last.bottom() + 20));

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(levelEdit.isVisible());
    EXPECT_TRUE(session.Document.TheLevel().LevelName.empty());
}

TEST_F(LoadRomWindowTest, ClosingTheWindowEndsTheProgram) {
    LoadThroughDialog(WriteRom("first.nds", TwoLevelRom().Image));
    // close() returns true only if the window accepted the close event, so the window must end the
    // program without refusing to close.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(endProgramCalls, 1);
}

// A file that cannot be a DS ROM at all gets a sentence that says so in front of the reader's error;
// a ROM whose tables are merely damaged does not.
TEST_F(LoadRomWindowTest, FileThatIsNoRomIsCalledSoInPlainWords) {
    const std::vector<std::uint8_t> image = TwoLevelRom().Image;
    const std::string text =
        "Level ideas:\nWorld 1-1 with more coins and a longer pipe at the end.\n"
        "World 1-2 underground, a hidden block above the third pit.\n";
    // The header is left intact and only a table it points to is changed, so the file still looks
    // like a ROM and fails later in the reader.
    std::vector<std::uint8_t> damagedFolderCount = image;
    // Joins the four bytes at 0x40 into the little-endian offset of the file name table; 00 02 00
    // 00 would give 0x200. The top byte is cast before the shift because a byte is promoted to
    // int, where a value of 0x80 or more shifted by 24 would not fit.
    const std::uint32_t fnt = static_cast<std::uint32_t>(image[0x40] | image[0x41] << 8 | image[0x42] << 16 |
                                                         static_cast<std::uint32_t>(image[0x43]) << 24);
    // The root's entry comes first in the table, and its last two bytes, at offsets 6 and 7, hold
    // the number of folders. Even a ROM without subfolders counts the root, so zero is never
    // valid.
    damagedFolderCount[fnt + 6] = 0;  // the root's folder count
    damagedFolderCount[fnt + 7] = 0;
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        bool IsNoRom;
    } cases[] = {
        {"game.txt", std::vector<std::uint8_t>(text.begin(), text.end()), true},
        {"empty.nds", {}, true},
        {"truncated.nds", std::vector<std::uint8_t>(image.begin(), image.begin() + 0x100), true},
        {"damaged.nds", damagedFolderCount, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto path = WriteRom(c.Name, c.Bytes);
        // The test for a ROM image is called on its own first, so a wrong answer from it can be
        // told apart from a wrong message in the window.
        EXPECT_EQ(LooksLikeNdsImage(path), !c.IsNoRom);
        std::string error;
        try {
            Rom probe;
            LoadRomFileSystem(probe, path);
            ADD_FAILURE() << "the file loaded";
        } catch (const RomError& e) {
            error =
                "An error #" + std::to_string(e.Number) + " occured while loading the ROM:\n  " + e.what();
        }
        const std::string plain =
            c.IsNoRom ? std::string(c.Name) + " is not a Nintendo DS ROM image.\n\n" : "";
        prompts.Expect({plain + error, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning},
                       PromptButton::Ok);
        LoadThroughDialog(path);
    }
    // The real image passes the same rule.
    EXPECT_TRUE(LooksLikeNdsImage(WriteRom("good.nds", image)));
}

TEST_F(LoadRomWindowTest, DroppedRomLoadsAndGoesFirstInTheRecentList) {
    // The recent list is kept outside the fixture, so it is emptied before the test, where
    // leftovers would spoil the exact comparison, and again at the end for the tests that follow.
    widgets::ClearRecentRoms();
    const auto path = WriteRom("Dropped.NDS", TwoLevelRom().Image);
    // Plays a drag and drop from outside the program: enter, then drop. Both are sent at once,
    // while the mime data on the stack is still alive, since the events hold only a pointer to it.
    // The result tells whether the window accepted the drag.
    const auto drop = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even if the enter event was refused, so a file that is not accepted
        // must also have no effect when it is dropped anyway.
        QApplication::sendEvent(&window, &event);
        QApplication::processEvents();
        return enter.isAccepted();
    };
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QString::fromStdString((dir / "notes.txt").string()))}));
    EXPECT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 0);

    // The editor's guard ran when the editor was left, so the ROM window asks nothing, even when
    // the level was left with unsaved edits.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(path.string()))}));
    EXPECT_EQ(Child<QListWidget>(window, "lstLevels")->count(), 2);
    EXPECT_EQ(Child<QLabel>(window, "lblROM")->text(), "Dropped.NDS");
    EXPECT_EQ(widgets::RecentRoms(), QStringList{QString::fromStdString(path.string())});

    // The Recent button's menu opens it again.
    LoadThroughDialog(WriteRom("other.nds", TwoLevelRom().Image));
    QMenu* recent = Child<QPushButton>(window, "cmdRecent")->menu();
    ASSERT_NE(recent, nullptr);
    // Emits the signal Qt sends just before a menu opens, so the menu can bring its actions up to
    // date without a popup that would wait for input.
    emit recent->aboutToShow();
    ASSERT_GE(recent->actions().size(), 2);
    // The action carries the full path as its data, so the ROM can be found again whatever text
    // the menu shows for it.
    EXPECT_EQ(recent->actions()[1]->data().toString().toStdString(), path.string());
    recent->actions()[1]->trigger();
    EXPECT_EQ(Child<QLabel>(window, "lblROM")->text(), "Dropped.NDS");
    widgets::ClearRecentRoms();
}

TEST_F(LoadRomWindowTest, LevelNamedAsTheCommandLineToolTakesItOpensInTheEditor) {
    const BuiltRom built = TwoLevelRom();
    LoadThroughDialog(WriteRom("levels.nds", built.Image));
    // Both spellings name the same area and must lead to the same object file index.
    for (const char* name : {"A01_1_bgdat.bin", "World 1-1 area 1"}) {
        SCOPED_TRACE(name);
        // The previous round left the ROM window hidden and the editor shown. Resetting both makes
        // the visibility checks prove something in each round.
        window.show();
        levelEdit.hide();
        EXPECT_TRUE(window.OpenLevelNamed(name));
        EXPECT_TRUE(levelEdit.isVisible());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(session.Document.TheLevel().ObjectFileIndex, IndexOf(built, "course/A01_1_bgdat.bin"));
    }

    levelEdit.hide();
    window.show();
    prompts.Expect(
        {"The ROM has no level \"World 9-9 area 1\" (give an object file name like A01_1_bgdat.bin "
         "or a name like \"World 1-1 area 1\").",
         AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning},
        PromptButton::Ok);
    // World 9-9 has the form of a level name but is not in this ROM. The call reports failure to
    // its caller as well as to the user, and leaves the ROM window open for another choice.
    EXPECT_FALSE(window.OpenLevelNamed("World 9-9 area 1"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(levelEdit.isVisible());
}

}  // namespace
}  // namespace tessary
