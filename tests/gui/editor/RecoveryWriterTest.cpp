// Window tests of the recovery file: written soon after each step without the window waiting,
// holding the unsaved steps, and gone whenever the level has no unsaved changes any more.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "core/edit/Recovery.h"
#include "gui/editor/RecoveryWriter.h"
#include "support/EditorFixture.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using widgets::PromptButton;

// Generous: the writer promises CoalesceMilliseconds plus the write; a loaded machine may be slow.
constexpr int WaitMilliseconds = 5000;

RecoveryRecord ReadRecord(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return DecodeRecovery(bytes, file);
}

class RecoveryWriterTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        Writer = std::make_unique<editor::RecoveryWriter>(TheSession.Document, Folder);
    }

    // The file this process keeps for the open area.
    fs::path File() const {
        return editor::RecoveryFilePath(Folder, fs::absolute(RomPath).string(), AreaObjectFileName,
                                        QCoreApplication::applicationPid());
    }

    // One step: object 1 one unit right.
    void Step() { Editor->MoveItemBy(ItemKind::Object, 1, 1, 0); }

    fs::path Folder = Dir / "data" / "recovery";
    std::unique_ptr<editor::RecoveryWriter> Writer;
};

TEST_F(RecoveryWriterTest, StepsAreWrittenSoonAfterInAFolderOfTheUsersOwn) {
    Step();
    // Nothing is written while the window handles the step: the write comes after it.
    EXPECT_FALSE(fs::exists(File()));
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(File()), WaitMilliseconds);
    EXPECT_EQ(fs::status(Folder).permissions() & fs::perms::all, fs::perms::owner_all);

    // Steps that follow go into the same file, each kept.
    Step();
    Editor->MoveItemBy(ItemKind::Sprite, 2, 0, 3);
    Writer->Flush();
    const RecoveryRecord record = ReadRecord(File());
    EXPECT_EQ(record.ProcessId, QCoreApplication::applicationPid());
    EXPECT_EQ(record.RomPath, fs::absolute(RomPath).string());
    EXPECT_EQ(record.ObjectFileName, AreaObjectFileName);
    EXPECT_EQ(record.AreaName, AreaLevelName);
    EXPECT_EQ(record.Steps.size(), 3U);
    EXPECT_EQ(Writer->LastFault(), "");
}

TEST_F(RecoveryWriterTest, FileGoesWhenTheLevelHasNoUnsavedChangesAnyMore) {
    struct Case {
        const char* Name;
        std::function<void()> Leave;
    };
    const Case cases[] = {
        {"saved",
         [this] {
             ExpectSaveQuestion();
             Prompts.Expect({"Successfully saved level A01_1_bgdat.bin with 5 objects and 3 enemies/sprites!",
                             widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                             widgets::PromptIcon::Information},
                            PromptButton::Ok);
             ASSERT_TRUE(Editor->SaveLevel());
         }},
        {"undone back to the save", [this] { TheSession.Document.GoTo(TheSession.Document.Position() - 2); }},
        {"reloaded, the changes discarded",
         [this] {
             Prompts.Expect(ReloadGuardPrompt, PromptButton::Yes);
             Editor->ReloadLevel();
         }},
        {"another level opened without saving",
         [this] {
             Prompts.Expect(OpenGuardPrompt, PromptButton::No);
             Editor->OpenAnotherLevel();
             Editor->show();
             ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
             Editor->InitLevel();
         }},
        // The program ends (closed without saving, or a normal exit): the writer goes with it.
        {"program ended", [this] { Writer.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!Writer) Writer = std::make_unique<editor::RecoveryWriter>(TheSession.Document, Folder);
        Step();
        Step();
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(File()), WaitMilliseconds);
        c.Leave();
        if (Writer) {
            Writer->Flush();
            EXPECT_EQ(Writer->CurrentFile(), std::nullopt);
        }
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_TRUE(Prompts.AllAnswered());
    }
}

TEST_F(RecoveryWriterTest, UndoBackToTheSaveRemovesTheFileAndRedoWritesItAgain) {
    Step();
    Writer->Flush();
    TheSession.Document.Undo();
    Writer->Flush();
    EXPECT_FALSE(fs::exists(File()));
    TheSession.Document.Redo();
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(File()), WaitMilliseconds);
    EXPECT_EQ(ReadRecord(File()).Steps.size(), 1U);
}

TEST_F(RecoveryWriterTest, AFolderThatCannotBeMadeIsAFaultNotAStop) {
    Writer.reset();
    tools::WriteFileBytes(Dir / "data", {1});  // a file where the folder would go
    Writer = std::make_unique<editor::RecoveryWriter>(TheSession.Document, Folder);
    Step();
    Writer->Flush();
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_NE(Writer->LastFault(), "");
    EXPECT_TRUE(TheSession.Document.IsModified());
}

}  // namespace
}  // namespace tessary::testing
