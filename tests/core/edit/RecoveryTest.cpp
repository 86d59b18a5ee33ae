// Tests of the recovery file: every member of every kind of step through its bytes and back, the
// hash of an area's files, the record of a document's unsaved changes in its three forms and their
// recovery on a document freshly opened (the same level to the byte, the same steps to undo or
// redo), and the files and steps refused: cut short, damaged, not fitting the level.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/edit/LevelDocument.h"
#include "core/edit/Recovery.h"
#include "core/level/Level.h"
#include "rombuilder/RomBuilder.h"
#include "support/AreaFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

// Builds a RecordValues from its list of fields alone and leaves its second member empty. An empty
// list is allowed: the first zone and the path node in EditEveryWay are added with no field value
// given.
RecordValues Values(std::vector<RecordFieldValue> fields) {
    return {std::move(fields), std::nullopt};
}

// Every member of two steps is the same.
void ExpectSameStep(const LevelEdit& a, const LevelEdit& b) {
    // Merge keys are compared as well, so this helper suits steps read back from bytes. Steps
    // already recovered into a document carry a key of 0 and would differ from the originals that
    // had one.
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Items, b.Items);
    // The loop indexes both lists by the first one's size, so unequal sizes have to stop here.
    // ASSERT leaves only this function: the caller goes on to its next step.
    ASSERT_EQ(a.Objects.size(), b.Objects.size());
    for (std::size_t i = 0; i < a.Objects.size(); ++i) {
        EXPECT_EQ(a.Objects[i].Number, b.Objects[i].Number);
        EXPECT_EQ(a.Objects[i].Before, b.Objects[i].Before);
        EXPECT_EQ(a.Objects[i].After, b.Objects[i].After);
    }
    ASSERT_EQ(a.Sprites.size(), b.Sprites.size());
    for (std::size_t i = 0; i < a.Sprites.size(); ++i) {
        EXPECT_EQ(a.Sprites[i].Number, b.Sprites[i].Number);
        EXPECT_EQ(a.Sprites[i].Before, b.Sprites[i].Before);
        EXPECT_EQ(a.Sprites[i].After, b.Sprites[i].After);
    }
    EXPECT_EQ(a.Header, b.Header);
    EXPECT_EQ(a.RemovedObjects, b.RemovedObjects);
    EXPECT_EQ(a.InsertedObjects, b.InsertedObjects);
    EXPECT_EQ(a.RemovedSprites, b.RemovedSprites);
    EXPECT_EQ(a.InsertedSprites, b.InsertedSprites);
    EXPECT_EQ(a.Renumbered, b.Renumbered);
    EXPECT_EQ(a.RecordCountAfter, b.RecordCountAfter);
    EXPECT_EQ(a.Records, b.Records);
    EXPECT_EQ(a.AddedOrRemoved, b.AddedOrRemoved);
    EXPECT_EQ(a.MergeKey, b.MergeKey);
}

// The recovery file's checksum, FNV-1a 64 over every byte before it, for files made by hand.
void Reseal(std::vector<std::uint8_t>& bytes) {
    // Drops the old checksum, the last 8 bytes. The file must hold at least 8 bytes, or the
    // unsigned subtraction wraps to a huge size.
    bytes.resize(bytes.size() - 8);
    // The offset basis and the prime below are the standard ones of 64-bit FNV. The 1a form takes
    // the XOR before the multiplication, and the product is meant to wrap at 64 bits.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3ULL;
    // The low byte goes first: a hash of 0x0102030405060708 is appended as 08 07 06 05 04 03 02
    // 01.
    for (std::size_t i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(hash >> (8 * i)));
}

// An area of the game's layout in a ROM on disk (two objects, two sprites, entrances, views,
// zones and a path of nodes), opened in a document; Fresh() opens it again in another.
class RecoveryTest : public ::testing::Test {
protected:
    // The document is built on a ROM that holds nothing yet. Open fills that same ROM from disk at
    // the end of the constructor, once the file has been written, and only then opens the area in
    // the document.
    RecoveryTest() : Defs(testing::WriteDefinitions(Dir.Path(), "")), Document(TheRom, Defs) {
        testing::AreaBlocks blocks;
        blocks[0] = testing::PatternRecords(1, 0x20, 0x01);
        blocks[1] = testing::PatternRecords(1, 0x18, 0x11);
        blocks[2] = testing::PatternRecords(1, 0x14, 0x21);
        blocks[3] = testing::PatternRecords(1, 0x14, 0x31);
        blocks[4] = testing::PatternRecords(1, 0x14, 0x41);
        blocks[5] = testing::PatternRecords(3, 0x14, 0x51);
        // The two sprites differ in their settings: the first has six bytes of its own, the second
        // gives none. The tests reach them by numbers starting at 1, so type 94 is sprite 1.
        blocks[6] = testing::SpriteBlock({{94, 12, 5, {1, 2, 3, 4, 5, 6}}, {3, 40, 50, {}}});
        blocks[7] = testing::PatternRecords(2, 0x10, 0x61);
        blocks[8] = testing::PatternRecords(2, 0x0C, 0x71);
        blocks[9] = {7, 0xA1, 0, 0, 2, 0, 0xA2, 0xA3};
        blocks[10] = {1, 0xA1, 0, 0, 3, 0, 0xA2, 0xA3};
        blocks[11] = testing::PatternRecords(3, 0x10, 0x81);
        blocks[12] = testing::PatternRecords(2, 0x10, 0xC1);
        blocks[13] = testing::PatternRecords(1, 0x10, 0xE1);
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile("A01_1_bgdat.bin", testing::ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 30, 7, 1, 1}}))
            .AddFile("A01_1.bin", testing::AreaHeaderFile(blocks));
        tools::WriteFileBytes(Dir / "game.nds", tools::BuildRom(root).Image);
        Open(TheRom, Document);
    }

    // Reads the ROM from disk on each call. A second document therefore sees what Document has
    // saved, but none of its unsaved edits, which is the state a program finds when it starts
    // again after a crash.
    void Open(Rom& rom, LevelDocument& document) {
        LoadRomFileSystem(rom, (Dir / "game.nds").string());
        document.Open(FindRomFile(rom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    }

    // Steps of every kind: a drag of two steps merged, an object and a sprite set, the header,
    // objects and sprites added, deleted and reordered, zones added (renumbered), an entrance
    // deleted, a node added, a view resized.
    void EditEveryWay() {
        // Both moves carry this key, so they become one step that shifts the objects by 2 and 2 in
        // all. The tests depend on it: the calls below must leave 12 steps, and the refusal cases
        // address them by index.
        const std::uint64_t key = Document.NewMergeKey();
        Document.MoveItems(ItemKind::Object, {1, 2}, 1, 2, key);
        Document.MoveItems(ItemKind::Object, {1, 2}, 1, 0, key);
        // Closes the drag, so that the edits which follow are steps of their own.
        Document.EndMerge();
        Document.SetObject(2, {9, 8, 7, 6, 5, 4});
        Document.SetSprite(1, {95, 13, 6, {6, 5, 4, 3, 2, 1}});
        HeaderValues header;
        header[0] = 250;
        Document.SetHeader(header);
        // One object and two sprites added in one call make a single step, the one at index 4.
        Document.AddItems({{{1, 2, 3, 4, 5, 6}}, {{20, 21, 22, {}}, {23, 24, 25, {}}}});
        Document.DeleteItems(ItemKind::Sprite, {2});
        Document.DeleteItems(ItemKind::Object, {1});
        Document.Reorder(ItemKind::Object, 1, 1);
        Document.AddRecords(ItemKind::Zone, {Values({}), Values({{"id", 0, 3}})});
        Document.DeleteItems(ItemKind::Entrance, {1});
        Document.AddNode(ItemKind::PathNode, 2, Values({}));
        // The key differs from the drag's, so the resize cannot join that step and becomes step
        // 12, at index 11.
        Document.SetRecord(RecordKind::View, 1, Values({{"width", 0, 40}}), EditKind::Resize, key + 1);
    }

    // Takes the record at the document's present position in its history. A missing record is a
    // failure, but ASSERT cannot be used in a function that returns a value, so an empty record is
    // handed back and the test runs on without an exception.
    RecoveryRecord Record() const {
        std::optional<RecoveryRecord> record = RecordUnsavedChanges(Document);
        EXPECT_TRUE(record.has_value());
        return record.value_or(RecoveryRecord{});
    }

    // The two files the level saves as.
    static std::vector<std::vector<std::uint8_t>> Files(const LevelDocument& document) {
        // Collects the bytes a save would write, without saving. File names are dropped, so two
        // results are compared by position, in the order LevelFileChanges gives.
        std::vector<std::vector<std::uint8_t>> files;
        for (RomFileChange& change : LevelFileChanges(document.TheLevel(), document.TheRom())) {
            files.push_back(std::move(change.Bytes));
        }
        return files;
    }

    // Undoes every step and returns their texts, newest first. The document is left at the start
    // of its history, so checks of the edited level must come before this call, and checks of the
    // state it started from come after it.
    static std::vector<std::string> UndoTexts(LevelDocument& document) {
        std::vector<std::string> texts;
        while (document.CanUndo()) {
            texts.push_back(document.UndoText());
            document.Undo();
        }
        return texts;
    }

    // Members are built in this order: Defs is written into Dir, and Document takes both TheRom
    // and Defs. Moving one above what it depends on would use it before it exists.
    testing::TempDir Dir;
    Definitions Defs;
    Rom TheRom;
    LevelDocument Document;
    // A ROM of its own keeps the second document apart from the first, so nothing edited in memory
    // there can leak into the recovered level.
    Rom FreshRom;
    LevelDocument Fresh{FreshRom, Defs};
};

TEST_F(RecoveryTest, EveryMemberOfEveryKindOfStepSurvivesItsBytes) {
    EditEveryWay();
    ASSERT_EQ(Document.StepCount(), 12U);
    RecoveryRecord record = Record();
    // Negative and too large for 32 bits, so a number written too narrow or without its sign would
    // not come back the same.
    record.ProcessId = -12345678901;
    // The path holds a letter outside ASCII, which takes two bytes in UTF-8, so a length counted
    // in letters would cut it short. No such file has to exist: the path is only written and read
    // here.
    record.RomPath = (Dir / "gäme.nds").string();
    EXPECT_EQ(record.ObjectFileName, "A01_1_bgdat.bin");
    EXPECT_EQ(record.AreaName, "World 1-1 area 1");
    // Nothing has been saved since the area was opened, so the saved state lies before the first
    // step.
    EXPECT_EQ(record.Saved, SavedAt::Start);
    // This check and the next make sure there is something to lose: the comparison below would
    // prove little if the merge key were 0 or the renumbering empty. Index 9 is the deleted
    // entrance.
    EXPECT_NE(record.Steps.front().MergeKey, 0U);
    EXPECT_FALSE(record.Steps[9].Renumbered.empty());

    const RecoveryRecord decoded = DecodeRecovery(EncodeRecovery(record), "r.bin");
    EXPECT_EQ(decoded.ProcessId, record.ProcessId);
    EXPECT_EQ(decoded.RomPath, record.RomPath);
    EXPECT_EQ(decoded.ObjectFileIndex, record.ObjectFileIndex);
    EXPECT_EQ(decoded.ObjectFileName, record.ObjectFileName);
    EXPECT_EQ(decoded.AreaName, record.AreaName);
    EXPECT_EQ(decoded.AreaHash, record.AreaHash);
    EXPECT_EQ(decoded.Saved, record.Saved);
    // A record made of steps must not come back with files as well: an absent file has to stay
    // absent.
    EXPECT_FALSE(decoded.ObjectFileNow || decoded.HeaderFileNow);
    ASSERT_EQ(decoded.Steps.size(), Document.StepCount());
    for (std::size_t step = 0; step < decoded.Steps.size(); ++step) {
        SCOPED_TRACE(Document.StepText(step));
        ExpectSameStep(decoded.Steps[step], Document.Steps()[step]);
    }

    // The same record in its other form, with the files as they are now in place of the steps.
    record.Steps.clear();
    record.ObjectFileNow = std::vector<std::uint8_t>{1, 2, 3};
    // Empty but present. It must not be read back as absent, and comparing the optionals tells the
    // two apart.
    record.HeaderFileNow = std::vector<std::uint8_t>{};
    const RecoveryRecord now = DecodeRecovery(EncodeRecovery(record), "r.bin");
    EXPECT_EQ(now.ObjectFileNow, record.ObjectFileNow);
    EXPECT_EQ(now.HeaderFileNow, record.HeaderFileNow);
}

TEST_F(RecoveryTest, RecoveredStepsMakeTheSameLevelAndUndoBackToTheSavedOne) {
    // Taken before the edits, as the state that undoing all the recovered steps must lead back to.
    const std::vector<std::vector<std::uint8_t>> saved = Files(Document);
    EditEveryWay();
    const RecoveryRecord record = DecodeRecovery(EncodeRecovery(Record()), "r.bin");

    Open(FreshRom, Fresh);
    std::vector<DocumentChange::Kind> heard;
    // Subscribed after Open, so that the list holds only what the recovery itself reports.
    Fresh.Subscribe([&heard](const DocumentChange& change) { heard.push_back(change.What); });
    RecoverUnsavedChanges(Fresh, record);
    // The views are told once that everything changed, not step by step.
    EXPECT_EQ(heard, std::vector<DocumentChange::Kind>{DocumentChange::Kind::Opened});
    EXPECT_EQ(Fresh.TheLevel(), Document.TheLevel());
    EXPECT_EQ(Files(Fresh), Files(Document));
    EXPECT_TRUE(Fresh.IsModified());
    EXPECT_FALSE(Fresh.CanRedo());
    // Keys are handed out by a running document. With the old ones cleared, a new drag that
    // happens to get the same key cannot merge into a recovered step.
    for (const LevelEdit& step : Fresh.Steps()) EXPECT_EQ(step.MergeKey, 0U);

    // This rolls Document back to its start, so it has to follow the comparisons of the two edited
    // levels above.
    const std::vector<std::string> texts = UndoTexts(Document);
    EXPECT_EQ(UndoTexts(Fresh), texts);
    EXPECT_FALSE(Fresh.IsModified());
    EXPECT_EQ(Files(Fresh), saved);
}

TEST_F(RecoveryTest, StepsAfterASaveStartThereAndStepsUndonePastItAreLeftToRedo) {
    // These two steps are saved, which puts the saved state at position 2. The two steps after the
    // save bring the history to position 4.
    Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    Document.SetSprite(2, {4, 5, 6, {}});
    ASSERT_EQ(Document.Save(), SaveOutcome::Saved);
    const std::vector<std::vector<std::uint8_t>> saved = Files(Document);
    Document.AddItems({{{1, 2, 3, 4, 5, 6}}, {{20, 21, 22, {}}}});
    Document.DeleteItems(ItemKind::Entrance, {2});

    // Position 4 is two steps past the save and records 2 steps with the saved state at their
    // start. Position 1 records 1 step and position 0 records 2, both with the saved state at
    // their end.
    for (const std::size_t position : {4U, 1U, 0U}) {
        SCOPED_TRACE(position);
        Document.GoTo(position);
        const RecoveryRecord record = DecodeRecovery(EncodeRecovery(Record()), "r.bin");
        EXPECT_EQ(record.Saved, position > 2 ? SavedAt::Start : SavedAt::End);
        EXPECT_EQ(record.Steps.size(), position > 2 ? position - 2 : 2 - position);

        // Opened anew in each round, which replaces the previous round's recovered history with
        // the saved state from disk.
        Open(FreshRom, Fresh);
        RecoverUnsavedChanges(Fresh, record);
        EXPECT_EQ(Fresh.TheLevel(), Document.TheLevel());
        EXPECT_TRUE(Fresh.IsModified());
        // The recovered level lies before the saved one, so the steps wait as redo and there is
        // nothing to undo. Going to the last step reaches the saved files and clears the modified
        // mark.
        if (record.Saved == SavedAt::End) {
            EXPECT_FALSE(Fresh.CanUndo());
            EXPECT_EQ(Fresh.RedoText(), Document.RedoText());
            Fresh.GoTo(Fresh.StepCount());
            EXPECT_FALSE(Fresh.IsModified());
            EXPECT_EQ(Files(Fresh), saved);
        } else {
            EXPECT_EQ(Fresh.UndoText(), "Delete Entrance");
            // Only the two steps made after the save are listed. The move and the sprite edit
            // before it are part of the file on disk already.
            EXPECT_EQ(UndoTexts(Fresh),
                      (std::vector<std::string>{"Delete Entrance", "Add Objects and Sprites"}));
            EXPECT_EQ(Files(Fresh), saved);
        }
    }
    // At the saved position there is nothing unsaved, so no record is made.
    Document.GoTo(2);
    EXPECT_FALSE(RecordUnsavedChanges(Document).has_value());
}

TEST_F(RecoveryTest, ASavedStateNoLongerInTheHistoryIsRecoveredFromTheFilesNow) {
    Document.AddItems({{{1, 2, 3, 4, 5, 6}}, {{20, 21, 22, {}}, {23, 24, 25, {}}}});
    ASSERT_EQ(Document.Save(), SaveOutcome::Saved);
    const std::vector<std::vector<std::uint8_t>> saved = Files(Document);
    // Undoing the saved step and then editing drops it from the redo list, and with it the way
    // back to the saved state. The record cannot be a run of steps from there and has to hold the
    // whole files.
    Document.Undo();
    Document.DeleteItems(ItemKind::Object, {1});
    Document.SetSprite(1, {7, 8, 9, {}});
    Document.DeleteItems(ItemKind::Zone, {2});
    ASSERT_FALSE(Document.IsCleanReachable());

    const RecoveryRecord record = DecodeRecovery(EncodeRecovery(Record()), "r.bin");
    EXPECT_TRUE(record.Steps.empty());
    ASSERT_TRUE(record.ObjectFileNow && record.HeaderFileNow);

    Open(FreshRom, Fresh);
    RecoverUnsavedChanges(Fresh, record);
    EXPECT_EQ(Fresh.TheLevel(), Document.TheLevel());
    EXPECT_EQ(Files(Fresh), Files(Document));
    EXPECT_TRUE(Fresh.IsModified());
    // The whole difference becomes one step, and undoing it restores the saved files. As the call
    // undoes, the checks of the recovered level stand before it.
    EXPECT_EQ(UndoTexts(Fresh), std::vector<std::string>{"Import Area"});
    EXPECT_EQ(Files(Fresh), saved);
}

TEST_F(RecoveryTest, AFileCutShortOrDamagedIsRefusedNamingIt) {
    EditEveryWay();
    RecoveryRecord record = Record();
    // Files are added beside the steps, so that one encoding covers both forms. Their short, known
    // lengths also fix where the fields at the end of the bytes lie.
    record.ObjectFileNow = std::vector<std::uint8_t>{1, 2, 3};
    record.HeaderFileNow = std::vector<std::uint8_t>{4};
    const std::vector<std::uint8_t> bytes = EncodeRecovery(record);

    // Expects a RecoveryError whose message holds both the file's name and the given fault. The
    // path is only a name for the message: the bytes come from memory.
    const auto expectRefused = [](const std::vector<std::uint8_t>& damaged, const std::string& fault) {
        try {
            DecodeRecovery(damaged, "/data/recovery/A01_1.recovery");
            ADD_FAILURE() << "decoded";
        } catch (const RecoveryError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("/data/recovery/A01_1.recovery"), std::string::npos) << message;
            EXPECT_NE(message.find(fault), std::string::npos) << message;
        }
    };
    // Tries every length from 0 to one byte short of the whole. Below 8 bytes even the opening
    // mark is incomplete, and the refusal says so.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        expectRefused({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)},
                      size < 8 ? "not a recovery file" : "");
    }
    // Starts at 8 because the opening mark is refused with a message of its own. Flipping one bit
    // always alters the byte, and one altered byte always changes an FNV-1a hash. The checksum's
    // own bytes are tried too. Each must be refused for its checksum, before any field is.
    for (std::size_t at = 8; at < bytes.size(); ++at) {
        SCOPED_TRACE(at);
        std::vector<std::uint8_t> damaged = bytes;
        damaged[at] ^= 0x10;
        expectRefused(damaged, "checksum");
    }

    // Sealed again, so that the checksum holds: the fields themselves are checked. The file ends
    // in the files-now flag, the object file's length and 3 bytes, the header file's length and
    // 1 byte, and the checksum.
    const std::size_t flagAt = bytes.size() - 8 - 5 - 7 - 1;
    // The header file takes 5 bytes, a length of 4 and its single byte, and the 8 bytes of
    // checksum follow.
    const std::size_t headerLengthAt = bytes.size() - 8 - 5;
    // Each case overwrites one byte. Offset 7 is the last byte of the opening mark and holds the
    // version. In the second case the length's last byte becomes 0x7F, a count of at least 127
    // where one byte is left before the checksum.
    const struct {
        const char* What;
        std::size_t At;
        std::uint8_t Value;
        const char* Fault;
    } cases[] = {
        {"another version", 7, '2', "not a recovery file of this version"},
        {"a count beyond the bytes", headerLengthAt + 3, 0x7F, "counts more bytes of the header file"},
        {"an unknown files-now flag", flagAt, 2, "files-now flag holds 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> damaged = bytes;
        damaged[c.At] = c.Value;
        Reseal(damaged);
        expectRefused(damaged, c.Fault);
    }
    std::vector<std::uint8_t> longer = bytes;
    // The extra byte goes in front of the old checksum, since Reseal cuts off the last 8 bytes.
    // Appended at the very end it would push part of the old checksum into the record.
    longer.insert(longer.end() - 8, 0);
    Reseal(longer);
    expectRefused(longer, "1 bytes follow the record");
}

TEST_F(RecoveryTest, StepsThatDoNotFitTheLevelChangeNothing) {
    EditEveryWay();
    const RecoveryRecord good = Record();
    // Each case spoils one member of a copy of the good record. The indexes follow EditEveryWay,
    // while the messages count steps from 1: Steps[2] is step 3. The step 12 case matters most, as
    // eleven steps fit before it and the document must still be left as it was.
    const struct {
        const char* What;
        std::function<void(RecoveryRecord&)> Spoil;
        const char* Fault;
    } cases[] = {
        {"an object not what the step moves",
         [](RecoveryRecord& r) { r.Steps[0].Objects[1].Before.Tile1 ^= 1; },
         "step 1 (Move Object): Object 2"},
        {"a sprite beyond the table", [](RecoveryRecord& r) { r.Steps[2].Sprites[0].Number = 9; },
         "step 3 (Edit Sprite): Sprite 9 is not in the level"},
        {"header bytes not what the step changes",
         [](RecoveryRecord& r) { r.Steps[3].Header[0].Before[0] ^= 1; }, "step 4 (Edit Header): the header"},
        {"a later step not fitting", [](RecoveryRecord& r) { r.Steps[11].Header[0].Before[0] ^= 1; },
         "step 12"},
        {"an insert out of the table", [](RecoveryRecord& r) { r.Steps[4].InsertedObjects[0].Number = 7; },
         "Object 7 cannot be put"},
        {"sprites out of step with their header bytes",
         [](RecoveryRecord& r) { r.Steps[2].Sprites[0].After.X = 1000; }, "does not read back"},
        {"the area's files changed", [](RecoveryRecord& r) { r.AreaHash = "0000000000000000"; },
         "no longer those"},
        {"another area", [](RecoveryRecord& r) { ++r.ObjectFileIndex; }, "not theirs"},
        {"files now that are no level",
         [](RecoveryRecord& r) {
             r.ObjectFileNow = std::vector<std::uint8_t>{1};
             r.HeaderFileNow = std::vector<std::uint8_t>{};
         },
         "recovered header file"},
    };
    // Opened once for all the cases: each refusal has to leave the document untouched, or the next
    // case would start from a changed level.
    Open(FreshRom, Fresh);
    const Level opened = Fresh.TheLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        RecoveryRecord record = good;
        c.Spoil(record);
        try {
            RecoverUnsavedChanges(Fresh, record);
            ADD_FAILURE() << "recovered";
        } catch (const RecoveryError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("World 1-1 area 1"), std::string::npos) << message;
            EXPECT_NE(message.find(c.Fault), std::string::npos) << message;
        }
        EXPECT_EQ(Fresh.TheLevel(), opened);
        EXPECT_EQ(Fresh.StepCount(), 0U);
        EXPECT_FALSE(Fresh.IsModified());
    }

    // A document with steps of its own is no longer the saved state the steps start from.
    Fresh.MoveItems(ItemKind::Object, {1}, 0, 1);
    const Level moved = Fresh.TheLevel();
    EXPECT_THROW(RecoverUnsavedChanges(Fresh, good), RecoveryError);
    EXPECT_EQ(Fresh.TheLevel(), moved);
    EXPECT_EQ(Fresh.StepCount(), 1U);
}

TEST(AreaFilesHashTest, ChangesWithEveryByteAndWhereTheFilesMeet) {
    const std::vector<std::uint8_t> a = {1, 2, 3}, b = {4, 5};
    const std::string hash = AreaFilesHash(a, b);
    // 64 bits written as 16 lower-case hexadecimal digits.
    EXPECT_EQ(hash.size(), 16U);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(AreaFilesHash(a, b), hash);
    // The first pair joins to the same bytes 1 2 3 4 5 as the original and only splits them after
    // the fourth, so hashing the joined bytes alone would not tell them apart. The other cases
    // change one byte and swap the two files.
    const std::vector<std::uint8_t> a2 = {1, 2, 3, 4}, b2 = {5}, a3 = {1, 2, 7};
    EXPECT_NE(AreaFilesHash(a2, b2), hash);
    EXPECT_NE(AreaFilesHash(a3, b), hash);
    EXPECT_NE(AreaFilesHash(b, a), hash);
}

}  // namespace
}  // namespace tessary
