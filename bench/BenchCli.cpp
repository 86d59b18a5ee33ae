// Benchmarks of the command-line tool's two heaviest outputs, without the process around them:
// the PNG of the sample's "World 1-1 area 1" at 16x (8,192 pixels square), drawn and encoded a
// strip at a time as `tessary-cli render -z 16` does (target: the whole command at most 0.4 s and
// 80 MB), and the listing of a 30,000-file ROM as `tessary-cli files` makes it (target: the whole
// command at most three times the program's start alone; bench/rom-open-figures.sh times both
// commands).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "BenchRomImage.h"
#include "cli/CliCommon.h"
#include "cli/PngWriter.h"
#include "core/defs/Definitions.h"
#include "core/gfx/Graphics.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "core/view/LevelView.h"
#include "samplegen/SampleRom.h"

namespace {

using namespace tessary;

// A folder of the benchmark's own in the temporary folder, removed at the end.
class BenchFolder {
public:
    BenchFolder()
        : Path(std::filesystem::temp_directory_path() /
               ("tessary-bench-cli-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(Path);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::filesystem::path Path;
};

void BM_RenderSampleLevel16x(benchmark::State& state) {
    const BenchFolder folder;
    const tools::SampleFiles sample = tools::BuildSample();
    std::ofstream(folder.Path / "objdef.ini", std::ios::binary) << sample.DefinitionsText;
    Rom rom;
    ParseRomFileSystem(rom, sample.RomImage);
    Definitions defs(folder.Path / "objdef.ini");
    Level level;
    LoadLevel(level, rom, defs, FindRomFile(rom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    Graphics gfx;
    LoadGraphics(gfx, rom);
    ViewState view;
    view.ZoomLevel = 16;
    const auto size = static_cast<std::int32_t>(ViewSize(view));
    const std::string path = (folder.Path / "view.png").string();
    for (auto _ : state) {
        cli::WritePngInStrips(
            size, size, 0, 0, [&](Canvas& strip) { RedrawLevel(level, gfx, view, strip); }, path);
    }
    state.counters["PngKB"] = static_cast<double>(std::filesystem::file_size(path)) / 1000.0;
}
BENCHMARK(BM_RenderSampleLevel16x)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening the ROM, its listing as `files` writes it (into /dev/null), and dropping the Rom.
void BM_ListManyFilesRom(benchmark::State& state) {
    const BenchFolder folder;
    const auto path = folder.Path / "many.nds";
    tools::WriteFileBytes(path, bench::BuildManyFilesRom().Image);
    std::ofstream nowhere("/dev/null", std::ios::binary);
    for (auto _ : state) {
        Rom rom;
        LoadRomFileSystem(rom, path);
        cli::WriteFileList(rom, nowhere);
    }
    state.counters["Files"] = static_cast<double>(bench::ManyFilesFolderCount * bench::ManyFilesPerFolder);
}
BENCHMARK(BM_ListManyFilesRom)->Unit(benchmark::kMillisecond);

}  // namespace
