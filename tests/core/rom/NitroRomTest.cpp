// Tests of the ROM file system reader on images built with the ROM builder, including images
// patched into malformed shapes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom/NitroRom.h"
#include "rombuilder/RomBuilder.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using ::testing::HasSubstr;
using tools::BuildRom;
using tools::BuiltRom;
using tools::RomBuildOptions;
using tools::RomFolder;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

void Put16(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    image.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    image.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    Put16(image, offset, value & 0xFFFF);
    Put16(image, offset + 2, value >> 16);
}

// RomFileBytes as a vector, for comparisons.
std::vector<std::uint8_t> FileBytes(const Rom& rom, std::size_t index) {
    const auto bytes = RomFileBytes(rom, static_cast<std::int32_t>(index));
    return {bytes.begin(), bytes.end()};
}

Rom Parse(const std::vector<std::uint8_t>& image) {
    Rom rom;
    ParseRomFileSystem(rom, image);
    return rom;
}

std::string BaseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Folder numbers (breadth-first): 0 root, 1 course, 2 only_folders, 3 zz, 4 course/sub,
// 5 only_folders/empty. Folder 2 holds only a folder, folder 5 nothing at all, and the root
// holds files of its own.
RomFolder WalkTree() {
    RomFolder root;
    root.AddFile("root_a.bin", Bytes("root a")).AddFile("root_b.bin", Bytes("root b!"));
    RomFolder& course = root.AddFolder("course");
    course.AddFile("A01_1.bin", Bytes("area header")).AddFile("A01_1_bgdat.bin", Bytes("area objects"));
    course.AddFolder("sub").AddFile("deep.bin", Bytes("deep down"));
    root.AddFolder("only_folders").AddFolder("empty");
    root.AddFolder("zz").AddFile("last.bin", Bytes("the last file"));
    return root;
}

// Every placed file sits at its id + 1 with its name, offsets and bytes; every other index is
// empty.
void ExpectFilesAsPlaced(const Rom& rom, const RomFolder& root, const BuiltRom& built) {
    std::vector<bool> isNamed(rom.RomFiles.size(), false);
    std::vector<std::vector<std::uint8_t>> data;
    // Placed files are in file-id order, which is breadth-first; gather the data the same way.
    std::vector<const RomFolder*> queue{&root};
    for (std::size_t n = 0; n < queue.size(); ++n) {
        for (const auto& file : queue[n]->Files) data.push_back(file.Data);
        for (const auto& sub : queue[n]->Folders) queue.push_back(&sub);
    }
    ASSERT_EQ(data.size(), built.Files.size());
    for (std::size_t f = 0; f < built.Files.size(); ++f) {
        const BuiltRom::Placed& placed = built.Files[f];
        SCOPED_TRACE(placed.Path);
        const std::size_t index = placed.FileId + 1U;
        ASSERT_LT(index, rom.RomFiles.size());
        isNamed[index] = true;
        const RomFileEntry& entry = rom.RomFiles[index];
        EXPECT_EQ(entry.Name, BaseName(placed.Path));
        EXPECT_EQ(entry.StartOffset, static_cast<std::int32_t>(placed.StartOffset));
        EXPECT_EQ(entry.EndOffset, static_cast<std::int32_t>(placed.EndOffset));
        EXPECT_EQ(FileBytes(rom, index), data[f]);
        EXPECT_EQ(FindRomFile(rom, entry.Name), static_cast<std::int32_t>(index));
    }
    for (std::size_t index = 0; index < rom.RomFiles.size(); ++index) {
        if (isNamed[index]) continue;
        SCOPED_TRACE("unnamed index " + std::to_string(index));
        const RomFileEntry& entry = rom.RomFiles[index];
        EXPECT_EQ(entry.Name, "");
        EXPECT_EQ(entry.StartOffset, 0);
        EXPECT_EQ(entry.EndOffset, 0);
        EXPECT_TRUE(RomFileBytes(rom, static_cast<std::int32_t>(index)).empty());
    }
}

TEST(NitroRomWalk, NamesFilesFolderByFolderFromEachFirstFileId) {
    struct Case {
        const char* What;
        RomBuildOptions Options;
        std::size_t ExpectedTableSize;  // the walk's final k + 1
    };
    RomBuildOptions firstId;
    firstId.FirstFileId = 3;
    RomBuildOptions gaps;
    gaps.FirstFileId = 3;
    gaps.UnusedIdsBeforeFolder = {{3, 5}, {5, 2}};
    RomBuildOptions reversed;
    reversed.ReverseSubtables = true;
    RomBuildOptions unaligned;
    unaligned.DataAlignment = 1;
    unaligned.PadToSize = 0x1000;
    const Case cases[] = {
        // Ids 0-5 named; the empty last folder's end marker extends the table to k = 7.
        {"ids from 0", {}, 8},
        {"three unnamed ids first", firstId, 11},
        // zz starts at id 12 (5 unused ids), the empty folder at 16 (2 more): k ends at 17.
        {"gaps between folders", gaps, 18},
        {"subtables stored in reverse folder order", reversed, 8},
        {"unaligned data, padded image", unaligned, 8},
    };
    const RomFolder root = WalkTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const BuiltRom built = BuildRom(root, c.Options);
        const Rom rom = Parse(built.Image);
        EXPECT_EQ(rom.RomFiles.size(), c.ExpectedTableSize);
        ExpectFilesAsPlaced(rom, root, built);
    }
}

TEST(NitroRomWalk, ReversedSubtablesAreStoredReversedAndReadInFolderOrder) {
    RomBuildOptions options;
    options.ReverseSubtables = true;
    const BuiltRom built = BuildRom(WalkTree(), options);
    // The root's subtable really comes last: its stored offset is the highest.
    const auto subtableOffset = [&](std::size_t folder) {
        const std::size_t entry = built.FntOffset + folder * 8;
        return built.Image[entry] | built.Image[entry + 1] << 8;
    };
    ASSERT_GT(subtableOffset(0), subtableOffset(5));
    const Rom rom = Parse(built.Image);
    EXPECT_EQ(rom.RomFiles[1].Name, "root_a.bin");
    EXPECT_EQ(rom.RomFiles[5].Name, "last.bin");
    EXPECT_EQ(rom.RomFiles[6].Name, "deep.bin");
}

TEST(NitroRomWalk, FileIndexRisesToEachFirstFileIdButNeverFalls) {
    RomBuildOptions options;
    options.UnusedIdsBeforeFolder = {{3, 5}};  // zz's first id is 9 instead of 4
    BuiltRom built = BuildRom(WalkTree(), options);
    ASSERT_EQ(built.Find("zz/last.bin").FileId, 9);
    // Folder 3 (zz) claims first id 0, below the files already named: its file continues the
    // count instead (index 5, whose FAT entry is an unnamed 0/0 one).
    Put16(built.Image, built.FntOffset + 3 * 8 + 4, 0);
    const Rom rom = Parse(built.Image);
    EXPECT_EQ(rom.RomFiles[5].Name, "last.bin");
    EXPECT_EQ(rom.RomFiles[5].EndOffset, 0);
    EXPECT_EQ(rom.RomFiles[10].Name, "");
    // course/sub still starts from its own first id, 10.
    EXPECT_EQ(rom.RomFiles[11].Name, "deep.bin");
}

TEST(NitroRomIndex, LaterNameWinsAndKeysAreExactBareNames) {
    RomFolder root;
    root.AddFile("A01_1.bin", Bytes("in the root"));
    root.AddFolder("course").AddFile("A01_1.bin", Bytes("in course"));
    root.AddFolder("other").AddFile("Other.bin", Bytes("x"));
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed subtables" : "subtables in folder order");
        RomBuildOptions options;
        options.ReverseSubtables = reversed;
        const Rom rom = Parse(BuildRom(root, options).Image);
        // The walk meets the root first, so course's file wins; the root's stays in RomFiles.
        EXPECT_EQ(FindRomFile(rom, "A01_1.bin"), 2);
        EXPECT_EQ(FileBytes(rom, 2), Bytes("in course"));
        EXPECT_EQ(rom.RomFiles[1].Name, "A01_1.bin");
        EXPECT_EQ(FileBytes(rom, 1), Bytes("in the root"));
        EXPECT_EQ(FindRomFile(rom, "a01_1.bin"), std::nullopt);
        EXPECT_EQ(FindRomFile(rom, "other.bin"), std::nullopt);
        EXPECT_EQ(FindRomFile(rom, "course/A01_1.bin"), std::nullopt);
        EXPECT_EQ(FindRomFile(rom, "A01_1.bi"), std::nullopt);
        EXPECT_EQ(FindRomFile(rom, "Other.bin"), 3);
    }
}

// The name table over a file table filled in by hand (only names count here): thousands of names (the table
// grows, names collide), files added after a lookup, a later file of a name already there, a rename made
// known by Forget, and a copy of the Rom.
TEST(NitroRomIndex, FindsEveryNameAndFollowsTheFileTable) {
    const auto name = [](int n) {
        return (n % 3 == 0 ? "ob_" : "a_longer_name_than_a_string_keeps_") + std::to_string(n) + ".bin";
    };
    Rom rom;
    rom.RomFiles.emplace_back();  // index 0 has no name
    const auto add = [&rom](std::string fileName) {
        RomFileEntry entry;
        entry.Name = std::move(fileName);
        rom.RomFiles.push_back(std::move(entry));
    };
    constexpr int Count = 3000;
    for (int n = 1; n <= Count; ++n) add(name(n));
    int missed = 0;
    for (int n = 1; n <= Count; ++n) missed += FindRomFile(rom, name(n)) == n ? 0 : 1;
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(FindRomFile(rom, ""), std::nullopt);
    EXPECT_EQ(FindRomFile(rom, "ob_.bin"), std::nullopt);

    add(name(17));
    add("new.bin");
    EXPECT_EQ(FindRomFile(rom, name(17)), Count + 1);
    EXPECT_EQ(FindRomFile(rom, "new.bin"), Count + 2);

    rom.RomFiles[5].Name = "renamed.bin";
    rom.RomFileIndex.Forget();
    EXPECT_EQ(FindRomFile(rom, "renamed.bin"), 5);
    EXPECT_EQ(FindRomFile(rom, name(5)), std::nullopt);
    const Rom copy = rom;
    EXPECT_EQ(FindRomFile(copy, "renamed.bin"), 5);
    EXPECT_EQ(FindRomFile(copy, name(Count)), Count);
}

TEST(NitroRomFat, StartBytesFFFFFFFFEndTheFatWalk) {
    const RomFolder root = WalkTree();
    RomBuildOptions options;
    BuiltRom plain = BuildRom(root);
    options.TerminateFatAtFileId = plain.Find("course/A01_1_bgdat.bin").FileId;  // id 3
    const BuiltRom built = BuildRom(root, options);
    const Rom rom = Parse(built.Image);
    EXPECT_EQ(FileBytes(rom, 3), Bytes("area header"));
    for (std::size_t index = 4; index < rom.RomFiles.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(rom.RomFiles[index].StartOffset, 0);
        EXPECT_EQ(rom.RomFiles[index].EndOffset, 0);
        EXPECT_TRUE(FileBytes(rom, index).empty());
    }
    // The names are still there and found.
    EXPECT_EQ(FindRomFile(rom, "A01_1_bgdat.bin"), 4);
    EXPECT_EQ(FindRomFile(rom, "last.bin"), 5);
}

TEST(NitroRomFat, EndOffsetZeroGivesNoContents) {
    const RomFolder root = WalkTree();
    const std::uint16_t deepId = BuildRom(root).Find("course/sub/deep.bin").FileId;
    RomBuildOptions options;
    options.ZeroEndOffsetFileIds = {deepId};
    const BuiltRom built = BuildRom(root, options);
    const Rom rom = Parse(built.Image);
    const RomFileEntry& deep = rom.RomFiles[deepId + 1U];
    EXPECT_EQ(deep.Name, "deep.bin");
    EXPECT_EQ(deep.StartOffset, static_cast<std::int32_t>(built.Find("course/sub/deep.bin").StartOffset));
    EXPECT_EQ(deep.EndOffset, 0);
    EXPECT_TRUE(FileBytes(rom, deepId + 1U).empty());
    EXPECT_EQ(FileBytes(rom, deepId), Bytes("the last file"));
}

TEST(NitroRomFat, ZeroByteFilesHaveEmptyContents) {
    RomFolder root;
    root.AddFile("empty_first.bin", {}).AddFile("full.bin", Bytes("full")).AddFile("empty_last.bin", {});
    RomBuildOptions options;
    options.DataAlignment = 1;
    const BuiltRom built = BuildRom(root, options);
    // The last empty file starts and ends at the very end of the image.
    ASSERT_EQ(built.Find("empty_last.bin").StartOffset, built.Image.size());
    const Rom rom = Parse(built.Image);
    ExpectFilesAsPlaced(rom, root, built);
    EXPECT_NE(rom.RomFiles[1].EndOffset, 0);
}

TEST(NitroRomFat, ReadsNoMoreThanFatSizeEntries) {
    BuiltRom built = BuildRom(WalkTree());
    // Only entry 0 is in the FAT now; the FAT offset may even point past the image once no
    // entry beyond that is needed.
    Put32(built.Image, 0x4C, 8);
    const Rom rom = Parse(built.Image);
    EXPECT_EQ(FileBytes(rom, 1), Bytes("root a"));
    EXPECT_EQ(rom.RomFiles[2].EndOffset, 0);
    EXPECT_TRUE(FileBytes(rom, 2).empty());

    Put32(built.Image, 0x48, 0xFFFFFF00);
    Put32(built.Image, 0x4C, 0);
    const Rom noFat = Parse(built.Image);
    EXPECT_EQ(noFat.RomFiles[5].Name, "last.bin");
    EXPECT_EQ(noFat.RomFiles[5].EndOffset, 0);
}

TEST(NitroRomLoad, ReadsTheFileThenForgetsItWhenTheNextPathIsMissing) {
    testing::TempDir dir;
    const auto path = dir / "game.nds";
    tools::WriteFileBytes(path, BuildRom(WalkTree()).Image);

    Rom rom;
    LoadRomFileSystem(rom, path);
    EXPECT_TRUE(rom.RomLoaded);
    EXPECT_EQ(rom.RomPath, path);
    ASSERT_TRUE(FindRomFile(rom, "deep.bin"));
    EXPECT_EQ(FileBytes(rom, *FindRomFile(rom, "deep.bin")), Bytes("deep down"));

    LoadRomFileSystem(rom, dir / "missing.nds");
    EXPECT_FALSE(rom.RomLoaded);
    EXPECT_EQ(rom.RomPath, path);
    EXPECT_TRUE(rom.RomFiles.empty());
    EXPECT_FALSE(FindRomFile(rom, "deep.bin")) << "the names of the file before are forgotten";
}

TEST(NitroRomLoad, FailuresRaiseRomErrorAndLeaveNoTables) {
    testing::TempDir dir;
    const auto good = dir / "good.nds";
    tools::WriteFileBytes(good, BuildRom(WalkTree()).Image);
    std::vector<std::uint8_t> shortImage(0x20, 0);
    const auto truncated = dir / "short.nds";
    tools::WriteFileBytes(truncated, shortImage);
    // A sparse file of 2 GiB: refused by its size, before anything is read or allocated.
    const auto huge = dir / "huge.nds";
    tools::WriteFileBytes(huge, {});
    std::filesystem::resize_file(huge, std::uint64_t{1} << 31);

    struct Case {
        std::filesystem::path Path;
        int Number;
    };
    const Case cases[] = {{truncated, RomErrorHeader},
                          {dir.Path(), RomErrorOpen},
                          {"/dev/null", RomErrorOpen},
                          {huge, RomErrorTooLarge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path.string());
        Rom rom;
        LoadRomFileSystem(rom, good);
        ASSERT_TRUE(FindRomFile(rom, "deep.bin"));
        try {
            LoadRomFileSystem(rom, c.Path);
            ADD_FAILURE() << "no RomError";
        } catch (const RomError& error) {
            EXPECT_EQ(error.Number, c.Number) << error.what();
        }
        EXPECT_TRUE(rom.RomLoaded);
        EXPECT_EQ(rom.RomPath, c.Path);
        EXPECT_TRUE(rom.RomFiles.empty());
        EXPECT_FALSE(FindRomFile(rom, "deep.bin"));
        EXPECT_FALSE(rom.Source);
    }
}

TEST(NitroRomHeader, KeepsTheHeaderAndNamesItsRegions) {
    BuiltRom built = BuildRom(WalkTree());
    Put32(built.Image, 0x20, 0x4000);  // ARM9 binary
    Put32(built.Image, 0x2C, 0x100);
    Put32(built.Image, 0x30, 0x5000);  // ARM7 binary of no bytes
    Put32(built.Image, 0x54, 0x20);    // ARM9 overlay table at 0
    Put32(built.Image, 0x58, 0x6000);  // ARM7 overlay table of no bytes
    Put32(built.Image, 0x68, 0xFFFFFFF0);
    const Rom rom = Parse(built.Image);
    EXPECT_EQ(rom.RomHeader, std::vector<std::uint8_t>(built.Image.begin(), built.Image.begin() + 0x6C));
    const auto regionsOf = [](const Rom& r) {
        std::vector<std::string> texts;
        for (const RomRegion& region : RomHeaderRegions(r)) {
            texts.push_back(region.Name + " " + std::to_string(region.Offset) + "-" +
                            std::to_string(region.End));
        }
        return texts;
    };
    const std::string fnt =
        std::to_string(built.FntOffset) + "-" + std::to_string(built.FntOffset + built.FntSize);
    const std::string fat =
        std::to_string(built.FatOffset) + "-" + std::to_string(built.FatOffset + built.FatSize);
    EXPECT_EQ(regionsOf(rom),
              (std::vector<std::string>{"the ARM9 binary 16384-16640", "the FNT " + fnt, "the FAT " + fat,
                                        "the ARM9 overlay table 0-32", "the banner 4294967280-4294969392"}));
    // FAT entry n - 1 belongs to index n; indexes beyond the FAT's size have none.
    EXPECT_EQ(RomFatEntryOffset(rom, 1), built.FatOffset);
    EXPECT_EQ(RomFatEntryOffset(rom, 6), built.FatOffset + 5 * 8);
    EXPECT_EQ(RomFatEntryOffset(rom, 7), std::nullopt);
    EXPECT_EQ(RomFatEntryOffset(rom, 0), std::nullopt);

    // A Rom no image was parsed into has no header and so no regions; a failed parse leaves none.
    EXPECT_TRUE(RomHeaderRegions(Rom{}).empty());
    Rom failed = rom;
    Put16(built.Image, built.FntOffset + 6, 0);
    EXPECT_THROW(ParseRomFileSystem(failed, built.Image), RomError);
    EXPECT_TRUE(failed.RomHeader.empty());
}

// The malformed-image fixture: root a.bin (id 0), folder f (0xF001) with b.bin and c.bin.
struct SmallRom {
    SmallRom() {
        RomFolder root;
        root.AddFile("a.bin", std::vector<std::uint8_t>(16, 'a'));
        root.AddFolder("f")
            .AddFile("b.bin", std::vector<std::uint8_t>(16, 'b'))
            .AddFile("c.bin", std::vector<std::uint8_t>(16, 'c'));
        Built = BuildRom(root);
    }
    std::size_t Fnt() const { return Built.FntOffset; }
    std::size_t FatEntry(std::size_t id) const { return Built.FatOffset + id * 8; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(Built.Image.size()); }
    BuiltRom Built;
};

TEST(NitroRomMalformed, EachShapeRaisesItsErrorNumber) {
    const SmallRom small;
    const std::size_t fnt = small.Fnt();
    const std::uint32_t size = small.Size();
    // Points folder 1's subtable at the image's last byte and makes that byte `lastByte`: an
    // entry that opens with nothing after it.
    const auto subtableAtLastByte = [&](std::uint8_t lastByte) {
        return [=](std::vector<std::uint8_t>& image) {
            image.back() = lastByte;
            Put32(image, fnt + 8, static_cast<std::uint32_t>(image.size() - 1 - fnt));
        };
    };
    struct Case {
        const char* What;
        std::function<void(std::vector<std::uint8_t>&)> Patch;
        int Number;
        const char* Description;
    };
    const Case cases[] = {
        {"empty image", [](auto& image) { image.clear(); }, RomErrorHeader, "too short"},
        {"image ends inside the header fields", [](auto& image) { image.resize(0x4F); }, RomErrorHeader,
         "has 0x4F bytes"},
        {"FNT at the end of the image", [&](auto& image) { Put32(image, 0x40, size); }, RomErrorFntBeyondEnd,
         "file-name table lies beyond the end of the file"},
        {"FNT offset near 4 GiB", [](auto& image) { Put32(image, 0x40, 0xFFFFFFFC); }, RomErrorFntBeyondEnd,
         "FNT at 0xFFFFFFFC"},
        {"main table longer than the image", [&](auto& image) { Put16(image, fnt + 6, 30000); },
         RomErrorFntBeyondEnd, "30000 folders"},
        {"folder count 0", [&](auto& image) { Put16(image, fnt + 6, 0); }, RomErrorFolderCount, "0 folders"},
        {"folder count 32768", [&](auto& image) { Put16(image, fnt + 6, 32768); }, RomErrorFolderCount,
         "32768 folders"},
        {"folder count 65535", [&](auto& image) { Put16(image, fnt + 6, 65535); }, RomErrorFolderCount,
         "65535"},
        {"more folder entries than folders", [&](auto& image) { Put16(image, fnt + 6, 1); },
         RomErrorFolderEntries, "it has 1 folder in all"},
        {"subtable offset beyond the end", [&](auto& image) { Put32(image, fnt + 8, 0xFFFFFFFF); },
         RomErrorSubtable, "subtable of folder 1 lies beyond the end"},
        // The main table of two folders ends 0x10 bytes into the FNT. At 4 the root's FirstFileId
        // begins with a 0 byte, which would read as an empty subtable.
        {"subtable on the root's FirstFileId", [&](auto& image) { Put32(image, fnt + 8, 4); },
         RomErrorSubtable, "subtable of folder 1 starts inside the file-name table's main table (at 0x204"},
        {"subtable at the start of the main table", [&](auto& image) { Put32(image, fnt + 8, 0); },
         RomErrorSubtable, "subtable of folder 1 starts inside"},
        {"subtable at the main table's last byte", [&](auto& image) { Put32(image, fnt + 8, 0x0F); },
         RomErrorSubtable, "main table ends at"},
        {"root subtable inside the main table", [&](auto& image) { Put32(image, fnt, 8); }, RomErrorSubtable,
         "subtable of folder 0 starts inside"},
        {"subtable ends without its end marker", subtableAtLastByte(5), RomErrorSubtable,
         "runs past the end of the file without its end marker"},
        {"folder entry cut off", subtableAtLastByte(0x80 + 1), RomErrorSubtable, "runs past"},
        {"subtable holds only a file's length", subtableAtLastByte(1), RomErrorSubtable, "runs past"},
        {"file index above 32767", [&](auto& image) { Put16(image, fnt + 4, 32767); }, RomErrorFileIndex,
         "would get index 32768"},
        {"FAT at the end of the image", [&](auto& image) { Put32(image, 0x48, size); }, RomErrorFatBeyondEnd,
         "file-allocation table lies beyond the end of the file"},
        {"FAT cut after a start offset", [&](auto& image) { Put32(image, 0x48, size - 4); },
         RomErrorFatBeyondEnd, "entry 0"},
        {"FAT offset near 4 GiB", [](auto& image) { Put32(image, 0x48, 0xFFFFFFF8); }, RomErrorFatBeyondEnd,
         "FAT at 0xFFFFFFF8"},
        {"end offset below start offset",
         [&](auto& image) { Put32(image, small.FatEntry(1) + 4, small.Built.Files[1].StartOffset - 1); },
         RomErrorFileOffsets, "file \"b.bin\" (FAT entry 1) ends at"},
        {"end offset past the image", [&](auto& image) { Put32(image, small.FatEntry(2) + 4, size + 1); },
         RomErrorFileOffsets, "past the end of the ROM"},
        {"start offset above signed 32 bits",
         [&](auto& image) { Put32(image, small.FatEntry(0), 0x80000000); }, RomErrorFileOffsets,
         "0x80000000"},
        {"end offset above signed 32 bits",
         [&](auto& image) { Put32(image, small.FatEntry(0) + 4, 0xFFFFFFF0); }, RomErrorFileOffsets, "2 GiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> image = small.Built.Image;
        c.Patch(image);
        Rom rom = Parse(small.Built.Image);
        ASSERT_TRUE(FindRomFile(rom, "b.bin"));
        try {
            ParseRomFileSystem(rom, image);
            ADD_FAILURE() << "no RomError";
        } catch (const RomError& error) {
            EXPECT_EQ(error.Number, c.Number) << error.what();
            EXPECT_THAT(error.what(), HasSubstr(c.Description));
        }
        EXPECT_TRUE(rom.RomFiles.empty());
        EXPECT_FALSE(FindRomFile(rom, "b.bin"));
    }
}

// Cut or corrupted images either parse or raise RomError: never a crash, another exception or
// a hang (the sanitizer build checks the reads).
TEST(NitroRomMalformed, CutAndCorruptedImagesNeverEscapeRomError) {
    const SmallRom small;
    const auto parse = [](const std::vector<std::uint8_t>& image) {
        Rom rom;
        try {
            ParseRomFileSystem(rom, image);
        } catch (const RomError&) {
        }
    };
    const std::vector<std::uint8_t>& image = small.Built.Image;
    for (std::size_t length = 0; length <= image.size(); ++length) {
        parse({image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length)});
    }
    const std::size_t tablesEnd = small.Built.FatOffset + small.Built.FatSize;
    for (std::size_t offset = 0x40; offset < tablesEnd; ++offset) {
        if (offset == 0x50) offset = small.Built.FntOffset;
        for (const std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFF}) {
            std::vector<std::uint8_t> corrupted = image;
            corrupted[offset] = value;
            parse(corrupted);
        }
    }
}

// Files may share bytes: every FAT entry of the small ROM pointed at overlapping ranges opens,
// from memory and from the file, and each file reads its own range.
TEST(NitroRomFat, FilesSharingBytesOpen) {
    const SmallRom small;
    std::vector<std::uint8_t> image = small.Built.Image;
    const std::uint32_t aStart = small.Built.Files[0].StartOffset;
    for (std::size_t id = 0; id < 3; ++id) {
        Put32(image, small.FatEntry(id), aStart);
        Put32(image, small.FatEntry(id) + 4, small.Size());
    }
    Put32(image, small.FatEntry(2), aStart + 8);
    testing::TempDir dir;
    tools::WriteFileBytes(dir / "shared.nds", image);
    Rom loaded;
    LoadRomFileSystem(loaded, dir / "shared.nds");
    const std::vector<std::uint8_t> whole(image.begin() + aStart, image.end());
    const auto expectShared = [&](const Rom& rom) {
        EXPECT_EQ(FileBytes(rom, 1), whole);
        EXPECT_EQ(FileBytes(rom, 2), whole);
        EXPECT_EQ(FileBytes(rom, 3), std::vector<std::uint8_t>(whole.begin() + 8, whole.end()));
    };
    expectShared(loaded);
    expectShared(Parse(image));
}

// A ROM file on disk, opened; the bytes of one of its files can be rewritten in place.
class NitroRomLazy : public ::testing::Test {
protected:
    NitroRomLazy() {
        tools::WriteFileBytes(Path, Built.Image);
        LoadRomFileSystem(TheRom, Path);
    }

    // Writes `bytes` over the file's bytes at `offset` without changing its size.
    void Overwrite(std::size_t offset, const std::vector<std::uint8_t>& bytes) const {
        std::fstream file(Path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good());
    }

    // Sets the file's modification time, to the nanosecond.
    void SetModified(const RomFileIdentity& identity) const {
        const timespec times[2] = {
            {0, UTIME_OMIT},
            {static_cast<time_t>(identity.ModifiedSeconds), static_cast<long>(identity.ModifiedNanoseconds)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
    }

    std::int32_t Index(const char* name) const { return *FindRomFile(TheRom, name); }
    const BuiltRom::Placed& Placed(const char* path) const { return Built.Find(path); }

    testing::TempDir Dir;
    std::filesystem::path Path = Dir / "game.nds";
    BuiltRom Built = BuildRom(WalkTree());
    Rom TheRom;
};

TEST_F(NitroRomLazy, ReadsEachFileWhenFirstAskedForAsTheParseOfTheImageDoes) {
    // Nothing but the tables was read: bytes changed behind the opened ROM (its size and time put
    // back as they were) are what the first read finds.
    const RomFileIdentity opened = *OpenedRomFileIdentity(TheRom);
    EXPECT_EQ(opened.Size, static_cast<std::int64_t>(Built.Image.size()));
    Overwrite(Placed("course/sub/deep.bin").StartOffset, Bytes("DEEP"));
    SetModified(opened);
    ASSERT_TRUE(RomFileUnchanged(TheRom));
    EXPECT_TRUE(TheRom.FileContents.empty());
    EXPECT_EQ(FileBytes(TheRom, static_cast<std::size_t>(Index("deep.bin"))), Bytes("DEEP down"));
    std::vector<std::uint8_t> image = Built.Image;
    std::copy_n(Bytes("DEEP").begin(), 4, image.begin() + Placed("course/sub/deep.bin").StartOffset);

    const Rom parsed = Parse(image);
    ASSERT_EQ(TheRom.RomFiles.size(), parsed.RomFiles.size());
    for (std::size_t index = 0; index < parsed.RomFiles.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(FileBytes(TheRom, index), FileBytes(parsed, index));
        // Asked again, from what was kept.
        EXPECT_EQ(RomFileBytes(TheRom, static_cast<std::int32_t>(index)).data(),
                  RomFileBytes(TheRom, static_cast<std::int32_t>(index)).data());
    }
    EXPECT_EQ(TheRom.RomHeader, parsed.RomHeader);
    EXPECT_TRUE(RomFileBytes(TheRom, -1).empty());
    EXPECT_TRUE(RomFileBytes(TheRom, static_cast<std::int32_t>(TheRom.RomFiles.size())).empty());
}

TEST_F(NitroRomLazy, AFileChangedSinceOpeningIsRefusedUntilOpenedAgain) {
    const std::vector<std::uint8_t> rootA = FileBytes(TheRom, static_cast<std::size_t>(Index("root_a.bin")));
    RomFileIdentity later = *OpenedRomFileIdentity(TheRom);
    Overwrite(Placed("zz/last.bin").StartOffset, Bytes("THE"));
    later.ModifiedSeconds += 2;
    SetModified(later);
    EXPECT_FALSE(RomFileUnchanged(TheRom));
    try {
        RomFileBytes(TheRom, Index("last.bin"));
        ADD_FAILURE() << "no RomError";
    } catch (const RomError& error) {
        EXPECT_EQ(error.Number, RomErrorChanged);
        EXPECT_THAT(error.what(), HasSubstr("\"" + Path.string() + "\" was changed by another program"));
        EXPECT_THAT(error.what(), HasSubstr("open it again"));
    }
    // What was read before the change stays.
    EXPECT_EQ(FileBytes(TheRom, static_cast<std::size_t>(Index("root_a.bin"))), rootA);

    // Opened again from its own path: the same indexes, the new bytes, the new identity.
    const std::vector<RomFileEntry> before = TheRom.RomFiles;
    LoadRomFileSystem(TheRom, TheRom.RomPath);
    ASSERT_EQ(TheRom.RomFiles.size(), before.size());
    for (std::size_t index = 0; index < before.size(); ++index) {
        EXPECT_EQ(TheRom.RomFiles[index].Name, before[index].Name);
        EXPECT_EQ(TheRom.RomFiles[index].StartOffset, before[index].StartOffset);
    }
    EXPECT_EQ(TheRom.RomPath, Path);
    EXPECT_EQ(FileBytes(TheRom, static_cast<std::size_t>(Index("last.bin"))), Bytes("THE last file"));
    EXPECT_EQ(OpenedRomFileIdentity(TheRom)->ModifiedSeconds, later.ModifiedSeconds);
    EXPECT_TRUE(RomFileUnchanged(TheRom));
}

TEST_F(NitroRomLazy, AFileCutShortOrReplacedIsNoticed) {
    // Another file now stands at the path: the opened one is still read, but is not "unchanged".
    const std::filesystem::path other = Dir / "other.nds";
    tools::WriteFileBytes(other, Built.Image);
    std::filesystem::rename(other, Path);
    EXPECT_FALSE(RomFileUnchanged(TheRom));
    EXPECT_EQ(FileBytes(TheRom, static_cast<std::size_t>(Index("root_b.bin"))), Bytes("root b!"));

    Rom cut;
    LoadRomFileSystem(cut, Path);
    std::filesystem::resize_file(Path, Placed("zz/last.bin").StartOffset + 3);
    try {
        RomFileBytes(cut, *FindRomFile(cut, "last.bin"));
        ADD_FAILURE() << "no RomError";
    } catch (const RomError& error) {
        EXPECT_EQ(error.Number, RomErrorRead);
        EXPECT_THAT(error.what(), HasSubstr("\"" + Path.string() + "\""));
        EXPECT_THAT(error.what(), HasSubstr("\"last.bin\""));
    }
    // A file before the cut is still whole, but the file's size changed: refused as changed.
    try {
        RomFileBytes(cut, *FindRomFile(cut, "root_a.bin"));
        ADD_FAILURE() << "no RomError";
    } catch (const RomError& error) {
        EXPECT_EQ(error.Number, RomErrorChanged);
    }
    EXPECT_FALSE(OpenedRomFileIdentity(Parse(Built.Image)));
    EXPECT_FALSE(RomFileUnchanged(Parse(Built.Image)));
}

// The two byte sources behind one parse: an image opened from a file and the same image parsed
// in memory give the same tables, header and bytes; only the file has an identity.
TEST(NitroRomSources, FileAndMemoryGiveTheSameFilesAndBytes) {
    RomBuildOptions gaps;
    gaps.FirstFileId = 3;
    gaps.UnusedIdsBeforeFolder = {{3, 5}, {5, 2}};
    RomBuildOptions reversed;
    reversed.ReverseSubtables = true;
    reversed.DataAlignment = 1;
    reversed.PadToSize = 0x30000;  // past one read window of the file
    RomBuildOptions cutFat;
    cutFat.TerminateFatAtFileId = 4;
    cutFat.ZeroEndOffsetFileIds = {1};
    const struct {
        const char* What;
        RomBuildOptions Options;
    } cases[] = {{"ids from 0", {}},
                 {"gaps between folders", gaps},
                 {"reversed, unaligned, padded", reversed},
                 {"FAT ended early", cutFat}};
    testing::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const BuiltRom built = BuildRom(WalkTree(), c.Options);
        const std::filesystem::path path = dir / "game.nds";
        tools::WriteFileBytes(path, built.Image);
        Rom fromFile;
        LoadRomFileSystem(fromFile, path);
        const Rom inMemory = Parse(built.Image);

        ASSERT_EQ(fromFile.RomFiles.size(), inMemory.RomFiles.size());
        for (std::size_t index = 0; index < inMemory.RomFiles.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(fromFile.RomFiles[index].Name, inMemory.RomFiles[index].Name);
            EXPECT_EQ(fromFile.RomFiles[index].StartOffset, inMemory.RomFiles[index].StartOffset);
            EXPECT_EQ(fromFile.RomFiles[index].EndOffset, inMemory.RomFiles[index].EndOffset);
            EXPECT_EQ(FileBytes(fromFile, index), FileBytes(inMemory, index));
        }
        EXPECT_EQ(fromFile.RomHeader, inMemory.RomHeader);
        for (const Rom* rom : std::initializer_list<const Rom*>{&fromFile, &inMemory}) {
            ASSERT_TRUE(rom->Source);
            EXPECT_EQ(rom->Source->Size(), built.Image.size());
            std::vector<std::uint8_t> tail(16);
            rom->Source->Read(built.Image.size() - tail.size(), tail, "the last bytes");
            EXPECT_TRUE(std::equal(tail.begin(), tail.end(), built.Image.end() - 16));
        }
        EXPECT_EQ(fromFile.Source->Identity(), fromFile.Source->IdentityNow());
        EXPECT_EQ(fromFile.Source->Identity()->Size, static_cast<std::int64_t>(built.Image.size()));
        EXPECT_TRUE(fromFile.Source->InMemory().empty());
        EXPECT_FALSE(inMemory.Source->Identity());
        EXPECT_EQ(inMemory.Source->InMemory().size(), built.Image.size());
    }
}

// A Rom no image was parsed into is no ROM: no bytes, no identity, nothing unchanged.
TEST(NitroRomSources, ARomWithoutASourceHasNoBytes) {
    Rom rom;
    rom.RomFiles.resize(2);
    rom.RomFiles[1].Name = "orphan.bin";
    rom.RomFiles[1].EndOffset = 8;
    EXPECT_TRUE(RomFileBytes(rom, 1).empty());
    EXPECT_FALSE(OpenedRomFileIdentity(rom));
    EXPECT_FALSE(RomFileUnchanged(rom));
}

// A sparse 1 GiB image whose only file lies at its very end: opening it reads the tables alone.
TEST(NitroRomLazyLarge, OpensASparseImageByItsTables) {
    RomFolder root;
    root.AddFile("first.bin", Bytes("first"));
    BuiltRom built = BuildRom(root);
    const std::uint32_t size = 1U << 30;
    Put32(built.Image, built.FatOffset, size - 4);
    Put32(built.Image, built.FatOffset + 4, size);
    testing::TempDir dir;
    tools::WriteFileBytes(dir / "sparse.nds", built.Image);
    std::filesystem::resize_file(dir / "sparse.nds", size);
    Rom rom;
    LoadRomFileSystem(rom, dir / "sparse.nds");
    EXPECT_EQ(rom.RomFiles[1].StartOffset, static_cast<std::int32_t>(size - 4));
    EXPECT_EQ(FileBytes(rom, 1), std::vector<std::uint8_t>(4, 0));
}

}  // namespace
}  // namespace tessary
