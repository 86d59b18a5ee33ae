// The "files" subcommand: every named file of the ROM with its RomFiles index and offsets.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommon.h"

namespace tessary::cli {

namespace {

struct FilesOptions {
    std::string RomPath;
    // The opened ROM, kept with the options so that its table goes with the process's fast end
    // (main) rather than being freed entry by entry.
    Rom TheRom;
};

void RunFiles(FilesOptions& options) {
    OpenRom(options.TheRom, options.RomPath);
    WriteFileList(options.TheRom, std::cout);
}

}  // namespace

void WriteFileList(const Rom& rom, std::ostream& out) {
    // The lines are put together in a buffer written whenever it is nearly full: a ROM has
    // thousands of files, and one buffer for all of their lines would cost its memory's first
    // touch (a megabyte for 30,000 files) for nothing. The buffer is plain characters: a line is
    // three numbers and a name copied in place, with none of a string's growth checks per piece.
    constexpr std::size_t BufferSize = 64 * 1024;
    // Three numbers of at most 20 digits, three tabs and the line's end.
    constexpr std::size_t NumbersRoom = 3 * 20 + 4;
    std::vector<char> buffer(BufferSize);
    std::size_t used = 0;
    std::string escaped;
    const auto flush = [&] {
        out.write(buffer.data(), static_cast<std::streamsize>(used));
        used = 0;
    };
    for (std::size_t index = 0; index < rom.RomFiles.size(); ++index) {
        const auto& file = rom.RomFiles[index];
        if (file.Name.empty()) continue;
        // A name may hold any byte; escaped, it cannot split its line or reach the terminal.
        std::string_view name = file.Name;
        if (!IsPlainName(name)) {
            escaped.clear();
            AppendEscapedName(escaped, name);
            name = escaped;
        }
        if (buffer.size() - used < name.size() + NumbersRoom) {
            flush();
            if (buffer.size() < name.size() + NumbersRoom) buffer.resize(name.size() + NumbersRoom);
        }
        char* at = buffer.data() + used;
        char* const bufferEnd = buffer.data() + buffer.size();
        at = std::to_chars(at, bufferEnd, index).ptr;
        *at++ = '\t';
        at = std::copy(name.begin(), name.end(), at);
        *at++ = '\t';
        at = std::to_chars(at, bufferEnd, file.StartOffset).ptr;
        *at++ = '\t';
        at = std::to_chars(at, bufferEnd, file.EndOffset).ptr;
        *at++ = '\n';
        used = static_cast<std::size_t>(at - buffer.data());
    }
    flush();
}

Command AddFilesCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "files", "List every named file: index, name, start offset, end offset (tab-separated)");
    auto options = std::make_shared<FilesOptions>();
    command->add_option("ROM", options->RomPath, "The ROM image (.nds)")->required();
    return {command, [options] { RunFiles(*options); }};
}

}  // namespace tessary::cli
