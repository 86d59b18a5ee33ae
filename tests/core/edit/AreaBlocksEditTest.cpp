// Tests of the edit that replaces whole blocks of the area's records: only the blocks given change
// (the later ones moving with the table), unchanged blocks make no change, paths rewrite their
// node blocks in path order, and what cannot be replaced is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edit/AreaBlocksEdit.h"
#include "core/edit/RecordJson.h"
#include "core/level/Level.h"
#include "support/AreaFiles.h"

namespace tessary {
namespace {

using nlohmann::ordered_json;
using testing::PatternRecords;

const std::vector<testing::SpriteRecord> TwoSprites = {{94, 12, 5, {1, 2, 3, 4, 5, 6}}, {3, 40, 21, {}}};

// Every block holds records of its kind (two paths of 2 and 1 nodes, one progress path of 2); the
// zones' block ends in 5 bytes that are no whole record.
std::array<std::vector<std::uint8_t>, 14> Blocks() {
    std::array<std::vector<std::uint8_t>, 14> blocks;
    for (const RecordKind kind : AllRecordKinds) {
        const RecordLayout& layout = LayoutOf(kind);
        // The block's number goes into the pattern's last argument, so that blocks get different
        // bytes and a mix-up between them would show. The settings are a single record, the other
        // kinds get two.
        blocks[layout.Block] = PatternRecords(kind == RecordKind::Settings ? 1 : 2, layout.Size,
                                              static_cast<std::uint8_t>(layout.Block * 16));
    }
    // The assignments from here on must follow the loop, as they replace or extend what it filled
    // in.
    blocks[6] = testing::SpriteBlock(TwoSprites);
    blocks[8].insert(blocks[8].end(), {0xC1, 0xC2, 0xC3, 0xC4, 0xC5});
    // Two paths of 8 bytes: id 1 starts at node 0 and has 2 nodes, id 2 starts at node 2 and has
    // 1. Together they use the three nodes of block 11, so the counts here and there must be
    // changed together.
    blocks[10] = {1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 0, 1, 0, 0, 0};
    blocks[11] = PatternRecords(3, 0x10, 0x11);
    // One progress path with id 7 that starts at node 0 and has 2 nodes, the two records the loop
    // made for its node block.
    blocks[9] = {7, 0, 0, 0, 2, 0, 0, 0};
    return blocks;
}

Level LevelOf(const std::vector<std::uint8_t>& header) {
    // The level's other file is a fixed two bytes, so the tests' levels differ in their header
    // file alone.
    return ParseLevel(std::vector<std::uint8_t>{0xFF, 0xFF}, "A01_1_bgdat.bin", header, "A01_1.bin");
}

// Joins the whole records of a kind for comparison. Bytes behind the last whole record are not
// included, which is why the zones' five extra bytes need a check of their own.
std::vector<std::uint8_t> RecordBytes(const AreaHeader& header, RecordKind kind) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t n = 0; n < AreaRecordCount(header, kind); ++n) {
        const auto record = AreaRecord(header, kind, n);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// The blocks' values as the JSON gives them back, so that every block is "given" unchanged.
AreaBlocks UnchangedBlocks(const AreaHeader& header) {
    AreaBlocks blocks;
    blocks.Settings =
        RecordValuesFromJson(RecordJson(AreaRecord(header, RecordKind::Settings, 0), RecordKind::Settings),
                             RecordKind::Settings, "settings");
    for (const RecordKind kind :
         {RecordKind::Camera, RecordKind::Background, RecordKind::TilesetScreen, RecordKind::Foreground,
          RecordKind::Entrance, RecordKind::View, RecordKind::Zone, RecordKind::SpriteSet}) {
        // The emplace marks the block as given even if the header holds no such record; a block
        // left without a list is not replaced.
        auto& records = blocks.Records[static_cast<std::size_t>(kind)].emplace();
        for (std::size_t n = 0; n < AreaRecordCount(header, kind); ++n)
            records.push_back(RecordValuesFromJson(RecordJson(AreaRecord(header, kind, n), kind), kind, "r"));
    }
    // Nodes are not listed as kinds of their own: they travel inside the path they belong to.
    for (const RecordKind kind : {RecordKind::Path, RecordKind::ProgressPath}) {
        auto& paths = (kind == RecordKind::Path ? blocks.Paths : blocks.ProgressPaths).emplace();
        for (std::size_t n = 0; n < AreaRecordCount(header, kind); ++n)
            paths.push_back(PathValuesFromJson(PathJson(header, kind, n), kind, "p"));
    }
    return blocks;
}

TEST(AreaBlocksEditTest, BlocksGivenAsTheyAreChangeNoByte) {
    const Level level = LevelOf(testing::AreaHeaderFile(Blocks()));
    // Without usable records the comparison below would prove little, so the test stops here.
    ASSERT_TRUE(HoldsAreaRecords(level.HeaderBytes));
    const LevelEdit edit = MakeAreaBlocksEdit(level, UnchangedBlocks(level.HeaderBytes));
    EXPECT_TRUE(edit.Header.empty());
    // Values that went through JSON and back must give the same bytes, and the edit must notice
    // that nothing differs. It keeps its kind even so.
    EXPECT_TRUE(edit.IsNoOp());
    EXPECT_EQ(edit.Kind, EditKind::Import);
}

TEST(AreaBlocksEditTest, ABlockOfMoreRecordsMovesTheLaterBlocksAndChangesNothingElse) {
    const Level level = LevelOf(testing::AreaHeaderFile(Blocks()));
    const AreaHeader& before = level.HeaderBytes;
    // Each of these blocks starts with two records, so the counts cover growing, emptying,
    // shrinking and staying at the same size with new ids. The zones also carry bytes that are no
    // whole record.
    const struct {
        RecordKind Kind;
        std::size_t Count;
    } cases[] = {{RecordKind::Entrance, 3},
                 {RecordKind::Camera, 0},
                 {RecordKind::Zone, 4},
                 {RecordKind::SpriteSet, 1},
                 {RecordKind::View, 2}};
    for (const auto& c : cases) {
        const RecordLayout& layout = LayoutOf(c.Kind);
        SCOPED_TRACE(std::string(layout.JsonKey) + " of " + std::to_string(c.Count));
        // Records 1..Count: the first keeps record 1's other bytes; each new one has id 0x60 + n.
        AreaBlocks blocks;
        // Needed for the count of 0 as well: a list that is given but empty removes the records.
        auto& records = blocks.Records[static_cast<std::size_t>(c.Kind)].emplace();
        for (std::size_t n = 0; n < c.Count; ++n) {
            RecordValues values;
            if (c.Kind == RecordKind::SpriteSet) {
                // Sprite sets are given here as raw bytes for the whole record, the other kinds by
                // their id field alone.
                values.Other = PatternRecords(1, 0x10, static_cast<std::uint8_t>(0x60 + n));
            } else {
                values.Fields.push_back({"id", 0, static_cast<double>(0x60 + n)});
            }
            records.push_back(values);
        }
        const LevelEdit edit = MakeAreaBlocksEdit(level, blocks);
        // The edit is applied to a copy, so that level, and before, which refers into it, still
        // hold the old bytes for the comparisons.
        Level after = level;
        ApplyEdit(after, edit);
        const AreaHeader& header = after.HeaderBytes;
        ASSERT_FALSE(header.TableFault());
        // Signed on purpose: for a shrinking block the difference is negative, and unsigned sizes
        // would wrap. The file must change by exactly this much, with no padding added.
        const std::int64_t grown = static_cast<std::int64_t>(c.Count * layout.Size) -
                                   static_cast<std::int64_t>(AreaRecordCount(before, c.Kind) * layout.Size);
        EXPECT_EQ(static_cast<std::int64_t>(header.Size()), static_cast<std::int64_t>(before.Size()) + grown);

        // The block holds the records given, built on the records that stood at their places.
        ASSERT_EQ(AreaRecordCount(header, c.Kind), c.Count);
        for (std::size_t n = 0; n < c.Count; ++n) {
            const auto record = AreaRecord(header, c.Kind, n);
            // A record beyond the old count is built on zeros, one at an old place on the bytes
            // that stood there. With three entrances, the first two keep their other bytes and the
            // third has only its id.
            std::vector<std::uint8_t> expected(layout.Size, 0);
            if (n < AreaRecordCount(before, c.Kind)) {
                const auto old = AreaRecord(before, c.Kind, n);
                expected.assign(old.begin(), old.end());
            }
            if (c.Kind == RecordKind::SpriteSet) {
                expected = PatternRecords(1, 0x10, static_cast<std::uint8_t>(0x60 + n));
            } else {
                WriteField(expected, *FindField(c.Kind, "id"), static_cast<std::int64_t>(0x60 + n));
            }
            EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), expected) << n;
        }
        // Every other block holds what it held, the sprites too, and the zones' last bytes stay behind them.
        for (const RecordKind other : AllRecordKinds) {
            if (other != c.Kind) {
                EXPECT_EQ(RecordBytes(header, other), RecordBytes(before, other)) << LayoutOf(other).Name;
            }
        }
        const HeaderBlock zones = header.Block(8);
        // The last five bytes are found from the block's end, so this also holds for four zones,
        // where the new records must go in before them.
        EXPECT_EQ(std::vector<std::uint8_t>(
                      header.Bytes().begin() + static_cast<std::ptrdiff_t>(zones.Offset + zones.Size - 5),
                      header.Bytes().begin() + static_cast<std::ptrdiff_t>(zones.Offset + zones.Size)),
                  (std::vector<std::uint8_t>{0xC1, 0xC2, 0xC3, 0xC4, 0xC5}));
        // Parsing the new bytes again shows that the sprites are still found after their block has
        // moved.
        const Level reread = LevelOf(header.Bytes());
        EXPECT_EQ(reread.LevelSprites, level.LevelSprites);
        for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
            // The changed block keeps its own start, and only the blocks after it move. If
            // entrances go from two to three, each later offset rises by one entrance's size.
            const bool isLater = k > layout.Block;
            EXPECT_EQ(header.Block(k).Offset, before.Block(k).Offset + (isLater ? grown : 0))
                << "block " << k;
        }
        // Undoing must bring back every byte, including those of records that were dropped.
        RevertEdit(after, edit);
        EXPECT_EQ(after.HeaderBytes, before);
    }
}

TEST(AreaBlocksEditTest, PathsRewriteTheirNodeBlockInPathOrder) {
    const Level level = LevelOf(testing::AreaHeaderFile(Blocks()));
    const AreaHeader& before = level.HeaderBytes;
    // Makes a node with only x and speed given. The 0.25 is a value as the JSON writes it, not yet
    // the stored number.
    const auto node = [](double x) {
        RecordValues values;
        values.Fields = {{"x", 0, x}, {"speed", 0, 0.25}};
        return values;
    };
    AreaBlocks blocks;
    PathValues first, second, third;
    first.Path.Fields = {{"id", 0, 4}};
    first.Nodes = {node(1), node(2), node(3)};
    second.Path.Fields = {{"id", 0, 5}};
    // The second path is left without nodes on purpose, to test where its first node is put.
    third.Path.Fields = {{"id", 0, 6}};
    third.Nodes = {node(4)};
    blocks.Paths = {first, second, third};
    const LevelEdit edit = MakeAreaBlocksEdit(level, blocks);
    Level after = level;
    ApplyEdit(after, edit);
    const AreaHeader& header = after.HeaderBytes;
    ASSERT_FALSE(header.TableFault());

    // The first node is the sum of the node counts before it: 0, then 0 + 3 = 3, then 3 + 0 = 3.
    // The empty path thus names the same node as the path after it. The callers set neither
    // number; both come from the nodes given.
    const std::vector<AreaPath> expected = {{4, 0, 3}, {5, 3, 0}, {6, 3, 1}};
    ASSERT_EQ(AreaRecordCount(header, RecordKind::Path), expected.size());
    for (std::size_t p = 0; p < expected.size(); ++p) {
        const AreaPath path = DecodePath(AreaRecord(header, RecordKind::Path, p));
        EXPECT_EQ(path.Id, expected[p].Id);
        EXPECT_EQ(path.FirstNode, expected[p].FirstNode) << p;
        EXPECT_EQ(path.NodeCount, expected[p].NodeCount) << p;
    }
    ASSERT_EQ(AreaRecordCount(header, RecordKind::PathNode), 4U);
    for (std::size_t n = 0; n < 4; ++n) {
        const auto record = AreaRecord(header, RecordKind::PathNode, n);
        // The nodes were numbered 1 to 4 across the paths, so x shows that they lie in path order
        // with no gap for the empty path.
        EXPECT_EQ(ReadField(record, RecordKind::PathNode, "x"), static_cast<std::int64_t>(n + 1));
        // Speed is stored in steps of 1/4096: 0.25 * 4096 = 1024.
        EXPECT_EQ(ReadField(record, RecordKind::PathNode, "speed"), 1024);
    }
    // The first path's other bytes stayed; the progress paths and their nodes are untouched.
    EXPECT_EQ(OtherBytes(AreaRecord(header, RecordKind::Path, 0), RecordKind::Path),
              OtherBytes(AreaRecord(before, RecordKind::Path, 0), RecordKind::Path));
    // Progress paths have node blocks of their own, which rewriting the paths must leave as they
    // were.
    for (const RecordKind kind :
         {RecordKind::ProgressPath, RecordKind::ProgressPathNode, RecordKind::Entrance})
        EXPECT_EQ(RecordBytes(header, kind), RecordBytes(before, kind)) << LayoutOf(kind).Name;
    RevertEdit(after, edit);
    EXPECT_EQ(after.HeaderBytes, before);
}

TEST(AreaBlocksEditTest, SettingsReplaceTheNamedFieldsGivenOnly) {
    const Level level = LevelOf(testing::AreaHeaderFile(Blocks()));
    AreaBlocks blocks;
    // The middle number is the index within a field of several values: the 7 goes to the element
    // of foregrounds with index 2.
    blocks.Settings.emplace().Fields = {{"timeLimit", 0, 300}, {"foregrounds", 2, 7}};
    Level after = level;
    ApplyEdit(after, MakeAreaBlocksEdit(level, blocks));
    std::vector<std::uint8_t> expected = RecordBytes(level.HeaderBytes, RecordKind::Settings);
    // Fields are stored low byte first: 300 is 0x012C, so byte 4 becomes 0x2C and byte 5 becomes
    // 0x01. The other bytes are expected as they were.
    expected[4] = 300 & 0xFF;
    expected[5] = 300 >> 8;
    expected[22] = 7;
    expected[23] = 0;
    EXPECT_EQ(RecordBytes(after.HeaderBytes, RecordKind::Settings), expected);
    EXPECT_EQ(after.HeaderBytes.Size(), level.HeaderBytes.Size());
}

TEST(AreaBlocksEditTest, WhatCannotBeReplacedIsRefusedWithTheReason) {
    const Level level = LevelOf(testing::AreaHeaderFile(Blocks()));
    AreaBlocks badValue;
    auto& entrances = badValue.Records[static_cast<std::size_t>(RecordKind::Entrance)].emplace(3);
    // 256 is one more than the field can hold. The message counts records from 0, so the third
    // entrance is entrances[2], although the level itself has only two.
    entrances[2].Fields = {{"destEntrance", 0, 256}};
    try {
        MakeAreaBlocksEdit(level, badValue);
        // Reached only if no EditError was thrown; without it a missing refusal would pass
        // unnoticed.
        ADD_FAILURE() << "not refused";
    } catch (const EditError& error) {
        EXPECT_STREQ(error.what(),
                     "entrances[2]: Destination entrance must be a whole number from 0 to 255, not 256.");
    }
    AreaBlocks badNode;
    PathValues path;
    path.Nodes.resize(2);
    path.Nodes[1].Fields = {{"delay", 0, -1}};
    // The fault sits in the second node of the second path, so the message must carry both
    // indexes.
    badNode.ProgressPaths = {PathValues{}, path};
    EXPECT_THROW(
        {
            try {
                MakeAreaBlocksEdit(level, badNode);
            } catch (const EditError& error) {
                EXPECT_STREQ(
                    error.what(),
                    "progressPaths[1].nodes[1]: Delay must be a whole number from 0 to 65535, not -1.");
                // The inner catch checks the text, then throws again so that EXPECT_THROW still
                // sees the exception and its type.
                throw;
            }
        },
        EditError);

    // Entrances lie before the sprites, which must end within the header's first 32,767 bytes.
    AreaBlocks tooMany;
    // 1700 entrances push the sprite block past the limit. The message starts with the block that
    // was given, not with the sprites that it moves.
    tooMany.Records[static_cast<std::size_t>(RecordKind::Entrance)].emplace(1700);
    try {
        MakeAreaBlocksEdit(level, tooMany);
        ADD_FAILURE() << "not refused";
    } catch (const EditError& error) {
        EXPECT_THAT(
            std::string(error.what()),
            ::testing::StartsWith("entrances: A level's sprites and their end record lie within the first "
                                  "32,767 bytes of its header file"));
    }

    // A header whose table runs past its end holds no records to replace: even the settings are refused.
    std::vector<std::uint8_t> broken = testing::AreaHeaderFile(Blocks());
    // A table entry takes 8 bytes, the offset and then the size, so this is the lowest byte of the
    // size of entry 13.
    broken[13 * 8 + 4] = 0xFF;
    Level faulty = LevelOf(broken);
    // With a name set here, the message names the file; the last case below sets none and gets
    // "The level's header file" instead.
    faulty.HeaderName = "A01_1.bin";
    AreaBlocks settings;
    settings.Settings.emplace().Fields = {{"timeLimit", 0, 300}};
    try {
        MakeAreaBlocksEdit(faulty, settings);
        ADD_FAILURE() << "not refused";
    } catch (const EditError& error) {
        // Only the start and the end of the message are compared, so the details of the fault
        // between them may change.
        EXPECT_THAT(
            std::string(error.what()),
            ::testing::StartsWith("The header file A01_1.bin has no consistent block table (entry 13"));
        EXPECT_THAT(std::string(error.what()),
                    ::testing::EndsWith("so its area records cannot be replaced."));
    }
    // With nothing to replace, even a broken table is no reason to refuse.
    EXPECT_TRUE(MakeAreaBlocksEdit(faulty, AreaBlocks{}).IsNoOp());

    // A table of zeros (a header laid out without one) puts its blocks inside the table: it holds
    // no records, and none may be put there.
    std::vector<std::uint8_t> zeros(256, 0);
    // Entry 6, the sprites, starts at 6 * 8 = 48. The bytes 0 and 1 are 0x0100 with the low byte
    // first, which is 256, where the four bytes added below begin.
    zeros[48] = 0;
    zeros[49] = 1;  // the sprite block at 256
    zeros.insert(zeros.end(), {0xFF, 0xFF, 0, 0});
    Level untabled = LevelOf(zeros);
    // Having no table fault is not enough: the entries stay within the file, yet the blocks at
    // offset 0 would lie on top of the table. HoldsAreaRecords tells the two apart, and writing a
    // record there would overwrite the table.
    ASSERT_FALSE(untabled.HeaderBytes.TableFault());
    EXPECT_FALSE(HoldsAreaRecords(untabled.HeaderBytes));
    EXPECT_EQ(AreaRecordCount(untabled.HeaderBytes, RecordKind::Entrance), 0U);
    AreaBlocks entrance;
    entrance.Records[static_cast<std::size_t>(RecordKind::Entrance)].emplace(1);
    try {
        MakeAreaBlocksEdit(untabled, entrance);
        ADD_FAILURE() << "not refused";
    } catch (const EditError& error) {
        EXPECT_STREQ(error.what(),
                     "The level's header file has no consistent block table (entry 0 starts at "
                     "0x0000, inside the block table), so its area records cannot be replaced.");
    }
}

}  // namespace
}  // namespace tessary
