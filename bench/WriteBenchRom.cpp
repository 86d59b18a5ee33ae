// Writes the 32 MiB benchmark ROM (or, with --many-files, the 30,000-file one) to the path given,
// for the command-line figures (bench/rom-open-figures.sh).
#include <exception>
#include <iostream>
#include <string_view>

#include "BenchRomImage.h"

int main(int argc, char** argv) {
    const bool manyFiles = argc == 3 && std::string_view(argv[1]) == "--many-files";
    if (argc != 2 && !manyFiles) {
        std::cerr << "usage: tessary-write-bench-rom [--many-files] OUT.nds\n";
        return 2;
    }
    try {
        const auto built = manyFiles ? tessary::bench::BuildManyFilesRom() : tessary::bench::BuildBenchRom();
        tessary::tools::WriteFileBytes(argv[argc - 1], built.Image);
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
