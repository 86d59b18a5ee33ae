// The "replace" subcommand: changes every item a query matches in one level area, or in every one,
// and saves all the changed areas in one save of the ROM.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/CliCommon.h"
#include "core/edit/ReplaceItems.h"
#include "core/rom/Codecs.h"

namespace tessary::cli {

namespace {

// Applies one change to all items matching a query and reports the result. The query and change
// texts are parsed before the ROM is opened, so a mistake in them costs no loading. One call into
// the core then does the matching, the changing and, unless it is a dry run, the saving; what it
// returns is turned into output here. Warnings go to standard error, the changes and the closing
// sum to standard output.
struct ReplaceOptions {
    std::string RomPath;
    std::string LevelName;  // empty: every area
    std::string DefsPath;
    // Kept as plain words during parsing, so that a bad query is reported by RunReplace as a
    // CliError.
    std::vector<std::string> Words;  // the query's options and values, as ParseItemQuery reads them
    std::vector<std::string> Set;    // the --set values, as ParseItemReplacement reads them
    bool IsDryRun = false;
    bool NoBackup = false;
};

// "12 items in 3 areas", "1 item in 1 area".
std::string CountText(std::size_t items, std::size_t areas) {
    return DecimalText(static_cast<std::int64_t>(items)) + (items == 1 ? " item in " : " items in ") +
           DecimalText(static_cast<std::int64_t>(areas)) + (areas == 1 ? " area" : " areas");
}

void RunReplace(const ReplaceOptions& options) {
    ItemQuery query;
    ItemReplacement replacement;
    try {
        // Both parsers report through ItemQueryError, so one handler turns either failure into the
        // command's own error.
        query = ParseItemQuery(options.Words);
        replacement = ParseItemReplacement(options.Set);
    } catch (const ItemQueryError& error) {
        throw CliError(error.what());
    }
    Rom rom;
    OpenRom(rom, options.RomPath);
    const Definitions defs = LoadDefinitions(options.DefsPath);
    // Left empty when no level was named, which asks for every area; otherwise it holds the file
    // index of the one found.
    std::vector<std::int32_t> areas;
    if (!options.LevelName.empty()) areas.push_back(FindLevel(rom, options.LevelName).FileIndex);

    SaveOptions saveOptions;
    // Keeping zero backups is how --no-backup is passed on; without it the save options keep their
    // default.
    if (options.NoBackup) saveOptions.BackupsKept = 0;
    RomItemsReplaced replaced;
    try {
        replaced = ReplaceItemsInRom(rom, defs, query, replacement, areas,
                                     options.IsDryRun ? ReplaceMode::DryRun : ReplaceMode::Save, saveOptions);
    } catch (const SafeSaveError& error) {
        // Only a failed backup can be got round with --no-backup, so only that gets the hint. The
        // bare throw passes other save errors on with their type and details intact.
        if (error.ErrorKind != SafeSaveError::Kind::BackupFailed) throw;
        throw CliError(OneLine(error.what()) + " Give --no-backup to save without a backup.");
    }
    // Unreadable areas do not stop the command, and standard error keeps their warnings out of the
    // tab-separated lines.
    for (const std::string& unreadable : replaced.Unreadable)
        std::cerr << "Warning: " << OneLine(unreadable) << '\n';

    // Collected first and printed in one piece, while the same pass counts what the closing line
    // needs.
    std::string lines;
    std::size_t items = 0;
    std::size_t changedAreas = 0;
    for (const AreaReplacement& area : replaced.Areas) {
        for (const std::string& line : area.ChangeLines) {
            // Escaped because a tab follows as the separator and each change has to stay on one
            // line.
            AppendEscapedName(lines, area.ObjectFileName);
            lines += '\t' + line + '\n';
        }
        items += area.ChangeLines.size();
        // An area may come back with no changes and is then not counted: areas with 2, 0 and 1
        // change lines give "3 items in 2 areas".
        if (!area.ChangeLines.empty()) ++changedAreas;
    }
    std::cout << lines;
    // Tested before the dry run, so a query without matches prints the same line in both modes.
    if (items == 0) {
        std::cout << "Nothing to replace.\n";
    } else if (options.IsDryRun) {
        std::cout << "Would replace " << CountText(items, changedAreas) << "; nothing written.\n";
    } else {
        std::cout << "Replaced " << CountText(items, changedAreas) << ".\n";
    }
}

}  // namespace

Command AddReplaceCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "replace",
        "Change every item that the query matches, in one level area or in every one, and save all the "
        "changed areas in one save of the ROM (one backup): all of them or, when any change does not fit, "
        "none. The query takes the options of find. Each changed item is one line on standard output: "
        "the area's object file and the change, tab-separated (\"Sprite 3: type 23 -> 24\"); then one line "
        "that sums it up. Exits with 0, also when nothing matches (\"Nothing to replace.\"); a bad query or "
        "change, a change that does not fit an item (a field its type lacks, a value out of its range) "
        "or a failure exits with 1 and one \"Error: ...\" line on standard error, and the ROM is left as "
        "it was. Examples: replace game.nds --sprite 23 --set sprite=24; replace game.nds "
        "A01_1_bgdat.bin --object 4,1 --set object=5,1; replace game.nds --sprite 23 --set "
        "field:direction=left --dry-run");
    // Owned jointly with the callback, since the options are filled after this function has
    // returned.
    auto options = std::make_shared<ReplaceOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds), saved with the changes")->required();
    // Not required: a missing LEVEL leaves the name empty, which RunReplace takes as all areas.
    command->add_option("LEVEL", options->LevelName,
                        "The level: its object file (A01_1_bgdat.bin) or its name (\"World 1-1 area 1\"); "
                        "every level area when not given");
    AddDefinitionsOption(*command, options->DefsPath);
    AddItemQueryOptions(*command, options->Words);
    // Each --set takes exactly one value, so a positional argument after it is not swallowed as
    // another change. Repeats are all kept, where CLI11 could otherwise refuse them or keep just
    // one.
    command
        ->add_option("--set", options->Set,
                     "A change made to every match; may be repeated. object=T1[,T2]: the objects' new tile 1 "
                     "(and tile 2), 0-255 each; sprite=TYPE: the sprites' new type, 0-65535; nybble:N=V: "
                     "settings nybble N (1-12) set to V (0-15); field:NAME=VALUE: the settings field NAME "
                     "of the sprite's type (after a new type, that type's) set to VALUE: a number as the "
                     "field shows it, a list's value name, on or off for a check box")
        ->type_name("CHANGE")
        ->expected(1)
        ->take_all();
    command->add_flag("--dry-run", options->IsDryRun, "Print what would change and write nothing");
    command->add_flag("--no-backup", options->NoBackup,
                      "Do not keep the old ROM in the backup folder beside it (<ROM>.backups)");
    return {command, [options] { RunReplace(*options); }};
}

}  // namespace tessary::cli
