/*
 * Reads, applies and creates BPS patches, which rebuild a target from a source through a list of
 * read and copy actions. Reading and applying both go through ReadHeader, which checks the patch's
 * own CRC-32 and finds where the actions start, and then RunActions, which can walk the actions
 * with or without writing a target. Creating scans the target once, looks for matches through hash
 * indexes of the source and of earlier target bytes, and hands literals, reads and copies to a
 * PatchWriter in target order. Writer and walker each keep a running source offset and target
 * offset that must move in step, because copy positions are stored relative to them. Damaged or
 * mismatched input is reported by throwing PatchError.
 */
#include "core/patch/Bps.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tessary {

namespace {

constexpr std::array<std::uint8_t, 4> Magic = {'B', 'P', 'S', '1'};
// The footer's numbers are three fixed four-byte values, low byte first, unlike the
// variable-length numbers in the rest of the patch.
constexpr std::size_t FooterSize = 12;  // source, target and patch CRC-32
// The largest target a patch may make: what a ROM can be (and what the ROM loader opens).
constexpr std::uint64_t MaxTargetSize = std::uint64_t{1} << 31;

// The values are the low two bits of an action's number; the bits above them hold the length less
// one. Every two-bit value is therefore a known action, and RunActions needs no default case.
enum class Action : std::uint8_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

std::string Hex32(std::uint32_t value) {
    // Eight digits and the terminating null.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// Assembles the value from single bytes, so the result depends neither on the machine's byte order
// nor on the alignment of `bytes`.
std::uint32_t ReadLe32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The variable-length number: 7 bits a byte, low first, the top bit marking the last byte, and
// one taken off what is left after each byte that is not the last (so that every number has one
// spelling).
void AppendNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    // 127 is the single byte FF. 128 leaves 1 after the shift, so 00 is written and the 1 drops to
    // 0, which then ends the number as 80.
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

// Reads the patch's bytes from `Pos` up to `End` (the footer's start).
class PatchReader {
public:
    PatchReader(std::span<const std::uint8_t> patch, std::size_t end) : Patch(patch), End(end) {}

    // Undoes AppendNumber: the one it took off after each byte that is not the last is put back by
    // adding the next `shift`. For 00 80 the first byte adds 0, `shift` becomes 128 and is added,
    // and the last byte adds 0, giving 128. `what` only names the number in the error text.
    std::uint64_t Number(const char* what) {
        std::uint64_t value = 0;
        std::uint64_t shift = 1;
        for (;;) {
            if (Pos >= End) throw PatchError(std::string("The patch ends inside ") + what + ".");
            const std::uint8_t byte = Patch[Pos++];
            const std::uint64_t part = (byte & 0x7F) * shift;
            // The division shows whether the multiplication lost high bits, and the comparison
            // whether the sum wrapped round. Without them an oversized number would come out as a
            // small one and pass the later range checks.
            if (part / shift != (byte & 0x7Fu) || value + part < value) TooLarge(what);
            value += part;
            if (byte & 0x80) return value;
            // Shifting by 7 from 2^56 still gives 2^63, but from 2^63 it would lose the bit and
            // leave zero, on which the division above would fail.
            if (shift > (std::uint64_t{1} << 56)) TooLarge(what);
            shift <<= 7;
            if (value + shift < value) TooLarge(what);
            value += shift;
        }
    }

    // Cannot wrap as long as Pos stays at or below End: Number tests before each byte and Bytes
    // before each stretch. Code that sets Pos directly has to keep to this too.
    std::size_t Remaining() const { return End - Pos; }
    bool AtEnd() const { return Pos == End; }

    // Returns a view into the patch without copying, so it is valid only as long as the patch's
    // bytes are. The count is compared in 64 bits before it is narrowed to std::size_t.
    std::span<const std::uint8_t> Bytes(std::uint64_t count) {
        if (count > Remaining())
            throw PatchError("A target-read action of the patch runs past the end of the patch.");
        const auto bytes = Patch.subspan(Pos, static_cast<std::size_t>(count));
        Pos += static_cast<std::size_t>(count);
        return bytes;
    }

    std::span<const std::uint8_t> Patch;
    std::size_t End;
    std::size_t Pos = 0;

private:
    [[noreturn]] static void TooLarge(const char* what) {
        throw PatchError(std::string("The patch is damaged: ") + what + " is too large a number.");
    }
};

// ActionsStart is the offset from the start of the patch of the first byte after the metadata.
// RunActions begins there on every walk, so the header is parsed once even when the actions are
// walked twice.
struct Header {
    PatchInfo Info;
    std::size_t ActionsStart = 0;
};

// The header and footer, with the patch's own CRC-32 checked.
Header ReadHeader(std::span<const std::uint8_t> patch) {
    if (patch.size() < Magic.size() || !std::equal(Magic.begin(), Magic.end(), patch.begin()))
        throw PatchError("This is not a BPS patch: it does not begin with \"BPS1\".");
    // Each of the three sizes takes at least one byte, so the smallest patch is 4 + 3 + 12 = 19
    // bytes. The test also keeps the footer pointer below inside the patch.
    if (patch.size() < Magic.size() + 3 + FooterSize)
        throw PatchError("The patch is too short to hold a BPS patch's sizes and CRC-32s.");
    Header header;
    PatchInfo& info = header.Info;
    const std::uint8_t* footer = patch.data() + patch.size() - FooterSize;
    info.SourceCrc = ReadLe32(footer);
    info.TargetCrc = ReadLe32(footer + 4);
    info.PatchCrc = ReadLe32(footer + 8);
    // The checksum covers everything but its own four bytes, so the source and target CRC-32s in
    // the footer are included. It is compared before any size is parsed, so that plain damage is
    // reported as such and not as an odd number further on.
    const std::uint32_t actualCrc = Crc32(patch.first(patch.size() - 4));
    if (actualCrc != info.PatchCrc)
        throw PatchError("The patch is damaged: its CRC-32 is " + Hex32(actualCrc) + ", it says " +
                         Hex32(info.PatchCrc) + ".");
    PatchReader reader(patch, patch.size() - FooterSize);
    reader.Pos = Magic.size();
    info.SourceSize = reader.Number("the source size");
    info.TargetSize = reader.Number("the target size");
    const std::uint64_t metadataSize = reader.Number("the metadata size");
    if (metadataSize > reader.Remaining())
        throw PatchError("The patch's metadata runs past the end of the patch.");
    const auto metadata = reader.Bytes(metadataSize);
    info.Metadata.assign(metadata.begin(), metadata.end());
    header.ActionsStart = reader.Pos;
    return header;
}

// The target's bytes are written and their CRC-32 taken in pieces of this size, each while it is
// still in the cache.
constexpr std::size_t CrcPiece = 256 << 10;

// The size is narrowed to zlib's uInt, so callers pass short pieces; RunActions passes at most
// CrcPiece bytes. Crc32 does its own splitting for longer input.
std::uint32_t ContinueCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(size)));
}

// Walks the actions (writing the target when `source` and `target` are given, and returning its
// CRC-32): every one must stay inside the patch and the target, and the reads and copies inside
// the source and the target written so far; the target must be complete at the end.
std::uint32_t RunActions(std::span<const std::uint8_t> patch, const Header& header,
                         const std::uint8_t* source, std::uint8_t* target) {
    PatchReader reader(patch, patch.size() - FooterSize);
    reader.Pos = header.ActionsStart;
    const std::uint64_t sourceSize = header.Info.SourceSize;
    const std::uint64_t targetSize = header.Info.TargetSize;
    // `out` is both the number of target bytes made so far and the place the next action writes
    // to. It never exceeds targetSize, which keeps the subtraction in the length check from
    // wrapping.
    std::uint64_t out = 0;
    std::uint64_t sourceOffset = 0, targetOffset = 0;
    // Zero is also zlib's CRC-32 of no bytes, so an empty target gets the right checksum. A walk
    // without a target leaves it at zero, and its return value then says nothing about the data.
    std::uint32_t crc = 0;
    // Copies `length` bytes from `from` to the target at `out`, in pieces of at most `most`.
    const auto put = [&](const std::uint8_t* from, std::uint64_t length, std::uint64_t most = CrcPiece) {
        std::uint8_t* to = target + out;
        // `from` and `to` advance together, so the distance between them stays the same for every
        // piece. That is why limiting the piece to this distance is enough to keep each memcpy
        // from overlapping itself.
        for (std::uint64_t done = 0; done < length;) {
            const auto piece = static_cast<std::size_t>(std::min(length - done, most));
            std::memcpy(to + done, from + done, piece);
            crc = ContinueCrc(crc, to + done, piece);
            done += piece;
        }
    };
    const auto offsetPastEnd = [](const char* action, const char* what) {
        return PatchError(std::string("A ") + action + " action of the patch reads outside the " + what +
                          ".");
    };
    // Moves a running offset by a signed number whose lowest bit means backwards: 21 is 10 back,
    // 20 is 10 forward. The move is checked before it is made, so the offset stays within 0 to
    // `size` and cannot wrap. Landing exactly on `size` is allowed here, and the caller's own
    // check then refuses it, as a copy has at least one byte.
    const auto relative = [&](std::uint64_t& offset, const char* action, std::uint64_t size,
                              const char* what) {
        const std::uint64_t data = reader.Number("a copy's offset");
        const std::uint64_t magnitude = data >> 1;
        if (data & 1) {
            if (magnitude > offset) throw offsetPastEnd(action, what);
            offset -= magnitude;
        } else {
            if (magnitude > size - std::min(size, offset) || offset > size) throw offsetPastEnd(action, what);
            offset += magnitude;
        }
    };
    while (!reader.AtEnd()) {
        const std::uint64_t data = reader.Number("an action");
        const auto action = static_cast<Action>(data & 3);
        // One is added because a length of zero has no spelling: 78 is action 2, a source copy,
        // with length 19 + 1 = 20.
        const std::uint64_t length = (data >> 2) + 1;
        if (length > targetSize - out)
            throw PatchError("An action of the patch runs past the end of the target.");
        switch (action) {
            case Action::SourceRead:
                // A source read has no offset of its own; it takes the source bytes at the
                // position being written in the target. The sum cannot wrap, as the check above
                // already keeps it within targetSize.
                if (out + length > sourceSize) throw offsetPastEnd("source-read", "source");
                if (target) put(source + out, length);
                break;
            case Action::TargetRead: {
                const auto bytes = reader.Bytes(length);
                if (target) put(bytes.data(), length);
                break;
            }
            case Action::SourceCopy:
                relative(sourceOffset, "source-copy", sourceSize, "source");
                if (length > sourceSize - sourceOffset) throw offsetPastEnd("source-copy", "source");
                if (target) put(source + sourceOffset, length);
                sourceOffset += length;
                break;
            case Action::TargetCopy:
                relative(targetOffset, "target-copy", out, "target written so far");
                // Only the start must lie in what is already written; the end may run past `out`.
                // With `out` 10, an offset of 8 and a length of 5, the pieces are 2, 2 and 1 bytes
                // and repeat the last two bytes.
                if (targetOffset >= out) throw offsetPastEnd("target-copy", "target written so far");
                // The copy may read what it writes: in pieces no longer than its distance back, it
                // gives what a copy byte by byte gives.
                if (target)
                    put(target + targetOffset, length, std::min<std::uint64_t>(CrcPiece, out - targetOffset));
                targetOffset += length;
                break;
        }
        // Advanced only after the action, since the cases use `out` as the place where the action
        // starts.
        out += length;
    }
    if (out != targetSize)
        throw PatchError("The patch's actions make " + std::to_string(out) + " bytes of a target of " +
                         std::to_string(targetSize) + ".");
    return crc;
}

// ---- Creating ----

// Windows of this many bytes are hashed; the source is indexed at every Step-th position, so that
// any match of Window + Step - 1 bytes or more is found.
constexpr std::size_t Window = 16;
// With windows of 16 bytes this makes 23 the shortest match sure to hold an indexed window: one
// covering source bytes 1 to 23 holds the window at 8. A larger step gives smaller tables and
// misses more short matches.
constexpr std::size_t Step = 8;
constexpr std::uint64_t HashBase = 0x100000001B3ull;
// A same-offset run shorter than this is left inside the literal bytes around it.
constexpr std::size_t MinSourceRead = 4;
// A copy shorter than this costs more than its bytes.
constexpr std::size_t MinCopy = 8;
// Marks an empty bucket, so it can never be a real position. CreatePatch builds its indexes only
// when both sizes are below it.
constexpr std::uint32_t NoPosition = std::numeric_limits<std::uint32_t>::max();

// A polynomial in HashBase, modulo 2^64, in which the first byte has the highest power.
// CreatePatch relies on this form to roll the hash along the source, so the two must change
// together.
std::uint64_t WindowHash(const std::uint8_t* bytes) {
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < Window; ++i) hash = hash * HashBase + bytes[i];
    return hash;
}

// Positions of windows by their hash, one a bucket (the first one seen).
class WindowIndex {
public:
    // The table size is a power of two, at least 1024, and Bits is its logarithm: 3000 entries
    // give 4096 buckets and 12 bits. Slot takes the top Bits bits of the mixed hash, which
    // therefore always index inside the table.
    explicit WindowIndex(std::size_t entries) {
        std::size_t size = 1024;
        Bits = 10;
        while (size < entries) {
            size <<= 1;
            ++Bits;
        }
        Table.assign(size, NoPosition);
    }
    std::uint32_t& Slot(std::uint64_t hash) { return Table[(hash * 0x9E3779B97F4A7C15ull) >> (64 - Bits)]; }
    // A bucket that is taken stays as it is, and the hash itself is not stored. Find can thus
    // return the position of a different window, and its callers must compare the bytes.
    void Add(std::uint64_t hash, std::size_t position) {
        std::uint32_t& slot = Slot(hash);
        if (slot == NoPosition) slot = static_cast<std::uint32_t>(position);
    }
    std::uint32_t Find(std::uint64_t hash) { return Slot(hash); }

private:
    std::vector<std::uint32_t> Table;
    int Bits = 10;
};

// Compares eight bytes at a time, through memcpy because the pointers may be unaligned. The byte
// loop then finds the exact end: with a limit of 20 and a difference at 13, the first loop stops
// at 8 and the second at 13. Both pointers must have `limit` readable bytes; the ranges may
// overlap.
std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    while (n + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) break;
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

class PatchWriter {
public:
    // Writes everything that comes before the actions, in the order ReadHeader reads it. Source
    // and Target are views, so their bytes must outlive the writer.
    PatchWriter(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                std::string_view metadata)
        : Source(source), Target(target) {
        Out.insert(Out.end(), Magic.begin(), Magic.end());
        AppendNumber(Out, source.size());
        AppendNumber(Out, target.size());
        AppendNumber(Out, metadata.size());
        Out.insert(Out.end(), metadata.begin(), metadata.end());
    }

    void Literal(std::size_t from, std::size_t to) {
        // An empty stretch writes nothing; its length less one would wrap round to a huge number.
        if (from == to) return;
        AppendNumber(Out,
                     (std::uint64_t{to - from} - 1) << 2 | static_cast<std::uint64_t>(Action::TargetRead));
        Out.insert(Out.end(), Target.begin() + static_cast<std::ptrdiff_t>(from),
                   Target.begin() + static_cast<std::ptrdiff_t>(to));
    }
    void SourceRead(std::size_t length) { AppendAction(Action::SourceRead, length); }
    void Copy(Action action, std::size_t from, std::size_t length) {
        std::uint64_t& offset = action == Action::SourceCopy ? SourceOffset : TargetOffset;
        AppendAction(action, length);
        const bool back = from < offset;
        const std::uint64_t magnitude = back ? offset - from : from - offset;
        AppendNumber(Out, magnitude << 1 | (back ? 1 : 0));
        // Leaves the offset just past the copied bytes, as RunActions does after the same copy.
        // From offset 100, a copy of 20 bytes at 90 writes the number 21 and leaves 110.
        offset = from + length;
    }
    // The relative offset's cost for a copy from `from`.
    std::size_t CopyCost(Action action, std::size_t from) const {
        const std::uint64_t offset = action == Action::SourceCopy ? SourceOffset : TargetOffset;
        // Follows the arithmetic of AppendNumber without writing. The direction bit is left out,
        // as setting the lowest bit never changes the number of bytes.
        std::uint64_t value = (from < offset ? offset - from : from - offset) << 1;
        std::size_t bytes = 1;
        while (value >= 0x80) {
            value = (value >> 7) - 1;
            ++bytes;
        }
        return bytes;
    }

    std::vector<std::uint8_t> Finish() {
        AppendLe32(Out, Crc32(Source));
        AppendLe32(Out, Crc32(Target));
        // This has to come last: it covers all of Out, including the two checksums just added. The
        // value is computed before AppendLe32 appends to the vector.
        AppendLe32(Out, Crc32(Out));
        return std::move(Out);
    }

private:
    void AppendAction(Action action, std::size_t length) {
        AppendNumber(Out, (std::uint64_t{length} - 1) << 2 | static_cast<std::uint64_t>(action));
    }

    std::span<const std::uint8_t> Source, Target;
    std::vector<std::uint8_t> Out;
    std::uint64_t SourceOffset = 0, TargetOffset = 0;
};

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, nullptr, 0);
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // zlib takes the length as a uInt, which can be narrower than std::size_t, so long input
        // goes in by chunks of at most 1 GiB.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

PatchInfo ReadPatchInfo(std::span<const std::uint8_t> patch) {
    const Header header = ReadHeader(patch);
    // Run for its checks alone, so that a patch with actions out of range is refused here. Without
    // a source or target, the footer's CRC-32s for those two are returned but not compared with
    // anything.
    RunActions(patch, header, nullptr, nullptr);
    return header.Info;
}

std::vector<std::uint8_t> ApplyPatch(std::span<const std::uint8_t> source,
                                     std::span<const std::uint8_t> patch) {
    const Header header = ReadHeader(patch);
    const PatchInfo& info = header.Info;
    if (source.size() != info.SourceSize)
        throw PatchError("The base ROM is " + std::to_string(source.size()) +
                         " bytes, the patch was made for one of " + std::to_string(info.SourceSize) +
                         " bytes.");
    // The CRC-32 is taken only when the size already fits. It is needed because a different source
    // of the same size could pass every range check and give a wrong target.
    const std::uint32_t sourceCrc = Crc32(source);
    if (sourceCrc != info.SourceCrc)
        throw PatchError("The base ROM's CRC-32 is " + Hex32(sourceCrc) + ", the patch was made for " +
                         Hex32(info.SourceCrc) + ".");
    if (info.TargetSize > MaxTargetSize)
        throw PatchError("The patch makes a target of " + std::to_string(info.TargetSize) +
                         " bytes, more than the 2 GiB a ROM can be.");
    // Checked before the target is made, so that a damaged patch costs no memory for it.
    RunActions(patch, header, source.data(), nullptr);
    std::vector<std::uint8_t> target(static_cast<std::size_t>(info.TargetSize));
    // The second walk repeats the checks and this time writes. The checksum it returns was taken
    // while writing, so the finished target need not be read again.
    const std::uint32_t targetCrc = RunActions(patch, header, source.data(), target.data());
    if (targetCrc != info.TargetCrc)
        throw PatchError("The patched ROM's CRC-32 is " + Hex32(targetCrc) + ", the patch says " +
                         Hex32(info.TargetCrc) + ": the patch is damaged.");
    return target;
}

std::vector<std::uint8_t> CreatePatch(std::span<const std::uint8_t> source,
                                      std::span<const std::uint8_t> target, std::string_view metadata) {
    PatchWriter writer(source, target, metadata);
    const std::size_t sourceSize = source.size(), targetSize = target.size();
    // Positions are kept in 32 bits; beyond that the copies are not looked for.
    const bool indexed = sourceSize < NoPosition && targetSize < NoPosition;

    WindowIndex sourceIndex(indexed ? sourceSize / Step : 0);
    if (indexed && sourceSize >= Window) {
        std::uint64_t power = 1;
        // HashBase to the power Window - 1, the weight of a window's first byte, which is what the
        // rolling step has to take away.
        for (std::size_t i = 1; i < Window; ++i) power *= HashBase;
        std::uint64_t hash = WindowHash(source.data());
        for (std::size_t i = 0;; ++i) {
            if (i % Step == 0) sourceIndex.Add(hash, i);
            if (i + Window >= sourceSize) break;
            // Rolls the window one byte on: the first byte's share is removed, the rest moves up
            // one power and the new byte is added. The break before it keeps source[i + Window]
            // inside the source.
            hash = (hash - source[i] * power) * HashBase + source[i + Window];
        }
    }
    WindowIndex targetIndex(indexed ? targetSize / Step : 0);
    // Target windows from here on that end before `pos` are not yet in targetIndex. Only windows
    // that begin in literal bytes are added: what reads and copies made is in the source already.
    std::size_t targetIndexed = 0;

    std::size_t literalStart = 0;
    std::size_t pos = 0;
    while (pos < targetSize) {
        const std::size_t left = targetSize - pos;
        // The same bytes at the same offset.
        const std::size_t same = pos < sourceSize ? CommonLength(source.data() + pos, target.data() + pos,
                                                                 std::min(left, sourceSize - pos))
                                                  : 0;
        Action bestAction = Action::SourceRead;
        std::size_t bestFrom = 0, bestLength = same, bestBack = 0;
        // A source read counts its full length as gain, while copies have their cost taken off.
        // Runs of 1 to 3 bytes count as nothing, so they neither start an action nor stop a copy
        // from being chosen.
        std::size_t bestGain = same >= MinSourceRead ? same : 0;
        // The indexes are skipped when the run at the same offset is already a full window long,
        // which saves the hashing in the stretches the two files share.
        if (indexed && left >= Window && same < Window) {
            const std::uint64_t hash = WindowHash(target.data() + pos);
            // The index catches up only as far as windows that end at or before `pos`, so each hit
            // lies in target bytes that come before the copy.
            while (targetIndexed + Window <= pos) {
                if (targetIndexed % Step == 0)
                    targetIndex.Add(WindowHash(target.data() + targetIndexed), targetIndexed);
                ++targetIndexed;
            }
            const auto consider = [&](Action action, std::uint32_t from, std::span<const std::uint8_t> in) {
                if (from == NoPosition) return;
                // A source copy must stop at the source's end. A target copy may run on past `pos`
                // into the bytes it makes itself, which is how a long repeated pattern becomes one
                // action.
                const std::size_t limit =
                    action == Action::SourceCopy ? std::min(left, in.size() - from) : left;
                const std::size_t length = CommonLength(in.data() + from, target.data() + pos, limit);
                if (length < MinCopy) return;
                std::size_t back = 0;
                // Extends the match backwards over literals not yet written, since sampling every
                // Step-th position can find it late. It stops at literalStart because the bytes
                // before that are already in the patch.
                while (back < pos - literalStart && back < from &&
                       in[from - back - 1] == target[pos - back - 1])
                    ++back;
                const std::size_t cost = 1 + writer.CopyCost(action, from - back);
                const std::size_t gain = length + back > cost ? length + back - cost : 0;
                // Only a greater gain replaces the best, so on a tie the source read wins over a
                // copy and the source copy over the target copy.
                if (gain > bestGain) {
                    bestAction = action;
                    bestFrom = from - back;
                    bestLength = length + back;
                    bestBack = back;
                    bestGain = gain;
                }
            };
            consider(Action::SourceCopy, sourceIndex.Find(hash), source);
            const std::uint32_t fromTarget = targetIndex.Find(hash);
            if (fromTarget != NoPosition && fromTarget < pos)
                consider(Action::TargetCopy, fromTarget, target);
        }
        if (bestGain == 0) {
            // The byte is not written yet; it joins the pending literals from literalStart to
            // `pos`, which go out before the next action or after the loop.
            ++pos;
            continue;
        }
        // The literals stop short of the bytes the copy took over. With literalStart 100, `pos`
        // 110 and 3 bytes back, 100 to 106 are literal and the copy starts at 107.
        writer.Literal(literalStart, pos - bestBack);
        if (bestAction == Action::SourceRead)
            writer.SourceRead(bestLength);
        else
            writer.Copy(bestAction, bestFrom, bestLength);
        // The bytes gained backwards lie before `pos`, so only the forward part of the match moves
        // it on.
        pos += bestLength - bestBack;
        literalStart = pos;
        targetIndexed = std::max(targetIndexed, pos);
    }
    writer.Literal(literalStart, targetSize);
    return writer.Finish();
}

}  // namespace tessary
