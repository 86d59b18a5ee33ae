// The "files" subcommand: every named file of the ROM with its RomFiles index and offsets.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/CliCommon.h"

namespace tessary::cli {

namespace {

struct FilesOptions {
    std::string RomPath;
};

void RunFiles(const FilesOptions& options) {
    Rom rom;
    OpenRom(rom, options.RomPath);
    for (std::size_t index = 0; index < rom.RomFiles.size(); ++index) {
        const auto& file = rom.RomFiles[index];
        if (file.Name.empty()) continue;
        // A name may hold any byte; escaped, it cannot split its line or reach the terminal.
        std::cout << index << '\t' << EscapedName(file.Name) << '\t' << file.StartOffset << '\t'
                  << file.EndOffset << '\n';
    }
}

}  // namespace

Command AddFilesCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "files", "List every named file: index, name, start offset, end offset (tab-separated)");
    auto options = std::make_shared<FilesOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    return {command, [options] { RunFiles(*options); }};
}

}  // namespace tessary::cli
