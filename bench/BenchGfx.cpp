// Benchmarks of the graphics loading: DecompressLZ77 of a 4 MiB stream of mixed literals and
// back-references (target: at least 400 MB/s of decoded bytes), and LoadGraphics of both block
// sets at the sizes of the game's files (target: under 2 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/Graphics.h"
#include "core/gfx/Lz77.h"
#include "core/rom/NitroRom.h"
#include "rombuilder/RomBuilder.h"

namespace {

using namespace tessary;
using Bytes = std::vector<std::uint8_t>;

struct Random {
    std::uint32_t Seed;
    std::uint32_t Next() {
        Seed = Seed * 1103515245U + 12345U;
        return Seed >> 8;
    }
};

// A stream of `size` decoded bytes written group by group: each flag bit picks a literal or,
// about every other time once there is output, a back-reference of 3 to 18 bytes from up to 4,096
// bytes back, as compressed tile data has them.
Bytes MixedStream(std::uint32_t size, std::uint32_t seed) {
    Random random{seed};
    Bytes stream = {0x10, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                    static_cast<std::uint8_t>(size >> 16)};
    std::uint32_t produced = 0;
    while (produced < size) {
        const std::size_t flagAt = stream.size();
        stream.push_back(0);
        for (int bit = 7; bit >= 0; --bit) {
            if (produced > 0 && random.Next() % 2 == 0) {
                const std::uint32_t length = 3 + random.Next() % 16;
                const std::uint32_t distance = 1 + random.Next() % std::min<std::uint32_t>(produced, 4096);
                const std::uint32_t d = ((length - 3) << 12) | (distance - 1);
                stream[flagAt] = static_cast<std::uint8_t>(stream[flagAt] | (1 << bit));
                stream.push_back(static_cast<std::uint8_t>(d >> 8));
                stream.push_back(static_cast<std::uint8_t>(d));
                produced += length;
            } else {
                stream.push_back(static_cast<std::uint8_t>(random.Next() % 24));
                ++produced;
            }
        }
    }
    return stream;
}

void BM_DecompressLZ77(benchmark::State& state) {
    constexpr std::uint32_t size = 4U << 20;
    const Bytes stream = MixedStream(size, 7);
    Bytes output(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecompressLZ77(stream, output));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_DecompressLZ77)->Unit(benchmark::kMillisecond);

// An object definition file of `count` objects of 1 to 4 rows of 1 to 6 entries.
Bytes ObjectDefinitionFile(int count, std::uint32_t seed) {
    Random random{seed};
    Bytes file;
    for (int n = 0; n < count; ++n) {
        const std::uint32_t rows = 1 + random.Next() % 4, columns = 1 + random.Next() % 6;
        for (std::uint32_t r = 0; r < rows; ++r) {
            for (std::uint32_t c = 0; c < columns; ++c) {
                file.push_back(0);
                file.push_back(static_cast<std::uint8_t>(random.Next() % 112));
                file.push_back(0);
            }
            file.push_back(0xFE);
        }
        file.push_back(0xFF);
    }
    return file;
}

Bytes BlockMap(std::size_t blocks, std::uint32_t seed) {
    Random random{seed};
    Bytes map(blocks * 8);
    for (std::size_t i = 0; i < map.size(); i += 2) {
        map[i] = static_cast<std::uint8_t>(random.Next());
        map[i + 1] = static_cast<std::uint8_t>(random.Next() % 16);
    }
    return map;
}

// A ROM with the eight graphics files at the game's sizes: palettes of 1 KiB and tiles of 12 KiB
// and 28 KiB decoded, block maps of 3 KiB and 6 KiB, 100 and 150 object definitions; built by the
// ROM builder and parsed in memory.
Rom GraphicsRom() {
    tools::RomFolder root;
    root.AddFile(JyotyuFileNames.Palette, MixedStream(1024, 1));
    root.AddFile(JyotyuFileNames.Tiles, MixedStream(0x3000, 2));
    root.AddFile(JyotyuFileNames.BlockMap, BlockMap(384, 3));
    root.AddFile(JyotyuFileNames.ObjectDefinitions, ObjectDefinitionFile(100, 4));
    root.AddFile(LevelFileNames.Palette, MixedStream(1024, 5));
    root.AddFile(LevelFileNames.Tiles, MixedStream(0x7000, 6));
    root.AddFile(LevelFileNames.BlockMap, BlockMap(768, 7));
    root.AddFile(LevelFileNames.ObjectDefinitions, ObjectDefinitionFile(150, 8));
    Rom rom;
    ParseRomFileSystem(rom, tools::BuildRom(root).Image);
    return rom;
}

void BM_LoadGraphics(benchmark::State& state) {
    const Rom rom = GraphicsRom();
    Graphics gfx;
    for (auto _ : state) {
        LoadGraphics(gfx, rom);
        benchmark::DoNotOptimize(gfx.LevelTiles2.Pixels().data());
    }
    if (!gfx.Problems.empty()) state.SkipWithError(gfx.Problems.front().c_str());
}
BENCHMARK(BM_LoadGraphics)->Unit(benchmark::kMicrosecond);

}  // namespace
