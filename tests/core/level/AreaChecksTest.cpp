// Tests of the area's checks: each rule shown by a small area built from records, a clean area
// with no findings, and the destinations read from the other areas of the level in a ROM.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/level/AreaChecks.h"
#include "core/level/AreaRecords.h"
#include "core/level/Level.h"
#include "support/AreaRecordsBuilder.h"
#include "support/LevelFiles.h"

namespace tessary {
namespace {

using testing::AreaRecordsBuilder;
using testing::CleanArea;
using enum RecordKind;

// Each test starts from CleanArea, an area without findings, changes some records and compares
// what CheckArea returns with the expected list. LevelOf turns the records into header file bytes
// and parses them with an empty object file, so the checks see a Level made by the real parser.
// For destinations, WorldOne also puts the area into a ROM beside other areas, and CheckArea gets
// that ROM as a second argument. Findings number records from 1, in the order of their block,
// while ids and node indexes start at 0; a finding that belongs to no single record has number 0.
Level LevelOf(const AreaRecordsBuilder& area) {
    return ParseLevel(testing::ObjectFile({}), "A01_1_bgdat.bin", area.HeaderFile(), "A01_1.bin");
}

TEST(AreaChecksTest, EachRuleFindsItsFaultAndNothingElse) {
    const struct {
        const char* Name;
        // Applied to a fresh clean area, so the faults of one case do not reach the next.
        std::function<void(AreaRecordsBuilder&)> Change;
        // The complete list in order; a finding too many fails the case just as a missing one
        // does.
        std::vector<AreaFinding> Expected;
    } cases[] = {
        {"clean", [](AreaRecordsBuilder&) {}, {}},
        {"start entrance",
         [](AreaRecordsBuilder& a) { a.Set(Settings, 1, "startEntrance", 5); },
         {{FindingKind::Settings, 0, "Settings: the start entrance id 5 names no entrance"}}},
        {"midway entrance",
         [](AreaRecordsBuilder& a) { a.Set(Settings, 1, "midwayEntrance", 7); },
         {{FindingKind::Settings, 0, "Settings: the midway entrance id 7 names no entrance"}}},
        {"no settings record",
         [](AreaRecordsBuilder& a) { a.Blocks[0].clear(); },
         {{FindingKind::Settings, 0, "Settings: the area has no settings record"}}},
        {"entrances share an id",
         [](AreaRecordsBuilder& a) {
             // Entrance 2 has an id of its own. Entrances 3 and 4 both repeat entrance 1's id 0,
             // and each is reported against that first holder, not against the other.
             a.Add(Entrance, {{"x", 40}, {"y", 40}, {"id", 1}});
             a.Add(Entrance, {{"x", 40}, {"y", 40}, {"id", 0}});
             a.Add(Entrance, {{"x", 40}, {"y", 40}, {"id", 0}});
         },
         {{FindingKind::Entrance, 3, "Entrances 1 and 3 share id 0"},
          {FindingKind::Entrance, 4, "Entrances 1 and 4 share id 0"}}},
        {"entrance in no view: just past the view's right edge",
         [](AreaRecordsBuilder& a) {
             // The view covers x 0 to 511, so 512 is the first pixel outside. Id 1 is free, which
             // keeps the shared-id rule out of this case.
             a.Add(Entrance, {{"x", 512}, {"y", 0}, {"id", 1}});
         },
         {{FindingKind::Entrance, 2, "Entrance 2 lies in no view"}}},
        {"entrance on the view's last pixel",
         [](AreaRecordsBuilder& a) {
             a.Add(Entrance, {{"x", 511}, {"y", 255}, {"id", 1}});
         },
         {}},
        {"views share an id, zones share an id",
         [](AreaRecordsBuilder& a) {
             // An unrelated view in between, so that the duplicate is number 3 and the message has
             // to give record numbers, not ids.
             a.Add(View, {{"width", 16}, {"height", 16}, {"id", 2}});
             a.Add(View, {{"width", 16}, {"height", 16}, {"id", 0}});
             a.Add(Zone, {{"width", 16}, {"height", 16}, {"id", 0}});
         },
         {{FindingKind::View, 3, "Views 1 and 3 share id 0"},
          {FindingKind::Zone, 2, "Zones 1 and 2 share id 0"}}},
        {"view and zone outside the grid",
         [](AreaRecordsBuilder& a) {
             // The grid is 512 × 16 = 8192 pixels wide. 8000 + 193 = 8193 is one pixel too far,
             // while the 192 of the next view ends exactly at 8192 and is allowed.
             a.Add(View, {{"x", 8000}, {"width", 193}, {"height", 16}, {"id", 1}});
             a.Add(View, {{"x", 8000}, {"width", 192}, {"height", 16}, {"id", 2}});  // ends on the edge
             // The height counts as well as the start: y 8190 is inside the grid, but 8190 + 16 =
             // 8206 is not.
             a.Add(Zone, {{"y", 8190}, {"width", 16}, {"height", 16}, {"id", 1}});
         },
         {{FindingKind::View, 2, "View 2 lies outside the 512 x 512 grid"},
          {FindingKind::Zone, 2, "Zone 2 lies outside the 512 x 512 grid"}}},
        {"paths share an id",
         [](AreaRecordsBuilder& a) {
             // Its two nodes exist in the node block, so the repeated id is the one fault.
             a.Add(Path, {{"id", 0}, {"firstNode", 0}, {"nodeCount", 2}});
         },
         {{FindingKind::Path, 2, "Paths 1 and 2 share id 0"}}},
        {"a path of one node and one of none",
         [](AreaRecordsBuilder& a) {
             // Node index 1 exists, so the count alone is at fault. The path without nodes below
             // gets the same finding and none about its range.
             a.Add(Path, {{"id", 1}, {"firstNode", 1}, {"nodeCount", 1}});
             a.Add(Path, {{"id", 2}, {"firstNode", 0}, {"nodeCount", 0}});
         },
         {{FindingKind::Path, 2, "Path 2 has 1 node; a path needs at least 2"},
          {FindingKind::Path, 3, "Path 3 has 0 nodes; a path needs at least 2"}}},
        {"a path's nodes beyond the node block",
         [](AreaRecordsBuilder& a) {
             // firstNode counts from 0, so the path needs nodes 1 and 2, which the message numbers
             // 2 and 3. The block holds two nodes, and the second one needed is missing.
             a.Add(Path, {{"id", 1}, {"firstNode", 1}, {"nodeCount", 2}});
         },
         {{FindingKind::Path, 2, "Path 2's nodes 2 to 3 lie outside its node block, which holds 2 nodes"}}},
        {"a progress path's nodes are in the progress path node block",
         [](AreaRecordsBuilder& a) {
             // Two nodes are needed and one is added below. The block for ordinary paths holds
             // two, so a check against the wrong block would find nothing.
             a.Add(ProgressPath, {{"id", 0}, {"firstNode", 0}, {"nodeCount", 2}});
             a.Add(ProgressPathNode, {});
         },
         {{FindingKind::ProgressPath, 1,
           "Progress path 1's nodes 1 to 2 lie outside its node block, which holds 1 node"}}},
        {"sprites in no zone, the one on the zone's last unit inside",
         [](AreaRecordsBuilder& a) {
             // Sprite positions are in units of 16 pixels: 32 × 16 = 512 is the first pixel past
             // the zone, and 31 in the next line is the last unit inside. The clean area has one
             // sprite already, so this one is number 2.
             a.Sprites.push_back({20, 32, 0, {}});  // pixel 512: past the zone
             a.Sprites.push_back({20, 31, 15, {}});
             // The 16-bit value is taken as signed, which puts the sprite left of the zone instead
             // of far to the right.
             a.Sprites.push_back({20, 0xFFFF, 0, {}});  // unit -1
         },
         {{FindingKind::Sprite, 2, "Sprite 2 lies in no zone"},
          {FindingKind::Sprite, 4, "Sprite 4 lies in no zone"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        AreaRecordsBuilder area = CleanArea();
        c.Change(area);
        EXPECT_EQ(CheckArea(LevelOf(area)), c.Expected);
    }
}

TEST(AreaChecksTest, AHeaderWithoutAConsistentTableGetsOneFindingAndNoOtherChecks) {
    AreaRecordsBuilder area = CleanArea();
    area.Set(Settings, 1, "startEntrance", 9);  // a fault the header checks would find
    // A second fault, far outside the zone. Neither it nor the entrance fault may be reported once
    // the table is bad.
    area.Sprites.push_back({20, 400, 400, {}});
    // Taken after the faults are planted; the table is still consistent here and is broken
    // directly in the bytes.
    std::vector<std::uint8_t> bytes = area.HeaderFile();
    bytes[7 * HeaderBlockEntrySize] = 0xF0;  // block 7 now starts past the file's end
    bytes[7 * HeaderBlockEntrySize + 1] = 0xFF;
    // Parsing does not refuse such a header; the level is made all the same and CheckArea reports
    // the table.
    const Level level = ParseLevel(testing::ObjectFile({}), "A01_1_bgdat.bin", bytes, "A01_1.bin");
    const std::vector<AreaFinding> findings = CheckArea(level);
    // Fatal, because the first finding is read below.
    ASSERT_EQ(findings.size(), 1U);
    EXPECT_EQ(findings[0].Kind, FindingKind::Area);
    EXPECT_EQ(findings[0].Number, 0);
    // rfind with position 0 gives 0 only if the message begins with this text, so the details
    // after it may vary.
    EXPECT_EQ(findings[0].Message.rfind("The header's block table is not consistent: entry 7", 0), 0U)
        << findings[0].Message;
}

TEST(AreaChecksTest, OnlyEntrancesThatLeadOnHaveTheirDestinationsChecked) {
    const struct {
        // The type decides unless flag 0x80 is set: type 3 leads on with flags 0 and 0x11 but not
        // with 0x80.
        std::uint8_t Type, Flags;
        bool IsOnward;
    } cases[] = {
        {0, 0, false}, {1, 0, false},  {2, 0, true},  {3, 0, true},     {6, 0, true},    {7, 0, false},
        {8, 0, false}, {10, 0, false}, {11, 0, true}, {12, 0, true},    {13, 0, true},   {16, 0, true},
        {19, 0, true}, {20, 0, false}, {21, 0, true}, {3, 0x80, false}, {3, 0x11, true}, {22, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " flags " + std::to_string(c.Flags));
        EXPECT_EQ(LeadsOnward(c.Type, c.Flags), c.IsOnward);
    }
}

// World 1-1 of a ROM: area 1 (the checked one) with entrances leading everywhere, area 2 with
// entrances 0 and 3, area 3 without a header file, area 4 with a header too short for its table.
struct LevelOfAreas {
    Rom TheRom;
    // Area 1 parsed from the same records that are stored in TheRom, so the two agree.
    Level AreaOne;
};

LevelOfAreas WorldOne(const AreaRecordsBuilder& areaOne) {
    AreaRecordsBuilder areaTwo = CleanArea();
    // The clean area brings entrance 0 and this adds 3. The gap between them lets a test ask for
    // an id that is missing.
    areaTwo.Add(Entrance, {{"x", 40}, {"y", 40}, {"id", 3}});
    LevelOfAreas made;
    // The part before the area number names the level, so A02_5 is an area 5 of another level. It
    // has a valid header, so accepting it as a destination would go unnoticed but for the case
    // that asks for area 5.
    made.TheRom = testing::RomOfFiles({{"A01_1_bgdat.bin", testing::ObjectFile({})},
                                       {"A01_1.bin", areaOne.HeaderFile()},
                                       {"A01_2_bgdat.bin", testing::ObjectFile({})},
                                       {"A01_2.bin", areaTwo.HeaderFile()},
                                       {"A01_3_bgdat.bin", testing::ObjectFile({})},
                                       {"A01_4_bgdat.bin", testing::ObjectFile({})},
                                       {"A01_4.bin", {1, 2, 3}},
                                       {"A02_5_bgdat.bin", testing::ObjectFile({})},
                                       {"A02_5.bin", areaTwo.HeaderFile()}});
    made.AreaOne = LevelOf(areaOne);
    // The level was parsed from bytes and not from the ROM, so its object file's index is set by
    // hand. The name is in the list above, so the lookup has a value.
    made.AreaOne.ObjectFileIndex = *FindRomFile(made.TheRom, "A01_1_bgdat.bin");
    return made;
}

TEST(AreaChecksTest, DestinationsNameAreasOfTheLevelAndTheirEntrances) {
    const struct {
        const char* Name;
        // Fields to change in entrance 2; the others keep the values it is added with. For a
        // connected pipe, destIndex is the id of a path, and its destArea 7 brings no finding
        // although the level has no such area.
        testing::FieldValues Fields;
        std::string Expected;  // empty: no finding
    } cases[] = {
        {"pipe to an entrance of area 2", {{"type", 3}, {"destArea", 2}, {"destEntrance", 3}}, ""},
        {"pipe to an entrance area 2 lacks",
         {{"type", 4}, {"destArea", 2}, {"destEntrance", 5}},
         "Entrance 2: destination entrance 5 names no entrance of destination area 2"},
        {"door to an area the level lacks (another level's area 5)",
         {{"type", 2}, {"destArea", 5}},
         "Entrance 2: destination area 5 names no area of World 1-1"},
        {"area number no file name holds",
         {{"type", 2}, {"destArea", 12}},
         "Entrance 2: destination area 12 names no area of World 1-1"},
        {"area without a header file",
         {{"type", 21}, {"destArea", 3}},
         "Entrance 2: the header file A01_3.bin of destination area 3 cannot be read (the ROM holds no file "
         "of that name)"},
        {"this area: its own entrance 1", {{"type", 16}, {"destArea", 1}, {"destEntrance", 1}}, ""},
        {"this area: an entrance it lacks",
         {{"type", 16}, {"destArea", 1}, {"destEntrance", 9}},
         "Entrance 2: destination entrance 9 names no entrance of destination area 1 (this area)"},
        {"a normal entrance leads nowhere", {{"type", 0}, {"destArea", 7}}, ""},
        {"exit only", {{"type", 3}, {"flags", 0x80}, {"destArea", 7}}, ""},
        {"connected pipe along path 0",
         {{"type", 5}, {"flags", 0x08}, {"destIndex", 0}, {"destArea", 7}},
         ""},
        {"connected pipe along a path the area lacks",
         {{"type", 5}, {"flags", 0x08}, {"destIndex", 4}},
         "Entrance 2: the connected pipe's path id 4 names no path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        AreaRecordsBuilder area = CleanArea();
        // Inside the view and with an id of its own, so without the case's fields it would give no
        // finding. It also makes id 1 a valid destination within this area.
        area.Add(Entrance, {{"x", 40}, {"y", 40}, {"id", 1}});
        for (const auto& [key, value] : c.Fields) area.Set(Entrance, 2, key, value);
        const LevelOfAreas world = WorldOne(area);
        std::vector<AreaFinding> expected;
        // The finding belongs to the entrance that leads away, even when the cause lies in another
        // area's file.
        if (!c.Expected.empty()) expected.push_back({FindingKind::Entrance, 2, c.Expected});
        EXPECT_EQ(CheckArea(world.AreaOne, world.TheRom), expected);
        // Without the ROM the destinations go unchecked; a connected pipe's path is this area's.
        const bool isPipePath = c.Expected.find("connected pipe") != std::string::npos;
        // An entrance expected to have no finding must have none here either; only the pipe with
        // the unknown path is still reported.
        EXPECT_EQ(CheckArea(world.AreaOne).empty(), !isPipePath);
    }
}

TEST(AreaChecksTest, AnUnreadableDestinationIsAFindingNamingItsFault) {
    AreaRecordsBuilder area = CleanArea();
    // Area 4 has a header file of three bytes, so it is found by name but its table cannot be
    // read. That differs from area 3, which has no header file.
    area.Add(Entrance, {{"x", 40}, {"y", 40}, {"id", 1}, {"type", 3}, {"destArea", 4}});
    const LevelOfAreas world = WorldOne(area);
    const std::vector<AreaFinding> findings = CheckArea(world.AreaOne, world.TheRom);
    ASSERT_EQ(findings.size(), 1U);
    // The message has to pass on the reason, so the text is checked up to the point where the
    // table's own fault begins.
    EXPECT_EQ(
        findings[0].Message.rfind(
            "Entrance 2: the header file A01_4.bin of destination area 4 cannot be read (its block table "
            "is not consistent: ",
            0),
        0U)
        << findings[0].Message;

    // Asks for the area directly, without CheckArea; the object file name of area 1 tells which
    // level is meant.
    const DestinationArea two = RomLevelAreas(world.TheRom, "A01_1_bgdat.bin").Area(2);
    EXPECT_EQ(two.State, DestinationState::Read);
    EXPECT_EQ(two.HeaderName, "A01_2.bin");
    // The ids in record order: the clean area's own entrance, then the one WorldOne adds.
    EXPECT_EQ(two.EntranceIds, (std::vector<std::uint8_t>{0, 3}));
}

}  // namespace
}  // namespace tessary
