// The "objconv" subcommand: the lines of the object conversions list after the graphics have been
// loaded, one per line.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/CliCommon.h"

namespace tessary::cli {

namespace {

struct ObjConvOptions {
    std::string RomPath;
};

void RunObjConv(const ObjConvOptions& options) {
    Rom rom;
    OpenRom(rom, options.RomPath);
    Graphics gfx;
    LoadGraphics(gfx, rom);
    PrintGraphicsProblems(gfx);
    // Each caption exactly as held, its own line feeds included.
    for (const std::string& caption : gfx.ObjConvCaptions) std::cout << caption << '\n';
}

}  // namespace

Command AddObjConvCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "objconv", "Print the object conversions list of the level set's object definitions");
    auto options = std::make_shared<ObjConvOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    return {command, [options] { RunObjConv(*options); }};
}

}  // namespace tessary::cli
