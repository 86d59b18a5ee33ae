// Block and object drawing from the tile sheets.
#include "core/gfx/BlockDrawing.h"

#include <algorithm>

#include "core/rom/Codecs.h"

namespace tessary {
namespace {

constexpr std::int64_t BlockSize = 16;

// floor(a / b) for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0 && a < 0) ? 1 : 0);
}

// The blocks 0..count - 1 of a row (or column) starting at `start` that reach [low, low + extent):
// block k covers start + 16k .. start + 16k + 15.
void VisibleBlocks(std::int64_t start, std::int32_t count, std::int64_t low, std::int32_t extent,
                   std::int64_t& first, std::int64_t& end) {
    first = std::max<std::int64_t>(0, FloorDiv(low - start - BlockSize, BlockSize) + 1);
    end = std::min<std::int64_t>(count, FloorDiv(low + extent - start + BlockSize - 1, BlockSize));
}

}  // namespace

const Canvas& TileSheet(const Graphics& gfx, bool IsJyotyu, bool UseAltPalette) {
    if (IsJyotyu) return UseAltPalette ? gfx.JyotyuTiles2 : gfx.JyotyuTiles;
    return UseAltPalette ? gfx.LevelTiles2 : gfx.LevelTiles;
}

void CopyTile(const Graphics& gfx, std::int32_t tile, std::int64_t x, std::int64_t y, bool IsJyotyu,
              bool UseAltPalette, bool flipX, bool flipY, Canvas& target,
              std::optional<SheetPosition> source) {
    if (!source) {
        if (tile < 0) return;
        source = SheetPosition{8 * (tile % 32), 8 * (tile / 32)};
    }
    // CopyArea leaves the target alone for an area outside the sheet.
    target.CopyArea(TileSheet(gfx, IsJyotyu, UseAltPalette), source->X, source->Y, 8, x, y, flipX, flipY);
}

void DrawBlock(const Graphics& gfx, std::int16_t block, std::int64_t x, std::int64_t y, bool IsJyotyu,
               Canvas& target, bool UseAltPalette) {
    const std::vector<BlockDef>& blocks = IsJyotyu ? gfx.JyotyuBlocks : gfx.LevelBlocks;
    if (block < 0 || block > MaxBlockNumber || static_cast<std::size_t>(block) >= blocks.size()) return;
    const BlockDef& def = blocks[static_cast<std::size_t>(block)];
    for (int k = 0; k < 4; ++k) {
        const auto index = static_cast<std::size_t>(k);
        CopyTile(gfx, def.Tiles[index], x + 8 * (k % 2), y + 8 * (k / 2), IsJyotyu, UseAltPalette,
                 IsBitSet(def.Attrs[index], 2), IsBitSet(def.Attrs[index], 3), target);
    }
}

void DrawSheetBlock(const Graphics& gfx, std::int16_t block, std::int64_t x, std::int64_t y, bool IsJyotyu,
                    Canvas& target, bool UseAltPalette) {
    if (block < 0) return;
    // The sheets' sizes are multiples of 16, so the four 8 × 8 quarters lie all inside or all
    // outside the sheet, and one 16 × 16 copy gives the same pixels.
    target.CopyArea(TileSheet(gfx, IsJyotyu, UseAltPalette), BlockSize * (block % 16),
                    BlockSize * (block / 16), static_cast<std::int32_t>(BlockSize), x, y);
}

void DrawObjectGraphics(const Graphics& gfx, std::int16_t object, std::int64_t x, std::int64_t y,
                        std::int32_t width, std::int32_t height, bool IsJyotyu, Canvas& target) {
    const std::vector<ObjectDef>& defs = IsJyotyu ? gfx.JyotyuObjectDefs : gfx.LevelObjectDefs;
    if (object < 0 || object > MaxObjectNumber || static_cast<std::size_t>(object) >= defs.size()) return;
    const ObjectDef& def = defs[static_cast<std::size_t>(object)];
    if (def.MaxRow < 0 || width <= 0 || height <= 0) return;
    const std::int64_t rows = def.MaxRow + 1, columns = def.ColumnCount();
    if (def.Cells.size() != static_cast<std::size_t>(rows * columns)) return;

    // The definition repeats every `rows` target rows and `columns` target columns, from its own
    // top-left cell; only the blocks that reach the canvas are visited, so a huge object on a
    // small canvas costs what the canvas shows.
    std::int64_t firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    VisibleBlocks(y, height, target.OriginY(), target.Height(), firstRow, endRow);
    VisibleBlocks(x, width, target.OriginX(), target.Width(), firstColumn, endColumn);
    for (std::int64_t i = firstRow; i < endRow; ++i) {
        const std::int64_t d = i % rows;
        for (std::int64_t j = firstColumn; j < endColumn; ++j) {
            const ObjectCell& cell =
                def.Cell(static_cast<std::int32_t>(d), static_cast<std::int32_t>(j % columns));
            if (cell.IsEmpty()) continue;
            const std::int64_t px = x + BlockSize * j, py = y + BlockSize * i;
            // The shared set goes through its block map; the level set copies straight from its
            // alternate-palette sheet.
            if (IsJyotyu)
                DrawBlock(gfx, cell.Block, px, py, true, target, false);
            else
                DrawSheetBlock(gfx, cell.Block, px, py, false, target, true);
        }
    }
}

}  // namespace tessary
