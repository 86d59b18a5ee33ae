// libFuzzer target for the object definition parser: any file parses into definitions whose
// cells fill their rectangle exactly, and every definition draws without leaving its canvas.
//
// Input: the object definition file, loaded as both the shared and the level set's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/gfx/BlockDrawing.h"
#include "core/gfx/Graphics.h"

namespace {

using namespace tessary;
using fuzz::Check;

void CheckDefinitions(const std::vector<ObjectDef>& defs) {
    for (const ObjectDef& def : defs) {
        Check(def.MaxRow >= -1 && def.MaxRow <= 63 && def.MaxCol >= -1 && def.MaxCol <= 63);
        const std::size_t rectangle = def.MaxRow < 0 ? 0
                                                     : static_cast<std::size_t>(def.MaxRow + 1) *
                                                           static_cast<std::size_t>(def.ColumnCount());
        Check(def.Cells.size() == rectangle);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Rom rom = fuzz::RomOfFiles({{"A_J_jyotyu.bin", fuzz::FileOf(data, size)}});

    // One set of graphics for the whole run: its sheets are what makes a fresh one costly.
    static Graphics gfx;
    gfx.Problems.clear();
    // Blocks that draw tiles inside and outside the Jyotyu sheet, with every flip.
    gfx.JyotyuBlocks.resize(256);
    for (std::size_t n = 0; n < gfx.JyotyuBlocks.size(); ++n)
        gfx.JyotyuBlocks[n] =
            BlockDef{{static_cast<std::int16_t>(n), static_cast<std::int16_t>(255 - n), 0, 191},
                     {static_cast<std::uint8_t>(n), 0x0C, 0x04, 0x08}};
    LoadObjectDefinitions(gfx, rom, 1, true);
    LoadObjectDefinitions(gfx, rom, 1, false);
    Check(gfx.JyotyuObjectDefs == gfx.LevelObjectDefs);
    Check(gfx.ObjConvCaptions.size() == gfx.LevelObjectDefs.size());
    Check(gfx.Problems.size() <= 2);
    for (const std::string& caption : gfx.ObjConvCaptions) Check(caption.rfind("Ob", 0) == 0);
    CheckDefinitions(gfx.LevelObjectDefs);

    Canvas canvas(24, 24, -8, -8, 0);
    const auto count = static_cast<std::int16_t>(std::min<std::size_t>(gfx.LevelObjectDefs.size(), 82));
    for (std::int16_t n = -1; n < count; ++n) {
        for (const bool IsJyotyu : {true, false}) {
            DrawObjectGraphics(gfx, n, 0, 0, 3, 2, IsJyotyu, canvas);
            DrawObjectGraphics(gfx, n, -16 * 1000 + 3, -16 * 999 - 5, 32767, 32767, IsJyotyu, canvas);
            DrawObjectGraphics(gfx, n, 20, 17, 70, 1, IsJyotyu, canvas);
        }
    }
    return 0;
}
