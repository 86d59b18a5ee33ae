// Benchmarks of opening a ROM: LoadRomFileSystem on a 32 MiB image with 2,000 files in 40
// folders, next to one plain read of the same file into memory (target: at most half as long,
// since opening reads the header, the FNT and the FAT only), and on sparse 8 MiB and 512 MiB
// images with the same tables (target: the same cost whatever the image's size).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "BenchRomImage.h"
#include "core/rom/NitroRom.h"

namespace {

using tessary::bench::BenchFilesPerFolder;
using tessary::bench::BenchFolderCount;
using tessary::bench::BenchRomSize;

// A benchmark ROM, written once to a temporary file and removed when the program ends.
class BenchRomFile {
public:
    // The 32 MiB image with file data (size 0), or a sparse image of `size` bytes.
    explicit BenchRomFile(std::uint32_t size) {
        std::random_device random;
        Path =
            std::filesystem::temp_directory_path() / ("tessary-bench-" + std::to_string(random()) + ".nds");
        if (size == 0) {
            tessary::tools::WriteFileBytes(Path, tessary::bench::BuildBenchRom().Image);
        } else {
            tessary::bench::WriteSparseBenchRom(Path, size);
        }
    }
    ~BenchRomFile() {
        std::error_code ignored;
        std::filesystem::remove(Path, ignored);
    }
    BenchRomFile(const BenchRomFile&) = delete;
    BenchRomFile& operator=(const BenchRomFile&) = delete;

    std::filesystem::path Path;
};

const std::filesystem::path& RomPath() {
    static const BenchRomFile file(0);
    return file.Path;
}

void BM_PlainReadOfRom(benchmark::State& state) {
    const auto& path = RomPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes(BenchRomSize);
        in.read(reinterpret_cast<char*>(bytes.data()), BenchRomSize);
        if (in.gcount() != BenchRomSize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{BenchRomSize});
}
BENCHMARK(BM_PlainReadOfRom)->Unit(benchmark::kMillisecond);

void OpenRom(benchmark::State& state, const std::filesystem::path& path) {
    for (auto _ : state) {
        tessary::Rom rom;
        tessary::LoadRomFileSystem(rom, path);
        if (rom.RomFiles.size() != BenchFolderCount * BenchFilesPerFolder + 2) {
            state.SkipWithError("wrong file count");
        }
        benchmark::DoNotOptimize(rom.RomFiles.data());
        benchmark::ClobberMemory();
    }
}

void BM_LoadRomFileSystem(benchmark::State& state) {
    OpenRom(state, RomPath());
}
BENCHMARK(BM_LoadRomFileSystem)->Unit(benchmark::kMillisecond);

// The argument is the image's size in MiB.
void BM_OpenRom(benchmark::State& state) {
    const BenchRomFile file(static_cast<std::uint32_t>(state.range(0)) << 20);
    OpenRom(state, file.Path);
}
BENCHMARK(BM_OpenRom)->Arg(8)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
