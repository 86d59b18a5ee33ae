// End-to-end tests of `tessary-cli check`: the built program run on a ROM of four areas built
// here: one clean, one with faults, one whose header has no consistent block table and one without
// a header file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/level/AreaRecords.h"
#include "core/level/Level.h"
#include "rombuilder/RomBuilder.h"
#include "support/AreaRecordsBuilder.h"
#include "support/CliRun.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::CliResult;
using testing::ReadText;
using testing::ShellQuoted;

// Builds a ROM whose four areas bring out the different results of the check command, runs the
// command-line program on it and compares exit code, stdout and stderr exactly. SetUp writes the
// image into the temporary folder before each test, RomPath names it and Run starts the program.
// The expected text lives in FaultyLines, so the run on one area and the run over the whole ROM
// are held to the same two lines.
class CheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::AreaRecordsBuilder faulty = testing::CleanArea();
        // Areas 1 and 2 are the only ones World 1-1 has in this ROM, so destArea 3 leads nowhere.
        // The clean area already holds one entrance, which makes this one number 2 in the report.
        faulty.Add(RecordKind::Entrance, {{"x", 40}, {"y", 40}, {"id", 1}, {"type", 3}, {"destArea", 3}});
        // Position 200,200 is outside the zones the clean area brings, and this sprite too is
        // reported as number 2.
        faulty.Sprites.push_back({20, 200, 200, {}});
        tools::WriteFileBytes(RomPath(),
                              testing::BuildRomOfFiles({
                                                           {"A01_1_bgdat.bin", testing::ObjectFile({})},
                                                           {"A01_1.bin", testing::CleanArea().HeaderFile()},
                                                           {"A01_2_bgdat.bin", testing::ObjectFile({})},
                                                           {"A01_2.bin", faulty.HeaderFile()},
                                                           {"B01_1_bgdat.bin", testing::ObjectFile({})},
                                                           {"B01_1.bin", testing::HeaderFile({})},
                                                           {"C01_1_bgdat.bin", testing::ObjectFile({})},
                                                       })
                                  .Image);
    }

    std::string RomPath() const { return (Dir / "test.nds").string(); }

    CliResult Run(const std::vector<std::string>& args) const {
        return testing::RunProgram(TESSARY_CLI_PATH, args, Dir.Path());
    }

    testing::TempDir Dir;
};

// Each line has four tab-separated parts: object file, kind of item, its number counted from 1,
// and the message. A finding about a whole area carries the number 0 instead, as the lines built
// in the test below show.
constexpr const char* FaultyLines =
    "A01_2_bgdat.bin\tentrance\t2\tEntrance 2: destination area 3 names no area of World 1-1\n"
    "A01_2_bgdat.bin\tsprite\t2\tSprite 2 lies in no zone\n";

TEST_F(CheckCommandTest, ListsTheFindingsOfOneAreaOrEveryAreaAndExitsWithWhetherThereWereAny) {
    // B01_1's header has no block table; C01_1 has no header file at all.
    const std::string everyArea = std::string(FaultyLines) +
                                  "B01_1_bgdat.bin\tarea\t0\tThe header's block table is not consistent: " +
                                  *AreaRecordsFault(AreaHeader(testing::HeaderFile({}))) +
                                  "; its records cannot be checked\n"
                                  "C01_1_bgdat.bin\tarea\t0\tThe area cannot be loaded: " +
                                  HeaderFileMissingMessage + "\n";
    // Exit code 1 here means that findings were printed, not that the run broke off, so stderr has
    // to stay empty in all three cases.
    const struct {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Out;
    } cases[] = {
        {{"check", RomPath(), "A01_1_bgdat.bin"}, 0, ""},
        {{"check", RomPath(), "World 1-1 area 2"}, 1, FaultyLines},
        {{"check", RomPath()}, 1, everyArea},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.size() > 2 ? c.Args[2] : "every area");
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, c.ExitCode);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Out, c.Out);
    }
}

// A run that cannot start checking shares exit code 1 with a run that has findings; what tells
// them apart is that the message goes to stderr and stdout stays empty.
TEST_F(CheckCommandTest, FailuresPrintNothingOnStdoutAndOneErrorLine) {
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"check", (Dir / "missing.nds").string()}, "Error: The ROM wasn't found!\n"},
        {{"check", RomPath(), "A01_9_bgdat.bin"},
         "Error: The ROM has no level \"A01_9_bgdat.bin\" (give an object file name like A01_1_bgdat.bin or "
         "a "
         "name like \"World 1-1 area 1\")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[1]);
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, c.Err);
    }
}

}  // namespace
}  // namespace tessary
