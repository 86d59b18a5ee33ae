// Benchmarks of opening and saving a large level: LoadLevel of 1,000 objects and 200 sprites
// with a 3,000-line objdef.ini, and SaveLevel of that level into a ROM file on disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "rombuilder/RomBuilder.h"

namespace {

using namespace tessary;

// The level and its definitions are sized apart on purpose of the modulos below: object numbers
// run a little past Sections and TypesPerSection, so lookups that find nothing are measured too.
constexpr int ObjectCount = 1000;
constexpr int SpriteCount = 200;
constexpr int Sections = 24;
constexpr int TypesPerSection = 30;

// Writes a 16-bit little-endian word: 511 (0x01FF) becomes FF 01, and 0xFFFF, the end mark of both
// lists, FF FF.
void AppendWord(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Sections [0]..[23], each naming, colouring, picturing and describing 30 types, and a
// [sprites] section of 300 names: about 3,000 lines.
std::string DefinitionsText() {
    // The count works out as 24 section lines, 12 section colours and 24 * (30 * 3 + 20) = 2,640
    // type lines, then 1 + 300 for the sprites: 2,977 lines.
    std::string text;
    for (int section = 0; section < Sections; ++section) {
        text += "[" + std::to_string(section) + "]\n";
        if (section % 2 == 0) text += "sectcolour=" + std::to_string(section % 15) + "\n";
        for (int type = 0; type < TypesPerSection; ++type) {
            const std::string key = std::to_string(type);
            text += key + "=Object type " + key + " of set " + std::to_string(section) + "\n";
            if (type % 3 != 0) text += key + "colour=" + std::to_string((type + section) % 16) + "\n";
            text += key + "pic=set" + std::to_string(section) + "\\obj" + key + ".bmp\n";
            text += key + "desc=A longer description of object " + key + ", as modders write them.\n";
        }
    }
    text += "[sprites]\n";
    // Even types alone get a name, so half of the level's sprites, whose types run from 0 to 199,
    // have none here.
    for (int type = 0; type < 600; type += 2)
        text += std::to_string(type) + "=Sprite type " + std::to_string(type) + "\n";
    return text;
}

// The state all benchmarks of this file share: the temporary folder, the opened ROM in it, the
// parsed definitions and the index of the level's object file. The constructor's order matters:
// the folder before the files, each file before it is read, and the ROM opened before the index is
// looked up.
struct LevelBench {
    std::filesystem::path Folder;
    std::filesystem::path RomPath;
    Rom TheRom;
    std::int32_t ObjectFileIndex = 0;
    // Held by pointer because the definitions are read from a file that the constructor's body has
    // to write first.
    std::unique_ptr<Definitions> Defs;

    LevelBench() {
        Folder = std::filesystem::temp_directory_path() /
                 ("tessary-bench-level-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(Folder);
        const std::filesystem::path defsFile = Folder / "objdef.ini";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next line reads it.
        std::ofstream(defsFile, std::ios::binary) << DefinitionsText();
        Defs = std::make_unique<Definitions>(defsFile);

        std::vector<std::uint8_t> objects;
        for (int n = 0; n < ObjectCount; ++n) {
            // The first byte runs to 34 and the second to 25, while the definitions end at type 29
            // and section 23. Object 30 gets type 30 of set 4, which has no entry, and object 24
            // falls in set 24, which has no section.
            objects.push_back(static_cast<std::uint8_t>(n % (TypesPerSection + 5)));  // some undefined
            objects.push_back(static_cast<std::uint8_t>(n % (Sections + 2)));
            for (int field : {n % 512, (n * 7) % 512, 1 + n % 8, 1 + n % 3}) AppendWord(objects, field);
        }
        AppendWord(objects, 0xFFFF);

        std::vector<std::uint8_t> header(244, 0);
        // The low byte of the offset is enough, since 244 is under 256 and the bytes after it are
        // zero.
        header[48] = 244;  // sprite block at 244
        for (int s = 0; s < SpriteCount; ++s) {
            // Each sprite is three words and six bytes, 12 in all, so the block takes 200 * 12
            // bytes and the end mark. With 200 sprites the modulo 320 changes nothing: the type is
            // s itself.
            for (int field : {s % 320, (s * 13) % 512, (s * 5) % 512}) AppendWord(header, field);
            for (int k = 0; k < 6; ++k) header.push_back(static_cast<std::uint8_t>(s + k));
        }
        AppendWord(header, 0xFFFF);

        tools::RomFolder root;
        root.AddFile("arm9.bin", std::vector<std::uint8_t>(4096, 0xE5));
        tools::RomFolder& course = root.AddFolder("BG_DAT").AddFolder("course");
        course.AddFile("A01_1.bin", header);
        course.AddFile("A01_1_bgdat.bin", objects);
        course.AddFile("A01_2.bin", std::vector<std::uint8_t>(2000, 0x11));
        RomPath = Folder / "bench.nds";
        tools::WriteFileBytes(RomPath, tools::BuildRom(root).Image);
        LoadRomFileSystem(TheRom, RomPath);
        // value() throws when the name is not found, so a ROM built wrongly stops the run here
        // instead of giving the benchmarks a bad index.
        ObjectFileIndex = FindRomFile(TheRom, "A01_1_bgdat.bin").value();
    }
    ~LevelBench() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

LevelBench& Bench() {
    // Built on the first call, whichever benchmark makes it, and destroyed at program exit, which
    // removes the folder. Callers fetch it before their loop, so the building is not timed.
    static LevelBench bench;
    return bench;
}

void BM_LoadLevel(benchmark::State& state) {
    LevelBench& bench = Bench();
    // Declared outside the loop, so each load after the first goes into a level that is already
    // filled.
    Level level;
    Graphics gfx;
    for (auto _ : state) {
        LoadLevel(level, bench.TheRom, *bench.Defs, bench.ObjectFileIndex, "World 1-1 area 1");
        benchmark::DoNotOptimize(level.LevelObjects.data());
    }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

// What opening a level costs the editor: loading plus the captions of both lists.
void BM_LoadLevelWithCaptions(benchmark::State& state) {
    LevelBench& bench = Bench();
    Level level;
    Graphics gfx;
    for (auto _ : state) {
        LoadLevel(level, bench.TheRom, *bench.Defs, bench.ObjectFileIndex, "World 1-1 area 1");
        // The time above that of BM_LoadLevel is the cost of these two calls.
        benchmark::DoNotOptimize(GetItemCaptions(level, *bench.Defs, ItemKind::Object));
        benchmark::DoNotOptimize(GetItemCaptions(level, *bench.Defs, ItemKind::Sprite));
    }
}
BENCHMARK(BM_LoadLevelWithCaptions)->Unit(benchmark::kMillisecond);

void BM_SaveLevel(benchmark::State& state) {
    LevelBench& bench = Bench();
    Level level;
    Graphics gfx;
    // Loaded once, untimed; the loop then measures the change and the save alone. The saves go to
    // the shared ROM, so a benchmark run later would see the changed level.
    LoadLevel(level, bench.TheRom, *bench.Defs, bench.ObjectFileIndex, "World 1-1 area 1");
    // One byte changes each time: a save that would change nothing writes nothing.
    for (auto _ : state) {
        // The level is not reloaded, so the value moves on from the one last saved. Index 1 needs
        // at least two objects in ObjectCount.
        ++level.LevelObjects[1].Tile2;
        SaveLevel(level, bench.TheRom);
    }
}
BENCHMARK(BM_SaveLevel)->Unit(benchmark::kMillisecond);

}  // namespace
