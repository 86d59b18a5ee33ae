// The "levels" subcommand: the level areas as the ROM window lists them, then their count.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/CliCommon.h"

namespace tessary::cli {

namespace {

// Prints one tab-separated line for each area that ListLevels returns, then the count, so an empty
// list still ends with "0 levels found". AddLevelsCommand only registers the argument; the ROM is
// opened when its callback runs.
struct LevelsOptions {
    std::string RomPath;
};

void RunLevels(const LevelsOptions& options) {
    Rom rom;
    OpenRom(rom, options.RomPath);
    const auto levels = ListLevels(rom);
    for (const auto& entry : levels) {
        // FileIndex is a position in RomFiles, the same number the line prints first.
        const auto& file = rom.RomFiles[static_cast<std::size_t>(entry.FileIndex)];
        std::cout << entry.FileIndex << '\t' << file.Name << '\t' << entry.DisplayName << '\n';
    }
    std::cout << levels.size() << " levels found\n";
}

}  // namespace

Command AddLevelsCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "levels", "List the level areas: index, object file name, display name (tab-separated)");
    auto options = std::make_shared<LevelsOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    return {command, [options] { RunLevels(*options); }};
}

}  // namespace tessary::cli
