// Benchmarks of a save that moves a level file in a 32 MiB ROM (a copy of the old image with the
// changes written into it, renamed over the ROM, a hard-linked backup, the tables read again),
// beside a plain copy of the ROM for comparison. Target: the save at most twice the copy.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "core/rom/SafeSave.h"
#include "rombuilder/RomBuilder.h"

namespace {

using namespace tessary;

struct SaveBench {
    std::filesystem::path Folder;
    std::filesystem::path RomPath;
    Rom TheRom;
    Level TheLevel;

    SaveBench() {
        Folder = std::filesystem::temp_directory_path() /
                 ("tessary-bench-save-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(Folder);
        std::vector<std::uint8_t> objects;
        for (int n = 0; n < 500; ++n) objects.insert(objects.end(), {1, 0, 2, 0, 3, 0, 1, 0, 1, 0});
        objects.insert(objects.end(), {0xFF, 0xFF});
        std::vector<std::uint8_t> header(244, 0);
        header[48] = 244;
        header.insert(header.end(), {0xFF, 0xFF});

        tools::RomFolder root;
        tools::RomFolder& course = root.AddFolder("course");
        course.AddFile("A01_1_bgdat.bin", objects);
        course.AddFile("A01_1.bin", header);
        // The rest of a 32 MiB image: other files of the game.
        for (int n = 0; n < 32; ++n) {
            root.AddFile("data" + std::to_string(n) + ".bin",
                         std::vector<std::uint8_t>((1 << 20) - 4096, static_cast<std::uint8_t>(n)));
        }
        tools::RomBuildOptions options;
        options.WriteHeaderSizes = true;
        RomPath = Folder / "bench.nds";
        tools::WriteFileBytes(RomPath, tools::BuildRom(root, options).Image);
        Definitions defs(Folder / "objdef.ini");
        LoadRomFileSystem(TheRom, RomPath);
        LoadLevel(TheLevel, TheRom, defs, FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    }
    ~SaveBench() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

SaveBench& Bench() {
    static SaveBench bench;
    return bench;
}

// Each save adds an object, so that the object file outgrows its place and moves to the end.
void SaveMovingFile(benchmark::State& state, bool syncToDisk) {
    SaveBench& bench = Bench();
    SaveOptions options;
    options.SyncToDisk = syncToDisk;
    for (auto _ : state) {
        bench.TheLevel.LevelObjects.push_back(bench.TheLevel.LevelObjects[0]);
        SaveLevel(bench.TheLevel, bench.TheRom, options);
    }
}

void BM_SaveMovingFile(benchmark::State& state) {
    SaveMovingFile(state, true);
}
BENCHMARK(BM_SaveMovingFile)->Name("BM_SaveMovingFile/32MiB")->Unit(benchmark::kMillisecond);

void BM_SaveMovingFileWithoutSync(benchmark::State& state) {
    SaveMovingFile(state, false);
}
BENCHMARK(BM_SaveMovingFileWithoutSync)
    ->Name("BM_SaveMovingFile/32MiB/nosync")
    ->Unit(benchmark::kMillisecond);

void BM_CopyRom(benchmark::State& state) {
    SaveBench& bench = Bench();
    const std::filesystem::path copy = bench.Folder / "copy.nds";
    for (auto _ : state) {
        std::filesystem::copy_file(bench.RomPath, copy, std::filesystem::copy_options::overwrite_existing);
    }
}
BENCHMARK(BM_CopyRom)->Unit(benchmark::kMillisecond);

// The copy flushed to disk as a save flushes its new image: the fair comparison for a save that
// syncs.
void BM_CopyRomAndSync(benchmark::State& state) {
    SaveBench& bench = Bench();
    const std::filesystem::path copy = bench.Folder / "copy.nds";
    for (auto _ : state) {
        std::filesystem::copy_file(bench.RomPath, copy, std::filesystem::copy_options::overwrite_existing);
        const int descriptor = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0 || ::fsync(descriptor) != 0) state.SkipWithError("the copy could not be flushed");
        if (descriptor >= 0) ::close(descriptor);
    }
}
BENCHMARK(BM_CopyRomAndSync)->Unit(benchmark::kMillisecond);

}  // namespace
