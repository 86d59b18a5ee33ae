// Tests of the edits that add and remove items: exact apply and revert of every kind, the sprite
// block and the header file's block table following the records, the refusal of header files whose
// table cannot follow, the limits, the numbers after an edit and the document's steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "core/edit/LevelDocument.h"
#include "core/edit/LevelEdit.h"
#include "core/level/Level.h"
#include "core/rom/Codecs.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::AddRomFile;
using testing::HeaderFile;
using testing::ObjectFile;
using testing::SpriteRecord;
using testing::TabledHeaderFile;

// The columns are type, x, y and settings. The third sprite holds edge values: type 0x00FF has a
// low byte of FF but is not the FFFF that ends the list, and x 0x8000 is -32768 when read as
// signed.
const std::vector<SpriteRecord> ThreeSprites = {
    {94, 12, 5, {0, 0x0A, 0xFF, 0x10, 0, 1}}, {3, 11, 21, {}}, {0x00FF, 0x8000, 22, {}}};

// Reads one number of the block table at the start of a header file. Each block has eight bytes
// there: field 0 is the start of the block and field 1 its size, four bytes each. The size of the
// sprite block, number 6, is thus at byte 6 * 8 + 4 = 52.
std::uint32_t Entry(const std::vector<std::uint8_t>& header, std::size_t block, std::size_t field) {
    return BytesToLong(std::span(header).subspan(block * 8 + field * 4, 4));
}

// Overwrites one number of the table, low byte first, and leaves the rest of the file alone.
// Nothing is checked, which lets the tests build tables that contradict the file.
void PutEntry(std::vector<std::uint8_t>& header, std::size_t block, std::size_t field, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        header[block * 8 + field * 4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The object file that saving the level would write: its records, then FF FF.
std::vector<std::uint8_t> ObjectFileOf(const Level& level) {
    std::vector<testing::ObjectRecord> records;
    // Items are numbered from 1 and stored from 0, hence the - 1 at each access.
    for (std::int16_t n = 1; static_cast<std::size_t>(n) <= level.ObjectCount(); ++n) {
        const LevelObject& o = level.LevelObjects[static_cast<std::size_t>(n) - 1];
        // The file stores unsigned 16-bit words. The casts keep the bits, so an x of -1 is written
        // as 0xFFFF and reads back as -1.
        records.push_back({o.Tile1, o.Tile2, static_cast<std::uint16_t>(o.X), static_cast<std::uint16_t>(o.Y),
                           static_cast<std::uint16_t>(o.Width), static_cast<std::uint16_t>(o.Height)});
    }
    return ObjectFile(records);
}

// The level's two files, as a save would write them, read back give the same items and header.
void ExpectReadsBack(const Level& level) {
    // Parsing starts from bytes alone, so a count, table entry or record that the edit left out of
    // step with the others shows up as a difference or a failed load.
    const Level parsed =
        ParseLevel(ObjectFileOf(level), "A01_1_bgdat.bin", level.HeaderBytes.RawBytes(), "A01_1.bin");
    EXPECT_EQ(parsed.ObjectCount(), level.ObjectCount());
    EXPECT_EQ(parsed.SpriteCount(), level.SpriteCount());
    EXPECT_EQ(parsed.HeaderBytes.RawBytes(), level.HeaderBytes.RawBytes());
    for (std::int16_t n = 1; static_cast<std::size_t>(n) <= level.ObjectCount(); ++n) {
        LevelObject object = parsed.LevelObjects[static_cast<std::size_t>(n) - 1];
        // ParseLevel is given no definitions and cannot look up the colours, so the colour is
        // copied over before whole objects are compared. It is not part of the file.
        object.Colour = level.LevelObjects[static_cast<std::size_t>(n) - 1].Colour;
        EXPECT_EQ(object, level.LevelObjects[static_cast<std::size_t>(n) - 1]) << "object " << n;
    }
    for (std::int16_t s = 1; static_cast<std::size_t>(s) <= level.SpriteCount(); ++s) {
        EXPECT_EQ(parsed.LevelSprites[static_cast<std::size_t>(s) - 1],
                  level.LevelSprites[static_cast<std::size_t>(s) - 1])
            << "sprite " << s;
    }
}

class ItemCountEditTest : public ::testing::Test {
protected:
    // Writes a small definitions file into the temporary folder and loads it, giving the tests an
    // object type 5 to look up.
    ItemCountEditTest() : Defs(testing::WriteDefinitions(Dir.Path(), "[0]\n5=Ground,2\n")) {}

    // Loads the area with three objects and the header file given.
    Level Load(std::vector<std::uint8_t> header) {
        // This ROM ends with the call, while the tests go on using the level returned, so a Level
        // must hold its own copy of what it loaded.
        Rom rom;
        AddRomFile(rom, "A01_1_bgdat.bin",
                   ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 0xFFFF, 7, 1, 1}, {7, 2, 100, 200, 16, 2}}));
        AddRomFile(rom, "A01_1.bin", std::move(header));
        Level level;
        LoadLevel(level, rom, Defs, 1, "World 1-1 area 1");
        return level;
    }

    // Dir has to stay declared before Defs: members are initialised in this order, and the
    // constructor writes the definitions into the folder of Dir.
    tessary::testing::TempDir Dir;
    Definitions Defs;
};

// Each case makes an edit from a freshly loaded level, applies it, reverts it and applies it
// again. Whole levels are compared, so the revert must bring back the header bytes and the order
// of the items, not only the counts.
TEST_F(ItemCountEditTest, EveryKindAppliesAndRevertsExactly) {
    const SpriteValues sprite{40, -3, 7, {1, 2, 3, 4, 5, 6}};
    const ObjectValues object{5, 0, -1, 2, 3, 4};
    const struct Case {
        const char* Name;
        // Whether the size in table entry 6 includes the 4-byte end record. For three sprites that
        // is 40 or 36, and an edit has to keep the way of counting that it finds.
        bool SizeCountsEnd;
        // A function and not a finished edit, because an edit is made from the level it will be
        // applied to, and that level is loaded inside the loop.
        std::function<LevelEdit(const Level&, Definitions&)> Make;
        const char* Text;
        // The counts expected after applying. The level starts with three of each.
        std::int16_t Objects, Sprites;
    } cases[] = {
        {"one object", true,
         [&](const Level& l, Definitions& d) {
             return MakeAddEdit(l, d, {{object}, {}});
         },
         "Add Object", 4, 3},
        {"one sprite", true,
         [&](const Level& l, Definitions& d) {
             return MakeAddEdit(l, d, {{}, {sprite}});
         },
         "Add Sprite", 3, 4},
        {"sprites, the size without the end record", false,
         [&](const Level& l, Definitions& d) {
             return MakeAddEdit(l, d, {{}, {sprite, sprite}}, EditKind::Paste);
         },
         "Paste Sprites", 3, 5},
        {"both kinds", true,
         [&](const Level& l, Definitions& d) {
             return MakeAddEdit(l, d, {{object, object}, {sprite}}, EditKind::Duplicate);
         },
         "Duplicate Objects and Sprites", 5, 4},
        {"objects deleted in any order, repeats ignored", true,
         [](const Level& l, Definitions&) {
             // Object 3 is named twice but removed once, so 3 - 2 = 1 object is left.
             return MakeDeleteEdit(l, ItemKind::Object, {3, 1, 3});
         },
         "Delete Objects", 1, 3},
        {"one sprite deleted", true,
         [](const Level& l, Definitions&) { return MakeDeleteEdit(l, ItemKind::Sprite, {2}); },
         "Delete Sprite", 3, 2},
        {"sprites cut, the size without the end record", false,
         [](const Level& l, Definitions&) {
             return MakeDeleteEdit(l, ItemKind::Sprite, {1, 3}, EditKind::Cut);
         },
         "Cut Sprites", 3, 1},
        {"every sprite deleted", true,
         [](const Level& l, Definitions&) {
             // With this kind of edit the text is fixed and does not name the items, unlike the
             // texts for deleting or pasting.
             return MakeDeleteEdit(l, ItemKind::Sprite, {1, 2, 3}, EditKind::Import);
         },
         "Import Area", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Level level = Load(TabledHeaderFile(ThreeSprites, c.SizeCountsEnd));
        const Level before = level;
        const LevelEdit edit = c.Make(level, Defs);
        EXPECT_EQ(edit.Text(), c.Text);
        EXPECT_TRUE(edit.ChangesCounts());
        EXPECT_FALSE(edit.IsNoOp());
        ApplyEdit(level, edit);
        EXPECT_EQ(level.ObjectCount(), c.Objects);
        EXPECT_EQ(level.SpriteCount(), c.Sprites);
        // Checked while the edit is applied: the changed records and table must form files that
        // load again.
        ExpectReadsBack(level);
        const Level after = level;
        RevertEdit(level, edit);
        EXPECT_EQ(level, before);
        // The second apply stands for a redo. The edit must not be used up or altered by the first
        // apply and the revert.
        ApplyEdit(level, edit);
        EXPECT_EQ(level, after);
    }
}

TEST_F(ItemCountEditTest, AddedItemsGoAtTheEndsOfTheirTablesAndDeletedOnesLetTheRestMoveUp) {
    Level level = Load(TabledHeaderFile(ThreeSprites));
    ApplyEdit(level, MakeAddEdit(level, Defs, {{{5, 0, 1, 2, 3, 4}}, {{40, -3, 7, {1, 2, 3, 4, 5, 6}}}}));
    // The values of an object start with its tiles, while LevelObject starts with its position, so
    // {5, 0, 1, 2, 3, 4} becomes x 1, y 2, width 3, height 4, tiles 5 and 0. The colour is looked
    // up from the tiles when the object is added.
    EXPECT_EQ(level.LevelObjects[3], (LevelObject{1, 2, 3, 4, 5, 0, LookUpObjectColour(Defs, 5, 0)}));
    EXPECT_EQ(level.LevelSprites[3], (LevelSprite{40, -3, 7, {1, 2, 3, 4, 5, 6}, SpriteColour}));

    // Copies, not references: after the deletions the same places in the tables hold other items.
    const LevelObject third = level.LevelObjects[2];
    const LevelSprite second = level.LevelSprites[1];
    // The numbers may come in any order and all refer to the level before the edit. With 1 and 2
    // gone, object 3 moves to the front.
    ApplyEdit(level, MakeDeleteEdit(level, ItemKind::Object, {2, 1}));
    ApplyEdit(level, MakeDeleteEdit(level, ItemKind::Sprite, {1}));
    EXPECT_EQ(level.LevelObjects[0], third);
    EXPECT_EQ(level.LevelSprites[0], second);
    ExpectReadsBack(level);
}

// A sprite record takes 12 bytes inside the header file, so adding or deleting sprites shifts
// whatever lies behind them. The table must then give new starts to the later blocks and a new
// size to the sprite block, and nothing else may change.
TEST_F(ItemCountEditTest, TheSpriteBlockAndTheBlocksBehindItFollowTheRecords) {
    for (const bool sizeCountsEnd : {true, false}) {
        SCOPED_TRACE(sizeCountsEnd ? "size with the end record" : "size without the end record");
        Level level = Load(TabledHeaderFile(ThreeSprites, sizeCountsEnd));
        // A copy, as the edit changes the bytes of the level; the reference taken after it shows
        // the new ones.
        const std::vector<std::uint8_t> before = level.HeaderBytes.RawBytes();
        ApplyEdit(level, MakeAddEdit(level, Defs, {{}, {{40, 1, 2, {}}, {41, 3, 4, {}}}}));
        const std::vector<std::uint8_t>& after = level.HeaderBytes.RawBytes();
        // Two records of 12 bytes make the file 24 bytes longer. The checks below index by this
        // size, so a wrong one stops the test.
        ASSERT_EQ(after.size(), before.size() + 24);
        EXPECT_EQ(Entry(after, 6, 0), Entry(before, 6, 0));
        EXPECT_EQ(Entry(after, 6, 1), Entry(before, 6, 1) + 24);
        // Five records are 60 bytes, so the size is 64 with the end record counted and 60 without.
        EXPECT_EQ(Entry(after, 6, 1), 5 * 12 + (sizeCountsEnd ? 4u : 0u));
        for (std::size_t block = 0; block < 14; ++block) {
            if (block == 6) continue;
            // The table has 14 entries. Those after the sprite block start 24 bytes later, those
            // before it stay, and no size but that of block 6 changes.
            EXPECT_EQ(Entry(after, block, 0), Entry(before, block, 0) + (block > 6 ? 24u : 0u)) << block;
            EXPECT_EQ(Entry(after, block, 1), Entry(before, block, 1)) << block;
        }
        // The records in front of the end record, everything behind it moved as a whole.
        const std::size_t records = 256 + 3 * 12;
        EXPECT_EQ(std::vector(after.begin() + records, after.begin() + records + 12),
                  (std::vector<std::uint8_t>{40, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
        // The end record and all blocks behind it, from byte 292 of the old file, must be found
        // unchanged from byte 316.
        EXPECT_TRUE(std::equal(before.begin() + records, before.end(), after.begin() + records + 24));

        ApplyEdit(level, MakeDeleteEdit(level, ItemKind::Sprite, {1, 2, 3, 4, 5}));
        EXPECT_EQ(level.SpriteCount(), 0);
        EXPECT_EQ(Entry(level.HeaderBytes.RawBytes(), 6, 1), sizeCountsEnd ? 4u : 0u);
        // Compared with the file as loaded, the three old records are gone as well: 24 bytes were
        // added and 60 removed, so block 7 starts 36 bytes earlier than at first.
        EXPECT_EQ(Entry(level.HeaderBytes.RawBytes(), 7, 0), Entry(before, 7, 0) - 36);
        ExpectReadsBack(level);
    }
}

TEST_F(ItemCountEditTest, TheFirstSpriteOfAnEmptyBlockGoesAtTheBlocksStart) {
    Level level = Load(TabledHeaderFile({}));
    // Without this the test could pass on a block that was not empty.
    ASSERT_EQ(level.SpriteCount(), 0);
    ApplyEdit(level, MakeAddEdit(level, Defs, {{}, {{94, 12, 5, {}}}}));
    // Bytes 256 to 267 are the new record, its words low byte first, and 268 to 271 are the end
    // record, pushed back from the start of the block.
    EXPECT_EQ(
        std::vector(level.HeaderBytes.RawBytes().begin() + 256, level.HeaderBytes.RawBytes().begin() + 272),
        (std::vector<std::uint8_t>{94, 0, 12, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Entry(level.HeaderBytes.RawBytes(), 6, 1), 16u);
    ExpectReadsBack(level);
}

// Resizing the sprite block relies on the table, so each case breaks one thing the edit needs to
// know: that the table exists, that its entries stay inside the file, that entry 6 describes the
// sprite block exactly, and that no other block or header field would be torn apart or left
// pointing at the wrong place.
TEST_F(ItemCountEditTest, AHeaderFileWithoutAConsistentBlockTableKeepsItsSpriteCount) {
    const struct Case {
        const char* Name;
        std::function<std::vector<std::uint8_t>()> Header;
        // The part of the message that differs from case to case; the sentence around it is put
        // together in the loop.
        const char* Reason;
    } cases[] = {
        {"too short for a table",
         [] {
             // A table of 14 entries with eight bytes each needs 112 bytes, more than this whole
             // file has.
             return HeaderFile({{3, 4, 5, {}}}, 60, 0);
         },
         "it holds 74 bytes, fewer than the 112 of a block table"},
        {"an entry beyond the end",
         [] {
             auto h = TabledHeaderFile(ThreeSprites);
             // The entry starts at 0x0158, so nine bytes end at 0x0161, one past the file's end at
             // 0x0160.
             PutEntry(h, 13, 1, 9);
             return h;
         },
         "entry 13 (9 bytes at 0x0158) runs past the end of the file (0x0160)"},
        {"entry 6 not at the sprite block (bytes 50-51 not zero)",
         [] {
             auto h = TabledHeaderFile(ThreeSprites);
             // The low 16 bits are still 0x0100, the true start of the block. Only a check of all
             // four bytes notices the difference.
             PutEntry(h, 6, 0, 0x10100);
             return h;
         },
         "entry 6 starts at 0x00010100, not at the sprite block (0x0100)"},
        {"entry 6 of another size",
         [] {
             auto h = TabledHeaderFile(ThreeSprites);
             // Three records are 36 bytes, or 40 with the end record. 38 lies between the two, so
             // it fits neither way of counting.
             PutEntry(h, 6, 1, 38);
             return h;
         },
         "entry 6 holds 38 bytes, not the 36 of the sprite records or 40 with their end record"},
        {"an entry overlapping the block",
         [] {
             auto h = TabledHeaderFile(ThreeSprites);
             // From 0x00E8, 24 bytes would end exactly at 0x0100, where the sprite block starts.
             // The 25th byte is the first to overlap.
             PutEntry(h, 5, 1, 25);
             return h;
         },
         "entry 5 (25 bytes at 0x00E8) overlaps the sprite block (0x0100 to 0x0128)"},
        {"an empty entry inside the block",
         [] {
             auto h = TabledHeaderFile(ThreeSprites);
             // An entry of size 0 covers no byte, yet its start lies between 0x0100 and 0x0128,
             // the end of the 40-byte block, and is refused all the same.
             PutEntry(h, 9, 0, 0x104);
             PutEntry(h, 9, 1, 0);
             return h;
         },
         "entry 9 (0 bytes at 0x0104) overlaps the sprite block (0x0100 to 0x0128)"},
        {"a header field behind the block", [] { return TabledHeaderFile(ThreeSprites, true, 232); },
         "the header field sp at 0x00F2 lies in or after the sprite block (0x00E8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Loading must succeed: such a table rules out changes of the sprite count, not opening
        // the level.
        Level level = Load(c.Header());
        const std::string message =
            "The header file A01_1.bin has no block table that can be resized: " + std::string(c.Reason) +
            "; its sprites can be moved and edited but not added or removed.";
        // The reason can be asked for before an edit is tried, and it is the same text that the
        // refused edit throws below.
        EXPECT_EQ(SpriteCountFixedReason(level), message);
        try {
            (void)MakeAddEdit(level, Defs, {{}, {{1, 2, 3, {}}}});
            ADD_FAILURE() << "no refusal";
        } catch (const EditError& error) {
            EXPECT_EQ(error.what(), message);
        }
        // Deleting is refused like adding, since both change the size of the block.
        EXPECT_THROW((void)MakeDeleteEdit(level, ItemKind::Sprite, {1}), EditError);
        // Objects, and the sprites' moves and edits, are not the table's business.
        EXPECT_NO_THROW((void)MakeAddEdit(level, Defs, {{{5, 0, 1, 2, 3, 4}}, {}}));
        EXPECT_NO_THROW((void)MakeMoveEdit(level, ItemKind::Sprite, {1}, 3, 0));
        EXPECT_NO_THROW((void)MakeSpriteEdit(level, 1, {7, 8, 9, {}}));
    }
    // The counterpart: with a consistent table there is no reason, so the checks above do not pass
    // merely because each file is refused.
    EXPECT_EQ(SpriteCountFixedReason(Load(TabledHeaderFile(ThreeSprites))), std::nullopt);
}

// A file may hold more objects than the limit: the level loads with them all, takes no more, and
// still lets them go.
TEST_F(ItemCountEditTest, ALevelLoadedBeyondTheObjectLimitTakesNoMore) {
    const std::vector<testing::ObjectRecord> records(3300, testing::ObjectRecord{5, 0, 1, 2, 3, 4});
    // Parsed directly, because Load has a fixed object file with three objects.
    Level level =
        ParseLevel(ObjectFile(records), "A01_1_bgdat.bin", TabledHeaderFile(ThreeSprites), "A01_1.bin");
    ASSERT_EQ(level.ObjectCount(), 3300U);
    // A large addition and the smallest one: already over the limit, the level must refuse even a
    // single object, and the message must state the number asked for.
    for (const std::size_t adding : {std::size_t{500}, std::size_t{1}}) {
        SCOPED_TRACE(adding);
        try {
            (void)MakeAddEdit(level, Defs,
                              {std::vector<ObjectValues>(adding, ObjectValues{5, 0, 1, 2, 3, 4}), {}});
            ADD_FAILURE() << "no refusal";
        } catch (const EditError& error) {
            EXPECT_EQ(std::string(error.what()), "A level holds at most 3,276 objects; adding " +
                                                     std::string(adding == 500 ? "500" : "1") +
                                                     " to its 3,300 would make " +
                                                     (adding == 500 ? "3,800" : "3,301") + ".");
        }
    }
    EXPECT_NO_THROW((void)MakeAddEdit(level, Defs, {{}, {{1, 2, 3, {}}}})) << "sprites are not objects";
    // The 3,298 objects left are still more than 3,276. A deletion is therefore not held to the
    // limit; otherwise such a level could not be brought back under it step by step.
    ApplyEdit(level, MakeDeleteEdit(level, ItemKind::Object, {1, 2}));
    EXPECT_EQ(level.ObjectCount(), 3298U);
}

// Both limits are approached from below: an edit that would cross is refused, and one that lands
// exactly on the last allowed count is accepted. The message must give the current count and the
// one that would result.
TEST_F(ItemCountEditTest, AnEditThatWouldCrossALimitIsRefused) {
    Level level = Load(TabledHeaderFile(ThreeSprites));
    // With the three objects loaded this makes 3,274, two short of the limit.
    const NewItems objects{std::vector<ObjectValues>(3271, ObjectValues{5, 0, 1, 2, 3, 4}), {}};
    ApplyEdit(level, MakeAddEdit(level, Defs, objects));
    ASSERT_EQ(level.ObjectCount(), 3274);
    try {
        (void)MakeAddEdit(level, Defs, {std::vector<ObjectValues>(5), {}});
        ADD_FAILURE() << "no refusal";
    } catch (const EditError& error) {
        EXPECT_STREQ(error.what(),
                     "A level holds at most 3,276 objects; adding 5 to its 3,274 would make 3,279.");
    }
    // Making the refused edit changed nothing, so there is still room for exactly two, which reach
    // 3,276.
    ApplyEdit(level, MakeAddEdit(level, Defs, {std::vector<ObjectValues>(2), {}}));
    // Each object takes ten bytes and the file ends with FF FF: 3,276 * 10 + 2 = 32,762.
    EXPECT_EQ(ObjectFileOf(level).size(), 32762u);
    ExpectReadsBack(level);

    // From byte 256, 2,708 records and the 4-byte end record end at byte 32,756; one more would
    // end them at 32,768.
    const NewItems sprites{{}, std::vector<SpriteValues>(2705, SpriteValues{1, 2, 3, {}})};
    // Added to the three loaded sprites, 2,705 more make 2,708, the highest count that fits.
    ApplyEdit(level, MakeAddEdit(level, Defs, sprites));
    ASSERT_EQ(level.SpriteCount(), 2708);
    try {
        (void)MakeAddEdit(level, Defs, {{}, {SpriteValues{1, 2, 3, {}}}});
        ADD_FAILURE() << "no refusal";
    } catch (const EditError& error) {
        EXPECT_STREQ(error.what(),
                     "A level's sprites and their end record lie within the first 32,767 bytes of its header "
                     "file; adding 1 to its 2,708 would end them at byte 32,768.");
    }
    ExpectReadsBack(level);
}

// An error names the item by the number it would have had. The level holds three of each kind, so
// the second new one is number 5, even though the valid one before it is not added either.
TEST_F(ItemCountEditTest, NewValuesAreCheckedUnderTheirNewNumbersAndNothingIsAdded) {
    // Constant, so making an edit cannot alter it; a change to a level happens in ApplyEdit.
    const Level level = Load(TabledHeaderFile(ThreeSprites));
    const struct Case {
        // The values may be fractions or out of range, such as 2.5 or 300. They are checked when
        // the edit is made, before they are narrowed to the types of the file.
        NewItems Items;
        const char* Message;
    } cases[] = {
        {{{{5, 0, 1, 2, 3, 4}, {300, 0, 1, 2, 3, 4}}, {}},
         "Object 5: Tile type 1 must be a whole number from 0 to 255, not 300."},
        {{{}, {{1, 2, 3, {}}, {1, 2.5, 3, {}}}},
         "Sprite 5: X position must be a whole number from -32768 to 32767, not 2.5."},
        {{{}, {{-1, 2, 3, {}}}},
         "Sprite 4: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end the "
         "level's "
         "sprite list, not -1."},
    };
    for (const Case& c : cases) {
        try {
            (void)MakeAddEdit(level, Defs, c.Items);
            ADD_FAILURE() << c.Message;
        } catch (const EditError& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
    // Object 1 exists and object 4 does not. One unknown number refuses the whole deletion.
    EXPECT_THROW((void)MakeDeleteEdit(level, ItemKind::Object, {1, 4}), EditError);
}

// NumberAfter translates the number of an item across an edit, as a selection needs in order to
// stay on the same items. The result is 0 for an item that is gone.
TEST_F(ItemCountEditTest, NumbersAfterAnEditFollowTheItemsThatStay) {
    const Level level = Load(TabledHeaderFile(ThreeSprites));
    const LevelEdit removal = MakeDeleteEdit(level, ItemKind::Object, {2});
    EXPECT_EQ(NumberAfter(removal, ItemKind::Object, 1), 1);
    EXPECT_EQ(NumberAfter(removal, ItemKind::Object, 2), 0);
    EXPECT_EQ(NumberAfter(removal, ItemKind::Object, 3), 2);
    // With the last argument true the question is about reverting: the object that became number 2
    // when the old 2 was removed is number 3 again.
    EXPECT_EQ(NumberAfter(removal, ItemKind::Object, 2, true), 3);
    // Removing an object leaves the numbers of the sprites as they are.
    EXPECT_EQ(NumberAfter(removal, ItemKind::Sprite, 3), 3);
    const LevelEdit insert = MakeAddEdit(level, Defs, {{}, {{1, 2, 3, {}}}});
    EXPECT_EQ(NumberAfter(insert, ItemKind::Sprite, 3), 3);
    // Reverting the insertion takes sprite 4 away again, so it has no number afterwards.
    EXPECT_EQ(NumberAfter(insert, ItemKind::Sprite, 4, true), 0);
}

// A ROM on disk with one area, opened in a document.
class ItemCountDocumentTest : public ::testing::Test {
protected:
    // The document is built while TheRom is still empty, and the ROM is loaded only in the body.
    // This works because the document refers to the TheRom member, which must therefore be
    // declared before it, as Defs must.
    ItemCountDocumentTest() : Defs(testing::WriteDefinitions(Dir.Path(), "")), Document(TheRom, Defs) {
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile("A01_1_bgdat.bin", ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 0xFFFF, 7, 1, 1}}))
            .AddFile("A01_1.bin", TabledHeaderFile(ThreeSprites));
        Built = tools::BuildRom(root);
        // LoadRomFileSystem reads from a path, so the image built in memory has to be written to
        // the temporary folder first.
        tools::WriteFileBytes(Dir / "game.nds", Built.Image);
        LoadRomFileSystem(TheRom, (Dir / "game.nds").string());
        Document.Open(FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    }

    tessary::testing::TempDir Dir;
    tools::BuiltRom Built;
    Definitions Defs;
    Rom TheRom;
    LevelDocument Document;
};

TEST_F(ItemCountDocumentTest, AddingAndDeletingAreStepsOfTheHistory) {
    const Level opened = Document.TheLevel();
    std::vector<std::string> heard;
    Document.Subscribe([&](const DocumentChange& change) {
        // Other kinds of change are skipped before Edit is looked at, and edits that leave the
        // counts alone are left out of the list.
        if (change.What == DocumentChange::Kind::Edited && change.Edit->ChangesCounts())
            heard.push_back(change.Edit->Text() + (change.IsReverted ? " reverted" : ""));
    });
    const AddedItems added =
        Document.AddItems({{{5, 0, 1, 2, 3, 4}}, {{7, 8, 9, {}}, {7, 8, 10, {}}}}, EditKind::Paste);
    // The numbers returned are those of the new items after the edit: the file has two objects and
    // three sprites, so the new ones are object 3 and sprites 4 and 5.
    EXPECT_EQ(added.Objects, (std::vector<std::int16_t>{3}));
    EXPECT_EQ(added.Sprites, (std::vector<std::int16_t>{4, 5}));
    // One sprite from the file and one just pasted go in a single step, so undoing it must put
    // each back in its own place.
    Document.DeleteItems(ItemKind::Sprite, {1, 5});
    EXPECT_EQ(Document.TheLevel().SpriteCount(), 3);
    const Level edited = Document.TheLevel();
    EXPECT_EQ(Document.UndoText(), "Delete Sprites");
    Document.Undo();
    Document.Undo();
    EXPECT_EQ(Document.TheLevel(), opened);
    Document.Redo();
    Document.Redo();
    EXPECT_EQ(Document.TheLevel(), edited);
    // Subscribers hear six changes: two edits, two undos marked as reverted, the last edit first,
    // and two redos that look just like the first application.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Paste Objects and Sprites", "Delete Sprites",
                                        "Delete Sprites reverted", "Paste Objects and Sprites reverted",
                                        "Paste Objects and Sprites", "Delete Sprites"}));
    // A refused edit adds no step.
    EXPECT_THROW(Document.DeleteItems(ItemKind::Object, {9}), EditError);
    // Still the paste and the deletion: the refused edit was thrown out before it reached the
    // history.
    EXPECT_EQ(Document.StepCount(), 2u);
}

// Moves that carry the same merge key join into one step of the history, so that a drag made of
// many small moves is undone at once.
TEST_F(ItemCountDocumentTest, ADragOfASelectionIsOneStep) {
    const Level opened = Document.TheLevel();
    const std::uint64_t key = Document.NewMergeKey();
    // Each call moves by a difference and not to a position. Over four calls x grows by 4, and y
    // by 0 + 1 + 0 + 1 = 2.
    for (int step = 0; step < 4; ++step) Document.MoveItems(ItemKind::Sprite, {3, 1, 2}, 1, step % 2, key);
    Document.EndMerge();
    EXPECT_EQ(Document.StepCount(), 1u);
    // Index 1 is sprite 2. All four moves must have taken effect although only one step was
    // recorded.
    EXPECT_EQ(Document.TheLevel().LevelSprites[1].X, opened.LevelSprites[1].X + 4);
    // The next drag is a step of its own.
    Document.MoveItems(ItemKind::Sprite, {1, 2}, 1, 0, Document.NewMergeKey());
    EXPECT_EQ(Document.StepCount(), 2u);
    // Two undos for five moves: the first takes back the second drag, the other the whole first
    // one.
    Document.Undo();
    Document.Undo();
    EXPECT_EQ(Document.TheLevel(), opened);
}

}  // namespace
}  // namespace tessary
