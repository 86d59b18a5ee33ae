// The "files" subcommand: every named file of the ROM with its RomFiles index and offsets.
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "cli/CliCommon.h"

namespace tessary::cli {

namespace {

struct FilesOptions {
    std::string RomPath;
    // The opened ROM, kept with the options so that its table goes with the process's fast end
    // (main) rather than being freed entry by entry.
    Rom TheRom;
};

void RunFiles(FilesOptions& options) {
    OpenRom(options.TheRom, options.RomPath);
    WriteFileList(options.TheRom, std::cout);
}

}  // namespace

void WriteFileList(const Rom& rom, std::ostream& out) {
    // The lines are put together in a buffer written whenever it is nearly full: a ROM has
    // thousands of files, and one buffer for all of their lines would cost its memory's first
    // touch (a megabyte for 30,000 files) for nothing.
    constexpr std::size_t BufferSize = 64 * 1024;
    std::string lines;
    lines.reserve(BufferSize + 1024);
    const auto number = [&lines](auto value) {
        char digits[24];
        lines.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
    };
    const auto flush = [&lines, &out] {
        out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        lines.clear();
    };
    for (std::size_t index = 0; index < rom.RomFiles.size(); ++index) {
        const auto& file = rom.RomFiles[index];
        if (file.Name.empty()) continue;
        number(index);
        lines += '\t';
        // A name may hold any byte; escaped, it cannot split its line or reach the terminal.
        AppendEscapedName(lines, file.Name);
        lines += '\t';
        number(file.StartOffset);
        lines += '\t';
        number(file.EndOffset);
        lines += '\n';
        if (lines.size() >= BufferSize) flush();
    }
    flush();
}

Command AddFilesCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "files", "List every named file: index, name, start offset, end offset (tab-separated)");
    auto options = std::make_shared<FilesOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    return {command, [options] { RunFiles(*options); }};
}

}  // namespace tessary::cli
