// Tests of the level edits: the checks with their messages, exact apply and revert of every kind,
// merging, and the other-bytes text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/edit/LevelEdit.h"
#include "core/level/Level.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::AddRomFile;
using testing::HeaderFile;
using testing::KeptContents;
using testing::ObjectFile;

// Each test gets a freshly loaded level of three objects and three sprites, and the expected
// numbers below are all worked out from these. Items are numbered from 1 in edits and messages.
// Object 2 and sprite 3 lie off the 0 to 511 grid on purpose, as the rules for held positions need
// such items.
class LevelEditTest : public ::testing::Test {
protected:
    // Defs is built from a file written into Dir, and members are constructed in declaration
    // order, so Dir must stay declared before Defs.
    LevelEditTest() : Defs(testing::WriteDefinitions(Dir.Path(), "[0]\n5=Ground,2\n")) {
        // The 0xFFFF in object 2 is read as a signed 16-bit X, so the level holds it at -1.
        AddRomFile(TheRom, "A01_1_bgdat.bin",
                   ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 0xFFFF, 7, 1, 1}, {7, 2, 100, 200, 16, 2}}));
        // Sprite 3's X of 0x8000 reads as -32768, the lowest stored value. Its type 0x00FF has
        // only one FF byte, so it does not end the sprite list as FFFF would.
        AddRomFile(
            TheRom, "A01_1.bin",
            HeaderFile(
                {{94, 12, 5, {0, 0x0A, 0xFF, 0x10, 0, 1}}, {3, 11, 21, {}}, {0x00FF, 0x8000, 22, {}}}));
        LoadLevel(TheLevel, TheRom, Defs, 1, "World 1-1 area 1");
    }

    tessary::testing::TempDir Dir;
    Definitions Defs;
    Rom TheRom;
    Level TheLevel;
};

TEST_F(LevelEditTest, RefusesValuesThatDoNotFitNamingTheItemAndTheField) {
    const ObjectValues object{5, 0, 10, 20, 3, 4};
    const SpriteValues sprite{94, 12, 5, {}};
    // Making the edit is wrapped in a function so that it runs inside the try block below. The
    // item number in a message comes from the number passed to the maker, not from the values,
    // which is why object 1's values can serve for objects 2 and 3.
    const struct Case {
        const char* Name;
        std::function<LevelEdit(const Level&, Definitions&)> Make;
        const char* Message;
    } cases[] = {
        {"tile beyond a byte",
         [&](const Level& l, Definitions& d) {
             ObjectValues v = object;
             v.Tile1 = 300;
             return MakeObjectEdit(l, d, 3, v);
         },
         "Object 3: Tile type 1 must be a whole number from 0 to 255, not 300."},
        {"negative tile",
         [&](const Level& l, Definitions& d) {
             ObjectValues v = object;
             v.Tile2 = -1;
             return MakeObjectEdit(l, d, 1, v);
         },
         "Object 1: Tile type 2 must be a whole number from 0 to 255, not -1."},
        {"position beyond 16 bits",
         [&](const Level& l, Definitions& d) {
             ObjectValues v = object;
             v.X = 32768;
             // With the Stored range the limit is that of a signed 16-bit value, so 32768 is the
             // first value too large. Without this argument the message would give 0 to 511
             // instead, as the next case shows.
             return MakeObjectEdit(l, d, 2, v, PositionRange::Stored);
         },
         "Object 2: X position must be a whole number from -32768 to 32767, not 32768."},
        {"object X left of the grid",
         [&](const Level& l, Definitions& d) {
             ObjectValues v = object;
             v.X = -5000;
             // Object 2 already holds an X off the grid, -1, but that excuses only the very same
             // value, so -5000 is still refused.
             return MakeObjectEdit(l, d, 2, v);
         },
         "Object 2: X position must be a whole number from 0 to 511, not -5000."},
        {"sprite Y below the grid",
         [&](const Level& l, Definitions&) {
             SpriteValues v = sprite;
             v.Y = 9999;
             return MakeSpriteEdit(l, 2, v);
         },
         "Sprite 2: Y position must be a whole number from 0 to 511, not 9999."},
        {"fractional width",
         [&](const Level& l, Definitions& d) {
             ObjectValues v = object;
             // The edit values can carry fractions and numbers wider than the stored fields, so
             // the maker has to check for wholeness as well as for range.
             v.Width = 2.5;
             return MakeObjectEdit(l, d, 1, v);
         },
         "Object 1: Width must be a whole number from -32768 to 32767, not 2.5."},
        {"no such object", [&](const Level& l, Definitions& d) { return MakeObjectEdit(l, d, 4, object); },
         "Object 4 does not exist: the level has 3 objects."},
        {"sprite type -1 (FF FF ends the sprite block)",
         [&](const Level& l, Definitions&) {
             SpriteValues v = sprite;
             // As 16 bits, -1 is FFFF, the mark that ends the sprite list. Stored as a type, it
             // would cut off this sprite and those after it when the level is read again.
             v.ObjType = -1;
             return MakeSpriteEdit(l, 2, v);
         },
         "Sprite 2: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end the "
         "level's sprite list, not -1."},
        {"sprite type beyond 16 bits",
         [&](const Level& l, Definitions&) {
             SpriteValues v = sprite;
             v.ObjType = 40000;
             return MakeSpriteEdit(l, 2, v);
         },
         "Sprite 2: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end the "
         "level's sprite list, not 40000."},
        {"sprite Y not a number",
         [&](const Level& l, Definitions&) {
             SpriteValues v = sprite;
             // Every ordered comparison with NaN is false, so a check written only as "below the
             // minimum or above the maximum" would let it through.
             v.Y = std::nan("");
             return MakeSpriteEdit(l, 1, v);
         },
         "Sprite 1: Y position must be a whole number from 0 to 511, not nan."},
        {"header value beyond 16 bits",
         [](const Level& l, Definitions&) {
             HeaderValues v;
             // Header values are unsigned here, unlike stored positions: 65535 fits and 65536 is
             // the first that does not.
             v[0] = 65536;
             return MakeHeaderEdit(l, v);
         },
         "Header: Start time limit: 65536 does not fit; the value must lie between 0 and 65535."},
        {"move of a sprite that does not exist",
         [](const Level& l, Definitions&) {
             // Sprite 1 exists and sprite 4 does not: one bad number refuses the whole move, not
             // just its own part.
             return MakeMoveEdit(l, ItemKind::Sprite, {1, 4}, 1, 0);
         },
         "Sprite 4 does not exist: the level has 3 sprites."},
        {"first object up",
         [](const Level& l, Definitions&) { return MakeReorderEdit(l, ItemKind::Object, 1, -1); },
         "Object 1 cannot move up: it is at the top of its list."},
        {"last sprite down",
         [](const Level& l, Definitions&) { return MakeReorderEdit(l, ItemKind::Sprite, 3, 1); },
         "Sprite 3 cannot move down: it is at the bottom of its list."},
    };
    const Level before = TheLevel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // The edit is only made, never applied, so the refusal has to come from the maker
            // itself.
            c.Make(TheLevel, Defs);
            ADD_FAILURE() << "no refusal";
        } catch (const EditError& error) {
            // Both sides are C strings, so the texts are compared with STREQ; EXPECT_EQ would
            // compare the pointers.
            EXPECT_STREQ(error.what(), c.Message);
        }
        // The level is shared by all the cases, so this also makes sure that the next case starts
        // from the same state.
        EXPECT_EQ(TheLevel, before);
    }
}

// The dialogs' edits take positions on the grid only, naming the field; a position the item holds
// already stays acceptable, and the import's range takes every stored one.
TEST_F(LevelEditTest, TypedPositionsOffTheGridAreRefusedNamingTheField) {
    // Object 2 is at (-1, 7), sprite 3 at (-32768, 22), as the file holds them.
    const struct {
        const char* Name;
        std::function<LevelEdit(const Level&, Definitions&)> Make;
        EditField Field;  // None: taken
    } cases[] = {
        {"object X -5000",
         [](const Level& l, Definitions& d) {
             return MakeObjectEdit(l, d, 1, {5, 0, -5000, 20, 3, 4});
         },
         EditField::X},
        {"object Y 9999",
         [](const Level& l, Definitions& d) {
             return MakeObjectEdit(l, d, 1, {5, 0, 10, 9999, 3, 4});
         },
         EditField::Y},
        {"sprite X 512",
         [](const Level& l, Definitions&) {
             // 511 is the last position on the grid, so 512 is the nearest value that must be
             // refused; the -1 of the next case is the nearest on the other side.
             return MakeSpriteEdit(l, 1, {94, 512, 5, {}});
         },
         EditField::X},
        {"sprite Y -1",
         [](const Level& l, Definitions&) {
             return MakeSpriteEdit(l, 1, {94, 12, -1, {}});
         },
         EditField::Y},
        {"object 2's held X -1 with a new type",
         [](const Level& l, Definitions& d) {
             // X stays at the held -1 while the type goes from 6 to 5. The other change is needed,
             // as the loop expects a taken edit not to be a no-op.
             return MakeObjectEdit(l, d, 2, {5, 0, -1, 7, 1, 1});
         },
         EditField::None},
        {"object 2's X moved further off",
         [](const Level& l, Definitions& d) {
             // -2 is only one step from the held -1, but it is a new position off the grid, so it
             // is refused.
             return MakeObjectEdit(l, d, 2, {6, 1, -2, 7, 1, 1});
         },
         EditField::X},
        {"sprite 3's held X with a new type",
         [](const Level& l, Definitions&) {
             return MakeSpriteEdit(l, 3, {5, -32768, 22, {}});
         },
         EditField::None},
        {"the import's range",
         [](const Level& l, Definitions& d) {
             // The same -5000 and 9999 that were refused above are taken here, because both fit in
             // 16 signed bits.
             return MakeObjectEdit(l, d, 1, {5, 0, -5000, 9999, 3, 4}, PositionRange::Stored);
         },
         EditField::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            const LevelEdit edit = c.Make(TheLevel, Defs);
            // Reaching this line means that the edit was taken, so a case that names a field fails
            // here.
            EXPECT_EQ(c.Field, EditField::None) << "taken";
            EXPECT_FALSE(edit.IsNoOp());
        } catch (const EditError& error) {
            EXPECT_EQ(error.Field(), c.Field) << error.what();
        }
    }
}

// Moves stop at the grid's edges: a position on the grid stays on it, one off it never goes further.
TEST_F(LevelEditTest, MovesStopAtTheGridsEdges) {
    // Each axis is limited by itself. From (10, 20), a move by (-15, 600) would give (-5, 620) and
    // ends at (0, 511). An X of -1 moved by -5 stays at -1, while moved by 3 it reaches 2. An item
    // off the grid may come back part of the way: -32768 moved by 1 gives -32767.
    const struct {
        ItemKind Items;
        std::int16_t Number;
        // The distances are 32 bits wide because -70000 does not fit in the 16 bits of a position.
        // The sum has to be limited before it is narrowed, or it would wrap round to a wrong
        // place.
        std::int32_t Dx, Dy;
        std::int16_t X, Y;
    } cases[] = {
        {ItemKind::Object, 1, -15, 600, 0, 511},  // from (10, 20)
        {ItemKind::Object, 1, -70000, -70000, 0, 0},
        {ItemKind::Object, 2, -5, 0, -1, 7},      // from (-1, 7): no further out
        {ItemKind::Object, 2, 3, 0, 2, 7},        // onto the grid
        {ItemKind::Sprite, 3, 1, 0, -32767, 22},  // from (-32768, 22)
        {ItemKind::Sprite, 3, -1, 600, -32768, 511},
        {ItemKind::Sprite, 1, 499, 0, 511, 5},  // from (12, 5)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Number) + " by " + std::to_string(c.Dx) + "," + std::to_string(c.Dy));
        // Each case moves a copy, so the starting points are those of the fixture and not those
        // left by the case before.
        Level level = TheLevel;
        ApplyEdit(level, MakeMoveEdit(level, c.Items, {c.Number}, c.Dx, c.Dy));
        const auto index = static_cast<std::size_t>(c.Number - 1);
        if (c.Items == ItemKind::Object) {
            EXPECT_EQ(level.LevelObjects[index].X, c.X);
            EXPECT_EQ(level.LevelObjects[index].Y, c.Y);
        } else {
            EXPECT_EQ(level.LevelSprites[index].X, c.X);
            EXPECT_EQ(level.LevelSprites[index].Y, c.Y);
            // A sprite is held twice, in the level's table and as a record in the header bytes,
            // and an edit has to change both.
            EXPECT_EQ(level.HeaderBytes.Sprite(index), level.LevelSprites[index]) << "the record follows";
        }
    }
    // Object 2 is at X -1 and may not go further out, so both axes keep their values and the edit
    // changes nothing.
    EXPECT_TRUE(MakeMoveEdit(TheLevel, ItemKind::Object, {2}, -1, 0).IsNoOp());
}

// The sprite table was filled when the level was loaded and still lists three sprites; only the
// offset in the header is changed. The maker must therefore check the record's place in the
// header, not just the sprite's number.
TEST_F(LevelEditTest, RefusesASpriteWhoseRecordTheHeaderCannotHold) {
    // The sprite block offset now points so far that sprite 3's record ends past the header.
    TheLevel.HeaderBytes.RawBytes()[48] =
        static_cast<std::uint8_t>((TheLevel.HeaderBytes.RawBytes().size() - 30) & 0xFF);
    // The offset is stored low byte first, in bytes 48 and 49. It leaves 30 bytes for the block. A
    // record takes 12 bytes, three 16-bit values and six other bytes, so sprite 2 ends at 24 and
    // sprite 3 would end at 36.
    TheLevel.HeaderBytes.RawBytes()[49] =
        static_cast<std::uint8_t>((TheLevel.HeaderBytes.RawBytes().size() - 30) >> 8);
    EXPECT_THROW(MakeSpriteEdit(TheLevel, 3, {1, 2, 3, {}}), EditError);
    EXPECT_THROW(MakeMoveEdit(TheLevel, ItemKind::Sprite, {3}, 1, 1), EditError);
    // Sprite 1's record ends 12 bytes into the block and still fits: only the records that an edit
    // touches have to.
    EXPECT_NO_THROW(MakeMoveEdit(TheLevel, ItemKind::Sprite, {1}, 1, 1));
}

TEST_F(LevelEditTest, EveryKindAppliesAndRevertsExactly) {
    // Entries that are not set leave their fields alone, so this edit writes three fields.
    HeaderValues header;
    header[0] = 300;   // time limit
    header[1] = 12.5;  // start X, in sixteenths
    header[4] = 7;     // BG (far), three copies
    const struct Case {
        const char* Name;
        std::function<LevelEdit(const Level&, Definitions&)> Make;
    } cases[] = {
        {"move objects",
         [](const Level& l, Definitions&) {
             return MakeMoveEdit(l, ItemKind::Object, {1, 3}, 5, -2);
         }},
        {"move sprites",
         [](const Level& l, Definitions&) {
             // Sprite 3 is already at X -32768 and cannot go left, so only its Y changes, from 22
             // to 31, while sprite 2 goes from (11, 21) to (10, 30). Reverting must cope with one
             // move that shifts its items by different distances.
             return MakeMoveEdit(l, ItemKind::Sprite, {2, 3}, -1, 9);
         }},
        {"move to the end of the range",
         [](const Level& l, Definitions&) { return MakeMoveEdit(l, ItemKind::Object, {2}, -70000, 70000); }},
        {"edit object",
         [](const Level& l, Definitions& d) {
             // An X of -3 is neither on the grid nor object 2's held -1, so the edit can be made
             // only with the Stored range.
             return MakeObjectEdit(l, d, 2, {5, 0, -3, 4, 2, 2}, PositionRange::Stored);
         }},
        {"edit sprite",
         [](const Level& l, Definitions&) {
             // A type of -2 is FFFE, right next to the refused FFFF, and is an ordinary type.
             return MakeSpriteEdit(l, 1, {-2, 300, 40, {1, 2, 3, 4, 5, 6}});
         }},
        {"edit header", [&](const Level& l, Definitions&) { return MakeHeaderEdit(l, header); }},
        {"object down",
         [](const Level& l, Definitions&) { return MakeReorderEdit(l, ItemKind::Object, 1, 1); }},
        {"sprite up",
         [](const Level& l, Definitions&) { return MakeReorderEdit(l, ItemKind::Sprite, 3, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Level before = TheLevel;
        const LevelEdit edit = c.Make(TheLevel, Defs);
        // This holds for the move by (-70000, 70000) too: object 2 keeps its X of -1, but its Y
        // goes from 7 to 511.
        EXPECT_FALSE(edit.IsNoOp());
        ApplyEdit(TheLevel, edit);
        // Without this check, an edit that did nothing when applied would pass the revert check
        // below.
        EXPECT_NE(TheLevel, before);
        RevertEdit(TheLevel, edit);
        EXPECT_EQ(TheLevel, before);
    }
}

// The three edits build on each other, so each is made from the level as the one before left it.
// Sprite 2 becomes type 7 at (-1, 300), moves up to number 1, and is then moved by (1, 1) under
// that new number to (0, 301).
TEST_F(LevelEditTest, SpriteEditsKeepTheRecordsInStep) {
    ApplyEdit(TheLevel, MakeSpriteEdit(TheLevel, 2, {7, -1, 300, {9, 8, 7, 6, 5, 4}}, PositionRange::Stored));
    ApplyEdit(TheLevel, MakeReorderEdit(TheLevel, ItemKind::Sprite, 2, -1));
    ApplyEdit(TheLevel, MakeMoveEdit(TheLevel, ItemKind::Sprite, {1}, 1, 1));
    // The header bytes read back as a level give the sprites the tables hold.
    Rom rom;
    AddRomFile(rom, "A01_1_bgdat.bin", KeptContents(TheRom, 1));
    AddRomFile(rom, "A01_1.bin", TheLevel.HeaderBytes.RawBytes());
    Level reread;
    LoadLevel(reread, rom, Defs, 1, "World 1-1 area 1");
    // The reread sprites come from the header bytes alone, so an edit that changed the table but
    // not the record, or the reverse, shows up here.
    EXPECT_EQ(reread.LevelSprites, TheLevel.LevelSprites);
    EXPECT_EQ(TheLevel.LevelSprites[0].ObjType, 7);
    EXPECT_EQ(TheLevel.LevelSprites[0].X, 0);
    EXPECT_EQ(TheLevel.LevelSprites[0].Y, 301);
}

TEST_F(LevelEditTest, AnObjectEditTakesItsColourFromTheDefinitions) {
    const LevelEdit edit = MakeObjectEdit(TheLevel, Defs, 2, {5, 0, 1, 1, 1, 1});
    ASSERT_EQ(edit.Objects.size(), 1U);
    // The values passed in hold no colour, so the maker has to look it up for the new type 5 in
    // tileset 0, not keep the one object 2 had as type 6 in tileset 1.
    EXPECT_EQ(edit.Objects[0].After.Colour, LookUpObjectColour(Defs, 5, 0));
    EXPECT_EQ(edit.Text(), "Edit Object");
}

TEST_F(LevelEditTest, MergedStepsKeepTheFirstBeforeAndTheLastAfter) {
    const Level start = TheLevel;
    LevelEdit drag = MakeMoveEdit(TheLevel, ItemKind::Sprite, {2}, 1, 0);
    ApplyEdit(TheLevel, drag);
    for (int step = 0; step < 5; ++step) {
        // Each step is made after the one before was applied, so its before state is the after
        // state of the drag so far. Merging relies on this: it can drop the states in between.
        const LevelEdit next = MakeMoveEdit(TheLevel, ItemKind::Sprite, {2}, 0, 1);
        ApplyEdit(TheLevel, next);
        MergeEdit(drag, next);
    }
    // Six steps on one sprite leave one sprite entry and one header entry, so a long drag does not
    // grow with its steps.
    EXPECT_EQ(drag.Sprites.size(), 1U);
    EXPECT_EQ(drag.Header.size(), 1U);
    EXPECT_EQ(drag.Text(), "Move Sprite");
    const Level end = TheLevel;
    // One revert takes the sprite from (12, 26) straight back to (11, 21), and applying the merged
    // edit again covers all six steps at once.
    RevertEdit(TheLevel, drag);
    EXPECT_EQ(TheLevel, start);
    ApplyEdit(TheLevel, drag);
    EXPECT_EQ(TheLevel, end);
}

TEST(OtherBytesText, RoundTripsAndRefusesOtherForms) {
    EXPECT_EQ(OtherBytesText({0, 0x0A, 0xFF, 0x10, 0, 1}), "00 0A FF 10 00 01");
    // Either case is read, as a user may type it; the dialog shows capitals.
    for (const char* good : {"00 0A FF 10 00 01", "00 0a ff 10 00 01", "00 0A fF 10 00 01"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(ParseOtherBytes(good), (std::array<std::uint8_t, 6>{0, 0x0A, 0xFF, 0x10, 0, 1}));
    }
    // Four of these have the right length of 17 characters, so a length check alone is not enough:
    // one has a digit that is not hex, one has its spaces shifted, one has dashes, and the one
    // with five pairs or the empty text fail by length. Surrounding spaces are not trimmed.
    for (const char* bad : {"00 0g FF 10 00 01", "00 0A FF 10 00", "00 0A FF 10 00 01 ", "000A FF 10 00 01 ",
                            "00-0A-FF-10-00-01", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseOtherBytes(bad));
    }
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

TEST_F(LevelEditTest, AReorderTakesEachOfItsTwoItemsToTheOthersPlace) {
    // The edit is never applied here: NumberAfter works out the new numbers from the edit alone.
    const LevelEdit down = MakeReorderEdit(TheLevel, ItemKind::Sprite, 2, 1);
    EXPECT_EQ(NumberAfter(down, ItemKind::Sprite, 2), 3);
    EXPECT_EQ(NumberAfter(down, ItemKind::Sprite, 3), 2);
    EXPECT_EQ(NumberAfter(down, ItemKind::Sprite, 1), 1);
    // Objects and sprites are numbered separately, so a reorder of sprites leaves object 2 as
    // number 2.
    EXPECT_EQ(NumberAfter(down, ItemKind::Object, 2), 2);
    // A move changes positions but not the order of the list, so the numbers stay.
    EXPECT_EQ(NumberAfter(MakeMoveEdit(TheLevel, ItemKind::Sprite, {2}, 1, 1), ItemKind::Sprite, 2), 2);
}

TEST_F(LevelEditTest, WritingEveryHeaderFieldMakesTheCopiesOfAnUnchangedOneEqualToTheFirst) {
    // The far background as its first copy (118-119) holds it; its copies at 170 and 172 differ.
    const std::vector<std::uint8_t> before = TheLevel.HeaderBytes.RawBytes();
    // If the copies were equal from the start, writing them would change nothing and the test
    // would prove nothing.
    ASSERT_NE(before[170], before[118]);
    HeaderValues values;
    values[4] = ReadHeaderField(TheLevel.HeaderBytes, HeaderField::BGFar);

    // The value equals the first copy, so by default the field counts as unchanged and nothing is
    // written, even though the later copies differ.
    EXPECT_TRUE(MakeHeaderEdit(TheLevel, values).Header.empty());
    const LevelEdit every = MakeHeaderEdit(TheLevel, values, HeaderFieldWrite::Every);
    ApplyEdit(TheLevel, every);
    std::vector<std::uint8_t> expected = before;
    for (const std::size_t copy : {170, 172}) {
        // Each copy is two bytes, and both are taken from the first copy at 118 and 119.
        expected[copy] = before[118];
        expected[copy + 1] = before[119];
    }
    // The whole header is compared, so a write to a field that was not given would be noticed as
    // well.
    EXPECT_EQ(TheLevel.HeaderBytes.RawBytes(), expected);
    RevertEdit(TheLevel, every);
    // The copies held values of their own before, so the edit must keep the old bytes of each copy
    // and not one old value for the whole field.
    EXPECT_EQ(TheLevel.HeaderBytes.RawBytes(), before);
}

}  // namespace
}  // namespace tessary
