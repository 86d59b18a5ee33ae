// tessary-cli: lists the files and level areas of a ROM, finds and replaces their items, dumps a level as
// JSON and imports edited JSON back into the ROM, renders the level view and the tile sheets, checks the
// areas, with the same core as the editor.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/CliCommon.h"

// Clang tells of its address sanitizer by __has_feature; GCC by __SANITIZE_ADDRESS__.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARY_CLI_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TESSARY_CLI_HAS_ADDRESS_SANITIZER
#define TESSARY_CLI_HAS_ADDRESS_SANITIZER 0
#endif

int main(int argc, char** argv) {
    using namespace tessary::cli;

    CLI::App app{
        "Lists, finds, replaces, dumps, imports, renders and checks the level areas of a New Super Mario "
        "Bros. ROM, and makes and applies patches of it.",
        "tessary-cli"};
    app.set_version_flag("--version", std::string("tessary-cli ") + tessary::ProgramVersion);
    app.require_subcommand(1);
    const std::vector<Command> commands = {
        AddFilesCommand(app),  AddLevelsCommand(app), AddDumpCommand(app),   AddExportCommand(app),
        AddImportCommand(app), AddRenderCommand(app), AddSheetsCommand(app), AddObjConvCommand(app),
        AddLz77Command(app),   AddCheckCommand(app),  AddFindCommand(app),   AddReplaceCommand(app),
        AddPatchCommand(app)};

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

    int status = 0;
    try {
        for (const auto& command : commands) {
            if (!command.App->parsed()) continue;
            command.Run();
            if (command.Status) status = command.Status();
        }
        std::cout.flush();
        if (!std::cout || std::fflush(stdout) != 0) throw CliError("Writing to standard output failed");
    } catch (const std::exception& e) {
        std::cerr << "Error: " << ErrorMessage(e) << '\n';
        return 1;
    }
#if defined(__SANITIZE_ADDRESS__) || TESSARY_CLI_HAS_ADDRESS_SANITIZER
    // The sanitizer builds end normally, so that the leak checker sees everything freed.
    return status;
#else
    // A deliberate fast end: standard output is flushed and checked above, every file a command
    // wrote is closed and renamed into place inside the command, and standard error is
    // unbuffered. What is left is memory (a ROM's file table of thousands of entries among it),
    // which the system takes back at once; freeing it piece by piece would take a tenth of the
    // time of `files` on a 30,000-file ROM.
    std::_Exit(status);
#endif
}
