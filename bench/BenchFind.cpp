// Finding a sprite type in every area of a ROM of 300 areas of 1,000 objects and 200 sprites: the
// ROM opened, then FindItemsInRom: each area loaded in turn (no graphics), asked the query and its
// matches captioned, as `tessary-cli find ROM --sprite 23` does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/edit/FindItems.h"
#include "core/rom/NitroRom.h"
#include "rombuilder/RomBuilder.h"

namespace {

using namespace tessary;

// Both benchmarks search one generated ROM whose shape these numbers set. Area names take 30 areas
// to a letter, so 300 end at J and more than 780 would run past Z.
constexpr int AreaCount = 300;  // A01_1 .. J10_3
constexpr int ObjectCount = 1000;
constexpr int SpriteCount = 200;

// Keeps the low 16 bits, low byte first: 300 (0x012C) becomes 2C 01.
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
                // Ten bytes an object: two single bytes, then four words. The area number shifts
                // the first byte, so neighbouring areas hold different lists.
                objects.push_back(static_cast<std::uint8_t>((n + a) % 40));
                objects.push_back(static_cast<std::uint8_t>(n % 7));
                for (int field : {n % 512, (n * 7) % 512, 1 + n % 8, 1 + n % 3}) AppendWord(objects, field);
            }
            AppendWord(objects, 0xFFFF);
            std::vector<std::uint8_t> header(244, 0);
            // 244 fits in one byte, so the zeros after it complete the little-endian offset; a
            // header of 256 bytes or more would need the next byte set too.
            header[48] = 244;  // the sprite block at 244
            for (int s = 0; s < SpriteCount; ++s) {
                // Twelve bytes a sprite: three words, the first its type, then six bytes. Types
                // wrap at 120, so type 23 is at s = 23 and 143 in area 0, but at s = 93 alone in
                // area 50.
                for (int field : {(s + a) % 120, (s * 13) % 512, (s * 5) % 512}) AppendWord(header, field);
                for (int k = 0; k < 6; ++k) header.push_back(static_cast<std::uint8_t>(s + k));
            }
            AppendWord(header, 0xFFFF);
            // For a = 299 the letter is 'A' + 9, the number 99 % 10 + 1 = 10 without a leading
            // zero, and the suffix 3: J10_3.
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
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

void FindInEveryArea(benchmark::State& state, const Definitions& defs,
                     const std::vector<std::string>& words) {
    // Built on the first call and shared by both benchmarks, outside the timed loop.
    static FindBench bench;
    const ItemQuery query = ParseItemQuery(words);
    std::size_t matches = 0;
    for (auto _ : state) {
        // A fresh Rom each time, so that opening the file is part of what is measured.
        Rom rom;
        LoadRomFileSystem(rom, bench.RomPath);
        const RomMatches found = FindItemsInRom(rom, defs, query);
        matches = found.Matches.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

void BM_FindSpriteTypeInEveryArea(benchmark::State& state) {
    FindInEveryArea(state, Definitions(), {"--sprite", "23"});
}
BENCHMARK(BM_FindSpriteTypeInEveryArea)->Unit(benchmark::kMillisecond);

// The same by two settings fields of the sprites' types, looked up for every sprite.
void BM_FindSpriteFieldInEveryArea(benchmark::State& state) {
    // One section for each type from 0 to 119, the range the sprites' types wrap in, so no sprite
    // is without its fields.
    std::string text;
    for (int type = 0; type < 120; ++type) {
        text += "[SpriteFields " + std::to_string(type) +
                "]\nfield1=list,2,values=0:right;1:left,name=Direction\nfield2=value,5-6,offset=1,name="
                "Distance\n";
    }
    FindInEveryArea(state, Definitions::Parse(text, "objdef.ini"),
                    {"--field", "direction=left", "--field", "distance=20"});
}
BENCHMARK(BM_FindSpriteFieldInEveryArea)->Unit(benchmark::kMillisecond);

}  // namespace
