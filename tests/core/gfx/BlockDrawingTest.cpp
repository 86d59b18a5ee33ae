// Tests of drawing tiles, blocks and objects from the tile sheets: mirroring, the sheet chosen by
// the flags, the number limits, tiling of object definitions, and drawing into a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/gfx/BlockDrawing.h"

namespace tessary {
namespace {

constexpr Colour Before = Rgb(1, 2, 3);

// Which sheet a pixel came from: the blue channel of every sheet pixel.
enum SheetId : std::uint8_t { JyotyuMain = 10, JyotyuAlt = 20, LevelMain = 30, LevelAlt = 40 };

// Sheet pixel (sx, sy) is coloured (sx, sy, sheet id), so every copied pixel says where it came from.
Colour SheetPixel(SheetId sheet, std::int64_t sx, std::int64_t sy) {
    return Rgb(static_cast<std::uint8_t>(sx), static_cast<std::uint8_t>(sy), sheet);
}

class BlockDrawingTest : public ::testing::Test {
protected:
    BlockDrawingTest() {
        const std::pair<Canvas*, SheetId> sheets[] = {{&Gfx.JyotyuTiles, JyotyuMain},
                                                      {&Gfx.JyotyuTiles2, JyotyuAlt},
                                                      {&Gfx.LevelTiles, LevelMain},
                                                      {&Gfx.LevelTiles2, LevelAlt}};
        for (const auto& [sheet, id] : sheets)
            for (std::int32_t y = 0; y < sheet->Height(); ++y)
                for (std::int32_t x = 0; x < sheet->Width(); ++x) sheet->SetPixel(x, y, SheetPixel(id, x, y));
    }

    // Checks the 8 × 8 area at (x, y) of the target against tile area (sx, sy) of the sheet.
    static void ExpectTile(const Canvas& target, std::int64_t x, std::int64_t y, SheetId sheet,
                           std::int64_t sx, std::int64_t sy, bool flipX, bool flipY) {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                ASSERT_EQ(target.Pixel(x + (flipX ? 7 - c : c), y + (flipY ? 7 - r : r)),
                          SheetPixel(sheet, sx + c, sy + r))
                    << "source pixel " << c << ", " << r;
    }
    // Checks that the size × size area at (x, y) still holds `Before`.
    static void ExpectUntouched(const Canvas& target, std::int64_t x, std::int64_t y, int size = 16) {
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c) ASSERT_EQ(target.Pixel(x + c, y + r), Before) << c << ", " << r;
    }
    // Checks the 16 × 16 area at (x, y) against sheet block n (16 columns of 16 × 16 areas).
    static void ExpectSheetBlock(const Canvas& target, std::int64_t x, std::int64_t y, SheetId sheet, int n) {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                ASSERT_EQ(target.Pixel(x + c, y + r), SheetPixel(sheet, 16 * (n % 16) + c, 16 * (n / 16) + r))
                    << c << ", " << r;
    }

    Graphics Gfx;
    Canvas Target{64, 64, 0, 0, Before};
};

TEST_F(BlockDrawingTest, CopiesTilesMirroredFromTheSheetTheFlagsName) {
    const struct {
        const char* Name;
        std::int32_t Tile;
        bool IsJyotyu, UseAltPalette, FlipX, FlipY;
        std::optional<SheetPosition> Source;
        SheetId Sheet;
        std::int64_t SheetX, SheetY;
    } cases[] = {
        {"tile 33 of the Jyotyu sheet", 33, true, false, false, false, std::nullopt, JyotyuMain, 8, 8},
        {"X flip, Jyotyu alternate sheet", 31, true, true, true, false, std::nullopt, JyotyuAlt, 248, 0},
        {"Y flip, level sheet", 191, false, false, false, true, std::nullopt, LevelMain, 248, 40},
        {"both flips, level alternate sheet", 447, false, true, true, true, std::nullopt, LevelAlt, 248, 104},
        {"explicit source position", 0, false, false, false, false, SheetPosition{101, 37}, LevelMain, 101,
         37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Canvas target(64, 64, 0, 0, Before);
        CopyTile(Gfx, c.Tile, 20, 30, c.IsJyotyu, c.UseAltPalette, c.FlipX, c.FlipY, target, c.Source);
        ExpectTile(target, 20, 30, c.Sheet, c.SheetX, c.SheetY, c.FlipX, c.FlipY);
        EXPECT_EQ(std::count(target.Pixels().begin(), target.Pixels().end(), Before), 64 * 64 - 64);
    }
    // With both flips the source pixel (0, 0) lands at (x + 7, y + 7).
    CopyTile(Gfx, 0, 0, 0, true, false, true, true, Target);
    EXPECT_EQ(Target.Pixel(7, 7), SheetPixel(JyotyuMain, 0, 0));
}

TEST_F(BlockDrawingTest, SourcesOutsideTheSheetDrawNothing) {
    // Tile 192 starts the seventh tile row, which only the level sheets have.
    CopyTile(Gfx, 192, 0, 0, true, false, false, false, Target);
    CopyTile(Gfx, 448, 8, 0, false, false, false, false, Target);
    CopyTile(Gfx, -1, 16, 0, false, false, false, false, Target);
    CopyTile(Gfx, 0, 24, 0, false, false, false, false, Target, SheetPosition{250, 0});
    CopyTile(Gfx, 0, 32, 0, false, false, false, false, Target, SheetPosition{0, -1});
    ExpectUntouched(Target, 0, 0, 40);
    CopyTile(Gfx, 192, 0, 0, false, false, false, false, Target);
    ExpectTile(Target, 0, 0, LevelMain, 0, 48, false, false);
}

TEST_F(BlockDrawingTest, DrawsBlocksThroughTheBlockMap) {
    Gfx.JyotyuBlocks.resize(800);
    // Tiles 1, 2, 33, 34; flips none, X, Y, both; bits other than 2 and 3 mean nothing.
    Gfx.JyotyuBlocks[767] = BlockDef{{1, 2, 33, 34}, {0xF3, 0x04, 0x08, 0x0C}};
    Gfx.JyotyuBlocks[768] = Gfx.JyotyuBlocks[767];
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "alternate palette" : "main palette");
        Canvas target(64, 64, 0, 0, Before);
        DrawBlock(Gfx, 767, 16, 8, true, target, alt);
        const SheetId sheet = alt ? JyotyuAlt : JyotyuMain;
        ExpectTile(target, 16, 8, sheet, 8, 0, false, false);
        ExpectTile(target, 24, 8, sheet, 16, 0, true, false);
        ExpectTile(target, 16, 16, sheet, 8, 8, false, true);
        ExpectTile(target, 24, 16, sheet, 16, 8, true, true);
    }

    // Above 767, beyond the table, negative: nothing.
    Gfx.LevelBlocks.resize(10, BlockDef{{5, 5, 5, 5}, {0, 0, 0, 0}});
    DrawBlock(Gfx, 768, 0, 0, true, Target, false);
    DrawBlock(Gfx, 10, 16, 0, false, Target, false);
    DrawBlock(Gfx, -1, 32, 0, false, Target, false);
    DrawBlock(Gfx, 700, 48, 0, false, Target, false);
    for (int x = 0; x < 64; x += 16) ExpectUntouched(Target, x, 0);
    DrawBlock(Gfx, 9, 0, 0, false, Target, false);
    ExpectTile(Target, 8, 8, LevelMain, 40, 0, false, false);

    // A quarter whose tile lies outside the sheet keeps the target; the others are drawn.
    Gfx.JyotyuBlocks[4] = BlockDef{{200, 0, 0, 0}, {}};
    Canvas target(32, 32, 0, 0, Before);
    DrawBlock(Gfx, 4, 0, 0, true, target, false);
    ExpectUntouched(target, 0, 0, 8);
    ExpectTile(target, 8, 0, JyotyuMain, 0, 0, false, false);
}

TEST_F(BlockDrawingTest, DrawsSheetBlocksAsSixteenColumnsOfAreas) {
    DrawSheetBlock(Gfx, 17, 4, 4, false, Target, true);
    ExpectSheetBlock(Target, 4, 4, LevelAlt, 17);
    EXPECT_EQ(Target.Pixel(4, 4), SheetPixel(LevelAlt, 16, 16));
    EXPECT_EQ(Target.Pixel(19, 19), SheetPixel(LevelAlt, 31, 31));

    Canvas target(64, 64, 0, 0, Before);
    DrawSheetBlock(Gfx, 111, 0, 0, false, target, false);
    ExpectSheetBlock(target, 0, 0, LevelMain, 111);
    // Block 112 is past the level sheet's seven rows of areas, block 48 past the Jyotyu sheet's three.
    DrawSheetBlock(Gfx, 112, 16, 0, false, target, false);
    DrawSheetBlock(Gfx, 48, 32, 0, true, target, false);
    DrawSheetBlock(Gfx, -5, 48, 0, false, target, false);
    for (int x = 16; x < 64; x += 16) ExpectUntouched(target, x, 0);
}

// A level-set definition of one row with the cells `blocks` (0 for an empty cell).
ObjectDef RowDefinition(const std::vector<std::uint8_t>& blocks) {
    ObjectDef def;
    def.MaxRow = 0;
    def.MaxCol = static_cast<std::int16_t>(blocks.size() - 1);
    for (const std::uint8_t b : blocks) def.Cells.push_back(ObjectCell{0, b, 0});
    return def;
}

TEST_F(BlockDrawingTest, RepeatsTheDefinitionAcrossTheObject) {
    // 2 columns × 1 row drawn 5 × 3 blocks: columns 0, 1, 0, 1, 0 on every row.
    Gfx.LevelObjectDefs = {RowDefinition({1, 2})};
    Canvas target(96, 64, 0, 0, Before);
    DrawObjectGraphics(Gfx, 0, 8, 4, 5, 3, false, target);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE("block " + std::to_string(j) + ", " + std::to_string(i));
            ExpectSheetBlock(target, 8 + 16 * j, 4 + 16 * i, LevelAlt, j % 2 == 0 ? 1 : 2);
        }
    EXPECT_EQ(target.Pixel(7, 4), Before);
    EXPECT_EQ(target.Pixel(88, 4), Before);
    EXPECT_EQ(target.Pixel(8, 52), Before);

    // A smaller object shows the definition's top-left part; a last row left empty (MaxCol -1)
    // repeats column 0.
    ObjectDef tall;
    tall.MaxRow = 1;
    tall.MaxCol = -1;
    tall.Cells = {{0, 3, 0}, {0, 4, 0}};
    Gfx.LevelObjectDefs.push_back(tall);
    Canvas small(64, 64, 0, 0, Before);
    DrawObjectGraphics(Gfx, 1, 0, 0, 3, 3, false, small);
    for (int j = 0; j < 3; ++j) {
        ExpectSheetBlock(small, 16 * j, 0, LevelAlt, 3);
        ExpectSheetBlock(small, 16 * j, 16, LevelAlt, 4);
        ExpectSheetBlock(small, 16 * j, 32, LevelAlt, 3);
    }
}

TEST_F(BlockDrawingTest, DrawsJyotyuCellsThroughTheBlockMapAndKeepsEmptyCells) {
    Gfx.JyotyuBlocks.resize(6);
    Gfx.JyotyuBlocks[5] = BlockDef{{3, 4, 35, 36}, {0x04, 0, 0, 0}};
    Gfx.JyotyuObjectDefs = {RowDefinition({5, 0}), RowDefinition({0, 5})};
    Gfx.JyotyuObjectDefs[1].Cells[0].Lead = 7;  // Block 0 with a Lead is not empty
    Gfx.JyotyuBlocks[0] = BlockDef{{6, 6, 6, 6}, {}};

    DrawObjectGraphics(Gfx, 0, 0, 0, 2, 1, true, Target);
    ExpectTile(Target, 0, 0, JyotyuMain, 24, 0, true, false);
    ExpectTile(Target, 8, 8, JyotyuMain, 32, 8, false, false);
    ExpectUntouched(Target, 16, 0);

    DrawObjectGraphics(Gfx, 1, 0, 32, 1, 1, true, Target);
    ExpectTile(Target, 0, 32, JyotyuMain, 48, 0, false, false);
}

TEST_F(BlockDrawingTest, ObjectNumbersOutsideTheTableAndEmptySizesDrawNothing) {
    Gfx.LevelObjectDefs.assign(90, RowDefinition({1}));
    ObjectDef noRows;
    noRows.MaxRow = -1;
    noRows.MaxCol = 0;
    Gfx.LevelObjectDefs[5] = noRows;
    DrawObjectGraphics(Gfx, 80, 0, 0, 1, 1, false, Target);
    ExpectSheetBlock(Target, 0, 0, LevelAlt, 1);

    Canvas target(64, 64, 0, 0, Before);
    DrawObjectGraphics(Gfx, 81, 0, 0, 4, 4, false, target);
    DrawObjectGraphics(Gfx, -1, 0, 0, 4, 4, false, target);
    DrawObjectGraphics(Gfx, 0, 0, 0, 4, 4, true, target);  // the Jyotyu table is empty
    DrawObjectGraphics(Gfx, 5, 0, 0, 4, 4, false, target);
    DrawObjectGraphics(Gfx, 0, 0, 0, 0, 4, false, target);
    DrawObjectGraphics(Gfx, 0, 0, 0, 4, -3, false, target);
    ExpectUntouched(target, 0, 0, 64);
}

// The definition tiling written out as a loop over every block of the object, with the definition
// row and column counters stepping and wrapping.
void LoopDrawObject(const Graphics& gfx, const ObjectDef& def, std::int64_t x, std::int64_t y,
                    std::int32_t width, std::int32_t height, bool IsJyotyu, Canvas& target) {
    std::int32_t d = -1;
    for (std::int32_t i = 0; i < height; ++i) {
        if (++d > def.MaxRow) d = 0;
        std::int32_t e = -1;
        for (std::int32_t j = 0; j < width; ++j) {
            if (++e > def.MaxCol) e = 0;
            const ObjectCell& cell = def.Cell(d, e);
            if (cell.IsEmpty()) continue;
            if (IsJyotyu)
                DrawBlock(gfx, cell.Block, x + 16 * j, y + 16 * i, true, target, false);
            else
                DrawSheetBlock(gfx, cell.Block, x + 16 * j, y + 16 * i, false, target, true);
        }
    }
}

TEST_F(BlockDrawingTest, DrawsIntoAWindowExactlyWhatTheWholeSurfaceShows) {
    ObjectDef def;
    def.MaxRow = 2;
    def.MaxCol = 3;
    for (std::uint8_t n = 0; n < 12; ++n)
        def.Cells.push_back(n % 5 == 4 ? ObjectCell{} : ObjectCell{0, static_cast<std::uint8_t>(n + 1), 0});
    Gfx.LevelObjectDefs = {def};
    Gfx.JyotyuObjectDefs = {def};
    Gfx.JyotyuBlocks.resize(13);
    for (std::int16_t n = 0; n < 13; ++n)
        Gfx.JyotyuBlocks[static_cast<std::size_t>(n)] = BlockDef{
            {n, static_cast<std::int16_t>(n + 40), 7, 9}, {static_cast<std::uint8_t>(4 * (n % 4)), 0, 8, 4}};

    constexpr std::int64_t x = -37, y = 21;
    constexpr std::int32_t width = 9, height = 7;
    const struct {
        std::int64_t OriginX, OriginY;
        std::int32_t Width, Height;
    } windows[] = {{-30, 40, 50, 37}, {100, 100, 13, 5},      {-37, 21, 1, 1},      {-38, 20, 1, 1},
                   {106, 132, 3, 3},  {-100, -100, 400, 400}, {1000, 1000, 20, 20}, {-2, 60, 0, 9}};
    for (const bool IsJyotyu : {false, true}) {
        Canvas whole(400, 400, -100, -100, Before);
        LoopDrawObject(Gfx, def, x, y, width, height, IsJyotyu, whole);
        for (const auto& w : windows) {
            SCOPED_TRACE(std::string(IsJyotyu ? "Jyotyu" : "level") + " set, window at " +
                         std::to_string(w.OriginX) + ", " + std::to_string(w.OriginY));
            Canvas window(w.Width, w.Height, w.OriginX, w.OriginY, Before);
            DrawObjectGraphics(Gfx, 0, x, y, width, height, IsJyotyu, window);
            for (std::int64_t py = w.OriginY; py < w.OriginY + w.Height; ++py)
                for (std::int64_t px = w.OriginX; px < w.OriginX + w.Width; ++px)
                    ASSERT_EQ(window.Pixel(px, py), whole.Pixel(px, py)) << px << ", " << py;
        }
    }
}

TEST_F(BlockDrawingTest, AHugeObjectCostsOnlyWhatTheWindowShows) {
    ObjectDef def;
    def.MaxRow = 1;
    def.MaxCol = 2;
    def.Cells = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 17, 0}, {0, 18, 0}, {0, 19, 0}};
    Gfx.LevelObjectDefs = {def};
    // 32,767 × 32,767 blocks, most of them far above and left of a window at (5000, 3000).
    constexpr std::int64_t x = -16 * 30001 + 5, y = -16 * 20002 + 3;
    Canvas window(40, 24, 5000, 3000, Before);
    DrawObjectGraphics(Gfx, 0, x, y, 32767, 32767, false, window);
    for (std::int64_t py = 3000; py < 3024; ++py)
        for (std::int64_t px = 5000; px < 5040; ++px) {
            const std::int64_t j = (px - x) / 16, i = (py - y) / 16;
            const int block =
                def.Cell(static_cast<std::int32_t>(i % 2), static_cast<std::int32_t>(j % 3)).Block;
            ASSERT_EQ(window.Pixel(px, py), SheetPixel(LevelAlt, 16 * (block % 16) + (px - x) % 16,
                                                       16 * (block / 16) + (py - y) % 16))
                << px << ", " << py;
        }
}

}  // namespace
}  // namespace tessary
