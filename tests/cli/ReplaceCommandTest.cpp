// End-to-end tests of `tessary-cli replace`: the built program run on a ROM of three areas built
// here, two with items to change and one without a header file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/level/AreaRecords.h"
#include "core/level/Level.h"
#include "core/rom/SafeSave.h"
#include "rombuilder/RomBuilder.h"
#include "support/AreaRecordsBuilder.h"
#include "support/CliRun.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::ReadText;

// Changes items in a ROM through the built program and checks the report, the error stream, the
// ROM's bytes and the backup folder. The fixture writes a ROM and a definitions file and keeps the
// ROM's bytes from before any run. Run puts the fixed arguments in front of a test's own, and Find
// does the same for the search command, so a saved change can be read back by another route than
// the report. One test makes a real change. The others expect the ROM to equal the saved bytes and
// no backup folder to exist.
class ReplaceCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::AreaRecordsBuilder first = testing::CleanArea();  // sprite 1 of type 20
        // Settings nybbles are numbered from 1, high half first, so nybble 5 is the high half of
        // the third byte: 0x20 makes it 2. This sprite follows the one CleanArea supplies, which
        // makes it sprite 2 of its area.
        first.Sprites.push_back({23, 10, 12, {0x00, 0x00, 0x20, 0x00, 0x00, 0x00}});
        testing::AreaRecordsBuilder second = testing::CleanArea();
        // Assignment drops the sprite CleanArea supplies, so these are sprites 1 and 2. Empty
        // settings count as zeros, and the last byte 0x01 sets nybble 12 to 1, which the
        // definitions below call left.
        second.Sprites = {{23, 30, 4, {}}, {23, 31, 5, {0x00, 0x00, 0x20, 0x00, 0x00, 0x01}}};
        tools::WriteFileBytes(
            RomPath(),
            testing::BuildRomOfFiles(
                {
                    {"A01_1_bgdat.bin", testing::ObjectFile({{4, 1, 2, 3, 1, 1}, {5, 1, 4, 5, 1, 1}})},
                    {"A01_1.bin", first.HeaderFile()},
                    {"A01_2_bgdat.bin", testing::ObjectFile({{4, 1, 8, 9, 1, 1}})},
                    {"A01_2.bin", second.HeaderFile()},
                    {"C01_1_bgdat.bin", testing::ObjectFile({})},
                })
                .Image);
        // The direction field lies in nybble 12, with 0 for right and 1 for left. The expected
        // texts rely on these names.
        DefsPath = testing::WriteDefinitions(Dir.Path(),
                                             "[1]\n4=Pipe\n[sprites]\n23=Walker\n[SpriteFields 23]\n"
                                             "field1=list,12,name=direction,values=0:right;1:left\n")
                       .string();
        // Must be read after the ROM is written and before the first run, because the tests that
        // expect no change compare against it.
        Before = ReadText(RomPath());
    }

    std::string RomPath() const { return (Dir / "test.nds").string(); }

    // The ROM path comes before the test's own arguments, so these may begin with an area name or
    // go straight to the options.
    CliResult Run(std::vector<std::string> args) const {
        std::vector<std::string> all{"replace", "--defs", DefsPath, RomPath()};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunProgram(TESSARY_CLI_PATH, all, Dir.Path());
    }

    CliResult Find(std::vector<std::string> args) const {
        std::vector<std::string> all{"find", "--defs", DefsPath, RomPath()};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunProgram(TESSARY_CLI_PATH, all, Dir.Path());
    }

    testing::TempDir Dir;
    std::string DefsPath;
    std::string Before;
};

// Expected on the error stream even when the run succeeds: the area that has no header file is
// passed over and the others are still changed.
constexpr const char* NoHeaderWarning =
    "Warning: C01_1_bgdat.bin cannot be loaded: Your ROM is most likely corrupted.. The level header file "
    "for this level could not be found. Please try again using a clean ROM!\n";

TEST_F(ReplaceCommandTest, ChangesEveryMatchInOneSave) {
    const CliResult result = Run({"--sprite", "23", "--set", "field:direction=left", "--set", "nybble:5=3"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The report gives the nybble before the direction, though the command names them the other
    // way round. The last sprite already faces left, so only its nybble is listed, yet it counts
    // among the three items.
    EXPECT_EQ(result.Out,
              "A01_1_bgdat.bin\tSprite 2: nybble 5 2 -> 3, direction right -> left\n"
              "A01_2_bgdat.bin\tSprite 1: nybble 5 0 -> 3, direction right -> left\n"
              "A01_2_bgdat.bin\tSprite 2: nybble 5 2 -> 3\n"
              "Replaced 3 items in 2 areas.\n");
    EXPECT_EQ(result.Err, NoHeaderWarning);
    // Two areas change but just one backup may appear, which shows that both were written by a
    // single save.
    std::size_t backups = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(BackupFolder(RomPath()))) ++backups;
    EXPECT_EQ(backups, 1u);
    // Reads the saved ROM again and asks for the raw nybbles, so the named field is checked by its
    // position too: left must have become 1 in nybble 12.
    EXPECT_EQ(Find({"--nybble", "5=3", "--nybble", "12=1"}).Out,
              "A01_1_bgdat.bin\tsprite\t2\t10\t12\t(10,12) Walker (23) - direction left\n"
              "A01_2_bgdat.bin\tsprite\t1\t30\t4\t(30,4) Walker (23) - direction left\n"
              "A01_2_bgdat.bin\tsprite\t2\t31\t5\t(31,5) Walker (23) - direction left\n");
}

TEST_F(ReplaceCommandTest, OneAreaDryRunsAndNothingFoundWriteNothing) {
    // The second case gives only the first type number, so the second is kept: 4 1 becomes 7 1.
    // The third writes the field name with a capital and still matches. The last finds a sprite
    // but sets the type it already has, which counts as nothing to replace.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"A01_1_bgdat.bin", "--object", "4,1", "--set", "object=5,2"},
         "A01_1_bgdat.bin\tObject 1: type 4 1 -> 5 2\nWould replace 1 item in 1 area; nothing written.\n"},
        {{"--object", "4", "--set", "object=7"},
         "A01_1_bgdat.bin\tObject 1: type 4 1 -> 7 1\nA01_2_bgdat.bin\tObject 1: type 4 1 -> 7 1\n"
         "Would replace 2 items in 2 areas; nothing written.\n"},
        {{"--field", "Direction=left", "--set", "field:direction=right"},
         "A01_2_bgdat.bin\tSprite 2: direction left -> right\nWould replace 1 item in 1 area; nothing "
         "written.\n"},
        {{"World 1-1 area 2", "--sprite", "99", "--set", "sprite=3"}, "Nothing to replace.\n"},
        {{"A01_1_bgdat.bin", "--sprite", "23", "--set", "sprite=23"}, "Nothing to replace.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        std::vector<std::string> args = c.Args;
        // Only the cases that would change something get the option. The other two are real runs,
        // so they show that a run with nothing to change does not save either.
        if (c.Out.find("Would") != std::string::npos) args.push_back("--dry-run");
        const CliResult result = Run(args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(ReadText(RomPath()), Before);
    }
    // One check after the loop is enough, since a folder made by an earlier case would still be
    // there.
    EXPECT_FALSE(fs::exists(BackupFolder(RomPath())));
}

TEST_F(ReplaceCommandTest, RefusalsLeaveTheRomByteForByte) {
    // The cases go from faults in the options to faults found at an item. In the type case, 65535
    // is read as the 16-bit value -1, the mark that ends a sprite list, and so the message says
    // -1.
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"--sprite", "23"}, "Error: Nothing to change: give at least one --set\n"},
        {{"--set", "sprite=3"}, "Error: The query is empty: give at least one of its options\n"},
        {{"--sprite", "23", "--set", "nybble:0=1"},
         "Error: --set \"nybble:0=1\": the nybble must be a number from 1 to 12\n"},
        // The first area's sprite 1 (type 20) has no direction: the second area is not saved either.
        {{"--kind", "sprite", "--set", "field:direction=left"},
         "Error: A01_1_bgdat.bin: Sprite 1: its type 20 has no settings field \"direction\".\n"},
        {{"--sprite", "23", "--set", "sprite=65535"},
         "Error: A01_1_bgdat.bin: Sprite 2: Type must be a whole number from -32768 to 32767 except -1 "
         "(FFFF), which would end the level's sprite list, not -1.\n"},
        {{"--object", "4", "--set", "sprite=3"},
         "Error: A01_1_bgdat.bin: Object 1: the replacement changes sprites, not objects.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Err);
        // These are real runs without the dry-run option, so an unchanged ROM shows that the
        // refusal came before the save.
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        // Warnings may come before the error and are skipped. If there is no error text, find
        // gives npos and substr throws, which fails the test.
        EXPECT_EQ(result.Err.substr(result.Err.find("Error:")), c.Err);
        EXPECT_EQ(ReadText(RomPath()), Before);
    }
    EXPECT_FALSE(fs::exists(BackupFolder(RomPath())));
}

}  // namespace
}  // namespace tessary
