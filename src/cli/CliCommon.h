// Shared pieces of tessary-cli: the subcommand registry, the error type whose message is printed
// as "Error: ...", and the steps every subcommand takes to open a ROM, a definitions file and a level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/level/Level.h"
#include "core/level/LevelNames.h"
#include "core/rom/NitroRom.h"

namespace CLI {
class App;
}

namespace tessary::cli {

// A failure the tool reports itself; what() is the one-line text after "Error: ".
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One registered subcommand: Run is called after the command line was parsed, when App was chosen.
// It writes its result to standard output and throws on any failure.
// Status, when given, is the exit status after a Run that did not throw (0 otherwise).
struct Command {
    CLI::App* App = nullptr;
    std::function<void()> Run;
    std::function<int()> Status = {};
};

Command AddFilesCommand(CLI::App& app);
Command AddLevelsCommand(CLI::App& app);
Command AddDumpCommand(CLI::App& app);
Command AddExportCommand(CLI::App& app);
Command AddImportCommand(CLI::App& app);
Command AddRenderCommand(CLI::App& app);
Command AddSheetsCommand(CLI::App& app);
Command AddObjConvCommand(CLI::App& app);
Command AddLz77Command(CLI::App& app);
Command AddCheckCommand(CLI::App& app);
Command AddFindCommand(CLI::App& app);
Command AddReplaceCommand(CLI::App& app);
Command AddPatchCommand(CLI::App& app);

// The message joined into one line: every line break, with the blanks around it, becomes one blank.
std::string OneLine(std::string_view message);

// The one-line message for a failure, without the "Error: " prefix: a RomError as the ROM window
// words it ("An error #3 occured while loading the ROM: ..."), anything else by its own text.
std::string ErrorMessage(const std::exception& error);

// Loads the ROM's file system. Throws CliError("The ROM wasn't found!") when there is no file at
// `path`; RomError passes through.
void OpenRom(Rom& rom, const std::string& path);

// The definitions file to use: `option` when given (it must be an existing file, otherwise
// CliError), else objdef.ini in the program's folder, which need not exist.
std::filesystem::path DefinitionsPath(const std::string& option);

// The definitions file DefinitionsPath(option) names, read, with each of its Problems printed
// once as "Warning: <message>" on one line of stderr (a faulty sprite type falls back to its six
// bytes and the command goes on).
Definitions LoadDefinitions(const std::string& option);

// Adds the "--defs FILE" option of every subcommand that reads a level.
void AddDefinitionsOption(CLI::App& command, std::string& target);

// Adds the options of an item query (--kind, --object, --sprite, --nybble, ...) that `find` and
// `replace` take: each given one appends its name and its value to `words`, in the order given,
// for ParseItemQuery to read after parsing (`words` must outlive the parse).
void AddItemQueryOptions(CLI::App& command, std::vector<std::string>& words);

// The ROM window's list entry for LEVEL, given as the object file's name (A01_1_bgdat.bin) or as
// the display name ("World 1-1 area 1"). Throws CliError naming LEVEL when the ROM lists no such
// level, or lists it more than once.
LevelListEntry FindLevel(const Rom& rom, std::string_view levelName);

// Prints each of gfx.Problems as "Warning: <sentence>" on one line of stderr.
void PrintGraphicsProblems(const Graphics& gfx);

// Writes an output file through a temporary file and a rename (WriteFileAtomically), so that a
// failure leaves the previous file as it was; throws CliError naming the file and the reason.
void WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Writes the "files" listing of `rom` to `out`: one line per named file, its RomFiles index, its
// escaped name (AppendEscapedName), start and end offset, tab-separated, in index order.
void WriteFileList(const Rom& rom, std::ostream& out);

// Throws CliError when the output file is the ROM itself (the same file by any path or hard
// link), which writing would destroy.
void RefuseOutputOverRom(const std::string& outputPath, const std::string& romPath);

// Throws CliError when the output file is the input file itself (the same file by any path or
// hard link), which writing would destroy before it is read: "The output file \"x\" is the input
// file itself". `input` names what the input is ("the ROM", "the input file").
void RefuseOutputOverInput(const std::string& outputPath, const std::string& inputPath,
                           std::string_view input);

// A file name as one line of output can show it unambiguously: a backslash becomes \\, a tab \t,
// a line feed \n, a carriage return \r and every other byte below 0x20, and 0x7F, \xHH (two
// upper-case hexadecimal digits). Other bytes are left as they are.
std::string EscapedName(std::string_view name);
// EscapedName(name) appended to `out`.
void AppendEscapedName(std::string& out, std::string_view name);
// Whether EscapedName leaves the name as it is.
bool IsPlainName(std::string_view name);

// A name from the command line as a message echoes it: in double quotes, escaped as EscapedName
// escapes it, so that a line break or control byte in it cannot forge or split the message.
std::string Quoted(std::string_view name);

// FindLevel, then LoadLevel with the entry's index and display name; LevelLoadError passes through.
void LoadNamedLevel(Level& level, const Rom& rom, const Definitions& defs, Graphics& gfx,
                    std::string_view levelName);

}  // namespace tessary::cli
