// Loading of the two block sets: palettes, tile sheets, block maps and object definitions.
#include "gfx/Graphics.h"

namespace tessary {

void LoadPalette(Graphics&, const Rom&, std::int32_t, bool) {}
void LoadTileSheets(Graphics&, const Rom&, std::int32_t, bool) {}
void LoadBlockMap(Graphics&, const Rom&, std::int32_t, bool) {}
void LoadObjectDefinitions(Graphics&, const Rom&, std::int32_t, bool) {}
void LoadJyotyuGraphics(Graphics&, const Rom&) {}
void LoadLevelGraphics(Graphics&, const Rom&) {}
void LoadGraphics(Graphics& gfx, const Rom& rom) {
    gfx.Problems.clear();
    LoadJyotyuGraphics(gfx, rom);
    LoadLevelGraphics(gfx, rom);
}

}  // namespace tessary
