// End-to-end tests of tessary-cli: the built program is run on ROMs built here with the ROM builder,
// and its output, exit code and the ROM's bytes afterwards are checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/Level.h"
#include "rombuilder/RomBuilder.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using tools::BuildRom;
using tools::BuiltRom;
using tools::ReadFileBytes;
using tools::RomBuildOptions;
using tools::RomFolder;
using tools::WriteFileBytes;

struct CliResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::vector<std::uint8_t> ObjectRecord(int tile1, int tile2, int x, int y, int width, int height) {
    std::vector<std::uint8_t> record(ObjectRecordSize);
    record[0] = static_cast<std::uint8_t>(tile1);
    record[1] = static_cast<std::uint8_t>(tile2);
    Put16(record, 2, x);
    Put16(record, 4, y);
    Put16(record, 6, width);
    Put16(record, 8, height);
    return record;
}

std::vector<std::uint8_t> SpriteRecord(int type, int x, int y, std::vector<std::uint8_t> other) {
    std::vector<std::uint8_t> record(6);
    Put16(record, 0, type);
    Put16(record, 2, x);
    Put16(record, 4, y);
    record.insert(record.end(), other.begin(), other.end());
    return record;
}

std::vector<std::uint8_t> Joined(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// Two levels: A01_1 with a full header (the far background's copies deliberately unequal), three
// objects and two sprites; B02_3 with a 120-byte header that holds only the time limit and the far
// background, one object at x = -1 and no sprites.
constexpr std::size_t SpriteBlock = 256;

std::vector<std::uint8_t> FullHeader() {
    std::vector<std::uint8_t> header(SpriteBlock, 0);
    Put16(header, SpriteBlockOffsetPosition, SpriteBlock);
    Put16(header, 116, 400);
    Put16(header, 118, 5);
    Put16(header, 170, 6);
    Put16(header, 172, 7);
    Put16(header, 124, 3);
    Put16(header, 192, 3);
    Put16(header, 130, 2);
    Put16(header, 210, 2);
    Put16(header, 212, 2);
    Put16(header, 228, 200);
    Put16(header, 230, 352);
    Put16(header, 242, 1);
    const auto sprites = Joined({SpriteRecord(94, 12, 5, {0x00, 0x0A, 0xFF, 0x10, 0x00, 0x01}),
                                 SpriteRecord(7, 3, 23, {0, 0, 0, 0, 0, 0}),
                                 {0xFF, 0xFF, 0, 0}});
    header.insert(header.end(), sprites.begin(), sprites.end());
    return header;
}

std::vector<std::uint8_t> ShortHeader() {
    std::vector<std::uint8_t> header(120, 0);
    Put16(header, SpriteBlockOffsetPosition, 60);
    Put16(header, 60, 0xFFFF);
    Put16(header, 116, 300);
    Put16(header, 118, 2);
    return header;
}

RomFolder FixtureTree() {
    RomFolder root;
    root.AddFile("readme.txt", {'h', 'i'});
    RomFolder& course = root.AddFolder("course");
    course.AddFile("A01_1_bgdat.bin", Joined({ObjectRecord(0, 0, 0, 24, 20, 3),
                                              ObjectRecord(5, 0, 10, 20, 2, 4),
                                              ObjectRecord(3, 1, 300, 5, 1, 1),
                                              {0xFF, 0xFF}}));
    course.AddFile("A01_1.bin", FullHeader());
    course.AddFile("B02_3_bgdat.bin", Joined({ObjectRecord(9, 4, -1, 0, 1, 1), {0xFF, 0xFF}}));
    course.AddFile("B02_3.bin", ShortHeader());
    root.AddFolder("enemy").AddFile("walker.bin", {1, 2, 3, 4, 5});
    return root;
}

constexpr const char* FixtureDefinitions =
    "[0]\r\nsectcolour=2\r\n0=Ground\r\n5=Pipe\r\n5colour=10\r\n[1]\r\n3colour=12\r\n[sprites]\r\n94="
    "Walker\r\n";

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        RomBuildOptions options;
        options.FirstFileId = 2;  // two unnamed overlay ids before the first named file
        Built = BuildRom(FixtureTree(), options);
        WriteFileBytes(RomPath(), Built.Image);
        WriteText(DefsPath(), FixtureDefinitions);
    }

    std::string RomPath() const { return (Dir / "test.nds").string(); }
    std::string DefsPath() const { return (Dir / "objdef.ini").string(); }

    CliResult Run(const std::vector<std::string>& args, const std::string& stdinPath = "") const {
        std::string command = ShellQuoted(TESSARY_CLI_PATH);
        for (const auto& arg : args) command += " " + ShellQuoted(arg);
        const auto outPath = Dir / "stdout.txt";
        const auto errPath = Dir / "stderr.txt";
        command += " >" + ShellQuoted(outPath.string()) + " 2>" + ShellQuoted(errPath.string());
        command += " <" + ShellQuoted(stdinPath.empty() ? "/dev/null" : stdinPath);
        const int status = std::system(command.c_str());
        CliResult result;
        result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = ReadText(outPath);
        result.Err = ReadText(errPath);
        return result;
    }

    // The level's JSON as export writes it, for the import tests to change.
    ordered_json Exported(const std::string& level) const {
        const CliResult result = Run({"dump", RomPath(), level, "--defs", DefsPath()});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        return ordered_json::parse(result.Out);
    }

    CliResult Import(const std::string& level, const ordered_json& json) const {
        const auto path = (Dir / "import.json").string();
        WriteText(path, json.dump(2));
        return Run({"import", RomPath(), level, path, "--defs", DefsPath()});
    }

    std::uint32_t Start(const std::string& path) const { return Built.Find(path).StartOffset; }

    testing::TempDir Dir;
    BuiltRom Built;
};

TEST_F(CliTest, FilesListsEveryNamedFileInIndexOrder) {
    const CliResult result = Run({"files", RomPath()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string expected;
    for (const auto& file : Built.Files) {
        const std::string name = file.Path.substr(file.Path.rfind('/') + 1);
        expected += std::to_string(file.FileId + 1) + "\t" + name + "\t" + std::to_string(file.StartOffset) +
                    "\t" + std::to_string(file.EndOffset) + "\n";
    }
    EXPECT_EQ(result.Out, expected);
    // The unnamed overlay ids 0 and 1 are not listed; the root's file comes first, at index 3.
    EXPECT_THAT(result.Out, StartsWith("3\treadme.txt\t"));
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliTest, LevelsListsTheLevelAreasThenTheirCount) {
    const CliResult result = Run({"levels", RomPath()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "4\tA01_1_bgdat.bin\tWorld 1-1 area 1\n"
              "6\tB02_3_bgdat.bin\tWorld 2-2 area 3\n"
              "2 levels found\n");
}

TEST_F(CliTest, DumpPrintsTheLevelAsJson) {
    const std::string expected = R"json({
  "level": "World 1-1 area 1",
  "objectFile": {
    "index": 4,
    "name": "A01_1_bgdat.bin",
    "start": @OS@,
    "end": @OE@
  },
  "headerFile": {
    "index": 5,
    "name": "A01_1.bin",
    "start": @HS@,
    "end": @HE@
  },
  "spriteBlockOffset": 256,
  "header": {
    "timeLimit": 400,
    "startX": 12.5,
    "startY": 22,
    "tileset": 3,
    "bgFar": 5,
    "bgNear": 2,
    "sp": 1
  },
  "objects": [
    {
      "tile1": 0,
      "tile2": 0,
      "x": 0,
      "y": 24,
      "width": 20,
      "height": 3,
      "colour": "#008000",
      "caption": "(0,24 20x3) Ground (0 0)"
    },
    {
      "tile1": 5,
      "tile2": 0,
      "x": 10,
      "y": 20,
      "width": 2,
      "height": 4,
      "colour": "#00ff00",
      "caption": "(10,20 2x4) Pipe (5 0)"
    },
    {
      "tile1": 3,
      "tile2": 1,
      "x": 300,
      "y": 5,
      "width": 1,
      "height": 1,
      "colour": "#ff0000",
      "caption": "(300,5 1x1) Unknown Tile (3 1)"
    }
  ],
  "sprites": [
    {
      "type": 94,
      "x": 12,
      "y": 5,
      "other": "00 0A FF 10 00 01",
      "caption": "(12,5) Walker (94)"
    },
    {
      "type": 7,
      "x": 3,
      "y": 23,
      "other": "00 00 00 00 00 00",
      "caption": "(3,23) Unknown Enemy (7)"
    }
  ]
}
)json";
    std::string text = expected;
    const auto substitute = [&](const std::string& mark, std::uint32_t value) {
        text.replace(text.find(mark), mark.size(), std::to_string(value));
    };
    substitute("@OS@", Built.Find("course/A01_1_bgdat.bin").StartOffset);
    substitute("@OE@", Built.Find("course/A01_1_bgdat.bin").EndOffset);
    substitute("@HS@", Built.Find("course/A01_1.bin").StartOffset);
    substitute("@HE@", Built.Find("course/A01_1.bin").EndOffset);

    for (const std::string level : {"A01_1_bgdat.bin", "World 1-1 area 1"}) {
        SCOPED_TRACE(level);
        const CliResult result = Run({"dump", RomPath(), level, "--defs", DefsPath()});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, text);
    }
}

TEST_F(CliTest, DumpShowsNullForFieldsAShortHeaderLacks) {
    const ordered_json json = Exported("World 2-2 area 3");
    EXPECT_EQ(json["header"].dump(), R"({"timeLimit":300,"startX":null,"startY":null,"tileset":null,)"
                                     R"("bgFar":2,"bgNear":null,"sp":null})");
    ASSERT_EQ(json["objects"].size(), 1u);
    EXPECT_EQ(json["objects"][0]["x"], -1);
    EXPECT_EQ(json["objects"][0]["colour"], "#ffffff");  // no colour line and no sectcolour: white
    EXPECT_EQ(json["objects"][0]["caption"], "(-1,0 1x1) Unknown Tile (9 4)");
    EXPECT_EQ(json["sprites"].dump(), "[]");
}

TEST_F(CliTest, NamesThatAreNotUtf8AreReplacedInTheJson) {
    WriteText(DefsPath(), "[sprites]\r\n94=Caf\xE9\r\n");
    const CliResult result = Run({"dump", RomPath(), "A01_1_bgdat.bin", "--defs", DefsPath()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_THAT(result.Out, HasSubstr("\"(12,5) Caf\xEF\xBF\xBD (94)\""));
}

TEST_F(CliTest, ExportWritesTheDumpToAFileOrStdout) {
    const std::string dumped = Run({"dump", RomPath(), "A01_1_bgdat.bin", "--defs", DefsPath()}).Out;
    const auto outPath = (Dir / "level.json").string();
    const CliResult toFile =
        Run({"export", RomPath(), "A01_1_bgdat.bin", "-o", outPath, "--defs", DefsPath()});
    ASSERT_EQ(toFile.ExitCode, 0) << toFile.Err;
    EXPECT_EQ(toFile.Out, "");
    EXPECT_EQ(ReadText(outPath), dumped);
    EXPECT_EQ(Run({"export", RomPath(), "A01_1_bgdat.bin", "--defs", DefsPath()}).Out, dumped);

    const CliResult overRom =
        Run({"export", RomPath(), "A01_1_bgdat.bin", "-o", RomPath(), "--defs", DefsPath()});
    EXPECT_EQ(overRom.ExitCode, 1);
    EXPECT_EQ(overRom.Err, "Error: The output file \"" + RomPath() + "\" is the ROM itself\n");
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

TEST_F(CliTest, ExportThenImportUnchangedLeavesTheRomByteIdentical) {
    // The far background's copies differ (5, 6, 7); an unchanged field must keep them so.
    for (const std::string level : {"A01_1_bgdat.bin", "B02_3_bgdat.bin"}) {
        SCOPED_TRACE(level);
        const auto jsonPath = (Dir / "level.json").string();
        ASSERT_EQ(Run({"export", RomPath(), level, "-o", jsonPath, "--defs", DefsPath()}).ExitCode, 0);
        const CliResult fromFile = Run({"import", RomPath(), level, jsonPath, "--defs", DefsPath()});
        ASSERT_EQ(fromFile.ExitCode, 0) << fromFile.Err;
        const CliResult fromStdin = Run({"import", RomPath(), level, "-", "--defs", DefsPath()}, jsonPath);
        ASSERT_EQ(fromStdin.ExitCode, 0) << fromStdin.Err;
        EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
    }
}

TEST_F(CliTest, ImportWritesExactlyTheChangedBytes) {
    ordered_json json = Exported("A01_1_bgdat.bin");
    json["objects"][0]["x"] = -1;
    json["objects"][2]["tile1"] = 7;
    json["objects"][2]["caption"] = "ignored";
    json["objects"][2]["colour"] = "ignored";
    json["sprites"][0]["x"] = 300;
    json["sprites"][1]["other"] = "01 02 03 04 05 FE";
    json["header"]["tileset"] = 9;     // two copies
    json["header"]["bgFar"] = 8;       // three copies, unequal before
    json["header"]["startY"] = 4.53;   // 72.48 sixteenths, stored as 72
    json["header"]["startX"] = 12.53;  // 200.48 rounds to the stored 200: unchanged
    json["level"] = "ignored";
    json["spriteBlockOffset"] = 0;
    json["objectFile"] = nullptr;

    const CliResult result = Import("A01_1_bgdat.bin", json);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "Successfully saved level A01_1_bgdat.bin with 3 objects and 2 enemies/sprites!\n");
    EXPECT_EQ(result.Err, "");

    std::vector<std::uint8_t> expected = Built.Image;
    const std::size_t objects = Start("course/A01_1_bgdat.bin");
    const std::size_t header = Start("course/A01_1.bin");
    Put16(expected, objects + 2, 0xFFFF);
    expected[objects + 20] = 7;
    Put16(expected, header + SpriteBlock + 2, 300);
    for (std::size_t k = 0; k < 6; ++k) {
        expected[header + SpriteBlock + 12 + 6 + k] = static_cast<std::uint8_t>(k == 5 ? 0xFE : k + 1);
    }
    Put16(expected, header + 124, 9);
    Put16(expected, header + 192, 9);
    for (const std::size_t offset : {118, 170, 172}) Put16(expected, header + offset, 8);
    Put16(expected, header + 230, 72);
    EXPECT_EQ(ReadFileBytes(RomPath()), expected);
}

TEST_F(CliTest, ImportRefusesBadValuesAndWritesNothing) {
    struct Case {
        std::string Level;
        std::function<void(ordered_json&)> Change;
        std::string Message;
    };
    const std::string full = "A01_1_bgdat.bin";
    const std::string hexPairs = "must be six upper-case hex pairs like \"00 0A FF 10 00 01\"";
    const std::vector<Case> cases = {
        {full, [](ordered_json& j) { j["objects"].erase(2); },
         "objects: the file has 2 objects but the level has 3 (import cannot add or remove any)"},
        {full, [](ordered_json& j) { j["sprites"].push_back(j["sprites"][0]); },
         "sprites: the file has 3 sprites but the level has 2 (import cannot add or remove any)"},
        {full, [](ordered_json& j) { j["objects"][2]["tile1"] = 300; },
         "object 3: tile1 must be a whole number from 0 to 255, not 300"},
        {full, [](ordered_json& j) { j["objects"][0]["tile2"] = -1; },
         "object 1: tile2 must be a whole number from 0 to 255, not -1"},
        {full, [](ordered_json& j) { j["objects"][1]["x"] = 32768; },
         "object 2: x must be a whole number from -32768 to 32767, not 32768"},
        {full, [](ordered_json& j) { j["objects"][1]["height"] = -32769; },
         "object 2: height must be a whole number from -32768 to 32767, not -32769"},
        {full, [](ordered_json& j) { j["objects"][0]["width"] = 2.5; },
         "object 1: width must be a whole number from -32768 to 32767, not 2.5"},
        {full, [](ordered_json& j) { j["objects"][0]["y"] = "3"; },
         "object 1: y must be a whole number from -32768 to 32767, not \"3\""},
        {full, [](ordered_json& j) { j["objects"][1].erase("tile2"); }, "object 2: tile2 is missing"},
        {full, [](ordered_json& j) { j["sprites"][1]["type"] = 40000; },
         "sprite 2: type must be a whole number from -32768 to 32767, not 40000"},
        {full, [](ordered_json& j) { j["sprites"][0].erase("y"); }, "sprite 1: y is missing"},
        // A valid change before the bad value must not be written either.
        {full,
         [](ordered_json& j) {
             j["objects"][0]["x"] = 50;
             j["header"]["sp"] = 9;
             j["sprites"][1]["other"] = "00 0a ff 10 00 01";
         },
         "sprite 2: other " + hexPairs},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "00 0A FF 10 00"; },
         "sprite 1: other " + hexPairs},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "00  0A FF 10 00 01"; },
         "sprite 1: other " + hexPairs},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "00 0A FF 10 00 01 "; },
         "sprite 1: other " + hexPairs},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "000 A FF 10 00 01"; },
         "sprite 1: other " + hexPairs},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = 5; }, "sprite 1: other " + hexPairs},
        {full, [](ordered_json& j) { j["header"]["timeLimit"] = 65536; },
         "header: timeLimit must be a number from 0 to 65535, not 65536"},
        {full, [](ordered_json& j) { j["header"]["sp"] = -1; },
         "header: sp must be a number from 0 to 65535, not -1"},
        {full, [](ordered_json& j) { j["header"]["startX"] = 4095.97; },
         "header: startX must be a number from 0 to 4095.9375 (the position is stored in sixteenths), not "
         "4095.97"},
        {full, [](ordered_json& j) { j["header"]["tileset"] = nullptr; },
         "header: tileset must be a number from 0 to 65535, not null"},
        {full, [](ordered_json& j) { j["header"].erase("bgNear"); }, "header: bgNear is missing"},
        {"B02_3_bgdat.bin", [](ordered_json& j) { j["header"]["startX"] = 1; },
         "header: startX must be null, since the level's header is too short to hold it, not 1"},
        {full, [](ordered_json& j) { j = ordered_json::array(); },
         "the file must hold a JSON object like the one dump prints, not an array"},
        {full, [](ordered_json& j) { j["objects"][1] = 4; }, "object 2 must be an object, not 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        ordered_json json = Exported(c.Level);
        c.Change(json);
        const CliResult result = Import(c.Level, json);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, "Error: " + c.Message + "\n");
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
    }
}

TEST_F(CliTest, ImportRefusesAFileThatIsNotJson) {
    const auto path = (Dir / "broken.json").string();
    WriteText(path, "{\"objects\": [");
    const CliResult result = Run({"import", RomPath(), "A01_1_bgdat.bin", path, "--defs", DefsPath()});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_THAT(result.Err, StartsWith("Error: The file \"" + path + "\" is not valid JSON: "));
    EXPECT_EQ(result.Err.find('\n'), result.Err.size() - 1);

    const CliResult missing =
        Run({"import", RomPath(), "A01_1_bgdat.bin", (Dir / "none.json").string(), "--defs", DefsPath()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Err, "Error: The file \"" + (Dir / "none.json").string() + "\" could not be read\n");
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

TEST_F(CliTest, ErrorsExitWithOneLineOnStderr) {
    const std::string missingRom = (Dir / "missing.nds").string();
    const auto shortRom = (Dir / "short.nds").string();
    WriteFileBytes(shortRom, std::vector<std::uint8_t>(16, 0));
    RomFolder headless;
    headless.AddFolder("course").AddFile("C01_1_bgdat.bin", {0xFF, 0xFF});
    const auto headlessRom = (Dir / "headless.nds").string();
    WriteFileBytes(headlessRom, BuildRom(headless).Image);

    struct Case {
        std::vector<std::string> Args;
        std::string Err;  // the whole of stderr, or its start when StartOnly
        bool StartOnly = false;
    };
    const std::vector<Case> cases = {
        {{"files", missingRom}, "Error: The ROM wasn't found!\n"},
        {{"levels", missingRom}, "Error: The ROM wasn't found!\n"},
        {{"dump", missingRom, "A01_1_bgdat.bin", "--defs", DefsPath()}, "Error: The ROM wasn't found!\n"},
        {{"import", missingRom, "A01_1_bgdat.bin", DefsPath(), "--defs", DefsPath()},
         "Error: The ROM wasn't found!\n"},
        {{"files", shortRom}, "Error: An error #3 occured while loading the ROM: ", true},
        {{"dump", headlessRom, "World 3-1 area 1", "--defs", DefsPath()},
         std::string("Error: ") + HeaderFileMissingMessage + "\n"},
        {{"dump", RomPath(), "A01_1.bin", "--defs", DefsPath()},
         "Error: The ROM has no level \"A01_1.bin\" (give an object file name like A01_1_bgdat.bin or a name "
         "like "
         "\"World 1-1 area 1\")\n"},
        {{"dump", RomPath(), "A01_1_bgdat.bin", "--defs", (Dir / "none.ini").string()},
         "Error: The definitions file \"" + (Dir / "none.ini").string() + "\" wasn't found!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front() + " " + c.Args[1]);
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        if (c.StartOnly) {
            EXPECT_THAT(result.Err, StartsWith(c.Err));
            EXPECT_EQ(result.Err.find('\n'), result.Err.size() - 1) << "one line only";
        } else {
            EXPECT_EQ(result.Err, c.Err);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Dir / "none.ini")) << "a missing --defs file must not be created";
}

TEST_F(CliTest, WrongUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"files"},
        {"files", RomPath(), "extra"},
        {"dump", RomPath()},
        {"import", RomPath(), "A01_1_bgdat.bin"},
        {"export", RomPath(), "A01_1_bgdat.bin", "--bogus"},
        {"levels", RomPath(), "--defs"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args.front());
        const CliResult result = Run(args);
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_NE(result.Err, "");
        EXPECT_EQ(result.Out, "");
    }
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

}  // namespace
}  // namespace tessary
