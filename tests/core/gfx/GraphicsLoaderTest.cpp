// Tests of loading the two block sets: palettes, tile sheets, block maps, object definitions with
// their captions and damage, and a ROM that lacks one of the files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/gfx/GfxTestSupport.h"
#include "core/gfx/Graphics.h"
#include "rombuilder/RomBuilder.h"

namespace tessary {
namespace {

using testing::AddFile;
using testing::Bytes;
using ::testing::ElementsAre;
using testing::Lz77Literals;
using testing::PaletteFile;

// Each test puts hand-made files into an in-memory ROM, runs a loader on a Graphics object and
// compares the result with values worked out by hand. The loaders take a file index and a flag
// that picks the set: true fills the Jyotyu members, false the Level ones. Targets are often
// filled with stale data first, so that a loader which merely adds to or skips over old content
// fails. Tile sheets are painted with colours from the palette, so the palette has to be loaded
// before them. The last tests build a whole ROM image from folders, parse it and run LoadGraphics,
// which finds the files by name.
TEST(LoadPaletteTest, TurnsFifteenBitColoursIntoRgb) {
    // Five bits per channel, red lowest, each multiplied by 8, so the brightest channel is 31 × 8
    // = 248. Bit 15 has no effect: 0xFFFF gives the same colour as 0x7FFF. 0x2D6B holds 11 in each
    // of the three channels, hence 88.
    const struct {
        std::uint16_t Value;
        Colour Expected;
    } cases[] = {{0x0000, Rgb(0, 0, 0)},   {0x7FFF, Rgb(248, 248, 248)}, {0xFFFF, Rgb(248, 248, 248)},
                 {0x001F, Rgb(248, 0, 0)}, {0x03E0, Rgb(0, 248, 0)},     {0x7C00, Rgb(0, 0, 248)},
                 {0x8000, Rgb(0, 0, 0)},   {0x0421, Rgb(8, 8, 8)},       {0x2D6B, Rgb(88, 88, 88)}};
    std::vector<std::uint16_t> colours;
    // Palette entry k comes from case k, which is what lets the loop below compare by the same
    // index.
    for (const auto& c : cases) colours.push_back(c.Value);
    Rom rom;
    const std::int32_t file = AddFile(rom, "pal.bin", PaletteFile(colours));
    Graphics gfx;
    // A colour that is not black, so the black expected past the file's end can only come from the
    // loader writing it.
    gfx.LevelPalette.fill(Rgb(1, 2, 3));
    LoadPalette(gfx, rom, file, false);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE("colour value " + std::to_string(cases[k].Value));
        EXPECT_EQ(gfx.LevelPalette[k], cases[k].Expected);
    }
    // Colours the file does not reach are black; the other set is not touched.
    EXPECT_EQ(gfx.LevelPalette[std::size(cases)], Rgb(0, 0, 0));
    EXPECT_EQ(gfx.LevelPalette[511], Rgb(0, 0, 0));
    EXPECT_EQ(gfx.JyotyuPalette[0], Rgb(0, 0, 0));

    // Colour 511 is the last one read; a 513th is never stored.
    std::vector<std::uint16_t> full(513, 0x001F);
    // Entry 511 is blue and the surplus entry white, while the rest are red. Blue at 511 and red
    // at 0 then show that the surplus colour neither replaced the last entry nor wrapped round to
    // the first.
    full[511] = 0x7C00;
    full[512] = 0x7FFF;
    const std::int32_t fullFile = AddFile(rom, "full.bin", PaletteFile(full));
    // The same Graphics object now gets the other set, from a second file of the same ROM.
    LoadPalette(gfx, rom, fullFile, true);
    EXPECT_EQ(gfx.JyotyuPalette[0], Rgb(248, 0, 0));
    EXPECT_EQ(gfx.JyotyuPalette[511], Rgb(0, 0, 248));
}

// A palette whose entry k has a colour of its own: red k % 32, green k / 32 (both × 8).
std::vector<std::uint16_t> DistinctColours() {
    std::vector<std::uint16_t> colours(512);
    // Entry 33 is red 1 and green 1, so it loads as Rgb(8, 8, 0). k / 32 reaches at most 15, which
    // fits green's five bits, so blue stays 0 and no two entries are equal.
    for (std::uint16_t k = 0; k < 512; ++k)
        colours[k] = static_cast<std::uint16_t>((k % 32) | ((k / 32) << 5));
    return colours;
}

// A sheet is 32 tiles wide, so tile t sits at column t % 32 and row t / 32. A tile has one byte
// per pixel; the first sheet uses the byte as the palette index and the second adds 256 to it.
TEST(LoadTileSheetsTest, PaintsEachTileWithBothPaletteHalves) {
    Rom rom;
    const std::int32_t palette = AddFile(rom, "pal.bin", PaletteFile(DistinctColours()));
    // Tile 0 all zeros; tile 33 holds 1 + its pixel number; the last level tile (447) holds 200.
    Bytes tiles(448 * 64, 0);
    // Bytes 1 to 64, a different value for each pixel, so that swapped axes or a wrong row length
    // would show.
    for (int i = 0; i < 64; ++i) tiles[33 * 64 + i] = static_cast<std::uint8_t>(1 + i);
    for (int i = 0; i < 64; ++i) tiles[447 * 64 + i] = 200;
    const std::int32_t tileFile = AddFile(rom, "tiles.bin", Lz77Literals(tiles));

    Graphics gfx;
    LoadPalette(gfx, rom, palette, false);
    // Loaded colours have channels that are multiples of 8, so a 9 cannot come from the palette. A
    // pixel that still has this colour at the end was not painted.
    gfx.LevelTiles.FillRect(0, 0, 256, 112, Rgb(9, 9, 9));
    gfx.LevelTiles2.FillRect(0, 0, 256, 112, Rgb(9, 9, 9));
    // The palette is already in place here; the sheets store finished colours, not palette
    // indexes.
    LoadTileSheets(gfx, rom, tileFile, false);

    // Tile 0 is all zero bytes, and byte 0 is painted like other values: entry 0 on the first
    // sheet, entry 256 on the second.
    EXPECT_EQ(gfx.LevelTiles.Pixel(0, 0), gfx.LevelPalette[0]);
    EXPECT_EQ(gfx.LevelTiles2.Pixel(7, 7), gfx.LevelPalette[256]);
    // Guards the two checks above: if these entries were equal, the sheets could be swapped
    // without a failure.
    EXPECT_NE(gfx.LevelPalette[0], gfx.LevelPalette[256]);
    // Tile 33 sits at (8, 8); its byte 8 · py + px paints pixel (8 + px, 8 + py).
    for (const auto& [px, py] : {std::pair{0, 0}, std::pair{7, 0}, std::pair{0, 7}, std::pair{5, 3}}) {
        SCOPED_TRACE("pixel " + std::to_string(px) + ", " + std::to_string(py));
        // For pixel (5, 3) this is 1 + 24 + 5 = 30, so the two sheets must show entries 30 and
        // 286.
        const std::size_t v = static_cast<std::size_t>(1 + 8 * py + px);
        EXPECT_EQ(gfx.LevelTiles.Pixel(8 + px, 8 + py), gfx.LevelPalette[v]);
        EXPECT_EQ(gfx.LevelTiles2.Pixel(8 + px, 8 + py), gfx.LevelPalette[v + 256]);
    }
    // Tile 447 is column 31, row 13, and covers (248, 104) to (255, 111), the sheet's bottom right
    // corner. Its byte 200 gives entry 200 here and 200 + 256 = 456 on the second sheet.
    EXPECT_EQ(gfx.LevelTiles.Pixel(255, 111), gfx.LevelPalette[200]);
    EXPECT_EQ(gfx.LevelTiles2.Pixel(248, 104), gfx.LevelPalette[456]);
    // Every pixel of both sheets was painted.
    for (const Canvas* sheet : {&gfx.LevelTiles, &gfx.LevelTiles2})
        EXPECT_EQ(std::count(sheet->Pixels().begin(), sheet->Pixels().end(), Rgb(9, 9, 9)), 0);
    // The Jyotyu sheets are not touched.
    EXPECT_EQ(gfx.JyotyuTiles, Canvas(SheetWidth, JyotyuSheetHeight));
}

// The Jyotyu sheet has six rows of 32 tiles, 192 in all, and is 48 pixels high. The long file
// checks the upper bound; the short one, loaded over it, checks that tiles beyond the data are
// repainted.
TEST(LoadTileSheetsTest, PaintsOnlyTheSetsTilesAndLeavesTheRestOfAShortFileAtEntryZero) {
    Rom rom;
    const std::int32_t palette = AddFile(rom, "pal.bin", PaletteFile(DistinctColours()));
    // More than the 192 Jyotyu tiles; tile 192 would land on row 6, which the sheet lacks.
    Bytes tiles(200 * 64, 5);
    const std::int32_t longFile = AddFile(rom, "long.bin", Lz77Literals(tiles));
    // One tile only, so tiles 1 to 191 have no data.
    const std::int32_t shortFile = AddFile(rom, "short.bin", Lz77Literals(Bytes(64, 7)));
    Graphics gfx;
    LoadPalette(gfx, rom, palette, true);
    LoadTileSheets(gfx, rom, longFile, true);
    // The last pixel of tile 191: it is painted although the file goes on past it.
    EXPECT_EQ(gfx.JyotyuTiles.Pixel(255, 47), gfx.JyotyuPalette[5]);
    EXPECT_EQ(gfx.JyotyuTiles2.Pixel(255, 47), gfx.JyotyuPalette[261]);

    LoadTileSheets(gfx, rom, shortFile, true);
    EXPECT_EQ(gfx.JyotyuTiles.Pixel(7, 7), gfx.JyotyuPalette[7]);
    // Tile 1 held entry 5 after the long file. The short file does not reach it, so it must go
    // back to entry 0 instead of keeping the old picture.
    EXPECT_EQ(gfx.JyotyuTiles.Pixel(8, 0), gfx.JyotyuPalette[0]);
    EXPECT_EQ(gfx.JyotyuTiles2.Pixel(255, 47), gfx.JyotyuPalette[256]);
}

// A record is eight bytes: four pairs of a tile byte and an attribute byte. The number of blocks
// is the file's size divided by 8, rounded down.
TEST(LoadBlockMapTest, ReadsOneBlockPerWholeRecord) {
    Rom rom;
    Bytes map(2048, 0);
    // The pairs are (0, 1), (5, 4), (16, 8) and (255, 12). Tile 255 shows that the byte is read as
    // unsigned.
    const Bytes record = {0x00, 0x01, 0x05, 0x04, 0x10, 0x08, 0xFF, 0x0C};
    // Block 3 starts at byte 24; the zero records around it show whether the reading slips by a
    // record.
    std::copy(record.begin(), record.end(), map.begin() + 8 * 3);
    const std::int32_t file = AddFile(rom, "map.bin", map);
    Graphics gfx;
    // More blocks than the file holds, so the list has to shrink to 2048 / 8 = 256.
    gfx.JyotyuBlocks.resize(1000);
    LoadBlockMap(gfx, rom, file, true);
    ASSERT_EQ(gfx.JyotyuBlocks.size(), 256u);
    EXPECT_THAT(gfx.JyotyuBlocks[3].Tiles, ElementsAre(0, 5, 16, 255));
    EXPECT_THAT(gfx.JyotyuBlocks[3].Attrs, ElementsAre(1, 4, 8, 12));
    EXPECT_EQ(gfx.JyotyuBlocks[2], BlockDef{});
    EXPECT_TRUE(gfx.LevelBlocks.empty());

    // A partial last record is left out; so are bytes beyond the size that the file table gives
    // (the FAT entry's end patched in the image).
    const struct {
        std::size_t Bytes;
        // The size the file table is made to state, which may be smaller than the number of bytes
        // added. With 64 bytes stored but 20 stated, 20 / 8 gives two blocks.
        std::int32_t StatedSize;
        std::size_t Blocks;
    } cases[] = {{2051, 2051, 256}, {7, 7, 0}, {0, 0, 0}, {64, 20, 2}, {64, 0, 0}};
    // One Graphics object serves all the cases, so a case that expects no blocks also shows that
    // those of the case before were dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bytes) + " bytes, stated size " + std::to_string(c.StatedSize));
        // The name repeats in this ROM, which does no harm because the file is loaded by its
        // index.
        const std::int32_t index = AddFile(rom, "partial.bin", Bytes(c.Bytes, 0x21));
        // The end offset is the second four-byte value of a FAT entry, hence the + 4. It is set to
        // the file's start plus the stated size.
        testing::PatchRomImageLong(
            rom, RomFatEntryOffset(rom, index).value() + 4,
            static_cast<std::uint32_t>(rom.RomFiles[static_cast<std::size_t>(index)].StartOffset +
                                       c.StatedSize));
        LoadBlockMap(gfx, rom, index, false);
        EXPECT_EQ(gfx.LevelBlocks.size(), c.Blocks);
    }
}

// An object definition file and what it must parse into. Captions and Objects run in parallel, one
// entry for each object in file order.
struct ParsedCase {
    const char* Name;
    Bytes File;
    std::vector<std::string> Captions;
    // Per object: MaxRow, MaxCol and its cells row by row as Lead/Block/Tail triples.
    struct Object {
        // Indexes of the last row and column, not counts: one row of two entries is 0 and 1.
        // MaxRow is -1 for an object without rows, and MaxCol is -1 when the last row is empty.
        std::int16_t MaxRow, MaxCol;
        // Holds MaxRow + 1 rows of MaxCol + 1 cells, but at least one cell per row. A row longer
        // than the last one therefore loses its extra cells here.
        std::vector<ObjectCell> Cells;
    };
    std::vector<Object> Objects;
};

// Runs one case on a fresh ROM and Graphics. A failed ASSERT leaves only this function, so the
// caller goes on to the next case.
void CheckParse(const ParsedCase& c) {
    SCOPED_TRACE(c.Name);
    Rom rom;
    const std::int32_t file = AddFile(rom, "A_J_jyotyu.bin", c.File);
    Graphics gfx;
    // Stale captions and objects, which the load has to replace and not extend.
    gfx.ObjConvCaptions = {"left over"};
    gfx.JyotyuObjectDefs.resize(3);
    LoadObjectDefinitions(gfx, rom, file, true);
    EXPECT_EQ(gfx.ObjConvCaptions, c.Captions);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(gfx.Problems.empty()) << gfx.Problems.front();
    // Fatal, because the loop below uses the same index in both lists.
    ASSERT_EQ(gfx.JyotyuObjectDefs.size(), c.Objects.size());
    for (std::size_t n = 0; n < c.Objects.size(); ++n) {
        SCOPED_TRACE("object " + std::to_string(n));
        const ObjectDef& def = gfx.JyotyuObjectDefs[n];
        EXPECT_EQ(def.MaxRow, c.Objects[n].MaxRow);
        EXPECT_EQ(def.MaxCol, c.Objects[n].MaxCol);
        EXPECT_EQ(def.Cells, c.Objects[n].Cells);
    }
}

TEST(LoadObjectDefinitionsTest, ParsesRowsEntriesAndCaptions) {
    // An entry is three bytes. FE as an entry's first or second byte ends the row, and FF ends the
    // object only where a row would start. Captions show <lf> between rows but not after the last
    // one. The "Ob" of an object without rows is "Object 0:" less seven characters, the length of
    // " <lf> +".
    const ParsedCase cases[] = {
        {"two entries in one row",
         {0x00, 0x05, 0x00, 0x00, 0x06, 0x00, 0xFE, 0xFF},
         {"Object 0: 0 5 0 + 0 6 0 +"},
         {{0, 1, {{0, 5, 0}, {0, 6, 0}}}}},
        {"two rows",
         {0x00, 0x05, 0x00, 0x00, 0x06, 0x00, 0xFE, 0x00, 0x07, 0x00, 0xFE, 0xFF},
         {"Object 0: 0 5 0 + 0 6 0 + <lf> + 0 7 0 +"},
         {{1, 0, {{0, 5, 0}, {0, 7, 0}}}}},
        {"x FE ends the row, x not stored",
         {0x00, 0x05, 0x00, 0x80, 0xFE, 0xFF},
         {"Object 0: 0 5 0 +"},
         {{0, 0, {{0, 5, 0}}}}},
        {"FE FE ends one row and consumes both",
         {0x00, 0x05, 0x00, 0xFE, 0xFE, 0x00, 0x06, 0x00, 0xFE, 0xFF},
         {"Object 0: 0 5 0 + <lf> + 0 6 0 +"},
         {{1, 0, {{0, 5, 0}, {0, 6, 0}}}}},
        {"3 entries then 1: MaxCol from the last row",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFE, 10, 11, 12, 0xFE, 0xFF},
         {"Object 0: 1 2 3 + 4 5 6 + 7 8 9 + <lf> + 10 11 12 +"},
         {{1, 0, {{1, 2, 3}, {10, 11, 12}}}}},
        {"FF starting an entry inside a row is data",
         {0x00, 0x05, 0x00, 0xFF, 0x06, 0x00, 0xFE, 0xFF},
         {"Object 0: 0 5 0 + 255 6 0 +"},
         {{0, 1, {{0, 5, 0}, {0xFF, 6, 0}}}}},
        {"an empty last row: MaxCol -1, column 0 kept",
         {0x00, 0x05, 0x00, 0xFE, 0x00, 0xFE, 0xFF},
         {"Object 0: 0 5 0 + <lf> +"},
         {{1, -1, {{0, 5, 0}, {0, 0, 0}}}}},
        // The parse buffer is not cleared between objects: object 1's short first row shows
        // object 0's cells beyond it.
        {"cells of an earlier object show through",
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 0xFE, 0xFF, 9, 9, 9, 0xFE, 4, 4, 4, 5, 5, 5, 6, 6, 6, 0xFE, 0xFF},
         {"Object 0: 1 1 1 + 2 2 2 + 3 3 3 +", "Object 1: 9 9 9 + <lf> + 4 4 4 + 5 5 5 + 6 6 6 +"},
         {{0, 2, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
          {1, 2, {{9, 9, 9}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}}}}},
        // An object without rows keeps the MaxCol before it and loses the end of its caption.
        {"objects without rows",
         {0xFF, 0x00, 0x05, 0x00, 0x00, 0x06, 0x00, 0xFE, 0xFF, 0xFF},
         {"Ob", "Object 1: 0 5 0 + 0 6 0 +", "Ob"},
         {{-1, 0, {}}, {0, 1, {{0, 5, 0}, {0, 6, 0}}}, {-1, 1, {}}}},
        {"empty file", {}, {}, {}},
    };
    for (const ParsedCase& c : cases) CheckParse(c);
}

TEST(LoadObjectDefinitionsTest, NumbersObjectsAcrossAWholeFile) {
    // 64 rows of 64 entries is the largest object; 11 objects number the captions past 9.
    Bytes file;
    for (int r = 0; r < 64; ++r) {
        // The middle byte is the column number, so a cell tells which column it came from. It
        // stays below 64 and the first byte is 0, so no entry is taken for a row end.
        for (int c = 0; c < 64; ++c) file.insert(file.end(), {0, static_cast<std::uint8_t>(c), 1});
        file.push_back(0xFE);
    }
    file.push_back(0xFF);
    // Objects 1 to 10 hold one entry each, with the object's number as the middle byte.
    for (int n = 1; n <= 10; ++n) file.insert(file.end(), {0, static_cast<std::uint8_t>(n), 0, 0xFE, 0xFF});
    Rom rom;
    const std::int32_t index = AddFile(rom, "I_M_nohara.bin", file);
    Graphics gfx;
    LoadObjectDefinitions(gfx, rom, index, false);
    EXPECT_TRUE(gfx.Problems.empty());
    ASSERT_EQ(gfx.LevelObjectDefs.size(), 11u);
    EXPECT_EQ(gfx.LevelObjectDefs[0].MaxRow, 63);
    EXPECT_EQ(gfx.LevelObjectDefs[0].MaxCol, 63);
    EXPECT_EQ(gfx.LevelObjectDefs[0].Cells.size(), 64u * 64u);
    // Cell takes the row first: with the arguments swapped, the middle byte would be 63.
    EXPECT_EQ(gfx.LevelObjectDefs[0].Cell(63, 62), (ObjectCell{0, 62, 1}));
    ASSERT_EQ(gfx.ObjConvCaptions.size(), 11u);
    EXPECT_EQ(gfx.ObjConvCaptions[10], "Object 10: 0 10 0 +");
    EXPECT_TRUE(gfx.JyotyuObjectDefs.empty());
}

TEST(LoadObjectDefinitionsTest, StopsAtDamageKeepingTheObjectsBeforeIt) {
    // One whole object with a single entry. It stands before the damage and must survive with its
    // caption.
    const Bytes good = {0x00, 0x01, 0x00, 0xFE, 0xFF};
    // Puts the given bytes behind the good object, so the damage falls in object 1 and one object
    // is kept.
    const auto after = [&](Bytes tail) {
        Bytes file = good;
        file.insert(file.end(), tail.begin(), tail.end());
        return file;
    };
    // Rows of one "x FE" row end each (FE FE would end a single row).
    const auto emptyRows = [](int count) {
        Bytes rows;
        for (int r = 0; r < count; ++r) rows.insert(rows.end(), {0x00, 0xFE});
        rows.push_back(0xFF);
        return rows;
    };
    const Bytes rows65 = emptyRows(65);
    Bytes entries65;
    // One entry over the limit of 64; the row and the object are closed properly, so the width is
    // the one thing wrong.
    for (int c = 0; c < 65; ++c) entries65.insert(entries65.end(), {0, 1, 0});
    entries65.insert(entries65.end(), {0xFE, 0xFF});
    // Five-byte objects up to byte 32,765, then one that needs byte 32,767.
    Bytes tooLong;
    while (tooLong.size() + 5 <= 32767) tooLong.insert(tooLong.end(), good.begin(), good.end());
    // The loop stops at 6,553 objects, 32,765 bytes. This one, number 6553, takes the file to
    // 32,770 bytes and crosses the limit in its middle.
    tooLong.insert(tooLong.end(), good.begin(), good.end());

    const struct {
        const char* Name;
        Bytes File;
        // Objects before the damaged one. It equals the damaged object's number, since numbering
        // starts at 0.
        std::size_t Kept;
        // The middle of the message; the test adds the file name before it and the count of drawn
        // objects after it.
        const char* Damage;
    } cases[] = {
        {"ends inside an entry", after({0x00, 0x05, 0x00, 0x00, 0x06}), 1, "ends inside object 1"},
        {"ends after a lone first byte", after({0x00, 0x05, 0x00, 0x07}), 1, "ends inside object 1"},
        {"ends after a row", after({0x00, 0x05, 0x00, 0xFE}), 1, "ends inside object 1"},
        {"ends on FE", after({0xFE}), 1, "ends inside object 1"},
        {"more than 64 rows", after(rows65), 1, "has more than 64 rows in object 1"},
        {"more than 64 entries", after(entries65), 1, "has more than 64 entries in a row of object 1"},
        {"longer than 32,767 bytes", tooLong, 6553,
         "is longer than 32,767 bytes, which cuts off object 6553"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Rom rom;
        const std::int32_t index = AddFile(rom, "A_J_jyotyu.bin", c.File);
        Graphics gfx;
        // LoadObjectDefinitions appends its problem and leaves earlier ones alone. Clearing the
        // list is left to LoadGraphics, as its own test shows.
        gfx.Problems = {"an earlier problem"};
        LoadObjectDefinitions(gfx, rom, index, true);
        EXPECT_EQ(gfx.JyotyuObjectDefs.size(), c.Kept);
        EXPECT_EQ(gfx.ObjConvCaptions.size(), c.Kept);
        EXPECT_EQ(gfx.ObjConvCaptions.front(), "Object 0: 0 1 0 +");
        // Fatal, because the message is read from index 1 below.
        ASSERT_EQ(gfx.Problems.size(), 2u);
        // The wording changes with the count: singular for one object, plural with the number for
        // more. The case of none is checked separately below.
        const std::string drawn =
            c.Kept == 1 ? "only the object before it is drawn."
                        : "only the " + std::to_string(c.Kept) + " objects before it are drawn.";
        EXPECT_EQ(gfx.Problems[1],
                  "The object definition file A_J_jyotyu.bin " + std::string(c.Damage) + "; " + drawn);
    }

    // Damage in the first object leaves nothing.
    Rom firstDamaged;
    const std::int32_t firstIndex = AddFile(firstDamaged, "I_M_nohara.bin", {0x00, 0x05});
    Graphics nothing;
    // Old objects, which must go even though the damaged file supplies none to replace them.
    nothing.LevelObjectDefs.resize(4);
    LoadObjectDefinitions(nothing, firstDamaged, firstIndex, false);
    EXPECT_TRUE(nothing.LevelObjectDefs.empty());
    EXPECT_TRUE(nothing.ObjConvCaptions.empty());
    EXPECT_THAT(
        nothing.Problems,
        ElementsAre("The object definition file I_M_nohara.bin ends inside object 0; none of its objects is "
                    "drawn."));

    // Exactly 32,767 bytes are read whole; 64 rows are within the limit.
    Bytes longest = tooLong;
    // Cuts the surplus object off, leaving 6,553 whole ones. The two bytes added next are one more
    // object with a single empty row, whose FF is byte 32,766, the last one allowed.
    longest.resize(32765);
    longest.insert(longest.end(), {0xFE, 0xFF});
    for (const Bytes& file : {longest, emptyRows(64)}) {
        Rom rom;
        const std::int32_t index = AddFile(rom, "A_J_jyotyu.bin", file);
        Graphics gfx;
        LoadObjectDefinitions(gfx, rom, index, true);
        EXPECT_TRUE(gfx.Problems.empty()) << gfx.Problems.front();
    }
}

// The eight files of both sets, each set with its own colours and objects.
tools::RomFolder GraphicsFolder(const std::string& leaveOut = "") {
    tools::RomFolder root;
    // Adds a file unless it is the one to leave out. The folder is still created, so just the file
    // is missing.
    const auto add = [&](tools::RomFolder& folder, const char* name, Bytes data) {
        if (name != leaveOut) folder.AddFile(name, std::move(data));
    };
    tools::RomFolder& bg = root.AddFolder("BG_ncl");
    // The sets share no colour, so a palette loaded into the wrong set shows at once.
    add(bg, JyotyuFileNames.Palette, PaletteFile({0x001F, 0x03E0}));
    add(bg, LevelFileNames.Palette, PaletteFile({0x7C00, 0x7FFF}));
    tools::RomFolder& ncg = root.AddFolder("BG_ncg");
    // One tile of byte 1, so its pixels take palette entry 1: green in the Jyotyu set, white in
    // the level set.
    add(ncg, JyotyuFileNames.Tiles, Lz77Literals(Bytes(64, 1)));
    add(ncg, LevelFileNames.Tiles, Lz77Literals(Bytes(64, 1)));
    tools::RomFolder& pnl = root.AddFolder("BG_pnl");
    // Two blocks of eight bytes here and three in the level map, so the counts tell the sets
    // apart. The object files below do the same with one object and two.
    add(pnl, JyotyuFileNames.BlockMap, Bytes(16, 0));
    add(pnl, LevelFileNames.BlockMap, Bytes(24, 0));
    tools::RomFolder& unt = root.AddFolder("BG_unt");
    add(unt, JyotyuFileNames.ObjectDefinitions, {0x00, 0x01, 0x00, 0xFE, 0xFF});
    add(unt, LevelFileNames.ObjectDefinitions, {0x00, 0x02, 0x00, 0xFE, 0xFF, 0x00, 0x03, 0x00, 0xFE, 0xFF});
    return root;
}

// Goes through a real image and its file system, unlike AddFile, so that lookup by name is part of
// the test.
Rom ParsedRom(const tools::RomFolder& root) {
    Rom rom;
    ParseRomFileSystem(rom, tools::BuildRom(root).Image);
    return rom;
}

TEST(LoadGraphicsTest, LoadsBothSetsInOrder) {
    const Rom rom = ParsedRom(GraphicsFolder());
    Graphics gfx;
    // LoadGraphics starts a new list of problems, so this old one has to be gone afterwards.
    gfx.Problems = {"from the level before"};
    LoadGraphics(gfx, rom);
    EXPECT_TRUE(gfx.Problems.empty());
    EXPECT_EQ(gfx.JyotyuPalette[0], Rgb(248, 0, 0));
    EXPECT_EQ(gfx.LevelPalette[1], Rgb(248, 248, 248));
    // Entry 1 of the Jyotyu palette; it can be right only if the palette was loaded before the
    // tiles.
    EXPECT_EQ(gfx.JyotyuTiles.Pixel(0, 0), Rgb(0, 248, 0));
    EXPECT_EQ(gfx.LevelTiles.Pixel(0, 0), Rgb(248, 248, 248));
    EXPECT_EQ(gfx.JyotyuBlocks.size(), 2u);
    EXPECT_EQ(gfx.LevelBlocks.size(), 3u);
    EXPECT_EQ(gfx.JyotyuObjectDefs.size(), 1u);
    EXPECT_EQ(gfx.LevelObjectDefs.size(), 2u);
    // The level set loads last, so the conversions list shows its objects.
    EXPECT_EQ(gfx.ObjConvCaptions, (std::vector<std::string>{"Object 0: 0 2 0 +", "Object 1: 0 3 0 +"}));
}

TEST(LoadGraphicsTest, AMissingFileEmptiesItsSetAndIsNamed) {
    const Rom full = ParsedRom(GraphicsFolder());
    const struct {
        const char* Missing;
        // Which set the missing file belongs to. That set must end up empty while the other one
        // loads as usual.
        bool IsJyotyu;
        const char* Problem;
    } cases[] = {
        {JyotyuFileNames.Palette, true,
         "The graphics file d_2d_A_J_jyotyu_ncl.bin is missing from the ROM; the shared block set is not "
         "drawn."},
        {JyotyuFileNames.ObjectDefinitions, true,
         "The graphics file A_J_jyotyu.bin is missing from the ROM; the shared block set is not drawn."},
        {LevelFileNames.Tiles, false,
         "The graphics file d_2d_I_M_tikei_nohara_ncg.bin is missing from the ROM; the level block set is "
         "not "
         "drawn."},
        {LevelFileNames.BlockMap, false,
         "The graphics file d_2d_PA_I_M_nohara.bin is missing from the ROM; the level block set is not "
         "drawn."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Missing);
        Graphics gfx;
        // A full load first, so that there is something to clear. Without it, empty members would
        // prove nothing.
        LoadGraphics(gfx, full);
        LoadGraphics(gfx, ParsedRom(GraphicsFolder(c.Missing)));
        EXPECT_THAT(gfx.Problems, ElementsAre(c.Problem));

        // Nothing of the previous level's set is kept.
        const std::array<Colour, 512>& palette = c.IsJyotyu ? gfx.JyotyuPalette : gfx.LevelPalette;
        EXPECT_EQ(std::count(palette.begin(), palette.end(), Rgb(0, 0, 0)), 512);
        const Canvas& sheet = c.IsJyotyu ? gfx.JyotyuTiles : gfx.LevelTiles;
        const Canvas& sheet2 = c.IsJyotyu ? gfx.JyotyuTiles2 : gfx.LevelTiles2;
        // A blank sheet of the same size: the pixels are cleared but the canvas keeps its
        // dimensions. The height is taken from the sheet because the two sets differ in it.
        EXPECT_EQ(sheet, Canvas(SheetWidth, sheet.Height()));
        EXPECT_EQ(sheet2, Canvas(SheetWidth, sheet2.Height()));
        EXPECT_TRUE((c.IsJyotyu ? gfx.JyotyuBlocks : gfx.LevelBlocks).empty());
        EXPECT_TRUE((c.IsJyotyu ? gfx.JyotyuObjectDefs : gfx.LevelObjectDefs).empty());

        // The other set still loads, and the list shows the level set (empty if it is gone).
        EXPECT_EQ((c.IsJyotyu ? gfx.LevelObjectDefs : gfx.JyotyuObjectDefs).size(), c.IsJyotyu ? 2u : 1u);
        // Without the level set the list is empty, not left with the caption of the Jyotyu object
        // that did load.
        EXPECT_EQ(gfx.ObjConvCaptions.size(), c.IsJyotyu ? 2u : 0u);
    }

    // Every missing file is named; an empty ROM empties both sets.
    Graphics gfx;
    LoadGraphics(gfx, full);
    LoadGraphics(gfx, Rom{});
    // Four files for each of two sets: a set that lacks one file is still searched for the others,
    // and each is reported once.
    EXPECT_EQ(gfx.Problems.size(), 8u);
    EXPECT_TRUE(gfx.ObjConvCaptions.empty());
    EXPECT_TRUE(gfx.JyotyuBlocks.empty());
    EXPECT_EQ(gfx.LevelPalette[1], Rgb(0, 0, 0));
}

}  // namespace
}  // namespace tessary
