// The area header file's layout: the block table, the records of each block, the sprite records
// and the header editor's fields, and the byte changes that edit them.
#include "core/level/AreaHeader.h"

#include <algorithm>
#include <stdexcept>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// Width in bytes of a header editor field. StoredField reads this many bytes and FieldChanges
// writes two, so every place handed out by FieldCopies needs that much room.
constexpr std::size_t FieldSize = 2;

// Pads to four digits up to 0xFFFF and to eight above: 0x70 reads 0x0070, 0x12345 reads
// 0x00012345.
std::string HexText(std::uint64_t offset) {
    return "0x" + ZeroPadHex(static_cast<std::int32_t>(offset), offset > 0xFFFF ? 8 : 4);
}

// The first comparison keeps the unsigned subtraction from wrapping. With 10 bytes, offset 8 fits,
// offset 9 leaves half a field and fails, and offset 11 fails before anything is subtracted.
bool HasRoomAt(std::size_t size, std::size_t offset) {
    return offset <= size && size - offset >= FieldSize;
}

// Lowest byte first, as the block table stores its numbers: 0x1234 becomes 34 12 00 00. Bits above
// the 32nd are dropped.
std::array<std::uint8_t, 4> Bytes32(std::uint64_t value) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// The record sizes the game's layout gives blocks 0-5.
constexpr std::array<std::size_t, 6> GameRecordSizes = {SettingsRecordSize,   CameraRecordSize,
                                                        BackgroundRecordSize, BackgroundRecordSize,
                                                        BackgroundRecordSize, EntranceRecordSize};

}  // namespace

std::array<std::uint8_t, SpriteRecordSize> EncodeSprite(const LevelSprite& sprite) {
    std::array<std::uint8_t, SpriteRecordSize> record{};
    std::size_t at = 0;
    for (const std::int16_t field : {sprite.ObjType, sprite.X, sprite.Y}) {
        // Goes through the 16-bit pattern so that negative values survive: -1 is stored as FF FF,
        // and DecodeSprite turns it back into -1.
        const auto bytes = IntToBytes(Int16Pattern(field));
        record[at++] = bytes[0];
        record[at++] = bytes[1];
    }
    std::copy(sprite.OtherBytes.begin(), sprite.OtherBytes.end(), record.begin() + 6);
    return record;
}

// The reverse of EncodeSprite. The record holds no colour, so it is filled in with the constant.
// Nothing here checks the length; callers must pass a full record.
LevelSprite DecodeSprite(std::span<const std::uint8_t> record) {
    LevelSprite sprite;
    sprite.ObjType = Int16FromPattern(BytesToInt(record.subspan(0, 2)));
    sprite.X = Int16FromPattern(BytesToInt(record.subspan(2, 2)));
    sprite.Y = Int16FromPattern(BytesToInt(record.subspan(4, 2)));
    std::copy_n(record.begin() + 6, sprite.OtherBytes.size(), sprite.OtherBytes.begin());
    sprite.Colour = SpriteColour;
    return sprite;
}

HeaderBlock AreaHeader::Block(std::size_t block) const {
    // This check is what keeps the pointer arithmetic below inside the file. A header of 111 bytes
    // is one short of the table, so even block 0 throws.
    if (!HoldsBlockTable() || block >= HeaderBlockCount) {
        throw std::out_of_range("The header holds no block table entry " + GroupedDecimalText(block));
    }
    // Entry 6 starts at 6 * 8 = 48, which is why SpriteBlockOffset can read the sprite block's
    // offset from bytes 48-49.
    const std::span<const std::uint8_t> entry(bytes_.data() + block * HeaderBlockEntrySize,
                                              HeaderBlockEntrySize);
    // The values come back as stored and may point past the file; callers check them with
    // TableFault or clamp them as RecordCount does.
    return {BytesToLong(entry.first(4)), BytesToLong(entry.subspan(4, 4))};
}

// Stops at the first fault: the file's length, then each entry alone, then the entries in pairs.
// The text is a clause without a subject, to be put behind an introduction such as the one
// InsertRecords writes.
std::optional<std::string> AreaHeader::TableFault() const {
    if (!HoldsBlockTable()) {
        return "it holds " + GroupedDecimalText(bytes_.size()) + " bytes, fewer than the " +
               GroupedDecimalText(HeaderBlockTableSize) + " of a block table";
    }
    std::array<HeaderBlock, HeaderBlockCount> blocks{};
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        blocks[k] = Block(k);
        const HeaderBlock& b = blocks[k];
        // Offset and size are 32-bit values held in 64 bits, so their sum cannot wrap. Empty
        // entries are held to this too: one at exactly the file's end passes, one beyond it does
        // not.
        if (b.Offset + b.Size > bytes_.size()) {
            return "entry " + GroupedDecimalText(k) + " (" + GroupedDecimalText(b.Size) + " bytes at " +
                   HexText(b.Offset) + ") runs past the end of the file (" + HexText(bytes_.size()) + ")";
        }
        // An empty entry has no bytes to overlap with, so one stored as offset 0, size 0 is
        // accepted.
        if (b.Size > 0 && b.Offset < HeaderBlockTableSize) {
            return "entry " + GroupedDecimalText(k) + " (" + GroupedDecimalText(b.Size) + " bytes at " +
                   HexText(b.Offset) + ") overlaps the block table";
        }
    }
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        for (std::size_t j = k + 1; j < HeaderBlockCount; ++j) {
            const HeaderBlock& a = blocks[k];
            const HeaderBlock& b = blocks[j];
            // The ranges exclude their ends, so neighbours may touch: 0x70 to 0x90 and 0x90 to
            // 0xA4 share nothing. Without the size tests, an empty entry inside another block
            // would count as an overlap.
            if (a.Size > 0 && b.Size > 0 && a.Offset < b.Offset + b.Size && b.Offset < a.Offset + a.Size) {
                return "entries " + GroupedDecimalText(k) + " and " + GroupedDecimalText(j) +
                       " share bytes (" + HexText(a.Offset) + " and " + HexText(b.Offset) + ")";
            }
        }
    }
    return std::nullopt;
}

bool AreaHeader::HasGameLayout() const {
    if (TableFault()) return false;
    if (Block(0).Size != SettingsRecordSize) return false;
    // Zero is a multiple of any size, so empty blocks 1-5 pass. FieldCopies therefore still has to
    // ask whether a block has a first record before placing a field in it.
    for (std::size_t k = 1; k < GameRecordSizes.size(); ++k) {
        if (Block(k).Size % GameRecordSizes[k] != 0) return false;
    }
    return true;
}

std::size_t AreaHeader::RecordCount(std::size_t block, std::size_t recordSize) const {
    const HeaderBlock b = Block(block);
    // Counts only the bytes of the block that really lie in the file, so this works on
    // inconsistent tables too. A 40-byte block at 100 in a file of 130 bytes has 30 left, which is
    // one whole 20-byte record. `recordSize` must not be 0.
    const std::uint64_t within =
        b.Offset >= bytes_.size() ? 0 : std::min<std::uint64_t>(b.Size, bytes_.size() - b.Offset);
    return static_cast<std::size_t>(within / recordSize);
}

std::span<const std::uint8_t> AreaHeader::Record(std::size_t block, std::size_t index,
                                                 std::size_t recordSize) const {
    // RecordCount already respects both the block and the file, so one comparison covers both
    // limits. The span returned points into the header's own bytes and must not be kept across an
    // Apply or Revert that may move them.
    if (index >= RecordCount(block, recordSize)) {
        throw std::out_of_range("Block " + GroupedDecimalText(block) + " holds no record " +
                                GroupedDecimalText(index));
    }
    const std::size_t at = static_cast<std::size_t>(Block(block).Offset) + index * recordSize;
    return std::span(bytes_).subspan(at, recordSize);
}

std::optional<HeaderBytesChange> AreaHeader::RecordChange(std::size_t block, std::size_t index,
                                                          std::span<const std::uint8_t> bytes) const {
    // The length of `bytes` serves as the record size, so it must be exactly one record and not
    // empty; another length would shift where record `index` is looked for.
    const std::span<const std::uint8_t> record = Record(block, index, bytes.size());
    if (std::equal(record.begin(), record.end(), bytes.begin(), bytes.end())) return std::nullopt;
    // The span lies inside bytes_, so the pointer difference is the file offset. Both sides are
    // copied, which lets the change outlive later edits and be reverted.
    return HeaderBytesChange{static_cast<std::uint32_t>(record.data() - bytes_.data()),
                             {record.begin(), record.end()},
                             {bytes.begin(), bytes.end()}};
}

namespace {

// The table entries that change when block `block` grows by `delta` bytes: its size, and the
// offset of every block that starts after it. Empty blocks often share one offset (the path
// blocks at the file's end): of those at an empty block's own offset, the ones later in the table
// lie behind it and move, so that records put into block 9 do not land in front of block 10's;
// so does a block with bytes there, whatever its place in the table, as its bytes lie behind.
HeaderChanges ResizeBlock(const AreaHeader& header, std::size_t block, std::int64_t delta) {
    HeaderChanges changes;
    const HeaderBlock resized = header.Block(block);
    const std::uint64_t start = resized.Offset;
    // Queues a new 32-bit value for the table position `at`. `by` is negative when records are
    // removed, hence the signed sum. A delta of 0 queues nothing.
    const auto change = [&](std::size_t at, std::uint64_t before, std::int64_t by) {
        const auto after = static_cast<std::uint64_t>(static_cast<std::int64_t>(before) + by);
        if (after == before) return;
        const auto was = Bytes32(before);
        const auto now = Bytes32(after);
        changes.push_back(
            {static_cast<std::uint32_t>(at), {was.begin(), was.end()}, {now.begin(), now.end()}});
    };
    // Each entry is read from the unchanged header, and each change replaces four bytes by four,
    // so no table position shifts while the list is applied.
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        const HeaderBlock b = header.Block(k);
        if (k == block) {
            // The resized block keeps its offset; only its size, in the entry's second half,
            // changes.
            change(k * HeaderBlockEntrySize + 4, b.Size, delta);
        } else if (b.Offset > start ||
                   (b.Offset == start && resized.Size == 0 && (k > block || b.Size > 0))) {
            // With blocks 9 and 10 both empty at 0x300, putting 8 bytes into block 9 moves block
            // 10 to 0x308, while putting them into block 10 leaves block 9 where it is. If the
            // resized block holds bytes already, an empty block at the same offset stays at its
            // front.
            change(k * HeaderBlockEntrySize, b.Offset, delta);
        }
    }
    return changes;
}

}  // namespace

HeaderChanges AreaHeader::InsertRecords(std::size_t block, std::size_t index, std::size_t recordSize,
                                        std::span<const std::uint8_t> bytes) const {
    if (auto fault = TableFault()) throw std::out_of_range("The block table cannot be resized: " + *fault);
    const HeaderBlock b = Block(block);
    // The zero test has to come first because the modulo divides by it. An index that lands
    // exactly on the block's size is allowed and appends.
    if (recordSize == 0 || bytes.size() % recordSize != 0 || index * recordSize > b.Size) {
        throw std::out_of_range("Records cannot be inserted at " + GroupedDecimalText(index) + " of block " +
                                GroupedDecimalText(block));
    }
    // The table changes come first but do not alter the file's length or this block's offset, so
    // the splice position taken from the old table is still right when its turn comes.
    HeaderChanges changes = ResizeBlock(*this, block, static_cast<std::int64_t>(bytes.size()));
    changes.push_back(
        {static_cast<std::uint32_t>(b.Offset + index * recordSize), {}, {bytes.begin(), bytes.end()}});
    return changes;
}

HeaderChanges AreaHeader::RemoveRecords(std::size_t block, std::size_t index, std::size_t count,
                                        std::size_t recordSize) const {
    if (auto fault = TableFault()) throw std::out_of_range("The block table cannot be resized: " + *fault);
    const HeaderBlock b = Block(block);
    // The end of the range is tested, so the whole range must fit: in a block of 60 bytes with
    // 20-byte records, index 1 and count 2 pass, index 2 and count 2 throw.
    if ((index + count) * recordSize > b.Size) {
        throw std::out_of_range("Block " + GroupedDecimalText(block) + " holds no records " +
                                GroupedDecimalText(index) + " to " + GroupedDecimalText(index + count));
    }
    HeaderChanges changes = ResizeBlock(*this, block, -static_cast<std::int64_t>(count * recordSize));
    const auto at = static_cast<std::size_t>(b.Offset + index * recordSize);
    // The removed bytes are kept as Before with an empty After, so that Revert can put them back.
    changes.push_back({static_cast<std::uint32_t>(at),
                       {bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes_.begin() + static_cast<std::ptrdiff_t>(at + count * recordSize)},
                       {}});
    return changes;
}

std::size_t AreaHeader::SpriteBlockOffset() const {
    // A result of 0 stands for a file too short to say. SpriteAt repeats this length test so that
    // such a 0 is not used as a real offset.
    if (bytes_.size() < SpriteBlockOffsetPosition + 2) return 0;
    return static_cast<std::size_t>(BytesToInt(std::span(bytes_).subspan(SpriteBlockOffsetPosition, 2)));
}

namespace {

// Where sprite record `index` lies, or throws when the file cannot hold it.
std::size_t SpriteAt(const std::vector<std::uint8_t>& bytes, std::size_t blockOffset, std::size_t index) {
    // Only the file's length limits the index, not the size in table entry 6, so sprites can be
    // read from a header whose table is damaged or incomplete. Comparing `at` with the length
    // before subtracting avoids an unsigned wrap.
    const std::size_t at = blockOffset + index * SpriteRecordSize;
    if (bytes.size() < SpriteBlockOffsetPosition + 2 || at > bytes.size() ||
        bytes.size() - at < SpriteRecordSize) {
        throw std::out_of_range("Sprite record " + GroupedDecimalText(index) + " at " + HexText(at) +
                                " lies beyond the end of the header bytes (" + HexText(bytes.size()) + ")");
    }
    return at;
}

}  // namespace

LevelSprite AreaHeader::Sprite(std::size_t index) const {
    const std::size_t at = SpriteAt(bytes_, SpriteBlockOffset(), index);
    return DecodeSprite(std::span(bytes_).subspan(at, SpriteRecordSize));
}

std::optional<HeaderBytesChange> AreaHeader::SpriteChange(std::size_t index,
                                                          const LevelSprite& sprite) const {
    const std::size_t at = SpriteAt(bytes_, SpriteBlockOffset(), index);
    const auto record = EncodeSprite(sprite);
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
    // Compares the stored bytes, so a sprite that differs only in its colour yields no change.
    if (std::equal(record.begin(), record.end(), first)) return std::nullopt;
    return HeaderBytesChange{static_cast<std::uint32_t>(at),
                             {first, first + static_cast<std::ptrdiff_t>(SpriteRecordSize)},
                             {record.begin(), record.end()}};
}

// Concerned with what touches the sprite block: two other entries that share bytes are not
// reported here, though TableFault does report them.
std::optional<std::string> AreaHeader::SpriteResizeFault(std::size_t spriteCount) const {
    if (!HoldsBlockTable()) {
        return "it holds " + GroupedDecimalText(bytes_.size()) + " bytes, fewer than the " +
               GroupedDecimalText(HeaderBlockTableSize) + " of a block table";
    }
    const std::size_t sprites = static_cast<std::size_t>(HeaderBlockId::Sprites);
    const std::size_t blockOffset = SpriteBlockOffset();
    const HeaderBlock block = Block(sprites);
    // The entry holds 32 bits while SpriteBlockOffset reads only the lower two bytes. An entry at
    // 0x10200 would be read as 0x0200, so such a header is refused here.
    if (block.Offset != blockOffset) {
        return "entry 6 starts at " + HexText(block.Offset) + ", not at the sprite block (" +
               HexText(blockOffset) + ")";
    }
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        const HeaderBlock b = Block(k);
        if (b.Offset + b.Size > bytes_.size()) {
            return "entry " + GroupedDecimalText(k) + " (" + GroupedDecimalText(b.Size) + " bytes at " +
                   HexText(b.Offset) + ") runs past the end of the file (" + HexText(bytes_.size()) + ")";
        }
    }
    const std::size_t records = spriteCount * SpriteRecordSize;
    // Both ways of counting are accepted: for two sprites the entry may say 24 bytes, or 28 with
    // the end record.
    if (block.Size != records && block.Size != records + SpriteEndRecordSize) {
        return "entry 6 holds " + GroupedDecimalText(block.Size) + " bytes, not the " +
               GroupedDecimalText(records) + " of the sprite records or " +
               GroupedDecimalText(records + SpriteEndRecordSize) + " with their end record";
    }
    // The end record is included even when the entry's size leaves it out, as it must stay behind
    // the sprites. Two sprites at 0x200 end at 0x21C; an empty entry at 0x200 or 0x21C is fine,
    // one at 0x218 is not.
    const std::size_t blockEnd = blockOffset + records + SpriteEndRecordSize;
    if (blockEnd > bytes_.size()) {
        return "the sprite block's end record at " + HexText(blockOffset + records) +
               " runs past the end of the file (" + HexText(bytes_.size()) + ")";
    }
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        if (k == sprites) continue;
        const HeaderBlock other = Block(k);
        // An empty entry overlaps nothing, unless it points into the block's middle.
        const bool overlaps = other.Size > 0
                                  ? other.Offset < blockEnd && blockOffset < other.Offset + other.Size
                                  : other.Offset > blockOffset && other.Offset < blockEnd;
        if (overlaps) {
            return "entry " + GroupedDecimalText(k) + " (" + GroupedDecimalText(other.Size) + " bytes at " +
                   HexText(other.Offset) + ") overlaps the sprite block (" + HexText(blockOffset) + " to " +
                   HexText(blockEnd) + ")";
        }
    }
    // Fields at fixed offsets would not follow the bytes the sprites move; fields of the game's
    // layout lie in their blocks, which move with them.
    if (HasGameLayout()) return std::nullopt;
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        for (std::size_t copy = 0; copy < def.WriteCount; ++copy) {
            // Every written copy counts, not just the one read, since FieldChanges writes them
            // all. A field may end exactly where the block starts: at 0x1FE it still fits before
            // 0x200.
            if (def.WriteOffsets[copy] + FieldSize > blockOffset) {
                return "the header field " + std::string(def.Key) + " at " + HexText(def.WriteOffsets[copy]) +
                       " lies in or after the sprite block (" + HexText(blockOffset) + ")";
            }
        }
    }
    return std::nullopt;
}

HeaderChanges AreaHeader::InsertSprites(std::size_t index, std::span<const LevelSprite> sprites) const {
    std::vector<std::uint8_t> records;
    records.reserve(sprites.size() * SpriteRecordSize);
    for (const LevelSprite& sprite : sprites) {
        const auto record = EncodeSprite(sprite);
        records.insert(records.end(), record.begin(), record.end());
    }
    const std::size_t block = static_cast<std::size_t>(HeaderBlockId::Sprites);
    // Block throws when the header has no table, so a short file stops here.
    const std::uint64_t size = Block(block).Size;
    // The block's size may count the end record; records go in front of it either way.
    if (index * SpriteRecordSize > size) {
        throw std::out_of_range("Sprites cannot be inserted at " + GroupedDecimalText(index));
    }
    // With two sprites and an end record the block has 28 bytes. Index 2 gives position 24, so the
    // new records land between the last sprite and the end record.
    return InsertRecords(block, index, SpriteRecordSize, records);
}

HeaderChanges AreaHeader::RemoveSprites(std::span<const std::size_t> indexes) const {
    HeaderChanges changes;
    // Without indexes there is nothing to resize, and the header is not even asked for its table.
    if (indexes.empty()) return changes;
    const std::size_t block = static_cast<std::size_t>(HeaderBlockId::Sprites);
    // The table once, by the whole amount; the records from the last one up, so that each offset is
    // the record's own when it goes.
    changes = ResizeBlock(*this, block, -static_cast<std::int64_t>(indexes.size() * SpriteRecordSize));
    const std::size_t blockOffset = SpriteBlockOffset();
    // Offsets are taken from the unchanged bytes, which is right only because higher records go
    // first. For indexes 1 and 3 in a block at 0x200, the bytes at 0x224 are cut before those at
    // 0x20C; the other way round, record 3 would already have slid down. Unsorted or repeated
    // indexes would break this.
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
        const std::size_t at = SpriteAt(bytes_, blockOffset, *index);
        changes.push_back({static_cast<std::uint32_t>(at),
                           {bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes_.begin() + static_cast<std::ptrdiff_t>(at + SpriteRecordSize)},
                           {}});
    }
    return changes;
}

FieldPlaces AreaHeader::FieldCopies(HeaderField field) const {
    const HeaderFieldDef& def = GetHeaderFieldDef(field);
    FieldPlaces places;
    // Without the game's layout the definition's fixed offsets apply, limited only by the file's
    // length; with it, the places are worked out from the block table.
    if (!HasGameLayout()) {
        if (HasRoomAt(bytes_.size(), def.ReadOffset)) places.Read = def.ReadOffset;
        for (std::size_t copy = 0; copy < def.WriteCount; ++copy) {
            // A copy the header is too short for is left out; half a field is never written.
            if (HasRoomAt(bytes_.size(), def.WriteOffsets[copy]))
                places.Writes[places.WriteCount++] = def.WriteOffsets[copy];
        }
        return places;
    }
    // Within the block's first record, which the block may not have.
    const auto place = [this](HeaderBlockPlace p) -> std::optional<std::size_t> {
        const HeaderBlock b = Block(p.Block);
        // An empty block passes HasGameLayout but has no record to hold the field. Otherwise the
        // place is the block's offset plus the offset within the record: 0x150 and 6 give 0x156.
        if (b.Size < GameRecordSizes[p.Block]) return std::nullopt;
        return static_cast<std::size_t>(b.Offset) + p.Offset;
    };
    places.Read = place(def.ReadPlace);
    for (std::size_t copy = 0; copy < def.WriteCount; ++copy) {
        // Copies without a place are skipped and the rest close up, so an index into Writes need
        // not match the one in the definition. Only the first WriteCount entries mean anything.
        if (const auto at = place(def.WritePlaces[copy])) places.Writes[places.WriteCount++] = *at;
    }
    return places;
}

// Looks at the read copy alone; the other copies in the file may hold different values.
std::optional<std::int32_t> AreaHeader::StoredField(HeaderField field) const {
    const FieldPlaces places = FieldCopies(field);
    if (!places.Read) return std::nullopt;
    return BytesToInt(std::span(bytes_).subspan(*places.Read, FieldSize));
}

HeaderChanges AreaHeader::FieldChanges(HeaderField field, std::int32_t stored) const {
    const std::array<std::uint8_t, 2> value = IntToBytes(stored);
    const FieldPlaces places = FieldCopies(field);
    HeaderChanges changes;
    for (std::size_t copy = 0; copy < places.WriteCount; ++copy) {
        const std::size_t at = places.Writes[copy];
        // Each copy is compared for itself, so one that disagrees with the read copy is brought
        // into line even when StoredField already gives the wanted value. The list is empty when
        // every copy matches or the header holds none.
        if (bytes_[at] == value[0] && bytes_[at + 1] == value[1]) continue;
        changes.push_back(
            {static_cast<std::uint32_t>(at), {bytes_[at], bytes_[at + 1]}, {value[0], value[1]}});
    }
    return changes;
}

namespace {

void Replace(std::vector<std::uint8_t>& bytes, std::uint32_t offset, const std::vector<std::uint8_t>& from,
             const std::vector<std::uint8_t>& to) {
    // Tested before anything is touched, so a failed change leaves the bytes as they were. Only
    // the length of `from` is used; its contents are not compared with what the file holds. An
    // empty `from` at the very end of the file is valid and appends.
    if (offset > bytes.size() || bytes.size() - offset < from.size()) {
        throw std::out_of_range("A header change lies beyond the header bytes");
    }
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    if (from.size() == to.size()) {
        std::copy(to.begin(), to.end(), at);
    } else {
        // Erasing invalidates `at`, so the insertion uses the iterator that erase returns, which
        // marks the same position.
        const auto rest = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
        bytes.insert(rest, to.begin(), to.end());
    }
}

}  // namespace

void AreaHeader::Apply(const HeaderBytesChange& change) {
    Replace(bytes_, change.Offset, change.Before, change.After);
}

// To undo a whole HeaderChanges list, revert its changes from last to first: each offset fits the
// bytes as the changes before it left them, which matters once several splices follow each other.
void AreaHeader::Revert(const HeaderBytesChange& change) {
    Replace(bytes_, change.Offset, change.After, change.Before);
}

void AreaHeader::Apply(const HeaderChanges& changes) {
    // Runs in list order, which RemoveSprites depends on. If a change throws, those before it stay
    // applied.
    for (const HeaderBytesChange& change : changes) Apply(change);
}

}  // namespace tessary
