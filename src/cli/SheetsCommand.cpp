// The "sheets" subcommand: the four tile sheets of the loaded graphics as one PNG, stacked from
// the top: LevelTiles, LevelTiles2, JyotyuTiles, JyotyuTiles2.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/PngWriter.h"

namespace tessary::cli {

namespace {

struct SheetsOptions {
    std::string RomPath;
    std::string OutputPath;
};

void RunSheets(const SheetsOptions& options) {
    RefuseOutputOverRom(options.OutputPath, options.RomPath);
    Rom rom;
    OpenRom(rom, options.RomPath);
    Graphics gfx;
    LoadGraphics(gfx, rom);
    PrintGraphicsProblems(gfx);

    const std::array<const Canvas*, 4> sheets = {&gfx.LevelTiles, &gfx.LevelTiles2, &gfx.JyotyuTiles,
                                                 &gfx.JyotyuTiles2};
    std::int32_t height = 0;
    for (const Canvas* sheet : sheets) height += sheet->Height();
    Canvas picture(SheetWidth, height);
    auto to = picture.Pixels().begin();
    for (const Canvas* sheet : sheets) {
        // Every sheet is SheetWidth wide, so the sheets' rows follow one another.
        to = std::copy(sheet->Pixels().begin(), sheet->Pixels().end(), to);
    }
    WritePng(picture, options.OutputPath);
}

}  // namespace

Command AddSheetsCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "sheets",
        "Write the four tile sheets as one PNG: LevelTiles, LevelTiles2, JyotyuTiles, JyotyuTiles2");
    auto options = std::make_shared<SheetsOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    command->add_option("-o,--output", options->OutputPath, "The PNG file to write")
        ->type_name("FILE")
        ->required();
    return {command, [options] { RunSheets(*options); }};
}

}  // namespace tessary::cli
