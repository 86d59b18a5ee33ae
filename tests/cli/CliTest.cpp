// End-to-end tests of tessary-cli: the built program is run on ROMs built here with the ROM builder,
// and its output, exit code and the ROM's bytes afterwards are checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PngPicture.h"
#include "Version.h"
#include "core/gfx/Graphics.h"
#include "core/level/AreaRecords.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "core/view/LevelView.h"
#include "lz77/Lz77Encoder.h"
#include "rombuilder/RomBuilder.h"
#include "support/AreaFiles.h"
#include "support/CliRun.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::CliResult;
using testing::ReadText;
using testing::ShellQuoted;

using nlohmann::ordered_json;
using ::testing::HasSubstr;
using testing::KeptContents;
using testing::PngPicture;
using testing::ReadPng;
using ::testing::StartsWith;
using tools::BuildRom;
using tools::BuiltRom;
using tools::ReadFileBytes;
using tools::RomBuildOptions;
using tools::RomFolder;
using tools::WriteFileBytes;

// Runs the built tool as a separate process on small ROM images and checks stdout, stderr, exit
// code and the bytes on disk. Helpers compose header, object and graphics files, FixtureTree
// arranges them in folders, and SetUp builds that tree into an image and keeps its layout in
// Built, from which tests take offsets and the untouched bytes. For a reference result, tests open
// the same ROM in this process through Open or patch a copy of Built.Image. UseAreaRecords
// replaces the ROM and Built together, so it must run before anything that reads either.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Stores the low 16 bits with the low byte first: 300 (0x012C) becomes 2C 01. Higher bits are
// dropped, so a negative number has its two's complement form in the file. The checked at() throws
// if either byte would fall outside the vector.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Type, x and y take two bytes each at offsets 0, 2 and 4, and the other bytes follow. With the
// six that callers pass, a record is 12 bytes long, the stride that
// ImportWritesExactlyTheChangedBytes counts with.
std::vector<std::uint8_t> SpriteRecord(int type, int x, int y, std::vector<std::uint8_t> other) {
    std::vector<std::uint8_t> record(6);
    Put16(record, 0, type);
    Put16(record, 2, x);
    Put16(record, 4, y);
    record.insert(record.end(), other.begin(), other.end());
    return record;
}

// Appends the parts in order without padding, so a part's offset is the sum of the sizes before
// it.
std::vector<std::uint8_t> Joined(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// Two levels: A01_1 with a full header (the far background's copies deliberately unequal), three
// objects and two sprites; B02_3 with a 120-byte header that holds only the time limit and the far
// background, one object at x = -1 and no sprites.
constexpr std::size_t SpriteBlock = 256;

// The header area is exactly SpriteBlock bytes long and the sprites are appended behind it, so the
// offset written into it is right only as long as nothing is added in between.
std::vector<std::uint8_t> FullHeader() {
    std::vector<std::uint8_t> header(SpriteBlock, 0);
    // Sets only where the sprites start. The size kept for that block stays 0, which is why the
    // import tests can move and edit this level's sprites but are refused when they add or remove
    // one.
    Put16(header, SpriteBlockOffsetPosition, SpriteBlock);
    // The values from here to offset 242 are the ones the dump test expects: time limit 400, far
    // background 5 from the first of its three copies, tileset 3 in two copies, near background 2
    // in three, and 1 for S.P.
    Put16(header, 116, 400);
    Put16(header, 118, 5);
    Put16(header, 170, 6);
    Put16(header, 172, 7);
    Put16(header, 124, 3);
    Put16(header, 192, 3);
    Put16(header, 130, 2);
    Put16(header, 210, 2);
    Put16(header, 212, 2);
    // Start positions are stored in sixteenths: 200 / 16 = 12.5 for X, and the 352 on the next
    // line is 22 for Y.
    Put16(header, 228, 200);
    Put16(header, 230, 352);
    Put16(header, 242, 1);
    // Two records of 12 bytes and an end record of 4 that begins with FF FF, 28 bytes in all. The
    // reader stops at a type of FFFF, so the end record has to come last.
    const auto sprites = Joined({SpriteRecord(94, 12, 5, {0x00, 0x0A, 0xFF, 0x10, 0x00, 0x01}),
                                 SpriteRecord(7, 3, 23, {0, 0, 0, 0, 0, 0}),
                                 {0xFF, 0xFF, 0, 0}});
    header.insert(header.end(), sprites.begin(), sprites.end());
    return header;
}

// The file stops at byte 120, right behind the far background at 118. The start position, tileset,
// near background and S.P. lie beyond that, and the dump shows them as null.
std::vector<std::uint8_t> ShortHeader() {
    std::vector<std::uint8_t> header(120, 0);
    Put16(header, SpriteBlockOffsetPosition, 60);
    // An end mark at the very start of the sprite block gives an empty list. Bytes 60 and 61 also
    // fall into the size of block table entry 7 (7 * 8 + 4 = 60), so that entry claims 65,535
    // bytes and the table counts as inconsistent; a refusal message further down quotes this
    // number.
    Put16(header, 60, 0xFFFF);
    Put16(header, 116, 300);
    Put16(header, 118, 2);
    return header;
}

// The graphics files of both block sets, small but whole: palettes and tile sheets of distinct
// colours, a 768-block Jyotyu block map with every flip, and nine object definitions per set of
// one to three rows.
void AddGraphicsFiles(RomFolder& folder) {
    // Fills a buffer by calling the given function with each byte index, then packs it as LZ77.
    // The block map and the object definitions are added without this step, so only palettes and
    // tiles are compressed.
    const auto compressed = [](std::size_t size, const std::function<std::uint8_t(std::size_t)>& byte) {
        std::vector<std::uint8_t> data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = byte(i);
        return tools::CompressLZ77(data);
    };
    // Makes 512 colours of 15 bits, two bytes each, low byte first. With step 37 the first are 7
    // and 44, stored as 07 00 2C 00. An odd step shares no factor with 0x8000, so the 512 values
    // do not repeat; an even one could bring repeats.
    const auto palette = [&](unsigned step) {
        return compressed(1024, [step](std::size_t i) {
            const unsigned colour = (static_cast<unsigned>(i / 2) * step + 7) & 0x7FFF;
            return static_cast<std::uint8_t>(i % 2 == 0 ? colour & 0xFF : colour >> 8);
        });
    };
    // Four entries of two bytes for each block make 768 * 4 * 2 = 6144 bytes. The first byte is a
    // tile number, kept below 192, which is the 12288 bytes of Jyotyu tiles divided by 64; the
    // second carries the flips in bits 2 and 3, and (n + k) % 4 gives each block all four
    // combinations.
    std::vector<std::uint8_t> blockMap;
    for (int n = 0; n < 768; ++n) {
        for (int k = 0; k < 4; ++k) {
            blockMap.push_back(static_cast<std::uint8_t>((n * 4 + k) % 192));
            blockMap.push_back(static_cast<std::uint8_t>(((n + k) % 4) << 2));
        }
    }
    // Definition n has n % 3 + 1 rows, and a row has (n + row) % 4 + 1 entries of three bytes. FE
    // closes a row and FF closes the definition, so both marks are needed for a reader to find the
    // next one. Definition 1 starts with blocks 11 and 12, which is what the objconv test expects
    // to see.
    const auto definitions = [](int blocks) {
        std::vector<std::uint8_t> bytes;
        for (int n = 0; n < 9; ++n) {
            for (int row = 0; row <= n % 3; ++row) {
                for (int column = 0; column <= (n + row) % 4; ++column) {
                    // The largest number reached is 8 * 11 + 2 * 5 + 2 = 100, below both limits
                    // passed in, so the remainder changes nothing at present. It keeps the numbers
                    // in range if the loops grow.
                    bytes.insert(bytes.end(),
                                 {0, static_cast<std::uint8_t>((n * 11 + row * 5 + column) % blocks), 1});
                }
                bytes.push_back(0xFE);
            }
            bytes.push_back(0xFF);
        }
        return bytes;
    };
    folder.AddFile(JyotyuFileNames.Palette, palette(37));
    // The i / 64 term makes the tiles differ. Tile t starts with 193 * t modulo 256, which is
    // different for each of the 192 tiles; with i * 7 alone the start would be 192 * t and the
    // same tiles would come back after four.
    folder.AddFile(JyotyuFileNames.Tiles, compressed(12288, [](std::size_t i) {
                       return static_cast<std::uint8_t>(i * 7 + i / 64);
                   }));
    folder.AddFile(JyotyuFileNames.BlockMap, blockMap);
    folder.AddFile(JyotyuFileNames.ObjectDefinitions, definitions(200));
    // A different step from the Jyotyu palette's gives the two sets different colours, so a
    // picture drawn with the wrong palette does not match by chance.
    folder.AddFile(LevelFileNames.Palette, palette(101));
    folder.AddFile(LevelFileNames.Tiles,
                   compressed(28672, [](std::size_t i) { return static_cast<std::uint8_t>(i * 13 + 5); }));
    folder.AddFile(LevelFileNames.BlockMap, blockMap);
    folder.AddFile(LevelFileNames.ObjectDefinitions, definitions(112));
}

// A01_1's header with every block of the area's records, laid out as the game's: the settings,
// a camera, the three background records, two entrances (a pipe up, and a type without a name),
// two views, two zones (their block ending in 3 bytes that are no record), two paths of 2 and 1
// nodes, a progress path of 2 and a sprite set; the sprites and the seven header fields as
// FullHeader's but S.P.
std::vector<std::uint8_t> AreaRecordsHeader() {
    using testing::PatternRecords;
    // One vector per block, indexed by the block's number in the header's table. The order of the
    // assignments below does not matter, but the index does: tests look up block 5 for the
    // entrances, for example.
    std::array<std::vector<std::uint8_t>, 14> blocks;
    blocks[0] = PatternRecords(1, 0x20, 0x10);
    blocks[1] = PatternRecords(1, 0x18, 0x20);
    for (std::size_t block = 2; block <= 4; ++block)
        blocks[block] = PatternRecords(1, 0x14, static_cast<std::uint8_t>(block * 0x10 + 0x10));
    blocks[5] = PatternRecords(2, 0x14, 0x60);
    // Byte 14 of an entrance record is its type. This is the second record, 0x14 bytes in, and 200
    // has no name, so the dump has to print the number itself.
    blocks[5][0x14 + 14] = 200;
    blocks[7] = PatternRecords(2, 0x10, 0x70);
    blocks[8] = PatternRecords(2, 0x0C, 0x80);
    // Two zones fill 24 bytes, and these three cannot form a third record of 12. The dump must
    // still count two zones, and an unchanged import must keep the stray bytes.
    blocks[8].insert(blocks[8].end(), {0xE1, 0xE2, 0xE3});
    // Id 3, first node 0, node count 2; the bytes AB, CD and EF between them belong to no named
    // field.
    blocks[9] = {3, 0xAB, 0, 0, 2, 0, 0xCD, 0xEF};
    // Two path records of eight bytes. The first uses nodes 0 and 1, the second begins at node 2
    // and has one, so the node block below must hold exactly three records. The bytes 11, 22 and
    // 33 of the first reappear in the dump as its other bytes.
    blocks[10] = {1, 0x11, 0, 0, 2, 0, 0x22, 0x33, 2, 0x44, 2, 0, 1, 0, 0x55, 0x66};
    blocks[11] = PatternRecords(3, 0x10, 0xB0);
    blocks[12] = PatternRecords(2, 0x10, 0xC0);
    blocks[13] = PatternRecords(1, 0x10, 0xD0);
    blocks[6] = testing::SpriteBlock(
        {{94, 12, 5, {0x00, 0x0A, 0xFF, 0x10, 0x00, 0x01}}, {7, 3, 23, {0, 0, 0, 0, 0, 0}}});
    AreaHeader header(testing::AreaHeaderFile(blocks));
    // The values stand in the order of HeaderFieldDefs: time limit, start X and Y, tileset, far
    // background, near background, S.P. A change to that table's order or length must be followed
    // here.
    const double fields[] = {400, 12.5, 22, 3, 5, 2, 3};  // S.P. is entrance 1's type
    // Runs after the blocks are laid out because these fields are copies of values inside the
    // records. Writing start X as 12.5 puts 200 into the first entrance's x, which the dump test
    // then finds there.
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i)
        WriteHeaderField(header, HeaderFieldDefs[i].Field, fields[i]);
    return header.Bytes();
}

// The order of the calls fixes the file ids. With ids starting at 2, readme.txt gets index 3, the
// object file of A01_1 index 4 and its header 5, numbers that several tests spell out. Add new
// files behind the existing ones.
RomFolder FixtureTree(const std::vector<std::uint8_t>& areaHeader = FullHeader()) {
    RomFolder root;
    root.AddFile("readme.txt", {'h', 'i'});
    RomFolder& course = root.AddFolder("course");
    // Each object is given as tile type 1, tile type 2, x, y, width and height. In the file this
    // takes 10 bytes: one for each tile type and two for each of the rest.
    course.AddFile("A01_1_bgdat.bin",
                   testing::ObjectFile({{0, 0, 0, 24, 20, 3}, {5, 0, 10, 20, 2, 4}, {3, 1, 300, 5, 1, 1}}));
    course.AddFile("A01_1.bin", areaHeader);
    // The position 0xFFFF is read back as a signed number, so the dump shows x as -1.
    course.AddFile("B02_3_bgdat.bin", testing::ObjectFile({{9, 4, 0xFFFF, 0, 1, 1}}));
    course.AddFile("B02_3.bin", ShortHeader());
    root.AddFolder("enemy").AddFile("walker.bin", {1, 2, 3, 4, 5});
    AddGraphicsFiles(root.AddFolder("graphics"));
    return root;
}

// The section number is tile type 2 and the key is tile type 1. Object (0 0) takes the section's
// colour 2, (5 0) its own colour 10, and (3 1) has colour 12 but no name, so its caption says
// Unknown Tile. Nothing here covers (9 4) or sprite type 7, which leaves them for the fallback
// checks.
constexpr const char* FixtureDefinitions =
    "[0]\r\nsectcolour=2\r\n0=Ground\r\n5=Pipe\r\n5colour=10\r\n[1]\r\n3colour=12\r\n[sprites]\r\n94="
    "Walker\r\n";

// Each test gets a folder of its own with test.nds and objdef.ini in it. The program changes the
// ROM on disk only, while Built keeps what was last built, so comparing the two shows whether a
// command wrote anything.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        RomBuildOptions options;
        options.FirstFileId = 2;  // two unnamed overlay ids before the first named file
        Built = BuildRom(FixtureTree(), options);
        WriteFileBytes(RomPath(), Built.Image);
        WriteText(DefsPath(), FixtureDefinitions);
    }

    // A01_1 with AreaRecordsHeader's blocks of the area's records.
    void UseAreaRecords() {
        RomBuildOptions options;
        // The same first id as in SetUp, so the file indexes stay the same with either header.
        options.FirstFileId = 2;
        Built = BuildRom(FixtureTree(AreaRecordsHeader()), options);
        WriteFileBytes(RomPath(), Built.Image);
    }

    // The header file of A01_1 as the ROM holds it now.
    std::vector<std::uint8_t> SavedHeader() const {
        // Reads the file again on each call and finds the header through the ROM's tables, so it
        // also works after an import has made the header longer or moved it.
        return Open("A01_1_bgdat.bin", "World 1-1 area 1")->TheLevel.HeaderBytes.Bytes();
    }

    std::string RomPath() const { return (Dir / "test.nds").string(); }
    std::string DefsPath() const { return (Dir / "objdef.ini").string(); }

    // The exit code, stdout and stderr come back separately, which lets the tests insist that a
    // message went to the right stream. The second argument names a file to be fed in as standard
    // input.
    CliResult Run(const std::vector<std::string>& args, const std::string& stdinPath = "") const {
        return testing::RunProgram(TESSARY_CLI_PATH, args, Dir.Path(), stdinPath);
    }

    // The level's JSON as export writes it, for the import tests to change.
    ordered_json Exported(const std::string& level) const {
        const CliResult result = Run({"dump", RomPath(), level, "--defs", DefsPath()});
        // An ASSERT cannot be used here because the method returns a value. After a failed dump
        // the parse below throws on the missing JSON, which fails the test as well.
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        return ordered_json::parse(result.Out);
    }

    // The JSON goes to import.json in the test folder, a name that matters because one of the
    // expected refusals quotes the path. A second call overwrites the first call's file.
    CliResult Import(const std::string& level, const ordered_json& json) const {
        const auto path = (Dir / "import.json").string();
        WriteText(path, json.dump(2));
        return Run({"import", RomPath(), level, path, "--defs", DefsPath()});
    }

    // The offset is the one from building the image. It no longer holds for a file that an import
    // has moved to the end of the ROM.
    std::uint32_t Start(const std::string& path) const { return Built.Find(path).StartOffset; }

    // The ROM as the editor opens it, for pictures made in this process to compare with.
    struct Opened {
        Rom TheRom;
        Level TheLevel;
        Graphics Gfx;
    };
    std::unique_ptr<Opened> Open(const std::string& objectFile, const std::string& name) const {
        auto opened = std::make_unique<Opened>();
        // The ROM comes first because the level and the graphics are both read from its tables. A
        // RomFiles index is the file id plus 1, hence the addition below.
        LoadRomFileSystem(opened->TheRom, RomPath());
        Definitions defs(DefsPath());
        LoadLevel(opened->TheLevel, opened->TheRom, defs,
                  static_cast<std::int32_t>(Built.Find("course/" + objectFile).FileId + 1), name);
        LoadGraphics(opened->Gfx, opened->TheRom);
        return opened;
    }

    testing::TempDir Dir;
    // The image together with each file's path, id and offsets, in the order they were placed.
    BuiltRom Built;
};

TEST_F(CliTest, FilesListsEveryNamedFileInIndexOrder) {
    const CliResult result = Run({"files", RomPath()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string expected;
    for (const auto& file : Built.Files) {
        // For a file in the root rfind finds no slash and returns npos; adding 1 wraps to 0, so
        // the whole path is taken as the name.
        const std::string name = file.Path.substr(file.Path.rfind('/') + 1);
        expected += std::to_string(file.FileId + 1) + "\t" + name + "\t" + std::to_string(file.StartOffset) +
                    "\t" + std::to_string(file.EndOffset) + "\n";
    }
    EXPECT_EQ(result.Out, expected);
    // The unnamed overlay ids 0 and 1 are not listed; the root's file comes first, at index 3.
    EXPECT_THAT(result.Out, StartsWith("3\treadme.txt\t"));
    EXPECT_EQ(result.Err, "");
}

// Names may hold any byte: control bytes and the backslash are escaped, so that every entry stays
// on one line, nothing reaches the terminal as a control sequence, and no two names print alike.
TEST_F(CliTest, FilesEscapesControlBytesInNames) {
    RomFolder root;
    // Each pair is the raw name and the text expected on screen. A name with a real tab prints as
    // backslash and t, while a name holding those two characters prints with the backslash
    // doubled, so the two stay apart. The name with a zero byte needs its length given, or the
    // string would end there. Bytes from 0x80 up pass unchanged, as the last pair shows.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"tab\there.bin", "tab\\there.bin"},
        {"line\nfeed.bin", "line\\nfeed.bin"},
        {"carriage\r.bin", "carriage\\r.bin"},
        {"esc\x1B[31m.bin", "esc\\x1B[31m.bin"},
        {std::string("nul\0.bin", 8), "nul\\x00.bin"},
        {"bell\x07\x1F.bin", "bell\\x07\\x1F.bin"},
        {"del\x7F.bin", "del\\x7F.bin"},
        {"back\\slash.bin", "back\\\\slash.bin"},
        {"back\\tslash.bin", "back\\\\tslash.bin"},
        {"caf\xC3\xA9 ~.bin", "caf\xC3\xA9 ~.bin"},
    };
    for (const auto& [name, shown] : names) root.AddFile(name, {1, 2});
    const BuiltRom built = BuildRom(root);
    const std::string path = (Dir / "names.nds").string();
    WriteFileBytes(path, built.Image);

    const CliResult result = Run({"files", path});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string expected;
    for (std::size_t n = 0; n < names.size(); ++n) {
        // Matches names to files by position, which holds because the names are the only files and
        // sit in one folder in the order they were added.
        const BuiltRom::Placed& file = built.Files[n];
        expected += std::to_string(file.FileId + 1) + "\t" + names[n].second + "\t" +
                    std::to_string(file.StartOffset) + "\t" + std::to_string(file.EndOffset) + "\n";
    }
    EXPECT_EQ(result.Out, expected);
}

TEST_F(CliTest, LevelsListsTheLevelAreasThenTheirCount) {
    // The letter gives the world: B02_3 is World 2-2 area 3. The indexes 4 and 6 skip the header
    // files between the object files, and the graphics files are not counted as levels either.
    const CliResult result = Run({"levels", RomPath()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "4\tA01_1_bgdat.bin\tWorld 1-1 area 1\n"
              "6\tB02_3_bgdat.bin\tWorld 2-2 area 3\n"
              "2 levels found\n");
}

TEST_F(CliTest, DumpPrintsTheLevelAsJson) {
    // The program's output is compared as text, so key order, indentation, number format and the
    // final line feed all count. The file offsets depend on how the builder lays out the image and
    // are filled in through the four marks.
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
    // Replaces the first place where the mark occurs, and each mark occurs once. If one were
    // missing, find would return npos and replace would throw.
    const auto substitute = [&](const std::string& mark, std::uint32_t value) {
        text.replace(text.find(mark), mark.size(), std::to_string(value));
    };
    substitute("@OS@", Built.Find("course/A01_1_bgdat.bin").StartOffset);
    substitute("@OE@", Built.Find("course/A01_1_bgdat.bin").EndOffset);
    substitute("@HS@", Built.Find("course/A01_1.bin").StartOffset);
    substitute("@HE@", Built.Find("course/A01_1.bin").EndOffset);

    // A level can be asked for by its object file name or by its displayed name, and both have to
    // lead to the same document.
    for (const std::string level : {"A01_1_bgdat.bin", "World 1-1 area 1"}) {
        SCOPED_TRACE(level);
        const CliResult result = Run({"dump", RomPath(), level, "--defs", DefsPath()});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, text);
    }
}

TEST_F(CliTest, DumpShowsNullForFieldsAShortHeaderLacks) {
    const ordered_json json = Exported("World 2-2 area 3");
    // Comparing the compact text checks the order of the keys and that the fields beyond the
    // header's end are present as null, not left out.
    EXPECT_EQ(json["header"].dump(), R"({"timeLimit":300,"startX":null,"startY":null,"tileset":null,)"
                                     R"("bgFar":2,"bgNear":null,"sp":null})");
    ASSERT_EQ(json["objects"].size(), 1u);
    EXPECT_EQ(json["objects"][0]["x"], -1);
    EXPECT_EQ(json["objects"][0]["colour"], "#ffffff");  // no colour line and no sectcolour: white
    EXPECT_EQ(json["objects"][0]["caption"], "(-1,0 1x1) Unknown Tile (9 4)");
    EXPECT_EQ(json["sprites"].dump(), "[]");
}

TEST_F(CliTest, NamesThatAreNotUtf8AreReplacedInTheJson) {
    // The single byte E9 does not begin a valid UTF-8 sequence here. JSON has to be UTF-8, so the
    // dump puts the replacement character U+FFFD in its place, the bytes EF BF BD.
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

    // Without this refusal the export would replace the ROM with JSON text. The byte comparison
    // below shows that the check comes before the output is opened for writing.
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
        // A dash in place of the file name makes import read the JSON from standard input, which
        // here is fed from the same file.
        const CliResult fromStdin = Run({"import", RomPath(), level, "-", "--defs", DefsPath()}, jsonPath);
        ASSERT_EQ(fromStdin.ExitCode, 0) << fromStdin.Err;
        EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
        // Nothing changed, so nothing was written: no backup, and the import says so.
        EXPECT_EQ(fromFile.Out, "Nothing to save: the level is unchanged.\n");
        // A save makes its backup in this folder, so its absence shows that import stopped before
        // the saving step and did not just write equal bytes.
        EXPECT_FALSE(std::filesystem::exists(RomPath() + ".backups"));
    }
}

// Two imports into one ROM at the same moment: each holds the ROM's lock from reading it to the end
// of its save, so both changes are kept.
TEST_F(CliTest, ImportsAtTheSameMomentKeepBothChanges) {
    // Both exports are taken before either import starts, so neither JSON knows about the other's
    // change.
    ordered_json first = Exported("A01_1_bgdat.bin");
    first["objects"][0]["x"] = 77;
    ordered_json second = Exported("B02_3_bgdat.bin");
    second["objects"][0]["x"] = 88;
    const auto firstPath = (Dir / "first.json").string(), secondPath = (Dir / "second.json").string();
    WriteText(firstPath, first.dump());
    WriteText(secondPath, second.dump());
    // Whether the two processes really overlap depends on their timing, so several rounds give a
    // locking mistake more chances to show. Each starts from the original image, or the values of
    // the round before would hide a lost change.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        WriteFileBytes(RomPath(), Built.Image);
        // The subshell starts both imports in the background and waits for them. Called without
        // arguments, wait returns 0 whatever the imports returned, so the status only says that
        // the shell ran; the two values read back afterwards show that the saves worked.
        const std::string import = ShellQuoted(TESSARY_CLI_PATH) + " import " + ShellQuoted(RomPath());
        const std::string command = "(" + import + " A01_1_bgdat.bin " + ShellQuoted(firstPath) +
                                    " --no-backup --defs " + ShellQuoted(DefsPath()) + " & " + import +
                                    " B02_3_bgdat.bin " + ShellQuoted(secondPath) + " --no-backup --defs " +
                                    ShellQuoted(DefsPath()) + " & wait) >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(Exported("A01_1_bgdat.bin")["objects"][0]["x"], 77);
        EXPECT_EQ(Exported("B02_3_bgdat.bin")["objects"][0]["x"], 88);
    }
}

TEST_F(CliTest, ImportNamesNoBackupWhenTheBackupFails) {
    ordered_json json = Exported("A01_1_bgdat.bin");
    json["objects"][0]["x"] = 5;
    // A plain file with the folder's name makes it impossible to create the folder, whatever
    // rights the tests run with.
    WriteFileBytes(RomPath() + ".backups", {1});  // a file where the backup folder goes
    const CliResult result = Import("A01_1_bgdat.bin", json);
    EXPECT_EQ(result.ExitCode, 1);
    // The message has to name the option that saves without a backup. The unchanged bytes below
    // show that the backup is made before the ROM is touched.
    EXPECT_THAT(result.Err, HasSubstr("--no-backup"));
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

TEST_F(CliTest, ImportWritesExactlyTheChangedBytes) {
    // Starts from a full export because import needs the whole document. The changes below cover
    // the three kinds of records and also keys that import does not take over, such as caption,
    // colour, level and the file entries.
    ordered_json json = Exported("A01_1_bgdat.bin");
    json["objects"][0]["x"] = -1;  // positions off the grid: the import takes what the file can hold
    json["objects"][1]["y"] = 9999;
    json["objects"][2]["tile1"] = 7;
    json["objects"][2]["caption"] = "ignored";
    json["objects"][2]["colour"] = "ignored";
    json["sprites"][0]["x"] = 300;
    json["sprites"][0]["y"] = -5000;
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

    // Takes the original image and patches only the bytes that should differ, so a change anywhere
    // else in the ROM fails the comparison too.
    std::vector<std::uint8_t> expected = Built.Image;
    const std::size_t objects = Start("course/A01_1_bgdat.bin");
    const std::size_t header = Start("course/A01_1.bin");
    // Object records are 10 bytes with x at 2 and y at 4. So the first object's x is at 2, the
    // second's y at 14 and the third's tile type 1 at 20; -1 is stored as FF FF.
    Put16(expected, objects + 2, 0xFFFF);
    Put16(expected, objects + 10 + 4, 9999);
    expected[objects + 20] = 7;
    Put16(expected, header + SpriteBlock + 2, 300);
    // The 16-bit form of -5000 is 65536 - 5000 = 60536, or 0xEC78, stored as 78 EC.
    Put16(expected, header + SpriteBlock + 4, 0x10000 - 5000);
    for (std::size_t k = 0; k < 6; ++k) {
        // The second sprite starts 12 bytes into the block and its other bytes 6 further on. They
        // become 01 to 05 and then FE.
        expected[header + SpriteBlock + 12 + 6 + k] = static_cast<std::uint8_t>(k == 5 ? 0xFE : k + 1);
    }
    Put16(expected, header + 124, 9);
    Put16(expected, header + 192, 9);
    // The copies were 5, 6 and 7. Because the field was changed, all three take the new value,
    // whereas an unchanged field leaves them as they are.
    for (const std::size_t offset : {118, 170, 172}) Put16(expected, header + offset, 8);
    Put16(expected, header + 230, 72);
    EXPECT_EQ(ReadFileBytes(RomPath()), expected);

    // Loaded again, the values off the grid are what the file holds, and an unchanged import of
    // them changes no byte.
    const ordered_json again = Exported("A01_1_bgdat.bin");
    EXPECT_EQ(again["objects"][0]["x"], -1);
    EXPECT_EQ(again["objects"][1]["y"], 9999);
    EXPECT_EQ(again["sprites"][0]["y"], -5000);
    // Values off the editor's grid must survive a second round: import may not round or clamp what
    // it has already stored.
    ASSERT_EQ(Import("A01_1_bgdat.bin", again).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes(RomPath()), expected);
}

// An import with more objects than the object file holds moves that file to the end of the image;
// every other file keeps its bytes and place, and the old ROM is kept as a backup unless told not to.
TEST_F(CliTest, ImportThatAddsObjectsMovesTheObjectFileAndKeepsEveryOtherFile) {
    for (const bool isBackedUp : {true, false}) {
        SCOPED_TRACE(isBackedUp ? "with a backup" : "--no-backup");
        // Both rounds need a fresh ROM and no backup folder. Otherwise the second would start with
        // 43 objects and would find the backup left by the first.
        WriteFileBytes(RomPath(), Built.Image);
        std::filesystem::remove_all(RomPath() + ".backups");
        ordered_json json = Exported("A01_1_bgdat.bin");
        // Adds 40 copies of the first object to the three already there. They differ in x, from 0
        // to 39, so the last one sits at position 42 with x 39, which the check after the import
        // looks at.
        for (int n = 0; n < 40; ++n) {
            ordered_json object = json["objects"][0];
            object["x"] = n;
            object["y"] = 30;
            json["objects"].push_back(object);
        }
        const auto path = (Dir / "import.json").string();
        WriteText(path, json.dump(2));
        std::vector<std::string> args = {"import", RomPath(), "A01_1_bgdat.bin", path, "--defs", DefsPath()};
        if (!isBackedUp) args.emplace_back("--no-backup");
        const CliResult result = Run(args);
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out,
                  "Successfully saved level A01_1_bgdat.bin with 43 objects and 2 enemies/sprites!\n");

        const ordered_json after = Exported("A01_1_bgdat.bin");
        ASSERT_EQ(after["objects"].size(), 43U);
        EXPECT_EQ(after["objects"][42]["x"], 39);
        EXPECT_EQ(after["sprites"], json["sprites"]);
        // The larger file no longer fits in its old place. The start offset has to grow, while the
        // index stays the same, since a move changes the file's table entry and not its id.
        EXPECT_GT(after["objectFile"]["start"].get<std::int64_t>(),
                  json["objectFile"]["start"].get<std::int64_t>());

        // Parses the original image and the saved one in this process, which gives every file's
        // offsets and bytes without relying on the program under test.
        Rom before, now;
        ParseRomFileSystem(before, Built.Image);
        const std::vector<std::uint8_t> image = ReadFileBytes(RomPath());
        ParseRomFileSystem(now, image);
        ASSERT_EQ(now.RomFiles.size(), before.RomFiles.size());
        const std::int32_t moved = after["objectFile"]["index"].get<std::int32_t>();
        // Index 0 belongs to no file. The loop also passes over the file that was moved, and over
        // entries without a name, which hold no bytes to compare.
        for (std::size_t n = 1; n < before.RomFiles.size(); ++n) {
            if (static_cast<std::int32_t>(n) == moved || before.RomFiles[n].Name.empty()) continue;
            SCOPED_TRACE(before.RomFiles[n].Name);
            EXPECT_EQ(now.RomFiles[n].StartOffset, before.RomFiles[n].StartOffset);
            EXPECT_EQ(now.RomFiles[n].EndOffset, before.RomFiles[n].EndOffset);
            EXPECT_EQ(KeptContents(now, n), KeptContents(before, n));
        }
        // Asking is_empty about a missing path would throw, so the existence check has to come
        // first.
        const bool hasBackup = std::filesystem::exists(RomPath() + ".backups") &&
                               !std::filesystem::is_empty(RomPath() + ".backups");
        EXPECT_EQ(hasBackup, isBackedUp);
    }
}

TEST_F(CliTest, ImportRefusesBadValuesAndWritesNothing) {
    // Change edits a fresh export, and Message is the complete error without its leading word and
    // line feed.
    struct Case {
        std::string Level;
        std::function<void(ordered_json&)> Change;
        std::string Message;
    };
    const std::string full = "A01_1_bgdat.bin";
    const std::string hexPairs = "must be six hex pairs like \"00 0A FF 10 00 01\"";
    // Each case breaks one rule, mostly just past a limit: 3277 objects where 3276 are allowed,
    // 32768 and -32769 for 16-bit values, 300 and -1 for a byte. In the sprite messages 24 is two
    // records of 12 bytes and 28 adds the end record of 4. Object and sprite numbers count from 1
    // when a value is out of range, but the JSON paths for missing or mistyped keys count from 0.
    const std::vector<Case> cases = {
        // More items than the level has are added, within the limits and where the header file's
        // block table can follow.
        {full,
         [](ordered_json& j) {
             while (j["objects"].size() < 3277) j["objects"].push_back(j["objects"][0]);
         },
         "The file \"" + (Dir / "import.json").string() +
             "\" cannot be imported: a level holds at most 3,276 objects, and its objects array holds more"},
        {full, [](ordered_json& j) { j["sprites"].push_back(j["sprites"][0]); },
         "The header file A01_1.bin has no block table that can be resized: entry 6 holds 0 bytes, not the "
         "24 "
         "of the sprite records or 28 with their end record; its sprites can be moved and edited but not "
         "added "
         "or removed."},
        {full, [](ordered_json& j) { j["sprites"].erase(0); },
         "The header file A01_1.bin has no block table that can be resized: entry 6 holds 0 bytes, not the "
         "24 "
         "of the sprite records or 28 with their end record; its sprites can be moved and edited but not "
         "added "
         "or removed."},
        {full, [](ordered_json& j) { j.erase("sprites"); }, "the file: sprites is missing"},
        {full, [](ordered_json& j) { j["objects"][2]["tile1"] = 300; },
         "Object 3: Tile type 1 must be a whole number from 0 to 255, not 300."},
        {full, [](ordered_json& j) { j["objects"][0]["tile2"] = -1; },
         "Object 1: Tile type 2 must be a whole number from 0 to 255, not -1."},
        {full, [](ordered_json& j) { j["objects"][1]["x"] = 32768; },
         "Object 2: X position must be a whole number from -32768 to 32767, not 32768."},
        {full, [](ordered_json& j) { j["objects"][1]["height"] = -32769; },
         "Object 2: Height must be a whole number from -32768 to 32767, not -32769."},
        {full, [](ordered_json& j) { j["objects"][0]["width"] = 2.5; },
         "Object 1: Width must be a whole number from -32768 to 32767, not 2.5."},
        {full, [](ordered_json& j) { j["objects"][0]["y"] = "3"; },
         "objects[0]: y must be a number, not \"3\""},
        {full, [](ordered_json& j) { j["objects"][1].erase("tile2"); }, "objects[1]: tile2 is missing"},
        {full, [](ordered_json& j) { j["sprites"][1]["type"] = 40000; },
         "Sprite 2: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end the "
         "level's sprite list, not 40000."},
        // Stored as FF FF, the type -1 would end the sprite block and lose every later sprite.
        {full, [](ordered_json& j) { j["sprites"][0]["type"] = -1; },
         "Sprite 1: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end the "
         "level's sprite list, not -1."},
        {full, [](ordered_json& j) { j["sprites"][0].erase("y"); }, "sprites[0]: y is missing"},
        // A valid change before the bad value must not be written either.
        {full,
         [](ordered_json& j) {
             // Both this and the next change are acceptable by themselves, and the digit g in the
             // third is not. Import therefore has to check the whole document before it writes the
             // first byte.
             j["objects"][0]["x"] = 50;
             j["header"]["sp"] = 9;
             j["sprites"][1]["other"] = "00 0g ff 10 00 01";
         },
         "sprites[1]: other " + hexPairs + ", not \"00 0g ff 10 00 01\""},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "00 0A FF 10 00"; },
         "sprites[0]: other " + hexPairs + ", not \"00 0A FF 10 00\""},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "00  0A FF 10 00 01"; },
         "sprites[0]: other " + hexPairs + ", not \"00  0A FF 10 00 01\""},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "00 0A FF 10 00 01 "; },
         "sprites[0]: other " + hexPairs + ", not \"00 0A FF 10 00 01 \""},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = "000 A FF 10 00 01"; },
         "sprites[0]: other " + hexPairs + ", not \"000 A FF 10 00 01\""},
        {full, [](ordered_json& j) { j["sprites"][0]["other"] = 5; },
         "sprites[0]: other " + hexPairs + ", not 5"},
        {full, [](ordered_json& j) { j["header"]["timeLimit"] = 65536; },
         "Header: Start time limit: 65536 does not fit; the value must lie between 0 and 65535."},
        {full, [](ordered_json& j) { j["header"]["sp"] = -1; },
         "Header: S.P.: -1 does not fit; the value must lie between 0 and 65535."},
        {full, [](ordered_json& j) { j["header"]["startX"] = 4095.97; },
         "Header: Mario's start position (X): 4095.97 does not fit; the value must lie between 0 and "
         "4095.9375."},
        {full, [](ordered_json& j) { j["header"]["tileset"] = nullptr; },
         "header: tileset must be a number, not null"},
        {full, [](ordered_json& j) { j["header"].erase("bgNear"); }, "header: bgNear is missing"},
        {"B02_3_bgdat.bin", [](ordered_json& j) { j["header"]["startX"] = 1; },
         "header: startX must be null, since the level's header is too short to hold it, not 1"},
        {full, [](ordered_json& j) { j = ordered_json::array(); },
         "the file must hold a JSON object like the one dump prints, not an array"},
        {full, [](ordered_json& j) { j["objects"][1] = 4; }, "objects[1] must be an object, not 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        // Each case exports again, so the changes of one never reach the next. The refusals leave
        // the ROM as it was, and the last check of the loop makes sure of that.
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
    // The text after the colon comes from the JSON parser, so only the start is compared.
    EXPECT_THAT(result.Err, StartsWith("Error: The file \"" + path + "\" is not valid JSON: "));
    // The only line feed is the final character, which means the parser's own message may not
    // break the error into several lines.
    EXPECT_EQ(result.Err.find('\n'), result.Err.size() - 1);

    const CliResult missing =
        Run({"import", RomPath(), "A01_1_bgdat.bin", (Dir / "none.json").string(), "--defs", DefsPath()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Err, "Error: The file \"" + (Dir / "none.json").string() + "\" could not be read\n");
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

// The parser would keep the last of two equal keys; import cannot tell which one was meant.
TEST_F(CliTest, ImportRefusesAKeyGivenTwiceInOneObject) {
    // The cases search this text for exact pieces, line feeds and spaces included, so they depend
    // on the indentation of 2.
    const std::string exported = Exported("A01_1_bgdat.bin").dump(2);
    // The export with `added` inserted after (or, with `before`, in front of) the first `where`.
    const auto withText = [&](const std::string& where, const std::string& added, bool before = false) {
        // Works on a copy, so each case adds one key to the same export. It edits text because the
        // JSON type replaces a value when a key is set again and cannot hold a key twice.
        std::string text = exported;
        const std::size_t at = text.find(where);
        EXPECT_NE(at, std::string::npos) << where;
        return text.insert(before ? at : at + where.size(), added);
    };
    // Covers the outermost object, one inside it, one inside an array and a duplicate that comes
    // after other keys. The last case has a line feed in the key, which the message must show in
    // escaped form to stay on one line.
    const struct {
        const char* What;
        std::string Text;
        std::string Key;
    } cases[] = {
        {"at the top", withText("{", "\"level\": \"World 1-1 area 1\","), "\"level\""},
        {"in the header", withText("\"header\": {", "\"timeLimit\": 300,"), "\"timeLimit\""},
        {"in an object of the list", withText("\"objects\": [\n    {", "\"x\": 5,"), "\"x\""},
        {"after other keys", withText("\n  },\n  \"objects\"", ", \"bgFar\": 1", true), "\"bgFar\""},
        {"a key with a line feed", "{\"a\\nb\": 1, \"a\\nb\": 2}", "\"a\\nb\""},
    };
    const auto path = (Dir / "twice.json").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteText(path, c.Text);
        const CliResult result = Run({"import", RomPath(), "A01_1_bgdat.bin", path, "--defs", DefsPath()});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, "Error: The file \"" + path + "\" is not valid JSON: the key " + c.Key +
                                  " appears twice in one object\n");
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
    }
    // The same mistake read from standard input must name that source and not a file.
    WriteText(path, withText("{", "\"level\": \"World 1-1 area 1\","));
    const CliResult fromStdin =
        Run({"import", RomPath(), "A01_1_bgdat.bin", "-", "--defs", DefsPath()}, path);
    EXPECT_EQ(fromStdin.Err,
              "Error: The standard input is not valid JSON: the key \"level\" appears twice in one object\n");
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

TEST_F(CliTest, DumpWritesTheAreasRecordsAfterTheSprites) {
    UseAreaRecords();
    const ordered_json json = Exported("A01_1_bgdat.bin");
    // Collecting the keys checks their order, which works because ordered_json keeps the order of
    // the text; the plain JSON type would sort them.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_THAT(keys, ::testing::ElementsAre("level", "objectFile", "headerFile", "spriteBlockOffset",
                                             "header", "objects", "sprites", "settings", "cameras",
                                             "backgrounds", "tilesetScreens", "foregrounds", "entrances",
                                             "views", "zones", "paths", "progressPaths", "spriteSets"));
    // The header editor's fields are copies of the records' values.
    EXPECT_EQ(json["settings"]["timeLimit"], 400);
    ASSERT_EQ(json["entrances"].size(), 2U);
    EXPECT_EQ(json["entrances"][0]["x"], 200);
    EXPECT_EQ(json["entrances"][0]["type"], "pipe up");
    // A type without a name is written as a number, so the same key can hold a string or a number.
    // The first entrance's type 3 does have a name, pipe up.
    EXPECT_EQ(json["entrances"][1]["type"], 200);
    EXPECT_EQ(json["zones"].size(), 2U);
    EXPECT_EQ(json["paths"][0]["other"], "11 22 33");
    EXPECT_EQ(json["paths"][0]["nodes"].size(), 2U);
    EXPECT_EQ(json["paths"][1]["nodes"].size(), 1U);
    EXPECT_EQ(json["progressPaths"][0]["id"], 3);
    EXPECT_EQ(json["progressPaths"][0]["nodes"].size(), 2U);
    EXPECT_TRUE(json["spriteSets"][0].is_string());

    // A header without a block table writes what it always did.
    const ordered_json shortHeader = Exported("B02_3_bgdat.bin");
    EXPECT_FALSE(shortHeader.contains("settings"));
    EXPECT_FALSE(shortHeader.contains("entrances"));
    // With no consistent block table the document ends after the sprites, which also rules out any
    // of the area's keys that are not named in the two checks above.
    EXPECT_EQ(std::prev(shortHeader.end()).key(), "sprites");
}

TEST_F(CliTest, ExportThenImportOfTheAreasRecordsLeavesTheRomByteIdentical) {
    UseAreaRecords();
    const auto jsonPath = (Dir / "level.json").string();
    // This header has stray bytes behind its zones, bytes in its paths that no field names and a
    // type without a name. An import of its export has to reproduce them all.
    ASSERT_EQ(Run({"export", RomPath(), "A01_1_bgdat.bin", "-o", jsonPath, "--defs", DefsPath()}).ExitCode,
              0);
    const CliResult result = Run({"import", RomPath(), "A01_1_bgdat.bin", jsonPath, "--defs", DefsPath()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // Says that import found no difference at all, which is stricter than writing the same bytes
    // again.
    EXPECT_EQ(result.Out, "Nothing to save: the level is unchanged.\n");
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

TEST_F(CliTest, ImportReplacingTheEntrancesChangesOnlyTheirBlockAndTheLaterOffsets) {
    UseAreaRecords();
    // Must be read before the import, since the expected header is made from these bytes.
    const std::vector<std::uint8_t> before = SavedHeader();
    ordered_json json = Exported("A01_1_bgdat.bin");
    // Entrance 1 moves (its x is the start position's copy: the unchanged header field must not
    // write it back), entrance 2 leads elsewhere, and a third one like the first comes.
    json["entrances"][0]["x"] = 320;
    json["entrances"][1]["destArea"] = 9;
    // Copies the first entrance after its x was changed, so the new record also has x 320 and
    // differs from it only in its type.
    json["entrances"].push_back(json["entrances"][0]);
    json["entrances"][2]["type"] = "vine";
    const CliResult result = Import("A01_1_bgdat.bin", json);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;

    std::vector<std::uint8_t> expected = before;
    const AreaHeader original(before);
    const HeaderBlock entrances = original.Block(5);
    // The added entrance is 0x14 bytes long and pushes the blocks behind it along. Their offsets
    // in the table, eight bytes per entry with the offset first, grow by that much; the sizes
    // stay, except the entrances' own, which becomes 3 * 0x14 = 60.
    for (std::size_t k = 6; k < HeaderBlockCount; ++k)
        Put16(expected, k * 8, static_cast<int>(original.Block(k).Offset + 0x14));
    Put16(expected, 5 * 8 + 4, 3 * 0x14);
    Put16(expected, entrances.Offset, 320);
    // Byte 9 of an entrance is its destination area, and the second record starts 0x14 bytes into
    // the block.
    expected[entrances.Offset + 0x14 + 9] = 9;
    // Takes the first entrance as it was before the import, so the new x has to be put in again.
    // Type 21 is the number behind the name vine.
    std::vector<std::uint8_t> third(before.begin() + static_cast<std::ptrdiff_t>(entrances.Offset),
                                    before.begin() + static_cast<std::ptrdiff_t>(entrances.Offset + 0x14));
    Put16(third, 0, 320);
    third[14] = 21;
    // Comes last because the patches above use offsets of the header without the new record. It
    // goes directly behind the second entrance.
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(entrances.Offset + 2 * 0x14),
                    third.begin(), third.end());
    EXPECT_EQ(SavedHeader(), expected);
    // The start position is a copy of the first entrance's x, so it has to follow the record: 320
    // / 16 = 20. The old header value in the imported JSON did not win, because it had not been
    // changed.
    EXPECT_EQ(Exported("A01_1_bgdat.bin")["header"]["startX"], 20);
}

TEST_F(CliTest, ImportRefusesBadAreaValuesAndWritesNothing) {
    UseAreaRecords();
    // These refusals concern the area's records. Speed is stored in steps of 1/4096, so half a
    // step cannot be kept and is refused instead of rounded.
    const struct {
        std::function<void(ordered_json&)> Change;
        std::string Message;
    } cases[] = {
        {[](ordered_json& j) { j["entrances"][1]["destArea"] = 300; },
         "entrances[1]: Destination area must be a whole number from 0 to 255, not 300."},
        {[](ordered_json& j) { j["entrances"][0]["type"] = "teleporter"; },
         "entrances[0]: type must be a number or the name of one (\"normal\"), not \"teleporter\""},
        {[](ordered_json& j) { j["paths"][0]["nodes"][1]["speed"] = 0.5 / 4096; },
         "paths[0].nodes[1]: Speed must be a multiple of 1/4096 from -524288 to 524287.9997558594, not "
         ".0001220703125."},
        {[](ordered_json& j) { j["progressPaths"][0]["nodeCount"] = 1; },
         "progressPaths[0]: nodeCount is not given: the path's nodes say it"},
        {[](ordered_json& j) { j["views"] = ordered_json::object(); },
         "views must be an array, not an object"},
        {[](ordered_json& j) { j["zones"][0]["other"] = "00"; },
         "zones[0]: other must be 3 hex pairs like \"00 0A FF\", not \"00\""},
        {[](ordered_json& j) {
             // The settings take three background numbers; an array of two is refused and not
             // filled up.
             j["settings"]["backgrounds"] = {1, 2};
         },
         "settings: backgrounds must be an array of 3 numbers, not an array"},
        {[](ordered_json& j) { j["spriteSets"][0] = 5; },
         "spriteSets[0] must be 16 hex pairs like \"00 0A FF 10 ...\", not 5"},
        // Valid changes besides the bad value are not written either.
        {[](ordered_json& j) {
             // The object and the added entrance are fine, and only 3e9 is above the 32-bit limit
             // of 2147483647. Nothing of the three may reach the ROM.
             j["objects"][0]["x"] = 50;
             j["entrances"].push_back(j["entrances"][0]);
             j["cameras"][0]["top"] = 3e9;
         },
         "cameras[0]: Top must be a whole number from -2147483648 to 2147483647, not 3000000000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        ordered_json json = Exported("A01_1_bgdat.bin");
        c.Change(json);
        const CliResult result = Import("A01_1_bgdat.bin", json);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, "Error: " + c.Message + "\n");
        EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
    }

    // A header without a block table takes none of the area's keys.
    ordered_json json = Exported("B02_3_bgdat.bin");
    // Even an empty array is refused, so it is the key that counts and not what it holds. The
    // 65,535 bytes in the message come from the FF FF that ShortHeader writes at byte 60, and
    // 0x0078 is its length of 120.
    json["entrances"] = ordered_json::array();
    const CliResult result = Import("B02_3_bgdat.bin", json);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(
        result.Err,
        "Error: The header file B02_3.bin has no consistent block table (entry 7 (65,535 bytes at 0x0000) "
        "runs past the end of the file (0x0078)), so its area records cannot be replaced.\n");
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
}

TEST_F(CliTest, VersionComesFromTheProjectVersion) {
    const CliResult result = Run({"--version"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out, std::string("tessary-cli ") + ProgramVersion + "\n");
}

TEST_F(CliTest, ErrorsExitWithOneLineOnStderr) {
    const std::string missingRom = (Dir / "missing.nds").string();
    const auto shortRom = (Dir / "short.nds").string();
    // Sixteen bytes end long before the header fields at 0x40 that lead to the file tables, which
    // gives error number 3.
    WriteFileBytes(shortRom, std::vector<std::uint8_t>(16, 0));
    RomFolder headless;
    // The object file has no header file beside it, so the level can be found by name but not
    // loaded.
    headless.AddFolder("course").AddFile("C01_1_bgdat.bin", {0xFF, 0xFF});
    const auto headlessRom = (Dir / "headless.nds").string();
    WriteFileBytes(headlessRom, BuildRom(headless).Image);
    RomFolder twice = FixtureTree();
    // The second folder holds the same file names again, so the displayed name fits two levels and
    // the program must not pick one.
    twice.AddFolder("course2").AddFile("A01_1_bgdat.bin", {0xFF, 0xFF}).AddFile("A01_1.bin", ShortHeader());
    const auto twiceRom = (Dir / "twice.nds").string();
    WriteFileBytes(twiceRom, BuildRom(twice).Image);
    const auto danglingRom = (Dir / "dangling.nds").string();
    // The link itself exists while its target does not. The message has to say that, since calling
    // the ROM missing would puzzle someone who sees the link in the folder.
    std::filesystem::create_symlink(missingRom, danglingRom);

    struct Case {
        std::vector<std::string> Args;
        std::string Err;  // the whole of stderr, or its start when StartOnly
        bool StartOnly = false;
    };
    // Missing files are tried with several commands, because each of them has to report the same
    // plain message. The last case has a line feed in its path, which must come out escaped so
    // that the error stays on one line.
    const std::vector<Case> cases = {
        {{"files", missingRom}, "Error: The ROM wasn't found!\n"},
        {{"levels", missingRom}, "Error: The ROM wasn't found!\n"},
        {{"dump", missingRom, "A01_1_bgdat.bin", "--defs", DefsPath()}, "Error: The ROM wasn't found!\n"},
        {{"import", missingRom, "A01_1_bgdat.bin", DefsPath(), "--defs", DefsPath()},
         "Error: The ROM wasn't found!\n"},
        {{"files", shortRom}, "Error: An error #3 occured while loading the ROM: ", true},
        {{"dump", headlessRom, "World 3-1 area 1", "--defs", DefsPath()},
         std::string("Error: ") + HeaderFileMissingMessage + "\n"},
        {{"dump", twiceRom, "World 1-1 area 1", "--defs", DefsPath()},
         "Error: The ROM lists the level \"World 1-1 area 1\" more than once (file indexes ",
         true},
        {{"dump", RomPath(), "A01_1.bin", "--defs", DefsPath()},
         "Error: The ROM has no level \"A01_1.bin\" (give an object file name like A01_1_bgdat.bin or a name "
         "like "
         "\"World 1-1 area 1\")\n"},
        {{"dump", RomPath(), "A01_1_bgdat.bin", "--defs", (Dir / "none.ini").string()},
         "Error: The definitions file \"" + (Dir / "none.ini").string() + "\" wasn't found!\n"},
        {{"render", missingRom, "A01_1_bgdat.bin", "--defs", DefsPath(), "-o", (Dir / "r.png").string()},
         "Error: The ROM wasn't found!\n"},
        {{"render", RomPath(), "A09_1_bgdat.bin", "--defs", DefsPath(), "-o", (Dir / "r.png").string()},
         "Error: The ROM has no level \"A09_1_bgdat.bin\" (give an object file name like A01_1_bgdat.bin or "
         "a "
         "name like \"World 1-1 area 1\")\n"},
        {{"sheets", missingRom, "-o", (Dir / "s.png").string()}, "Error: The ROM wasn't found!\n"},
        {{"objconv", missingRom}, "Error: The ROM wasn't found!\n"},
        {{"dump", RomPath(), "A01_1_bgdat.bin", "--defs", Dir.Path().string()},
         "Error: The definitions file \"" + Dir.Path().string() + "\" is a folder, not a file\n"},
        {{"dump", RomPath(), "A01_1_bgdat.bin", "--defs", "/dev/null"},
         "Error: The definitions file \"/dev/null\" is a device or other special file, not a plain file\n"},
        {{"files", danglingRom},
         "Error: The ROM \"" + danglingRom + "\" is a symbolic link to \"" + missingRom +
             "\", which is missing\n"},
        {{"dump", RomPath(), "A01_1_bgdat.bin", "--defs", (Dir / "new\nline.ini").string()},
         "Error: The definitions file \"" + (Dir / "new\\nline.ini").string() + "\" wasn't found!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front() + " " + c.Args[1]);
        const CliResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        // Some messages end in details this test does not fix, such as the list of file indexes.
        // There only the start is compared, and the error must still be a single line.
        if (c.StartOnly) {
            EXPECT_THAT(result.Err, StartsWith(c.Err));
            EXPECT_EQ(result.Err.find('\n'), result.Err.size() - 1) << "one line only";
        } else {
            EXPECT_EQ(result.Err, c.Err);
        }
    }
    // Some programs create a settings file when they open it for reading and writing; a mistyped
    // path must leave nothing behind.
    EXPECT_FALSE(std::filesystem::exists(Dir / "none.ini")) << "a missing --defs file must not be created";
}

// What the view shows right after opening: layout mode, separators on, nothing selected.
ViewState OpenedView(std::int16_t zoom) {
    ViewState view;
    // Only the zoom is set, and the rest keeps the defaults of ViewState.
    view.ZoomLevel = zoom;
    return view;
}

TEST_F(CliTest, RenderWritesTheLevelViewAsAnRgbPng) {
    // Options go to the program and Change makes the same settings on a ViewState, so the two must
    // describe the same view. The four numbers give the expected picture's origin and size.
    struct Case {
        std::vector<std::string> Options;
        std::function<void(ViewState&)> Change;
        std::int64_t X, Y, Width, Height;
    };
    const std::vector<Case> cases = {
        {{}, [](ViewState&) {}, 0, 0, 2048, 2048},
        {{"-z", "1", "--no-separators"},
         [](ViewState& v) { v.ZoomLevel = 1, v.DisplayLines = false; },
         0,
         0,
         512,
         512},
        {{"-z", "2", "--select", "2"},
         [](ViewState& v) { v.ZoomLevel = 2, v.SelectedObjectLine = 1; },
         0,
         0,
         1024,
         1024},
        {{"--zoom", "8", "--sprites", "--select", "1", "--region", "0,0,600,300"},
         [](ViewState& v) { v.ZoomLevel = 8, v.CurrentEditor = ItemKind::Sprite, v.SelectedSpriteLine = 0; },
         0,
         0,
         600,
         300},
        // At 16× the objects are the game's blocks.
        {{"-z", "16", "--region", "0,300,800,160"}, [](ViewState& v) { v.ZoomLevel = 16; }, 0, 300, 800, 160},
        // The grid, never the screen guide.
        {{"--grid", "--region", "100,200,300,150"},
         [](ViewState& v) { v.ShowGrid = true; },
         100,
         200,
         300,
         150},
        {{"-z", "16", "--grid", "--region", "0,300,800,160"},
         [](ViewState& v) { v.ZoomLevel = 16, v.ShowGrid = true; },
         0,
         300,
         800,
         160},
        {{"-z", "16", "--select", "3", "--region", "4790,60,64,64"},
         [](ViewState& v) { v.ZoomLevel = 16, v.SelectedObjectLine = 2; },
         4790,
         60,
         64,
         64},
    };
    const auto opened = Open("A01_1_bgdat.bin", "World 1-1 area 1");
    const auto outPath = Dir / "view.png";
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render",   RomPath(), "A01_1_bgdat.bin", "--defs",
                                         DefsPath(), "-o",      outPath.string()};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        SCOPED_TRACE(::testing::PrintToString(c.Options));
        const CliResult result = Run(args);
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "");

        // Zoom 4 is what the program uses when no zoom is given; cases with another one set it in
        // Change.
        ViewState view = OpenedView(4);
        c.Change(view);
        Canvas expected(static_cast<std::int32_t>(c.Width), static_cast<std::int32_t>(c.Height), c.X, c.Y);
        RedrawLevel(opened->TheLevel, opened->Gfx, view, expected);
        // A reference made only of background colour would also match an empty picture from the
        // program, so such a case stops here instead of passing for nothing.
        ASSERT_NE(std::count(expected.Pixels().begin(), expected.Pixels().end(), ViewBackgroundColour),
                  static_cast<std::ptrdiff_t>(expected.Pixels().size()))
            << "the case should show something";

        const PngPicture picture = ReadPng(outPath);
        EXPECT_EQ(picture.BitDepth, 8);
        EXPECT_EQ(picture.ColourType, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(picture.Width, c.Width);
        EXPECT_EQ(picture.Height, c.Height);
        // With both end iterators given, equal also compares the number of pixels.
        EXPECT_TRUE(std::equal(picture.Pixels.begin(), picture.Pixels.end(), expected.Pixels().begin(),
                               expected.Pixels().end()))
            << "the pixels differ from the view's";
    }
}

TEST_F(CliTest, RenderRegionIsThatRectangleOfTheFullRender) {
    const auto fullPath = Dir / "full.png", partPath = Dir / "part.png";
    const std::vector<std::string> base = {"render", RomPath(), "World 1-1 area 1", "--defs", DefsPath()};
    auto full = base, part = base;
    full.insert(full.end(), {"-o", fullPath.string()});
    // Neither the corner nor the size is a multiple of the zoom, so the region cuts through the
    // view's tiles on its edges.
    part.insert(part.end(), {"-o", partPath.string(), "--region", "30,70,1200,61"});
    ASSERT_EQ(Run(full).ExitCode, 0);
    ASSERT_EQ(Run(part).ExitCode, 0);
    const PngPicture whole = ReadPng(fullPath), region = ReadPng(partPath);
    ASSERT_EQ(whole.Width, 2048u);
    ASSERT_EQ(region.Width, 1200u);
    ASSERT_EQ(region.Height, 61u);
    // Row y of the region is row y + 70 of the full picture, starting 30 pixels in. For y = 0 that
    // is pixel 70 * 2048 + 30 = 143390. Comparing row by row lets a failure name the row.
    for (std::size_t y = 0; y < 61; ++y) {
        SCOPED_TRACE(y);
        const auto from = whole.Pixels.begin() + static_cast<std::ptrdiff_t>((y + 70) * 2048 + 30);
        const auto to = region.Pixels.begin() + static_cast<std::ptrdiff_t>(y * 1200);
        ASSERT_TRUE(std::equal(to, to + 1200, from));
    }
    // Guards against two empty pictures that agree. The region begins at 70 / 4 = 17.5 tiles from
    // the top, so objects from y 20 on are inside it.
    EXPECT_NE(std::count(region.Pixels.begin(), region.Pixels.end(), ViewBackgroundColour),
              static_cast<std::ptrdiff_t>(region.Pixels.size()))
        << "the region should show the objects at y 20 to 27";
}

// A record of `kind` with the fields given and every other byte 0.
std::vector<std::uint8_t> AreaRecordBytes(
    RecordKind kind, const std::vector<std::pair<std::string_view, std::int64_t>>& fields) {
    std::vector<std::uint8_t> record(LayoutOf(kind).Size);
    // Each key must name a field of this kind, since the result of the lookup is dereferenced at
    // once.
    for (const auto& [key, value] : fields) WriteField(record, *FindField(kind, key), value);
    return record;
}

TEST_F(CliTest, RenderDrawsTheLayersAsked) {
    // A third level, C03_1, whose header holds an entrance, a view, a zone and a path.
    testing::AreaBlocks blocks;
    // Names the entrance with id 4 added on the next line as the start, so the records fit
    // together.
    blocks[0] = AreaRecordBytes(RecordKind::Settings, {{"startEntrance", 4}});
    blocks[5] = AreaRecordBytes(RecordKind::Entrance, {{"x", 64}, {"y", 96}, {"id", 4}, {"type", 6}});
    blocks[6] = testing::SpriteBlock({{7, 3, 5, {0, 0, 0, 0, 0, 0}}});
    blocks[7] =
        AreaRecordBytes(RecordKind::View, {{"x", 16}, {"y", 16}, {"width", 640}, {"height", 320}, {"id", 1}});
    blocks[8] =
        AreaRecordBytes(RecordKind::Zone, {{"x", 32}, {"y", 32}, {"width", 480}, {"height", 240}, {"id", 2}});
    // The path owns nodes 0 and 1, the two records that the loop below puts into block 11. Both
    // numbers have to match what is there.
    blocks[10] = AreaRecordBytes(RecordKind::Path, {{"firstNode", 0}, {"nodeCount", 2}});
    for (const std::int64_t x : {200, 400}) {
        const auto node = AreaRecordBytes(RecordKind::PathNode, {{"x", x}, {"y", 160}});
        blocks[11].insert(blocks[11].end(), node.begin(), node.end());
    }
    RomFolder tree = FixtureTree();
    // Looks up the folder that FixtureTree already made, so the new level joins the others. The
    // result is used without a check, so the folder must keep this name.
    RomFolder& course = *std::find_if(tree.Folders.begin(), tree.Folders.end(),
                                      [](const RomFolder& folder) { return folder.Name == "course"; });
    course.AddFile("C03_1_bgdat.bin", testing::ObjectFile({{0, 0, 1, 2, 6, 1}}));
    course.AddFile("C03_1.bin", testing::AreaHeaderFile(blocks));
    const auto romPath = Dir / "layers.nds";
    const BuiltRom built = BuildRom(tree);
    WriteFileBytes(romPath.string(), built.Image);

    // Open works on RomPath and Built, so this second ROM is loaded by hand in the same order:
    // tables, level, graphics.
    Rom rom;
    LoadRomFileSystem(rom, romPath.string());
    Level level;
    LoadLevel(level, rom, Definitions(DefsPath()),
              static_cast<std::int32_t>(built.Find("course/C03_1_bgdat.bin").FileId + 1), "C03_1");
    Graphics gfx;
    LoadGraphics(gfx, rom);

    struct Case {
        std::string Layers;
        // Pointers to the flags a case turns on. Lists shorter than six leave the remaining
        // pointers null, and the loop below skips them. One case names paths twice to show that a
        // repeated layer does no harm.
        bool ViewState::*Shown[6];
    };
    const std::vector<Case> cases = {
        {"objects,sprites,entrances,views,zones,paths",
         {&ViewState::ShowObjects, &ViewState::ShowSprites, &ViewState::ShowEntrances, &ViewState::ShowViews,
          &ViewState::ShowZones, &ViewState::ShowPaths}},
        {"views", {&ViewState::ShowViews}},
        {"paths,entrances,paths", {&ViewState::ShowPaths, &ViewState::ShowEntrances}},
        {"zones,objects", {&ViewState::ShowZones, &ViewState::ShowObjects}},
    };
    const auto outPath = Dir / "layers.png";
    // The view without --layers, kept for comparison with each case.
    Canvas defaults(512, 256);
    RedrawLevel(level, gfx, OpenedView(4), defaults);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Layers);
        const CliResult result =
            Run({"render", romPath.string(), "C03_1_bgdat.bin", "--defs", DefsPath(), "-o", outPath.string(),
                 "--layers", c.Layers, "--region", "0,0,512,256"});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        ViewState view = OpenedView(4);
        // The option names the complete set of layers and adds nothing to the usual one, so
        // objects and sprites are switched off before the layers asked for are switched on.
        view.ShowObjects = view.ShowSprites = false;
        for (bool ViewState::*shown : c.Shown) {
            if (shown != nullptr) view.*shown = true;
        }
        Canvas expected(512, 256);
        RedrawLevel(level, gfx, view, expected);
        // If a case looked like the default view, a program that ignored --layers would pass.
        EXPECT_NE(expected, defaults) << "the case should draw something of its own";
        const PngPicture picture = ReadPng(outPath);
        ASSERT_EQ(picture.Width, 512u);
        EXPECT_TRUE(std::equal(picture.Pixels.begin(), picture.Pixels.end(), expected.Pixels().begin(),
                               expected.Pixels().end()))
            << "the pixels differ from the view's";
    }
}

TEST_F(CliTest, RenderRefusesBadSelectionsRegionsAndOutputs) {
    const auto outPath = (Dir / "bad.png").string();
    struct Case {
        std::string Level;
        std::vector<std::string> Options;
        std::string Message;
    };
    const std::string outside = " does not lie inside the view, which is 2048 x 2048 pixels at zoom 4";
    const std::string notFour = " is not four whole numbers X,Y,W,H";
    const std::string layers =
        " in --layers; the layers are objects, sprites, entrances, views, zones, paths";
    const std::string full = "A01_1_bgdat.bin";
    // Regions are refused from the first pixel too many: 2000 + 49 is 2049 in a view of 2048. The
    // pair of largest 64-bit numbers would overflow if X and W were simply added, and must still
    // be reported as outside. The number with twenty digits does not fit into 64 bits, so it
    // counts as no number. Layer names are case-sensitive, and an empty one after a comma is
    // unknown too.
    const std::vector<Case> cases = {
        {full, {"--select", "0"}, "The level has no object 0 to select (it has 3 objects)"},
        {full, {"--select", "4"}, "The level has no object 4 to select (it has 3 objects)"},
        {full, {"--sprites", "--select", "3"}, "The level has no sprite 3 to select (it has 2 sprites)"},
        {"B02_3_bgdat.bin",
         {"--sprites", "--select", "1"},
         "The level has no sprite 1 to select (it has 0 sprites)"},
        {"B02_3_bgdat.bin", {"--select", "-2"}, "The level has no object -2 to select (it has 1 object)"},
        {full, {"--region", "0,0,0,10"}, "The region \"0,0,0,10\" is empty: W and H must be above 0"},
        {full, {"--region", "5,5,10,-1"}, "The region \"5,5,10,-1\" is empty: W and H must be above 0"},
        {full, {"--region", "2000,0,49,10"}, "The region \"2000,0,49,10\"" + outside},
        {full, {"--region", "0,1,10,2048"}, "The region \"0,1,10,2048\"" + outside},
        {full, {"--region", "-1,0,10,10"}, "The region \"-1,0,10,10\"" + outside},
        {full,
         {"--region", "9223372036854775807,0,9223372036854775807,1"},
         "The region \"9223372036854775807,0,9223372036854775807,1\"" + outside},
        {full,
         {"-z", "16", "--region", "8000,8000,193,192"},
         "The region \"8000,8000,193,192\" does not lie inside the view, which is 8192 x 8192 pixels at zoom "
         "16"},
        {full, {"--region", "1,2,3"}, "The region \"1,2,3\"" + notFour},
        {full, {"--layers", "objects,doors"}, "Unknown layer \"doors\"" + layers},
        {full, {"--layers", "Views"}, "Unknown layer \"Views\"" + layers},
        {full, {"--layers", "views,"}, "Unknown layer \"\"" + layers},
        {full, {"--region", "1,2,3,4,5"}, "The region \"1,2,3,4,5\"" + notFour},
        {full, {"--region", "1,,3,4"}, "The region \"1,,3,4\"" + notFour},
        {full, {"--region", "1, 2,3,4"}, "The region \"1, 2,3,4\"" + notFour},
        {full, {"--region", "0x1,2,3,4"}, "The region \"0x1,2,3,4\"" + notFour},
        {full,
         {"--region", "99999999999999999999,2,3,4"},
         "The region \"99999999999999999999,2,3,4\"" + notFour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        std::vector<std::string> args = {"render", RomPath(), c.Level, "--defs", DefsPath(), "-o", outPath};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const CliResult result = Run(args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, "Error: " + c.Message + "\n");
        EXPECT_EQ(result.Out, "");
        // The options have to be checked before the output is opened, or a refused command would
        // leave an empty picture behind.
        EXPECT_FALSE(std::filesystem::exists(outPath));
    }

    const CliResult overRom =
        Run({"render", RomPath(), "A01_1_bgdat.bin", "--defs", DefsPath(), "-o", RomPath()});
    EXPECT_EQ(overRom.ExitCode, 1);
    EXPECT_EQ(overRom.Err, "Error: The output file \"" + RomPath() + "\" is the ROM itself\n");
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);

    // The folder does not exist, and the program reports the system's reason instead of creating
    // it.
    const std::string nowhere = (Dir / "none" / "view.png").string();
    const CliResult unwritable =
        Run({"render", RomPath(), "A01_1_bgdat.bin", "--defs", DefsPath(), "-o", nowhere});
    EXPECT_EQ(unwritable.ExitCode, 1);
    EXPECT_EQ(unwritable.Err,
              "Error: The file \"" + nowhere + "\" could not be written: No such file or directory\n");
}

TEST_F(CliTest, SheetsWritesTheFourTileSheetsStacked) {
    const auto outPath = Dir / "sheets.png";
    const CliResult result = Run({"sheets", RomPath(), "-o", outPath.string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "");

    const auto opened = Open("A01_1_bgdat.bin", "World 1-1 area 1");
    const Graphics& gfx = opened->Gfx;
    std::vector<Colour> expected;
    // The order from top to bottom. Appending the pixels one sheet after another equals stacking
    // them, because a picture is stored row by row and the sheets are equally wide.
    for (const Canvas* sheet : {&gfx.LevelTiles, &gfx.LevelTiles2, &gfx.JyotyuTiles, &gfx.JyotyuTiles2}) {
        expected.insert(expected.end(), sheet->Pixels().begin(), sheet->Pixels().end());
    }
    const PngPicture picture = ReadPng(outPath);
    EXPECT_EQ(picture.Width, 256u);
    // Follows from the fixture's tile files: 28672 / 256 = 112 rows and 12288 / 256 = 48 rows,
    // each set drawn twice, make 320.
    EXPECT_EQ(picture.Height, 320u);
    EXPECT_EQ(picture.Pixels, expected);
    // The sheets hold the fixture's colours, and the four differ from one another.
    EXPECT_NE(gfx.LevelTiles, gfx.LevelTiles2);
    EXPECT_NE(gfx.JyotyuTiles.Pixels()[9], ViewBackgroundColour);
}

TEST_F(CliTest, ObjConvPrintsTheCaptionsOnePerLine) {
    const CliResult result = Run({"objconv", RomPath()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const auto opened = Open("A01_1_bgdat.bin", "World 1-1 area 1");
    // AddGraphicsFiles writes nine definitions, so a different count would mean that the end marks
    // were misread.
    ASSERT_EQ(opened->Gfx.ObjConvCaptions.size(), 9u);
    std::string expected;
    for (const std::string& caption : opened->Gfx.ObjConvCaptions) expected += caption + "\n";
    EXPECT_EQ(result.Out, expected);
    // Checks the text against the fixture as well, since a mistake in the shared caption code
    // would show equally on both sides of the comparison above.
    EXPECT_THAT(result.Out, StartsWith("Object 0: 0 0 1 +\nObject 1: 0 11 1 + 0 12 1 +"));
}

TEST_F(CliTest, MissingGraphicsFilesAreWarningsNotErrors) {
    RomFolder bare;
    RomFolder& course = bare.AddFolder("course");
    course.AddFile("A01_1_bgdat.bin", testing::ObjectFile({{0, 0, 0, 0, 2, 2}}));
    course.AddFile("A01_1.bin", ShortHeader());
    // Of the graphics files only this one is present, and it is a stream header that declares no
    // data, so a file that is too short is covered along with the missing ones.
    course.AddFile(JyotyuFileNames.Palette, std::vector<std::uint8_t>{0x10, 0, 0, 0});
    const auto bareRom = (Dir / "bare.nds").string();
    WriteFileBytes(bareRom, BuildRom(bare).Image);

    Rom rom;
    LoadRomFileSystem(rom, bareRom);
    Graphics gfx;
    LoadGraphics(gfx, rom);
    // Without a problem the expected text would be empty, and the runs below would say nothing
    // about warnings.
    ASSERT_FALSE(gfx.Problems.empty());
    std::string warnings;
    for (const std::string& problem : gfx.Problems) warnings += "Warning: " + problem + "\n";

    const auto outPath = (Dir / "out.png").string();
    const std::vector<std::vector<std::string>> commands = {
        {"render", bareRom, "A01_1_bgdat.bin", "--defs", DefsPath(), "-o", outPath},
        {"render", bareRom, "A01_1_bgdat.bin", "--defs", DefsPath(), "-z", "16", "--region", "0,0,64,64",
         "-o", outPath},
        {"sheets", bareRom, "-o", outPath},
        {"objconv", bareRom},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // Removes the picture of the command before, so finding one afterwards proves that this
        // run wrote it.
        std::filesystem::remove(outPath);
        const CliResult result = Run(args);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Err, warnings);
        EXPECT_EQ(result.Out, "");
        // Here objconv prints to stdout and writes no file, and with no definitions to list even
        // stdout is empty.
        if (args.front() != "objconv") {
            EXPECT_TRUE(std::filesystem::exists(outPath));
        }
    }
}

TEST_F(CliTest, DefinitionsProblemsAreWarnedOnceAndChangeNoOutput) {
    // Walker's fields have a nybble outside 1-12, so Walker falls back to its six bytes.
    const auto faultyPath = (Dir / "faulty.ini").string();
    WriteText(faultyPath, std::string(FixtureDefinitions) + "[SpriteFields 94]\nfield1=value,13,name=x\n");
    const Definitions faulty{std::filesystem::path(faultyPath)};
    // Exactly one problem is needed, because the expected warning is built from the first entry
    // alone.
    ASSERT_EQ(faulty.Problems().size(), 1U);
    const std::string warning = "Warning: " + faulty.Problems().front() + "\n";

    const auto outPath = (Dir / "out.png").string();
    const std::vector<std::vector<std::string>> commands = {
        {"dump", RomPath(), "A01_1_bgdat.bin"},
        {"find", RomPath(), "A01_1_bgdat.bin", "--sprite", "94"},
        {"render", RomPath(), "A01_1_bgdat.bin", "-o", outPath},
    };
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args.front());
        // Puts the definitions path last, so the second run can replace it through back() and
        // leave the other arguments as they were.
        args.insert(args.end(), {"--defs", DefsPath()});
        const CliResult plain = Run(args);
        ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
        args.back() = faultyPath;
        const CliResult warned = Run(args);
        EXPECT_EQ(warned.ExitCode, 0);
        // The warning must follow whatever the run with good definitions printed, once and not for
        // each sprite that uses them.
        EXPECT_EQ(warned.Err, plain.Err + warning);
        EXPECT_EQ(warned.Out, plain.Out);
    }
}

TEST_F(CliTest, Lz77DecodesOneFile) {
    const auto inPath = (Dir / "in.lz").string(), outPath = (Dir / "out.bin").string();
    // 'A', then 8 bytes from 1 back, then 'B': flags 0100 0000; the reference is (8 - 3) << 12 | 0.
    WriteFileBytes(inPath, {0x10, 0x0A, 0x00, 0x00, 0x40, 'A', 0x50, 0x00, 'B'});
    const CliResult result = Run({"lz77", inPath, "-o", outPath});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    // One literal, eight copied bytes and another literal make the ten that the header announces.
    // A copy that overlaps its own output, as from 1 back, has to go byte by byte.
    EXPECT_EQ(ReadText(outPath), "AAAAAAAAAB");

    // A stream that ends early still gives the header's size, the missing bytes zero.
    WriteFileBytes(inPath, {0x10, 0x05, 0x00, 0x00, 0x00, 'x', 'y'});
    ASSERT_EQ(Run({"lz77", inPath, "-o", outPath}).ExitCode, 0);
    EXPECT_EQ(ReadText(outPath), std::string("xy\0\0\0", 5));

    WriteFileBytes(inPath, {0x10, 0x00, 0x00});
    // Three bytes are fewer than a full header, and the announced size is 0. This counts as an
    // empty result and not as an error.
    ASSERT_EQ(Run({"lz77", inPath, "-o", outPath}).ExitCode, 0);
    EXPECT_EQ(ReadText(outPath), "");

    // What the encoder writes decodes back.
    std::vector<std::uint8_t> data(5000);
    // Runs of seven equal bytes, with the whole pattern returning after 7 * 13 = 91, give the
    // encoder both short and long repeats to refer back to.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i / 7) % 13);
    WriteFileBytes(inPath, tools::CompressLZ77(data));
    ASSERT_EQ(Run({"lz77", inPath, "-o", outPath}).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes(outPath), data);

    const std::string missing = (Dir / "missing.lz").string();
    const std::string folder = (Dir / "folder").string();
    // A folder can exist at the input path and still not be readable as a file; it has to give the
    // same message as a missing one.
    std::filesystem::create_directory(folder);
    const std::string nowhere = (Dir / "none" / "out.bin").string();
    struct Case {
        std::vector<std::string> Args;
        std::string Err;
    };
    const std::vector<Case> cases = {
        {{"lz77", missing, "-o", outPath}, "Error: The file \"" + missing + "\" could not be read\n"},
        {{"lz77", folder, "-o", outPath}, "Error: The file \"" + folder + "\" could not be read\n"},
        {{"lz77", inPath, "-o", nowhere},
         "Error: The file \"" + nowhere + "\" could not be written: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Err);
        const CliResult failed = Run(c.Args);
        EXPECT_EQ(failed.ExitCode, 1);
        EXPECT_EQ(failed.Err, c.Err);
        EXPECT_EQ(failed.Out, "");
    }
}

// The header's 24-bit size is unsigned: a stream of 8 MiB or more decodes in full. A stream that is
// not LZ77 at all is an error, never an empty file reported as success.
TEST_F(CliTest, Lz77DecodesLargeStreamsAndRefusesOthers) {
    const auto inPath = (Dir / "in.lz").string(), outPath = (Dir / "out.bin").string();
    // The first size needs the top bit of the 24-bit number, which would make it negative if it
    // were read as signed. The second is the largest the header can state.
    for (const std::uint32_t size : {0x800000u, 0xFFFFFFu}) {
        SCOPED_TRACE(size);
        // 'A', then references of 18 bytes from 1 back (0xF000) until the size is reached.
        std::vector<std::uint8_t> stream = {0x10,
                                            static_cast<std::uint8_t>(size),
                                            static_cast<std::uint8_t>(size >> 8),
                                            static_cast<std::uint8_t>(size >> 16),
                                            0x7F,
                                            'A'};
        std::uint64_t produced = 1;
        // Counts the tokens used of the current flag byte. It starts at 1 because the literal A
        // has taken the first of the eight places in 0x7F, whose other bits mark references.
        int step = 1;
        while (produced < size) {
            if (step == 8) {
                // After eight tokens a new flag byte is due, and 0xFF marks the next eight as
                // references.
                stream.push_back(0xFF);
                step = 0;
            }
            stream.insert(stream.end(), {0xF0, 0x00});
            // The last reference may run past the size: for 0x800000 the count ends at 8388613,
            // five too many. The decoder has to cut it there, which the exact size check below
            // confirms.
            produced += 18;
            ++step;
        }
        WriteFileBytes(inPath, stream);
        const CliResult result = Run({"lz77", inPath, "-o", outPath});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        const std::vector<std::uint8_t> out = ReadFileBytes(outPath);
        ASSERT_EQ(out.size(), size);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 'A'; }));
    }

    // Clears away the large output, so that the final check shows whether the refused stream
    // created a file.
    std::filesystem::remove(outPath);
    WriteFileBytes(inPath, {0x11, 0x05, 0x00, 0x00, 0x00, 'x', 'y', 'z', 'w', 'v'});
    const CliResult failed = Run({"lz77", inPath, "-o", outPath});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Err,
              "Error: The file \"" + inPath + "\" is not an LZ77 stream: its type byte is 0x11, not 0x10\n");
    EXPECT_FALSE(std::filesystem::exists(outPath));
}

// Writing the output truncates it before the input is read: an output that is the input file, by
// whatever path or link, would destroy it.
TEST_F(CliTest, Lz77RefusesAnOutputThatIsItsInput) {
    const std::vector<std::uint8_t> stream = {0x10, 0x0A, 0x00, 0x00, 0x40, 'A', 0x50, 0x00, 'B'};
    const auto inPath = (Dir / "in.lz").string();
    WriteFileBytes(inPath, stream);
    std::filesystem::create_directory(Dir / "sub");
    // A hard link has a path of its own and does not point to another one, so comparing resolved
    // paths would miss it; the files themselves have to be compared.
    const std::string hardLink = (Dir / "hard.lz").string(), symbolicLink = (Dir / "link.lz").string();
    std::filesystem::create_hard_link(inPath, hardLink);
    std::filesystem::create_symlink(inPath, symbolicLink);
    // Covers the same path, a detour through a subfolder, links on either side, and a file that is
    // the fixture's ROM.
    const struct {
        std::string In, Out;
    } cases[] = {
        {inPath, inPath},       {inPath, (Dir / "sub" / ".." / "in.lz").string()},
        {inPath, hardLink},     {symbolicLink, inPath},
        {RomPath(), RomPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In + " -> " + c.Out);
        const CliResult result = Run({"lz77", c.In, "-o", c.Out});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, "Error: The output file \"" + c.Out + "\" is the input file itself\n");
        // Reads the input again each time, because the harm to be ruled out is an emptied file and
        // not only a wrong exit code.
        EXPECT_EQ(ReadFileBytes(inPath), stream);
        EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
    }
}

// Code 2 stands for a command line that cannot be understood, code 1 for a proper command that
// could not be carried out, so scripts can tell the two apart.
TEST_F(CliTest, WrongUsageExitsWithTwo) {
    const std::string png = (Dir / "usage.png").string();
    // Contains missing and surplus arguments, unknown commands and options, options without their
    // value, and zooms that are not offered, such as 3 and 32. In one case --region is followed
    // directly by -o and so has no value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"files"},
        {"files", RomPath(), "extra"},
        {"dump", RomPath()},
        {"import", RomPath(), "A01_1_bgdat.bin"},
        {"export", RomPath(), "A01_1_bgdat.bin", "--bogus"},
        {"levels", RomPath(), "--defs"},
        {"render", RomPath(), "A01_1_bgdat.bin"},
        {"render", RomPath(), "A01_1_bgdat.bin", "-z", "3", "-o", png},
        {"render", RomPath(), "A01_1_bgdat.bin", "-z", "32", "-o", png},
        {"render", RomPath(), "A01_1_bgdat.bin", "-z", "four", "-o", png},
        {"render", RomPath(), "A01_1_bgdat.bin", "--select", "x", "-o", png},
        {"render", RomPath(), "A01_1_bgdat.bin", "--region", "-o", png},
        {"sheets", RomPath()},
        {"objconv"},
        {"lz77", RomPath()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args.front());
        const CliResult result = Run(args);
        EXPECT_EQ(result.ExitCode, 2);
        // The wording of the usage text is left open; it only has to appear, and on stderr.
        EXPECT_NE(result.Err, "");
        EXPECT_EQ(result.Out, "");
    }
    // Checked once after the whole list, since one changed byte or one picture written by any of
    // the cases would still be there.
    EXPECT_EQ(ReadFileBytes(RomPath()), Built.Image);
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace tessary
