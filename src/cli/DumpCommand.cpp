// The "dump" and "export" subcommands: one level area as JSON, on standard output or in a file.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

#include "cli/CliCommon.h"
#include "core/edit/LevelJson.h"

namespace tessary::cli {

namespace {

// Prints one level area as JSON or writes it to a file. Both callbacks get their text from
// LevelJsonText, which opens the ROM and loads the definitions before the level that needs them.
// The Add functions only register arguments; the work happens when the returned callback runs,
// after CLI11 has filled the shared DumpOptions.
struct DumpOptions {
    std::string RomPath;
    std::string LevelName;
    std::string DefsPath;
    std::string OutputPath;  // export only; empty or "-" for standard output
};

std::string LevelJsonText(const DumpOptions& options) {
    Rom rom;
    OpenRom(rom, options.RomPath);
    Definitions defs = LoadDefinitions(options.DefsPath);
    Level level;
    Graphics gfx;
    LoadNamedLevel(level, rom, defs, gfx, options.LevelName);
    return JsonText(LevelToJson(level, rom, defs));
}

void RunDump(const DumpOptions& options) {
    std::cout << LevelJsonText(options);
}

void RunExport(const DumpOptions& options) {
    // "-" never names a file here: like an empty path, it selects standard output and skips the
    // check against the ROM.
    const bool isToStdout = options.OutputPath.empty() || options.OutputPath == "-";
    if (!isToStdout) {
        // Writing the JSON over the ROM it came from would destroy the ROM.
        std::error_code error;
        // With an error code passed, a path that does not exist yet, as with a new output file,
        // gives false instead of throwing, so the export goes on.
        if (std::filesystem::equivalent(options.OutputPath, options.RomPath, error)) {
            throw CliError("The output file \"" + options.OutputPath + "\" is the ROM itself");
        }
    }
    // The whole text is built before the output is opened, so a ROM or level that fails to load
    // leaves an existing file as it was.
    const std::string text = LevelJsonText(options);
    if (isToStdout) {
        std::cout << text;
        return;
    }
    WriteOutputFile(options.OutputPath,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// CLI11 keeps references to these fields and writes them while parsing, after this function has
// returned. The options therefore live on the heap, and the callback's copy of the pointer keeps
// them alive.
std::shared_ptr<DumpOptions> AddLevelArguments(CLI::App& command) {
    auto options = std::make_shared<DumpOptions>();
    command.add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    command
        .add_option("LEVEL", options->LevelName,
                    "The level: its object file (A01_1_bgdat.bin) or its name (\"World 1-1 area 1\")")
        ->required();
    AddDefinitionsOption(command, options->DefsPath);
    return options;
}

}  // namespace

Command AddDumpCommand(CLI::App& app) {
    auto* command = app.add_subcommand("dump", "Print one level area as JSON");
    auto options = AddLevelArguments(*command);
    return {command, [options] { RunDump(*options); }};
}

Command AddExportCommand(CLI::App& app) {
    auto* command = app.add_subcommand("export", "Write one level area as JSON, for editing and import");
    auto options = AddLevelArguments(*command);
    command->add_option("-o,--output", options->OutputPath, "The file to write (default: standard output)")
        ->type_name("FILE");
    return {command, [options] { RunExport(*options); }};
}

}  // namespace tessary::cli
