// Benchmarks of opening a ROM: LoadRomFileSystem on a 32 MiB image with 2,000 files in 40
// folders, next to one plain read of the same file into memory (target: at most twice as long).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/rom/NitroRom.h"
#include "rombuilder/RomBuilder.h"

namespace {

constexpr std::uint32_t ImageSize = 32U << 20;
constexpr int FolderCount = 40;
constexpr int FilesPerFolder = 50;

// The ROM, written once to a temporary file and removed when the program ends.
class BenchRomFile {
public:
    BenchRomFile() {
        std::random_device random;
        Path =
            std::filesystem::temp_directory_path() / ("tessary-bench-" + std::to_string(random()) + ".nds");
        tessary::tools::RomFolder root;
        // Sizes from 8,000 to 23,999 bytes, about 16,000 on average: 2,000 files fill most of
        // the 32 MiB, the rest is padding.
        std::uint32_t seed = 1;
        for (int f = 0; f < FolderCount; ++f) {
            tessary::tools::RomFolder& folder = root.AddFolder("folder" + std::to_string(f));
            for (int n = 0; n < FilesPerFolder; ++n) {
                seed = seed * 1103515245U + 12345U;
                std::vector<std::uint8_t> data(8000 + (seed >> 8) % 16000, static_cast<std::uint8_t>(seed));
                folder.AddFile("F" + std::to_string(f) + "_" + std::to_string(n) + ".bin", std::move(data));
            }
        }
        tessary::tools::RomBuildOptions options;
        options.PadToSize = ImageSize;
        const tessary::tools::BuiltRom built = tessary::tools::BuildRom(root, options);
        if (built.Image.size() != ImageSize) throw std::logic_error("the benchmark ROM is not 32 MiB");
        tessary::tools::WriteFileBytes(Path, built.Image);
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
    static const BenchRomFile file;
    return file.Path;
}

void BM_PlainReadOfRom(benchmark::State& state) {
    const auto& path = RomPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes(ImageSize);
        in.read(reinterpret_cast<char*>(bytes.data()), ImageSize);
        if (in.gcount() != ImageSize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{ImageSize});
}
BENCHMARK(BM_PlainReadOfRom)->Unit(benchmark::kMillisecond);

void BM_LoadRomFileSystem(benchmark::State& state) {
    const auto& path = RomPath();
    for (auto _ : state) {
        tessary::Rom rom;
        tessary::LoadRomFileSystem(rom, path);
        if (rom.RomFiles.size() != FolderCount * FilesPerFolder + 2) state.SkipWithError("wrong file count");
        benchmark::DoNotOptimize(rom.RomFiles.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{ImageSize});
}
BENCHMARK(BM_LoadRomFileSystem)->Unit(benchmark::kMillisecond);

}  // namespace
