// The benchmark ROMs: a 32 MiB image of 2,000 files in 40 folders (the first folder's files named
// as level areas), sparse images of any size with the same 2,000 files spread over them, and an
// image of 30,000 small files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "rombuilder/RomBuilder.h"

namespace tessary::bench {

inline constexpr std::uint32_t BenchRomSize = 32U << 20;
inline constexpr int BenchFolderCount = 40;
inline constexpr int BenchFilesPerFolder = 50;

// Folder 0's files are A01_1_bgdat.bin, A02_1_bgdat.bin, ... E10_1_bgdat.bin, folder f's others
// Ff_n.bin. Sizes from 8,000 to 23,999 bytes, about 16,000 on average: 2,000 files fill most of
// the 32 MiB, the rest is padding.
inline tools::BuiltRom BuildBenchRom() {
    tools::RomFolder root;
    std::uint32_t seed = 1;
    for (int f = 0; f < BenchFolderCount; ++f) {
        tools::RomFolder& folder = root.AddFolder("folder" + std::to_string(f));
        for (int n = 0; n < BenchFilesPerFolder; ++n) {
            seed = seed * 1103515245U + 12345U;
            std::vector<std::uint8_t> data(8000 + (seed >> 8) % 16000, static_cast<std::uint8_t>(seed));
            const std::string level = std::string(1, static_cast<char>('A' + n / 10)) +
                                      (n % 10 + 1 < 10 ? "0" : "") + std::to_string(n % 10 + 1) +
                                      "_1_bgdat.bin";
            folder.AddFile(f == 0 ? level : "F" + std::to_string(f) + "_" + std::to_string(n) + ".bin",
                           std::move(data));
        }
    }
    tools::RomBuildOptions options;
    options.PadToSize = BenchRomSize;
    tools::BuiltRom built = tools::BuildRom(root, options);
    if (built.Image.size() != BenchRomSize) throw std::logic_error("the benchmark ROM is not 32 MiB");
    return built;
}

// The many-files ROM: 30,000 files of 64 bytes in 300 folders of 100, named as a large game's
// files are, from 10 to 27 characters ("ob_12_34.bin", "stage_12_model_0034_ex.nsbmd"), so that
// both short names and names longer than a string keeps in place occur.
inline constexpr int ManyFilesFolderCount = 300;
inline constexpr int ManyFilesPerFolder = 100;

inline tools::BuiltRom BuildManyFilesRom() {
    tools::RomFolder root;
    for (int f = 0; f < ManyFilesFolderCount; ++f) {
        tools::RomFolder& folder = root.AddFolder("dir" + std::to_string(f));
        for (int n = 0; n < ManyFilesPerFolder; ++n) {
            const std::string number = std::to_string(f) + "_" + std::to_string(n);
            const std::string name = n % 3 == 0   ? "ob_" + number + ".bin"
                                     : n % 3 == 1 ? "stage_" + number + "_model_ex.nsbmd"
                                                  : "enemy_" + number + ".narc";
            folder.AddFile(name, std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(n)));
        }
    }
    return tools::BuildRom(root);
}

// Writes a ROM of `size` bytes with the same 2,000 files of the same names, their FAT entries
// spread evenly over the image. Only the header and the tables are written; the rest of the file
// is a hole (zeros on reading), so that even a 512 MiB image costs little disk.
inline void WriteSparseBenchRom(const std::filesystem::path& path, std::uint32_t size) {
    tools::RomFolder root;
    for (int f = 0; f < BenchFolderCount; ++f) {
        tools::RomFolder& folder = root.AddFolder("folder" + std::to_string(f));
        for (int n = 0; n < BenchFilesPerFolder; ++n) {
            folder.AddFile("F" + std::to_string(f) + "_" + std::to_string(n) + ".bin",
                           std::vector<std::uint8_t>(4, 0));
        }
    }
    tools::BuiltRom built = tools::BuildRom(root);
    const std::uint32_t tablesEnd = static_cast<std::uint32_t>(built.Image.size());
    const std::uint32_t count = BenchFolderCount * BenchFilesPerFolder;
    const std::uint32_t step = (size - tablesEnd) / count;
    for (const tools::BuiltRom::Placed& file : built.Files) {
        const std::uint32_t start = tablesEnd + file.FileId * step;
        const std::uint32_t fields[] = {start, start + step};
        for (std::size_t k = 0; k < 2; ++k) {
            for (std::size_t b = 0; b < 4; ++b) {
                built.Image[built.FatOffset + file.FileId * 8U + 4 * k + b] =
                    static_cast<std::uint8_t>(fields[k] >> (8 * b));
            }
        }
    }
    tools::WriteFileBytes(path, built.Image);
    std::filesystem::resize_file(path, size);
}

}  // namespace tessary::bench
