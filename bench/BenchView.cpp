// Benchmarks of the level view's repaint: a level of 1,000 objects and 300 sprites drawn into a
// 1920 × 1080 window of the view, at 4× (target: under 3 ms) and at 16× with the game's blocks
// from a hand-made graphics set (target: under 8 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/gfx/Graphics.h"
#include "core/view/LevelView.h"

namespace {

using namespace tessary;

constexpr int ObjectCount = 1000;
constexpr int SpriteCount = 300;
constexpr int DefinitionCount = 81;  // object numbers 0 to 80

struct Random {
    std::uint32_t Seed;
    std::int16_t Below(std::uint32_t range) {
        Seed = Seed * 1103515245U + 12345U;
        return static_cast<std::int16_t>((Seed >> 8) % range);
    }
};

// Objects of the sizes levels have (ground strips, platforms, pipes, single blocks) spread over the
// 512 × 512 grid, half of them of the shared set; sprites anywhere.
Level BenchLevel() {
    Random random{2024};
    Level level;
    for (int i = 0; i < ObjectCount; ++i) {
        LevelObject object;
        object.X = random.Below(500);
        object.Y = random.Below(500);
        switch (i % 4) {
            case 0:
                object.Width = static_cast<std::int16_t>(16 + random.Below(48));
                object.Height = static_cast<std::int16_t>(2 + random.Below(6));
                break;
            case 1:
                object.Width = static_cast<std::int16_t>(3 + random.Below(8));
                object.Height = 1;
                break;
            case 2:
                object.Width = 2;
                object.Height = static_cast<std::int16_t>(2 + random.Below(8));
                break;
            default:
                object.Width = 1;
                object.Height = 1;
        }
        object.Tile1 = static_cast<std::uint8_t>(random.Below(DefinitionCount));
        object.Tile2 = static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 1 + random.Below(20));
        object.Colour = Palette16[static_cast<std::size_t>(random.Below(16))];
        level.LevelObjects.push_back(object);
    }
    for (int i = 0; i < SpriteCount; ++i) {
        LevelSprite sprite;
        sprite.ObjType = random.Below(300);
        sprite.X = random.Below(512);
        sprite.Y = random.Below(512);
        sprite.Colour = SpriteColour;
        level.LevelSprites.push_back(sprite);
    }
    return level;
}

// Filled sheets, 768-block tables with mixed flips and 81 definitions per set of 1 to 4 rows and 1
// to 6 columns, every cell a block, so that 16× copies a block for every unit it shows.
Graphics BenchGraphics() {
    Random random{77};
    Graphics gfx;
    for (Canvas* sheet : {&gfx.JyotyuTiles, &gfx.JyotyuTiles2, &gfx.LevelTiles, &gfx.LevelTiles2}) {
        for (std::int64_t y = 0; y < sheet->Height(); ++y) {
            for (std::int64_t x = 0; x < sheet->Width(); ++x) {
                sheet->SetPixel(x, y, Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 99));
            }
        }
    }
    for (auto* blocks : {&gfx.JyotyuBlocks, &gfx.LevelBlocks}) {
        blocks->resize(768);
        for (BlockDef& block : *blocks) {
            for (std::size_t k = 0; k < 4; ++k) {
                block.Tiles[k] = random.Below(192);
                block.Attrs[k] = static_cast<std::uint8_t>(random.Below(4) << 2);
            }
        }
    }
    for (auto* defs : {&gfx.JyotyuObjectDefs, &gfx.LevelObjectDefs}) {
        for (int n = 0; n < DefinitionCount; ++n) {
            ObjectDef def;
            def.MaxRow = random.Below(4);
            def.MaxCol = random.Below(6);
            for (int c = 0; c < (def.MaxRow + 1) * (def.MaxCol + 1); ++c) {
                const auto block = static_cast<std::uint8_t>(
                    defs == &gfx.JyotyuObjectDefs ? random.Below(256) : random.Below(112));
                def.Cells.push_back(ObjectCell{0, block, 1});
            }
            defs->push_back(def);
        }
    }
    return gfx;
}

// The window's top-left corner at 4×, and at 16× (both well inside the view).
void BM_RedrawLevel(benchmark::State& state) {
    const auto zoom = static_cast<std::int16_t>(state.range(0));
    const Level level = BenchLevel();
    const Graphics gfx = BenchGraphics();
    ViewState view;
    view.ZoomLevel = zoom;
    view.SelectedObjectLine = 10;
    const std::int64_t origin = zoom == 16 ? 3000 : 100;
    Canvas canvas(1920, 1080, origin, origin);
    for (auto _ : state) {
        RedrawLevel(level, gfx, view, canvas);
        benchmark::DoNotOptimize(canvas.Pixels().data());
        benchmark::ClobberMemory();
    }
    // The share of the window's pixels that items painted, to show how much each redraw draws.
    std::int64_t painted = 0;
    for (const Colour pixel : canvas.Pixels()) painted += pixel != canvas.Background() ? 1 : 0;
    state.counters["painted"] = static_cast<double>(painted) / static_cast<double>(canvas.Pixels().size());
}
BENCHMARK(BM_RedrawLevel)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
