// tessary-fuzz-seeds DIR: writes the fuzzers' seed corpora, DIR/rom/* (small ROM images built
// with the ROM builder), DIR/level/* (object file + header file inputs of FuzzLoadLevel, made with
// the tests' level file builders), DIR/lz77/* (buffer size + compressed stream), DIR/objdefs/*
// (object definition files), DIR/blockmap/* (block maps), DIR/defsfile/* (definitions files) and
// DIR/area/* (object file + header file + the bytes that choose views and edits, for
// FuzzAreaRecords, the headers made with the tests' area record builder), DIR/recovery/* (the
// records of edits made to FuzzRecovery's area, each also without its checksum) and DIR/bps/*
// (source size, source and BPS patch).
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "core/edit/LevelDocument.h"
#include "core/edit/Recovery.h"
#include "core/patch/Bps.h"
#include "rombuilder/RomBuilder.h"
#include "support/AreaRecordsBuilder.h"
#include "support/LevelFiles.h"

namespace {

using namespace tessary::tools;
using tessary::testing::AppendWord;
using tessary::testing::ObjectRecord;
using tessary::testing::SpriteRecord;
using Bytes = std::vector<std::uint8_t>;

// n object records of varied types and positions.
Bytes ObjectFile(int n) {
    std::vector<ObjectRecord> records;
    // Y is 20 - i cast to an unsigned word, so it wraps for n above 21; the largest n used below
    // is 5. Record 4, for instance, has the tile bytes 1 and 0, stands at 12, 16 and measures 1 by
    // 1.
    for (int i = 0; i < n; ++i)
        records.push_back({static_cast<std::uint8_t>(i % 3), static_cast<std::uint8_t>(i % 2),
                           static_cast<std::uint16_t>(i * 3), static_cast<std::uint16_t>(20 - i),
                           static_cast<std::uint16_t>(1 + i % 4), 1});
    return tessary::testing::ObjectFile(records);
}

// A header (at least 50 bytes) whose sprite block at `blockOffset` holds n sprites, with a time
// limit of 400 where the settings reach it.
Bytes HeaderFile(int n, std::uint16_t blockOffset = 244) {
    std::vector<SpriteRecord> sprites;
    for (int i = 0; i < n; ++i) {
        SpriteRecord& sprite = sprites.emplace_back();
        // Only the second sprite gets 0x00FF, so a header needs n of at least 2 to hold it; with
        // one sprite there is just the 94.
        sprite.ObjType = static_cast<std::uint16_t>(i == 1 ? 0x00FF : 94);
        sprite.X = static_cast<std::uint16_t>(10 + i);
        sprite.Y = 5;
        for (int k = 0; k < 6; ++k)
            sprite.Other[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k * i);
    }
    Bytes bytes = tessary::testing::HeaderFile(sprites, blockOffset, 0);
    // The two bytes at 116 and 117 lie in front of the sprite block only when it starts at 118 or
    // later; with a block at 50 this write would land on or past the sprites. 0x90, 0x01 is
    // 0x0190, low byte first, which is 400.
    if (blockOffset >= 118) {
        bytes[116] = 0x90;
        bytes[117] = 0x01;
    }
    return bytes;
}

// FuzzLoadLevel's input: the object file's length, the object file, the header file.
Bytes LevelInput(const Bytes& objects, const Bytes& header) {
    Bytes input;
    // Only the object file's length is stored, as the target takes everything after it for the
    // header. The length has 16 bits, so an object file over 65535 bytes would be split at the
    // wrong place.
    AppendWord(input, static_cast<std::uint16_t>(objects.size()));
    input.insert(input.end(), objects.begin(), objects.end());
    input.insert(input.end(), header.begin(), header.end());
    return input;
}

// FuzzLz77's input: the buffer size, then a stream of `size` decoded bytes made of groups of
// the given flag bytes and step bytes.
Bytes Lz77Input(std::uint16_t bufferSize, std::uint32_t size, const Bytes& groups) {
    Bytes input;
    // The buffer size is separate from the size in the stream's own header, so a seed can give the
    // decoder less room than the stream fills.
    AppendWord(input, bufferSize);
    // The stream's header is 0x10 and then the decoded size in 24 bits, low byte first: 0x3000
    // becomes 10 00 30 00. Bits of the size above the 24th are dropped.
    input.insert(input.end(), {0x10, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                               static_cast<std::uint8_t>(size >> 16)});
    input.insert(input.end(), groups.begin(), groups.end());
    return input;
}

// A stream of literals and references of varied lengths and distances, as tile files have.
Bytes MixedGroups(int groupCount) {
    Bytes groups;
    std::uint32_t seed = 3;
    for (int g = 0; g < groupCount; ++g) {
        // Unsigned arithmetic wraps by definition and the start value is fixed, so each run makes
        // the same stream.
        seed = seed * 1103515245U + 12345U;
        // The first group is eight literals, because a reference needs earlier output to copy
        // from. References here reach back 8 bytes at most, so from the second group on each one
        // stays within what is already decoded.
        const auto flags = static_cast<std::uint8_t>(g == 0 ? 0 : (seed >> 16) & 0xFF);
        groups.push_back(flags);
        // Flag bits are used from the highest down, one per step, and a set bit means a reference.
        for (int bit = 7; bit >= 0; --bit) {
            seed = seed * 1103515245U + 12345U;
            if ((flags >> bit) & 1) {
                // The high nybble is the length less 3 and the rest is the distance less 1. The
                // low nybble stays 0 and the second byte is below 8, so lengths run from 3 to 18
                // and distances from 1 to 8; F0 00 copies 18 bytes from distance 1.
                groups.push_back(static_cast<std::uint8_t>((seed >> 12) & 0xF0));
                groups.push_back(static_cast<std::uint8_t>((seed >> 20) % 8));
            } else {
                groups.push_back(static_cast<std::uint8_t>((seed >> 16) % 16));
            }
        }
    }
    return groups;
}

// FuzzAreaRecords' input: the two files' lengths, the two files, then the script bytes.
Bytes AreaInput(const Bytes& objects, const Bytes& header, const Bytes& script) {
    Bytes input;
    // Both lengths come before either file, since the header is followed by the script and so
    // cannot simply run to the end of the input. Each length must fit 16 bits.
    AppendWord(input, static_cast<std::uint16_t>(objects.size()));
    AppendWord(input, static_cast<std::uint16_t>(header.size()));
    input.insert(input.end(), objects.begin(), objects.end());
    input.insert(input.end(), header.begin(), header.end());
    input.insert(input.end(), script.begin(), script.end());
    return input;
}

// An area with several records of every kind: entrances of varied types (a connected pipe among
// them), views and zones, two paths of each kind with their nodes, and sprites.
Bytes BusyAreaHeader() {
    using tessary::RecordKind;
    tessary::testing::AreaRecordsBuilder area = tessary::testing::CleanArea();
    area.Add(RecordKind::Camera, {{"top", -64}, {"bottom", 256}, {"id", 1}});
    area.Add(RecordKind::Background, {{"id", 3}, {"layout", 1}});
    area.Add(RecordKind::TilesetScreen, {{"id", 2}});
    area.Add(RecordKind::Foreground, {{"id", 4}, {"palette", 1}});
    area.Add(RecordKind::Entrance,
             {{"x", 400}, {"y", 96}, {"id", 1}, {"type", 3}, {"destArea", 2}, {"destEntrance", 5}});
    area.Add(RecordKind::Entrance,
             {{"x", 8000}, {"y", 200}, {"id", 2}, {"type", 4}, {"flags", 0x08}, {"destIndex", 0}});
    // Has the same id, 2, as the entrance added before it, so the seed covers ids that are not
    // unique.
    area.Add(RecordKind::Entrance, {{"x", 600}, {"y", 300}, {"id", 2}, {"type", 21}, {"destArea", 3}});
    area.Add(RecordKind::View,
             {{"x", 512}, {"y", 0}, {"width", 1024}, {"height", 512}, {"id", 1}, {"cameraId", 1}});
    area.Add(RecordKind::Zone, {{"x", 8000}, {"y", 8000}, {"width", 400}, {"height", 400}, {"id", 1}});
    // The path claims nodes 2, 3 and 4 by index, so adding or removing path nodes ahead of the
    // three below changes which nodes it owns.
    area.Add(RecordKind::Path, {{"id", 1}, {"firstNode", 2}, {"nodeCount", 3}});
    for (int n = 0; n < 3; ++n)
        area.Add(RecordKind::PathNode, {{"x", 100 + 40 * n}, {"y", 80}, {"speed", 4096}, {"delay", n}});
    area.Add(RecordKind::ProgressPath, {{"id", 0}, {"firstNode", 0}, {"nodeCount", 2}});
    // The ranges of the two progress paths overlap: the first takes nodes 0 and 1, this one 1 to
    // 5. Both also have id 0.
    area.Add(RecordKind::ProgressPath, {{"id", 0}, {"firstNode", 1}, {"nodeCount", 5}});
    area.Add(RecordKind::ProgressPathNode, {{"x", 16}, {"y", 300}});
    area.Add(RecordKind::ProgressPathNode, {{"x", 300}, {"y", 300}, {"acceleration", -2048}});
    // Block 13 is filled with raw bytes instead of records, replacing whatever the clean area put
    // there.
    area.Blocks[13] = Bytes(32, 0x5A);
    area.Sprites.push_back({94, 30, 10, {1, 2, 3, 4, 5, 6}});
    return area.HeaderFile();
}

// Script bytes: each byte of a repeating walk through the choices.
Bytes ScriptBytes(std::uint8_t seed, std::size_t size) {
    Bytes bytes;
    // The step 37 is odd, so the walk meets all 256 byte values before one repeats; the scripts
    // made below are shorter than that. Seed 1 gives 1, 38, 75, 112, 149, 186, 223 and then 260,
    // which wraps to 4.
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(seed + i * 37));
    return bytes;
}

// One area as a ROM holds it, its header and object file side by side in BG_DAT/course. The root
// is returned by value, so a caller can add files of its own before building the image.
RomFolder LevelFolders() {
    RomFolder root;
    RomFolder& course = root.AddFolder("BG_DAT").AddFolder("course");
    course.AddFile("A01_1.bin", HeaderFile(2));
    course.AddFile("A01_1_bgdat.bin", ObjectFile(3));
    return root;
}

// The recovery files of edits to FuzzRecovery's area: steps after the save, steps undone past it,
// and the files as they are when the save is out of reach; each whole and without its checksum.
void WriteRecoverySeeds(const std::filesystem::path& dir) {
    using namespace tessary;
    // The same text as FuzzRecovery parses, so the steps are recorded under the definitions they
    // are later recovered with.
    const Definitions defs = Definitions::Parse("[0]\n5=Ground\n5colour=10\n[sprites]\n94=Koopa\n",
                                                "/nonexistent-tessary-fuzz/objdef.ini");
    const auto write = [&dir](const char* name, const LevelDocument& document) {
        std::optional<RecoveryRecord> record = RecordUnsavedChanges(document);
        // Having nothing to record is an error here: the exception reaches main and ends the run
        // with status 1, where skipping it would leave a seed out unnoticed.
        if (!record) throw std::runtime_error(std::string("no recovery record for ") + name);
        // The process id and path are constants, so these two fields do not change from run to run
        // or between machines.
        record->ProcessId = 4242;
        record->RomPath = "/home/user/game.nds";
        Bytes bytes = EncodeRecovery(*record);
        WriteFileBytes(dir / name, bytes);
        // The last 8 bytes are the checksum. FuzzRecovery reads each input a second time with a
        // checksum appended, so the shortened file becomes a whole record there, and changed bytes
        // in it still get past the checksum.
        bytes.resize(bytes.size() - 8);
        WriteFileBytes(dir / (std::string(name) + "-unsealed"), bytes);
    };
    Rom rom = tessary::fuzz::RomOfFiles(tessary::fuzz::RecoveryAreaFiles());
    LevelDocument document(rom, defs);
    // Index 1 is the object file, the first of the files given to the ROM, and is the index
    // FuzzRecovery opens too.
    document.Open(1, "World 1-1 area 1");
    // Both moves carry this key, and EndMerge closes the run before the sprite is edited. Their
    // shifts (1, 2) and (1, 0) add up to (2, 2).
    const std::uint64_t key = document.NewMergeKey();
    document.MoveItems(ItemKind::Object, {1, 2}, 1, 2, key);
    document.MoveItems(ItemKind::Object, {1, 2}, 1, 0, key);
    document.EndMerge();
    document.SetSprite(1, {95, 13, 6, {6, 5, 4, 3, 2, 1}});
    document.AddItems({{{5, 0, 3, 4, 5, 6}}, {{94, 21, 22, {}}}});
    document.DeleteItems(ItemKind::Sprite, {2});
    document.Reorder(ItemKind::Object, 1, 1);
    document.AddRecords(ItemKind::Zone, {{{{"id", 0, 3}}, std::nullopt}});
    document.DeleteItems(ItemKind::Entrance, {1});
    write("after-save", document);
    // The order matters from here on. Marking clean before the first write would leave it no
    // unsaved changes; marking clean at the last step and then going back to step 3 puts the save
    // ahead of the present.
    document.MarkClean();
    document.GoTo(3);
    write("undone-past-save", document);
    // A new edit made from step 3 drops the undone steps, and the saved position with them, so the
    // last record cannot describe its changes as steps from the save.
    document.DeleteItems(ItemKind::Object, {2});
    write("files-now", document);
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when building or writing a seed throws, and 0 otherwise.
// Seeds are written as they are reached, so a failure leaves the earlier ones in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: tessary-fuzz-seeds DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        // A folder that already exists is no error, so the tool can run again on the same DIR.
        // Each folder is made before the first file written into it.
        std::filesystem::create_directories(dir / "rom");
        std::filesystem::create_directories(dir / "level");

        RomFolder plain;
        plain.AddFile("a.bin", {1, 2, 3, 4}).AddFile("b.bin", {});
        WriteFileBytes(dir / "rom" / "plain.nds", BuildRom(plain).Image);

        RomFolder rootFiles = LevelFolders();
        rootFiles.AddFile("arm9.bin", Bytes(16, 0xE5)).AddFile("banner.bin", Bytes(8, 0x11));
        WriteFileBytes(dir / "rom" / "root-files.nds", BuildRom(rootFiles).Image);

        RomBuildOptions terminated;
        terminated.TerminateFatAtFileId = 1;
        WriteFileBytes(dir / "rom" / "fat-ffffffff.nds", BuildRom(LevelFolders(), terminated).Image);

        RomFolder nested;
        // AddFolder returns the new folder, so the chain goes down a level each time and the file
        // ends up at a/b/c/deep.bin. The next line makes a branch that holds no file at all.
        nested.AddFolder("a").AddFolder("b").AddFolder("c").AddFile("deep.bin", {9, 9});
        nested.AddFolder("only-folders").AddFolder("empty");
        RomBuildOptions gaps;
        // The named file's id starts at 2, which leaves ids 0 and 1 without a name in the folder
        // tables.
        gaps.FirstFileId = 2;
        gaps.ReverseSubtables = true;
        WriteFileBytes(dir / "rom" / "nested.nds", BuildRom(nested, gaps).Image);

        WriteFileBytes(dir / "level" / "plain", LevelInput(ObjectFile(3), HeaderFile(3)));
        // No objects and no sprites, with the sprite block at 50, the smallest header the builder
        // function allows; the time limit is left out at this offset.
        WriteFileBytes(dir / "level" / "empty", LevelInput(ObjectFile(0), HeaderFile(0, 50)));
        // The object file is 28 plain zero bytes instead of built records, and the sprite block
        // starts at 300 instead of the default 244.
        WriteFileBytes(dir / "level" / "rounded", LevelInput(Bytes(28, 0), HeaderFile(1, 300)));
        Bytes unterminated = HeaderFile(1);
        // Cutting the last two bytes leaves the list of one sprite without its closing word.
        unterminated.resize(unterminated.size() - 2);
        WriteFileBytes(dir / "level" / "no-end", LevelInput(ObjectFile(1), unterminated));

        std::filesystem::create_directories(dir / "recovery");
        WriteRecoverySeeds(dir / "recovery");

        std::filesystem::create_directories(dir / "area");
        const Bytes clean = tessary::testing::CleanArea().HeaderFile();
        WriteFileBytes(dir / "area" / "clean", AreaInput(ObjectFile(3), clean, ScriptBytes(1, 96)));
        WriteFileBytes(dir / "area" / "busy",
                       AreaInput(ObjectFile(5), BusyAreaHeader(), ScriptBytes(5, 160)));
        WriteFileBytes(
            dir / "area" / "game-layout",
            AreaInput(ObjectFile(2), tessary::testing::GameLayoutHeaderFile({{94, 3, 4, {}}}, 2, 2),
                      ScriptBytes(9, 96)));
        // This header comes from the plain sprite header builder instead of the area record
        // builder, which gives the area target a file without the block table.
        WriteFileBytes(dir / "area" / "no-table",
                       AreaInput(ObjectFile(1), HeaderFile(2), ScriptBytes(3, 64)));

        std::filesystem::create_directories(dir / "bps");
        const Bytes bpsSource = {'0', '1', '2', '3', '4', '5', '6', '7',
                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
        const auto bpsInput = [&](const Bytes& target) {
            // The source's size has to fit this one byte, because the target splits source from
            // patch by it; here it is 16.
            Bytes input = {static_cast<std::uint8_t>(bpsSource.size())};
            input.insert(input.end(), bpsSource.begin(), bpsSource.end());
            // The metadata text makes this field of the patch non-empty, so the reader has
            // something to step over before the actions.
            const Bytes patch = tessary::CreatePatch(bpsSource, target, "<m/>");
            input.insert(input.end(), patch.begin(), patch.end());
            return input;
        };
        // All 24 target bytes occur in the source, but at other offsets: source bytes 8 to 15 come
        // first, then the whole source.
        WriteFileBytes(dir / "bps" / "copies",
                       bpsInput({'8', '9', 'A', 'B', 'C', 'D', 'E', 'F', '0', '1', '2', '3',
                                 '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'}));
        // The source has no x, y or z, while 3456 stands at offset 3 in both source and target.
        WriteFileBytes(dir / "bps" / "literals", bpsInput({'x', 'y', 'z', '3', '4', '5', '6'}));
        Bytes repeated(300, 'r');
        // The target begins with the 16 source bytes unchanged. The 300 r's after them are not in
        // the source, so they come from the patch or from target bytes already written.
        repeated.insert(repeated.begin(), bpsSource.begin(), bpsSource.end());
        WriteFileBytes(dir / "bps" / "repeats", bpsInput(repeated));

        for (const char* folder : {"lz77", "objdefs", "blockmap", "defsfile"})
            std::filesystem::create_directories(dir / folder);
        // The second group stops after four of its eight steps, because 8 + 4 literals already
        // make the 12 bytes the header promises.
        WriteFileBytes(
            dir / "lz77" / "literals",
            Lz77Input(12, 12, {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 'i', 'j', 'k', 'l'}));
        // A literal repeated by distance 1, then a copy of distance 2 overlapping itself.
        WriteFileBytes(dir / "lz77" / "references",
                       Lz77Input(40, 30, {0x44, 'A', 0xF0, 0x00, 'B', 'C', 'D', 0x30, 0x01, 'E', 'F'}));
        // The flags 0x40 give the literal A and then a copy of 6 + 3 bytes from distance 1, 10
        // bytes in all for a buffer of 4.
        WriteFileBytes(dir / "lz77" / "short-buffer", Lz77Input(4, 10, {0x40, 'A', 0x60, 0x00}));
        // The literal and a copy of 3 make 4 of the 16 bytes; the third step then needs a literal
        // that the stream does not have.
        WriteFileBytes(dir / "lz77" / "truncated", Lz77Input(16, 16, {0x50, 'A', 0x00, 0x00}));
        // Each group decodes to between 8 bytes, all literals, and 144, all references of length
        // 18.
        WriteFileBytes(dir / "lz77" / "tiles", Lz77Input(0x3000, 0x3000, MixedGroups(900)));

        // A cell takes three bytes, 0xFE ends a row and 0xFF ends an object, so this is one object
        // with a single row of two cells.
        WriteFileBytes(dir / "objdefs" / "one-row", {0x00, 0x05, 0x00, 0x00, 0x06, 0x00, 0xFE, 0xFF});
        WriteFileBytes(dir / "objdefs" / "row-ends",
                       {0x00, 0x05, 0x00, 0x80, 0xFE, 0x00, 0x06, 0x00, 0xFE, 0xFE, 0x01, 0x07,
                        0x00, 0xFE, 0xFF, 0xFF, 0x00, 0x08, 0x00, 0xFF, 0x09, 0x01, 0xFE, 0xFF});
        Bytes objects;
        // Object n has n % 4 + 1 rows and row r has (n + r) % 5 + 1 cells, so rows differ in
        // length and the parser has to fill out the rectangle: object 7 has rows of 3, 4, 5 and 1
        // cells. Ninety objects are more than the 82 the target draws.
        for (int n = 0; n < 90; ++n) {
            for (int r = 0; r <= n % 4; ++r) {
                for (int c = 0; c <= (n + r) % 5; ++c)
                    objects.insert(objects.end(), {0x00, static_cast<std::uint8_t>((n * 7 + c) % 112), 0x00});
                objects.push_back(0xFE);
            }
            objects.push_back(0xFF);
        }
        WriteFileBytes(dir / "objdefs" / "ninety-objects", objects);

        // The view ends before the literal's closing zero, so no zero byte gets into the file.
        const auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
        WriteFileBytes(dir / "defsfile" / "example",
                       text(";set\r\n[0]\r\nsectcolour=2\r\n0=Brick\r\n0pic=brick.bmp\r\n0desc=Plain.\r\n"
                            "5=Pipe\r\n5colour=10\r\n[sprites]\r\n94=Walker\r\n94desc=Walks.\r\n"));
        // Mixes the three kinds of line end, puts a key before the first section, leaves a bracket
        // open, repeats section 0 with a space after it, gives a number too large for a double,
        // and ends without a line end.
        WriteFileBytes(dir / "defsfile" / "odd-lines",
                       text("7=Early\n[12]\r1=One\r\n[2.5]\n3.5=Halves\n[\n4=B\n[Sprites]\n-1=M\na=b=c\n"
                            "[0]\n1colour=1e999\n1=ERROR\n[0] \n2=x"));
        // Sixteen bytes are two blocks of four pairs, each a tile byte and a flag byte; the flags
        // 0x04, 0x08 and 0x0C cover the flips singly and together.
        WriteFileBytes(dir / "blockmap" / "flips", {0x00, 0x01, 0x05, 0x04, 0x10, 0x08, 0xFF, 0x0C, 0xC0,
                                                    0x00, 0xC1, 0x04, 0x21, 0x00, 0x22, 0x0F});
        Bytes blocks;
        // 2048 bytes are 256 blocks of 8. Pair p holds the tile byte p modulo 256 and the flag
        // byte p % 16, so pair 300 is 44 and 12.
        for (int n = 0; n < 2048; ++n)
            blocks.push_back(static_cast<std::uint8_t>(n % 2 == 0 ? n / 2 : (n / 2) % 16));
        WriteFileBytes(dir / "blockmap" / "256-blocks", blocks);
        // Eleven bytes are one whole record and three left over, and the target expects 11 / 8 = 1
        // block.
        WriteFileBytes(dir / "blockmap" / "partial",
                       {0x01, 0x00, 0x02, 0x04, 0x03, 0x08, 0x04, 0x0C, 0x05, 0x00, 0x06});
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << "\n";
        return 1;
    }
}
