// BPS patches of a 32 MiB ROM-like image whose 2 KiB level file was saved to a new place: the
// patch's creation (its time, its size, and the peak memory of a process that makes it, the two
// images counted), and its application, in memory and from files to a file, each beside a plain
// copy of the image.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/patch/Bps.h"
#include "core/rom/SafeSave.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t ImageSize = 32u << 20;
constexpr std::size_t UsedSize = 30u << 20;  // the files; the rest is 0xFF padding, as in a dumped ROM
constexpr std::size_t FileOffset = 8u << 20, FileSize = 2048;
constexpr std::size_t FatEntry = 0x4000;

struct PatchBench {
    Bytes Base, Modified, Patch;
    std::filesystem::path Folder;
    PatchBench() {
        // Mostly incompressible file data with runs of one byte between the files, as in a ROM.
        Base.resize(ImageSize, 0xFF);
        std::mt19937 random(32);
        for (std::size_t at = 0; at < UsedSize; at += 16384) {
            for (std::size_t i = 0; i < 16000; i += 4) {
                const std::uint32_t word = random();
                std::memcpy(&Base[at + i], &word, 4);
            }
        }
        // The level file saved with two bytes changed, to the end of the used area; its FAT entry
        // points there.
        Modified = Base;
        std::memcpy(&Modified[UsedSize], &Base[FileOffset], FileSize);
        Modified[UsedSize + 100] ^= 1;
        Modified[UsedSize + 1500] ^= 1;
        const auto start = static_cast<std::uint32_t>(UsedSize),
                   end = static_cast<std::uint32_t>(UsedSize + FileSize);
        std::memcpy(&Modified[FatEntry], &start, 4);
        std::memcpy(&Modified[FatEntry + 4], &end, 4);
        Patch = tessary::CreatePatch(Base, Modified);

        Folder =
            std::filesystem::temp_directory_path() / ("tessary-bench-patch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "base.nds", std::ios::binary)
            .write(reinterpret_cast<const char*>(Base.data()), static_cast<std::streamsize>(Base.size()));
        std::ofstream(Folder / "mod.bps", std::ios::binary)
            .write(reinterpret_cast<const char*>(Patch.data()), static_cast<std::streamsize>(Patch.size()));
    }
    ~PatchBench() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

PatchBench& Bench() {
    static PatchBench bench;
    return bench;
}

// The peak resident memory, in MiB, of a child process that holds both images (it starts with
// this process's pages, the images among them) and creates the patch: everything the creation
// holds at once, the images included.
double CreatePeakMiB(const PatchBench& bench) {
    const pid_t child = ::fork();
    if (child == 0) {
        const Bytes patch = tessary::CreatePatch(bench.Base, bench.Modified);
        ::_exit(patch.size() == bench.Patch.size() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CreatePatchMovedFile(benchmark::State& state) {
    PatchBench& bench = Bench();
    std::size_t size = 0;
    for (auto _ : state) {
        const Bytes patch = tessary::CreatePatch(bench.Base, bench.Modified);
        size = patch.size();
        benchmark::DoNotOptimize(patch.data());
    }
    state.counters["patch_bytes"] = static_cast<double>(size);
    state.counters["peak_MiB"] = CreatePeakMiB(bench);
    state.counters["rom_MiB"] = static_cast<double>(ImageSize >> 20);
}
BENCHMARK(BM_CreatePatchMovedFile)->Unit(benchmark::kMillisecond);

void BM_ApplyPatchMovedFile(benchmark::State& state) {
    PatchBench& bench = Bench();
    for (auto _ : state) {
        const Bytes target = tessary::ApplyPatch(bench.Base, bench.Patch);
        if (target.size() != bench.Modified.size()) state.SkipWithError("wrong target");
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_ApplyPatchMovedFile)->Unit(benchmark::kMillisecond);

// A copy of the image in memory, for comparison.
void BM_CopyImageInMemory(benchmark::State& state) {
    PatchBench& bench = Bench();
    for (auto _ : state) {
        const Bytes copy = bench.Base;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyImageInMemory)->Unit(benchmark::kMillisecond);

Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(std::filesystem::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// What `patch apply` does: both files read, the patch applied, the new ROM written through a
// temporary file flushed and renamed.
void BM_ApplyPatchFiles(benchmark::State& state) {
    PatchBench& bench = Bench();
    for (auto _ : state) {
        const Bytes base = ReadAll(bench.Folder / "base.nds");
        const Bytes patch = ReadAll(bench.Folder / "mod.bps");
        tessary::WriteFileAtomically(bench.Folder / "out.nds", tessary::ApplyPatch(base, patch));
    }
}
BENCHMARK(BM_ApplyPatchFiles)->Unit(benchmark::kMillisecond);

// The ROM file copied and flushed, for comparison with the above.
void BM_CopyRomFileAndSync(benchmark::State& state) {
    PatchBench& bench = Bench();
    const std::filesystem::path copy = bench.Folder / "copy.nds";
    for (auto _ : state) {
        std::filesystem::copy_file(bench.Folder / "base.nds", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        const int descriptor = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0 || ::fsync(descriptor) != 0) state.SkipWithError("the copy could not be flushed");
        if (descriptor >= 0) ::close(descriptor);
    }
}
BENCHMARK(BM_CopyRomFileAndSync)->Unit(benchmark::kMillisecond);

}  // namespace
