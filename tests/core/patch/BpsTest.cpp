// BPS patches: hand-written patches from the public format apply; created patches decode with a
// minimal decoder written here from the format, round-trip any pair and stay small for moved
// and edited data; damaged patches and wrong bases are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/patch/Bps.h"
#include "core/rom/NitroRom.h"
#include "core/rom/SafeSave.h"
#include "rombuilder/RomBuilder.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

Bytes FromText(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The cast keeps only the lowest eight bits of each shifted value, so the least significant byte
// goes out first, which is the order in which the format stores its CRCs.
void AppendLe32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The header and the footer around `body` (metadata size, metadata and actions), with the
// source's and target's CRC-32s as given and the patch's own computed.
Bytes Framed(const Bytes& head, const Bytes& body, std::uint32_t sourceCrc, std::uint32_t targetCrc) {
    Bytes patch = FromText("BPS1");
    patch.insert(patch.end(), head.begin(), head.end());
    patch.insert(patch.end(), body.begin(), body.end());
    // The three CRCs must be appended in this order. The last covers everything before it,
    // including the other two, and is computed before the call appends its own four bytes.
    AppendLe32(patch, sourceCrc);
    AppendLe32(patch, targetCrc);
    AppendLe32(patch, Crc32(patch));
    return patch;
}

// A decoder written straight from the format's description, sharing nothing with the one under
// test: it checks the structure strictly and returns the target.
struct Decoded {
    std::uint64_t SourceSize = 0, TargetSize = 0;
    std::string Metadata;
    Bytes Target;
};

// The patch must hold at least the 12 bytes of the three CRCs, or `end` would wrap to a huge
// value. The CRCs themselves are not compared here; failed EXPECTs are recorded but do not stop
// the decoding, while a read beyond a vector throws from at().
Decoded DecodeIndependently(const Bytes& patch, const Bytes& source) {
    std::size_t at = 0;
    const std::size_t end = patch.size() - 12;
    // Reads one variable-length number: seven bits per byte, lowest first, with the high bit set
    // on the last byte. Adding `shift` after each byte that is not the last gives every value just
    // one encoding. For 0x48 0x80, the first byte gives 72, 128 is added for going on, and the
    // second adds 0, making 200.
    const auto number = [&] {
        std::uint64_t data = 0, shift = 1;
        for (;;) {
            EXPECT_LT(at, end);
            const std::uint8_t x = patch.at(at++);
            data += (x & 0x7f) * shift;
            if (x & 0x80) return data;
            shift <<= 7;
            data += shift;
        }
    };
    Decoded decoded;
    EXPECT_EQ(std::string(patch.begin(), patch.begin() + 4), "BPS1");
    at = 4;
    decoded.SourceSize = number();
    decoded.TargetSize = number();
    const std::uint64_t metadataSize = number();
    decoded.Metadata.assign(patch.begin() + static_cast<std::ptrdiff_t>(at),
                            patch.begin() + static_cast<std::ptrdiff_t>(at + metadataSize));
    at += metadataSize;
    Bytes& out = decoded.Target;
    // Both positions last across actions, because each copy stores its offset relative to where
    // the previous copy of the same kind ended. Source and target copies must not share one.
    std::int64_t sourceRelative = 0, targetRelative = 0;
    while (at < end) {
        const std::uint64_t data = number();
        // The low two bits choose the action and the rest is the length less one, so an action of
        // length zero cannot be written. 0x8C carries 12, which is action 0 with a length of 3 + 1
        // = 4.
        const std::uint64_t length = (data >> 2) + 1;
        switch (data & 3) {
            case 0:
                // A source-read has no offset: it takes the source byte at the position about to
                // be written, which is the current size of the output.
                for (std::uint64_t i = 0; i < length; ++i) out.push_back(source.at(out.size()));
                break;
            case 1:
                for (std::uint64_t i = 0; i < length; ++i) out.push_back(patch.at(at++));
                break;
            case 2:
            case 3: {
                const std::uint64_t offset = number();
                // The lowest bit is the sign and the bits above it are the distance. 0x95 carries
                // 21, so the distance is 10 and the move is backwards.
                const auto delta = static_cast<std::int64_t>(offset >> 1) * ((offset & 1) ? -1 : 1);
                std::int64_t& relative = (data & 3) == 2 ? sourceRelative : targetRelative;
                relative += delta;
                // Copying has to go byte by byte, since a target-copy may reach bytes that the
                // same action has just written. A block copy would break such repeating runs.
                for (std::uint64_t i = 0; i < length; ++i) {
                    if ((data & 3) == 2) {
                        out.push_back(source.at(static_cast<std::size_t>(relative++)));
                    } else {
                        EXPECT_LT(relative, static_cast<std::int64_t>(out.size()));
                        out.push_back(out.at(static_cast<std::size_t>(relative++)));
                    }
                }
                break;
            }
        }
    }
    // Actions have to end exactly where the CRCs begin. A target-read that ran on into them would
    // leave `at` beyond `end`.
    EXPECT_EQ(at, end);
    return decoded;
}

TEST(Crc32Test, IsTheZlibCrc) {
    EXPECT_EQ(Crc32(FromText("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

// Every action, copies back and forth, an overlapping target copy, and numbers of two bytes that
// only decode right with the one-less-after-each-byte rule.
struct HandWritten {
    Bytes Source = FromText("0123456789ABCDEF");
    Bytes Target;
    Bytes Head = {0x90, 0x48, 0x80, 0x82, 'h', 'i'};  // source 16, target 200 (72 + 128), metadata "hi"
    Bytes Body = {
        0x8C,                    // source-read 4: "0123"
        0x89, 'x',  'y',  'z',   // target-read 3
        0x8E, 0x90,              // source-copy 4 from +8: "89AB"
        0x86, 0x95,              // source-copy 2 from -10 (at 2): "23"
        0x0F, 0x82, 0x88,        // target-copy 100 (399 = 15 + 128 + 2 * 128) from +4, overlapping
        0x5B, 0x81, 0x51, 0x80,  // target-copy 87 from -104 (back to 0; 209 = 81 + 128)
    };
    // Builds the expected target without any decoder. The first 13 bytes are what the first four
    // actions make. The next loop starts reading at 4 and from its tenth step reads bytes it
    // appended itself, just as the overlapping copy does. That copy leaves the target position at
    // 104, so -104 leads back to 0, and 13 + 100 + 87 gives 200.
    HandWritten() {
        Target = FromText("0123xyz89AB23");
        for (int i = 0; i < 100; ++i) Target.push_back(Target[4 + i]);
        for (int i = 0; i < 87; ++i) Target.push_back(Target[i]);
    }
    Bytes Patch() const { return Framed(Head, Body, Crc32(Source), Crc32(Target)); }
};

TEST(BpsTest, AppliesAPatchWrittenByHandFromTheFormat) {
    const HandWritten hand;
    // The size 200 is also written into `Head`, so if the two disagreed the checks below would
    // mean nothing; hence ASSERT.
    ASSERT_EQ(hand.Target.size(), 200u);
    const Bytes patch = hand.Patch();
    EXPECT_EQ(ApplyPatch(hand.Source, patch), hand.Target);

    const PatchInfo info = ReadPatchInfo(patch);
    EXPECT_EQ(info.SourceSize, 16u);
    EXPECT_EQ(info.TargetSize, 200u);
    EXPECT_EQ(info.Metadata, "hi");
    EXPECT_EQ(info.SourceCrc, Crc32(hand.Source));
    EXPECT_EQ(info.TargetCrc, Crc32(hand.Target));
    // The patch's own CRC covers all but its last four bytes, where it is stored.
    EXPECT_EQ(info.PatchCrc, Crc32(std::span(patch).first(patch.size() - 4)));
}

// Values run from 0 to `alphabet` - 1, so `alphabet` must be at least 1. A small one makes many
// short matches. The generator is passed by reference and advances, so adding or removing a call
// changes all data drawn after it.
Bytes RandomBytes(std::mt19937& random, std::size_t size, int alphabet = 256) {
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet));
    return bytes;
}

TEST(BpsTest, CreatedPatchesFollowTheFormatAndRoundTrip) {
    std::mt19937 random(18);
    const Bytes block = RandomBytes(random, 3000);
    Bytes moved = block;  // the middle third moved to the end, a few bytes edited
    moved.erase(moved.begin() + 1000, moved.begin() + 2000);
    moved.insert(moved.end(), block.begin() + 1000, block.begin() + 2000);
    // XOR with a value other than zero is sure to change the byte, whatever was drawn.
    moved[10] ^= 0xFF;
    Bytes repeated = RandomBytes(random, 50);  // a target that repeats itself
    for (int i = 0; i < 40; ++i) repeated.insert(repeated.end(), repeated.begin(), repeated.begin() + 50);
    const struct {
        const char* Name;
        Bytes Source, Target;
    } cases[] = {
        {"both empty", {}, {}},
        {"empty source", {}, RandomBytes(random, 500)},
        {"empty target", RandomBytes(random, 500), {}},
        {"identical", block, block},
        {"target shorter", block, Bytes(block.begin() + 100, block.begin() + 2500)},
        {"target longer", block,
         [&] {
             Bytes longer = block;
             longer.insert(longer.end(), block.begin(), block.begin() + 700);
             return longer;
         }()},
        {"moved and edited", block, moved},
        {"repeating target", RandomBytes(random, 64), repeated},
        {"unrelated", RandomBytes(random, 777), RandomBytes(random, 999)},
        {"few distinct bytes", RandomBytes(random, 4000, 3), RandomBytes(random, 4000, 3)},
        {"one byte", {7}, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes patch = CreatePatch(c.Source, c.Target, "<m/>");
        // The independent decoder is what shows that the patch follows the format. A round trip
        // through ApplyPatch alone would also pass if both sides shared the same mistake.
        const Decoded decoded = DecodeIndependently(patch, c.Source);
        EXPECT_EQ(decoded.SourceSize, c.Source.size());
        EXPECT_EQ(decoded.TargetSize, c.Target.size());
        EXPECT_EQ(decoded.Metadata, "<m/>");
        EXPECT_EQ(decoded.Target, c.Target);
        EXPECT_EQ(ApplyPatch(c.Source, patch), c.Target);
    }
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Up to 299 bytes with one to four distinct values, so nearly every position has several
        // possible matches and a wrong offset or length soon shows up.
        const Bytes source = RandomBytes(random, random() % 300, 1 + static_cast<int>(random() % 4));
        Bytes target = source;
        for (int edit = static_cast<int>(random() % 6); edit > 0; --edit) {
            // An empty target has no position to draw, and a remainder by zero is undefined. With
            // 0 the edit falls through to the insertion, which works at the start of an empty
            // vector.
            const std::size_t at = target.empty() ? 0 : random() % target.size();
            const Bytes piece = RandomBytes(random, random() % 40, 4);
            if (random() % 2 && !target.empty())
                target.erase(target.begin() + static_cast<std::ptrdiff_t>(at),
                             target.begin() + static_cast<std::ptrdiff_t>(std::min(target.size(), at + 30)));
            else
                target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        }
        const Bytes patch = CreatePatch(source, target);
        EXPECT_EQ(DecodeIndependently(patch, source).Target, target);
        EXPECT_EQ(ApplyPatch(source, patch), target);
    }
}

TEST(BpsTest, PatchesForMovedAndEditedDataAreSmall) {
    std::mt19937 random(7);
    // Random bytes hold practically no long repeats, so a small patch can only come from finding
    // the right places in the source.
    const Bytes rom = RandomBytes(random, 4 << 20);
    Bytes moved = rom;  // a 2 KiB file moved to the end, its old place filled, its table entry changed
    const std::size_t from = 1 << 20, size = 2048;
    moved.insert(moved.end(), rom.begin() + from, rom.begin() + from + size);
    // The source has no such run of 0xFF, so the 2048 bytes must be coded as a repeating
    // target-copy; written out literally they would exceed the limit of 200 many times over.
    std::fill(moved.begin() + from, moved.begin() + from + size, 0xFF);
    for (int i = 0; i < 8; ++i) moved[0x4000 + i] ^= 0x5A;
    Bytes edited = rom;
    for (std::size_t at : {100u, 5000u, 2000000u, 4000000u}) edited[at] ^= 1;
    const struct {
        const char* Name;
        // References keep the large vectors from being copied into the table.
        const Bytes& Target;
        std::size_t MaxSize;
    } cases[] = {{"moved file", moved, 200}, {"four bytes edited", edited, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes patch = CreatePatch(rom, c.Target);
        EXPECT_LE(patch.size(), c.MaxSize);
        EXPECT_EQ(ApplyPatch(rom, patch), c.Target);
    }
}

TEST(BpsTest, APatchOfASaveThatMovesALevelFileIsSmall) {
    // A ROM of files of varied bytes; the 2 KiB level file saved with bytes added, so that the
    // ROM writer moves it and changes its FAT entry.
    std::mt19937 random(3);
    tools::RomFolder root;
    for (int n = 0; n < 40; ++n) root.AddFile("F" + std::to_string(n) + ".bin", RandomBytes(random, 20000));
    const Bytes level = RandomBytes(random, 2048);
    root.AddFile("A01_1_bgdat.bin", level);
    for (int n = 40; n < 50; ++n) root.AddFile("F" + std::to_string(n) + ".bin", RandomBytes(random, 20000));
    tools::RomBuildOptions options;
    options.WriteHeaderSizes = true;
    // The image stays in memory as the patch's source, because the save below rewrites the file on
    // disk.
    const Bytes base = tools::BuildRom(root, options).Image;
    testing::TempDir dir;
    const auto path = dir / "game.nds";
    tools::WriteFileBytes(path, base);
    Rom rom;
    LoadRomFileSystem(rom, path);
    Bytes grown = level;
    // Sixteen bytes put into the middle make the file 2064 bytes long and split its old content
    // into two matching pieces, of 1000 and 1048 bytes.
    grown.insert(grown.begin() + 1000, 16, 0xAB);
    SaveOptions save;
    save.BackupsKept = 0;
    save.SyncToDisk = false;
    ReplaceRomFiles(rom, {{FindRomFile(rom, "A01_1_bgdat.bin").value(), grown, "the level file"}}, save);
    const Bytes modified = tools::ReadFileBytes(path);
    // A changed size shows that the save did more than overwrite bytes in place. Without that, the
    // limit below would not test a moved file.
    ASSERT_NE(modified.size(), base.size());

    const Bytes patch = CreatePatch(base, modified);
    EXPECT_LE(patch.size(), 200u);
    EXPECT_EQ(ApplyPatch(base, patch), modified);
}

TEST(BpsTest, RefusesAWrongBaseAndDamagedPatches) {
    const HandWritten hand;
    const Bytes good = hand.Patch();
    Bytes otherSource = hand.Source;
    otherSource[0] = 'X';
    // The header is valid and both the source's and the patch's CRC are right, so a refusal has to
    // come from the actions or from what they produce.
    const auto withBody = [&](Bytes body, std::uint32_t targetCrc) {
        return Framed({0x90, 0x84, 0x80}, body, Crc32(hand.Source), targetCrc);  // source 16, target 4
    };
    const std::uint32_t abcd = Crc32(FromText("abcd"));
    Bytes badCrc = good;
    // Index 10 is the first action byte, after four bytes of magic and six of `Head`. It changes
    // after the CRC was computed, so the stored CRC no longer fits.
    badCrc[10] ^= 1;
    // Framed computes the patch CRC over the altered target CRC, so the patch passes as undamaged
    // and only the result's check can fail.
    const Bytes wrongTargetCrc = Framed(hand.Head, hand.Body, Crc32(hand.Source), Crc32(hand.Target) ^ 1);
    // Most bodies miss a limit narrowly. 0x8E 0x9A copies 4 bytes from 13 of a source of 16; 0x8E
    // 0x83 starts at -1; 0x80 0x8B 0x82 writes one byte and then reads from index 1; 0x90 makes 5
    // bytes for a target of 4. Twelve bytes of 0x7F never end the number and carry 84 bits, more
    // than 64 can hold.
    const struct {
        const char* Name;
        Bytes Source, Patch;
        std::string Message;
    } cases[] = {
        {"another base", otherSource, good,
         "The base ROM's CRC-32 is " +
             [&] {
                 // Eight hexadecimal digits and the terminating null.
                 char text[9];
                 std::snprintf(text, sizeof text, "%08X", Crc32(otherSource));
                 return std::string(text);
             }() +
             ", the patch was made for " +
             [&] {
                 char text[9];
                 std::snprintf(text, sizeof text, "%08X", Crc32(hand.Source));
                 return std::string(text);
             }() +
             "."},
        {"a base of another size", FromText("0123"), good,
         "The base ROM is 4 bytes, the patch was made for one of 16"},
        {"not a patch", hand.Source, FromText("UPS1 and more bytes here"), "does not begin with \"BPS1\""},
        {"too short", hand.Source, FromText("BPS1"), "too short"},
        {"bad patch CRC", hand.Source, badCrc, "The patch is damaged: its CRC-32 is"},
        {"wrong target CRC", hand.Source, wrongTargetCrc, "The patched ROM's CRC-32 is"},
        {"metadata past the end", hand.Source, Framed({0x90, 0x84, 0x85}, {'a'}, 0, 0), "metadata runs past"},
        {"target-read past the end", hand.Source, withBody({0x8D, 'a', 'b'}, abcd),
         "past the end of the patch"},
        {"source-read past the source", hand.Source,
         Framed({0x90, 0xA0, 0x80}, {0xFC}, Crc32(hand.Source), 0),
         "source-read action of the patch reads outside the source"},
        {"source-copy before the source", hand.Source, withBody({0x8E, 0x83}, abcd),
         "reads outside the source"},
        {"source-copy past the source", hand.Source, withBody({0x8E, 0x9A}, abcd),
         "reads outside the source"},
        {"target-copy of nothing written", hand.Source, withBody({0x8F, 0x80}, abcd),
         "target written so far"},
        {"target-copy ahead", hand.Source, withBody({0x80, 0x8B, 0x82}, abcd), "target written so far"},
        {"more than the target", hand.Source, withBody({0x90}, abcd), "past the end of the target"},
        {"less than the target", hand.Source, withBody({0x80}, abcd), "make 1 bytes of a target of 4"},
        {"a number too large", hand.Source, withBody(Bytes(12, 0x7F), abcd), "too large a number"},
        {"a number cut off", hand.Source, withBody({0x01}, abcd), "ends inside an action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // EXPECT_THROW would not let the message be checked, and the message is what tells the
        // intended refusal from another one. An exception of another type leaves the loop and
        // fails the test.
        try {
            ApplyPatch(c.Source, c.Patch);
            ADD_FAILURE() << "applied";
        } catch (const PatchError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.Message));
        }
    }
}

// Here no source is at hand, so sizes alone must reveal the damage: four literal bytes announced
// with one present, 5 bytes made for a target of 4, and 4 bytes read from a source of 1. The
// source and target CRCs are zero because there is no data to compare them with.
TEST(BpsTest, ReadPatchInfoRefusesPatchesDamagedWithoutTheSource) {
    const Bytes cutOff = Framed({0x90, 0x84, 0x80}, {0x8D, 'a'}, 0, 0);
    const Bytes pastTarget = Framed({0x90, 0x84, 0x80}, {0x90}, 0, 0);
    const Bytes pastSource = Framed({0x81, 0x84, 0x80}, {0x8C}, 0, 0);
    for (const Bytes& patch : {cutOff, pastTarget, pastSource})
        EXPECT_THROW(ReadPatchInfo(patch), PatchError);
}

}  // namespace
}  // namespace tessary
