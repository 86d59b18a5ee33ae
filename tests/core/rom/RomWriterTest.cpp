// Tests of the ROM writer: files kept in place while they fit and moved past everything when they
// do not, on small built images read back with the ROM reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/rom/NitroRom.h"
#include "core/rom/RomWriter.h"
#include "rombuilder/RomBuilder.h"

namespace tessary {
namespace {

using tools::BuildRom;
using tools::BuiltRom;
using tools::RomBuildOptions;
using tools::RomFolder;

// A repeatable pattern stepping by 7: `Bytes(3, 1)` gives 1, 8, 15. As 7 is odd, the values come
// round again only after 256 bytes, and two patterns with different `first` differ at each
// position, so a file copied to a shifted place or left with its old bytes shows up in a
// comparison.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t n = 0; n < count; ++n) bytes[n] = static_cast<std::uint8_t>(first + n * 7);
    return bytes;
}

// Reads a little-endian 32-bit value. Each byte is widened to unsigned before the shift, because a
// plain byte promotes to int and a top byte of 0x80 or more would be shifted into the sign bit.
// The caller keeps `at + 3` inside the image.
std::uint32_t Long(const std::vector<std::uint8_t>& image, std::size_t at) {
    return static_cast<std::uint32_t>(image[at]) | static_cast<std::uint32_t>(image[at + 1]) << 8 |
           static_cast<std::uint32_t>(image[at + 2]) << 16 | static_cast<std::uint32_t>(image[at + 3]) << 24;
}

// The counterpart of `Long`. The value comes in as 64 bits so that offsets and sizes can be passed
// without casts, but only its low 32 bits are stored.
void PutLong(std::vector<std::uint8_t>& image, std::size_t at, std::uint64_t value) {
    for (std::size_t n = 0; n < 4; ++n) image[at + n] = static_cast<std::uint8_t>(value >> (8 * n));
}

// Rounds up to a 0x200 boundary and leaves a value already on one alone: 0x200 stays 0x200, 0x201
// becomes 0x400.
std::uint64_t AlignUp(std::uint64_t value) {
    return (value + 0x1FF) / 0x200 * 0x200;
}

// a.bin (98 bytes, so 2 bytes of alignment follow it), b.bin and d/c.bin, with the header sizes.
BuiltRom Build(RomBuildOptions options = {}, std::size_t bigFile = 0) {
    RomFolder root;
    root.AddFile("a.bin", Bytes(98, 1)).AddFile("b.bin", Bytes(64, 2));
    // AddFolder hands back the new folder, so c.bin goes into d and not into the root.
    root.AddFolder("d").AddFile("c.bin", Bytes(40, 3));
    // Size 0 means no big.bin entry at all, not an empty file, so the other tests work on three
    // files.
    if (bigFile > 0) root.AddFile("big.bin", Bytes(bigFile, 4));
    // Set here whatever the caller passed, because the tests read the used-area end at 0x80 of the
    // built image.
    options.WriteHeaderSizes = true;
    return BuildRom(root, options);
}

Rom Parse(const std::vector<std::uint8_t>& image) {
    Rom rom;
    ParseRomFileSystem(rom, image);
    return rom;
}

// `value()` throws when the name is not found, so a wrong name fails the test at once and no
// made-up index reaches the writer.
std::int32_t IndexOf(const Rom& rom, const char* name) {
    return FindRomFile(rom, name).value();
}

// The new image read back: the replaced files hold their new bytes, every other file keeps its
// place and bytes, and the FNT and the header's bytes other than the writer's fields are kept.
void ExpectOnlyReplacedChanged(const std::vector<std::uint8_t>& before,
                               const std::vector<std::uint8_t>& after,
                               const std::vector<RomReplacement>& replaced) {
    const Rom old = Parse(before);
    const Rom now = Parse(after);
    // The loop below indexes both file lists by the old one's size, so they must match before it
    // runs. An ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(now.RomFiles.size(), old.RomFiles.size());
    std::set<std::int32_t> indexes;
    for (const RomReplacement& replacement : replaced) {
        indexes.insert(replacement.Index);
        const std::span<const std::uint8_t> bytes = RomFileBytes(now, replacement.Index);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), replacement.Bytes)
            << "file " << replacement.Index;
    }
    // File indexes start at 1; a replacement with index 0 is refused by the writer.
    for (std::size_t n = 1; n < old.RomFiles.size(); ++n) {
        if (indexes.count(static_cast<std::int32_t>(n)) != 0) continue;
        EXPECT_EQ(now.RomFiles[n].StartOffset, old.RomFiles[n].StartOffset) << old.RomFiles[n].Name;
        EXPECT_EQ(now.RomFiles[n].EndOffset, old.RomFiles[n].EndOffset) << old.RomFiles[n].Name;
        // What each Rom read of the file and keeps (nothing, unless it was read).
        const auto kept = [n](const Rom& rom) {
            // Looked up with find so that a missing entry compares as empty bytes and the const
            // map is not changed.
            const auto found = rom.FileContents.find(static_cast<std::int32_t>(n));
            return found == rom.FileContents.end() ? std::vector<std::uint8_t>{} : found->second;
        };
        EXPECT_EQ(kept(now), kept(old)) << old.RomFiles[n].Name;
    }
    // The name table's offset and size are taken from the old header and looked for at the same
    // offset in the new image. The three-iterator `std::equal` reads `fntSize` bytes there without
    // an end check, so `after` must reach that far.
    const std::uint32_t fnt = Long(before, 0x40), fntSize = Long(before, 0x44);
    EXPECT_TRUE(std::equal(before.begin() + fnt, before.begin() + fnt + fntSize, after.begin() + fnt));
    for (std::size_t at = 0; at < 0x200; ++at) {
        // The bytes a save may change in the header: the capacity, the four bytes of the used-area
        // end and the two of the CRC.
        const bool writerField =
            at == RomCapacityField || (at >= 0x80 && at < 0x84) || at == 0x15E || at == 0x15F;
        if (!writerField) {
            EXPECT_EQ(after[at], before[at]) << "header byte " << at;
        }
    }
    // The checksum stops at 0x15E, where its own field begins, so it never covers itself. It is
    // checked even when nothing moved, which shows that a header left alone still carries a valid
    // one.
    EXPECT_EQ(tools::HeaderCrc16(after, 0x15E), after[0x15E] | after[0x15F] << 8) << "header CRC";
}

// The image as the rules make it when `index`'s file moves to `landing`: its old place FF, the
// image grown to `newSize` with FF, the bytes there, its FAT entry, 0x80 and the CRC.
std::vector<std::uint8_t> MovedImage(std::vector<std::uint8_t> image, const Rom& rom, std::int32_t index,
                                     const std::vector<std::uint8_t>& bytes, std::uint64_t landing,
                                     std::uint64_t newSize) {
    const RomFileEntry& file = rom.RomFiles[static_cast<std::size_t>(index)];
    // The old place is cleared before the new bytes go in. The offsets come from `rom`, so `rom`
    // must have been parsed from this same image.
    std::fill(image.begin() + file.StartOffset, image.begin() + file.EndOffset, 0xFF);
    // The larger of the two sizes wins, so a padded image is never cut. `newSize` must reach at
    // least `landing` plus the file's length, or the copy below would run past the end.
    image.resize(std::max<std::uint64_t>(image.size(), newSize), 0xFF);
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(landing));
    const std::size_t entry = *RomFatEntryOffset(rom, index);
    // A FAT entry is two longs, the start and the end just past the last byte: 300 bytes landing
    // at 0x1400 give 0x1400 and 0x152C.
    PutLong(image, entry, landing);
    PutLong(image, entry + 4, landing + bytes.size());
    // The used area ends with the moved file. Padding or a signature block behind it is not
    // counted.
    PutLong(image, 0x80, landing + bytes.size());
    // Computed after 0x80 is written, since that field lies in the checksummed range. The capacity
    // byte is not updated here, so the helper suits only moves that stay within the capacity.
    const std::uint16_t crc = tools::HeaderCrc16(image, 0x15E);
    image[0x15E] = static_cast<std::uint8_t>(crc);
    image[0x15F] = static_cast<std::uint8_t>(crc >> 8);
    return image;
}

TEST(RomWriterTest, FileThatFitsStaysAndTheBytesItNoLongerUsesBecomeFF) {
    const BuiltRom built = Build();
    const Rom rom = Parse(built.Image);
    const std::int32_t a = IndexOf(rom, "a.bin");
    const RomFileEntry& file = rom.RomFiles[static_cast<std::size_t>(a)];
    // a.bin's place is 98 bytes plus the 2 of alignment, so 100 is the largest size that can stay
    // without touching what follows.
    const struct {
        const char* What;
        std::size_t Size;
    } cases[] = {{"same size", 98}, {"shrunk", 40}, {"emptied", 0}, {"grown into the alignment gap", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<RomReplacement> replaced{{a, Bytes(c.Size, 0x80)}};
        const std::vector<std::uint8_t> after = RewriteRomImage(built.Image, replaced);

        std::vector<std::uint8_t> expected = built.Image;
        std::copy(replaced[0].Bytes.begin(), replaced[0].Bytes.end(), expected.begin() + file.StartOffset);
        // Only a shorter file frees bytes: at size 40 the 58 bytes from 40 to 97 become FF, at
        // size 0 the whole old place does.
        if (c.Size < 98)
            std::fill(expected.begin() + file.StartOffset + c.Size, expected.begin() + file.EndOffset, 0xFF);
        // The start stays, so only the second long of the FAT entry changes. An emptied file keeps
        // an entry whose start and end are equal.
        PutLong(expected, *RomFatEntryOffset(rom, a) + 4, file.StartOffset + c.Size);
        EXPECT_EQ(after, expected);  // the header, its CRC included, untouched
        ExpectOnlyReplacedChanged(built.Image, after, replaced);
    }
}

TEST(RomWriterTest, UnchangedFileLeavesTheImageByteIdentical) {
    const BuiltRom built = Build();
    const Rom rom = Parse(built.Image);
    const std::int32_t b = IndexOf(rom, "b.bin");
    const std::span<const std::uint8_t> bytes = RomFileBytes(rom, b);
    const std::vector<RomReplacement> replaced{{b, {bytes.begin(), bytes.end()}}};
    EXPECT_EQ(RewriteRomImage(built.Image, replaced), built.Image);
}

TEST(RomWriterTest, FileThatOutgrowsItsPlaceMovesToTheNextBoundaryPastEverything) {
    const BuiltRom built = Build();
    const Rom rom = Parse(built.Image);
    const std::int32_t a = IndexOf(rom, "a.bin");
    // 300 bytes cannot fit the 100 that a.bin has, so the writer has to move it.
    const std::vector<RomReplacement> first{{a, Bytes(300, 0x40)}};
    const std::vector<std::uint8_t> once = RewriteRomImage(built.Image, first);
    const std::uint64_t landing = AlignUp(built.Image.size());
    EXPECT_EQ(once, MovedImage(built.Image, rom, a, first[0].Bytes, landing, landing + 300));
    ExpectOnlyReplacedChanged(built.Image, once, first);

    // Moved again, it goes past its own first new place, which becomes FF.
    const Rom movedOnce = Parse(once);
    // One byte more than the 300 it now occupies. Though it is the last file of the image, it is
    // expected to move again and not to grow where it stands.
    const std::vector<RomReplacement> second{{a, Bytes(301, 0x41)}};
    const std::vector<std::uint8_t> twice = RewriteRomImage(once, second);
    // The landing is a multiple of 0x200 and 300 is less than 0x200, so the next boundary is
    // exactly `landing + 0x200`.
    const std::uint64_t landingAgain = AlignUp(landing + 300);
    EXPECT_EQ(twice, MovedImage(once, movedOnce, a, second[0].Bytes, landingAgain, landingAgain + 301));
    ExpectOnlyReplacedChanged(built.Image, twice, second);

    // Two files moved in one go: one after the other, 0x80 at the end of the second.
    const std::int32_t c = IndexOf(rom, "c.bin");
    const std::vector<RomReplacement> both{{a, Bytes(300, 0x42)}, {c, Bytes(200, 0x43)}};
    const std::vector<std::uint8_t> bothMoved = RewriteRomImage(built.Image, both);
    const Rom now = Parse(bothMoved);
    EXPECT_EQ(now.RomFiles[static_cast<std::size_t>(a)].StartOffset, static_cast<std::int32_t>(landing));
    EXPECT_EQ(now.RomFiles[static_cast<std::size_t>(c)].StartOffset,
              static_cast<std::int32_t>(AlignUp(landing + 300)));
    EXPECT_EQ(Long(bothMoved, 0x80), AlignUp(landing + 300) + 200);
    // The image stops at the second file's last byte; no filler is added up to the next boundary.
    EXPECT_EQ(bothMoved.size(), AlignUp(landing + 300) + 200);
    ExpectOnlyReplacedChanged(built.Image, bothMoved, both);
}

TEST(RomWriterTest, PaddedImageKeepsItsSizeWhileThePaddingHasRoom) {
    // The unpadded build ends at its last used byte, so its size serves as the used-area end for
    // working out the cases.
    const std::uint32_t usedEnd = Build().Image.size();
    // With room, the file goes into the FF padding and the size stays 0x4000. With 0x10 bytes of
    // padding the landing is the same but the image grows. With other data in the way the file
    // goes to the image's end, 0x4000, itself a boundary.
    const struct {
        const char* What;
        std::uint32_t PadTo;
        bool ForeignByte;  // a byte other than FF where the file would land
        std::uint64_t Landing, Size;
    } cases[] = {
        {"room in the padding", 0x4000, false, AlignUp(usedEnd), 0x4000},
        {"padding too short", usedEnd + 0x10, false, AlignUp(usedEnd), AlignUp(usedEnd) + 300},
        {"data in the padding", 0x4000, true, 0x4000, 0x4000 + 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        RomBuildOptions options;
        options.PadToSize = c.PadTo;
        BuiltRom built = Build(options);
        // The last byte a file of 300 would cover, offsets 0 to 299, so the writer must look at
        // the whole stretch and not only at its beginning.
        if (c.ForeignByte) built.Image[AlignUp(usedEnd) + 299] = 0x00;
        const Rom rom = Parse(built.Image);
        const std::int32_t a = IndexOf(rom, "a.bin");
        const std::vector<RomReplacement> replaced{{a, Bytes(300, 0x50)}};
        const std::vector<std::uint8_t> after = RewriteRomImage(built.Image, replaced);
        EXPECT_EQ(after, MovedImage(built.Image, rom, a, replaced[0].Bytes, c.Landing, c.Size));
        ExpectOnlyReplacedChanged(built.Image, after, replaced);
    }
}

TEST(RomWriterTest, SignatureBlockFollowsTheMovedFile) {
    RomBuildOptions options;
    options.SignatureBlock = Bytes(RomSignatureBlockSize, 0x90);
    const BuiltRom built = Build(options);
    const Rom rom = Parse(built.Image);
    const std::int32_t a = IndexOf(rom, "a.bin");
    // The block starts at the used-area end and is not counted in it, which is why the landing has
    // to be worked out from the two together.
    const std::uint32_t usedEnd = Long(built.Image, 0x80);
    const std::vector<RomReplacement> replaced{{a, Bytes(300, 0x60)}};
    const std::vector<std::uint8_t> after = RewriteRomImage(built.Image, replaced);

    // The file lands past the signature block, which then stands right after it.
    const std::uint64_t landing = AlignUp(usedEnd + RomSignatureBlockSize);
    std::vector<std::uint8_t> expected = built.Image;
    // The block's old place is cleared first; MovedImage then leaves room for the block after the
    // file but puts 0x80 at the file's own end.
    std::fill_n(expected.begin() + usedEnd, RomSignatureBlockSize, 0xFF);
    expected =
        MovedImage(expected, rom, a, replaced[0].Bytes, landing, landing + 300 + RomSignatureBlockSize);
    std::copy(options.SignatureBlock.begin(), options.SignatureBlock.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(landing + 300));
    EXPECT_EQ(after, expected);
    ExpectOnlyReplacedChanged(built.Image, after, replaced);

    // A block of all FF or all 00 is no signature: nothing moves with the file.
    for (const std::uint8_t filler : {0x00, 0xFF}) {
        // `replaced` can be used again: the same files are built, so a.bin keeps its index. The
        // expected size has no extra `RomSignatureBlockSize` bytes after the 300.
        options.SignatureBlock.assign(RomSignatureBlockSize, filler);
        const BuiltRom plain = Build(options);
        const std::vector<std::uint8_t> moved = RewriteRomImage(plain.Image, replaced);
        EXPECT_EQ(moved.size(), AlignUp(plain.Image.size()) + 300) << int{filler};
    }
}

TEST(RomWriterTest, CapacityGrowsWhenTheUsedAreaOutgrowsIt) {
    // Just under 128 KiB used: capacity byte 0; moving a file past 128 KiB makes it 1.
    const BuiltRom built = Build({}, 130000);
    // Pins the starting point. Were the byte 1 already, the check below would pass without any
    // growth.
    ASSERT_EQ(built.Image[RomCapacityField], 0);
    const Rom rom = Parse(built.Image);
    const std::vector<RomReplacement> replaced{{IndexOf(rom, "a.bin"), Bytes(2000, 0x70)}};
    const std::vector<std::uint8_t> after = RewriteRomImage(built.Image, replaced);
    // big.bin alone takes 130000 of the 131072 bytes, and the 2000 bytes placed behind it cross
    // that limit. The assertion keeps the test honest should the builder's layout change.
    ASSERT_GT(after.size(), 128u * 1024);
    EXPECT_EQ(after[RomCapacityField], 1);
    ExpectOnlyReplacedChanged(built.Image, after, replaced);
}

// The other tests compare the stored CRC with the one the ROM building tools compute. This one
// ties the writer's function to a published check value, so a mistake shared by the two would
// still be found.
TEST(RomWriterTest, HeaderCrcMatchesAKnownValue) {
    // CRC-16/MODBUS of "123456789".
    const std::vector<std::uint8_t> check{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(RomHeaderCrc(check), 0x4B37);
}

TEST(RomWriterTest, ReplacementsTheImageCannotTakeAreRefused) {
    const BuiltRom built = Build();
    const Rom rom = Parse(built.Image);
    // An entry takes 8 bytes, so the table's size at 0x4C gives the number of entries and with it
    // the highest index.
    const auto entries = static_cast<std::int32_t>(Long(built.Image, 0x4C) / 8);
    // In turn: an index one past the last FAT entry, index 0, and the same index given twice,
    // where it would be unclear which bytes are meant.
    for (const std::vector<RomReplacement>& replaced :
         std::vector<std::vector<RomReplacement>>{{{entries + 1, {1}}}, {{0, {1}}}, {{1, {1}}, {1, {2}}}}) {
        EXPECT_THROW(RewriteRomImage(built.Image, replaced), RomWriteError);
    }
    std::vector<std::uint8_t> fatBeyondEnd = built.Image;
    // A table as long as the whole image must end past it, because it does not start at offset 0.
    // The refusal then comes from the table and not from the index asked for.
    PutLong(fatBeyondEnd, 0x4C, fatBeyondEnd.size());
    EXPECT_THROW(RewriteRomImage(fatBeyondEnd, std::vector<RomReplacement>{{1, {1}}}), RomWriteError);
}

}  // namespace
}  // namespace tessary
