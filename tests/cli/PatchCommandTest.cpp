// End-to-end tests of `tessary-cli patch`: a patch created from two ROMs built here applies to
// the base to give the modified ROM, `info` describes it, and a wrong base, a damaged patch or an
// output over an input are refused with nothing written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/patch/Bps.h"
#include "rombuilder/RomBuilder.h"
#include "support/CliRun.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::CliResult;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using tools::ReadFileBytes;
using tools::WriteFileBytes;

// Runs the built command-line program on files in a temporary folder and judges it by its exit
// code, its two output streams and the files it leaves. The fixture makes a base and a modified
// image in memory and writes both to disk, so a test can compare what is on disk with the bytes it
// started from. Expected sizes and checksums are worked out from those vectors and from the patch
// just made, with Hex32 giving the eight-digit form the program prints. One test follows a patch
// from creation through application to its description, and the other makes spoilt inputs from a
// good patch and expects refusals.
std::string Hex32(std::uint32_t value) {
    // Eight digits and the terminating zero. A 32-bit value never needs more, and a small one is
    // padded: 0x1A2B gives "00001A2B".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// GoogleTest makes a new fixture object for each test, so the tests have separate folders and may
// damage or overwrite their files freely.
class PatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> level(3000);
        // The i / 13 term keeps the bytes from repeating with a period of 256: index 0 gives 0,
        // while index 256 gives 1792 + 19 = 1811, which is 19 as a byte.
        for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
        Base = testing::BuildRomOfFiles(
                   {{"A01_1_bgdat.bin", level}, {"A01_1.bin", std::vector<std::uint8_t>(400, 3)}})
                   .Image;
        // The level file grown and moved to the end of the image.
        level.push_back(0x42);
        // Base stays as it was built. Modified differs from it in one byte near the start and in
        // 3001 appended bytes, of which the first 3000 already occur in Base.
        Modified = Base;
        // Flipping all the bits changes the byte whatever it held, and at() throws if the image is
        // too short to have it.
        Modified.at(0x40) ^= 0xFF;
        Modified.insert(Modified.end(), level.begin(), level.end());
        WriteFileBytes(Path("base.nds"), Base);
        WriteFileBytes(Path("modified.nds"), Modified);
    }

    std::string Path(const std::string& name) const { return (Dir / name).string(); }

    CliResult Run(const std::vector<std::string>& args) const {
        return testing::RunProgram(TESSARY_CLI_PATH, args, Dir.Path());
    }

    testing::TempDir Dir;
    // The reference copies of both images. The tests compare the files with them, to check a
    // result or to show that an input was left alone.
    std::vector<std::uint8_t> Base, Modified;
};

TEST_F(PatchCommandTest, CreateThenApplyGivesTheModifiedRomAndInfoDescribesThePatch) {
    const CliResult created =
        Run({"patch", "create", Path("base.nds"), Path("modified.nds"), "-o", Path("mod.bps")});
    // Fatal, because the rest of the test reads the patch this run should have written.
    ASSERT_EQ(created.ExitCode, 0) << created.Err;
    EXPECT_EQ(created.Out, "");
    const std::vector<std::uint8_t> patch = ReadFileBytes(Path("mod.bps"));
    // The level's 3000 moved bytes must be stored as a copy from the base. Stored as literal data
    // they alone would break this limit.
    EXPECT_LT(patch.size(), 200u);

    const CliResult applied =
        Run({"patch", "apply", Path("base.nds"), Path("mod.bps"), "-o", Path("out.nds")});
    ASSERT_EQ(applied.ExitCode, 0) << applied.Err;
    EXPECT_EQ(ReadFileBytes(Path("out.nds")), Modified);

    const CliResult info = Run({"patch", "info", Path("mod.bps")});
    ASSERT_EQ(info.ExitCode, 0) << info.Err;
    // The whole output is compared, so the order of the lines counts, and a patch without metadata
    // must have no metadata line. The patch's own checksum is taken over all but its last four
    // bytes, since those hold that checksum.
    EXPECT_EQ(info.Out, "Source size: " + std::to_string(Base.size()) +
                            "\nTarget size: " + std::to_string(Modified.size()) +
                            "\nMetadata size: 0\nSource CRC-32: " + Hex32(Crc32(Base)) +
                            "\nTarget CRC-32: " + Hex32(Crc32(Modified)) + "\nPatch CRC-32: " +
                            Hex32(Crc32(std::span(patch).first(patch.size() - 4))) + "\n");

    // Metadata, escaped onto its line.
    WriteFileBytes(Path("meta.bps"), CreatePatch(Base, Modified, "<a>\nb</a>"));
    // The size counts the metadata as stored: 3 bytes for the opening tag, 1 for the line feed, 1
    // for the letter and 4 for the closing tag make 9, though the line feed is printed as two
    // characters.
    EXPECT_THAT(Run({"patch", "info", Path("meta.bps")}).Out, HasSubstr("Metadata size: 9\n"
                                                                        "Source CRC-32: " +
                                                                        Hex32(Crc32(Base))));
    EXPECT_THAT(Run({"patch", "info", Path("meta.bps")}).Out,
                ::testing::EndsWith("\nMetadata: <a>\\nb</a>\n"));
}

TEST_F(PatchCommandTest, RefusalsNameTheFileAndTheFaultAndWriteNothing) {
    ASSERT_EQ(
        Run({"patch", "create", Path("base.nds"), Path("modified.nds"), "-o", Path("mod.bps")}).ExitCode, 0);
    std::vector<std::uint8_t> damaged = ReadFileBytes(Path("mod.bps"));
    // One flipped bit leaves the patch's length unchanged, so the damage shows only in its
    // content.
    damaged[damaged.size() / 2] ^= 0x10;
    WriteFileBytes(Path("damaged.bps"), damaged);
    // Ten bytes are too few even for the three checksums that end a BPS patch.
    WriteFileBytes(Path("cut.bps"), std::vector<std::uint8_t>(damaged.begin(), damaged.begin() + 10));
    std::vector<std::uint8_t> other = Base;
    // The size stays equal to the base's, so a size check cannot catch this file and the checksum
    // has to. The case of another size uses the modified ROM instead.
    other.at(other.size() / 2) ^= 1;
    WriteFileBytes(Path("other.nds"), other);
    const std::string quotedPatch = "\"" + Path("mod.bps") + "\"";
    // Message need only be a part of the error text. That lets a case stop before a value it does
    // not work out, such as the checksum found in the damaged patch.
    const struct {
        const char* Name;
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {"another base",
         {"patch", "apply", Path("other.nds"), Path("mod.bps"), "-o", Path("out.nds")},
         "The patch " + quotedPatch + " cannot be applied to \"" + Path("other.nds") +
             "\": The base ROM's CRC-32 is " + Hex32(Crc32(other)) + ", the patch was made for " +
             Hex32(Crc32(Base)) + "."},
        {"a base of another size",
         {"patch", "apply", Path("modified.nds"), Path("mod.bps"), "-o", Path("out.nds")},
         "The base ROM is " + std::to_string(Modified.size()) + " bytes, the patch was made for one of " +
             std::to_string(Base.size()) + " bytes."},
        {"a damaged patch",
         {"patch", "apply", Path("base.nds"), Path("damaged.bps"), "-o", Path("out.nds")},
         "\"" + Path("damaged.bps") + "\" cannot be applied to \"" + Path("base.nds") +
             "\": The patch is damaged: its CRC-32 is "},
        {"a cut-off patch",
         {"patch", "info", Path("cut.bps")},
         "\"" + Path("cut.bps") + "\" cannot be read: "},
        {"a missing base",
         {"patch", "apply", Path("none.nds"), Path("mod.bps"), "-o", Path("out.nds")},
         "The file \"" + Path("none.nds") + "\" could not be read"},
        {"output over the base",
         {"patch", "apply", Path("base.nds"), Path("mod.bps"), "-o", Path("base.nds")},
         "is the base ROM itself"},
        {"output over the modified ROM",
         {"patch", "create", Path("base.nds"), Path("modified.nds"), "-o", Path("modified.nds")},
         "is the modified ROM itself"},
    };
    // The cases share one folder and run in order. The files are checked after each run, so a case
    // that writes something is reported under its own name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_THAT(result.Err, StartsWith("Error: "));
        EXPECT_THAT(result.Err, HasSubstr(c.Message));
        EXPECT_EQ(result.Out, "");
        // No case may leave this file. The two cases that aim their output at an input are covered
        // by the comparisons below.
        EXPECT_FALSE(std::filesystem::exists(Dir / "out.nds"));
        EXPECT_EQ(ReadFileBytes(Path("base.nds")), Base);
        EXPECT_EQ(ReadFileBytes(Path("modified.nds")), Modified);
    }
    // No temporary file left behind either.
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr("tessary-tmp")));
}

}  // namespace
}  // namespace tessary
