// Window tests of Check Area: the window lists the open area's findings and follows the document,
// a double-clicked line selects its item in the editor, and a save of an area with findings asks
// first (Cancel writes nothing, Save anyway saves).
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "gui/app/Program.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "support/AreaRecordsBuilder.h"
#include "support/ExpectedPrompts.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::dialogs {
namespace {

using testing::Child;
using widgets::PromptButton;

void DoubleClickLine(QListWidget* list, int line) {
    const QPoint centre = list->visualItemRect(list->item(line)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

std::vector<std::string> Lines(const QListWidget* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

// An area whose one fault is its second sprite, outside the zone (the zone covers units 0-31 x
// 0-15), opened in the editor from the ROM window.
class CheckAreaTest : public ::testing::Test {
protected:
    CheckAreaTest() {
        testing::AreaRecordsBuilder area = testing::CleanArea();
        area.Sprites.push_back({20, 40, 3, {}});
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile(testing::AreaObjectFileName, testing::ObjectFile({{5, 0, 2, 3, 5, 1}}))
            .AddFile(testing::AreaHeaderFileName, area.HeaderFile());
        testing::AddGraphicsFiles(root, tools::BuildSampleGraphics());
        Image = testing::WriteRomImage(rom, root).Image;
    }
    ~CheckAreaTest() override { EXPECT_TRUE(prompts.AllAnswered()); }

    void SetUp() override {
        program.LoadRomWindow.LoadRom(rom, "test.nds");
        Child<QListWidget>(program.LoadRomWindow, "lstLevels")->setCurrentRow(0);
        program.LoadRomWindow.LevelsDblClick();
        ASSERT_TRUE(Editor().isVisible());
        QApplication::processEvents();
    }

    editor::frmLevelEdit& Editor() { return program.LevelEditWindow; }
    QListWidget* Findings() { return Child<QListWidget>(program.CheckAreaWindow, "lstFindings"); }

    testing::TempDir dir;
    std::filesystem::path rom = dir / "test.nds";
    std::vector<std::uint8_t> Image;
    testing::ScriptedPrompter prompts;
    app::Program program{testing::WriteDefinitions(dir.Path(), "[0]\n5=Ground Block\n"), prompts, [] {}};
};

TEST_F(CheckAreaTest, TheWindowListsTheFindingsAndFollowsTheDocument) {
    Child<QAction>(Editor(), "mnuCheckArea")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(program.CheckAreaWindow.isVisible());
    EXPECT_EQ(Lines(Findings()), std::vector<std::string>{"Sprite 2 lies in no zone"});

    // Moved into the zone, the sprite is no fault any more; moved back (undone), it is again.
    Editor().MoveItemBy(ItemKind::Sprite, 2, -20, 0);
    EXPECT_EQ(Lines(Findings()), std::vector<std::string>{NoProblemsText});
    Child<QAction>(Editor(), "mnuUndo")->trigger();
    EXPECT_EQ(Lines(Findings()), std::vector<std::string>{"Sprite 2 lies in no zone"});

    // Hidden by Close; shown again, it runs the checks on the area as it is then.
    Child<QPushButton>(program.CheckAreaWindow, "cmdClose")->click();
    EXPECT_FALSE(program.CheckAreaWindow.isVisible());
    Editor().MoveItemBy(ItemKind::Sprite, 2, -20, 0);
    Child<QAction>(Editor(), "mnuCheckArea")->trigger();
    EXPECT_EQ(Lines(Findings()), std::vector<std::string>{NoProblemsText});
}

TEST_F(CheckAreaTest, DoubleClickingALineSelectsItsItemInTheEditor) {
    ASSERT_EQ(Editor().CurrentEditor(), ItemKind::Object);
    Child<QAction>(Editor(), "mnuCheckArea")->trigger();
    QApplication::processEvents();
    QListWidget* list = Findings();
    DoubleClickLine(list, 0);
    EXPECT_EQ(Editor().CurrentEditor(), ItemKind::Sprite);
    EXPECT_EQ(Editor().SelectedItems(), std::vector<std::int16_t>{2});

    // "No problems found." names no item: nothing changes.
    Editor().MoveItemBy(ItemKind::Sprite, 2, -20, 0);
    Editor().ChangeEditor(ItemKind::Object);
    DoubleClickLine(list, 0);
    EXPECT_EQ(Editor().CurrentEditor(), ItemKind::Object);

    // A line about the settings asks for the Area Settings dialog.
    int settingsAsked = 0;
    QObject::connect(&Editor(), &editor::frmLevelEdit::AreaSettingsRequested,
                     [&settingsAsked] { ++settingsAsked; });
    Level level = program.TheSession.Document.TheLevel();
    level.HeaderBytes.RawBytes()[level.HeaderBytes.Block(0).Offset] = 9;  // the start entrance id
    program.TheSession.Document.Adopt(level);
    ASSERT_EQ(Lines(list), std::vector<std::string>{"Settings: the start entrance id 9 names no entrance"});
    DoubleClickLine(list, 0);
    EXPECT_EQ(settingsAsked, 1);
    EXPECT_EQ(Editor().CurrentEditor(), ItemKind::Object);
}

TEST_F(CheckAreaTest, SavingAnAreaWithFindingsAsksFirst) {
    Editor().MoveItemBy(ItemKind::Object, 1, 1, 0);
    const widgets::Prompt question = testing::SaveQuestionPrompt({"Sprite 2 lies in no zone"});

    prompts.Expect(question, PromptButton::Cancel);
    EXPECT_FALSE(Editor().SaveLevel());
    EXPECT_EQ(tools::ReadFileBytes(rom), Image);
    EXPECT_TRUE(Editor().HasModified());

    prompts.Expect(question, PromptButton::SaveAnyway);
    prompts.Expect(
        {SaveSuccessMessage(program.TheSession.Document.TheLevel(), program.TheSession.TheRom),
         widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Information},
        PromptButton::Ok);
    Child<QAction>(Editor(), "mnuSaveLevel")->trigger();
    EXPECT_NE(tools::ReadFileBytes(rom), Image);
    EXPECT_FALSE(Editor().HasModified());

    // Unchanged, it has nothing to write: the save asks nothing, whatever the checks find.
    prompts.Expect({NothingToSaveMessage, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                    widgets::PromptIcon::Information},
                   PromptButton::Ok);
    Editor().SaveLevel();

    // With the fault mended the save asks nothing.
    Editor().MoveItemBy(ItemKind::Sprite, 2, -20, 0);
    prompts.Expect(
        {SaveSuccessMessage(program.TheSession.Document.TheLevel(), program.TheSession.TheRom),
         widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Information},
        PromptButton::Ok);
    EXPECT_TRUE(Editor().SaveLevel());
}

TEST_F(CheckAreaTest, TheSaveQuestionNamesTheFirstTwelveFindingsAndCountsTheRest) {
    Level level = program.TheSession.Document.TheLevel();
    level.LevelSprites.resize(15, level.LevelSprites[1]);  // sprites 2 to 15 outside the zone
    program.TheSession.Document.Adopt(level);
    Editor().MoveItemBy(ItemKind::Object, 1, 1, 0);
    std::string text = "Check Area found problems that may break this area in the game:";
    for (int sprite = 2; sprite <= 13; ++sprite)
        text += "\nSprite " + std::to_string(sprite) + " lies in no zone";
    text += "\n... and 2 more, which Edit > Check Area lists.\n\nSave anyway?";
    prompts.Expect({text, widgets::AppTitle, widgets::PromptButtons::SaveAnywayCancel, PromptButton::Cancel,
                    widgets::PromptIcon::Warning},
                   PromptButton::Cancel);
    EXPECT_FALSE(Editor().SaveLevel());
    EXPECT_EQ(tools::ReadFileBytes(rom), Image);
}

}  // namespace
}  // namespace tessary::dialogs
