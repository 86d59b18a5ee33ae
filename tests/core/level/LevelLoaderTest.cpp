// Tests of loading a level from the in-memory object and header files, and of StoreSprite.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/level/Level.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::AddRomFile;
using ::testing::HasSubstr;
using testing::HeaderFile;
using testing::KeptContents;
using testing::ObjectFile;
using testing::ObjectRecord;
using testing::SpriteRecord;

// Checks LoadLevel and StoreSprite against a small ROM built in memory. AddArea lists an object
// file and its header file in TheRom, LoadLevel finds the header through the object file's name
// and fills TheLevel, and the tests compare objects, sprites, colours and indexes with the values
// put in. For refused files they compare the whole level with its state before the call, since a
// failed load must change nothing. The StoreSprite tests start from a loaded level and go the
// other way, comparing the header bytes after a store with a snapshot.
class LevelLoaderTest : public ::testing::Test {
protected:
    // The colour lines cover each way an object gets its colour: type 5 has its own in section 0,
    // other types there fall back on sectcolour, and type 1 of section 3 has colour 15.
    LevelLoaderTest()
        : Defs(testing::WriteDefinitions(
              Dir.Path(), "[0]\nsectcolour=2\n5colour=10\n[3]\n1colour=15\n[sprites]\n94=Goomba\n")) {}

    // An area A01_1 with the given files; returns the object file's index.
    std::int32_t AddArea(std::vector<std::uint8_t> objects, std::vector<std::uint8_t> header) {
        // The two names must differ by "_bgdat" alone, because that is how the loader gets from
        // the object file to its header. The object file goes in first, so its header has the next
        // index.
        const std::int32_t index = AddRomFile(TheRom, "A01_1_bgdat.bin", std::move(objects));
        AddRomFile(TheRom, "A01_1.bin", std::move(header));
        return index;
    }

    // Must stay above Defs: members are initialised in the order they are declared, and Defs is
    // read from a file written to this directory.
    testing::TempDir Dir;
    Definitions Defs;
    Rom TheRom;
    Level TheLevel;
    Graphics Gfx;
};

TEST_F(LevelLoaderTest, ObjectCountFollowsFileSizeRoundedHalfToEven) {
    // {size, objects}: the count is (size - 3) / 10 rounded half to even; -1 marks a size whose
    // count needs more bytes than the file holds.
    const struct {
        std::size_t Size;
        // An object takes 10 bytes, so 18 bytes round to 2 objects but lack the 20 needed, while
        // 28 bytes round down to 2 and load. The largest size gives 32766.9, rounded to 32767, the
        // most a signed 16-bit count can hold.
        int Count;
    } cases[] = {{0, 0},
                 {2, 0},
                 {8, 0} /* 0.5 */,
                 {9, -1} /* 0.6 -> 1 */,
                 {12, 1},
                 {17, 1},
                 {18, -1} /* 1.5 -> 2 */,
                 {22, 2},
                 {28, 2} /* 2.5 */,
                 {38, -1} /* 3.5 -> 4 */,
                 {42, 4},
                 {102, 10},
                 {327672, 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE("object file of " + std::to_string(c.Size) + " bytes");
        // Start with an empty ROM each time, as a second A01_1_bgdat.bin in the same ROM would be
        // refused as a duplicate name.
        TheRom = {};
        std::vector<std::uint8_t> objects(c.Size, 0);
        const std::int32_t index = AddArea(objects, HeaderFile({}));
        if (c.Count < 0) {
            EXPECT_THROW(LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1"), LevelLoadError);
            continue;
        }
        LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");
        EXPECT_EQ(TheLevel.ObjectCount(), c.Count);
        EXPECT_EQ(TheLevel.LevelObjects.size(), static_cast<std::size_t>(c.Count));
    }
}

TEST_F(LevelLoaderTest, ReadsObjectsWithSignedFieldsAndDefinitionColours) {
    // Records give the type and section first, then position and size; LevelObject has position
    // and size first. The words are signed: 0xFFFF loads as -1 and 0x8000 as -32768.
    const std::int32_t index = AddArea(ObjectFile({{5, 0, 10, 20, 3, 4},               // own colour line
                                                   {7, 0, 0xFFFF, 0x8000, 0x7FFF, 1},  // section colour
                                                   {1, 3, 511, 0, 1, 1},               // 15: background
                                                   {9, 200, 0, 0, 0, 0}}),             // nothing: white
                                       HeaderFile({}));
    LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");

    // Fatal on a mismatch, because the loop below indexes four objects.
    ASSERT_EQ(TheLevel.ObjectCount(), 4);
    // Colour 15 set by a definition becomes the view's background colour, but an object without
    // any definition gets the real Palette16[15]. The two cases must not be merged.
    const LevelObject expected[] = {
        {10, 20, 3, 4, 5, 0, Palette16[10]},
        {-1, -32768, 32767, 1, 7, 0, Palette16[2]},
        {511, 0, 1, 1, 1, 3, ViewBackgroundColour},
        {0, 0, 0, 0, 9, 200, Palette16[15]},
    };
    for (std::size_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE("object " + std::to_string(n));
        EXPECT_EQ(TheLevel.LevelObjects[n - 1], expected[n - 1]);
    }
    EXPECT_EQ(TheLevel.LevelName, "World 1-1 area 1");
    EXPECT_EQ(TheLevel.ObjectFileIndex, index);
    EXPECT_EQ(TheLevel.HeaderFileIndex, FindRomFile(TheRom, "A01_1.bin").value());
    // The header is kept byte for byte as the ROM has it, not rebuilt from the fields that were
    // read.
    EXPECT_EQ(TheLevel.HeaderBytes.Bytes(), KeptContents(TheRom, TheLevel.HeaderFileIndex));
}

TEST_F(LevelLoaderTest, ReadsSpriteBlockUpToFFFFAndColoursEverySpriteMagenta) {
    // Only a whole FF FF word where a type would stand ends the block. Type 255 is stored as FF 00
    // and type -256 (0xFF00) as 00 FF, so testing one byte would stop too early. The block offset
    // 300 is 0x012C, which needs both bytes of the offset word.
    const std::int32_t index =
        AddArea(ObjectFile({}), HeaderFile({{94, 12, 5, {0x00, 0x0A, 0xFF, 0x10, 0x00, 0x01}},
                                            {0x00FF, 0xFFFE, 3, {}},  // FF 00 is type 255, not the end
                                            {0xFFFF - 0xFF, 1, 2, {1, 2, 3, 4, 5, 6}}},  // 00 FF
                                           300));
    LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");

    EXPECT_EQ(TheLevel.HeaderBytes.SpriteBlockOffset(), 300);
    ASSERT_EQ(TheLevel.SpriteCount(), 3);
    const LevelSprite expected[] = {
        {94, 12, 5, {0x00, 0x0A, 0xFF, 0x10, 0x00, 0x01}, SpriteColour},
        {255, -2, 3, {}, SpriteColour},
        {-256, 1, 2, {1, 2, 3, 4, 5, 6}, SpriteColour},
    };
    for (std::size_t s = 1; s <= 3; ++s) {
        SCOPED_TRACE("sprite " + std::to_string(s));
        EXPECT_EQ(TheLevel.LevelSprites[s - 1], expected[s - 1]);
    }
    EXPECT_EQ(SpriteColour, Rgb(255, 0, 255));
}

TEST_F(LevelLoaderTest, EmptySpriteBlockGivesNoSprites) {
    // 50 is the first offset after the block offset's own word at bytes 48 and 49.
    const std::int32_t index = AddArea(ObjectFile({}), HeaderFile({}, 50, 0));  // FF FF at bytes 50-51
    LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");
    EXPECT_EQ(TheLevel.SpriteCount(), 0);
    EXPECT_EQ(TheLevel.LevelSprites.size(), 0u);
    EXPECT_EQ(TheLevel.ObjectCount(), 0);
}

TEST(HeaderFileNameTest, RemovesEveryBgdatExactly) {
    EXPECT_EQ(HeaderFileName("A01_1_bgdat.bin"), "A01_1.bin");
    EXPECT_EQ(HeaderFileName("J10_2_bgdat.bin"), "J10_2.bin");
    // Each occurrence is removed, not just the first or the last.
    EXPECT_EQ(HeaderFileName("x_bgdat_bgdat.bin"), "x.bin");
    // The match is case-sensitive, so this name comes back unchanged.
    EXPECT_EQ(HeaderFileName("A01_1_BGDAT.bin"), "A01_1_BGDAT.bin");
    // The text is scanned once: removing the inner "_bgdat" joins "_bgda" and "t" into a new one,
    // which stays.
    EXPECT_EQ(HeaderFileName("_bgda_bgdatt"), "_bgdat");
}

TEST_F(LevelLoaderTest, MissingHeaderFileIsItsOwnKindAndLeavesLevelUntouched) {
    const std::int32_t index = AddArea(ObjectFile({{5, 0, 1, 2, 3, 4}}), HeaderFile({{94, 1, 1, {}}}));
    // Load a real level first, so that a failed load which cleared TheLevel would be noticed as
    // well.
    LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");
    const Level before = TheLevel;

    const std::int32_t orphan = AddRomFile(TheRom, "B01_1_bgdat.bin", ObjectFile({}));
    try {
        LoadLevel(TheLevel, TheRom, Defs, orphan, "World 2-1 area 1");
        FAIL() << "loaded a level without a header file";
    } catch (const LevelLoadError& error) {
        // A kind of its own lets a caller tell a missing header from damaged files without reading
        // the message.
        EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::HeaderFileMissing);
        EXPECT_STREQ(error.what(), HeaderFileMissingMessage);
    }
    EXPECT_EQ(TheLevel, before);
}

TEST_F(LevelLoaderTest, DamagedFilesAreRefusedNamingTheFileAndLeaveLevelUntouched) {
    // Makes a header filled with one byte value and sets the little-endian block offset at 48. The
    // size must be at least 50 to hold that word.
    const auto header = [](std::uint16_t blockOffset, std::size_t size, std::uint8_t fill) {
        std::vector<std::uint8_t> bytes(size, fill);
        bytes[48] = static_cast<std::uint8_t>(blockOffset & 0xFF);
        bytes[49] = static_cast<std::uint8_t>(blockOffset >> 8);
        return bytes;
    };
    // 32768 sprites of zero bytes with a proper FF FF after them, so the count is the only thing
    // wrong. The offset 50 fits the low byte and the high byte stays zero.
    const std::vector<std::uint8_t> manySprites = [] {
        std::vector<std::uint8_t> bytes(50 + 32768 * 12 + 2, 0);
        bytes[48] = 50;
        bytes[bytes.size() - 2] = bytes[bytes.size() - 1] = 0xFF;
        return bytes;
    }();
    // The sizes sit right at the limits. 19 object bytes round to 2 objects, which need 20. From
    // offset 52 to 100 there is room for exactly four 12-byte records and no end mark; from 99
    // there is a single FF; from 90 there are 10 bytes, too few for a record.
    const struct {
        const char* What;
        std::vector<std::uint8_t> Objects;
        std::vector<std::uint8_t> Header;
        const char* FileNamed;
        const char* Reason;
    } cases[] = {
        {"object file one byte short of its count", std::vector<std::uint8_t>(19, 0), HeaderFile({}),
         "A01_1_bgdat.bin", "too few"},
        {"more than 32,767 objects", std::vector<std::uint8_t>(327682, 0), HeaderFile({}), "A01_1_bgdat.bin",
         "32767"},
        {"header of 49 bytes", ObjectFile({}), std::vector<std::uint8_t>(49, 0xFF), "A01_1.bin", "too few"},
        {"sprite block beyond the header", ObjectFile({}), header(101, 100, 0xFF), "A01_1.bin",
         "beyond its end"},
        {"sprite block at the very end", ObjectFile({}), header(100, 100, 0xFF), "A01_1.bin", "no FF FF"},
        {"sprite block without FF FF", ObjectFile({}), header(52, 100, 0x00), "A01_1.bin", "no FF FF"},
        {"lone FF at the end", ObjectFile({}), header(99, 100, 0xFF), "A01_1.bin", "no FF FF"},
        {"last record cut short", ObjectFile({}), header(90, 100, 0x01), "A01_1.bin", "runs past the end"},
        {"more than 32,767 sprites", ObjectFile({}), manySprites, "A01_1.bin", "32767"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TheRom = {};
        const std::int32_t good = AddArea(ObjectFile({{5, 0, 1, 2, 3, 4}}), HeaderFile({{94, 1, 1, {}}}));
        LoadLevel(TheLevel, TheRom, Defs, good, "World 1-1 area 1");
        const Level before = TheLevel;

        // The damaged pair is added to an emptied ROM in the same order, so the index in `good`
        // now means the damaged object file.
        TheRom = {};
        AddArea(c.Objects, c.Header);
        try {
            LoadLevel(TheLevel, TheRom, Defs, good, "World 1-1 area 1");
            ADD_FAILURE() << "loaded";
        } catch (const LevelLoadError& error) {
            EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::Damaged);
            EXPECT_THAT(error.what(), HasSubstr(c.FileNamed));
            EXPECT_THAT(error.what(), HasSubstr(c.Reason));
        }
        EXPECT_EQ(TheLevel, before);
    }
}

TEST_F(LevelLoaderTest, BadIndexesAndOffsetsAreRefused) {
    const std::int32_t index = AddArea(ObjectFile({{5, 0, 1, 2, 3, 4}}), HeaderFile({}));
    // With one area added, 1 and 2 are the only files, so 0 and 3 lie just outside on either side.
    for (std::int32_t bad : {0, -1, 3, 1000}) {
        SCOPED_TRACE("index " + std::to_string(bad));
        try {
            LoadLevel(TheLevel, TheRom, Defs, bad, "x");
            ADD_FAILURE() << "loaded";
        } catch (const LevelLoadError& error) {
            EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::Damaged);
            EXPECT_THAT(error.what(), HasSubstr(std::to_string(bad)));
        }
    }

    // A file whose offsets were changed to end beyond the image, and one that ends before it starts.
    RomFileEntry& objects = TheRom.RomFiles[static_cast<std::size_t>(index)];
    objects.EndOffset = static_cast<std::int32_t>(TheRom.Source->Size()) + 1;
    EXPECT_THROW(LoadLevel(TheLevel, TheRom, Defs, index, "x"), LevelLoadError);
    objects.EndOffset = objects.StartOffset - 1;
    EXPECT_THROW(LoadLevel(TheLevel, TheRom, Defs, index, "x"), LevelLoadError);

    // A file without "_bgdat" would be its own header file.
    const std::int32_t header = FindRomFile(TheRom, "A01_1.bin").value();
    // HeaderFileName returns this name unchanged, so the load has to be refused before the file is
    // read as both kinds.
    EXPECT_THROW(LoadLevel(TheLevel, TheRom, Defs, header, "x"), LevelLoadError);
    EXPECT_EQ(TheLevel, Level{});
}

TEST_F(LevelLoaderTest, AnObjectFileNameListedTwiceIsRefusedNamingItsIndexes) {
    // The same area in two folders: the header file is found by its bare name, so either object
    // file could be paired with the other folder's header.
    const std::int32_t first = AddArea(ObjectFile({{5, 0, 1, 2, 3, 4}}), HeaderFile({{94, 1, 1, {}}}));
    // This lists both names twice, yet the message expected is the one about the level file: that
    // check comes before the one for the header.
    const std::int32_t second = AddArea(ObjectFile({}), HeaderFile({}));
    const std::string message = "The ROM lists the level file A01_1_bgdat.bin more than once (file indexes " +
                                std::to_string(first) + ", " + std::to_string(second) +
                                "), so which header file A01_1.bin belongs to it cannot be told.";
    // Opening either file gives the same message, with both indexes in ascending order, whichever
    // was asked for.
    for (const std::int32_t index : {first, second}) {
        SCOPED_TRACE(index);
        try {
            LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");
            ADD_FAILURE() << "loaded";
        } catch (const LevelLoadError& error) {
            EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::Damaged);
            EXPECT_EQ(error.what(), message);
        }
        EXPECT_EQ(TheLevel, Level{});
    }
}

TEST_F(LevelLoaderTest, AHeaderFileNameListedTwiceIsRefusedNamingItsIndexes) {
    // One object file, but two header files of its name: either could be the one that belongs to it.
    const std::int32_t index = AddArea(ObjectFile({{5, 0, 1, 2, 3, 4}}), HeaderFile({{94, 1, 1, {}}}));
    const std::int32_t other = AddRomFile(TheRom, "A01_1.bin", HeaderFile({}));
    try {
        LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");
        ADD_FAILURE() << "loaded";
    } catch (const LevelLoadError& error) {
        EXPECT_EQ(error.ErrorKind, LevelLoadError::Kind::Damaged);
        // index + 1 is the header that AddArea put right after the object file.
        EXPECT_EQ(error.what(), "The ROM lists the header file A01_1.bin more than once (file indexes " +
                                    std::to_string(index + 1) + ", " + std::to_string(other) +
                                    "), so which of them belongs to A01_1_bgdat.bin cannot be told.");
    }
    EXPECT_EQ(TheLevel, Level{});
}

// Starts each test from a level with three loaded sprites. A sprite's record is 12 bytes: type, X
// and Y as little-endian words, then the six other bytes.
class StoreSpriteTest : public LevelLoaderTest {
protected:
    StoreSpriteTest() {
        const std::int32_t index =
            AddArea(ObjectFile({}), HeaderFile({{1, 10, 20, {1, 2, 3, 4, 5, 6}},
                                                {2, 11, 21, {}},
                                                {3, 0x0011, 22, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}}));
        LoadLevel(TheLevel, TheRom, Defs, index, "World 1-1 area 1");
        // Taken after loading and before any store, as the base for the expected bytes.
        Before = TheLevel.HeaderBytes.RawBytes();
    }
    std::vector<std::uint8_t> Before;
};

TEST_F(StoreSpriteTest, WritesOnlyTheChangedBytesOfTheSprite) {
    // StoreSprite counts from 0, and storing what was just loaded must give back identical bytes.
    for (std::size_t s = 0; s < 3; ++s) StoreSprite(TheLevel, s);
    EXPECT_EQ(TheLevel.HeaderBytes.RawBytes(), Before) << "storing untouched sprites changed the header";

    TheLevel.LevelSprites[2].X = 300;
    StoreSprite(TheLevel, 2);
    std::vector<std::uint8_t> expected = Before;
    // Sprite index 2 starts 24 bytes into the block and its X is 2 bytes further on. 300 is
    // 0x012C, so 0x2C goes to 26 and 0x01 to 27.
    expected[static_cast<std::size_t>(TheLevel.HeaderBytes.SpriteBlockOffset()) + 26] = 0x2C;
    expected[static_cast<std::size_t>(TheLevel.HeaderBytes.SpriteBlockOffset()) + 27] = 0x01;
    EXPECT_EQ(TheLevel.HeaderBytes.RawBytes(), expected);
}

TEST_F(StoreSpriteTest, WritesNegativeValuesAsTheirPatternsAndAllOtherBytes) {
    LevelSprite& sprite = TheLevel.LevelSprites[1];
    sprite.ObjType = -1;
    sprite.X = -2;
    sprite.Y = -32768;
    sprite.OtherBytes = {9, 8, 7, 6, 5, 4};
    StoreSprite(TheLevel, 1);

    std::vector<std::uint8_t> expected = Before;
    // Negative words are stored in two's complement, low byte first: -2 is FE FF and -32768 is 00
    // 80.
    const std::uint8_t record[] = {0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x80, 9, 8, 7, 6, 5, 4};
    std::copy(std::begin(record), std::end(record),
              expected.begin() + TheLevel.HeaderBytes.SpriteBlockOffset() + 12);
    EXPECT_EQ(TheLevel.HeaderBytes.RawBytes(), expected);
}

TEST_F(StoreSpriteTest, ReadsTheBlockOffsetAfreshFromTheHeaderBytes) {
    // Moves the block by editing the raw bytes behind the loaded level; the store must follow the
    // new offset, not one remembered from loading.
    TheLevel.HeaderBytes.RawBytes()[48] = 100;
    TheLevel.HeaderBytes.RawBytes()[49] = 0;
    // Taken again so that the changed offset word is part of the expected bytes.
    Before = TheLevel.HeaderBytes.RawBytes();
    StoreSprite(TheLevel, 0);

    std::vector<std::uint8_t> expected = Before;
    const std::uint8_t record[] = {1, 0, 10, 0, 20, 0, 1, 2, 3, 4, 5, 6};
    std::copy(std::begin(record), std::end(record), expected.begin() + 100);
    EXPECT_EQ(TheLevel.HeaderBytes.RawBytes(), expected);
}

TEST_F(StoreSpriteTest, RefusesSpritesOutsideTheLevelOrTheHeader) {
    // 3 is the first index past the sprites. The cast of -1 gives the largest size_t, whose
    // product with 12 wraps around, so the index itself must be checked against the count.
    for (std::size_t bad : {std::size_t{3}, std::size_t{4}, static_cast<std::size_t>(-1)}) {
        SCOPED_TRACE("sprite index " + std::to_string(bad));
        EXPECT_THROW(StoreSprite(TheLevel, bad), std::out_of_range);
    }
    // A block offset that puts sprite 3 across the end of the header bytes.
    const std::size_t offset = TheLevel.HeaderBytes.RawBytes().size() - 2 * 12 - 11;
    TheLevel.HeaderBytes.RawBytes()[48] = static_cast<std::uint8_t>(offset & 0xFF);
    TheLevel.HeaderBytes.RawBytes()[49] = static_cast<std::uint8_t>(offset >> 8);
    StoreSprite(TheLevel, 1);  // still inside
    // Taken after the store that succeeds, so the comparison below shows whether the refused one
    // wrote part of a record.
    const std::vector<std::uint8_t> shifted = TheLevel.HeaderBytes.RawBytes();
    EXPECT_THROW(StoreSprite(TheLevel, 2), std::out_of_range);
    EXPECT_EQ(TheLevel.HeaderBytes.RawBytes(), shifted);

    TheLevel.HeaderBytes.RawBytes()[48] = TheLevel.HeaderBytes.RawBytes()[49] = 0xFF;
    EXPECT_THROW(StoreSprite(TheLevel, 0), std::out_of_range);
    // 49 bytes cut the offset word at 48 in half, so there is no block offset to read.
    TheLevel.HeaderBytes.RawBytes().resize(49);
    EXPECT_THROW(StoreSprite(TheLevel, 0), std::out_of_range);
}

}  // namespace
}  // namespace tessary
