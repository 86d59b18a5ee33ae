// Benchmarks of the level view's repaint: a level of 1,000 objects and 300 sprites drawn into a
// 1920 × 1080 window of the view, at 4× (target: under 3 ms) and at 16× with the game's blocks
// from a hand-made graphics set (target: under 8 ms); and an area of 1,000 objects, 200 sprites,
// 64 entrances, 32 views, 32 zones and 16 paths of 16 nodes drawn with every layer into a
// 1280 × 800 window at 4× and 16× (target: at most 3 ms each); and that area's objects with 200
// sprites drawn with their types' 32-pixel pictures, all inside a 1280 × 800 window at 16×
// (target: at most 3 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/gfx/Graphics.h"
#include "core/level/AreaRecords.h"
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

// The big area: its sprites, entrances, views and zones (each 32), paths and their nodes.
constexpr int AreaSpriteCount = 200, EntranceCount = 64, RectangleCount = 32, PathCount = 16,
              NodesPerPath = 16;

std::vector<std::uint8_t> RecordOf(RecordKind kind,
                                   std::initializer_list<std::pair<std::string_view, std::int64_t>> fields) {
    std::vector<std::uint8_t> record(LayoutOf(kind).Size);
    for (const auto& [key, value] : fields) WriteField(record, *FindField(kind, key), value);
    return record;
}

// The bench level's objects with 200 sprites, and a header of the game's layout whose blocks hold
// the entrances, views, zones and paths, spread over the whole 8,192-pixel area.
Level BenchArea() {
    Level level = BenchLevel();
    level.LevelSprites.resize(AreaSpriteCount);
    Random random{99};
    std::vector<std::vector<std::uint8_t>> blocks(HeaderBlockCount);
    const auto add = [&blocks](RecordKind kind, const std::vector<std::uint8_t>& record) {
        std::vector<std::uint8_t>& block = blocks[LayoutOf(kind).Block];
        block.insert(block.end(), record.begin(), record.end());
    };
    add(RecordKind::Settings, RecordOf(RecordKind::Settings, {{"startEntrance", 0}}));
    for (int i = 0; i < EntranceCount; ++i) {
        add(RecordKind::Entrance, RecordOf(RecordKind::Entrance, {{"x", random.Below(8192)},
                                                                  {"y", random.Below(8192)},
                                                                  {"id", i},
                                                                  {"type", random.Below(22)}}));
    }
    for (const RecordKind kind : {RecordKind::View, RecordKind::Zone}) {
        for (int i = 0; i < RectangleCount; ++i) {
            add(kind, RecordOf(kind, {{"x", random.Below(7000)},
                                      {"y", random.Below(7000)},
                                      {"width", 256 + random.Below(1024)},
                                      {"height", 192 + random.Below(512)},
                                      {"id", i}}));
        }
    }
    for (int path = 0; path < PathCount; ++path) {
        add(RecordKind::Path,
            RecordOf(RecordKind::Path,
                     {{"id", path}, {"firstNode", path * NodesPerPath}, {"nodeCount", NodesPerPath}}));
        std::int64_t x = random.Below(8192), y = random.Below(8192);
        for (int node = 0; node < NodesPerPath; ++node) {
            add(RecordKind::PathNode, RecordOf(RecordKind::PathNode, {{"x", x}, {"y", y}}));
            x = (x + random.Below(400)) % 8192;
            y = (y + random.Below(400)) % 8192;
        }
    }
    blocks[6] = {0xFF, 0xFF, 0, 0};
    std::vector<std::uint8_t> bytes(HeaderBlockTableSize);
    for (std::size_t block = 0; block < HeaderBlockCount; ++block) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[block * 8 + i] = static_cast<std::uint8_t>(bytes.size() >> (8 * i));
            bytes[block * 8 + 4 + i] = static_cast<std::uint8_t>(blocks[block].size() >> (8 * i));
        }
        bytes.insert(bytes.end(), blocks[block].begin(), blocks[block].end());
    }
    level.HeaderBytes = AreaHeader(bytes);
    return level;
}

// Every layer shown, a view selected with its handles, in the view mode.
void BM_RedrawAreaLayers(benchmark::State& state) {
    const auto zoom = static_cast<std::int16_t>(state.range(0));
    const Level level = BenchArea();
    const Graphics gfx = BenchGraphics();
    ViewState view;
    view.ZoomLevel = zoom;
    view.ShowEntrances = view.ShowViews = view.ShowZones = view.ShowPaths = true;
    view.CurrentEditor = ItemKind::View;
    view.SelectedItems[static_cast<std::size_t>(ItemKind::View)] = {3};
    view.ShowHandles = true;
    const std::int64_t origin = zoom == 16 ? 3000 : 100;
    Canvas canvas(1280, 800, origin, origin);
    for (auto _ : state) {
        RedrawLevel(level, gfx, view, canvas);
        benchmark::DoNotOptimize(canvas.Pixels().data());
        benchmark::ClobberMemory();
    }
    state.counters["entrances"] =
        static_cast<double>(AreaRecordCount(level.HeaderBytes, RecordKind::Entrance));
    std::int64_t painted = 0;
    for (const Colour pixel : canvas.Pixels()) painted += pixel != canvas.Background() ? 1 : 0;
    state.counters["painted"] = static_cast<double>(painted) / static_cast<double>(canvas.Pixels().size());
}
BENCHMARK(BM_RedrawAreaLayers)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Eight sprite types, each a 32-pixel square picture (two units at 16×) of a disc with soft edges
// on a transparent ground; 200 sprites of those types placed inside the window, so that every
// picture is drawn, over the bench level's objects (their blocks), in the sprite mode with one
// sprite selected.
constexpr int PictureTypes = 8, PictureSide = 32;

SpritePictureSet BenchPictures() {
    SpritePictureSet pictures;
    for (int type = 0; type < PictureTypes; ++type) {
        RgbaPicture picture{PictureSide, PictureSide, {}};
        for (int y = 0; y < PictureSide; ++y) {
            for (int x = 0; x < PictureSide; ++x) {
                const int dx = 2 * x + 1 - PictureSide, dy = 2 * y + 1 - PictureSide;
                const int d = dx * dx + dy * dy, r = PictureSide * PictureSide;
                const std::uint32_t alpha = d > r ? 0 : d > r * 3 / 4 ? 128 : 255;
                picture.Pixels.push_back(alpha << 24 | static_cast<std::uint32_t>(type * 30) << 16 |
                                         static_cast<std::uint32_t>(x * 8) << 8 |
                                         static_cast<std::uint32_t>(y * 8));
            }
        }
        pictures.Set(static_cast<std::int16_t>(type), std::move(picture));
    }
    return pictures;
}

void BM_RedrawSpritePictures(benchmark::State& state) {
    constexpr std::int16_t zoom = 16;
    constexpr std::int64_t origin = 3000;
    constexpr std::int32_t width = 1280, height = 800;
    Level level = BenchLevel();
    level.LevelSprites.resize(AreaSpriteCount);
    Random random{7};
    const auto firstUnit = static_cast<std::int16_t>((origin - 4) / zoom + 1);
    for (std::size_t i = 0; i < level.LevelSprites.size(); ++i) {
        LevelSprite& sprite = level.LevelSprites[i];
        sprite.ObjType = static_cast<std::int16_t>(i % PictureTypes);
        sprite.X = static_cast<std::int16_t>(firstUnit + random.Below(width / zoom - 2));
        sprite.Y = static_cast<std::int16_t>(firstUnit + random.Below(height / zoom - 2));
        sprite.Colour = SpriteColour;
    }
    const Graphics gfx = BenchGraphics();
    const SpritePictureSet pictures = BenchPictures();
    ViewState view;
    view.ZoomLevel = zoom;
    view.CurrentEditor = ItemKind::Sprite;
    view.SelectedSpriteLine = 10;
    view.SpritePictures = &pictures;
    Canvas canvas(width, height, origin, origin);
    for (auto _ : state) {
        RedrawLevel(level, gfx, view, canvas);
        benchmark::DoNotOptimize(canvas.Pixels().data());
        benchmark::ClobberMemory();
    }
    std::int64_t drawn = 0;
    for (const LevelSprite& sprite : level.LevelSprites) drawn += SpritePictureRect(sprite, view) ? 1 : 0;
    state.counters["pictures"] = static_cast<double>(drawn);
}
BENCHMARK(BM_RedrawSpritePictures)->Unit(benchmark::kMillisecond);

}  // namespace
