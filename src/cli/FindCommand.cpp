// The "find" subcommand: the items of one level area, or of every one, that a query matches, a
// line for each.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string_view>

#include "cli/CliCommon.h"
#include "core/edit/FindItems.h"
#include "core/level/ItemCaptions.h"

namespace tessary::cli {

namespace {

struct FindOptions {
    std::string RomPath;
    std::string LevelName;  // empty: every area
    std::string DefsPath;
    std::vector<std::string> Words;  // the query's options and values, as ParseItemQuery reads them
};

// Appends one line for a match: the area's object file, the kind, the number, x, y and caption.
void AppendMatchLine(std::string& lines, std::string_view fileName, const ItemMatch& match, ItemPoint point,
                     std::string_view caption) {
    AppendEscapedName(lines, fileName);
    lines += '\t';
    lines += ItemKindName(match.Kind);
    lines += '\t' + std::to_string(match.Number) + '\t' + std::to_string(point.X) + '\t' +
             std::to_string(point.Y) + '\t';
    AppendEscapedName(lines, caption);
    lines += '\n';
}

void RunFind(const FindOptions& options) {
    ItemQuery query;
    try {
        query = ParseItemQuery(options.Words);
    } catch (const ItemQueryError& error) {
        throw CliError(error.what());
    }
    Rom rom;
    OpenRom(rom, options.RomPath);
    const Definitions defs = LoadDefinitions(options.DefsPath);
    std::string lines;
    if (!options.LevelName.empty()) {
        const LevelListEntry entry = FindLevel(rom, options.LevelName);
        Level level;
        LoadLevel(level, rom, defs, entry.FileIndex, entry.DisplayName);
        const std::string& fileName = rom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name;
        for (const ItemMatch& match : FindItems(level, query, defs)) {
            AppendMatchLine(lines, fileName, match, ItemPointOf(level, match.Kind, match.Number),
                            GetItemCaption(level, defs, match.Number, match.Kind));
        }
        std::cout << lines;
        return;
    }
    // Every area: the matches on standard output, the areas that cannot be loaded told of on
    // standard error, each in one line with its file name escaped.
    const RomMatches found = FindItemsInRom(rom, defs, query);
    for (const AreaMatch& match : found.Matches)
        AppendMatchLine(lines, match.ObjectFileName, match.Match, match.Point, match.Caption);
    std::cout << lines << std::flush;
    // The messages come in area order, each led by its object file's name.
    std::size_t next = 0;
    for (const LevelListEntry& entry : ListLevels(rom)) {
        if (next == found.Unreadable.size()) break;
        const std::string& fileName = rom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name;
        const std::string lead = fileName + " cannot be loaded: ";
        const std::string_view message = found.Unreadable[next];
        if (!message.starts_with(lead)) continue;
        std::cerr << "Warning: " << EscapedName(fileName)
                  << " cannot be loaded: " << OneLine(message.substr(lead.size())) << '\n';
        ++next;
    }
    // A message of another form (none is expected) still reaches the user, escaped on one line.
    for (; next < found.Unreadable.size(); ++next)
        std::cerr << "Warning: " << EscapedName(found.Unreadable[next]) << '\n';
}

}  // namespace

Command AddFindCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "find",
        "Find the items of one level area, or of every one, that the query matches. Each match is one line "
        "on standard output: the area's object file, the kind of item (object, sprite, entrance, view, "
        "zone, path node, progress path node), its number, its x and y (objects and sprites in level "
        "units, the others in pixels) and its list caption, tab-separated, in table order. Every option "
        "of the query must hold (they all ask about one kind of item). Exits with 0, also when nothing "
        "matches; a bad query or a failure (no such ROM or level) exits with 1 and one \"Error: ...\" "
        "line on standard error. An area that cannot be loaded is passed over with a warning. "
        "Examples: find game.nds --sprite 23; find game.nds A01_1_bgdat.bin --object 4,1; "
        "find game.nds --nybble 5=2 --sprite 23; find game.nds --field \"start direction=left\"; "
        "find game.nds --entrance-type \"pipe up\"");
    auto options = std::make_shared<FindOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    command->add_option("LEVEL", options->LevelName,
                        "The level: its object file (A01_1_bgdat.bin) or its name (\"World 1-1 area 1\"); "
                        "every level area when not given");
    AddDefinitionsOption(*command, options->DefsPath);
    AddItemQueryOptions(*command, options->Words);
    return {command, [options] { RunFind(*options); }};
}

}  // namespace tessary::cli
