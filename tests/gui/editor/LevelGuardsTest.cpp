// Window tests of saving from the editor and of the guards in front of opening another level,
// reloading and leaving: the ROM file's bytes, the messages, and every answer to every guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/level/Level.h"
#include "support/EditorFixture.h"
#include "support/ExpectedPrompts.h"
#include "support/LevelFiles.h"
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

// The counts are those of the default area. The tests that expect this message only move items, so
// one text serves them all.
const Prompt SavedPrompt{"Successfully saved level A01_1_bgdat.bin with 5 objects and 3 enemies/sprites!",
                         AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Information};
const Prompt NothingToSavePrompt{NothingToSaveMessage, AppTitle, PromptButtons::Ok, std::nullopt,
                                 PromptIcon::Information};
const Prompt RomMissingPrompt{RomMissingAtSaveMessage, AppTitle, PromptButtons::Ok, std::nullopt,
                              PromptIcon::Error};

// Records the showing and hiding of the windows it watches, in order.
class VisibilityLog : public QObject {
public:
    // The name is stored before the filter is installed, as the filter looks it up for the events
    // it notes. The log may be destroyed before the windows it watches, since Qt drops a filter
    // that no longer exists.
    void Watch(QWidget* widget, std::string name) {
        Names[widget] = std::move(name);
        widget->installEventFilter(this);
    }
    std::vector<std::string> Events;

protected:
    // Returns false for every event, so the widget still handles it; true would swallow the event
    // and change what is being watched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            Events.push_back((event->type() == QEvent::Show ? "show " : "hide ") + Names[watched]);
        }
        return false;
    }

private:
    std::map<QObject*, std::string> Names;
};

// How a guard's offer to save was answered.
enum class Answer { NotAsked, Yes, YesSaveFails, No, Cancel };

class LevelGuardsTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        // Where the level's two files begin in the ROM image. The tests add to these offsets to
        // work out the exact bytes that a save changes.
        ObjectStart = Built.Find("course/A01_1_bgdat.bin").StartOffset;
        HeaderStart = Built.Find("course/A01_1.bin").StartOffset;
        for (int i = 0; i < 2; ++i) {
            // Plain windows entered in the session's list, so that the tests can see when the
            // editor hides its item windows. The unique_ptrs keep the ownership; the session is
            // handed the bare pointer.
            ItemWindows.push_back(std::make_unique<QWidget>());
            ItemWindows.back()->show();
            TheSession.ItemWindows.emplace_back(ItemWindows.back().get());
        }
    }

    // Drags object 1 from (2,3) one unit right with the mouse, at 4x.
    void DragObjectOneRight() {
        // Pixel (13, 17) is in cell (2, 3), since (13 - 4) / 4 = 2.25 and (17 - 4) / 4 = 3.25, and
        // 4 pixels are one unit. This needs the layout mode, a zoom of 4 and object 1 still at its
        // first place.
        Press(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 13, 17);
        Move(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 17, 17);
        Release(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 17, 17);
        // A failed ASSERT ends only this function; the test that called it goes on.
        ASSERT_EQ(TheSession.Document.TheLevel().LevelObjects[0].X, 3);
        ASSERT_TRUE(Editor->HasModified());
    }

    // The built image with object 1 at X 3.
    std::vector<std::uint8_t> ImageWithObjectMoved() const {
        std::vector<std::uint8_t> image = Built.Image;
        // X goes from 2 to 3, so a single byte of the object file differs.
        image[ObjectStart + 2] = 3;
        return image;
    }

    // Scripts the guard's answer and, for a Yes, the save's message; a failing save is made by
    // removing the ROM file.
    void ScriptAnswer(const Prompt& guard, Answer answer) {
        // The prompts are scripted in the order they must appear: the guard, the save's question,
        // the save's result. Call this after the level has been loaded, because YesSaveFails
        // removes the file that the loading reads.
        switch (answer) {
            case Answer::NotAsked:
                // With nothing scripted, the command has to go through without a question.
                return;
            case Answer::Yes:
                Prompts.Expect(guard, PromptButton::Yes);
                ExpectSaveQuestion();
                Prompts.Expect(SavedPrompt, PromptButton::Ok);
                return;
            case Answer::YesSaveFails:
                fs::remove(RomPath);
                Prompts.Expect(guard, PromptButton::Yes);
                ExpectSaveQuestion();
                Prompts.Expect(RomMissingPrompt, PromptButton::Ok);
                return;
            case Answer::No:
                Prompts.Expect(guard, PromptButton::No);
                return;
            case Answer::Cancel:
                Prompts.Expect(guard, PromptButton::Cancel);
                return;
        }
    }

    // True if each window's visibility equals the argument. With false it means that all are
    // hidden, which is not the opposite of the answer for true: with one window shown and one
    // hidden, both calls return false.
    bool AllItemWindowsVisible(bool visible) const {
        for (const auto& window : ItemWindows)
            if (window->isVisible() != visible) return false;
        return true;
    }

    std::size_t ObjectStart = 0, HeaderStart = 0;
    std::vector<std::unique_ptr<QWidget>> ItemWindows;
};

TEST_F(LevelGuardsTest, SaveWritesExactlyTheEditedBytesEachTime) {
    DragObjectOneRight();
    // At 1× unit u begins at pixel u + 4, so pixel (34, 9) is cell (30, 5) and the move to 304
    // gives X = 300. The same drag at 4× would be 270 * 4 = 1080 pixels long.
    Editor->ChangeZoomLevel(1);
    Editor->ChangeEditor(ItemKind::Sprite);
    Press(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 34, 9);  // sprite 2 at (30,5)
    Move(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 304, 9);
    Release(Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"), 304, 9);
    ASSERT_EQ(TheSession.Document.TheLevel().LevelSprites[1].X, 300);

    std::vector<std::uint8_t> expected = ImageWithObjectMoved();
    // Where sprite 2's X begins in the ROM image, counted from the place of the sprite block in
    // the header file.
    const std::size_t spriteX =
        HeaderStart +
        static_cast<std::size_t>(TheSession.Document.TheLevel().HeaderBytes.SpriteBlockOffset()) + 14;
    // 300 is 0x012C, stored with the low byte first. A value above 255 shows that both bytes are
    // written.
    expected[spriteX] = 0x2C;
    expected[spriteX + 1] = 0x01;
    // Saving again without an edit writes nothing and says so.
    for (QAction* save : {Child<QAction>(*Editor, "mnuSaveLevel"), Child<QAction>(*Editor, "save")}) {
        SCOPED_TRACE(save->objectName().toStdString());
        // The loop's first action saves the edits, so the second one has nothing left to write,
        // though its question is asked all the same.
        const bool isFirst = save->objectName() == "mnuSaveLevel";
        ExpectSaveQuestion();
        Prompts.Expect(isFirst ? SavedPrompt : NothingToSavePrompt, PromptButton::Ok);
        save->trigger();
        EXPECT_TRUE(Prompts.AllAnswered());
        // Comparing the whole file shows that the edits arrived and also that no other byte
        // changed.
        EXPECT_EQ(tools::ReadFileBytes(RomPath), expected);
        EXPECT_FALSE(Editor->HasModified());
    }
    // The in-memory files follow, so a reload shows the saved level.
    const Level saved = TheSession.Document.TheLevel();
    // No guard is scripted, as nothing is unsaved after the save.
    Editor->ReloadLevel();
    EXPECT_EQ(TheSession.Document.TheLevel(), saved);
}

TEST_F(LevelGuardsTest, FailedSaveReportsWhyAndKeepsTheEdits) {
    DragObjectOneRight();
    const Level edited = TheSession.Document.TheLevel();

    // The ROM file gone.
    const std::vector<std::uint8_t> image = tools::ReadFileBytes(RomPath);
    fs::remove(RomPath);
    ExpectSaveQuestion();
    Prompts.Expect(RomMissingPrompt, PromptButton::Ok);
    EXPECT_FALSE(Editor->SaveLevel());
    EXPECT_TRUE(Editor->HasModified());
    // A failed save must not create a new file where the ROM was.
    EXPECT_FALSE(fs::exists(RomPath));

    // The ROM file changed by another program at the object file: refused before any write, with
    // the reason the saving gives.
    std::vector<std::uint8_t> changed = image;
    // This byte is in the object file but is not the one that the drag changes. XOR with 1 flips a
    // bit, so the byte differs whatever its value was.
    changed[ObjectStart + 9] ^= 1;
    tools::WriteFileBytes(RomPath, changed);
    std::string reason;
    try {
        // Copies of the level and the ROM are saved to learn the message, so the session keeps its
        // state for the window's own attempt. If this save went through, the reason would stay
        // empty and the ASSERT below would end the test.
        Level level = TheSession.Document.TheLevel();
        Rom rom = TheSession.TheRom;
        SaveLevel(level, rom);
    } catch (const LevelSaveError& error) {
        EXPECT_EQ(error.ErrorKind, LevelSaveError::Kind::Refused);
        reason = error.what();
    }
    ASSERT_NE(reason.find("changed by another program"), std::string::npos) << reason;
    ExpectSaveQuestion();
    Prompts.Expect({reason, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error}, PromptButton::Ok);
    Child<QAction>(*Editor, "save")->trigger();
    EXPECT_TRUE(Editor->HasModified());
    // The other program's byte is still there, and the dragged X has not reached the file.
    EXPECT_EQ(tools::ReadFileBytes(RomPath), changed);
    EXPECT_EQ(TheSession.Document.TheLevel(), edited);
}

// Another program changed the area's object file while the level was open: Reload shows its
// values, and the next save is taken as the user's own again.
TEST_F(LevelGuardsTest, ReloadReadsTheRomFileAgain) {
    std::vector<std::uint8_t> changed = Built.Image;
    changed[ObjectStart + 2] = 7;  // object 1's X
    tools::WriteFileBytes(RomPath, changed);

    // No guard is scripted: the file has changed, but the open level has no edits of its own.
    Child<QAction>(*Editor, "reload")->trigger();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[0].X, 7);
    EXPECT_EQ(Child<QListWidget>(*Editor, "lstObjects")->item(0)->text().toStdString(),
              "(7,3 5x1) Ground Block (5 0)");
    // Moves object 1 from the reloaded 7 to 8, so the saved value shows which level the edit
    // started from.
    Editor->MoveItemBy(ItemKind::Object, 1, 1, 0);
    ExpectSaveQuestion();
    Prompts.Expect(SavedPrompt, PromptButton::Ok);
    EXPECT_TRUE(Editor->SaveLevel());
    // The expected file is the changed one with X at 8. This save is accepted because the reload
    // took in the file's new contents; without a reload a changed object file is refused, as the
    // test above shows.
    changed[ObjectStart + 2] = 8;
    EXPECT_EQ(tools::ReadFileBytes(RomPath), changed);
}

// A ROM file that is gone, or no longer a ROM, cannot be reloaded: the message names the file and
// the fault, and the open level with its edits stays.
TEST_F(LevelGuardsTest, AReloadThatCannotReadTheRomKeepsTheLevel) {
    const std::string rom = RomPath.string();
    // A case without an image leaves the file removed. An empty fault is filled in below with the
    // text that the loading itself throws, here for a file of 0x20 = 32 bytes.
    const struct {
        const char* What;
        std::optional<std::vector<std::uint8_t>> Image;
        std::string Fault;
    } cases[] = {
        {"gone", std::nullopt, "the file is no longer there"},
        {"cut short", std::vector<std::uint8_t>(Built.Image.begin(), Built.Image.begin() + 0x20), ""},
    };
    // Done once for both cases, since a reload that fails has to keep the edit.
    DragObjectOneRight();
    const Level edited = TheSession.Document.TheLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // In the second round the file is already gone; remove then returns false and throws
        // nothing.
        fs::remove(RomPath);
        if (c.Image) tools::WriteFileBytes(RomPath, *c.Image);
        std::string fault = c.Fault;
        if (fault.empty()) {
            // A separate Rom, so that the failing load does not touch the session's.
            Rom probe;
            try {
                LoadRomFileSystem(probe, RomPath);
            } catch (const RomError& error) {
                fault = error.what();
            }
            ASSERT_FALSE(fault.empty());
        }
        // The guard comes first, and only after its Yes does the message about the file follow.
        Prompts.Expect(ReloadGuardPrompt, PromptButton::Yes);
        Prompts.Expect(
            {"The level cannot be reloaded: the ROM " + rom + " cannot be read again (" + fault + ").",
             AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error},
            PromptButton::Ok);
        Editor->ReloadLevel();
        EXPECT_TRUE(Prompts.AllAnswered());
        EXPECT_EQ(TheSession.Document.TheLevel(), edited);
        EXPECT_TRUE(Editor->HasModified());
        EXPECT_TRUE(Editor->isVisible());
        // A reload that succeeds hides these windows, so their staying shows that the failed one
        // stopped before that.
        EXPECT_TRUE(AllItemWindowsVisible(true));
    }
}

TEST_F(LevelGuardsTest, OpenAnotherLevelGoesBackToTheRomWindowUnlessCancelledOrTheSaveFails) {
    // Leaving and saving are separate columns, because No leaves without saving, while a failed
    // save neither saves nor leaves.
    const struct {
        const char* What;
        bool IsEdited;
        Answer Reply;
        bool IsLeaving;
        bool IsSaved;
    } cases[] = {
        {"nothing to save", false, Answer::NotAsked, true, false},
        {"Yes", true, Answer::Yes, true, true},
        {"Yes, and the save fails", true, Answer::YesSaveFails, false, false},
        {"No", true, Answer::No, true, false},
        {"Cancel", true, Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // An earlier round may have saved to the file or removed it. The order matters: the ROM is
        // loaded from the file, and the level from the ROM.
        tools::WriteFileBytes(RomPath, Built.Image);
        LoadRomFileSystem(TheSession.TheRom, RomPath);
        ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
        Editor->InitLevel();
        Editor->show();
        for (const auto& window : ItemWindows) window->show();
        // Hidden first, because a window that is already visible would get no Show event to log.
        LoadRomWindow->hide();
        if (c.IsEdited) DragObjectOneRight();
        ScriptAnswer(OpenGuardPrompt, c.Reply);
        // Made after the preparation, so that it holds only what the command itself shows and
        // hides.
        VisibilityLog log;
        log.Watch(Editor.get(), "editor");
        log.Watch(ItemWindows[0].get(), "first item window");
        log.Watch(ItemWindows[1].get(), "second item window");
        log.Watch(LoadRomWindow.get(), "ROM window");

        Child<QAction>(*Editor, "mnuOpenLevel")->trigger();

        EXPECT_TRUE(Prompts.AllAnswered());
        if (c.IsLeaving) {
            // The order counts too: the ROM window appears only when the editor and its item
            // windows are gone.
            EXPECT_EQ(log.Events, (std::vector<std::string>{"hide editor", "hide first item window",
                                                            "hide second item window", "show ROM window"}));
        } else {
            EXPECT_TRUE(log.Events.empty());
            EXPECT_TRUE(Editor->isVisible());
            EXPECT_TRUE(AllItemWindowsVisible(true));
        }
        // The unsaved level stays in memory either way.
        EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[0].X, c.IsEdited ? 3 : 2);
        // After No the edits still count as unsaved, although the editor has been left.
        EXPECT_EQ(Editor->HasModified(), c.IsEdited && !c.IsSaved);
        // With the failed save the ROM file was removed, so there is nothing to compare.
        if (c.Reply != Answer::YesSaveFails) {
            EXPECT_EQ(tools::ReadFileBytes(RomPath), c.IsSaved ? ImageWithObjectMoved() : Built.Image);
        }
    }
}

TEST_F(LevelGuardsTest, ReloadAsksOnlyWithUnsavedChangesAndResetsTheWindow) {
    // The order of the cases matters. The first two end with the level as in the file, so the next
    // drag finds object 1 at (2,3); the last one keeps its edit.
    const struct {
        const char* What;
        bool IsEdited;
        std::optional<PromptButton> Reply;
        bool IsReloaded;
    } cases[] = {
        {"nothing to discard", false, std::nullopt, true},
        {"Yes: discard", true, PromptButton::Yes, true},
        {"No: keep", true, PromptButton::No, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Editor->InitLevel();
        // The reload of an earlier round has hidden them.
        for (const auto& window : ItemWindows) window->show();
        if (c.IsEdited) DragObjectOneRight();
        const Level before = TheSession.Document.TheLevel();
        // Mode, zoom and selected row are moved away from what a reload sets (layout, 4×, no row),
        // so that a reset can be told from no change.
        Editor->ChangeEditor(ItemKind::Sprite);
        Editor->ChangeZoomLevel(8);
        Child<QListWidget>(*Editor, "lstSprites")->setCurrentRow(1);
        if (c.Reply) Prompts.Expect(ReloadGuardPrompt, *c.Reply);

        Child<QAction>(*Editor, "reload")->trigger();

        EXPECT_TRUE(Prompts.AllAnswered());
        if (c.IsReloaded) {
            EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[0].X, 2);
            EXPECT_EQ(Child<QListWidget>(*Editor, "lstObjects")->item(0)->text().toStdString(),
                      "(2,3 5x1) Ground Block (5 0)");
            EXPECT_FALSE(Editor->HasModified());
            EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Object);
            EXPECT_EQ(Editor->ZoomLevel(), 4);
            EXPECT_EQ(Child<QListWidget>(*Editor, "lstSprites")->currentRow(), -1);
            EXPECT_TRUE(AllItemWindowsVisible(false));
        } else {
            // The copy was taken after the drag, so this shows that the edit is kept.
            EXPECT_EQ(TheSession.Document.TheLevel(), before);
            EXPECT_TRUE(Editor->HasModified());
            EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Sprite);
            EXPECT_EQ(Editor->ZoomLevel(), 8);
            // Lines count from 0, so this is still sprite 2, the row set above.
            EXPECT_EQ(Editor->SelectedLine(), 1);
            EXPECT_TRUE(AllItemWindowsVisible(true));
        }
        EXPECT_TRUE(Editor->isVisible());
        // Reloading only reads: the file is the built image in each case, even with an edit in
        // memory.
        EXPECT_EQ(tools::ReadFileBytes(RomPath), Built.Image);
    }
}

TEST_F(LevelGuardsTest, ExitEndsTheProgramUnlessCancelledOrTheSaveFails) {
    const struct {
        const char* What;
        bool IsEdited;
        Answer Reply;
        bool IsEnded;
        bool IsSaved;
    } cases[] = {
        {"nothing to save", false, Answer::NotAsked, true, false},
        {"Yes", true, Answer::Yes, true, true},
        {"Yes, and the save fails", true, Answer::YesSaveFails, false, false},
        {"No", true, Answer::No, true, false},
        {"Cancel", true, Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        // Through the menu and through the window's close box alike.
        for (bool isClosing : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (isClosing ? ", close box" : ", menu"));
            tools::WriteFileBytes(RomPath, Built.Image);
            LoadRomFileSystem(TheSession.TheRom, RomPath);
            ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
            Editor->InitLevel();
            if (c.IsEdited) DragObjectOneRight();
            ScriptAnswer(ExitGuardPrompt, c.Reply);
            // The fixture counts the calls that would end the program, and each round has to start
            // from 0.
            EndProgramCalls = 0;

            if (isClosing) {
                // The window never closes by itself: the program ends, or it goes on with the window.
                EXPECT_FALSE(Editor->close());
            } else {
                Child<QAction>(*Editor, "mnuExit")->trigger();
            }

            EXPECT_TRUE(Prompts.AllAnswered());
            EXPECT_EQ(EndProgramCalls, c.IsEnded ? 1 : 0);
            // Visible even where the program is to end, since ending it is only counted here.
            EXPECT_TRUE(Editor->isVisible());
            EXPECT_EQ(Editor->HasModified(), c.IsEdited && !c.IsSaved);
            if (c.Reply != Answer::YesSaveFails) {
                EXPECT_EQ(tools::ReadFileBytes(RomPath), c.IsSaved ? ImageWithObjectMoved() : Built.Image);
            }
        }
    }
}

TEST_F(LevelGuardsTest, HeaderWarningOpensTheHeaderEditorOnlyOnYesUnlessTheGamesLayout) {
    // Counts over the whole test: No leaves it at 0, Yes makes it 1, and the header with the
    // game's layout makes it 2.
    int opened = 0;
    QObject::connect(Editor.get(), &editor::frmLevelEdit::EditHeaderRequested, [&opened] { ++opened; });
    Prompts.Expect(HeaderWarningPrompt, PromptButton::No);
    Child<QAction>(*Editor, "mnuEditHeader")->trigger();
    EXPECT_EQ(opened, 0);
    Prompts.Expect(HeaderWarningPrompt, PromptButton::Yes);
    Child<QAction>(*Editor, "mnuEditHeader")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(Editor->HasModified());

    // A header laid out as the game's opens the header editor without the warning.
    AdoptChangedLevel([](Level& level) {
        level.HeaderBytes = AreaHeader(GameLayoutHeaderFile({{94, 8, 8, {}}, {1, 30, 5, {}}, {2, 6, 3, {}}}));
    });
    // Makes sure that the new header has the layout in question, as the warning would be right for
    // another one.
    ASSERT_TRUE(TheSession.Document.TheLevel().HeaderBytes.HasGameLayout());
    Child<QAction>(*Editor, "mnuEditHeader")->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(Prompts.AllAnswered());
}

TEST_F(LevelGuardsTest, ToolbarKeysDispatchToTheirCommands) {
    Editor->ToolbarButtonClick("editsprites");
    EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Sprite);
    Editor->ToolbarButtonClick("editlayout");
    EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Object);

    DragObjectOneRight();
    const Level edited = TheSession.Document.TheLevel();
    // None of these keys may change the level or leave the window. "Open" differs from the "open"
    // used below only in its capital, so the keys are compared with regard to case.
    for (const char* key : {"", "Open", "separator", "editheader"}) Editor->ToolbarButtonClick(key);
    EXPECT_EQ(TheSession.Document.TheLevel(), edited);
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_TRUE(Editor->isVisible());

    ExpectSaveQuestion();
    Prompts.Expect(SavedPrompt, PromptButton::Ok);
    Editor->ToolbarButtonClick("save");
    EXPECT_EQ(tools::ReadFileBytes(RomPath), ImageWithObjectMoved());
    // The save has just cleared the unsaved state, so this leaves for the ROM window without a
    // guard.
    Editor->ToolbarButtonClick("open");
    EXPECT_FALSE(Editor->isVisible());
    EXPECT_TRUE(LoadRomWindow->isVisible());
}

}  // namespace
}  // namespace tessary::testing
