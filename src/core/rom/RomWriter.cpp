// The ROM writer's planner and its in-memory applier: where each replaced file goes, and which
// FAT entries and header fields follow it.
#include "core/rom/RomWriter.h"

#include <algorithm>
#include <optional>

#include "core/rom/NitroRom.h"

namespace tessary {

namespace {

constexpr std::uint64_t FatOffsetField = 0x48;
constexpr std::uint64_t FatSizeField = 0x4C;
constexpr std::uint64_t HeaderRegionEnd = 0x200;  // the header's own bytes, before the FNT
// A capacity byte of n stands for this size shifted left by n: 0 is 128 KiB, 6 is 8 MiB.
constexpr std::uint64_t CapacityBase = 128 * 1024;
constexpr std::uint64_t MaxOffset = 0xFFFFFFFF;

// Reads four bytes, low byte first: 00 42 00 00 gives 0x4200. The caller must make sure that at +
// 3 lies within the vector. Each byte is widened before its shift so that a high top byte does not
// run into a sign bit.
std::uint32_t Long(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Stores the low 32 bits and drops the rest without notice, so the range has to be checked before.
void PutLong(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    for (std::size_t n = 0; n < 4; ++n) bytes[at + n] = static_cast<std::uint8_t>(value >> (8 * n));
}

// A value already on a boundary stays; with an alignment of 0x200, 0x1200 is kept and 0x1201
// becomes 0x1400.
std::uint64_t AlignUp(std::uint64_t value) {
    return (value + RomMovedFileAlignment - 1) / RomMovedFileAlignment * RomMovedFileAlignment;
}

bool AllEqual(const std::vector<std::uint8_t>& bytes, std::uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

// Digits are taken from the low end and put in front, then padded to eight: 0x4200 reads
// 0x00004200. Values above 32 bits simply get longer.
std::string Hex(std::uint64_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), Digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    while (text.size() < 8) text.insert(text.begin(), '0');
    return "0x" + text;
}

// A file's place by its FAT entry; an entry that ends before it starts (an end of 0) holds no bytes.
struct Place {
    std::uint64_t Start = 0, End = 0;
    // Relies on End not being below Start, or the unsigned difference would wrap; the FAT reading
    // below raises such ends.
    std::uint64_t Size() const { return End - Start; }
};

std::string FileName(std::int32_t index) {
    return "file " + std::to_string(index - 1);  // the FAT numbers files by id, RomFiles index - 1
}

}  // namespace

// CRC-16 with the reflected polynomial 0xA001 and a start value of 0xFFFF, low bit first and
// without a final inversion. Empty input gives 0xFFFF.
std::uint16_t RomHeaderCrc(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFF;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

// Only works out the changes: it reads through `read` and returns writes, fills, the new places
// and the old bytes it relied on. An input it cannot plan for throws RomWriteError. Without
// `isNamed` every FAT entry counts as a file.
RomWritePlan PlanRomRewrite(std::uint64_t imageSize, const RomByteReader& read,
                            std::span<const RomReplacement> replacements,
                            const std::function<bool(std::int32_t index)>& isNamed) {
    RomWritePlan plan;
    plan.OldSize = imageSize;
    // The FAT's offset and size fields are read without another test, so the image must reach the
    // end of the second one.
    if (imageSize < FatSizeField + 4) {
        throw RomWriteError("The ROM image has " + std::to_string(imageSize) +
                            " bytes, too few for its header's file tables");
    }
    // A small image gives a header shorter than RomHeaderReadSize, which is why the later fields
    // are each tested against its length.
    const std::vector<std::uint8_t> header =
        read(0, static_cast<std::size_t>(std::min<std::uint64_t>(imageSize, RomHeaderReadSize)));
    // Edits go to a copy, and comparing it with the original at the end decides whether the header
    // is written at all.
    std::vector<std::uint8_t> newHeader = header;
    // Assumed keeps the bytes the plan was worked out from with their offsets, so that they can be
    // compared with the image before it is changed.
    plan.Assumed.push_back({"the ROM header", 0, header});

    const std::uint64_t fatOffset = Long(header, FatOffsetField);
    // Dividing and multiplying drops an incomplete last entry: with eight-byte entries, a size of
    // 0x1C counts as 0x18.
    const std::uint64_t fatSize = Long(header, FatSizeField) / RomFatEntrySize * RomFatEntrySize;
    if (fatOffset + fatSize > imageSize) {
        throw RomWriteError("The ROM's FAT (" + Hex(fatOffset) + "-" + Hex(fatOffset + fatSize) +
                            ") lies beyond the end of the image (" + Hex(imageSize) + ")");
    }
    const std::vector<std::uint8_t> fat = read(fatOffset, static_cast<std::size_t>(fatSize));
    std::vector<Place> places;
    for (std::size_t at = 0; at < fat.size(); at += RomFatEntrySize) {
        const std::uint64_t start = Long(fat, at);
        const std::uint64_t end = Long(fat, at + 4);
        // FF FF FF FF ends the table of a cartridge; such entries and 0/0 ones hold nothing.
        places.push_back(start == MaxOffset ? Place{} : Place{start, std::max(start, end)});
    }
    // `places` follows each replacement as it is planned, while this copy keeps the starting state
    // to tell which entries changed.
    const std::vector<Place> oldPlaces = places;

    // A used size beyond the image describes no image this is; the files' ends say where it ends.
    const bool holdsUsedSize =
        header.size() >= RomUsedSizeField + 4 && Long(header, RomUsedSizeField) <= imageSize;
    std::uint64_t usedEnd = holdsUsedSize ? Long(header, RomUsedSizeField) : 0;
    std::optional<std::vector<std::uint8_t>> signature;
    // usedEnd moves with each relocated file, so the old position is kept apart for the signature
    // block and for the limit of files that grow in place.
    const std::uint64_t signatureAt = usedEnd;
    const std::uint64_t oldUsedEnd = usedEnd;
    if (holdsUsedSize && usedEnd + RomSignatureBlockSize <= imageSize) {
        std::vector<std::uint8_t> block = read(usedEnd, RomSignatureBlockSize);
        // A block made up entirely of 00 or FF is taken for padding and not kept as a signature.
        if (!AllEqual(block, 0x00) && !AllEqual(block, 0xFF)) signature = std::move(block);
    }

    // What the image holds besides the files: the header itself and the regions it points at.
    std::vector<Place> regions{{0, HeaderRegionEnd}};
    for (const RomRegion& region : RomHeaderRegions(std::span<const std::uint8_t>(header).first(
             std::min<std::size_t>(header.size(), RomHeaderKeptSize))))
        regions.push_back({region.Offset, region.End});
    // Listed as a region, the signature block stops the files before it from growing over it, and
    // moved files land behind it.
    if (signature) regions.push_back({signatureAt, signatureAt + RomSignatureBlockSize});

    // Everything ends here or before; a moved file goes to the next boundary past it.
    std::uint64_t contentEnd = usedEnd;
    for (std::size_t n = 0; n < places.size(); ++n) {
        if (!isNamed || isNamed(static_cast<std::int32_t>(n + 1)))
            contentEnd = std::max(contentEnd, places[n].End);
    }
    for (const Place& region : regions) contentEnd = std::max(contentEnd, region.End);
    std::uint64_t newSize = imageSize;
    bool moved = false;

    std::vector<std::int32_t> seen;
    for (const RomReplacement& replacement : replacements) {
        const std::int32_t index = replacement.Index;
        // A second replacement would plan two writes for one file and leave the entry pointing at
        // the later one.
        if (std::find(seen.begin(), seen.end(), index) != seen.end()) {
            throw RomWriteError("The ROM's " + FileName(index) + " is replaced twice in one save");
        }
        seen.push_back(index);
        if (index < 1 || static_cast<std::uint64_t>(index) > places.size()) {
            throw RomWriteError("The ROM's FAT (" + std::to_string(places.size()) +
                                " entries) has no entry for " + FileName(index));
        }
        // A reference, so later replacements see the new place: they keep clear of it and may grow
        // into the room this file gave up.
        Place& place = places[static_cast<std::size_t>(index - 1)];
        if (place.End > imageSize) {
            throw RomWriteError("The FAT entry of " + FileName(index) + " places it at " + Hex(place.Start) +
                                "-" + Hex(place.End) + ", beyond the end of the image (" + Hex(imageSize) +
                                ")");
        }
        const std::uint64_t size = replacement.Bytes.size();

        // Its place reaches up to whatever starts next, or to the end of the used area as it was:
        // the stretch a moved file skipped to reach its boundary is no file's place.
        std::uint64_t limit = MaxOffset + 1;
        const auto bound = [&](const Place& other) {
            // Empty places bound nothing. Unlike the search for the content's end, this one counts
            // unnamed entries as well, so a file does not grow over them.
            if (other.End > other.Start && other.Start >= place.Start) limit = std::min(limit, other.Start);
        };
        for (std::size_t n = 0; n < places.size(); ++n) {
            if (n != static_cast<std::size_t>(index - 1)) bound(places[n]);
        }
        for (const Place& region : regions) bound(region);
        if (oldUsedEnd > place.Start) limit = std::min(limit, oldUsedEnd);
        // With nothing after it the file may not grow in place. The next line lets it keep its
        // present size even where another place starts inside it. A file at 0x1000-0x1800 followed
        // by one at 0x2000 has the limit 0x2000: 0x1000 bytes stay, 0x1001 bytes move.
        if (limit == MaxOffset + 1) limit = place.End;
        limit = std::max(limit, place.End);

        RomNewPlace placed{index, place.Start, place.Start + size, false};
        if (place.Start + size <= limit) {
            plan.Writes.push_back({place.Start, replacement.Bytes});
            // The freed tail is cleared: shrinking 0x1000-0x1800 to 0x600 bytes fills 0x200 bytes
            // from 0x1600.
            if (size < place.Size()) plan.Fills.push_back({place.Start + size, place.Size() - size});
            place.End = place.Start + size;
        } else {
            // The signature block has to follow the last moved file, so its room is asked for
            // along with the file's.
            const std::uint64_t need = size + (signature ? RomSignatureBlockSize : 0);
            std::uint64_t landing = AlignUp(contentEnd);
            // Padding of an untrimmed image takes the file only where it is padding indeed.
            if (landing < imageSize) {
                // The part of the landing place that lies inside the image, as the rest would be
                // new space. This reads the old image, which is enough: contentEnd already lies
                // past the files moved earlier in this plan.
                const std::uint64_t within = std::min(landing + need, imageSize) - landing;
                std::vector<std::uint8_t> there = read(landing, static_cast<std::size_t>(within));
                if (AllEqual(there, 0xFF)) {
                    plan.Assumed.push_back(
                        {"the place " + FileName(index) + " moves to", landing, std::move(there)});
                } else {
                    // Something other than padding lies there, so the file goes behind both the
                    // image and the content.
                    landing = AlignUp(std::max(newSize, contentEnd));
                }
            }
            if (landing + need > MaxOffset) {
                throw RomWriteError("Moved to " + Hex(landing) + ", " + FileName(index) +
                                    " would end beyond the 4 GiB a ROM's offsets reach");
            }
            if (place.Size() > 0) plan.Fills.push_back({place.Start, place.Size()});
            // Landing past the present end leaves a gap up to the boundary, which is filled so
            // that its bytes are defined.
            if (newSize < landing) plan.Fills.push_back({newSize, landing - newSize});
            plan.Writes.push_back({landing, replacement.Bytes});
            place = {landing, landing + size};
            placed = {index, place.Start, place.End, true};
            usedEnd = place.End;
            // Keeps room for the signature block behind this file, while usedEnd leaves it out.
            // The next moved file starts from here.
            contentEnd = usedEnd + (signature ? RomSignatureBlockSize : 0);
            // A file that fits into the padding of an untrimmed image leaves its size as it was.
            newSize = std::max(newSize, contentEnd);
            moved = true;
        }
        // Added for each replacement, moved or not, so that Places runs parallel to
        // `replacements`.
        plan.Places.push_back(placed);

        const std::uint64_t entryAt = fatOffset + static_cast<std::uint64_t>(index - 1) * RomFatEntrySize;
        const std::size_t fatAt = static_cast<std::size_t>(index - 1) * RomFatEntrySize;
        // Recorded even when the entry stays the same, because the file's place was taken from it.
        plan.Assumed.push_back(
            {"the FAT entry of " + FileName(index), entryAt,
             std::vector<std::uint8_t>(fat.begin() + static_cast<std::ptrdiff_t>(fatAt),
                                       fat.begin() + static_cast<std::ptrdiff_t>(fatAt + 8))});
        const Place& old = oldPlaces[static_cast<std::size_t>(index - 1)];
        const bool entryChanged = old.Start != place.Start || old.End != place.End;
        // An entry whose end was written as 0 keeps it while the file stays empty in place.
        if (entryChanged) {
            std::vector<std::uint8_t> entry(8);
            PutLong(entry, 0, place.Start);
            PutLong(entry, 4, place.End);
            plan.Writes.push_back({entryAt, std::move(entry)});
        }
    }

    // Files that stayed in place leave the used size, the signature block and the capacity alone,
    // so no header write follows from them.
    if (moved) {
        if (newHeader.size() >= RomUsedSizeField + 4) PutLong(newHeader, RomUsedSizeField, usedEnd);
        if (signature) {
            plan.Assumed.push_back({"the signature block", signatureAt, *signature});
            plan.Fills.push_back({signatureAt, RomSignatureBlockSize});
            // The block goes directly after the last moved file, without alignment, where the used
            // size written above points.
            plan.Writes.push_back({usedEnd, *signature});
        }
        if (header.size() > RomCapacityField) {
            const std::uint64_t required = usedEnd + (signature ? RomSignatureBlockSize : 0);
            // The capacity is only raised, never lowered: 9 MiB with a capacity of 6 (8 MiB) gives
            // 7 (16 MiB). Stopping at 40 keeps the shift within 64 bits.
            std::uint8_t capacity = newHeader[RomCapacityField];
            while (capacity < 40 && (CapacityBase << capacity) < required) ++capacity;
            newHeader[RomCapacityField] = capacity;
        }
    }
    if (newHeader != header) {
        if (newHeader.size() >= RomHeaderCrcField + 2) {
            // Comes after the other header edits because it covers the bytes before its own field.
            // It is stored low byte first.
            const std::uint16_t crc = RomHeaderCrc(std::span(newHeader).first(RomHeaderCrcField));
            newHeader[RomHeaderCrcField] = static_cast<std::uint8_t>(crc & 0xFF);
            newHeader[RomHeaderCrcField + 1] = static_cast<std::uint8_t>(crc >> 8);
        }
        plan.Writes.push_back({0, newHeader});
    }
    plan.NewSize = newSize;
    return plan;
}

std::vector<std::uint8_t> ApplyRomWritePlan(std::span<const std::uint8_t> image, const RomWritePlan& plan) {
    std::vector<std::uint8_t> out(image.begin(), image.end());
    // The image only grows here, and the new bytes start out as FF.
    out.resize(static_cast<std::size_t>(std::max<std::uint64_t>(plan.NewSize, out.size())), 0xFF);
    // Fills must come before the writes. If one file moves away from 0x2000 and an earlier
    // neighbour then grows to 0x2400, the first file's old place is cleared and the neighbour's
    // bytes go over it; the other order would wipe them.
    for (const RomFill& fill : plan.Fills) {
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(fill.Offset), fill.Size, std::uint8_t{0xFF});
    }
    for (const RomWrite& write : plan.Writes) {
        std::copy(write.Bytes.begin(), write.Bytes.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(write.Offset));
    }
    return out;
}

// Plans and applies in memory and returns a new image, leaving the one passed in untouched. No
// `isNamed` is given, so the end of every FAT entry counts towards where moved files land.
std::vector<std::uint8_t> RewriteRomImage(std::span<const std::uint8_t> image,
                                          std::span<const RomReplacement> replacements) {
    const RomByteReader read = [image](std::uint64_t offset, std::size_t count) {
        // Tested in two steps because offset + count could wrap around and pass a single
        // comparison.
        if (offset > image.size() || count > image.size() - offset) {
            throw RomWriteError("The ROM image ends before byte " + Hex(offset + count));
        }
        const std::span<const std::uint8_t> bytes = image.subspan(static_cast<std::size_t>(offset), count);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    return ApplyRomWritePlan(image, PlanRomRewrite(image.size(), read, replacements));
}

}  // namespace tessary
