// The desktop program killed after edits: the program itself runs as a child on the offscreen
// platform with a data folder of its own, makes its edits (TESSARY_TEST_EDITS), is killed once its
// recovery file holds them, and the next start recovers exactly the level they made.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "core/edit/Recovery.h"
#include "core/level/Level.h"
#include "core/rom/SafeSave.h"
#include "gui/app/Program.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace tessary::app {
namespace {

namespace fs = std::filesystem;

constexpr int Edits = 5;

// The record of the only recovery file in `folder` once it holds `steps` steps; none before.
std::optional<RecoveryRecord> RecordWith(const fs::path& folder, std::size_t steps) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".recovery") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        try {
            RecoveryRecord record = DecodeRecovery(bytes, entry.path());
            if (record.Steps.size() == steps) return record;
        } catch (const RecoveryError&) {
        }
    }
    return std::nullopt;
}

// The level's two files as a save would write them.
std::vector<std::vector<std::uint8_t>> SavedFiles(const LevelDocument& document) {
    std::vector<std::vector<std::uint8_t>> files;
    for (RomFileChange& change : LevelFileChanges(document.TheLevel(), document.TheRom()))
        files.push_back(std::move(change.Bytes));
    return files;
}

TEST(KillRecoveryTest, KilledAfterEditsTheNextStartRecoversTheSameLevel) {
    testing::TempDir dir;
    const fs::path rom = dir / "game.nds";
    tools::RomFolder root;
    testing::AddArea(root.AddFolder("course"), {{1, 0, 10, 20, 3, 2}, {5, 0, 2, 3, 5, 1}},
                     {{1, 30, 5, {}}, {2, 6, 3, {}}});
    testing::WriteRomImage(rom, root);
    const fs::path data = dir / "data";
    const fs::path folder = data / "Tessary" / "tessary" / "recovery";
    // The definitions file in the user's data folder, where the program finds it when there is
    // none beside it (and makes none there).
    fs::create_directories(data / "Tessary" / "tessary");
    const fs::path defs = testing::WriteDefinitions(data / "Tessary" / "tessary", "");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", QString::fromStdString((dir / "home").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
    environment.insert("TESSARY_TEST_EDITS", QString::number(Edits));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(TESSARY_GUI_PATH, {QString::fromStdString(rom.string()), testing::AreaObjectFileName});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 childId = child.processId();

    std::optional<RecoveryRecord> left;
    QTRY_VERIFY_WITH_TIMEOUT(
        (left = RecordWith(folder, Edits)).has_value() || child.state() != QProcess::Running, 8000);
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(left) << "the program wrote no recovery file of its edits";
    EXPECT_EQ(left->ProcessId, childId);
    EXPECT_EQ(fs::path(left->RomPath), fs::absolute(rom));

    // What the edits make, made here on the same area.
    testing::ScriptedPrompter prompts;
    std::vector<std::vector<std::uint8_t>> expected;
    Level original;
    {
        Program reference(
            defs, prompts, [] {}, dir / "reference");
        reference.LoadRomWindow.LoadRomFile(QString::fromStdString(rom.string()));
        ASSERT_TRUE(reference.LoadRomWindow.OpenLevelNamed(testing::AreaObjectFileName));
        LevelDocument& document = reference.TheSession.Document;
        original = document.TheLevel();
        for (int step = 0; step < Edits; ++step) {
            const bool isObject = step % 2 == 0;
            document.MoveItems(isObject ? ItemKind::Object : ItemKind::Sprite, {1}, isObject ? 1 : 0,
                               isObject ? 0 : 1);
        }
        expected = SavedFiles(document);
    }

    Program next(
        defs, prompts, [] {}, folder);
    prompts.Expect(
        {"World 1-1 area 1 of game.nds had unsaved changes when Tessary Editor stopped. Recover them?",
         widgets::AppTitle, widgets::PromptButtons::RecoverDiscard, std::nullopt,
         widgets::PromptIcon::Warning},
        widgets::PromptButton::Recover);
    next.OfferRecovery();
    EXPECT_TRUE(prompts.AllAnswered());
    const LevelDocument& document = next.TheSession.Document;
    EXPECT_TRUE(next.LevelEditWindow.isWindowModified());
    EXPECT_EQ(document.StepCount(), static_cast<std::size_t>(Edits));
    EXPECT_EQ(SavedFiles(document), expected);
    EXPECT_NE(document.TheLevel(), original);
}

}  // namespace
}  // namespace tessary::app
