// The "import" subcommand: reads a level area's JSON, as export writes it, checks every value and
// saves the level into the ROM, keeping the old one as a backup.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "core/edit/LevelJson.h"
#include "core/rom/SafeSave.h"

namespace tessary::cli {

namespace {

struct ImportOptions {
    std::string RomPath;
    std::string LevelName;
    std::string JsonPath;  // "-" for standard input
    std::string DefsPath;
    bool NoBackup = false;
};

nlohmann::ordered_json ReadJsonFile(const std::string& path) {
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw CliError("The file " + Quoted(path) + " could not be read");
        std::ostringstream contents;
        contents << in.rdbuf();
        if (in.bad()) throw CliError("The file " + Quoted(path) + " could not be read");
        text = std::move(contents).str();
    }
    const std::string name = path == "-" ? "The standard input" : "The file " + Quoted(path);
    try {
        return ParseCheckedJson(text);
    } catch (const JsonTextError& error) {
        // A syntax error, a number too large for a double, a key given twice, or more than the
        // level can take.
        throw CliError(name +
                       (error.ErrorKind == JsonTextError::Kind::Syntax ? " is not valid JSON: "
                                                                       : " cannot be imported: ") +
                       OneLine(error.what()));
    }
}

void RunImport(const ImportOptions& options) {
    // Held from reading the ROM to the end of the save, so that two imports at once take turns
    // and neither loses the other's change.
    std::optional<RomFileLock> lock;
    std::error_code existsError;
    if (std::filesystem::exists(options.RomPath, existsError)) {
        try {
            lock.emplace(LockRomFile(options.RomPath));
        } catch (const SafeSaveError&) {
            // Opening the ROM below says what is wrong with it.
        }
    }
    Rom rom;
    OpenRom(rom, options.RomPath);
    if (!lock) throw CliError("The ROM file " + Quoted(options.RomPath) + " cannot be locked for saving");
    Definitions defs = LoadDefinitions(options.DefsPath);
    LevelDocument document(rom, defs);
    const LevelListEntry entry = FindLevel(rom, options.LevelName);
    document.Open(entry.FileIndex, entry.DisplayName);
    const nlohmann::ordered_json json = ReadJsonFile(options.JsonPath);
    try {
        ApplyLevelJson(document, json);
    } catch (const EditError& error) {
        throw CliError(error.what());
    }
    SaveOptions saveOptions;
    if (options.NoBackup) saveOptions.BackupsKept = 0;
    saveOptions.HeldLock = &*lock;
    SaveOutcome outcome = SaveOutcome::Saved;
    try {
        outcome = document.Save(saveOptions);
    } catch (const LevelSaveError& error) {
        if (error.ErrorKind != LevelSaveError::Kind::BackupFailed) throw;
        throw CliError(OneLine(error.what()) + " Give --no-backup to save without a backup.");
    }
    std::cout << (outcome == SaveOutcome::NothingToSave ? std::string(NothingToSaveMessage)
                                                        : SaveSuccessMessage(document.TheLevel(), rom))
              << '\n';
}

}  // namespace

Command AddImportCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "import", "Check a level area's JSON (as export writes it) and save it into the ROM");
    auto options = std::make_shared<ImportOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds), saved with the level")->required();
    command
        ->add_option("LEVEL", options->LevelName,
                     "The level: its object file (A01_1_bgdat.bin) or its name (\"World 1-1 area 1\")")
        ->required();
    command->add_option("FILE", options->JsonPath, "The JSON file to import (\"-\" for standard input)")
        ->required();
    AddDefinitionsOption(*command, options->DefsPath);
    command->add_flag("--no-backup", options->NoBackup,
                      "Do not keep the old ROM in the backup folder beside it (<ROM>.backups)");
    return {command, [options] { RunImport(*options); }};
}

}  // namespace tessary::cli
