// The "check" subcommand: the area checks of one level area or of every one, a line for each
// finding, and an exit status that says whether anything was found.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/CliCommon.h"
#include "core/level/AreaChecks.h"

namespace tessary::cli {

namespace {

struct CheckOptions {
    std::string RomPath;
    std::string LevelName;  // empty: every area
    bool IsAnythingListed = false;
};

// The findings of one area; an area that cannot be loaded is itself the finding, so that checking
// every area goes on past a damaged one.
std::vector<AreaFinding> CheckOneArea(const Rom& rom, const LevelListEntry& entry) {
    // The checks read no colours: the definitions file is not needed.
    const Definitions noDefinitions;
    Level level;
    try {
        LoadLevel(level, rom, noDefinitions, entry.FileIndex, entry.DisplayName);
    } catch (const LevelLoadError& error) {
        return {{FindingKind::Area, 0, std::string("The area cannot be loaded: ") + error.what()}};
    }
    return CheckArea(level, rom);
}

void RunCheck(CheckOptions& options) {
    Rom rom;
    OpenRom(rom, options.RomPath);
    const std::vector<LevelListEntry> areas =
        options.LevelName.empty() ? ListLevels(rom)
                                  : std::vector<LevelListEntry>{FindLevel(rom, options.LevelName)};
    std::string lines;
    for (const LevelListEntry& entry : areas) {
        const std::string& fileName = rom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name;
        for (const AreaFinding& finding : CheckOneArea(rom, entry)) {
            AppendEscapedName(lines, fileName);
            lines += '\t';
            lines += FindingKindName(finding.Kind);
            lines += '\t' + std::to_string(finding.Number) + '\t';
            AppendEscapedName(lines, OneLine(finding.Message));
            lines += '\n';
            options.IsAnythingListed = true;
        }
    }
    std::cout << lines;
}

}  // namespace

Command AddCheckCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "check",
        "Check one level area or every one for what would break it in the game. Each finding is one line "
        "on standard output: the area's object file, the kind of item, its number (0 for the area or its "
        "settings) and the message, tab-separated. Exits with 1 when anything is listed and 0 when "
        "nothing is; a failure (no such ROM or level) also exits with 1, but prints nothing on standard "
        "output and one \"Error: ...\" line on standard error");
    auto options = std::make_shared<CheckOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    command->add_option("LEVEL", options->LevelName,
                        "The level: its object file (A01_1_bgdat.bin) or its name (\"World 1-1 area 1\"); "
                        "every level area when not given");
    return {command, [options] { RunCheck(*options); },
            [options] { return options->IsAnythingListed ? 1 : 0; }};
}

}  // namespace tessary::cli
