// Window tests of finding and replacing: Find selects the matches and says how many, F3 and
// Shift+F3 step through them and wrap, Select Same Type, Replace as one step that Undo takes back
// to the byte, a refused replacement, and the matches of every area opening their area.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <functional>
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

// Sets tile 1 alone and leaves every other condition of the query at its default, so against this
// fixture's first area tile 1 of 5 finds objects 1, 3 and 4.
ItemQuery ObjectsOfTile1(std::uint8_t tile1) {
    ItemQuery query;
    query.Kind = ItemKind::Object;
    query.Tile1 = tile1;
    return query;
}
// The same for the change: what is not set here stays as the matched item has it. That is why
// giving tile 1 of 7 to objects that already have 7 counts as no change.
ItemReplacement NewTile1(std::uint8_t tile1) {
    ItemReplacement replacement;
    replacement.Tile1 = tile1;
    return replacement;
}

// Two areas: the first with objects of types 5/0 (three) and 7/1, sprites of type 20 (two, their
// Direction field left and right) and 31, entrances of types 0 (two) and 3; the second with one object of
// type 7/1.
class FindTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the program exists before the ROM image is on disk;
    // nothing reads the image until SetUp. The clean area brings sprite 1 of type 20 and entrance
    // 1 of type 0, and the records added here are numbered after them, which is where the item
    // numbers expected in the tests come from.
    FindTest() {
        testing::AreaRecordsBuilder area = testing::CleanArea();
        area.Add(RecordKind::Entrance, {{"x", 64}, {"y", 48}, {"id", 1}, {"type", 3}});
        area.Add(RecordKind::Entrance, {{"x", 96}, {"y", 48}, {"id", 2}, {"type", 0}});
        area.Sprites.push_back({31, 10, 2, {}});
        // The last byte is 1, so nybble 12 is 1 and the Direction field reads "right"; sprite 1
        // has 0 there and reads "left".
        area.Sprites.push_back({20, 200, 3, {0, 0, 0, 0, 0, 1}});
        testing::AreaRecordsBuilder second = testing::CleanArea();
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile(testing::AreaObjectFileName,
                     testing::ObjectFile(
                         {{5, 0, 2, 3, 1, 1}, {7, 1, 4, 3, 1, 1}, {5, 0, 300, 9, 1, 1}, {5, 0, 8, 8, 1, 1}}))
            .AddFile(testing::AreaHeaderFileName, area.HeaderFile())
            .AddFile("A01_2_bgdat.bin", testing::ObjectFile({{7, 1, 40, 5, 1, 1}}))
            .AddFile("A01_2.bin", second.HeaderFile());
        // The folder tree has to be complete before the image is written from it.
        testing::AddGraphicsFiles(root, tools::BuildSampleGraphics());
        testing::WriteRomImage(rom, root);
    }
    // Checks after each test, even one that an ASSERT ended early, that no expected prompt was
    // left unasked.
    ~FindTest() override { EXPECT_TRUE(prompts.AllAnswered()); }

    // The opening is here and not in the constructor because ASSERT_TRUE returns from its
    // function, which a constructor does not allow. Row 0 is the first area, the one whose
    // objects, sprites and entrances the tests count on.
    void SetUp() override {
        program.LoadRomWindow.LoadRom(rom, "test.nds");
        Child<QListWidget>(program.LoadRomWindow, "lstLevels")->setCurrentRow(0);
        program.LoadRomWindow.LevelsDblClick();
        ASSERT_TRUE(Editor().isVisible());
        QApplication::processEvents();
    }

    editor::frmLevelEdit& Editor() { return program.LevelEditWindow; }
    frmFind& Find() { return program.FindWindow; }
    std::string Status() { return Child<QLabel>(Editor(), "stbStatusText")->text().toStdString(); }
    // Processing the events lets queued work, such as repaints and layout, finish before the test
    // looks at the windows.
    void Trigger(const char* action) {
        Child<QAction>(Editor(), action)->trigger();
        QApplication::processEvents();
    }
    // The Find window for objects of tile 1 `tile1` (and tile 2 `tile2`).
    void AskForObjects(int tile1, std::optional<int> tile2 = std::nullopt) {
        // The page's enum value doubles as the index in the combo box, so the two must keep the
        // same order.
        Child<QComboBox>(Find(), "cboFindKind")->setCurrentIndex(static_cast<int>(FindPage::Object));
        Child<QSpinBox>(Find(), "spnTile1")->setValue(tile1);
        // Unchecks the box when no tile 2 is given, so a condition from an earlier query in the
        // same window does not linger. A tile 2 of 0 is a real condition, since has_value, not the
        // number, decides.
        Child<QCheckBox>(Find(), "chkTile2")->setChecked(tile2.has_value());
        if (tile2) Child<QSpinBox>(Find(), "spnTile2")->setValue(*tile2);
    }

    // The order of these members matters: the path is made from the directory, and the program is
    // given the prompter and a definitions file inside the directory. Members are destroyed in
    // reverse, so the program goes first and the directory last.
    testing::TempDir dir;
    std::filesystem::path rom = dir / "test.nds";
    testing::ScriptedPrompter prompts;
    app::Program program{
        testing::WriteDefinitions(
            dir.Path(),
            "[0]\n5=Ground Block\n[SpriteFields 20]\nfield1=list,12,name=Direction,values=0:left;1:right\n"),
        prompts, [] {}};
};

TEST_F(FindTest, FindSelectsTheMatchesInTheirModeAndSaysHowMany) {
    Trigger("mnuFind");
    ASSERT_TRUE(Find().isVisible());
    struct Case {
        FindPage Page;
        int Value;
        ItemKind Kind;
        std::vector<std::int16_t> Selected;
        std::string Status;
        // More of the form filled in after the page and the value.
        std::function<void()> More = [] {};
    };
    // Returns a step to run later, when the case's sprite type is already in the form; Direction
    // is defined for type 20 only. The value may be a name or a number: "right" finds sprite 3,
    // while "0" stands for left and finds sprite 1.
    const auto field = [this](const char* name, const char* value) {
        return [this, name, value] {
            QComboBox* fields = Child<QComboBox>(Find(), "cboField");
            fields->setCurrentIndex(fields->findText(name));
            Child<QLineEdit>(Find(), "txtFieldValue")->setText(value);
        };
    };
    // Nybbles count from 1, so number 12 is the low half of the sixth byte. Index 0 takes the box
    // off the Direction entry that the cases before it chose, because the window is shared by all
    // cases and a leftover Direction of 0 would contradict nybble 12 at 1.
    const auto nybble = [this](int number, int value) {
        return [this, number, value] {
            Child<QComboBox>(Find(), "cboField")->setCurrentIndex(0);
            Child<QCheckBox>(Find(), "chkNybble")->setChecked(true);
            Child<QSpinBox>(Find(), "spnNybble")->setValue(number);
            Child<QSpinBox>(Find(), "spnNybbleValue")->setValue(value);
        };
    };
    // Item numbers in the expected selections start at 1 and follow the order of the records, so
    // tile 1 of 5 gives objects 1, 3 and 4, with the 7/1 object as number 2.
    const Case cases[] = {
        {FindPage::Object, 5, ItemKind::Object, {1, 3, 4}, "3 matches"},
        {FindPage::Sprite, 31, ItemKind::Sprite, {2}, "1 match"},
        // None: the selection stays as it was.
        {FindPage::Sprite, 99, ItemKind::Object, {2}, "No matches"},
        {FindPage::Entrance, 0, ItemKind::Entrance, {1, 3}, "2 matches"},
        // By a settings field of the type's, by name; by a nybble; an entrance type by number.
        {FindPage::Sprite, 20, ItemKind::Sprite, {3}, "1 match", field("Direction", "right")},
        {FindPage::Sprite, 20, ItemKind::Sprite, {1}, "1 match", field("Direction", "0")},
        {FindPage::Sprite, 20, ItemKind::Sprite, {3}, "1 match", nybble(12, 1)},
        {FindPage::Entrance,
         3,
         ItemKind::Entrance,
         {2},
         "1 match",
         [this] { Child<QComboBox>(Find(), "cboEntranceType")->setEditText("3"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status + " " + std::to_string(c.Value));
        // Each case starts from object 2 in object mode, so a result left over from the case
        // before cannot pass for a new one. The case without matches expects exactly this state
        // back.
        Editor().ChangeEditor(ItemKind::Object);
        Editor().SelectItems(ItemKind::Object, {2});
        Child<QComboBox>(Find(), "cboFindKind")->setCurrentIndex(static_cast<int>(c.Page));
        if (c.Page == FindPage::Object) AskForObjects(c.Value);
        if (c.Page == FindPage::Sprite) Child<QSpinBox>(Find(), "spnSpriteType")->setValue(c.Value);
        if (c.Page == FindPage::Entrance) {
            QComboBox* types = Child<QComboBox>(Find(), "cboEntranceType");
            // Picks the entry by the type number stored as its data, not by its text or position.
            // The last case then types "3" over it to cover the editable text.
            types->setCurrentIndex(types->findData(c.Value));
        }
        c.More();
        QTest::mouseClick(Child<QPushButton>(Find(), "cmdFind"), Qt::LeftButton);
        EXPECT_EQ(Editor().CurrentEditor(), c.Kind);
        EXPECT_EQ(Editor().SelectedItems(), c.Selected);
        EXPECT_EQ(Status(), c.Status);
    }

    // Return in a box finds, as a dialog's default button does.
    Child<QComboBox>(Find(), "cboFindKind")->setCurrentIndex(static_cast<int>(FindPage::Object));
    AskForObjects(5);
    // Leaving object mode first makes the next check mean something: only a find that really ran
    // can bring the editor back to objects.
    Editor().ChangeEditor(ItemKind::Sprite);
    QTest::keyClick(Child<QSpinBox>(Find(), "spnTile1"), Qt::Key_Return);
    EXPECT_EQ(Editor().CurrentEditor(), ItemKind::Object);
    EXPECT_EQ(Status(), "3 matches");
}

TEST_F(FindTest, FindNextAndPreviousStepThroughTheMatchesAndWrap) {
    EXPECT_FALSE(Child<QAction>(Editor(), "mnuFindNext")->isEnabled());
    // Finding selects all three matches and leaves no single one current, so the first step
    // forward lands on object 1 and not on object 3.
    ASSERT_EQ(Editor().FindAndSelect(ObjectsOfTile1(5)), 3U);
    EXPECT_TRUE(Child<QAction>(Editor(), "mnuFindNext")->isEnabled());
    EXPECT_TRUE(Child<QAction>(Editor(), "mnuFindNext")->shortcuts().contains(QKeySequence(Qt::Key_F3)));
    // The matches are 1, 3 and 4. Going forward from 4 wraps to 1, and going back from 1 wraps to
    // 4; the last step ends on object 3, the second match, hence "Match 2 of 3" below.
    const std::vector<std::pair<const char*, std::int16_t>> steps = {
        {"mnuFindNext", 1}, {"mnuFindNext", 3},     {"mnuFindNext", 4},
        {"mnuFindNext", 1}, {"mnuFindPrevious", 4}, {"mnuFindPrevious", 3}};
    for (const auto& [action, selected] : steps) {
        SCOPED_TRACE(std::string(action) + " " + std::to_string(selected));
        Trigger(action);
        EXPECT_EQ(Editor().SelectedItems(), std::vector<std::int16_t>{selected});
    }
    EXPECT_EQ(Status(), "Match 2 of 3");
    // Object 3 lies at unit 300, far right of the first screen: stepping to it scrolls there, and
    // stepping back to object 1 scrolls home.
    auto* horizontal = Child<QScrollBar>(Editor(), "hscScroller");
    Trigger("mnuFindPrevious");
    ASSERT_EQ(Editor().SelectedItems(), std::vector<std::int16_t>{1});
    EXPECT_EQ(horizontal->value(), 0);
    Trigger("mnuFindNext");
    ASSERT_EQ(Editor().SelectedItems(), std::vector<std::int16_t>{3});
    EXPECT_GT(horizontal->value(), 0);

    // The keys work in the Find window as well.
    Trigger("mnuFind");
    Find().activateWindow();
    // Qt fires a window's shortcuts only while that window is active, so the key presses have to
    // wait for the activation, which may arrive later than the request.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Find()));
    QTest::keyClick(&Find(), Qt::Key_F3);
    EXPECT_EQ(Editor().SelectedItems(), std::vector<std::int16_t>{4});
    QTest::keyClick(&Find(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Editor().SelectedItems(), std::vector<std::int16_t>{3});
}

TEST_F(FindTest, SelectSameTypeSelectsEveryItemOfTheSelectedOnesType) {
    struct Case {
        ItemKind Kind;
        std::int16_t Chosen;
        std::vector<std::int16_t> Selected;
    };
    // The type alone decides: object 4 is 5/0 and brings 1 and 3, and sprite 3 brings sprite 1
    // although their Direction differs. Object 2 is the only 7/1 in this area, so it stays
    // selected by itself.
    const Case cases[] = {
        {ItemKind::Object, 4, {1, 3, 4}},
        {ItemKind::Object, 2, {2}},
        {ItemKind::Sprite, 3, {1, 3}},
        {ItemKind::Entrance, 3, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Kind)) + " " + std::to_string(c.Chosen));
        Editor().ChangeEditor(c.Kind);
        Editor().SelectItems(c.Kind, {c.Chosen});
        Trigger("mnuContextSelectSameType");
        EXPECT_EQ(Editor().CurrentEditor(), c.Kind);
        EXPECT_EQ(Editor().SelectedItems(), c.Selected);
    }
}

TEST_F(FindTest, ReplaceChangesEveryMatchInOneStepThatUndoTakesBack) {
    // A copy, not a reference, because the document's level changes below and is compared with
    // this state after the undo.
    const Level original = program.TheSession.Document.TheLevel();
    Trigger("mnuReplace");
    ASSERT_TRUE(Find().isVisible());
    ASSERT_TRUE(Find().IsReplacing());
    // Tile 2 is asked for as 0, so the query is the full type 5/0.
    AskForObjects(5, 0);
    Child<QCheckBox>(Find(), "chkNewTile1")->setChecked(true);
    Child<QSpinBox>(Find(), "spnNewTile1")->setValue(9);
    QTest::mouseClick(Child<QPushButton>(Find(), "cmdReplace"), Qt::LeftButton);
    const Level& level = program.TheSession.Document.TheLevel();
    // The vector counts from 0 while the editor counts from 1: indexes 0, 2 and 3 are objects 1, 3
    // and 4.
    for (const std::size_t i : {0U, 2U, 3U}) EXPECT_EQ(level.LevelObjects[i].Tile1, 9);
    EXPECT_EQ(level.LevelObjects[1].Tile1, 7);
    EXPECT_EQ(Editor().SelectedItems(), (std::vector<std::int16_t>{1, 3, 4}));
    EXPECT_EQ(Child<QLabel>(Find(), "lblMessage")->text().toStdString(), "3 items changed");
    Trigger("mnuUndo");
    EXPECT_EQ(program.TheSession.Document.TheLevel(), original);
    // One undo has emptied the history, which shows that the three changes were a single step.
    EXPECT_FALSE(program.TheSession.Document.CanUndo());
    EXPECT_FALSE(Editor().HasModified());
    // A replacement that leaves every match as it is makes no step.
    EXPECT_EQ(Editor().ReplaceItems(ObjectsOfTile1(7), NewTile1(7)), 0U);
    EXPECT_FALSE(program.TheSession.Document.CanUndo());
}

TEST_F(FindTest, ReplaceSetsASettingsFieldOfEveryMatchingSprite) {
    Trigger("mnuReplace");
    Child<QComboBox>(Find(), "cboFindKind")->setCurrentIndex(static_cast<int>(FindPage::Sprite));
    Child<QSpinBox>(Find(), "spnSpriteType")->setValue(20);
    QComboBox* fields = Child<QComboBox>(Find(), "cboSetField");
    fields->setCurrentIndex(fields->findText("Direction"));
    Child<QLineEdit>(Find(), "txtSetFieldValue")->setText("right");
    QTest::mouseClick(Child<QPushButton>(Find(), "cmdReplace"), Qt::LeftButton);
    // Sprite 3 already faced right: one item changed, its low nybble only.
    const Level& level = program.TheSession.Document.TheLevel();
    EXPECT_EQ(Child<QLabel>(Find(), "lblMessage")->text().toStdString(), "1 item changed");
    // Indexes 0 and 2 are the sprites of type 20. "right" is value 1 in nybble 12, so both end
    // with a last byte of 1 and the rest at 0.
    for (const std::size_t i : {0U, 2U})
        EXPECT_EQ(level.LevelSprites[i].OtherBytes, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 1}));
    // Sprite 2 is of type 31, outside the query, and keeps its zero bytes.
    EXPECT_EQ(level.LevelSprites[1].OtherBytes, (std::array<std::uint8_t, 6>{}));
}

TEST_F(FindTest, ARefusedReplacementIsShownAndChangesNothing) {
    const Level original = program.TheSession.Document.TheLevel();
    // A sprite type for objects: the core refuses it, and its message is what the user sees.
    const ItemQuery query = ObjectsOfTile1(5);
    ItemReplacement replacement;
    replacement.SpriteType = 21;
    std::string message;
    try {
        // Provokes the refusal directly, on the same level, matches and replacement, to learn the
        // core's message. The prompt expected below then follows the core's wording without
        // repeating it here.
        MakeReplaceEdit(original, program.TheSession.Defs, FindItems(original, query), replacement);
    } catch (const EditError& error) {
        message = error.what();
    }
    // If the core did not refuse, there is no message to expect, and the test stops here.
    ASSERT_FALSE(message.empty());
    prompts.Expect(
        {message, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Warning},
        PromptButton::Ok);
    // The prompt has to be scripted before this call, which asks it while running. A refusal
    // returns 0, as a replacement without effect does.
    EXPECT_EQ(Editor().ReplaceItems(query, replacement), 0U);
    EXPECT_EQ(program.TheSession.Document.TheLevel(), original);
    EXPECT_FALSE(program.TheSession.Document.CanUndo());
}

TEST_F(FindTest, EveryAreaListsTheMatchesAndADoubleClickOpensTheArea) {
    Trigger("mnuFind");
    Child<QCheckBox>(Find(), "chkEveryArea")->setChecked(true);
    // Type 7/1 occurs once in each area: object 2 of the first and the single object of the
    // second. That gives two rows, with row 1 for the second area and its object at (40, 5).
    AskForObjects(7, 1);
    QTest::mouseClick(Child<QPushButton>(Find(), "cmdFind"), Qt::LeftButton);
    auto* list = Child<QTreeWidget>(Find(), "lstAreaMatches");
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(Find().AreaMatches()[1].ObjectFileName, "A01_2_bgdat.bin");
    EXPECT_EQ(list->topLevelItem(1)->text(2).toStdString(), "(40, 5)");
    // The open area has unsaved changes: the guard asks first.
    Editor().MoveItemBy(ItemKind::Object, 1, 1, 0);
    // Expected before the area is opened, because the guard asks during that call. The answer No
    // lets the opening go on.
    prompts.Expect(testing::OpenGuardPrompt, PromptButton::No);
    Find().OpenAreaMatch(1);
    EXPECT_EQ(program.TheSession.Document.TheLevel().ObjectFileIndex,
              Find().AreaMatches()[1].ObjectFileIndex);
    EXPECT_EQ(Editor().CurrentEditor(), ItemKind::Object);
    // Numbering starts again in each area, so the match is object 1 here.
    EXPECT_EQ(Editor().SelectedItems(), std::vector<std::int16_t>{1});
}

}  // namespace
}  // namespace tessary::dialogs
