// Shared pieces of tessary-cli: error texts, opening the ROM and the definitions file, and finding
// a level by either of its names.
#include "cli/CliCommon.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <system_error>
#include <vector>

#include "core/rom/Codecs.h"
#include "core/rom/SafeSave.h"

namespace tessary::cli {

namespace {

// Holds the steps that subcommands share: opening a ROM, finding and loading a level, reading the
// definitions, writing a result, and wording failures as one line of text. Failures detected here
// are thrown as CliError, while problems that leave the data usable are printed to standard error
// and the command goes on. OpenRom has to succeed before FindLevel or LoadNamedLevel is given the
// ROM. Names are escaped in one place, AppendEscapedName, on which EscapedName and Quoted are
// built.
bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}
// Kept apart from IsLineBreak because blanks alone do not start a join in OneLine; they are
// dropped only where they touch a line break.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Copies characters until a line break, then trims the blanks already written, skips the whole run
// of breaks and blanks, and puts one space in its place. "a \r\n\tb" becomes "a b", while the two
// spaces in "a  b" stay, as no break touches them.
std::string OneLine(std::string_view message) {
    std::string line;
    line.reserve(message.size());
    std::size_t i = 0;
    while (i < message.size()) {
        if (!IsLineBreak(message[i])) {
            line.push_back(message[i++]);
            continue;
        }
        while (!line.empty() && IsBlank(line.back())) line.pop_back();
        while (i < message.size() && (IsLineBreak(message[i]) || IsBlank(message[i]))) ++i;
        // A break at the very start or end gets no space, so "\nfoo\n" becomes "foo".
        if (!line.empty() && i < message.size()) line.push_back(' ');
    }
    return line;
}

std::string ErrorMessage(const std::exception& error) {
    // The pointer form of the cast yields null for other exception types instead of throwing, so
    // they fall through to their own text.
    if (const auto* romError = dynamic_cast<const RomError*>(&error)) {
        // The ROM window's wording, with its line break and indent turned into one blank.
        return "An error #" + DecimalText(romError->Number) +
               " occured while loading the ROM: " + OneLine(romError->what());
    }
    return OneLine(error.what());
}

// LoadRomFileSystem signals a missing file by leaving RomLoaded false, not by throwing; everything
// after that test only chooses the message.
void OpenRom(Rom& rom, const std::string& path) {
    LoadRomFileSystem(rom, path);
    if (rom.RomLoaded) return;
    // A symbolic link whose target is gone names something, just not a ROM.
    std::error_code error;
    // symlink_status looks at the link itself; status would follow it and report only that the
    // target is not found. With the error argument a failed query does not throw and simply counts
    // as "not a link".
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        throw CliError("The ROM " + Quoted(path) + " is a symbolic link to " + Quoted(target.string()) +
                       ", which is missing");
    }
    throw CliError("The ROM wasn't found!");
}

// An empty option means that none was given, and the default path is returned without any check.
// Only a path named by the user goes through the tests below.
std::filesystem::path DefinitionsPath(const std::string& option) {
    if (option.empty()) return ProgramFolder() / DefinitionsFileName;
    // An explicitly named file that is not there is most likely a typo; looking it up would
    // create it empty and turn every caption into "Unknown ...", so it is refused instead.
    std::error_code error;
    // status follows symbolic links, so a link to a plain file is accepted.
    const std::filesystem::file_type type = std::filesystem::status(option, error).type();
    if (type == std::filesystem::file_type::directory) {
        throw CliError("The definitions file " + Quoted(option) + " is a folder, not a file");
    }
    // A missing path and a failed query are let through here, so that they get the "wasn't found"
    // message below instead of being called a special file.
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::none) {
        throw CliError("The definitions file " + Quoted(option) +
                       " is a device or other special file, not a plain file");
    }
    if (type != std::filesystem::file_type::regular) {
        throw CliError("The definitions file " + Quoted(option) + " wasn't found!");
    }
    return option;
}

void AddItemQueryOptions(CLI::App& command, std::vector<std::string>& words) {
    // Each query option hands its name and value on to the core's query parser, in the order given.
    const auto queryOption = [&command, &words](const std::string& name, const std::string& valueName,
                                                const std::string& help) {
        // The callback runs during parsing, after this lambda has returned, so it holds its own
        // copy of the name but refers to the caller's words. One value per occurrence keeps an
        // option from swallowing a positional argument that follows it, and TakeAll lets the
        // option be repeated.
        command
            .add_option_function<std::vector<std::string>>(
                name,
                [&words, name](const std::vector<std::string>& values) {
                    // The name is repeated before each value: "--nybble 1=2 --nybble 3=4" adds the
                    // four words --nybble, 1=2, --nybble, 3=4.
                    for (const std::string& value : values) {
                        words.push_back(name);
                        words.push_back(value);
                    }
                },
                help)
            ->type_name(valueName)
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    queryOption(
        "--kind", "KIND",
        "Items of this kind: object, sprite, entrance, view, zone, path node (or path-node), progress "
        "path node; alone it finds every item of the kind");
    queryOption("--object", "T1[,T2]", "Objects of tile 1 T1 and, when given, tile 2 T2 (0-255 each)");
    queryOption("--sprite", "TYPE", "Sprites of this type (0-65535)");
    queryOption("--nybble", "N=V",
                "Sprites whose settings' nybble N is V (0-15): nybble 1 is the high half of the first "
                "settings byte, 2 its low half, ... 12 the low half of the sixth; may be repeated");
    queryOption("--field", "NAME=VALUE",
                "Sprites whose type has a settings field NAME (as the definitions file names it, any case) "
                "holding VALUE: a number as the field shows it, a list's value by name, a check box as "
                "0/1 or off/on; only a field shown for the sprite's settings counts; may be repeated");
    queryOption("--entrance-type", "TYPE", "Entrances of this type, by name (\"pipe up\") or number (0-255)");
    queryOption("--entrance-id", "ID", "Entrances of this id (0-255)");
    queryOption("--number", "N",
                "The item numbered N (from 1, as the item lists number them); needs a kind: --kind or "
                "another option");
}

Definitions LoadDefinitions(const std::string& option) {
    Definitions defs(DefinitionsPath(option));
    for (const std::string& problem : defs.Problems()) std::cerr << "Warning: " << OneLine(problem) << '\n';
    return defs;
}

// Parsing writes into target, so it must outlive the parse. When the option is not given it keeps
// its value, and an empty one makes DefinitionsPath choose the default.
void AddDefinitionsOption(CLI::App& command, std::string& target) {
    command.add_option("--defs", target, "Definitions file to use instead of objdef.ini beside the program")
        ->type_name("FILE");
}

LevelListEntry FindLevel(const Rom& rom, std::string_view levelName) {
    const std::vector<LevelListEntry> matches = FindLevels(rom, levelName);
    const std::string quoted = "\"" + std::string(levelName) + "\"";
    if (matches.empty()) {
        throw CliError(
            "The ROM has no level " + quoted +
            " (give an object file name like A01_1_bgdat.bin or a name like \"World 1-1 area 1\")");
    }
    if (matches.size() > 1) {
        // Two object files of the same name in different folders: refuse rather than guess which
        // one is meant, since import writes into it.
        std::string indexes;
        for (const auto& match : matches) {
            // The separator goes before every index but the first, so 5 and 9 are listed as "5,
            // 9".
            indexes += (indexes.empty() ? "" : ", ") + DecimalText(match.FileIndex);
        }
        throw CliError("The ROM lists the level " + quoted + " more than once (file indexes " + indexes +
                       ")");
    }
    return matches.front();
}

// LoadNamedLevel does not call this; a caller that wants the warnings calls it afterwards with the
// same gfx.
void PrintGraphicsProblems(const Graphics& gfx) {
    for (const std::string& problem : gfx.Problems) std::cerr << "Warning: " << OneLine(problem) << '\n';
}

// Only SafeSaveError is turned into CliError; any other exception passes through unchanged.
void WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    try {
        WriteFileAtomically(path, bytes);
    } catch (const SafeSaveError& error) {
        throw CliError(error.what());
    }
}

void RefuseOutputOverRom(const std::string& outputPath, const std::string& romPath) {
    RefuseOutputOverInput(outputPath, romPath, "the ROM");
}

// Call this before WriteOutputFile: afterwards the rename would already have replaced the input.
void RefuseOutputOverInput(const std::string& outputPath, const std::string& inputPath,
                           std::string_view input) {
    // equivalent() compares the files themselves, so another path or a hard link is caught too;
    // an output that does not exist yet is an error here and cannot be the input.
    std::error_code error;
    if (std::filesystem::equivalent(outputPath, inputPath, error)) {
        throw CliError("The output file \"" + outputPath + "\" is " + std::string(input) + " itself");
    }
}

// Must reject exactly the bytes that AppendEscapedName escapes, since a name accepted here is
// copied there unchanged. An empty name counts as plain.
bool IsPlainName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character; the cast keeps UTF-8 names plain.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F && c != '\\';
    });
}

void AppendEscapedName(std::string& out, std::string_view name) {
    if (IsPlainName(name)) {
        out += name;
        return;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            // Escaping the backslash itself keeps the output unambiguous: a name holding a
            // backslash and a "t" shows two backslashes, a real tab only one.
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    // Two digits are always written, so byte 0x07 becomes \x07 and a digit that
                    // follows it in the name is not read as part of the code.
                    out += "\\x" + ZeroPadHex(byte, 2);
                } else {
                    out += c;
                }
        }
    }
}

std::string EscapedName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    AppendEscapedName(shown, name);
    return shown;
}

std::string Quoted(std::string_view name) {
    return "\"" + EscapedName(name) + "\"";
}

void LoadNamedLevel(Level& level, const Rom& rom, const Definitions& defs, Graphics& gfx,
                    std::string_view levelName) {
    // The lookup comes first, so an unknown or ambiguous name throws before level or gfx is
    // touched. If LoadLevel throws, the graphics are not loaded.
    const LevelListEntry entry = FindLevel(rom, levelName);
    LoadLevel(level, rom, defs, entry.FileIndex, entry.DisplayName);
    LoadGraphics(gfx, rom);
}

}  // namespace tessary::cli
