// Window tests of the area and the ROM as files: File > Export Area... and Import Area... (the
// area's JSON carried into another ROM, one undoable step, bad files refused) and Save ROM As...
// (the new file written, the old one untouched, the editing going on in the new one).
#include <gtest/gtest.h>

#include <QAction>
#include <QStandardPaths>
#include <QWindow>
#include <nlohmann/json.hpp>

#include "core/edit/LevelJson.h"
#include "gui/widgets/RomFiles.h"
#include "support/AreaFiles.h"
#include "support/EditorFixture.h"

namespace tessary::testing {
namespace {

using widgets::PromptButton;

// Both the refused imports and the refused saves expect this box, so a case supplies only its
// text.
widgets::Prompt ErrorPrompt(const std::string& text) {
    return {text, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Error};
}

// Plain quotes around the path as it stands. Streaming a path would also quote it, but would
// escape any quotes and backslashes in it, and the text would no longer match the message.
std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// An area whose header has the game's block table, with settings, entrances and sprites that
// differ from one `seed` to another.
EditorArea TabledArea(std::uint8_t seed, std::size_t entrances, std::vector<SpriteRecord> sprites,
                      std::vector<ObjectRecord> objects) {
    // Block 0 is one record of 0x20 bytes, block 5 holds 0x14 bytes for each entrance and block 6
    // the sprites. The entrances' seed lies 0x40 above the area's, so FirstArea uses 0x10 and 0x50
    // and SecondArea 0x30 and 0x70, with no seed used twice.
    AreaBlocks blocks;
    blocks[0] = PatternRecords(1, 0x20, seed);
    blocks[5] = PatternRecords(entrances, 0x14, static_cast<std::uint8_t>(seed + 0x40));
    blocks[6] = SpriteBlock(sprites);
    EditorArea area;
    area.Objects = std::move(objects);
    area.HeaderFile = AreaHeaderFile(blocks);
    return area;
}

// Two entrances, two sprites and three objects. The bad sprite test relies on the sprite count:
// the one it appends is reported as Sprite 3.
EditorArea FirstArea() {
    return TabledArea(0x10, 2, {{94, 12, 5, {}}, {1, 3, 4, {0, 1, 2, 3, 4, 5}}},
                      {{5, 0, 2, 3, 5, 1}, {1, 1, 10, 4, 3, 2}, {3, 0, 20, 20, 4, 4}});
}

// Three entrances, one sprite and one object: every count differs from FirstArea's, so an import
// between the two has to resize the lists and not just overwrite records.
EditorArea SecondArea() {
    return TabledArea(0x30, 3, {{2, 6, 3, {}}}, {{2, 0, 12, 12, 2, 2}});
}

// The export without what names the ROM's files (their places differ from ROM to ROM).
nlohmann::ordered_json AreaContent(nlohmann::ordered_json json) {
    // The parameter is a copy, so the caller's JSON keeps its keys. Erasing a key that is absent
    // does nothing.
    for (const char* key : {"level", "objectFile", "headerFile"}) json.erase(key);
    return json;
}

class AreaFilesTest : public EditorFixture {
protected:
    void SetUp() override {
        // Test mode has to be on before the list is cleared, so that any standard location Qt is
        // asked for from here on is a test one and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        widgets::ClearRecentRoms();
    }
    void TearDown() override {
        // SaveRomAs puts its target at the front of the recent ROMs. Clearing them here keeps
        // paths in this test's folder from staying listed.
        widgets::ClearRecentRoms();
        EditorFixture::TearDown();
    }

    // Converts whatever the session holds at the moment of the call, so a result that must outlive
    // a change of area or ROM has to be stored first.
    nlohmann::ordered_json Exported() const {
        return LevelToJson(TheSession.Document.TheLevel(), TheSession.TheRom, Defs);
    }
};

TEST_F(AreaFilesTest, AnExportedAreaImportsIntoAnotherRomAsOneStepThatUndoTakesBack) {
    OpenArea(FirstArea());
    const std::filesystem::path file = Dir / "carried.json";
    ASSERT_TRUE(Editor->ExportArea(QString::fromStdString(file.string())));
    EXPECT_EQ(StatusText(), "Area exported to " + file.string());
    // The file is compared byte for byte with the JSON text, so line ends and a final newline
    // count too.
    EXPECT_EQ(tools::ReadFileBytes(file), [&] {
        const std::string text = JsonText(Exported());
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }());
    // Taken before ReopenArea, after which Exported() describes the second area.
    const nlohmann::ordered_json first = Exported();

    ReopenArea(SecondArea());
    const Level opened = TheSession.Document.TheLevel();
    // If both areas exported alike, the comparison after the import would hold even when nothing
    // had been imported.
    ASSERT_NE(AreaContent(Exported()), AreaContent(first));
    // The answer is queued before the trigger because the menu item asks for the file while
    // trigger() is still running.
    Prompts.ExpectOpenFile(widgets::OpenFileResult{file, "carried.json"});
    Child<QAction>(*Editor, "mnuImportArea")->trigger();
    ASSERT_EQ(Prompts.FileRequests.size(), 1u);
    EXPECT_EQ(Prompts.FileRequests[0].Title, "Import Area");

    EXPECT_EQ(AreaContent(Exported()), AreaContent(first));
    EXPECT_EQ(TheSession.Document.StepCount(), 1u);
    EXPECT_EQ(TheSession.Document.UndoText(), "Import Area");
    EXPECT_TRUE(Editor->isWindowModified());
    EXPECT_EQ(StatusText(), "Area imported from " + file.string());

    Child<QAction>(*Editor, "mnuUndo")->trigger();
    EXPECT_EQ(TheSession.Document.TheLevel(), opened);
    EXPECT_EQ(TheSession.Document.TheLevel().HeaderBytes.Bytes(), opened.HeaderBytes.Bytes());
    // Undoing the single step leads back to the level as opened, which counts as unmodified.
    EXPECT_FALSE(Editor->HasModified());
}

TEST_F(AreaFilesTest, ExportSuggestsTheObjectFilesNameBesideTheRom) {
    OpenArea(FirstArea());
    EXPECT_EQ(Editor->SuggestedAreaFile().toStdString(), (Dir / "A01_1_bgdat.json").string());
}

TEST_F(AreaFilesTest, AFileThatCannotBeImportedIsToldAndChangesNothing) {
    OpenArea(FirstArea());
    // Starts from a valid export and copies its first sprite to the end, so the type of -1 is the
    // only fault the import can find.
    nlohmann::ordered_json badSprite = Exported();
    badSprite["sprites"].push_back(badSprite["sprites"][0]);
    badSprite["sprites"].back()["type"] = -1;
    nlohmann::ordered_json noHeader = Exported();
    noHeader.erase("header");
    struct Case {
        const char* Name;
        std::optional<std::string> Text;  // nothing: no file
        std::string Fault;
    };
    // The "twice" case is written as raw text because a JSON object built in code holds a key only
    // once.
    const Case cases[] = {
        {"missing", std::nullopt, " could not be read."},
        {"twice", R"({"header": {}, "header": {}})",
         " is not valid JSON: the key \"header\" appears twice in one object"},
        {"array", "[1, 2]",
         " cannot be imported: the file must hold a JSON object like the one dump prints, not an array"},
        {"noheader", noHeader.dump(), " cannot be imported: the file: header is missing"},
        {"badsprite", badSprite.dump(),
         " cannot be imported: "
         "Sprite 3: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end "
         "the level's sprite list, not -1."},
    };
    // All cases run in one session and are compared with this one level, so a change left behind
    // by one refused file also shows in the cases after it.
    const Level opened = TheSession.Document.TheLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::filesystem::path file = Dir / (std::string(c.Name) + ".json");
        if (c.Text) tools::WriteFileBytes(file, std::vector<std::uint8_t>(c.Text->begin(), c.Text->end()));
        Prompts.Expect(ErrorPrompt("The file " + Quoted(file) + c.Fault), PromptButton::Ok);
        EXPECT_FALSE(Editor->ImportArea(QString::fromStdString(file.string())));
        EXPECT_EQ(TheSession.Document.TheLevel(), opened);
        EXPECT_EQ(TheSession.Document.StepCount(), 0u);
    }
}

TEST_F(AreaFilesTest, SaveRomAsWritesTheNewFileAndGoesOnEditingThereLeavingTheOldOne) {
    OpenArea(FirstArea());
    QAction* item = Child<QAction>(*Editor, "mnuSaveRomAs");
    EXPECT_TRUE(item->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    Editor->MoveItemBy(ItemKind::Object, 1, 1, 0);
    const Level edited = TheSession.Document.TheLevel();
    const std::vector<std::uint8_t> oldBytes = tools::ReadFileBytes(RomPath);
    // The move so far exists only in the document; the ROM on disk is still the one that was
    // built.
    ASSERT_EQ(oldBytes, Built.Image);

    const std::filesystem::path copy = Dir / "release.nds";
    ASSERT_TRUE(Editor->SaveRomAs(QString::fromStdString(copy.string())));
    EXPECT_EQ(tools::ReadFileBytes(RomPath), oldBytes);
    EXPECT_EQ(TheSession.TheRom.RomPath, copy);
    EXPECT_FALSE(Editor->HasModified());
    // The saved copy starts a new history: the edit stays in the level but is no longer a step to
    // undo.
    EXPECT_EQ(TheSession.Document.StepCount(), 0u);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects, edited.LevelObjects);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelName, AreaLevelName);
    EXPECT_TRUE(Editor->windowTitle().contains("release.nds"));
    ASSERT_FALSE(widgets::RecentRoms().isEmpty());
    EXPECT_EQ(widgets::RecentRoms().front().toStdString(), copy.string());

    // The copy holds the edit, read afresh from its file.
    Rom written;
    LoadRomFileSystem(written, copy);
    LevelDocument reread(written, Defs);
    reread.Open(FindRomFile(written, AreaObjectFileName).value(), AreaLevelName);
    EXPECT_EQ(reread.TheLevel().LevelObjects, edited.LevelObjects);

    // A save now goes into the new file; the old one stays as it was.
    Editor->MoveItemBy(ItemKind::Object, 2, 0, 1);
    ExpectSaveQuestion();
    // The message is built after the second move and before the save, from a session whose ROM is
    // already the new file.
    Prompts.Expect({SaveSuccessMessage(TheSession.Document.TheLevel(), TheSession.TheRom), widgets::AppTitle,
                    widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Information},
                   PromptButton::Ok);
    ASSERT_TRUE(Editor->SaveLevel());
    EXPECT_EQ(tools::ReadFileBytes(RomPath), oldBytes);
    EXPECT_NE(tools::ReadFileBytes(copy), tools::ReadFileBytes(RomPath));
}

// With no edit to write, the copy must equal the built image byte for byte, and the session still
// moves on to it.
TEST_F(AreaFilesTest, SaveRomAsOfAnUnchangedAreaWritesTheRomAsItIs) {
    OpenArea(FirstArea());
    const std::filesystem::path copy = Dir / "same.nds";
    ASSERT_TRUE(Editor->SaveRomAs(QString::fromStdString(copy.string())));
    EXPECT_EQ(tools::ReadFileBytes(copy), Built.Image);
    EXPECT_EQ(tools::ReadFileBytes(RomPath), Built.Image);
    EXPECT_EQ(TheSession.TheRom.RomPath, copy);
}

TEST_F(AreaFilesTest, SaveRomAsThatFailsKeepsTheOldRomAndTheEdits) {
    OpenArea(FirstArea());
    Editor->MoveItemBy(ItemKind::Object, 1, 1, 0);
    const Level edited = TheSession.Document.TheLevel();
    // The parent folder is never created, so the copy fails with the system's own error, which
    // ends the expected message.
    const std::filesystem::path nowhere = Dir / "no such folder" / "copy.nds";
    struct Case {
        const char* Name;
        std::filesystem::path Target;
        std::string Text;
    };
    const Case cases[] = {
        {"itself", RomPath,
         "The ROM cannot be saved as " + Quoted(RomPath) +
             ": that is the ROM being edited. Choose another file, or use Save Level."},
        {"unwritable", nowhere,
         "The ROM cannot be saved as " + Quoted(nowhere) + ":\nThe ROM " + RomPath.string() +
             " cannot be copied to " + nowhere.string() + " (No such file or directory)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Prompts.Expect(ErrorPrompt(c.Text), PromptButton::Ok);
        EXPECT_FALSE(Editor->SaveRomAs(QString::fromStdString(c.Target.string())));
        EXPECT_EQ(TheSession.TheRom.RomPath, RomPath);
        EXPECT_TRUE(Editor->HasModified());
        EXPECT_EQ(TheSession.Document.TheLevel(), edited);
        // Matters most for "itself": the refusal must come before the unsaved move is written into
        // the ROM being edited.
        EXPECT_EQ(tools::ReadFileBytes(RomPath), Built.Image);
        EXPECT_FALSE(std::filesystem::exists(nowhere));
    }
}

}  // namespace
}  // namespace tessary::testing
