// The find queries: their command-line words read into queries or refused, and asked of an area of
// every kind of item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edit/FindItems.h"
#include "core/level/AreaRecords.h"
#include "support/AreaRecordsBuilder.h"
#include "support/LevelFiles.h"

namespace tessary {
namespace {

using Words = std::vector<std::string>;

// Objects 1-4 of tiles (4 1), (4 2), (5 1), (4 1); sprites 1-4 of types 23, 23, 24, 23 with settings
// differing in nybbles 1, 2, 5 and 12; entrances 1-3 of types 0, 3 (pipe up), 3 and ids 0, 2, 7;
// two views, one zone, three path nodes and no progress path nodes.
Level FindFixture() {
    // Each Add appends one record to the table of its kind, and an item's number is its place
    // there counted from 1. The order of these calls therefore fixes the numbers that the tests
    // below expect.
    testing::AreaRecordsBuilder area;
    area.Add(RecordKind::Settings, {});
    area.Add(RecordKind::Entrance, {{"x", 32}, {"y", 48}, {"id", 0}, {"type", 0}});
    area.Add(RecordKind::Entrance, {{"x", 64}, {"y", 80}, {"id", 2}, {"type", 3}});
    area.Add(RecordKind::Entrance, {{"x", 96}, {"y", 16}, {"id", 7}, {"type", 3}});
    area.Add(RecordKind::View, {{"x", 0}, {"y", 0}, {"width", 256}, {"height", 192}});
    area.Add(RecordKind::View, {{"x", 256}, {"y", 16}, {"width", 256}, {"height", 192}, {"id", 1}});
    area.Add(RecordKind::Zone, {{"x", 8}, {"y", 24}, {"width", 512}, {"height", 256}});
    // The three path nodes that follow belong to this path, from node 0 on. No progress path or
    // node is added, which gives the tests a kind without items.
    area.Add(RecordKind::Path, {{"id", 0}, {"firstNode", 0}, {"nodeCount", 3}});
    area.Add(RecordKind::PathNode, {{"x", 16}, {"y", 16}});
    area.Add(RecordKind::PathNode, {{"x", 32}, {"y", 16}});
    area.Add(RecordKind::PathNode, {{"x", 48}, {"y", 32}});
    // The columns are type, x, y and six bytes of settings. Nybbles count from 1, high half first,
    // so sprite 1 with 0x12 and 0x50 has nybble 1 = 1, nybble 2 = 2 and nybble 5 = 5. Sprite 2 is
    // the only one with nybble 12 set: 0x0F gives 15.
    area.Sprites = {
        {23, 1, 2, {0x12, 0x00, 0x50, 0x00, 0x00, 0x00}},
        {23, 3, 4, {0x10, 0x00, 0x20, 0x00, 0x00, 0x0F}},
        {24, 5, 6, {0x12, 0x00, 0x20, 0x00, 0x00, 0x00}},
        {23, 7, 8, {0x02, 0x00, 0x20, 0x00, 0x00, 0x00}},
    };
    // The columns are the two tile numbers, x, y, width and height. Objects 1 and 4 share both
    // tiles but differ in position, so a query for 4,1 has to return two items that are not
    // neighbours.
    const std::vector<std::uint8_t> objects = testing::ObjectFile({
        {4, 1, 10, 11, 1, 1},
        {4, 2, 12, 13, 1, 1},
        {5, 1, 14, 15, 1, 1},
        {4, 1, 16, 17, 1, 1},
    });
    return ParseLevel(objects, "A01_1_bgdat.bin", area.HeaderFile(), "A01_1.bin");
}

// Builds an expected result of a single kind. The numbers must be given in table order, because
// the tests compare whole vectors and a right set in another order would fail.
std::vector<ItemMatch> Matches(ItemKind kind, std::vector<std::int16_t> numbers) {
    std::vector<ItemMatch> matches;
    for (const std::int16_t n : numbers) matches.push_back({kind, n});
    return matches;
}

// Each row runs the words through ParseItemQuery and the query through FindItems, so both must
// agree on what an option means. Criteria given together must all hold: type 23 gives sprites 1, 2
// and 4, nybble 2 = 2 gives 1, 3 and 4, and the two together give 1 and 4. A number narrows the
// result in the same way, so sprite 3, being of type 24, is not found as a 23.
TEST(FindItemsTest, QueriesFindTheMatchingItemsOfTheirKindInTableOrder) {
    const Level level = FindFixture();
    const struct {
        Words Query;
        std::vector<ItemMatch> Expected;
    } cases[] = {
        {{"--object", "4"}, Matches(ItemKind::Object, {1, 2, 4})},
        {{"--object", "4,1"}, Matches(ItemKind::Object, {1, 4})},
        {{"--object", "5,2"}, {}},
        {{"--sprite", "23"}, Matches(ItemKind::Sprite, {1, 2, 4})},
        {{"--sprite", "9"}, {}},
        // Nybble 1 the high half of the first byte, 2 its low half, 5 the high half of the third, 12
        // the low half of the sixth.
        {{"--nybble", "1=1"}, Matches(ItemKind::Sprite, {1, 2, 3})},
        {{"--nybble", "2=2"}, Matches(ItemKind::Sprite, {1, 3, 4})},
        {{"--nybble", "5=5"}, Matches(ItemKind::Sprite, {1})},
        {{"--nybble", "12=15"}, Matches(ItemKind::Sprite, {2})},
        {{"--sprite", "23", "--nybble", "2=2"}, Matches(ItemKind::Sprite, {1, 4})},
        {{"--nybble", "1=1", "--nybble", "5=2"}, Matches(ItemKind::Sprite, {2, 3})},
        {{"--entrance-type", "pipe up"}, Matches(ItemKind::Entrance, {2, 3})},
        {{"--entrance-type", "3"}, Matches(ItemKind::Entrance, {2, 3})},
        {{"--entrance-type", "3", "--entrance-id", "7"}, Matches(ItemKind::Entrance, {3})},
        {{"--entrance-id", "0"}, Matches(ItemKind::Entrance, {1})},
        {{"--kind", "view"}, Matches(ItemKind::View, {1, 2})},
        {{"--kind", "path-node"}, Matches(ItemKind::PathNode, {1, 2, 3})},
        {{"--kind", "progress path node"}, {}},
        {{"--kind", "zone", "--number", "1"}, Matches(ItemKind::Zone, {1})},
        {{"--kind", "zone", "--number", "2"}, {}},
        {{"--sprite", "23", "--number", "2"}, Matches(ItemKind::Sprite, {2})},
        {{"--sprite", "23", "--number", "3"}, {}},
        {{"--object", "4", "--kind", "object", "--number", "4"}, Matches(ItemKind::Object, {4})},
    };
    for (const auto& c : cases) {
        // Each query here has at least two words, which the unguarded Query[1] relies on; a row
        // with fewer would read past its end. The trace stops at the third word, so long queries
        // are not shown in full.
        SCOPED_TRACE(c.Query[0] + " " + c.Query[1] + (c.Query.size() > 2 ? " " + c.Query[2] : ""));
        EXPECT_EQ(FindItems(level, ParseItemQuery(c.Query)), c.Expected);
    }
}

// The messages are compared in full, so a change of wording in the parser has to be made here as
// well. The rows cover missing values, numbers just past their range, text that is not a plain
// decimal number, options that contradict each other or are repeated, and unknown names.
TEST(FindItemsTest, BadQueriesAreRefusedNamingTheOptionAndTheFault) {
    const struct {
        Words Query;
        // The complete text expected from the exception, with the value quoted as it was given,
        // spaces included.
        std::string Message;
    } cases[] = {
        {{}, "The query is empty: give at least one of its options"},
        {{"--object"}, "--object needs a value"},
        {{"--object", "256"}, "--object \"256\": tile 1 must be a number from 0 to 255"},
        {{"--object", "4,"}, "--object \"4,\": tile 2 must be a number from 0 to 255"},
        {{"--object", "4,1,2"}, "--object \"4,1,2\": tile 2 must be a number from 0 to 255"},
        {{"--object", " 4"}, "--object \" 4\": tile 1 must be a number from 0 to 255"},
        {{"--sprite", "-1"}, "--sprite \"-1\": the type must be a number from 0 to 65535"},
        {{"--sprite", "0x17"}, "--sprite \"0x17\": the type must be a number from 0 to 65535"},
        {{"--nybble", "5"}, "--nybble \"5\": give it as N=V (5=2)"},
        {{"--nybble", "0=1"}, "--nybble \"0=1\": the nybble must be a number from 1 to 12"},
        {{"--nybble", "5=16"}, "--nybble \"5=16\": the value must be a number from 0 to 15"},
        {{"--nybble", "5=1", "--nybble", "5=2"}, "--nybble \"5=2\": nybble 5 is already asked to be 1"},
        {{"--entrance-type", "pipe sideways"},
         "--entrance-type \"pipe sideways\": no entrance type has this name"},
        {{"--entrance-type", "300"}, "--entrance-type \"300\": the type must be a number from 0 to 255"},
        {{"--entrance-id", "x"}, "--entrance-id \"x\": the id must be a number from 0 to 255"},
        {{"--number", "0", "--kind", "sprite"},
         "--number \"0\": the number must be a number from 1 to 32767"},
        {{"--number", "3"}, "--number needs a kind of item: give --kind or another option"},
        {{"--kind", "enemy"},
         "--kind \"enemy\": no such kind of item (object, sprite, entrance, view, zone, path node, progress "
         "path node)"},
        {{"--sprite", "23", "--object", "4"},
         "--object asks for objects, but the query already asks for sprites"},
        {{"--kind", "view", "--entrance-id", "1"},
         "--entrance-id asks for entrances, but the query already asks for views"},
        {{"--sprite", "23", "--sprite", "24"}, "--sprite is given more than once"},
        {{"--kind", "zone", "--kind", "zone"}, "--kind is given more than once"},
        {{"--colour", "3"}, "Unknown query option \"--colour\""},
        {{"--field", "direction"}, "--field \"direction\": give it as NAME=VALUE (direction=left)"},
        {{"--field", " =left"}, "--field \" =left\": the field's name is empty"},
        {{"--field", "direction= "}, "--field \"direction= \": the field's value is empty"},
        {{"--field", "Direction=left", "--field", "direction=right"},
         "--field \"direction=right\": field \"Direction\" is already asked to be left"},
        {{"--object", "4", "--field", "direction=left"},
         "--field asks for sprites, but the query already asks for objects"},
    };
    for (const auto& c : cases) {
        // The message names the row because the first query is empty and has no word to show.
        SCOPED_TRACE(c.Message);
        try {
            ParseItemQuery(c.Query);
            // Reached only if the parser accepted the words. The failure is recorded without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "not refused";
        } catch (const ItemQueryError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

// Fields of the fixture's sprite types: 23 starts left or right (nybble 2), walks a distance
// (nybble 5, shown one more), has a flag (the low bit of nybble 12) and a speed that is nybble 6
// while nybble 1 is 1 but nybble 7 (shown three more) while it is 0; 24 starts up or down.
const Definitions& FieldDefinitions() {
    // Parsed on the first call and kept until the program ends, so the reference returned stays
    // valid for each test that uses it.
    static const Definitions defs = Definitions::Parse(
        "[sprites]\n23=Walker\n[SpriteFields 23]\n"
        "field1=list,2,values=0:right;2:left,name=Start Direction\n"
        "field2=value,5,offset=1,name=distance\n"
        "field3=check,12,mask=1,name=Flag\n"
        "field4=value,6,when=1=1,name=speed\n"
        "field5=value,7,offset=3,when=1=0,name=speed\n"
        "[SpriteFields 24]\nfield1=list,2,values=0:up;2:down,name=start direction\n",
        "objdef.ini");
    return defs;
}

// The speed rows show how conditions choose between two fields of one name. Sprites 1 and 2 have
// nybble 1 = 1, so their speed is nybble 6, which is 0. Sprite 4 has nybble 1 = 0, so its speed is
// nybble 7 plus 3, which is 3. Sprite 3 is of type 24, which has no speed, and matches neither.
TEST(FindItemsTest, FieldsMatchAsTheirTypesShowThem) {
    // A definition that was misread would make the rows below fail for the wrong reason, so the
    // test stops here if the parser reports a problem.
    ASSERT_EQ(FieldDefinitions().Problems(), std::vector<std::string>{});
    const Level level = FindFixture();
    const struct {
        Words Query;
        std::vector<std::int16_t> Expected;  // sprite numbers
    } cases[] = {
        // A list by its value's name (any case, spaces in the name) or, where no name is the text,
        // by its number; a name one type lacks matches none of its sprites.
        {{"--field", "Start Direction=left"}, {1, 4}},
        {{"--field", " start direction = RIGHT "}, {2}},
        {{"--field", "start direction=down"}, {3}},
        {{"--field", "Start Direction=2"}, {1, 3, 4}},
        {{"--field", "start direction=sideways"}, {}},
        // A value as shown, its offset added.
        {{"--field", "distance=6"}, {1}},
        {{"--field", "DISTANCE=3"}, {2, 4}},
        {{"--field", "distance=5"}, {}},
        {{"--field", "distance=three"}, {}},
        // A check box as 0/1 or off/on.
        {{"--field", "flag=on"}, {2}},
        {{"--field", "flag=1"}, {2}},
        {{"--field", "flag=OFF"}, {1, 4}},
        {{"--field", "flag=yes"}, {}},
        // Only a field shown for the settings counts: one name, two conditions.
        {{"--field", "speed=0"}, {1, 2}},
        {{"--field", "speed=3"}, {4}},
        {{"--field", "no such field=1"}, {}},
        // With the other criteria.
        {{"--sprite", "23", "--field", "start direction=2"}, {1, 4}},
        {{"--field", "distance=3", "--field", "flag=off"}, {4}},
        {{"--nybble", "1=1", "--field", "distance=3"}, {2}},
        {{"--field", "distance=3", "--number", "4"}, {4}},
    };
    for (const auto& c : cases) {
        // The rows have either two or four words, so a size above 2 means that Query[3] exists. A
        // row of three words would read past the end.
        SCOPED_TRACE(c.Query[1] + (c.Query.size() > 2 ? " " + c.Query[3] : ""));
        const ItemQuery query = ParseItemQuery(c.Query);
        // The numbers are all sprites because a field criterion makes the query one for sprites,
        // even where no other option names the kind.
        EXPECT_EQ(FindItems(level, query, FieldDefinitions()), Matches(ItemKind::Sprite, c.Expected));
        // Without the definitions no sprite has fields.
        EXPECT_EQ(FindItems(level, query), std::vector<ItemMatch>{});
    }
    // A query without fields asks nothing of the definitions.
    EXPECT_EQ(FindItems(level, ParseItemQuery(Words{"--sprite", "23"}), FieldDefinitions()),
              Matches(ItemKind::Sprite, {1, 2, 4}));
}

// The ROM holds two areas that load and two that do not, with an unreadable one between the
// readable ones, so a failure must be noted without ending the search.
TEST(FindItemsTest, EveryAreaOfARomIsSearchedAndTheUnreadableOnesListed) {
    testing::AreaRecordsBuilder first = testing::CleanArea();  // sprite 1 of type 20
    // This becomes sprite 2, behind the one that CleanArea supplies. The third byte 0x20 gives
    // nybble 5 = 2, shown as distance 3, which is what the query asks for.
    first.Sprites.push_back({23, 10, 12, {0x02, 0x00, 0x20, 0x00, 0x00, 0x00}});
    testing::AreaRecordsBuilder second = testing::CleanArea();
    // Replaces the sprites of CleanArea. Both are of type 23, but the first has empty settings and
    // is not at distance 3, so only sprite 2 may match.
    second.Sprites = {{23, 30, 4, {}}, {23, 31, 5, {0x00, 0x00, 0x20, 0x00, 0x00, 0x00}}};
    const Rom rom = testing::RomOfFiles({
        {"A01_1_bgdat.bin", testing::ObjectFile({{4, 1, 2, 3, 1, 1}})},
        {"A01_1.bin", first.HeaderFile()},
        {"A01_2_bgdat.bin", testing::ObjectFile({})},
        {"A01_2.bin", {1, 2, 3}},  // too short for a header
        {"A01_3_bgdat.bin", testing::ObjectFile({})},
        {"A01_3.bin", second.HeaderFile()},
        {"C01_1_bgdat.bin", testing::ObjectFile({})},  // no header file
    });
    const RomMatches found =
        FindItemsInRom(rom, FieldDefinitions(), ParseItemQuery(Words{"--field", "distance=3"}));
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(found.Matches.size(), 2u);
    const AreaMatch& a = found.Matches[0];
    EXPECT_EQ(a.ObjectFileIndex, *FindRomFile(rom, "A01_1_bgdat.bin"));
    EXPECT_EQ(a.ObjectFileName, "A01_1_bgdat.bin");
    EXPECT_EQ(a.AreaName, "World 1-1 area 1");
    EXPECT_EQ(a.Match, (ItemMatch{ItemKind::Sprite, 2}));
    EXPECT_EQ(a.Point, (ItemPoint{10, 12}));
    // The caption shows the settings through the field definitions: nybble 2 = 2 reads as left,
    // nybble 5 = 2 as distance 3, and, as nybble 1 is 0, nybble 7 = 0 as speed 3. The flag, which
    // is off, does not appear.
    EXPECT_EQ(a.Caption, "(10,12) Walker (23) - Start Direction left, distance 3, speed 3");
    const AreaMatch& b = found.Matches[1];
    EXPECT_EQ(b.ObjectFileName, "A01_3_bgdat.bin");
    EXPECT_EQ(b.AreaName, "World 1-1 area 3");
    EXPECT_EQ(b.Match, (ItemMatch{ItemKind::Sprite, 2}));
    EXPECT_EQ(b.Point, (ItemPoint{31, 5}));
    ASSERT_EQ(found.Unreadable.size(), 2u);
    // Finding the text at position 0 means that the message starts with it. The cause after the
    // colon is not fixed here; the next check only asks that it names the header file.
    EXPECT_EQ(found.Unreadable[0].rfind("A01_2_bgdat.bin cannot be loaded: ", 0), 0u) << found.Unreadable[0];
    EXPECT_NE(found.Unreadable[0].find("A01_2.bin"), std::string::npos) << found.Unreadable[0];
    EXPECT_EQ(found.Unreadable[1],
              std::string("C01_1_bgdat.bin cannot be loaded: ") + HeaderFileMissingMessage);
}

TEST(FindItemsTest, AHeaderWithoutAreaRecordsHasNoneToFind) {
    Level level = FindFixture();
    // Only the header bytes are replaced, while the list of sprites parsed earlier stays.
    // Entrances are looked up in the header and vanish; sprites come from the level's own list and
    // are still found.
    level.HeaderBytes = AreaHeader(testing::HeaderFile({}));
    EXPECT_EQ(FindItems(level, ParseItemQuery(Words{"--kind", "entrance"})), std::vector<ItemMatch>{});
    EXPECT_EQ(FindItems(level, ParseItemQuery(Words{"--sprite", "23"})),
              Matches(ItemKind::Sprite, {1, 2, 4}));
}

// The points are the stored numbers without conversion to a common unit: object 2 gives (12,13)
// from its record, and entrance 2 gives (64,80) from its own.
TEST(FindItemsTest, ItemPointsAreWhereEachKindStoresIt) {
    const Level level = FindFixture();
    const struct {
        ItemKind Kind;
        std::int16_t Number;
        ItemPoint Point;
    } cases[] = {
        {ItemKind::Object, 2, {12, 13}}, {ItemKind::Sprite, 3, {5, 6}}, {ItemKind::Entrance, 2, {64, 80}},
        {ItemKind::View, 2, {256, 16}},  {ItemKind::Zone, 1, {8, 24}},  {ItemKind::PathNode, 3, {48, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ItemKindName(c.Kind)));
        EXPECT_EQ(ItemPointOf(level, c.Kind, c.Number), c.Point);
    }
    // Numbers run from 1 to the count, so with four sprites 5 is the first one refused.
    EXPECT_THROW(ItemPointOf(level, ItemKind::Sprite, 5), std::out_of_range);
    // A kind without any items refuses even number 1.
    EXPECT_THROW(ItemPointOf(level, ItemKind::ProgressPathNode, 1), std::out_of_range);
}

TEST(FindItemsTest, KindNamesReadBack) {
    // Going through AllItemKinds means that a kind added to that list is tested here without a
    // change.
    for (const ItemKind kind : AllItemKinds) {
        SCOPED_TRACE(std::string(ItemKindName(kind)));
        EXPECT_EQ(ItemKindOfName(ItemKindName(kind)), kind);
    }
    // Hyphens may stand for the spaces of a name, which spares quoting on a command line.
    // Underscores may not, and an unknown name gives an empty optional, not an exception.
    EXPECT_EQ(ItemKindOfName("progress-path-node"), ItemKind::ProgressPathNode);
    EXPECT_EQ(ItemKindOfName("path_node"), std::nullopt);
}

}  // namespace
}  // namespace tessary
