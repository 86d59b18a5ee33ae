// The "patch" subcommand: creates a BPS patch from an unmodified ROM and a modified one, applies
// one to a ROM, and shows what a patch says about itself. A mod is shared as a patch, never as
// the ROM.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

#include "cli/CliCommon.h"
#include "core/patch/Bps.h"

namespace tessary::cli {

namespace {

// Creates, applies or describes a BPS patch. The three nested subcommands fill one shared options
// record during parsing, and the callback handed back afterwards runs the routine of the one that
// was parsed. Each routine holds its input files whole in memory and passes their bytes to the BPS
// functions. Create and apply compare the output path with both inputs before reading, and write
// only once the complete result exists.
struct PatchOptions {
    std::string BasePath;
    std::string ModifiedPath;
    std::string PatchPath;
    std::string OutputPath;
};

// Opens the file at its end, so that the first position read is its size, then fills a buffer of
// that size in one read. An empty file gives an empty vector, not an error.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    const CliError unreadable("The file " + Quoted(path) + " could not be read");
    std::error_code error;
    // Some platforms let a directory be opened as a stream, so it is refused first. The error_code
    // overload does not throw for a missing path; that case falls through to the failed open
    // below.
    if (std::filesystem::is_directory(path, error)) throw unreadable;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw unreadable;
    const std::streamoff size = in.tellg();
    if (size < 0) throw unreadable;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // A file that shrank after its size was taken fails the read, and one that grew still has a
    // byte to peek at. Either way no partial content is returned.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size) || in.peek() != std::char_traits<char>::eof())
        throw unreadable;
    return bytes;
}

std::string Hex32(std::uint32_t value) {
    // Eight digits and the terminator; shorter values are padded, so 0x1A2B becomes "00001A2B".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

void RunCreate(const PatchOptions& options) {
    RefuseOutputOverInput(options.OutputPath, options.BasePath, "the base ROM");
    RefuseOutputOverInput(options.OutputPath, options.ModifiedPath, "the modified ROM");
    const std::vector<std::uint8_t> base = ReadWholeFile(options.BasePath);
    const std::vector<std::uint8_t> modified = ReadWholeFile(options.ModifiedPath);
    WriteOutputFile(options.OutputPath, CreatePatch(base, modified));
}

void RunApply(const PatchOptions& options) {
    RefuseOutputOverInput(options.OutputPath, options.BasePath, "the base ROM");
    RefuseOutputOverInput(options.OutputPath, options.PatchPath, "the patch");
    const std::vector<std::uint8_t> base = ReadWholeFile(options.BasePath);
    const std::vector<std::uint8_t> patch = ReadWholeFile(options.PatchPath);
    std::vector<std::uint8_t> target;
    try {
        // When this throws, the write below is not reached, so a patch that does not fit the base
        // produces no output.
        target = ApplyPatch(base, patch);
    } catch (const PatchError& error) {
        throw CliError("The patch " + Quoted(options.PatchPath) + " cannot be applied to " +
                       Quoted(options.BasePath) + ": " + error.what());
    }
    WriteOutputFile(options.OutputPath, target);
}

void RunInfo(const PatchOptions& options) {
    // Only the patch itself is needed; no ROM is opened to describe it.
    const std::vector<std::uint8_t> patch = ReadWholeFile(options.PatchPath);
    PatchInfo info;
    try {
        info = ReadPatchInfo(patch);
    } catch (const PatchError& error) {
        throw CliError("The patch " + Quoted(options.PatchPath) + " cannot be read: " + error.what());
    }
    std::cout << "Source size: " << info.SourceSize << '\n'
              << "Target size: " << info.TargetSize << '\n'
              << "Metadata size: " << info.Metadata.size() << '\n'
              << "Source CRC-32: " << Hex32(info.SourceCrc) << '\n'
              << "Target CRC-32: " << Hex32(info.TargetCrc) << '\n'
              << "Patch CRC-32: " << Hex32(info.PatchCrc) << '\n';
    // Escaped, so that a line break or control byte in it cannot forge further lines.
    if (!info.Metadata.empty()) std::cout << "Metadata: " << EscapedName(info.Metadata) << '\n';
}

}  // namespace

Command AddPatchCommand(CLI::App& app) {
    auto* command =
        app.add_subcommand("patch", "Create, apply or describe a BPS patch (a mod shared without the ROM)");
    // Exactly one nested subcommand must be given, so a bare "patch" is refused while parsing and
    // one branch of the callback below applies.
    command->require_subcommand(1);
    // CLI11 writes through references to these fields after this function has returned, so the
    // record lives on the heap and the callback shares its ownership.
    auto options = std::make_shared<PatchOptions>();

    auto* create = command->add_subcommand(
        "create", "Write a BPS patch that turns the unmodified ROM BASE into MODIFIED");
    create->add_option("BASE", options->BasePath, "The unmodified ROM")->required();
    create->add_option("MODIFIED", options->ModifiedPath, "The modified ROM")->required();
    create->add_option("-o,--output", options->OutputPath, "The patch file to write")
        ->type_name("PATCH")
        ->required();

    auto* apply = command->add_subcommand(
        "apply",
        "Write the ROM a BPS patch makes of BASE (refused when BASE is not the ROM it was made for)");
    // Binds the same field as create's BASE, which cannot clash because only one of the nested
    // subcommands is parsed.
    apply->add_option("BASE", options->BasePath, "The unmodified ROM the patch was made for")->required();
    apply->add_option("PATCH", options->PatchPath, "The BPS patch")->required();
    apply->add_option("-o,--output", options->OutputPath, "The patched ROM to write")
        ->type_name("OUT")
        ->required();

    auto* info = command->add_subcommand("info", "Print a BPS patch's sizes, CRC-32s and metadata");
    info->add_option("PATCH", options->PatchPath, "The BPS patch")->required();

    // The subcommand pointers are copied but owned by the app, which must therefore outlive this
    // callback.
    return {command, [options, create, apply, info] {
                if (create->parsed()) {
                    RunCreate(*options);
                } else if (apply->parsed()) {
                    RunApply(*options);
                } else if (info->parsed()) {
                    RunInfo(*options);
                }
            }};
}

}  // namespace tessary::cli
