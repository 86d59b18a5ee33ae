// Temporary: a plain BPS writer and reader to link against until the core's lands.
#include <array>

#include "core/patch/Bps.h"

namespace tessary {

namespace {

// Seven bits go out per byte, lowest first, and bit 7 marks the last byte. Taking one off the rest
// after each continued byte gives every number exactly one encoding. For 128, low is 0 and the
// rest 1 drops to 0, so the bytes are 0x00, 0x80.
void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (true) {
        const std::uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

void PutLong(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Lowest byte first, as PutLong writes. Span indexing is unchecked, so the caller must make sure
// that four bytes follow `at`. The top byte is widened to unsigned first because shifting it as an
// int could reach the sign bit.
std::uint32_t GetLong(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t(bytes[at + 3]) << 24);
}

struct Reader {
    std::span<const std::uint8_t> Bytes;
    std::size_t At = 0;
    std::size_t End = 0;
    std::uint64_t Number() {
        std::uint64_t value = 0, shift = 1;
        while (true) {
            // Nine bytes are the most a number may take: the ninth has shift 2^56, and a tenth is
            // refused before `value` could overflow.
            if (At >= End || shift > (1ull << 56)) throw PatchError("The patch is damaged.");
            const std::uint8_t byte = Bytes[At++];
            value += (byte & 0x7F) * shift;
            if (byte & 0x80) return value;
            shift <<= 7;
            // Gives back the one that PutNumber took off: 0x00, 0x80 reads as 0, then 128 is added
            // here, and the last byte adds 0.
            value += shift;
        }
    }
};

PatchInfo ReadHeader(std::span<const std::uint8_t> patch, Reader& reader) {
    // Sixteen bytes are the marker and three CRCs of four bytes each; with fewer, the subtractions
    // from the size below could wrap.
    if (patch.size() < 16 || patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' || patch[3] != '1')
        throw PatchError("The file is no BPS patch.");
    PatchInfo info;
    info.PatchCrc = GetLong(patch, patch.size() - 4);
    if (Crc32(patch.first(patch.size() - 4)) != info.PatchCrc)
        throw PatchError("The patch's CRC-32 is wrong.");
    info.SourceCrc = GetLong(patch, patch.size() - 12);
    info.TargetCrc = GetLong(patch, patch.size() - 8);
    // End stops before the three CRCs, so no number or command can run into them.
    reader = Reader{patch, 4, patch.size() - 12};
    info.SourceSize = reader.Number();
    info.TargetSize = reader.Number();
    const std::uint64_t metadata = reader.Number();
    // Compared with what is left, not as At + metadata, which a huge length could overflow.
    if (metadata > reader.End - reader.At) throw PatchError("The patch is damaged.");
    info.Metadata.assign(patch.begin() + reader.At, patch.begin() + reader.At + metadata);
    reader.At += metadata;
    return info;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    // Built once, on the first call. Each entry holds the result of eight single-bit steps, so the
    // loop below needs one lookup per byte. Empty input gives 0.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

PatchInfo ReadPatchInfo(std::span<const std::uint8_t> patch) {
    Reader reader;
    return ReadHeader(patch, reader);
}

std::vector<std::uint8_t> CreatePatch(std::span<const std::uint8_t> source,
                                      std::span<const std::uint8_t> target, std::string_view metadata) {
    std::vector<std::uint8_t> out = {'B', 'P', 'S', '1'};
    PutNumber(out, source.size());
    PutNumber(out, target.size());
    PutNumber(out, metadata.size());
    out.insert(out.end(), metadata.begin(), metadata.end());
    if (!target.empty()) {
        // One command carries the whole target literally; the source adds only its size and CRC.
        // The length is stored less one above the two-bit command number: 3 bytes give (2 << 2) |
        // 1 = 9. An empty target gets no command, as its size less one would wrap.
        PutNumber(out, ((target.size() - 1) << 2) | 1);
        out.insert(out.end(), target.begin(), target.end());
    }
    PutLong(out, Crc32(source));
    PutLong(out, Crc32(target));
    // Must come last, since it covers all bytes before it, the other two CRCs included.
    PutLong(out, Crc32(out));
    return out;
}

std::vector<std::uint8_t> ApplyPatch(std::span<const std::uint8_t> source,
                                     std::span<const std::uint8_t> patch) {
    Reader reader;
    const PatchInfo info = ReadHeader(patch, reader);
    if (source.size() != info.SourceSize || Crc32(source) != info.SourceCrc)
        throw PatchError("The base ROM does not fit the patch.");
    std::vector<std::uint8_t> target;
    // Both positions carry over from one copy command to the next; offsets are relative to where
    // the last copy of that kind ended.
    std::size_t sourceRelative = 0, targetRelative = 0;
    while (reader.At < reader.End) {
        const std::uint64_t word = reader.Number();
        const std::uint64_t length = (word >> 2) + 1;
        if (target.size() + length > info.TargetSize) throw PatchError("The patch is damaged.");
        switch (word & 3) {
            case 0:
                if (target.size() + length > source.size()) throw PatchError("The patch is damaged.");
                target.insert(target.end(), source.begin() + target.size(),
                              source.begin() + target.size() + length);
                break;
            case 1:
                if (length > reader.End - reader.At) throw PatchError("The patch is damaged.");
                target.insert(target.end(), patch.begin() + reader.At, patch.begin() + reader.At + length);
                reader.At += length;
                break;
            default: {
                const std::uint64_t offset = reader.Number();
                std::size_t& relative = (word & 3) == 2 ? sourceRelative : targetRelative;
                // Bit 0 is the sign and the rest the distance: 5 means two back. A step below zero
                // wraps to a huge position, which the range checks below refuse.
                relative += (offset & 1 ? -1 : 1) * static_cast<std::int64_t>(offset >> 1);
                for (std::uint64_t i = 0; i < length; ++i) {
                    if ((word & 3) == 2) {
                        if (relative >= source.size()) throw PatchError("The patch is damaged.");
                        target.push_back(source[relative++]);
                    } else {
                        // Checked for each byte because the target grows meanwhile: a copy may
                        // read what it has just written, so starting at the last byte with length
                        // 4 repeats that byte four times.
                        if (relative >= target.size()) throw PatchError("The patch is damaged.");
                        target.push_back(target[relative++]);
                    }
                }
            }
        }
    }
    if (target.size() != info.TargetSize || Crc32(target) != info.TargetCrc)
        throw PatchError("The patched ROM's CRC-32 is wrong.");
    return target;
}

}  // namespace tessary
