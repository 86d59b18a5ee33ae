// Block and object drawing from the tile sheets.
#include "gfx/BlockDrawing.h"

namespace tessary {

// Picks one of four tile sheets by two flags: the first chooses the Jyotyu or the level pair, the
// second the alternate-palette sheet of that pair. The result refers into `gfx` and must not
// outlive it. The drawing functions below have empty bodies and leave their canvas unchanged.
const Canvas& TileSheet(const Graphics& gfx, bool IsJyotyu, bool UseAltPalette) {
    if (IsJyotyu) return UseAltPalette ? gfx.JyotyuTiles2 : gfx.JyotyuTiles;
    return UseAltPalette ? gfx.LevelTiles2 : gfx.LevelTiles;
}

void CopyTile(const Graphics&, std::int32_t, std::int64_t, std::int64_t, bool, bool, bool, bool, Canvas&,
              std::optional<SheetPosition>) {}
void DrawBlock(const Graphics&, std::int16_t, std::int64_t, std::int64_t, bool, Canvas&, bool) {}
void DrawSheetBlock(const Graphics&, std::int16_t, std::int64_t, std::int64_t, bool, Canvas&, bool) {}
void DrawObjectGraphics(const Graphics&, std::int16_t, std::int64_t, std::int64_t, std::int32_t, std::int32_t,
                        bool, Canvas&) {}

}  // namespace tessary
