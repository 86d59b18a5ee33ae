// tessary-fuzz-seeds DIR: writes the fuzzers' seed corpora, DIR/rom/* (small ROM images built
// with the ROM builder) and DIR/level/* (object file + header file inputs of FuzzLoadLevel).
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "rombuilder/RomBuilder.h"

namespace {

using namespace tessary::tools;
using Bytes = std::vector<std::uint8_t>;

void AppendWord(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// n object records of varied types and positions, then FF FF.
Bytes ObjectFile(int n) {
    Bytes bytes;
    for (int i = 0; i < n; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i % 3));
        bytes.push_back(static_cast<std::uint8_t>(i % 2));
        for (int field : {i * 3, 20 - i, 1 + i % 4, 1}) AppendWord(bytes, static_cast<std::uint16_t>(field));
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return bytes;
}

// A header (at least 50 bytes) whose sprite block at `blockOffset` holds n sprites and FF FF.
Bytes HeaderFile(int n, std::uint16_t blockOffset = 244) {
    Bytes bytes(blockOffset, 0);
    bytes[48] = static_cast<std::uint8_t>(blockOffset & 0xFF);
    bytes[49] = static_cast<std::uint8_t>(blockOffset >> 8);
    if (bytes.size() >= 118) {
        bytes[116] = 0x90;  // time limit 400
        bytes[117] = 0x01;
    }
    for (int i = 0; i < n; ++i) {
        for (int field : {i == 1 ? 0x00FF : 94, 10 + i, 5})
            AppendWord(bytes, static_cast<std::uint16_t>(field));
        for (int k = 0; k < 6; ++k) bytes.push_back(static_cast<std::uint8_t>(k * i));
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return bytes;
}

// FuzzLoadLevel's input: the object file's length, the object file, the header file.
Bytes LevelInput(const Bytes& objects, const Bytes& header) {
    Bytes input;
    AppendWord(input, static_cast<std::uint16_t>(objects.size()));
    input.insert(input.end(), objects.begin(), objects.end());
    input.insert(input.end(), header.begin(), header.end());
    return input;
}

RomFolder LevelFolders() {
    RomFolder root;
    RomFolder& course = root.AddFolder("BG_DAT").AddFolder("course");
    course.AddFile("A01_1.bin", HeaderFile(2));
    course.AddFile("A01_1_bgdat.bin", ObjectFile(3));
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: tessary-fuzz-seeds DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir / "rom");
        std::filesystem::create_directories(dir / "level");

        RomFolder plain;
        plain.AddFile("a.bin", {1, 2, 3, 4}).AddFile("b.bin", {});
        WriteFileBytes(dir / "rom" / "plain.nds", BuildRom(plain).Image);

        RomFolder rootFiles = LevelFolders();
        rootFiles.AddFile("arm9.bin", Bytes(16, 0xE5)).AddFile("banner.bin", Bytes(8, 0x11));
        WriteFileBytes(dir / "rom" / "root-files.nds", BuildRom(rootFiles).Image);

        RomBuildOptions terminated;
        terminated.TerminateFatAtFileId = 1;
        WriteFileBytes(dir / "rom" / "fat-ffffffff.nds", BuildRom(LevelFolders(), terminated).Image);

        RomFolder nested;
        nested.AddFolder("a").AddFolder("b").AddFolder("c").AddFile("deep.bin", {9, 9});
        nested.AddFolder("only-folders").AddFolder("empty");
        RomBuildOptions gaps;
        gaps.FirstFileId = 2;
        gaps.ReverseSubtables = true;
        WriteFileBytes(dir / "rom" / "nested.nds", BuildRom(nested, gaps).Image);

        WriteFileBytes(dir / "level" / "plain", LevelInput(ObjectFile(3), HeaderFile(3)));
        WriteFileBytes(dir / "level" / "empty", LevelInput(ObjectFile(0), HeaderFile(0, 50)));
        WriteFileBytes(dir / "level" / "rounded", LevelInput(Bytes(28, 0), HeaderFile(1, 300)));
        Bytes unterminated = HeaderFile(1);
        unterminated.resize(unterminated.size() - 2);
        WriteFileBytes(dir / "level" / "no-end", LevelInput(ObjectFile(1), unterminated));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << "\n";
        return 1;
    }
}
