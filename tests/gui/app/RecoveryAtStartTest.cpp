// Window tests of the recovery at start: the recovery file a stopped program left, the question
// about it, and what each answer does to the editor, the ROM and the file.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/edit/Recovery.h"
#include "core/level/Level.h"
#include "gui/app/Program.h"
#include "gui/app/RecoveryAtStart.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace tessary::app {
namespace {

namespace fs = std::filesystem;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// The id of a process that has ended (and been reaped): no program runs with it now.
std::int64_t EndedProcessId() {
    const pid_t child = fork();
    // _exit ends the child at once, without the exit handlers and buffered output it copied from
    // the test.
    if (child == 0) _exit(0);
    int status = 0;
    // Until it is waited for, an ended child still holds its process id and could pass for a
    // running one.
    waitpid(child, &status, 0);
    return child;
}

// This text also tells the cases below which buttons a prompt has.
const char* const Question =
    "World 1-1 area 1 of game.nds had unsaved changes when Tessary Editor stopped. Recover them?";

// The warning icon is the default; only the notice that a file was kept aside passes another.
Prompt Asked(std::string text, PromptButtons buttons, PromptIcon icon = PromptIcon::Warning) {
    return {std::move(text), widgets::AppTitle, buttons, std::nullopt, icon};
}

// Plays two runs of the program over one recovery folder: LeaveRecoveryFile makes the first run's
// file and renames it to an ended process, then a second Program calls OfferRecovery. No event
// loop is run, so the prompts must be scripted before that call.
class RecoveryAtStartTest : public ::testing::Test {
protected:
    RecoveryAtStartTest() { WriteRom({{1, 0, 10, 20, 3, 2}, {5, 0, 2, 3, 5, 1}}); }
    ~RecoveryAtStartTest() override { EXPECT_TRUE(prompts.AllAnswered()); }

    // Writes over the ROM at the same path, so calling it again with other objects changes the
    // area under an existing recovery file.
    void WriteRom(const std::vector<testing::ObjectRecord>& objects) {
        tools::RomFolder root;
        testing::AddArea(root.AddFolder("course"), objects, {{1, 30, 5, {}}});
        testing::WriteRomImage(rom, root);
    }

    // Each program shares the definitions, the prompter and the recovery folder, as successive
    // runs would.
    std::unique_ptr<Program> NewProgram() {
        return std::make_unique<Program>(
            defs, prompts, [] {}, folder);
    }

    // A program that opened the area, made three steps and stopped without a word: its recovery
    // file, named for a process that is gone. `edited` is the level the steps made.
    fs::path LeaveRecoveryFile() {
        auto before = NewProgram();
        before->LoadRomWindow.LoadRomFile(QString::fromStdString(rom.string()));
        EXPECT_TRUE(before->LoadRomWindow.OpenLevelNamed(testing::AreaObjectFileName));
        LevelDocument& document = before->TheSession.Document;
        // Copied before the first step, to compare with after undoing everything.
        original = document.TheLevel();
        // Item numbers start at 1. Object 1 goes from x 10 to 12, sprite 1 from y 5 to 8, and
        // object 2 is deleted: three steps of different kinds or items.
        document.MoveItems(ItemKind::Object, {1}, 2, 0);
        document.MoveItems(ItemKind::Sprite, {1}, 0, 3);
        document.DeleteItems(ItemKind::Object, {2});
        edited = document.TheLevel();
        // Writes the file now; value() throws if there is still none.
        before->Recovery.Flush();
        const fs::path written = before->Recovery.CurrentFile().value();
        // Only the process id differs from the written name. Under this test's own id the file
        // would count as a running program's and not be offered.
        const fs::path left = editor::RecoveryFilePath(folder, fs::absolute(rom).string(),
                                                       testing::AreaObjectFileName, EndedProcessId());
        // Renamed while the first program still lives, so its end finds nothing under the old
        // name.
        fs::rename(written, left);
        return left;
    }

    testing::TempDir dir;
    fs::path rom = dir / "game.nds";
    fs::path defs = testing::WriteDefinitions(dir.Path(), "");
    fs::path folder = dir / "recovery";
    testing::ScriptedPrompter prompts;
    Level original, edited;
};

TEST_F(RecoveryAtStartTest, RecoverOpensTheAreaWithTheStepsToUndoOneByOne) {
    const fs::path left = LeaveRecoveryFile();
    auto program = NewProgram();
    // Making the second program leaves the file in place; only OfferRecovery deals with it.
    EXPECT_EQ(StaleRecoveryFiles(folder), std::vector<fs::path>{left});

    prompts.Expect(Asked(Question, PromptButtons::RecoverDiscard), PromptButton::Recover);
    program->OfferRecovery();

    LevelDocument& document = program->TheSession.Document;
    EXPECT_TRUE(program->LevelEditWindow.isVisible());
    // All three steps were applied again, and the count below shows that they stayed separate
    // steps.
    EXPECT_EQ(document.TheLevel(), edited);
    EXPECT_TRUE(program->LevelEditWindow.isWindowModified());
    EXPECT_EQ(document.StepCount(), 3U);
    // The changes are this program's now: its own file holds them, the old one is gone.
    EXPECT_FALSE(fs::exists(left));
    program->Recovery.Flush();
    ASSERT_TRUE(program->Recovery.CurrentFile());
    EXPECT_TRUE(fs::exists(*program->Recovery.CurrentFile()));
    EXPECT_EQ(RecoveryFileProcess(*program->Recovery.CurrentFile()), QCoreApplication::applicationPid());
    EXPECT_TRUE(StaleRecoveryFiles(folder).empty());

    // One Undo for each recovered step leads back to the level in the ROM, which also clears the
    // modified mark.
    for (int step = 0; step < 3; ++step) document.Undo();
    EXPECT_EQ(document.TheLevel(), original);
    EXPECT_FALSE(program->LevelEditWindow.isWindowModified());
}

TEST_F(RecoveryAtStartTest, EachAnswerLeavesTheFileAsItSays) {
    // The reason follows in brackets, and it differs between a changed area and a missing ROM.
    const std::string changed =
        "World 1-1 area 1 of game.nds has changed since; the unsaved changes cannot be applied to it.";
    const std::string keepAside = "\n\nKeep the recovery file aside, or discard it?";
    enum class Rom { AsLeft, Changed, Gone };
    // Gone means deleted, Kept renamed with the extension .kept, Stays untouched under its old
    // name.
    enum class Left { Gone, Kept, Stays };
    // The file as the program left it, cut short, or with steps that do not follow one another.
    enum class File { AsLeft, Damaged, Misfit };
    // Answers are in the order the prompts come. An empty text stands for the message built from
    // the real error while the case runs, since that wording comes from the decoder or from the
    // failed step.
    struct Case {
        const char* Name;
        Rom TheRom;
        File TheFile;
        std::vector<std::pair<std::string, PromptButton>> Answers;  // texts; the buttons follow
        Left After;
    };
    const Case cases[] = {
        {"discarded", Rom::AsLeft, File::AsLeft, {{Question, PromptButton::Discard}}, Left::Gone},
        {"closed without an answer",
         Rom::AsLeft,
         File::AsLeft,
         {{Question, PromptButton::Cancel}},
         Left::Stays},
        {"area changed, kept aside",
         Rom::Changed,
         File::AsLeft,
         {{Question, PromptButton::Recover},
          {changed + " (the area's files differ)" + keepAside, PromptButton::KeepAside}},
         Left::Kept},
        {"area changed, discarded",
         Rom::Changed,
         File::AsLeft,
         {{Question, PromptButton::Recover},
          {changed + " (the area's files differ)" + keepAside, PromptButton::Discard}},
         Left::Gone},
        {"ROM gone, kept aside",
         Rom::Gone,
         File::AsLeft,
         {{Question, PromptButton::Recover},
          {changed + " (the ROM " + fs::absolute(rom).string() + " is no longer there)" + keepAside,
           PromptButton::KeepAside}},
         Left::Kept},
        {"damaged, discarded", Rom::AsLeft, File::Damaged, {{"", PromptButton::Discard}}, Left::Gone},
        {"damaged, kept aside", Rom::AsLeft, File::Damaged, {{"", PromptButton::KeepAside}}, Left::Kept},
        {"a step that does not fit, kept aside",
         Rom::AsLeft,
         File::Misfit,
         {{Question, PromptButton::Recover}, {"", PromptButton::KeepAside}},
         Left::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A file left or kept by the case before would be found again and spoil the checks.
        fs::remove_all(folder);
        // Also brings back the ROM that an earlier case changed or removed; LeaveRecoveryFile has
        // to open it, so the damage is done only afterwards.
        WriteRom({{1, 0, 10, 20, 3, 2}, {5, 0, 2, 3, 5, 1}});
        const fs::path left = LeaveRecoveryFile();
        // Only the first object's x differs, 11 instead of 10, which is enough for the area to
        // count as changed.
        if (c.TheRom == Rom::Changed) WriteRom({{1, 0, 11, 20, 3, 2}, {5, 0, 2, 3, 5, 1}});
        if (c.TheRom == Rom::Gone) fs::remove(rom);
        std::string damagedText;
        if (c.TheFile == File::Misfit) {
            // The first step twice: the second finds the object where the first put it.
            RecoveryRecord record = DecodeRecovery(tools::ReadFileBytes(left), left);
            record.Steps = {record.Steps[0], record.Steps[0]};
            // Encoded anew, the record reads well, so the question is still asked and the failure
            // comes only when the steps are applied.
            tools::WriteFileBytes(left, EncodeRecovery(record));
            // This program only provokes the error to learn its text. It has a recovery folder of
            // its own, so it adds nothing to the one under test.
            auto trial = std::make_unique<Program>(
                defs, prompts, [] {}, dir / "trial");
            trial->LoadRomWindow.LoadRomFile(QString::fromStdString(rom.string()));
            trial->LoadRomWindow.OpenLevelNamed(testing::AreaObjectFileName);
            try {
                RecoverUnsavedChanges(trial->TheSession.Document, record);
                // Without this, a record that fitted would leave the expected text empty and hide
                // the reason.
                ADD_FAILURE() << "a step applied twice fitted";
            } catch (const RecoveryError& error) {
                damagedText = error.what() + keepAside;
            }
        }
        if (c.TheFile == File::Damaged) {
            std::vector<std::uint8_t> bytes = tools::ReadFileBytes(left);
            // Half a record cannot be decoded, so the program cannot ask the usual question and
            // goes straight to keeping or discarding.
            bytes.resize(bytes.size() / 2);
            tools::WriteFileBytes(left, bytes);
            try {
                DecodeRecovery(bytes, left);
                ADD_FAILURE() << "half a record decoded";
            } catch (const RecoveryError& error) {
                damagedText = std::string("Unsaved changes a stopped Tessary Editor left cannot be read: ") +
                              error.what() + keepAside;
            }
        }
        for (const auto& [text, answer] : c.Answers) {
            const bool isQuestion = text == Question;
            prompts.Expect(
                Asked(text.empty() ? damagedText : text,
                      isQuestion ? PromptButtons::RecoverDiscard : PromptButtons::KeepAsideDiscard),
                answer);
        }
        fs::path kept = left;
        kept.replace_extension(".kept");
        // Keeping aside adds one more prompt, after the answers above, that names the new file.
        if (c.After == Left::Kept)
            prompts.Expect(Asked("The recovery file was kept aside as " + kept.string() + ".",
                                 PromptButtons::Ok, PromptIcon::Information),
                           PromptButton::Ok);

        auto program = NewProgram();
        program->OfferRecovery();
        EXPECT_TRUE(prompts.AllAnswered());
        // A file that was read opens its area before its steps are tried.
        EXPECT_EQ(program->LevelEditWindow.isVisible(), c.TheFile == File::Misfit);
        // Holds for the misfit too: its first step alone would fit, yet nothing of it stays in the
        // document when the second fails.
        EXPECT_FALSE(program->TheSession.Document.IsModified());
        EXPECT_EQ(fs::exists(left), c.After == Left::Stays);
        EXPECT_EQ(fs::exists(kept), c.After == Left::Kept);
        // What was kept aside or left is asked about no more (kept) or again (left).
        EXPECT_EQ(StaleRecoveryFiles(folder).size(), c.After == Left::Stays ? 1U : 0U);
    }
}

TEST_F(RecoveryAtStartTest, FilesOfRunningProgramsAndOfOtherNamesAreLeftAlone) {
    fs::create_directories(folder);
    // Another program that runs: the id of a program that stopped, used again.
    QProcess other;
    // It sleeps far longer than the checks take, so its id stays in use throughout.
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    const std::int64_t own = QCoreApplication::applicationPid();
    // Stale needs the extension .recovery and a numeric id after the dash that is not a running
    // editor's; each false row breaks one of these.
    const struct {
        std::string Name;
        bool IsStale;
    } cases[] = {
        {"0123456789abcdef-" + std::to_string(own) + ".recovery", false},  // this program's own
        {"0123456789abcdef-" + std::to_string(EndedProcessId()) + ".recovery", true},
        {"0123456789abcdef-" + std::to_string(other.processId()) + ".recovery", true},
        {"0123456789abcdef-" + std::to_string(EndedProcessId()) + ".kept", false},
        {"0123456789abcdef-x1.recovery", false},
        {"0123456789abcdef.recovery", false},
    };
    // One byte is no readable record, so the files are judged by their names alone.
    for (const auto& c : cases) tools::WriteFileBytes(folder / c.Name, {1});
    std::vector<fs::path> stale;
    for (const auto& c : cases)
        if (c.IsStale) stale.push_back(folder / c.Name);
    // Sorted by path, because the ids, and with them the order of the names, change from run to
    // run.
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(StaleRecoveryFiles(folder), stale);
    EXPECT_TRUE(IsProgramRunning(own));
    // The process exists but is not this program, so a used id alone does not count as running.
    EXPECT_FALSE(IsProgramRunning(other.processId()));
    // A folder that was not made yet gives an empty list and no error.
    EXPECT_TRUE(StaleRecoveryFiles(dir / "no such folder").empty());
    // Ended only now, since the checks above need its id; waiting lets the process finish before
    // its object is destroyed.
    other.kill();
    other.waitForFinished();
}

}  // namespace
}  // namespace tessary::app
