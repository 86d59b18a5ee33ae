// Tests of the area records as JSON: the form of each kind, every kind's record read back to the
// byte through the JSON text, and the readers' refusals naming the place and the fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edit/AreaBlocksEdit.h"
#include "core/edit/ItemJson.h"
#include "core/edit/RecordJson.h"
#include "support/AreaFiles.h"

namespace tessary {
namespace {

using nlohmann::ordered_json;
using testing::PatternRecords;

// Lets the tests write records as plain int literals; the cast keeps the low 8 bits of each.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// The path kinds go through PathValuesFromJson, which requires a "nodes" array, while the other
// kinds go through RecordValuesFromJson.
bool IsPathKind(RecordKind kind) {
    return kind == RecordKind::Path || kind == RecordKind::ProgressPath;
}

TEST(RecordJsonTest, EachKindIsWrittenWithItsKeysInOrderAndItsValuesAsUsersSeeThem) {
    // An entrance of type "pipe up" at (0x0120, 0x0340), connected pipe and fade, other bytes 5A A5.
    const std::vector<std::uint8_t> entrance =
        Bytes({0x20, 0x01, 0x40, 0x03, 0x10, 0, 0x20, 0, 7, 2, 3, 1, 9, 0, 3, 0x18, 0x5A, 0xA5, 4, 0xFF});
    // An ordered_json keeps its keys in the order they were added, so comparing the dumped text
    // checks the order too. Values are stored low byte first: 20 01 is 0x0120, or 288. "other"
    // comes last although its bytes 16 and 17 lie before those of viewId and mapNode.
    EXPECT_EQ(
        RecordJson(entrance, RecordKind::Entrance).dump(),
        R"({"x":288,"y":832,"cameraX":16,"cameraY":32,"id":7,"destArea":2,"destIndex":3,"destGroup":1,)"
        R"("destEntrance":9,"zoom":0,"type":"pipe up","flags":24,"viewId":4,"mapNode":255,"other":"5A A5"})");

    // A type without a name is its number.
    std::vector<std::uint8_t> unnamed = entrance;
    // Byte 14 is the entrance's type.
    unnamed[14] = 200;
    EXPECT_EQ(RecordJson(unnamed, RecordKind::Entrance)["type"], 200);

    // A node: speed 1.5 (0x1800), acceleration -1/4096, both fixed point; a whole speed has no fraction.
    std::vector<std::uint8_t> node =
        Bytes({0xF0, 0xFF, 0x20, 0, 0, 0x18, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 60, 0, 1, 0});
    // Fixed-point values are 32 bits counting 4096ths: 00 18 00 00 is 0x1800, or 6144, and 6144 /
    // 4096 is 1.5. Four FF bytes are -1, so -1/4096. A node's x is signed, which makes F0 FF -16,
    // while an entrance's x is unsigned.
    EXPECT_EQ(RecordJson(node, RecordKind::PathNode).dump(),
              R"({"x":-16,"y":32,"speed":1.5,"acceleration":-0.000244140625,"delay":60,"flags":1})");
    // The speed becomes 0x2000, or 8192 / 4096 = 2. The dumped text is compared because the JSON
    // numbers 2 and 2.0 are equal as values, so only the text shows that no fraction is written.
    node[5] = 0x20;
    EXPECT_EQ(RecordJson(node, RecordKind::ProgressPathNode)["speed"].dump(), "2");

    // The settings: arrays of three, no other bytes (every byte is named).
    const std::vector<std::uint8_t> settings = PatternRecords(1, 0x20, 1);
    const ordered_json settingsJson = RecordJson(settings, RecordKind::Settings);
    std::vector<std::string> keys;
    for (const auto& [key, value] : settingsJson.items()) keys.push_back(key);
    EXPECT_THAT(keys, ::testing::ElementsAre("startEntrance", "midwayEntrance", "flags", "timeLimit",
                                             "backgrounds", "tilesets", "foregrounds", "events", "soundGroup",
                                             "spritePriority", "dropChance"));
    // The shift binds tighter than the bitwise or, so each element is the low byte joined with the
    // high byte moved up by 8.
    EXPECT_EQ(settingsJson["tilesets"],
              ordered_json::array({settings[12] | settings[13] << 8, settings[14] | settings[15] << 8,
                                   settings[16] | settings[17] << 8}));

    // A sprite set is one hex string; a view and a path name their other bytes last.
    EXPECT_EQ(RecordJson(PatternRecords(1, 0x10, 0), RecordKind::SpriteSet).dump(),
              R"("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F")");
    const ordered_json view = RecordJson(PatternRecords(1, 0x10, 0), RecordKind::View);
    EXPECT_EQ(view.dump(), R"({"x":256,"y":770,"width":1284,"height":1798,"id":8,"cameraId":9,)"
                           R"("music":10,"light":14,"progressPathId":15,"other":"0B 0C 0D"})");
    // The other bytes of a path need not be next to each other: EE is byte 1, and 11 22 are bytes
    // 6 and 7. Bytes 2 to 5 hold the first node and the node count, which are left out here
    // because a path's nodes stand for them.
    EXPECT_EQ(RecordJson(Bytes({5, 0xEE, 3, 0, 2, 0, 0x11, 0x22}), RecordKind::Path).dump(),
              R"({"id":5,"other":"EE 11 22"})");
}

TEST(RecordJsonTest, EveryKindReadsBackToTheByteThroughTheJsonText) {
    for (const RecordKind kind : AllRecordKinds) {
        const RecordLayout& layout = LayoutOf(kind);
        SCOPED_TRACE(std::string(layout.Name));
        // Several seeds are used so that fields take small and large values, with and without the
        // top bit, and a sign or width read wrongly is likely to show.
        for (const std::uint8_t seed : {0, 3, 0x80, 0xFF}) {
            SCOPED_TRACE(seed);
            std::vector<std::uint8_t> record = PatternRecords(1, layout.Size, seed);
            // The remainder gives the types 0, 3, 8 and 15 for the four seeds.
            if (kind == RecordKind::Entrance) record[14] = seed % 30;  // named types and numbers
            // The record goes through text, not just the JSON object, so the way numbers are
            // printed and parsed is tested too. A 32-bit count of 4096ths fits a double exactly,
            // so no fraction is lost.
            const std::string text = RecordJson(record, kind).dump(2);
            const ordered_json read = ParseCheckedJson(text);
            ordered_json path = read;
            // RecordJson writes no nodes for a path, but the path reader refuses an object without
            // them, so an empty array is added.
            if (IsPathKind(kind)) path["nodes"] = ordered_json::array();
            const RecordValues values = IsPathKind(kind) ? PathValuesFromJson(path, kind, "p").Path
                                                         : RecordValuesFromJson(read, kind, "r");
            std::vector<std::uint8_t> expected = record;
            // The first node and the node count are not part of the values read, so they stay zero
            // in a record built from nothing.
            if (IsPathKind(kind))
                std::fill(expected.begin() + 2, expected.begin() + 6, 0);  // the nodes' fields
            // The record is built on an empty base, so a nonzero byte that the JSON did not carry
            // comes out as zero and fails the comparison.
            EXPECT_EQ(CheckedRecordBytes({}, kind, values, "r"), expected);
        }
    }
}

TEST(RecordJsonTest, APathIsWrittenWithTheNodesItsFieldsSpanThatTheNodeBlockHolds) {
    // Blocks 10 and 11 hold the paths and their nodes, blocks 9 and 12 the progress paths and
    // theirs.
    std::array<std::vector<std::uint8_t>, 14> blocks;
    // Path 0: nodes 1-2; path 1: nodes 2-4 of a block of 4 (one past its end); block 12's nodes are others.
    blocks[10] = Bytes({1, 0, 1, 0, 2, 0, 0, 0, 2, 0, 2, 0, 3, 0, 0, 0});
    blocks[11] = PatternRecords(4, 0x10, 0x40);
    // The pattern starts at another value than that of block 11, so nodes taken from the wrong
    // block would be noticed.
    blocks[12] = PatternRecords(4, 0x10, 0x90);
    blocks[9] = Bytes({9, 0, 0, 0, 1, 0, 0, 0});
    blocks[6] = testing::SpriteBlock();
    const AreaHeader header(testing::AreaHeaderFile(blocks));
    // The checks below read records from this header, so there is no point in going on if it does
    // not hold them.
    ASSERT_TRUE(HoldsAreaRecords(header));
    const auto node = [&](RecordKind kind, std::size_t n) {
        return RecordJson(AreaRecord(header, kind, n), kind);
    };

    const ordered_json first = PathJson(header, RecordKind::Path, 0);
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["nodes"],
              ordered_json::array({node(RecordKind::PathNode, 1), node(RecordKind::PathNode, 2)}));
    // The path claims nodes 2, 3 and 4, but the block ends at node 3, so only two are written.
    // Node 2 appears in both paths, as paths may share nodes.
    EXPECT_EQ(PathJson(header, RecordKind::Path, 1)["nodes"],
              ordered_json::array({node(RecordKind::PathNode, 2), node(RecordKind::PathNode, 3)}));
    EXPECT_EQ(PathJson(header, RecordKind::ProgressPath, 0)["nodes"],
              ordered_json::array({node(RecordKind::ProgressPathNode, 0)}));
    // The position and length of the array replace these two fields, and the reader refuses a
    // firstNode that is given.
    EXPECT_FALSE(first.contains("firstNode"));
    EXPECT_FALSE(first.contains("nodeCount"));
}

TEST(RecordJsonTest, TheReadersRefuseWhatIsNoValueOfTheKindNamingThePlace) {
    // The place is the text the caller passes in, here "at[2]", and it opens each message. The
    // path reader extends it for its nodes, counting from 0, so a fault in the second node is at
    // "at[2].nodes[1]".
    const struct {
        RecordKind Kind;
        const char* Json;
        const char* Message;
    } cases[] = {
        {RecordKind::Entrance, R"({"x": "abc"})", R"(at[2]: x must be a number, not "abc")"},
        {RecordKind::Entrance, R"({"y": true})", "at[2]: y must be a number, not true"},
        {RecordKind::Entrance, R"({"type": "pipe sideways"})",
         R"(at[2]: type must be a number or the name of one ("normal"), not "pipe sideways")"},
        {RecordKind::Entrance, R"({"other": "00"})",
         R"(at[2]: other must be 2 hex pairs like "00 0A", not "00")"},
        {RecordKind::Entrance, R"({"other": 12})",
         R"(at[2]: other must be 2 hex pairs like "00 0A", not 12)"},
        {RecordKind::Zone, R"({"depth": 1})", R"(at[2]: "depth" names no field of Zone records)"},
        {RecordKind::Path, R"({"id": 1, "firstNode": 1, "nodes": []})",
         "at[2]: firstNode is not given: the path's nodes say it"},
        {RecordKind::Path, R"({"id": 1})", "at[2]: nodes is missing"},
        {RecordKind::ProgressPath, R"({"id": 1, "nodes": {}})",
         "at[2]: nodes must be an array, not an object"},
        {RecordKind::Path, R"({"id": 1, "nodes": [{"x": 1}, {"speed": "fast"}]})",
         R"(at[2].nodes[1]: speed must be a number, not "fast")"},
        {RecordKind::Settings, R"({"backgrounds": [1, 2]})",
         "at[2]: backgrounds must be an array of 3 numbers, not an array"},
        {RecordKind::Settings, R"({"tilesets": [1, 2, "3"]})",
         R"(at[2]: tilesets[2] must be a number, not "3")"},
        {RecordKind::SpriteSet, R"("00 11")",
         R"(at[2] must be 16 hex pairs like "00 0A FF 10 ...", not "00 11")"},
        {RecordKind::View, "[]", "at[2] must be an object, not an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Json);
        const ordered_json json = ordered_json::parse(c.Json);
        try {
            // The reader has to fit the kind, since only the path reader knows "nodes".
            if (IsPathKind(c.Kind)) {
                PathValuesFromJson(json, c.Kind, "at[2]");
            } else {
                RecordValuesFromJson(json, c.Kind, "at[2]");
            }
            ADD_FAILURE() << "not refused";
        } catch (const EditError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
    // A caption is a label, not a value; a type may be given as its name or its number.
    const RecordValues values = RecordValuesFromJson(
        ordered_json::parse(R"({"caption": "Entrance 1", "type": "vine"})"), RecordKind::Entrance, "at");
    // One field is read from two keys, so the caption was skipped. The keys that are not given
    // make no field and are not refused, unlike a path's missing "nodes".
    ASSERT_EQ(values.Fields.size(), 1U);
    // The name "vine" is turned into its type number, so later steps see only numbers.
    EXPECT_EQ(values.Fields[0].Value, 21);
}

TEST(RecordJsonTest, ValuesThatDoNotFitTheirFieldAreRefusedWithTheFieldsRange) {
    // A value is its field's key, its index within the field, and the number. The index counts
    // from 0 but the messages count from 1: index 1 of backgrounds is "Background 2", and index 3
    // of tilesets is a value 4 of a field with three. nodeCount is refused whatever its value, as
    // it follows from the nodes. A speed of 2.00001 is in range but is 8192.04 in 4096ths, so it
    // is not a whole count.
    const struct {
        RecordKind Kind;
        RecordFieldValue Value;
        const char* Message;
    } cases[] = {
        {RecordKind::Entrance,
         {"destArea", 0, 300},
         "entrances[2]: Destination area must be a whole number from 0 to 255, not 300."},
        {RecordKind::Entrance,
         {"x", 0, 2.5},
         "entrances[2]: X position must be a whole number from 0 to 65535, not 2.5."},
        {RecordKind::PathNode,
         {"x", 0, 40000},
         "entrances[2]: X position must be a whole number from -32768 to 32767, not 40000."},
        {RecordKind::PathNode,
         {"speed", 0, 2.00001},
         "entrances[2]: Speed must be a multiple of 1/4096 from -524288 to 524287.9997558594, not "
         "2.00001."},
        {RecordKind::ProgressPathNode,
         {"acceleration", 0, 600000},
         "entrances[2]: Acceleration must be a multiple of 1/4096 from -524288 to 524287.9997558594, not "
         "600000."},
        {RecordKind::Settings,
         {"backgrounds", 1, -1},
         "entrances[2]: Background 2 must be a whole number from 0 to 65535, not -1."},
        {RecordKind::Camera,
         {"top", 0, 3e9},
         "entrances[2]: Top must be a whole number from -2147483648 to 2147483647, not 3000000000."},
        {RecordKind::Settings, {"tilesets", 3, 1}, "entrances[2]: Tileset has 3 values, not a value 4."},
        {RecordKind::Path,
         {"nodeCount", 0, 1},
         "entrances[2]: Node count follows the path's nodes and cannot be set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        RecordValues values;
        values.Fields.push_back(c.Value);
        try {
            CheckedRecordBytes({}, c.Kind, values, "entrances[2]");
            ADD_FAILURE() << "not refused";
        } catch (const EditError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
    RecordValues other;
    // An entrance has two other bytes, so three are refused.
    other.Other = std::vector<std::uint8_t>(3);
    EXPECT_THROW(CheckedRecordBytes({}, RecordKind::Entrance, other, "e"), EditError);
    // The extremes of a Fixed field fit.
    RecordValues extremes;
    // These are the ends of a signed 32-bit count of 4096ths: -524288 × 4096 is -2147483648,
    // stored as 00 00 00 80, and 524287.999755859375 × 4096 is 2147483647, stored as FF FF FF 7F.
    // The upper limit in the messages above is this value rounded for display.
    extremes.Fields = {{"speed", 0, -524288}, {"acceleration", 0, 524287.999755859375}};
    EXPECT_EQ(CheckedRecordBytes({}, RecordKind::PathNode, extremes, "n"),
              Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tessary
