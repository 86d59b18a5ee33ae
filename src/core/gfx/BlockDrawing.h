// Drawing the game's blocks and objects from the loaded graphics onto a canvas, by opaque copies of
// 8 × 8 areas of the tile sheets at scale 1.
#pragma once

#include <cstdint>
#include <optional>

#include "core/gfx/Canvas.h"
#include "core/gfx/Graphics.h"

namespace tessary {

inline constexpr std::int16_t MaxBlockNumber = 767;
inline constexpr std::int16_t MaxObjectNumber = 80;

struct SheetPosition {
    std::int32_t X = 0, Y = 0;
};

// The sheet for the two flags: JyotyuTiles, JyotyuTiles2, LevelTiles or LevelTiles2.
const Canvas& TileSheet(const Graphics& gfx, bool IsJyotyu, bool UseAltPalette);

// Copies tile `tile` of the sheet (at (8 · (tile mod 32), 8 · (tile div 32))), or the 8 × 8 area at
// `source`, to (x, y), mirrored as asked. A source outside the sheet draws nothing.
void CopyTile(const Graphics& gfx, std::int32_t tile, std::int64_t x, std::int64_t y, bool IsJyotyu,
              bool UseAltPalette, bool flipX, bool flipY, Canvas& target,
              std::optional<SheetPosition> source = std::nullopt);
// Draws block `block` of JyotyuBlocks or LevelBlocks with its top-left corner at (x, y). Numbers
// above 767, negative numbers and numbers beyond the table draw nothing.
void DrawBlock(const Graphics& gfx, std::int16_t block, std::int64_t x, std::int64_t y, bool IsJyotyu,
               Canvas& target, bool UseAltPalette);
// Copies the 16 × 16 area (16 · (block mod 16), 16 · (block div 16)) of the sheet to (x, y).
// Negative numbers and areas outside the sheet draw nothing.
void DrawSheetBlock(const Graphics& gfx, std::int16_t block, std::int64_t x, std::int64_t y, bool IsJyotyu,
                    Canvas& target, bool UseAltPalette);
// Fills width × height blocks at (x, y) from object `object` of JyotyuObjectDefs or
// LevelObjectDefs, repeating the definition across the rectangle; empty cells leave the target as
// it was. Numbers above 80, negative numbers, numbers beyond the table, objects without rows,
// definitions whose Cells do not fill their rectangle and sizes of 0 or less draw nothing. Costs
// only the blocks that reach the target's rectangle.
void DrawObjectGraphics(const Graphics& gfx, std::int16_t object, std::int64_t x, std::int64_t y,
                        std::int32_t width, std::int32_t height, bool IsJyotyu, Canvas& target);

}  // namespace tessary
