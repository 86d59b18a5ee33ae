// End-to-end tests of `tessary-cli find`: the built program run on a ROM of three areas built here,
// two with items to find and one without a header file.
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

// Each test runs the built program as a process of its own and compares exit code, stdout and
// stderr in full. SetUp first writes the ROM and the definitions file into the fixture's temporary
// directory. The tests then hold tables of arguments with the expected text and hand each row to
// Run, which puts the subcommand and the definitions path in front. The expected lines repeat
// positions, numbers and names set in SetUp, so changing an item there means changing rows in more
// than one test.
class FindCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::AreaRecordsBuilder first = testing::CleanArea();  // entrance 1 (id 0), sprite 1 of type 20
        // Type 3 is the one `--entrance-type "pipe up"` matches. Added behind CleanArea's
        // entrance, this one is reported as number 2.
        first.Add(RecordKind::Entrance, {{"x", 64}, {"y", 80}, {"id", 2}, {"type", 3}});
        // Nybbles count from 1, the high half of a byte first, so 0x20 in the third byte makes
        // nybble 5 equal to 2 and leaves the others 0.
        first.Sprites.push_back({23, 10, 12, {0x00, 0x00, 0x20, 0x00, 0x00, 0x00}});
        testing::AreaRecordsBuilder second = testing::CleanArea();
        // Assigned, not appended, so CleanArea's own sprite is dropped and these become sprites 1
        // and 2. Both are of type 23 and differ in nybble 5 (0 and 2), which lets a nybble or
        // field query pick one and pass over the other.
        second.Sprites = {{23, 30, 4, {}}, {23, 31, 5, {0x00, 0x00, 0x20, 0x00, 0x00, 0x00}}};
        tools::WriteFileBytes(
            RomPath(),
            testing::BuildRomOfFiles(
                {
                    {"A01_1_bgdat.bin",
                     testing::ObjectFile({{4, 1, 2, 3, 1, 1}, {5, 1, 4, 5, 1, 1}, {4, 1, 6, 7, 2, 1}})},
                    {"A01_1.bin", first.HeaderFile()},
                    {"A01_2_bgdat.bin", testing::ObjectFile({{4, 2, 8, 9, 1, 1}})},
                    {"A01_2.bin", second.HeaderFile()},
                    {"C01_1_bgdat.bin", testing::ObjectFile({})},
                })
                .Image);
        // Only object 4 of set 1 gets a name, so object 4 of set 2 in the second area prints as
        // "Unknown Tile". With no fields defined for sprite 23, its caption ends after the type.
        DefsPath = testing::WriteDefinitions(Dir.Path(), "[1]\n4=Pipe\n[sprites]\n23=Walker\n").string();
    }

    std::string RomPath() const { return (Dir / "test.nds").string(); }

    // DefsPath is read at each call, so a test can point it at another definitions file before
    // running. Rows therefore begin with the ROM path and leave out `--defs`.
    CliResult Run(std::vector<std::string> args) const {
        std::vector<std::string> all{"find", "--defs", DefsPath};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunProgram(TESSARY_CLI_PATH, all, Dir.Path());
    }

    testing::TempDir Dir;
    std::string DefsPath;
};

// Expected on stderr when a row names no area: the search then reaches C01_1 too, warns, still
// prints the matches of the other areas and exits with 0. Rows that name a loadable area expect an
// empty stderr.
constexpr const char* NoHeaderWarning =
    "Warning: C01_1_bgdat.bin cannot be loaded: Your ROM is most likely corrupted.. The level header file "
    "for "
    "this level could not be found. Please try again using a clean ROM!\n";

TEST_F(FindCommandTest, PrintsTheMatchesOfOneAreaOrOfEveryArea) {
    // The number after the kind is the item's place in its area's whole list, not among the
    // matches: `--object 4,1` prints 1 and 3 because object 2 is of another number. An area can be
    // given by file name or by level name, and the output shows the file name either way.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
        std::string Err;
    } cases[] = {
        {{RomPath(), "A01_1_bgdat.bin", "--object", "4,1"},
         "A01_1_bgdat.bin\tobject\t1\t2\t3\t(2,3 1x1) Pipe (4 1)\n"
         "A01_1_bgdat.bin\tobject\t3\t6\t7\t(6,7 2x1) Pipe (4 1)\n",
         ""},
        {{RomPath(), "World 1-1 area 1", "--entrance-type", "pipe up"},
         "A01_1_bgdat.bin\tentrance\t2\t64\t80\t(64,80) Entrance 2: pipe up (id 2) -> area 0 entrance 0\n",
         ""},
        {{RomPath(), "A01_1_bgdat.bin", "--kind", "path node", "--number", "2"},
         "A01_1_bgdat.bin\tpath node\t2\t64\t16\t(64,16) Path 1 node 2\n",
         ""},
        {{RomPath(), "--sprite", "23"},
         "A01_1_bgdat.bin\tsprite\t2\t10\t12\t(10,12) Walker (23)\n"
         "A01_2_bgdat.bin\tsprite\t1\t30\t4\t(30,4) Walker (23)\n"
         "A01_2_bgdat.bin\tsprite\t2\t31\t5\t(31,5) Walker (23)\n",
         NoHeaderWarning},
        {{RomPath(), "--sprite", "23", "--nybble", "5=2"},
         "A01_1_bgdat.bin\tsprite\t2\t10\t12\t(10,12) Walker (23)\n"
         "A01_2_bgdat.bin\tsprite\t2\t31\t5\t(31,5) Walker (23)\n",
         NoHeaderWarning},
        {{RomPath(), "--object", "4,2"},
         "A01_2_bgdat.bin\tobject\t1\t8\t9\t(8,9 1x1) Unknown Tile (4 2)\n",
         NoHeaderWarning},
        // Nothing found is no failure.
        {{RomPath(), "A01_2_bgdat.bin", "--sprite", "99"}, "", ""},
    };
    for (const auto& c : cases) {
        // Reads the second and third arguments, so each row here needs at least three.
        SCOPED_TRACE(c.Args[1] + " " + c.Args[2]);
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, c.Err);
    }
}

TEST_F(FindCommandTest, FieldsAreThoseOfTheDefinitionsFile) {
    std::filesystem::create_directories(Dir / "fields");
    // Replaces the definitions from SetUp for this test alone. The field takes nybble 5 and adds
    // the offset 1, so the stored 2 is shown and searched as 3, and a stored 0 as 1. The rows
    // spell the field's name in different cases to show that case is ignored.
    DefsPath = testing::WriteDefinitions(Dir / "fields",
                                         "[sprites]\n23=Walker\n[SpriteFields 23]\n"
                                         "field1=value,5,offset=1,name=Walk Distance\n")
                   .string();
    const struct {
        std::vector<std::string> Args;
        std::string Out;
        std::string Err;
    } cases[] = {
        {{RomPath(), "--field", "walk distance=3"},
         "A01_1_bgdat.bin\tsprite\t2\t10\t12\t(10,12) Walker (23) - Walk Distance 3\n"
         "A01_2_bgdat.bin\tsprite\t2\t31\t5\t(31,5) Walker (23) - Walk Distance 3\n",
         NoHeaderWarning},
        {{RomPath(), "A01_2_bgdat.bin", "--field", "Walk Distance=1"},
         "A01_2_bgdat.bin\tsprite\t1\t30\t4\t(30,4) Walker (23) - Walk Distance 1\n",
         ""},
        // Sprite 1 of A01_1 is of type 20, which has no fields.
        {{RomPath(), "A01_1_bgdat.bin", "--field", "walk distance=1"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[1] + " " + c.Args[2]);
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, c.Err);
    }
}

TEST_F(FindCommandTest, BadQueriesAndFailuresPrintNothingOnStdoutAndOneErrorLine) {
    // The first rows are refused for the query itself: nothing asked, a number without a kind, two
    // kinds at once, a nybble past the 12 that six data bytes hold, a malformed field. The last
    // two fail on loading. C01_1 is named outright there, so its missing header is an error with
    // exit code 1, not the warning of a search through every area.
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{RomPath()}, "Error: The query is empty: give at least one of its options\n"},
        {{RomPath(), "--number", "2"},
         "Error: --number needs a kind of item: give --kind or another option\n"},
        {{RomPath(), "--sprite", "23", "--entrance-id", "1"},
         "Error: --entrance-id asks for entrances, but the query already asks for sprites\n"},
        {{RomPath(), "--nybble", "13=1"},
         "Error: --nybble \"13=1\": the nybble must be a number from 1 to 12\n"},
        {{RomPath(), "--field", "=3"}, "Error: --field \"=3\": the field's name is empty\n"},
        {{RomPath(), "--field", "distance"},
         "Error: --field \"distance\": give it as NAME=VALUE (direction=left)\n"},
        {{(Dir / "missing.nds").string(), "--sprite", "23"}, "Error: The ROM wasn't found!\n"},
        {{RomPath(), "C01_1_bgdat.bin", "--sprite", "23"},
         std::string("Error: ") + HeaderFileMissingMessage + "\n"},
    };
    for (const auto& c : cases) {
        // Traced by the expected error, since the first row has a single argument and indexing
        // further would run past its end.
        SCOPED_TRACE(c.Err);
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, c.Err);
    }
}

}  // namespace
}  // namespace tessary
