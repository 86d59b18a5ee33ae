// The "lz77" subcommand: decodes one file compressed in the DS/GBA BIOS LZ77 format, as the editor
// decodes the game's palettes and tiles.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "cli/CliCommon.h"
#include "core/gfx/Lz77.h"
#include "core/rom/Codecs.h"

namespace tessary::cli {

namespace {

struct Lz77Options {
    std::string InputPath;
    std::string OutputPath;
};

std::vector<std::uint8_t> ReadBinaryFile(const std::string& path) {
    const CliError unreadable("The file \"" + path + "\" could not be read");
    // A folder opens like a file but reads as nothing.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw unreadable;
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw unreadable;
    return bytes;
}

void RunLz77(const Lz77Options& options) {
    RefuseOutputOverInput(options.OutputPath, options.InputPath, "the input file");
    const std::vector<std::uint8_t> input = ReadBinaryFile(options.InputPath);
    // The type byte the BIOS decoder expects; anything else is another format (or no stream at all).
    constexpr std::uint8_t Lz77Type = 0x10;
    if (input.size() >= 4 && input[0] != Lz77Type) {
        throw CliError("The file " + Quoted(options.InputPath) +
                       " is not an LZ77 stream: its type byte is 0x" + ZeroPadHex(input[0], 2) +
                       ", not 0x10");
    }
    // All of the size the header declares (up to 16 MiB - 1), zeroed as the editor's decode
    // buffers are.
    WriteOutputFile(options.OutputPath, DecompressWholeLZ77(input));
}

}  // namespace

Command AddLz77Command(CLI::App& app) {
    auto* command = app.add_subcommand("lz77", "Decode one LZ77-compressed file (DS/GBA BIOS type 0x10)");
    auto options = std::make_shared<Lz77Options>();
    command->add_option("IN", options->InputPath, "The compressed file")->required();
    command->add_option("-o,--output", options->OutputPath, "The file to write the decoded bytes to")
        ->type_name("OUT")
        ->required();
    return {command, [options] { RunLz77(*options); }};
}

}  // namespace tessary::cli
