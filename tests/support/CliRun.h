// Running the built tessary-cli from a test: its arguments quoted for the shell, its standard
// output and error caught in files of a folder, its exit status read.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessary::testing {

struct CliResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `program` with `args`, standard input from `stdinPath` (nothing when empty), its output
// and errors caught in `dir`.
inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& dir, const std::string& stdinPath = "") {
    std::string command = ShellQuoted(program);
    for (const auto& arg : args) command += " " + ShellQuoted(arg);
    const auto outPath = dir / "stdout.txt";
    const auto errPath = dir / "stderr.txt";
    command += " >" + ShellQuoted(outPath.string()) + " 2>" + ShellQuoted(errPath.string());
    command += " <" + ShellQuoted(stdinPath.empty() ? "/dev/null" : stdinPath);
    const int status = std::system(command.c_str());
    CliResult result;
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadText(outPath);
    result.Err = ReadText(errPath);
    return result;
}

}  // namespace tessary::testing
