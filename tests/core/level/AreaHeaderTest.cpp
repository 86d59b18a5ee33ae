// Tests of the area header's layout: the block table and its faults, records inserted into and
// removed from any block, and the header editor's fields read and written where the blocks put them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/level/AreaHeader.h"
#include "core/level/HeaderFields.h"
#include "support/LevelFiles.h"

namespace tessary {
namespace {

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The game's layout with two sprites.
std::vector<std::uint8_t> GameHeader(std::size_t cameras = 1) {
    return testing::GameLayoutHeaderFile({{94, 12, 5, {1, 2, 3, 4, 5, 6}}, {3, 0xFFFF, 21, {}}}, cameras);
}

TEST(AreaHeaderTest, TheGamesUsualLayoutPutsTheFieldsAtTheFixedOffsets) {
    const AreaHeader header(GameHeader());
    ASSERT_FALSE(header.TableFault());
    ASSERT_TRUE(header.HasGameLayout());
    EXPECT_EQ(header.Block(5).Offset, 0xE4U);
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        SCOPED_TRACE(def.Key);
        const FieldPlaces places = header.FieldCopies(def.Field);
        EXPECT_EQ(places.Read, def.ReadOffset);
        ASSERT_EQ(places.WriteCount, def.WriteCount);
        for (std::size_t copy = 0; copy < def.WriteCount; ++copy)
            EXPECT_EQ(places.Writes[copy], def.WriteOffsets[copy]);
    }
}

TEST(AreaHeaderTest, TwoCameraRecordsMoveTheFieldsOfTheLaterBlocksAndNotThoseOfBlockZero) {
    const AreaHeader header(GameHeader(2));
    ASSERT_TRUE(header.HasGameLayout());
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        SCOPED_TRACE(def.Key);
        const FieldPlaces places = header.FieldCopies(def.Field);
        const auto moved = [](const HeaderBlockPlace& p, std::size_t fixed) {
            return p.Block >= 2 ? fixed + CameraRecordSize : fixed;
        };
        EXPECT_EQ(places.Read, moved(def.ReadPlace, def.ReadOffset));
        for (std::size_t copy = 0; copy < def.WriteCount; ++copy) {
            EXPECT_EQ(places.Writes[copy], moved(def.WritePlaces[copy], def.WriteOffsets[copy]));
        }
    }

    // The far background: block 0 +6, block 2 +2 and +4; the fixed offsets 170 and 172 now lie in
    // the second camera record and keep their bytes.
    AreaHeader written = header;
    written.Apply(written.FieldChanges(HeaderField::BGFar, 0x1234));
    std::vector<std::uint8_t> expected = header.Bytes();
    for (const std::size_t at : {std::size_t{118}, 170 + CameraRecordSize, 172 + CameraRecordSize}) {
        expected[at] = 0x34;
        expected[at + 1] = 0x12;
    }
    EXPECT_EQ(written.Bytes(), expected);
    EXPECT_EQ(written.StoredField(HeaderField::BGFar), 0x1234);

    // A header whose blocks are not the game's sizes keeps the fixed offsets.
    std::vector<std::uint8_t> odd = GameHeader(2);
    Put32(odd, 1 * HeaderBlockEntrySize + 4, 0x20);  // block 1 no longer whole camera records
    const AreaHeader other(odd);
    EXPECT_FALSE(other.HasGameLayout());
    EXPECT_EQ(other.FieldCopies(HeaderField::BGFar).Writes[1], 170U);
}

TEST(AreaHeaderTest, RecordsComeAndGoInAnyBlockAndTheTableFollows) {
    const AreaHeader original(GameHeader());
    const std::vector<std::uint8_t> record(EntranceRecordSize, 0xEE);
    const struct {
        std::size_t Block, Index, RecordSize;
    } cases[] = {
        {5, 1, EntranceRecordSize},  // behind the one entrance
        {7, 0, 0x10},                // a view in front of the one view
        {1, 1, CameraRecordSize},    // a second camera: the fields' blocks move
        {9, 0, 0x14},                // an empty block at the end of the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("block " + std::to_string(c.Block) + " at " + std::to_string(c.Index));
        const std::vector<std::uint8_t> bytes(c.RecordSize, 0xEE);
        AreaHeader header = original;
        const std::size_t countBefore = header.RecordCount(c.Block, c.RecordSize);
        const HeaderChanges inserted = header.InsertRecords(c.Block, c.Index, c.RecordSize, bytes);
        header.Apply(inserted);

        ASSERT_FALSE(header.TableFault());
        EXPECT_EQ(header.Size(), original.Size() + c.RecordSize);
        EXPECT_EQ(header.RecordCount(c.Block, c.RecordSize), countBefore + 1);
        const auto got = header.Record(c.Block, c.Index, c.RecordSize);
        EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), bytes);
        const HeaderBlock was = original.Block(c.Block);
        for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
            const HeaderBlock before = original.Block(k);
            const HeaderBlock after = header.Block(k);
            if (k == c.Block) {
                EXPECT_EQ(after, (HeaderBlock{before.Offset, before.Size + c.RecordSize})) << k;
            } else {
                // Empty blocks at the same offset later in the table lie behind an empty one.
                const bool isLater = before.Offset > was.Offset ||
                                     (before.Offset == was.Offset && was.Size == 0 && k > c.Block);
                EXPECT_EQ(after, (HeaderBlock{before.Offset + (isLater ? c.RecordSize : 0), before.Size}))
                    << k;
            }
        }
        // What the blocks held is where they moved: the sprites and the header fields read the same.
        EXPECT_EQ(header.Sprite(1), original.Sprite(1));
        for (const HeaderFieldDef& def : HeaderFieldDefs) {
            EXPECT_EQ(header.StoredField(def.Field), original.StoredField(def.Field)) << def.Key;
        }

        // Removing the record gives the original bytes back, and so does reverting the insert.
        AreaHeader removed = header;
        removed.Apply(removed.RemoveRecords(c.Block, c.Index, 1, c.RecordSize));
        EXPECT_EQ(removed, original);
        for (auto change = inserted.rbegin(); change != inserted.rend(); ++change) header.Revert(*change);
        EXPECT_EQ(header, original);
    }
    AreaHeader header = original;
    EXPECT_THROW(header.RemoveRecords(5, 1, 1, EntranceRecordSize), std::out_of_range) << "one entrance only";
    EXPECT_THROW(header.InsertRecords(5, 2, EntranceRecordSize, record), std::out_of_range);
    EXPECT_THROW(header.Record(5, 1, EntranceRecordSize), std::out_of_range);
    EXPECT_THROW(header.Block(14), std::out_of_range);
}

TEST(AreaHeaderTest, RecordsPutIntoEmptyBlocksThatShareAnOffsetStayInTheirOwnBlocks) {
    // Blocks 9-13 are empty at the file's end: a path into block 10, then a node into block 11.
    AreaHeader header(GameHeader());
    const std::vector<std::uint8_t> path(8, 0x11);
    const std::vector<std::uint8_t> node(0x10, 0x22);
    header.Apply(header.InsertRecords(10, 0, 8, path));
    header.Apply(header.InsertRecords(11, 0, 0x10, node));
    header.Apply(header.InsertRecords(9, 0, 8, std::vector<std::uint8_t>(8, 0x33)));
    ASSERT_FALSE(header.TableFault());
    const auto read = [&](std::size_t block, std::size_t size) {
        const auto record = header.Record(block, 0, size);
        return std::vector<std::uint8_t>(record.begin(), record.end());
    };
    EXPECT_EQ(read(10, 8), path);
    EXPECT_EQ(read(11, 0x10), node);
    EXPECT_EQ(read(9, 8), std::vector<std::uint8_t>(8, 0x33));
    EXPECT_EQ(header.Block(12).Offset, header.Size());
    EXPECT_EQ(header.Block(13).Offset, header.Size());
}

TEST(AreaHeaderTest, TableFaultSaysWhyTheTableIsNotConsistent) {
    const std::vector<std::uint8_t> good = GameHeader();
    const struct {
        const char* What;
        std::function<void(std::vector<std::uint8_t>&)> Change;
        std::string Fault;
    } cases[] = {
        {"shorter than the table", [](std::vector<std::uint8_t>& b) { b.resize(100); },
         "it holds 100 bytes, fewer than the 112 of a block table"},
        {"an entry past the end",
         [](std::vector<std::uint8_t>& b) { Put32(b, 13 * HeaderBlockEntrySize + 4, 4); },
         "entry 13 (4 bytes at 0x0130) runs past the end of the file (0x0130)"},
        {"an entry over the table",
         [](std::vector<std::uint8_t>& b) { Put32(b, 7 * HeaderBlockEntrySize, 0x40); },
         "entry 7 (16 bytes at 0x0040) overlaps the block table"},
        {"two entries sharing bytes",
         [](std::vector<std::uint8_t>& b) {
             Put32(b, 3 * HeaderBlockEntrySize + 4, BackgroundRecordSize + 1);
         },
         "entries 3 and 4 share bytes (0x00BC and 0x00D0)"},
    };
    EXPECT_EQ(AreaHeader(good).TableFault(), std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> bytes = good;
        c.Change(bytes);
        const AreaHeader header(bytes);
        EXPECT_EQ(header.TableFault(), c.Fault);
        EXPECT_FALSE(header.HasGameLayout());
        EXPECT_THROW(
            header.InsertRecords(5, 0, EntranceRecordSize, std::vector<std::uint8_t>(EntranceRecordSize)),
            std::out_of_range);
    }
}

}  // namespace
}  // namespace tessary
