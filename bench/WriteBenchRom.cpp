// Writes the 32 MiB benchmark ROM to the path given, for the command-line figures
// (bench/rom-open-figures.sh).
#include <exception>
#include <iostream>

#include "BenchRomImage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tessary-write-bench-rom OUT.nds\n";
        return 2;
    }
    try {
        tessary::tools::WriteFileBytes(argv[1], tessary::bench::BuildBenchRom().Image);
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
