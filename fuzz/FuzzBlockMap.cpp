// libFuzzer target for the block map reader: any file gives one block per whole record, and
// every block number draws without leaving its canvas or the tile sheets.
//
// Input: the block map file, loaded as both the shared and the level set's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "core/gfx/BlockDrawing.h"
#include "core/gfx/Graphics.h"

namespace {

using namespace tessary;
using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Rom rom = fuzz::RomOfFiles({{"d_2d_PA_A_J_jyotyu.bin", fuzz::FileOf(data, size)}});

    // One set of graphics for the whole run: its sheets are what makes a fresh one costly.
    static Graphics gfx;
    gfx.Problems.clear();
    LoadBlockMap(gfx, rom, 1, true);
    LoadBlockMap(gfx, rom, 1, false);
    Check(gfx.JyotyuBlocks.size() == size / 8);
    Check(gfx.JyotyuBlocks == gfx.LevelBlocks);
    for (const BlockDef& block : gfx.JyotyuBlocks)
        for (const std::int16_t tile : block.Tiles) Check(tile >= 0 && tile <= 255);

    Canvas canvas(40, 24, -4, -4, 0);
    for (std::int16_t n = -1; n <= 768; ++n) {
        for (const bool IsJyotyu : {true, false}) {
            DrawBlock(gfx, n, (n % 3) * 12 - 8, (n % 2) * 10 - 6, IsJyotyu, canvas, n % 2 == 0);
        }
    }
    return 0;
}
