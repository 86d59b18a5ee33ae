// tessary-cli: lists the files and level areas of a ROM, dumps a level as JSON and imports edited
// JSON back into the ROM, renders the level view and the tile sheets, with the same core as the editor.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/CliCommon.h"

int main(int argc, char** argv) {
    using namespace tessary::cli;

    CLI::App app{"Lists, dumps, imports and renders the level areas of a New Super Mario Bros. ROM.",
                 "tessary-cli"};
    app.set_version_flag("--version", std::string("tessary-cli ") + tessary::ProgramVersion);
    app.require_subcommand(1);
    const std::vector<Command> commands = {
        AddFilesCommand(app),  AddLevelsCommand(app),  AddDumpCommand(app),
        AddExportCommand(app), AddImportCommand(app),  AddRenderCommand(app),
        AddSheetsCommand(app), AddObjConvCommand(app), AddLz77Command(app)};

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    try {
        for (const auto& command : commands) {
            if (command.App->parsed()) command.Run();
        }
        std::cout.flush();
        if (!std::cout) throw CliError("Writing to standard output failed");
    } catch (const std::exception& e) {
        std::cerr << "Error: " << ErrorMessage(e) << '\n';
        return 1;
    }
    return 0;
}
