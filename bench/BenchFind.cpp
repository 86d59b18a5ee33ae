// Finding a sprite type in every area of a ROM of 300 areas of 1,000 objects and 200 sprites: the
// ROM opened, then each area loaded in turn (no graphics), asked the query and its matches captioned,
// as `tessary-cli find ROM --sprite 23` does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/edit/FindItems.h"
#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
#include "core/level/LevelNames.h"
#include "core/rom/NitroRom.h"
#include "rombuilder/RomBuilder.h"

namespace {

using namespace tessary;

constexpr int AreaCount = 300;  // A01_1 .. J10_3
constexpr int ObjectCount = 1000;
constexpr int SpriteCount = 200;

void AppendWord(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

struct FindBench {
    std::filesystem::path Folder;
    std::filesystem::path RomPath;

    FindBench() {
        Folder = std::filesystem::temp_directory_path() /
                 ("tessary-bench-find-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(Folder);
        tools::RomFolder root;
        root.AddFile("arm9.bin", std::vector<std::uint8_t>(4096, 0xE5));
        tools::RomFolder& course = root.AddFolder("BG_DAT").AddFolder("course");
        for (int a = 0; a < AreaCount; ++a) {
            std::vector<std::uint8_t> objects;
            for (int n = 0; n < ObjectCount; ++n) {
                objects.push_back(static_cast<std::uint8_t>((n + a) % 40));
                objects.push_back(static_cast<std::uint8_t>(n % 7));
                for (int field : {n % 512, (n * 7) % 512, 1 + n % 8, 1 + n % 3}) AppendWord(objects, field);
            }
            AppendWord(objects, 0xFFFF);
            std::vector<std::uint8_t> header(244, 0);
            header[48] = 244;  // the sprite block at 244
            for (int s = 0; s < SpriteCount; ++s) {
                for (int field : {(s + a) % 120, (s * 13) % 512, (s * 5) % 512}) AppendWord(header, field);
                for (int k = 0; k < 6; ++k) header.push_back(static_cast<std::uint8_t>(s + k));
            }
            AppendWord(header, 0xFFFF);
            const std::string area = std::string(1, static_cast<char>('A' + a / 30)) +
                                     (a / 3 % 10 + 1 < 10 ? "0" : "") + std::to_string(a / 3 % 10 + 1) + "_" +
                                     std::to_string(a % 3 + 1);
            course.AddFile(area + ".bin", std::move(header));
            course.AddFile(area + "_bgdat.bin", std::move(objects));
        }
        RomPath = Folder / "bench.nds";
        tools::WriteFileBytes(RomPath, tools::BuildRom(root).Image);
    }
    ~FindBench() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

void BM_FindSpriteTypeInEveryArea(benchmark::State& state) {
    static FindBench bench;
    const Definitions defs;
    const std::vector<std::string> words = {"--sprite", "23"};
    const ItemQuery query = ParseItemQuery(words);
    std::size_t matches = 0;
    for (auto _ : state) {
        Rom rom;
        LoadRomFileSystem(rom, bench.RomPath);
        matches = 0;
        for (const LevelListEntry& entry : ListLevels(rom)) {
            Level level;
            LoadLevel(level, rom, defs, entry.FileIndex, entry.DisplayName);
            for (const ItemMatch& match : FindItems(level, query)) {
                benchmark::DoNotOptimize(GetItemCaption(level, defs, match.Number, match.Kind));
                ++matches;
            }
        }
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_FindSpriteTypeInEveryArea)->Unit(benchmark::kMillisecond);

}  // namespace
