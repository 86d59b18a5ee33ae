// Tests of the area records' edits: the checks of every field's values, each edit applied and
// reverted to the byte, records added and removed with the later blocks moving, the node table
// rewritten in path order with the paths' fields following, the numbers after an edit, the merge
// of a drag's steps, and the area saved untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/edit/AreaBlocksEdit.h"
#include "core/edit/AreaEdit.h"
#include "core/edit/LevelDocument.h"
#include "core/level/HeaderFields.h"
#include "core/level/Level.h"
#include "rombuilder/RomBuilder.h"
#include "support/AreaFiles.h"
#include "support/AreaRecordsBuilder.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::PatternRecords;

// A path record: id, one other byte, first node, node count, two other bytes.
std::vector<std::uint8_t> PathRecord(std::uint8_t id, std::uint16_t first, std::uint16_t count) {
    return {id,
            0xA1,
            static_cast<std::uint8_t>(first),
            static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(count),
            static_cast<std::uint8_t>(count >> 8),
            0xA2,
            0xA3};
}

// An area of the game's layout: three entrances, one sprite, two views, two zones, two paths
// (path 1: nodes 1-2, path 2: nodes 3-4) and node 5 that no path holds, one progress path of
// two nodes; every record a pattern of its own.
testing::AreaBlocks Blocks() {
    testing::AreaBlocks blocks;
    blocks[0] = PatternRecords(1, 0x20, 0x01);
    blocks[1] = PatternRecords(1, 0x18, 0x11);
    blocks[2] = PatternRecords(1, 0x14, 0x21);
    blocks[3] = PatternRecords(1, 0x14, 0x31);
    blocks[4] = PatternRecords(1, 0x14, 0x41);
    blocks[5] = PatternRecords(3, 0x14, 0x51);
    blocks[6] = testing::SpriteBlock({{94, 12, 5, {1, 2, 3, 4, 5, 6}}});
    blocks[7] = PatternRecords(2, 0x10, 0x61);
    blocks[8] = PatternRecords(2, 0x0C, 0x71);
    blocks[9] = PathRecord(7, 0, 2);
    blocks[10] = PathRecord(1, 0, 2);
    const auto second = PathRecord(2, 2, 2);
    blocks[10].insert(blocks[10].end(), second.begin(), second.end());
    blocks[11] = PatternRecords(5, 0x10, 0x81);
    blocks[12] = PatternRecords(2, 0x10, 0xC1);
    blocks[13] = PatternRecords(1, 0x10, 0xE1);
    return blocks;
}

Level AreaOf(const testing::AreaBlocks& blocks) {
    return ParseLevel(testing::ObjectFile({{5, 0, 10, 20, 3, 4}}), "A01_1_bgdat.bin",
                      testing::AreaHeaderFile(blocks), "A01_1.bin");
}

std::vector<std::uint8_t> Record(const Level& level, RecordKind kind, std::size_t index) {
    const auto record = AreaRecord(level.HeaderBytes, kind, index);
    return {record.begin(), record.end()};
}

// Record `index` of PatternRecords(count, size, seed).
std::vector<std::uint8_t> Pattern(RecordKind kind, std::size_t index, std::uint8_t seed) {
    const std::size_t size = LayoutOf(kind).Size;
    const auto all = PatternRecords(index + 1, size, seed);
    return {all.begin() + static_cast<std::ptrdiff_t>(index * size), all.end()};
}

// The paths of a kind as (first node, node count) pairs.
std::vector<std::pair<int, int>> PathsOf(const Level& level, RecordKind kind) {
    std::vector<std::pair<int, int>> paths;
    for (std::size_t p = 0; p < AreaRecordCount(level.HeaderBytes, kind); ++p) {
        const AreaPath path = DecodePath(AreaRecord(level.HeaderBytes, kind, p));
        paths.emplace_back(path.FirstNode, path.NodeCount);
    }
    return paths;
}

RecordValues Values(std::vector<RecordFieldValue> fields,
                    std::optional<std::vector<std::uint8_t>> other = {}) {
    return {std::move(fields), std::move(other)};
}

TEST(AreaEditTest, ValuesThatDoNotFitAreRefusedNamingTheItemAndTheField) {
    const Level level = AreaOf(Blocks());
    const struct {
        const char* What;
        std::function<LevelEdit()> Make;
        std::string Message;
    } cases[] = {
        {"a byte field past 255",
         [&] {
             return MakeRecordEdit(level, RecordKind::Entrance, 3, Values({{"destArea", 0, 300}}));
         },
         "Entrance 3: Destination area must be a whole number from 0 to 255, not 300."},
        {"a negative position",
         [&] {
             return MakeRecordEdit(level, RecordKind::Entrance, 1, Values({{"x", 0, -1}}));
         },
         "Entrance 1: X position must be a whole number from 0 to 65535, not -1."},
        {"a fraction",
         [&] {
             return MakeRecordEdit(level, RecordKind::View, 2, Values({{"width", 0, 2.5}}));
         },
         "View 2: Width must be a whole number from 0 to 65535, not 2.5."},
        {"a Fixed value between steps of 1/4096",
         [&] {
             return MakeRecordEdit(level, RecordKind::PathNode, 2, Values({{"speed", 0, 0.0001}}));
         },
         "Path node 2: Speed must be a multiple of 1/4096 from -524288 to 524287.9997558594, not .0001."},
        {"an array element",
         [&] {
             return MakeRecordEdit(level, RecordKind::Settings, 1, Values({{"backgrounds", 1, 70000}}));
         },
         "Area settings: Background 2 must be a whole number from 0 to 65535, not 70000."},
        {"an element beyond the array",
         [&] {
             return MakeRecordEdit(level, RecordKind::Settings, 1, Values({{"tilesets", 3, 1}}));
         },
         "Area settings: Tileset has 3 values, not a value 4."},
        {"an unknown field",
         [&] {
             return MakeRecordEdit(level, RecordKind::Zone, 1, Values({{"depth", 0, 1}}));
         },
         "Zone 1: Zone records have no field \"depth\"."},
        {"a path's node fields",
         [&] {
             return MakeRecordEdit(level, RecordKind::Path, 1, Values({{"nodeCount", 0, 3}}));
         },
         "Path 1: Node count follows the path's nodes and cannot be set."},
        {"other bytes of the wrong length",
         [&] {
             return MakeRecordEdit(level, RecordKind::Entrance, 2, Values({}, std::vector<std::uint8_t>(3)));
         },
         "Entrance 2: Other bytes must be 2 bytes, not 3."},
        {"a record the area lacks",
         [&] {
             return MakeRecordEdit(level, RecordKind::Entrance, 4, Values({{"x", 0, 1}}));
         },
         "Entrance 4 does not exist: the area has 3 entrances."},
        {"a new record, by its new number",
         [&] {
             return MakeAddRecordsEdit(level, ItemKind::View, {Values({}), Values({{"id", 0, 256}})});
         },
         "View 4: ID must be a whole number from 0 to 255, not 256."},
        {"a new path's node, by its new number",
         [&] {
             return MakeAddPathsEdit(level, ItemKind::PathNode,
                                     {{Values({}), {Values({}), Values({{"delay", 0, -1}})}}});
         },
         "Path node 6: Delay must be a whole number from 0 to 65535, not -1."},
        {"a node after a node of no path",
         [&] { return MakeAddNodeEdit(level, ItemKind::PathNode, 5, Values({})); },
         "Path node 5 belongs to no path, so no node can be added after it."},
        {"a moved item the area lacks", [&] { return MakeAreaMoveEdit(level, ItemKind::Zone, {3}, 1, 1); },
         "Zone 3 does not exist: the area has 2 zones."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            c.Make();
            ADD_FAILURE() << "not refused";
        } catch (const EditError& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

// The edits of the tests below, made against the fixture area.
struct EditCase {
    const char* What;
    std::function<LevelEdit(const Level&)> Make;
    std::string Text;
};
const EditCase Edits[] = {
    {"an entrance's fields",
     [](const Level& l) {
         return MakeRecordEdit(l, RecordKind::Entrance, 2,
                               Values({{"destArea", 0, 4}, {"type", 0, 3}}, std::vector<std::uint8_t>{9, 8}));
     },
     "Edit Entrance"},
    {"a view resized",
     [](const Level& l) {
         return MakeRecordEdit(l, RecordKind::View, 1, Values({{"width", 0, 320}}), EditKind::Resize);
     },
     "Resize View"},
    {"the settings and a camera",
     [](const Level& l) {
         return MakeRecordsEdit(l, {{RecordKind::Settings, 1, Values({{"timeLimit", 0, 400}})},
                                    {RecordKind::Camera, 1, Values({{"top", 0, -5}})}});
     },
     "Edit Area Settings"},
    {"a node's Fixed speed",
     [](const Level& l) {
         return MakeRecordEdit(l, RecordKind::PathNode, 3, Values({{"speed", 0, -1.25}}));
     },
     "Edit Path Node"},
    {"an entrance moved",
     [](const Level& l) {
         return MakeAreaMoveEdit(l, ItemKind::Entrance, {1, 3}, 16, -8);
     },
     "Move Entrance"},
    {"entrances added",
     [](const Level& l) {
         return MakeAddRecordsEdit(l, ItemKind::Entrance, {Values({{"id", 0, 9}}), Values({{"x", 0, 64}})});
     },
     "Add Entrances"},
    {"a zone deleted", [](const Level& l) { return MakeDeleteRecordsEdit(l, ItemKind::Zone, {1}); },
     "Delete Zone"},
    {"views deleted",
     [](const Level& l) {
         return MakeDeleteRecordsEdit(l, ItemKind::View, {2, 1, 2});
     },
     "Delete Views"},
    {"a node added",
     [](const Level& l) {
         return MakeAddNodeEdit(l, ItemKind::PathNode, 1, Values({{"x", 0, 5}}));
     },
     "Add Path Node"},
    {"a path's every node deleted",
     [](const Level& l) {
         return MakeDeleteRecordsEdit(l, ItemKind::PathNode, {3, 4});
     },
     "Delete Path Nodes"},
    {"a path added",
     [](const Level& l) {
         return MakeAddPathsEdit(l, ItemKind::ProgressPathNode,
                                 {{Values({{"id", 0, 3}}), {Values({}), Values({})}}});
     },
     "Add Progress Path"},
};

TEST(AreaEditTest, EveryEditAppliesAndRevertsToTheByte) {
    const Level original = AreaOf(Blocks());
    for (const EditCase& c : Edits) {
        SCOPED_TRACE(c.What);
        const LevelEdit edit = c.Make(original);
        EXPECT_EQ(edit.Text(), c.Text);
        EXPECT_FALSE(edit.IsNoOp());
        Level level = original;
        ApplyEdit(level, edit);
        EXPECT_NE(level.HeaderBytes, original.HeaderBytes);
        EXPECT_FALSE(level.HeaderBytes.TableFault());
        EXPECT_TRUE(level.HeaderBytes.HasGameLayout());
        // The files read back as the edited level, the sprite where it was.
        const Level parsed = ParseLevel(testing::ObjectFile({{5, 0, 10, 20, 3, 4}}), "A01_1_bgdat.bin",
                                        level.HeaderBytes.Bytes(), "A01_1.bin");
        EXPECT_EQ(parsed.LevelSprites, original.LevelSprites);
        RevertEdit(level, edit);
        EXPECT_EQ(level, original);
    }
}

TEST(AreaEditTest, EditsWriteTheirFieldsAndKeepEveryOtherByte) {
    const Level original = AreaOf(Blocks());
    Level level = original;
    ApplyEdit(level, Edits[0].Make(level));
    std::vector<std::uint8_t> expected = Pattern(RecordKind::Entrance, 1, 0x51);
    expected[9] = 4;   // destination area
    expected[14] = 3;  // type
    expected[16] = 9;  // the other bytes
    expected[17] = 8;
    EXPECT_EQ(Record(level, RecordKind::Entrance, 1), expected);
    EXPECT_EQ(Record(level, RecordKind::Entrance, 0), Record(original, RecordKind::Entrance, 0));

    level = original;
    ApplyEdit(level, Edits[3].Make(level));
    expected = Pattern(RecordKind::PathNode, 2, 0x81);
    const std::vector<std::uint8_t> speed = {0x00, 0xEC, 0xFF, 0xFF};  // -1.25 × 4096 = -5120
    std::copy(speed.begin(), speed.end(), expected.begin() + 4);
    EXPECT_EQ(Record(level, RecordKind::PathNode, 2), expected);
}

TEST(AreaEditTest, RecordsComeAndGoWithTheLaterBlocksMovingAndTheirBytesKept) {
    testing::AreaBlocks blocks = Blocks();
    blocks[7].insert(blocks[7].end(), {0xEE, 0xEF});  // bytes behind the last whole view
    const Level original = AreaOf(blocks);
    Level level = original;
    const LevelEdit added = MakeAddRecordsEdit(level, ItemKind::View, {Values({{"id", 0, 9}}), Values({})});
    ApplyEdit(level, added);
    const AreaHeader& before = original.HeaderBytes;
    const AreaHeader& after = level.HeaderBytes;
    EXPECT_EQ(after.Block(7), (HeaderBlock{before.Block(7).Offset, before.Block(7).Size + 0x20}));
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        if (k == 7) continue;
        const std::uint64_t by = k > 7 ? 0x20 : 0;
        EXPECT_EQ(after.Block(k), (HeaderBlock{before.Block(k).Offset + by, before.Block(k).Size})) << k;
    }
    ASSERT_EQ(AreaRecordCount(after, RecordKind::View), 4U);
    EXPECT_EQ(ReadField(AreaRecord(after, RecordKind::View, 2), RecordKind::View, "id"), 9);
    EXPECT_EQ(Record(level, RecordKind::View, 3), std::vector<std::uint8_t>(0x10, 0));
    const auto block7End = after.Bytes().begin() + static_cast<std::ptrdiff_t>(after.Block(8).Offset);
    EXPECT_EQ(std::vector<std::uint8_t>(block7End - 2, block7End), (std::vector<std::uint8_t>{0xEE, 0xEF}));
    for (const RecordKind kind :
         {RecordKind::Entrance, RecordKind::Zone, RecordKind::PathNode, RecordKind::SpriteSet}) {
        for (std::size_t r = 0; r < AreaRecordCount(before, kind); ++r) {
            EXPECT_EQ(Record(level, kind, r), Record(original, kind, r)) << LayoutOf(kind).Name << " " << r;
        }
    }
    EXPECT_EQ(added.Renumbered, (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(added.RecordCountAfter, 4U);

    // Deleting the first and third: the second becomes the first, the new last one the second.
    const LevelEdit removed = MakeDeleteRecordsEdit(level, ItemKind::View, {3, 1});
    ApplyEdit(level, removed);
    EXPECT_EQ(removed.Renumbered, (std::vector<std::int16_t>{0, 1, 0, 2}));
    EXPECT_EQ(Record(level, RecordKind::View, 0), Record(original, RecordKind::View, 1));
    EXPECT_EQ(level.HeaderBytes.Block(7).Size, 2U * 0x10 + 2);

    // Entrances in front of the sprites: the sprite block moves with the table, bytes 48-49 too.
    level = original;
    ApplyEdit(level, MakeAddRecordsEdit(level, ItemKind::Entrance, {Values({})}));
    EXPECT_EQ(level.HeaderBytes.SpriteBlockOffset(), original.HeaderBytes.SpriteBlockOffset() + 0x14);
    EXPECT_EQ(level.HeaderBytes.Sprite(0), original.LevelSprites[0]);
}

TEST(AreaEditTest, CountsChangeOnlyWithATableThatCanFollow) {
    // Block 1 no longer whole camera records: the header fields stay at their fixed offsets, which
    // the entrances' block lies under.
    testing::AreaBlocks odd = Blocks();
    odd[1].resize(0x20);
    const Level fixedFields = AreaOf(odd);
    ASSERT_FALSE(fixedFields.HeaderBytes.HasGameLayout());
    EXPECT_THROW(MakeAddRecordsEdit(fixedFields, ItemKind::Entrance, {Values({})}), EditError);
    EXPECT_THROW(MakeDeleteRecordsEdit(fixedFields, ItemKind::Entrance, {1}), EditError);
    // Its records can still be set and moved.
    EXPECT_NO_THROW(MakeRecordEdit(fixedFields, RecordKind::Entrance, 1, Values({{"id", 0, 4}})));
    EXPECT_NO_THROW(MakeAreaMoveEdit(fixedFields, ItemKind::Entrance, {1}, 1, 1));

    // A table entry past the file's end: nothing can be read, and the message says why.
    Level cut = AreaOf(Blocks());
    cut.HeaderBytes.RawBytes().resize(cut.HeaderBytes.Size() - 1);
    cut.HeaderName = "A01_1.bin";
    try {
        MakeAddRecordsEdit(cut, ItemKind::Zone, {Values({})});
        ADD_FAILURE() << "not refused";
    } catch (const EditError& error) {
        EXPECT_EQ(
            std::string(error.what()).rfind("The header file A01_1.bin has no block table that can be", 0),
            0U)
            << error.what();
    }

    // A table every entry of which lies in the file, but an empty block's entry starts inside the
    // table: no records are read through it, and none are added or removed either.
    Level inside = AreaOf(Blocks());
    std::fill_n(inside.HeaderBytes.RawBytes().begin() + 13 * 8, 8, 0);
    ASSERT_FALSE(inside.HeaderBytes.TableFault());
    ASSERT_FALSE(HoldsAreaRecords(inside.HeaderBytes));
    const struct {
        const char* Name;
        std::function<LevelEdit()> Make;
    } cases[] = {
        {"entrance added", [&] { return MakeAddRecordsEdit(inside, ItemKind::Entrance, {Values({})}); }},
        {"path added", [&] { return MakeAddPathsEdit(inside, ItemKind::PathNode, {PathValues{}}); }},
        {"sprite sets replaced",
         [&] {
             AreaBlocks import;
             import.Records[static_cast<std::size_t>(RecordKind::SpriteSet)] = std::vector<RecordValues>{};
             return MakeAreaBlocksEdit(inside, import);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Make();
            ADD_FAILURE() << "not refused";
        } catch (const EditError& error) {
            EXPECT_NE(std::string(error.what()).find("inside the block table"), std::string::npos)
                << error.what();
        }
    }
}

TEST(AreaEditTest, NewRecordsOfAnEmptyBlockGoWhereTheySplitNoOtherBlock) {
    const auto setOffset = [](Level& level, std::size_t block, std::uint32_t offset) {
        for (std::size_t i = 0; i < 4; ++i)
            level.HeaderBytes.RawBytes()[block * 8 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    };
    testing::AreaBlocks blocks = Blocks();
    blocks[8].clear();
    blocks[5].clear();

    // The empty zone block at the views' offset, after them in the table: a new zone goes in front
    // of the views, which move behind it.
    Level shared = AreaOf(blocks);
    setOffset(shared, 8, shared.HeaderBytes.Block(7).Offset);
    ASSERT_TRUE(HoldsAreaRecords(shared.HeaderBytes));
    Level added = shared;
    ApplyEdit(added, MakeAddRecordsEdit(shared, ItemKind::Zone, {Values({{"id", 0, 9}})}));
    ASSERT_TRUE(HoldsAreaRecords(added.HeaderBytes));
    EXPECT_EQ(AreaRecordCount(added.HeaderBytes, RecordKind::Zone), 1U);
    EXPECT_EQ(ReadField(AreaRecord(added.HeaderBytes, RecordKind::Zone, 0), RecordKind::Zone, "id"), 9);
    for (std::size_t v = 0; v < 2; ++v)
        EXPECT_EQ(Record(added, RecordKind::View, v), Pattern(RecordKind::View, v, 0x61));

    // The empty entrance block inside the path nodes' bytes: new entrances would split them.
    Level inside = AreaOf(blocks);
    setOffset(inside, 5, inside.HeaderBytes.Block(11).Offset + 0x10);
    ASSERT_TRUE(HoldsAreaRecords(inside.HeaderBytes));
    EXPECT_THROW(MakeAddRecordsEdit(inside, ItemKind::Entrance, {Values({})}), EditError);
    AreaBlocks import;
    import.Records[static_cast<std::size_t>(RecordKind::Entrance)] = {Values({})};
    EXPECT_THROW(MakeAreaBlocksEdit(inside, import), EditError);
}

TEST(AreaEditTest, RecordsUnderTheSpritesEndRecordAreNotChangedUnderThem) {
    // Block 6 holds the sprite records alone: the game reads the sprites on up to the FF FF that
    // begins view 1 (its x), so those bytes are the sprites' as well as the view's.
    testing::AreaBlocks blocks = Blocks();
    blocks[6].resize(blocks[6].size() - SpriteEndRecordSize);
    blocks[7] = testing::RecordOf(RecordKind::View, {{"x", 0xFFFF}, {"y", 0x20}, {"id", 1}});
    const auto second = testing::RecordOf(RecordKind::View, {{"x", 0x10}, {"id", 2}});
    blocks[7].insert(blocks[7].end(), second.begin(), second.end());
    const Level level = AreaOf(blocks);
    ASSERT_EQ(level.LevelSprites.size(), 1U);
    ASSERT_TRUE(HoldsAreaRecords(level.HeaderBytes));

    AreaBlocks import;
    import.Records[static_cast<std::size_t>(RecordKind::View)] = {Values({{ "x", 0, 0 }}), Values({})};
    const struct {
        const char* Name;
        std::function<LevelEdit()> Make;
        bool Refused;
    } cases[] = {
        {"view 1's x",
         [&] {
             return MakeRecordEdit(level, RecordKind::View, 1, Values({{"x", 0, 0}}));
         },
         true},
        {"view 1 moved", [&] { return MakeAreaMoveEdit(level, ItemKind::View, {1}, -16, 0); }, true},
        {"view 1 deleted", [&] { return MakeDeleteRecordsEdit(level, ItemKind::View, {1}); }, true},
        {"views imported", [&] { return MakeAreaBlocksEdit(level, import); }, true},
        {"view 1's id",
         [&] {
             return MakeRecordEdit(level, RecordKind::View, 1, Values({{"id", 0, 3}}));
         },
         false},
        {"view 2 moved", [&] { return MakeAreaMoveEdit(level, ItemKind::View, {2}, 16, 0); }, false},
        {"an entrance added", [&] { return MakeAddRecordsEdit(level, ItemKind::Entrance, {Values({})}); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Refused) {
            EXPECT_THROW(c.Make(), EditError);
            continue;
        }
        Level edited = level;
        ApplyEdit(edited, c.Make());
        const Level reloaded = ParseLevel(testing::ObjectFile({{5, 0, 10, 20, 3, 4}}), "A01_1_bgdat.bin",
                                          edited.HeaderBytes.Bytes(), "A01_1.bin");
        EXPECT_EQ(reloaded.LevelSprites, edited.LevelSprites);
    }
}

TEST(AreaEditTest, AnAreaHoldsNoMoreRecordsOfAKindThanItsNumbersCount) {
    // Behind the sprites, so that only the numbers limit them.
    testing::AreaBlocks blocks = Blocks();
    blocks[8] = PatternRecords(32766, 0x0C, 0x71);
    blocks[11] = PatternRecords(32767, 0x10, 0x81);
    blocks[10] = PathRecord(1, 0, 32767);
    const Level level = AreaOf(blocks);
    EXPECT_NO_THROW(MakeAddRecordsEdit(level, ItemKind::Zone, {Values({})}));
    const struct {
        const char* What;
        std::function<LevelEdit()> Make;
        std::string Message;
    } cases[] = {
        {"a zone",
         [&] {
             return MakeAddRecordsEdit(level, ItemKind::Zone, {Values({}), Values({})});
         },
         "An area holds at most 32,767 zones; this would make 32,768."},
        {"a node", [&] { return MakeAddNodeEdit(level, ItemKind::PathNode, 1, Values({})); },
         "An area holds at most 32,767 path nodes; this would make 32,768."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            c.Make();
            ADD_FAILURE() << "not refused";
        } catch (const EditError& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

TEST(AreaEditTest, NodeChangesRewriteTheNodeTableInPathOrderAndThePathsFollow) {
    const Level original = AreaOf(Blocks());
    const auto node = [&](std::size_t index) { return Pattern(RecordKind::PathNode, index, 0x81); };
    const struct {
        const char* What;
        std::function<LevelEdit(const Level&)> Make;
        std::vector<std::pair<int, int>> Paths;
        // The new table's nodes by their old index, -1 for a new one.
        std::vector<int> Nodes;
        std::vector<std::int16_t> Renumbered;
    } cases[] = {
        {"a node after path 1's first",
         [](const Level& l) { return MakeAddNodeEdit(l, ItemKind::PathNode, 1, Values({})); },
         {{0, 3}, {3, 2}},
         {0, -1, 1, 2, 3, 4},
         {1, 3, 4, 5, 6}},
        {"a node after path 2's last",
         [](const Level& l) { return MakeAddNodeEdit(l, ItemKind::PathNode, 4, Values({})); },
         {{0, 2}, {2, 3}},
         {0, 1, 2, 3, -1, 4},
         {1, 2, 3, 4, 6}},
        {"path 1's second node deleted",
         [](const Level& l) { return MakeDeleteRecordsEdit(l, ItemKind::PathNode, {2}); },
         {{0, 1}, {1, 2}},
         {0, 2, 3, 4},
         {1, 0, 2, 3, 4}},
        {"path 1 emptied: it goes",
         [](const Level& l) {
             return MakeDeleteRecordsEdit(l, ItemKind::PathNode, {1, 2});
         },
         {{0, 2}},
         {2, 3, 4},
         {0, 0, 1, 2, 3}},
        {"the node of no path deleted",
         [](const Level& l) { return MakeDeleteRecordsEdit(l, ItemKind::PathNode, {5}); },
         {{0, 2}, {2, 2}},
         {0, 1, 2, 3},
         {1, 2, 3, 4, 0}},
        {"a path of two nodes added, in front of the node of no path",
         [](const Level& l) {
             return MakeAddPathsEdit(l, ItemKind::PathNode,
                                     {{Values({{"id", 0, 5}}), {Values({}), Values({})}}});
         },
         {{0, 2}, {2, 2}, {4, 2}},
         {0, 1, 2, 3, -1, -1, 4},
         {1, 2, 3, 4, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Level level = original;
        const LevelEdit edit = c.Make(level);
        ApplyEdit(level, edit);
        EXPECT_EQ(PathsOf(level, RecordKind::Path), c.Paths);
        ASSERT_EQ(AreaRecordCount(level.HeaderBytes, RecordKind::PathNode), c.Nodes.size());
        for (std::size_t n = 0; n < c.Nodes.size(); ++n) {
            if (c.Nodes[n] >= 0) {
                EXPECT_EQ(Record(level, RecordKind::PathNode, n), node(static_cast<std::size_t>(c.Nodes[n])))
                    << n;
            }
        }
        EXPECT_EQ(edit.Renumbered, c.Renumbered);
        EXPECT_EQ(edit.RecordCountAfter, c.Nodes.size());
        // The paths keep their own bytes; the progress paths are untouched.
        EXPECT_EQ(Record(level, RecordKind::Path, 0)[1], 0xA1);
        EXPECT_EQ(PathsOf(level, RecordKind::ProgressPath), PathsOf(original, RecordKind::ProgressPath));
        EXPECT_EQ(Record(level, RecordKind::ProgressPathNode, 1),
                  Record(original, RecordKind::ProgressPathNode, 1));
    }

    // Paths whose nodes lie out of order are put in order by any change of their counts.
    testing::AreaBlocks swapped = Blocks();
    swapped[10] = PathRecord(1, 2, 2);
    const auto second = PathRecord(2, 0, 2);
    swapped[10].insert(swapped[10].end(), second.begin(), second.end());
    Level level = AreaOf(swapped);
    ApplyEdit(level, MakeDeleteRecordsEdit(level, ItemKind::PathNode, {5}));
    EXPECT_EQ(PathsOf(level, RecordKind::Path), (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
    EXPECT_EQ(Record(level, RecordKind::PathNode, 0), node(2));

    // Paths that share nodes are not rewritten.
    swapped[10] = PathRecord(1, 0, 3);
    swapped[10].insert(swapped[10].end(), second.begin(), second.end());
    level = AreaOf(swapped);
    EXPECT_THROW(MakeAddNodeEdit(level, ItemKind::PathNode, 1, Values({})), EditError);
    EXPECT_EQ(PathOfNode(level.HeaderBytes, ItemKind::PathNode, 2), 0U);
    EXPECT_EQ(PathOfNode(level.HeaderBytes, ItemKind::PathNode, 5), std::nullopt);
}

TEST(AreaEditTest, MovesStopAtTheGridsEdgesInPixels) {
    testing::AreaBlocks blocks = Blocks();
    // Entrance 1 at (8, 8180), entrance 2 at (9000, 3) off the grid.
    for (const auto& [index, x, y] : {std::tuple{0, 8, 8180}, std::tuple{1, 9000, 3}}) {
        auto* record = blocks[5].data() + index * 0x14;
        record[0] = static_cast<std::uint8_t>(x);
        record[1] = static_cast<std::uint8_t>(x >> 8);
        record[2] = static_cast<std::uint8_t>(y);
        record[3] = static_cast<std::uint8_t>(y >> 8);
    }
    const Level level = AreaOf(blocks);
    const auto position = [](const Level& l, std::size_t index) {
        const AreaEntrance e = DecodeEntrance(AreaRecord(l.HeaderBytes, RecordKind::Entrance, index));
        return std::pair{e.X, e.Y};
    };
    const struct {
        std::int32_t Dx, Dy;
        std::pair<std::int32_t, std::int32_t> First, Second;
    } cases[] = {
        {-16, 16, {0, 8191}, {8984, 19}},
        {100, -100, {108, 8080}, {9000, 0}},
        {-9000, 0, {0, 8180}, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Dx) + "," + std::to_string(c.Dy));
        Level moved = level;
        ApplyEdit(moved, MakeAreaMoveEdit(moved, ItemKind::Entrance, {1, 2}, c.Dx, c.Dy));
        EXPECT_EQ(position(moved, 0), c.First);
        EXPECT_EQ(position(moved, 1), c.Second);
    }
    // A node's signed position below 0 never moves further out.
    testing::AreaBlocks negative = Blocks();
    negative[11][0] = 0xF0;  // node 1 at x = -16 + ...
    negative[11][1] = 0xFF;
    Level nodes = AreaOf(negative);
    ApplyEdit(nodes, MakeAreaMoveEdit(nodes, ItemKind::PathNode, {1}, -5, 0));
    EXPECT_EQ(DecodePathNode(AreaRecord(nodes.HeaderBytes, RecordKind::PathNode, 0)).X, -16);
}

TEST(AreaEditTest, NumbersAfterAnEditFollowItsRenumberingBothWays) {
    const Level level = AreaOf(Blocks());
    const LevelEdit deleted = MakeDeleteRecordsEdit(level, ItemKind::View, {1});
    EXPECT_EQ(NumberAfter(deleted, ItemKind::View, 1), 0);
    EXPECT_EQ(NumberAfter(deleted, ItemKind::View, 2), 1);
    EXPECT_EQ(NumberAfter(deleted, ItemKind::View, 1, true), 2);
    EXPECT_EQ(NumberAfter(deleted, ItemKind::Zone, 2), 2) << "another kind keeps its numbers";
    EXPECT_EQ(NumberAfter(deleted, ItemKind::Object, 1), 1);

    const LevelEdit inserted = MakeAddNodeEdit(level, ItemKind::PathNode, 1, Values({}));
    EXPECT_EQ(NumberAfter(inserted, ItemKind::PathNode, 2), 3);
    EXPECT_EQ(NumberAfter(inserted, ItemKind::PathNode, 2, true), 0) << "the new node leaves on undo";
    EXPECT_EQ(NumberAfter(inserted, ItemKind::PathNode, 3, true), 2);
    EXPECT_EQ(NumberAfter(inserted, ItemKind::ProgressPathNode, 2), 2);

    const LevelEdit moved = MakeAreaMoveEdit(level, ItemKind::View, {1}, 1, 0);
    EXPECT_FALSE(moved.ChangesCounts());
    EXPECT_EQ(NumberAfter(moved, ItemKind::View, 2), 2);
}

TEST(AreaEditTest, TheStepsOfADragMergeIntoOneAndBackToTheStartIsNothing) {
    testing::AreaBlocks blocks = Blocks();
    std::fill_n(blocks[5].begin() + 0x14, 4, std::uint8_t{0x01});  // entrance 2 at (257, 257)
    const Level original = AreaOf(blocks);
    Level level = original;
    LevelEdit merged = MakeAreaMoveEdit(level, ItemKind::Entrance, {2}, 16, 0);
    ApplyEdit(level, merged);
    for (const auto& [dx, dy] : {std::pair{16, 8}, std::pair{-4, 0}}) {
        const LevelEdit step = MakeAreaMoveEdit(level, ItemKind::Entrance, {2}, dx, dy);
        ApplyEdit(level, step);
        MergeEdit(merged, step);
    }
    EXPECT_EQ(merged.Header.size(), 1U);
    const Level moved = level;
    RevertEdit(level, merged);
    EXPECT_EQ(level, original);
    ApplyEdit(level, merged);
    EXPECT_EQ(level, moved);

    const LevelEdit back = MakeAreaMoveEdit(level, ItemKind::Entrance, {2}, -28, -8);
    MergeEdit(merged, back);
    EXPECT_TRUE(merged.IsNoOp());
}

TEST(AreaEditTest, AFieldsFaultNamesItsKeyAndElementForTheDialogs) {
    const Level level = AreaOf(Blocks());
    const struct {
        RecordKind Kind;
        RecordFieldValue Value;
        EditField Field;
        std::size_t Element;
    } cases[] = {
        {RecordKind::Entrance, {"x", 0, 70000}, EditField::X, 0},
        {RecordKind::View, {"height", 0, -1}, EditField::Height, 0},
        {RecordKind::Entrance, {"destEntrance", 0, 256}, EditField::None, 0},
        {RecordKind::Settings, {"foregrounds", 2, 0.5}, EditField::None, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value.Key);
        try {
            MakeRecordEdit(level, c.Kind, 1, Values({c.Value}));
            ADD_FAILURE() << "not refused";
        } catch (const EditError& error) {
            EXPECT_EQ(error.Field(), c.Field);
            EXPECT_EQ(error.FieldKey(), c.Value.Key);
            EXPECT_EQ(error.FieldElement(), c.Element);
        }
    }
}

// The fixture area in a ROM on disk, opened in a document.
class AreaDocumentTest : public ::testing::Test {
protected:
    AreaDocumentTest() : Defs(testing::WriteDefinitions(Dir.Path(), "")), Document(TheRom, Defs) {
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile("A01_1_bgdat.bin", testing::ObjectFile({{5, 0, 10, 20, 3, 4}}))
            .AddFile("A01_1.bin", testing::AreaHeaderFile(Blocks()));
        Image = tools::BuildRom(root).Image;
        tools::WriteFileBytes(Dir / "game.nds", Image);
        LoadRomFileSystem(TheRom, (Dir / "game.nds").string());
        Document.Open(FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
        Document.Subscribe([this](const DocumentChange& change) {
            if (change.What == DocumentChange::Kind::Edited) Last = change;
        });
    }

    testing::TempDir Dir;
    std::vector<std::uint8_t> Image;
    Definitions Defs;
    Rom TheRom;
    LevelDocument Document;
    DocumentChange Last;
};

TEST_F(AreaDocumentTest, ChangesNameTheRecordsThatChangedOrCameAndTheirNewNumbersBothWays) {
    using Numbers = std::vector<std::int16_t>;
    const struct {
        const char* What;
        ItemKind Kind;
        std::function<Numbers(LevelDocument&)> Do;
        Numbers Returned, Changed, Renumbered, UndoneChanged, UndoneRenumbered;
    } cases[] = {
        {"an entrance set",
         ItemKind::Entrance,
         [](LevelDocument& d) {
             d.SetRecord(RecordKind::Entrance, 2, Values({{"id", 0, 40}}));
             return Numbers{};
         },
         {},
         {2},
         {},
         {2},
         {}},
        {"a view moved in pixels",
         ItemKind::View,
         [](LevelDocument& d) {
             d.MoveItems(ItemKind::View, {2}, -1, 0);
             return Numbers{};
         },
         {},
         {2},
         {},
         {2},
         {}},
        {"zones added",
         ItemKind::Zone,
         [](LevelDocument& d) {
             return d.AddRecords(ItemKind::Zone, {Values({}), Values({{"id", 0, 3}})});
         },
         {3, 4},
         {3, 4},
         {1, 2},
         {},
         {1, 2, 0, 0}},
        {"an entrance deleted",
         ItemKind::Entrance,
         [](LevelDocument& d) {
             d.DeleteItems(ItemKind::Entrance, {1});
             return Numbers{};
         },
         {},
         {},
         {0, 1, 2},
         {1},
         {2, 3}},
        {"a node deleted",
         ItemKind::PathNode,
         [](LevelDocument& d) {
             d.DeleteItems(ItemKind::PathNode, {2});
             return Numbers{};
         },
         {},
         {},
         {1, 0, 2, 3, 4},
         {2},
         {1, 3, 4, 5}},
        {"a node added",
         ItemKind::PathNode,
         [](LevelDocument& d) { return Numbers{d.AddNode(ItemKind::PathNode, 3, Values({}))}; },
         {4},
         {4, 5},  // the new node, and path 2's last one, now its third
         {1, 2, 3, 5, 6},
         {4},
         {1, 2, 3, 0, 4, 5}},
        {"a path emptied: the next path's nodes take its place",
         ItemKind::PathNode,
         [](LevelDocument& d) {
             d.DeleteItems(ItemKind::PathNode, {1, 2});
             return Numbers{};
         },
         {},
         {1, 2},
         {0, 0, 1, 2, 3},
         {1, 2, 3, 4},
         {3, 4, 5}},
        {"the start entrance id changed",
         ItemKind::Entrance,
         [](LevelDocument& d) {
             d.SetRecord(RecordKind::Settings, 1, Values({{"startEntrance", 0, 0x79}}));
             return Numbers{};
         },
         {},
         {3},
         {},
         {3},
         {}},
        {"a path added",
         ItemKind::PathNode,
         [](LevelDocument& d) {
             return d.AddPaths(ItemKind::PathNode, {{Values({}), {Values({}), Values({})}}});
         },
         {5, 6},
         {5, 6},
         {1, 2, 3, 4, 7},
         {},
         {1, 2, 3, 4, 0, 0, 5}},
    };
    const Level opened = Document.TheLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Do(Document), c.Returned);
        EXPECT_TRUE(Last.IsHeaderChanged);
        EXPECT_EQ(Last.For(c.Kind).Changed, c.Changed);
        EXPECT_EQ(Last.For(c.Kind).Renumbered, c.Renumbered);
        for (const ItemKind other :
             {ItemKind::Object, ItemKind::Sprite, ItemKind::Zone, ItemKind::ProgressPathNode}) {
            if (other != c.Kind) {
                EXPECT_TRUE(Last.For(other).Changed.empty()) << static_cast<int>(other);
            }
        }
        Document.Undo();
        EXPECT_EQ(Last.For(c.Kind).Changed, c.UndoneChanged);
        EXPECT_EQ(Last.For(c.Kind).Renumbered, c.UndoneRenumbered);
        EXPECT_EQ(Document.TheLevel(), opened);
    }
}

TEST_F(AreaDocumentTest, ADragIsOneStepAndAnUntouchedAreaSavesNothing) {
    const Level opened = Document.TheLevel();
    const std::uint64_t key = Document.NewMergeKey();
    for (int step = 0; step < 3; ++step) Document.MoveItems(ItemKind::Zone, {1, 2}, -3, 5, key);
    Document.EndMerge();
    EXPECT_EQ(Document.StepCount(), 1U);
    EXPECT_EQ(Document.UndoText(), "Move Zone");
    Document.SetRecord(RecordKind::View, 1, Values({{"width", 0, 40}}), EditKind::Resize, key + 1);
    Document.SetRecord(RecordKind::View, 1, Values({{"width", 0, 48}}), EditKind::Resize, key + 1);
    EXPECT_EQ(Document.StepCount(), 2U);
    EXPECT_EQ(Document.UndoText(), "Resize View");
    Document.GoTo(0);
    EXPECT_EQ(Document.TheLevel(), opened);

    EXPECT_EQ(Document.Save(), SaveOutcome::NothingToSave);
    EXPECT_EQ(tools::ReadFileBytes(Dir / "game.nds"), Image);
}

}  // namespace
}  // namespace tessary
