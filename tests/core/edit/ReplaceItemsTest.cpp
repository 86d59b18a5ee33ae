// The replacement: its `--set` values read or refused, one area's edit applied and reverted to the
// byte, and a replacement over the areas of a ROM file saved in one save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/edit/ReplaceItems.h"
#include "core/level/AreaRecords.h"
#include "support/AreaRecordsBuilder.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Type 23 has a list in nybble 12, a number in nybbles 5-6 and a check box in the 8 bit of nybble
// 1. Type 24 has only a height in nybble 3. The refusals rest on that difference: a direction fits
// type 23 but not 24. Nybbles count from 1, high half first, so nybble 12 is the low half of the
// sixth byte.
constexpr const char* DefinitionsText =
    "[0]\n4=Pipe\n5=Brick\n[sprites]\n23=Walker\n24=Hopper\n"
    "[SpriteFields 23]\n"
    "field1=list,12,name=Direction,values=0:right;1:left\n"
    "field2=value,5-6,name=Distance,offset=1\n"
    "field3=check,1,mask=8,name=Asleep\n"
    "[SpriteFields 24]\n"
    "field1=value,3,name=Height\n";

Definitions FixtureDefinitions() {
    // Parsed from the text above, so the tests need no definitions file on disk.
    return Definitions::Parse(DefinitionsText, "objdef.ini");
}

// Objects 1 and 4 share their tiles but not their height, 1 and 3, which shows that a replacement
// changes the tiles and leaves the size.
const std::vector<testing::ObjectRecord> FixtureObjects = {
    {4, 1, 10, 11, 1, 1}, {4, 2, 12, 13, 1, 1}, {5, 1, 14, 15, 2, 1}, {4, 1, 16, 17, 1, 3}};

// Objects 1-4 of tiles (4 1), (4 2), (5 1), (4 1); sprites 1-3 of types 23, 24, 23.
Level ReplaceFixture() {
    testing::AreaRecordsBuilder area = testing::CleanArea();
    // Sprite 1 is asleep (0x80), faces right and has a distance byte of 5, shown as 6. Sprite 3 is
    // awake, faces left (0x01) and has 0x20, shown as 33. Sprite 2 is of the type without these
    // fields.
    area.Sprites = {
        {23, 1, 2, {0x80, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {24, 3, 4, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {23, 5, 6, {0x00, 0x00, 0x20, 0x00, 0x00, 0x01}},
    };
    // Parsed from file bytes rather than filled in member by member, so the sprite table and the
    // header bytes agree from the start, as the edits require.
    return ParseLevel(testing::ObjectFile(FixtureObjects), "A01_1_bgdat.bin", area.HeaderFile(), "A01_1.bin");
}

// Makes matches of one kind from item numbers, which start at 1: number 1 is index 0 of the
// level's table.
std::vector<ItemMatch> Matches(ItemKind kind, std::vector<std::int16_t> numbers) {
    std::vector<ItemMatch> matches;
    for (const std::int16_t n : numbers) matches.push_back({kind, n});
    return matches;
}

// Replacements as the table below expects them.
ItemReplacement Objects(std::optional<std::uint8_t> tile1, std::optional<std::uint8_t> tile2) {
    // A tile left as nullopt is not to be changed, which differs from setting it to 0.
    ItemReplacement replacement;
    replacement.Tile1 = tile1;
    replacement.Tile2 = tile2;
    return replacement;
}
ItemReplacement Sprites(std::optional<std::uint16_t> type, std::vector<NybbleValue> nybbles) {
    // Sets only the sprite type and the nybbles. Tiles and fields keep their defaults, which
    // ParseItemReplacement must leave alone too for the comparison to hold.
    ItemReplacement replacement;
    replacement.SpriteType = type;
    replacement.Nybbles = std::move(nybbles);
    return replacement;
}
ItemReplacement Fields(std::vector<FieldValue> fields) {
    ItemReplacement replacement;
    replacement.Fields = std::move(fields);
    return replacement;
}

TEST(ReplaceItemsTest, SetValuesReadAsReplacementsOrAreRefused) {
    // A missing tile 2 stays unset and does not become 0. Only the first equals sign after a
    // field's name splits it from its value, so note gets "a=b". Names keep the case they were
    // typed in. Type 65535 is accepted here and refused only when an edit is made from it.
    const struct {
        Words Set;
        ItemReplacement Expected;
    } cases[] = {
        {{"object=5"}, Objects(5, std::nullopt)},
        {{"object=255,0"}, Objects(255, 0)},
        {{"sprite=65535"}, Sprites(65535, {})},
        {{"sprite=24", "nybble:5=2", "nybble:12=15"}, Sprites(24, {{5, 2}, {12, 15}})},
        {{"field:Direction=left", "field:distance=4"}, Fields({{"Direction", "left"}, {"distance", "4"}})},
        {{"field:note=a=b"}, Fields({{"note", "a=b"}})},
    };
    for (const auto& c : cases) {
        // Each accepted case has at least one word, which front() needs. The refused cases include
        // an empty list, so they are traced by their message instead.
        SCOPED_TRACE(c.Set.front());
        EXPECT_EQ(ParseItemReplacement(c.Set), c.Expected);
    }

    // The whole message is compared, not a part of it. When a value is given twice, the second one
    // is named as the fault. Field names are matched without regard to case, so "speed" repeats
    // "Speed", and the message quotes the spelling given first.
    const struct {
        Words Set;
        std::string Message;
    } refused[] = {
        {{}, "Nothing to change: give at least one --set"},
        {{"object"},
         "--set \"object\": give it as object=T1[,T2], sprite=TYPE, nybble:N=V or field:NAME=VALUE"},
        {{"object=256"}, "--set \"object=256\": tile 1 must be a number from 0 to 255"},
        {{"object=4,x"}, "--set \"object=4,x\": tile 2 must be a number from 0 to 255"},
        {{"object=4", "object=5"}, "--set \"object=5\": the objects' new type is given more than once"},
        {{"sprite=-1"}, "--set \"sprite=-1\": the type must be a number from 0 to 65535"},
        {{"sprite=1", "sprite=2"}, "--set \"sprite=2\": the sprites' new type is given more than once"},
        {{"nybble:13=1"}, "--set \"nybble:13=1\": the nybble must be a number from 1 to 12"},
        {{"nybble:5=16"}, "--set \"nybble:5=16\": the value must be a number from 0 to 15"},
        {{"nybble:5=1", "nybble:5=2"}, "--set \"nybble:5=2\": nybble 5 is set more than once"},
        {{"field:=1"}, "--set \"field:=1\": the field's name is missing"},
        {{"field:speed="}, "--set \"field:speed=\": the field's value is missing"},
        {{"field:Speed=1", "field:speed=2"},
         "--set \"field:speed=2\": the field \"Speed\" is set more than once"},
        {{"colour=3"},
         "--set \"colour=3\": no such change (object=T1[,T2], sprite=TYPE, nybble:N=V, "
         "field:NAME=VALUE)"},
        {{"object=4", "sprite=5"},
         "--set changes objects and sprites at once: a replacement changes one kind of item"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Message);
        try {
            ParseItemReplacement(c.Set);
            ADD_FAILURE() << "not refused";
        } catch (const ItemQueryError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

TEST(ReplaceItemsTest, EditsApplyInStepWithTheHeaderBytesAndRevertToTheByte) {
    const Definitions defs = FixtureDefinitions();
    const Level original = ReplaceFixture();
    // The cases cover each way to change an item: tiles, sprite type, single nybbles, named
    // fields, and a type together with a field that only the new type has.
    const struct {
        const char* Name;
        std::vector<ItemMatch> Found;
        Words Set;
        std::vector<LevelObject> Objects;  // the table after, when objects change
        std::vector<LevelSprite> Sprites;  // the table after, when sprites change
    } cases[] = {
        {"objects", Matches(ItemKind::Object, {1, 4}), {"object=5,2"}, {}, {}},
        {"sprite type", Matches(ItemKind::Sprite, {1, 3}), {"sprite=24"}, {}, {}},
        {"nybbles", Matches(ItemKind::Sprite, {1, 2}), {"nybble:1=3", "nybble:6=15"}, {}, {}},
        {"fields",
         Matches(ItemKind::Sprite, {1, 3}),
         {"field:direction=LEFT", "field:Distance=256", "field:asleep=on"},
         {},
         {}},
        {"new type's field", Matches(ItemKind::Sprite, {1}), {"sprite=24", "field:height=9"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The edit is worked out from the original and applied to a copy of it. The values it
        // holds from before are the original's, which is what lets RevertEdit bring the level
        // back.
        const LevelEdit edit = MakeReplaceEdit(original, defs, c.Found, ParseItemReplacement(c.Set));
        EXPECT_EQ(edit.Kind, EditKind::Replace);
        EXPECT_FALSE(edit.IsNoOp());
        Level level = original;
        ApplyEdit(level, edit);
        // The header bytes hold the changed sprites: the files read back as the edited level.
        const Level readBack = ParseLevel(testing::ObjectFile(FixtureObjects), "A01_1_bgdat.bin",
                                          level.HeaderBytes.Bytes(), "A01_1.bin");
        // The object half of the files read back is the unedited fixture, so only the sprites are
        // compared. They would differ if an edit changed the sprite table without writing the same
        // change to the header bytes.
        EXPECT_EQ(readBack.LevelSprites.size(), level.LevelSprites.size());
        for (std::size_t n = 0; n < level.LevelSprites.size(); ++n) {
            EXPECT_EQ(readBack.LevelSprites[n].ObjType, level.LevelSprites[n].ObjType);
            EXPECT_EQ(readBack.LevelSprites[n].OtherBytes, level.LevelSprites[n].OtherBytes);
        }
        RevertEdit(level, edit);
        // Compares the whole level, so anything the edit touched and the revert missed shows up
        // here.
        EXPECT_EQ(level, original);
    }

    // What each case changed, item by item.
    Level level = original;
    ApplyEdit(level, MakeReplaceEdit(original, defs, Matches(ItemKind::Object, {1, 4}),
                                     ParseItemReplacement(Words{"object=5,2"})));
    EXPECT_EQ(level.LevelObjects[0].Tile1, 5);
    EXPECT_EQ(level.LevelObjects[0].Tile2, 2);
    // Object 4 has new tiles but keeps its height of 3. Object 2, whose first tile is also 4, was
    // not among the matches and stays as it was.
    EXPECT_EQ(level.LevelObjects[3].Height, 3);
    EXPECT_EQ(level.LevelObjects[1], original.LevelObjects[1]);

    // Back to the original first, because the next edit is worked out from it and would not fit a
    // level that already holds another edit.
    level = original;
    // Distance 256 is stored as 255, which fills nybbles 5 and 6 with 0xFF. The names and the
    // value LEFT are found whatever their case.
    ApplyEdit(level, MakeReplaceEdit(original, defs, Matches(ItemKind::Sprite, {1, 3}),
                                     ParseItemReplacement(Words{"field:direction=LEFT", "field:Distance=256",
                                                                "field:asleep=on"})));
    // Direction is nybble 12, distance nybbles 5-6 shown one higher, asleep the top bit.
    EXPECT_EQ(level.LevelSprites[0].OtherBytes, (SpriteSettings{0x80, 0x00, 0xFF, 0x00, 0x00, 0x01}));
    // Sprite 3 began as 00 00 20 00 00 01. It gains the asleep bit and the new distance, and its
    // direction was left already, so it ends with the same bytes as sprite 1.
    EXPECT_EQ(level.LevelSprites[2].OtherBytes, (SpriteSettings{0x80, 0x00, 0xFF, 0x00, 0x00, 0x01}));
    EXPECT_EQ(level.LevelSprites[1], original.LevelSprites[1]);

    level = original;
    ApplyEdit(level, MakeReplaceEdit(original, defs, Matches(ItemKind::Sprite, {1}),
                                     ParseItemReplacement(Words{"sprite=24", "field:height=9"})));
    // The height is looked up among the new type's fields, though the sprite was of type 23
    // before. It puts 9 in nybble 3, making the second byte 0x90. The old 0x80 and 0x05 stay: a
    // change of type does not clear the settings.
    EXPECT_EQ(level.LevelSprites[0].ObjType, 24);
    EXPECT_EQ(level.LevelSprites[0].OtherBytes, (SpriteSettings{0x80, 0x90, 0x05, 0x00, 0x00, 0x00}));
}

TEST(ReplaceItemsTest, MatchesLeftAsTheyAreMakeNoChange) {
    const Definitions defs = FixtureDefinitions();
    const Level level = ReplaceFixture();
    // With no matches there is nothing to change, and the result is an edit that does nothing
    // rather than an error.
    const LevelEdit none = MakeReplaceEdit(level, defs, {}, ParseItemReplacement(Words{"sprite=3"}));
    EXPECT_TRUE(none.IsNoOp());
    // Sprite 1 already has type 23 and faces right, so it is left out of the edit. Sprite 3 keeps
    // its type too, but its direction changes.
    const LevelEdit same = MakeReplaceEdit(level, defs, Matches(ItemKind::Sprite, {1, 3}),
                                           ParseItemReplacement(Words{"sprite=23", "field:direction=right"}));
    EXPECT_EQ(same.Sprites.size(), 1u);  // sprite 3's direction is left
    EXPECT_EQ(same.Sprites[0].Number, 3);
    EXPECT_TRUE(MakeReplaceEdit(level, defs, Matches(ItemKind::Object, {1}),
                                ParseItemReplacement(Words{"object=4,1"}))
                    .IsNoOp());
    // The text is in the plural although the edit holds a single sprite.
    EXPECT_EQ(same.Text(), "Replace Sprites");
}

TEST(ReplaceItemsTest, ChangesThatDoNotFitAreRefusedNamingTheItemAndTheField) {
    const Definitions defs = FixtureDefinitions();
    const Level level = ReplaceFixture();
    // Fields are checked against the type the sprite will have: sprite 1 has a direction as type
    // 23, but not once it becomes 24. Two nybbles hold 0 to 255 and the offset is 1, hence the
    // range from 1 to 256. Type 65535 is -1 as a signed 16-bit number, the value that ends the
    // sprite list.
    const struct {
        std::vector<ItemMatch> Found;
        Words Set;
        std::string Message;
    } cases[] = {
        {Matches(ItemKind::Sprite, {2}),
         {"field:direction=left"},
         "Sprite 2: its type 24 has no settings field \"direction\"."},
        {Matches(ItemKind::Sprite, {1, 2}),
         {"sprite=24", "field:direction=left"},
         "Sprite 1: its type 24 has no settings field \"direction\"."},
        {Matches(ItemKind::Sprite, {1}),
         {"field:distance=257"},
         "Sprite 1: the field \"Distance\" takes a number from 1 to 256, not \"257\"."},
        {Matches(ItemKind::Sprite, {1}),
         {"field:distance=0"},
         "Sprite 1: the field \"Distance\" takes a number from 1 to 256, not \"0\"."},
        {Matches(ItemKind::Sprite, {3}),
         {"field:direction=up"},
         "Sprite 3: the field \"Direction\" takes one of right, left (or a number from 0 to 15), not "
         "\"up\"."},
        {Matches(ItemKind::Sprite, {1}),
         {"field:asleep=yes"},
         "Sprite 1: the field \"Asleep\" takes on or off (1 or 0), not \"yes\"."},
        {Matches(ItemKind::Sprite, {3}),
         {"sprite=65535"},
         "Sprite 3: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end the "
         "level's sprite list, not -1."},
        {Matches(ItemKind::Sprite, {1}),
         {"object=4"},
         "Sprite 1: the replacement changes objects, not sprites."},
        {Matches(ItemKind::Object, {2}),
         {"sprite=4"},
         "Object 2: the replacement changes sprites, not objects."},
        {Matches(ItemKind::Entrance, {1}),
         {"sprite=4"},
         "Entrance 1: only objects and sprites can be replaced."},
        {Matches(ItemKind::Sprite, {4}), {"sprite=4"}, "Sprite 4 does not exist: the level has 3 sprites."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        try {
            // The values themselves all parse. It is the level they do not fit, so the refusal is
            // an EditError, unlike the ItemQueryError of the test above.
            MakeReplaceEdit(level, defs, c.Found, ParseItemReplacement(c.Set));
            ADD_FAILURE() << "not refused";
        } catch (const EditError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

// Reads in binary mode, so that no line ending is translated and files can be compared byte by
// byte. A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A ROM file of two areas with walkers (the second's sprite 2 of type 24) and one without a
// header file.
class ReplaceInRomTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::AreaRecordsBuilder first = testing::CleanArea();  // sprite 1 of type 20
        // Becomes sprite 2, behind the sprite of type 20 that the clean area brings. A search for
        // type 23 must skip that first one.
        first.Sprites.push_back({23, 10, 12, {0x00, 0x00, 0x20, 0x00, 0x00, 0x00}});
        testing::AreaRecordsBuilder second = testing::CleanArea();
        second.Sprites = {
            {23, 30, 4, {}}, {24, 31, 5, {}}, {23, 32, 6, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}}};
        // The last object file has no header file beside it, so that area cannot be loaded. The
        // tests use object file index 1 for the first area and 3 for the second.
        tools::WriteFileBytes(Path(), testing::BuildRomOfFiles(
                                          {
                                              {"A01_1_bgdat.bin", testing::ObjectFile({{4, 1, 2, 3, 1, 1}})},
                                              {"A01_1.bin", first.HeaderFile()},
                                              {"A01_2_bgdat.bin", testing::ObjectFile({{4, 2, 8, 9, 1, 1}})},
                                              {"A01_2.bin", second.HeaderFile()},
                                              {"C01_1_bgdat.bin", testing::ObjectFile({})},
                                          })
                                          .Image);
        // The ROM as it was before any replacement. The backup must equal it after a save, and the
        // file itself must equal it after a dry run or a refusal.
        Before = FileBytes(Path());
        LoadRomFileSystem(TheRom, Path());
    }

    fs::path Path() const { return Dir / "game.nds"; }

    // Runs a replacement from words as typed on a command line. An empty list of areas means all
    // of them.
    RomItemsReplaced Replace(const Words& query, const Words& set, ReplaceMode mode,
                             std::vector<std::int32_t> areas = {}) {
        SaveOptions options;
        // Skips forcing the file out to the disk, which these tests do not need: they only read it
        // back through the file system.
        options.SyncToDisk = false;
        return ReplaceItemsInRom(TheRom, Defs, ParseItemQuery(query), ParseItemReplacement(set), areas, mode,
                                 options);
    }

    // Loads the file again into a ROM of its own, so the result is what was really saved and not
    // what TheRom holds in memory.
    std::vector<LevelSprite> SpritesOf(std::int32_t objectFileIndex) {
        Rom rom;
        LoadRomFileSystem(rom, Path());
        Level level;
        LoadLevel(level, rom, Defs, objectFileIndex, "area");
        return level.LevelSprites;
    }

    testing::TempDir Dir;
    Definitions Defs = FixtureDefinitions();
    Rom TheRom;
    std::vector<std::uint8_t> Before;
};

TEST_F(ReplaceInRomTest, EveryAreaIsChangedInOneSaveWithOneBackup) {
    // Three sprites of type 23 lie in two areas, and both areas have to go into the file in one
    // save.
    const RomItemsReplaced replaced =
        Replace({"--sprite", "23"}, {"sprite=24", "field:height=3"}, ReplaceMode::Save);
    EXPECT_EQ(replaced.Outcome, SaveOutcome::Saved);
    ASSERT_EQ(replaced.Areas.size(), 2u);
    EXPECT_EQ(replaced.Areas[0].ObjectFileName, "A01_1_bgdat.bin");
    EXPECT_EQ(replaced.Areas[0].AreaName, "World 1-1 area 1");
    // The old height is read with the new type's field from the sprite's existing bytes: nybble 3
    // was 0, so the line says 0 although type 23 has no height.
    EXPECT_EQ(replaced.Areas[0].ChangeLines, (Words{"Sprite 2: type 23 -> 24, Height 0 -> 3"}));
    EXPECT_EQ(replaced.Areas[1].ChangeLines,
              (Words{"Sprite 1: type 23 -> 24, Height 0 -> 3", "Sprite 3: type 23 -> 24, Height 0 -> 3"}));
    EXPECT_EQ(replaced.Areas[1].Matches, Matches(ItemKind::Sprite, {1, 3}));
    // The area that cannot be loaded is reported and does not stop the save of the others.
    ASSERT_EQ(replaced.Unreadable.size(), 1u);
    // rfind with position 0 tests only whether the text starts this way. The reason after the
    // colon is left open.
    EXPECT_EQ(replaced.Unreadable[0].rfind("C01_1_bgdat.bin cannot be loaded: ", 0), 0u);

    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(BackupFolder(Path()))) backups.push_back(entry.path());
    // One backup for two changed areas: a save for each area could have left a second one, holding
    // a file already half changed.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(FileBytes(backups[0]), Before);

    const std::vector<LevelSprite> second = SpritesOf(3);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].ObjType, 24);
    EXPECT_EQ(second[0].OtherBytes, (SpriteSettings{0x00, 0x30, 0x00, 0x00, 0x00, 0x00}));
    // The last byte of sprite 3 keeps its 0x01, which was the direction under the old type. Only
    // nybble 3 was written.
    EXPECT_EQ(second[2].OtherBytes, (SpriteSettings{0x00, 0x30, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(SpritesOf(1)[1].ObjType, 24);
    // The sprite of type 20 did not match and keeps its type.
    EXPECT_EQ(SpritesOf(1)[0].ObjType, 20);
}

TEST_F(ReplaceInRomTest, DryRunsAndRefusalsWriteNothing) {
    // A dry run reports the same areas and change lines as a save would, but its outcome is
    // NothingToSave.
    const RomItemsReplaced dry = Replace({"--sprite", "23"}, {"field:direction=left"}, ReplaceMode::DryRun);
    EXPECT_EQ(dry.Outcome, SaveOutcome::NothingToSave);
    EXPECT_EQ(dry.Areas.size(), 2u);
    // Sprite 3 matches the query as well, but it faces left already, so it gets no line.
    EXPECT_EQ(dry.Areas[1].ChangeLines, (Words{"Sprite 1: Direction right -> left"}));

    // The second area's sprite 2 has no direction: nothing is saved, the first area's change neither.
    try {
        // The query matches every sprite, so the first refusal comes from sprite 1 of the first
        // area, whose type 20 has no fields defined.
        Replace({"--kind", "sprite"}, {"field:direction=left"}, ReplaceMode::Save);
        ADD_FAILURE() << "not refused";
    } catch (const EditError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "A01_1_bgdat.bin: Sprite 1: its type 20 has no settings field \"direction\".");
    }
    // The first area's sprite 2 would change, the second area's cannot: neither is saved.
    try {
        // Number 2 is looked for in each area. The first area's sprite 2 is of type 23 and takes
        // the direction, the second's is of type 24 and does not. All areas must therefore be
        // worked out before anything is written.
        Replace({"--kind", "sprite", "--number", "2"}, {"field:direction=left"}, ReplaceMode::Save);
        ADD_FAILURE() << "not refused";
    } catch (const EditError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "A01_2_bgdat.bin: Sprite 2: its type 24 has no settings field \"direction\".");
    }
    // Matches that change nothing save nothing.
    EXPECT_EQ(Replace({"--sprite", "24"}, {"sprite=24"}, ReplaceMode::Save).Outcome,
              SaveOutcome::NothingToSave);
    // One named area only (named twice: changed once).
    const RomItemsReplaced one = Replace({"--sprite", "23"}, {"nybble:1=1"}, ReplaceMode::DryRun, {1, 1});
    // The area listed twice appears once, and the second area, which has matches too, is left out.
    ASSERT_EQ(one.Areas.size(), 1u);
    EXPECT_EQ(one.Areas[0].ChangeLines, (Words{"Sprite 2: nybble 1 0 -> 1"}));
    // Stands after all the calls above, so it covers each of them: the dry runs, both refusals and
    // the replacement that changed nothing. The missing backup folder shows that no save was even
    // begun.
    EXPECT_EQ(FileBytes(Path()), Before);
    EXPECT_FALSE(fs::exists(BackupFolder(Path())));
}

}  // namespace
}  // namespace tessary
