// Tests of the ROM builder's byte layout: header fields, file-name table, file-allocation table
// and file data of a tiny tree, and the options for odd shapes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "rombuilder/RomBuilder.h"
#include "support/TempDir.h"

namespace tessary::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::uint8_t> Slice(const BuiltRom& built, std::size_t offset, std::size_t length) {
    return {built.Image.begin() + static_cast<std::ptrdiff_t>(offset),
            built.Image.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

std::uint32_t Long(const BuiltRom& built, std::size_t offset) {
    return built.Image.at(offset) | built.Image.at(offset + 1) << 8 | built.Image.at(offset + 2) << 16 |
           static_cast<std::uint32_t>(built.Image.at(offset + 3)) << 24;
}

// Folders 0 (root, file "r"), 1 ("d", file "f1"), 2 ("d/e", empty); file ids 1 and 2, id 0 unnamed.
RomFolder TinyTree() {
    RomFolder root;
    root.AddFile("r", {'R'});
    root.AddFolder("d").AddFile("f1", {'X', 'Y'}).AddFolder("e");
    return root;
}

RomBuildOptions FromId1() {
    RomBuildOptions options;
    options.FirstFileId = 1;
    return options;
}

TEST(RomBuilder, WritesHeaderFntFatAndDataToTheByte) {
    const BuiltRom built = BuildRom(TinyTree(), FromId1());

    EXPECT_EQ(Long(built, 0x40), 0x200U);  // FNT offset
    EXPECT_EQ(Long(built, 0x44), 40U);     // FNT size: 3 main entries, subtables of 7, 8 and 1 bytes
    EXPECT_EQ(Long(built, 0x48), 0x228U);  // FAT offset, 4-aligned after the FNT
    EXPECT_EQ(Long(built, 0x4C), 24U);     // FAT size: 3 file ids
    EXPECT_EQ(built.FntOffset, 0x200U);
    EXPECT_EQ(built.FntSize, 40U);
    EXPECT_EQ(built.FatOffset, 0x228U);
    EXPECT_EQ(built.FatSize, 24U);

    const Bytes fnt = {// Main table: subtable offset, FirstFileId, ParentId (the root's: the folder count).
                       0x18, 0, 0, 0, 1, 0, 3, 0,     //
                       0x1F, 0, 0, 0, 2, 0, 0, 0xF0,  //
                       0x27, 0, 0, 0, 3, 0, 1, 0xF0,  //
                                                      // Root: file "r", folder "d" (0xF001), end.
                       1, 'r', 0x81, 'd', 0x01, 0xF0, 0,
                       // d: file "f1", folder "e" (0xF002), end.
                       2, 'f', '1', 0x81, 'e', 0x02, 0xF0, 0,
                       // e: end.
                       0};
    EXPECT_EQ(Slice(built, 0x200, 40), fnt);

    const Bytes fat = {0,    0,    0, 0, 0,    0,    0, 0,   // id 0, unnamed
                       0x40, 0x02, 0, 0, 0x41, 0x02, 0, 0,   // r
                       0x44, 0x02, 0, 0, 0x46, 0x02, 0, 0};  // f1, 4-aligned
    EXPECT_EQ(Slice(built, 0x228, 24), fat);
    EXPECT_EQ(Slice(built, 0x240, 6), (Bytes{'R', 0xFF, 0xFF, 0xFF, 'X', 'Y'}));
    EXPECT_EQ(built.Image.size(), 0x246U);

    ASSERT_EQ(built.Files.size(), 2U);
    EXPECT_EQ(built.Find("d/f1").FileId, 2);
    EXPECT_EQ(built.Find("d/f1").StartOffset, 0x244U);
    EXPECT_EQ(built.Find("r").EndOffset, 0x241U);
    EXPECT_THROW(built.Find("f1"), std::out_of_range);
}

TEST(RomBuilder, OptionsShapeTheTables) {
    RomBuildOptions reversed = FromId1();
    reversed.ReverseSubtables = true;
    const BuiltRom r = BuildRom(TinyTree(), reversed);
    // Subtables stored as e, d, root; the main table points at each.
    EXPECT_EQ(Long(r, 0x200), 33U);
    EXPECT_EQ(Long(r, 0x208), 25U);
    EXPECT_EQ(Long(r, 0x210), 24U);
    EXPECT_EQ(Slice(r, 0x200 + 33, 7), (Bytes{1, 'r', 0x81, 'd', 0x01, 0xF0, 0}));

    RomBuildOptions fat = FromId1();
    fat.TerminateFatAtFileId = 2;
    fat.ZeroEndOffsetFileIds = {1};
    const BuiltRom f = BuildRom(TinyTree(), fat);
    EXPECT_EQ(Slice(f, 0x230, 16), (Bytes{0x40, 0x02, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));

    RomBuildOptions gap = FromId1();
    gap.UnusedIdsBeforeFolder = {{1, 4}};
    const BuiltRom g = BuildRom(TinyTree(), gap);
    EXPECT_EQ(g.Find("d/f1").FileId, 6);
    EXPECT_EQ(g.FatSize, 7U * 8);
    EXPECT_EQ(Long(g, 0x208 + 4) & 0xFFFF, 6U);  // d's FirstFileId

    RomBuildOptions padded = FromId1();
    padded.DataAlignment = 0x100;
    padded.PadToSize = 0x1000;
    const BuiltRom p = BuildRom(TinyTree(), padded);
    EXPECT_EQ(p.Find("r").StartOffset, 0x300U);
    EXPECT_EQ(p.Find("d/f1").StartOffset, 0x400U);
    EXPECT_EQ(p.Image.size(), 0x1000U);
    EXPECT_EQ(p.Image.back(), 0xFF);
    padded.PadToSize = 0x10;  // never cuts
    EXPECT_EQ(BuildRom(TinyTree(), padded).Image.size(), 0x402U);
}

TEST(RomBuilder, RefusesWhatTheTablesCannotHold) {
    RomFolder longName;
    longName.AddFile(std::string(128, 'x'), {});
    EXPECT_THROW(BuildRom(longName), std::invalid_argument);
    RomFolder emptyFolderName;
    emptyFolderName.AddFolder("");
    EXPECT_THROW(BuildRom(emptyFolderName), std::invalid_argument);
    RomBuildOptions noSuchId;
    noSuchId.TerminateFatAtFileId = 2;
    EXPECT_THROW(BuildRom(TinyTree(), noSuchId), std::invalid_argument);
    RomBuildOptions tooManyIds;
    tooManyIds.FirstFileId = 0xFFFF;
    EXPECT_THROW(BuildRom(TinyTree(), tooManyIds), std::length_error);
}

TEST(RomBuilder, WritesAndReadsFiles) {
    testing::TempDir dir;
    const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, '\n', '\r', 0x1A};
    WriteFileBytes(dir / "x.bin", bytes);
    EXPECT_EQ(ReadFileBytes(dir / "x.bin"), bytes);
    EXPECT_THROW(ReadFileBytes(dir / "missing.bin"), std::runtime_error);
    EXPECT_THROW(WriteFileBytes(dir / "no" / "such" / "folder.bin", bytes), std::runtime_error);
}

}  // namespace
}  // namespace tessary::tools
