// The area's header file: its bytes, and the one place that knows their layout. The file starts
// with a table of 14 blocks (a 32-bit offset and a 32-bit size each, little-endian); the blocks
// hold records of fixed sizes: the settings (block 0), cameras (1), three background and tileset
// records (2-4), entrances (5), the sprites (6, ended by a record that begins FF FF), views (7),
// zones (8) and paths (9-12). The header editor's seven fields lie in blocks 0, 2, 3, 4 and 5.
//
// Every change goes through this type: the edit layer asks it for the byte changes an edit makes
// (HeaderBytesChange, which it keeps for undo) and hands them back to Apply and Revert.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/level/HeaderFields.h"
#include "core/level/LevelItems.h"

namespace tessary {

inline constexpr std::size_t HeaderBlockCount = 14;
inline constexpr std::size_t HeaderBlockEntrySize = 8;
inline constexpr std::size_t HeaderBlockTableSize = HeaderBlockCount * HeaderBlockEntrySize;

// The blocks by their number in the table.
enum class HeaderBlockId : std::uint8_t {
    Settings = 0,
    Cameras = 1,
    Entrances = 5,
    Sprites = 6,
    Views = 7,
    Zones = 8,
};

// The record sizes of the blocks the header editor's fields lie in, as the game lays them out.
inline constexpr std::size_t SettingsRecordSize = 0x20;
inline constexpr std::size_t CameraRecordSize = 0x18;
inline constexpr std::size_t BackgroundRecordSize = 0x14;  // blocks 2, 3 and 4
inline constexpr std::size_t EntranceRecordSize = 0x14;
// The sprite block's end record: FF FF and two more bytes.
inline constexpr std::size_t SpriteEndRecordSize = 4;

// One entry of the block table, as stored.
struct HeaderBlock {
    std::uint64_t Offset = 0, Size = 0;
    bool operator==(const HeaderBlock&) const = default;
};

// Bytes of the header file before and after a change, at Offset. Before and After differ in length
// where records are inserted or removed: applying replaces Before by After, reverting After by
// Before, so that the bytes behind them move.
struct HeaderBytesChange {
    std::uint32_t Offset = 0;
    std::vector<std::uint8_t> Before, After;
    bool operator==(const HeaderBytesChange&) const = default;
};

// Changes meant to be applied one after the other, in this order.
using HeaderChanges = std::vector<HeaderBytesChange>;

// A sprite record's 12 bytes: ObjType, X and Y as their 16-bit patterns, then the six OtherBytes.
std::array<std::uint8_t, SpriteRecordSize> EncodeSprite(const LevelSprite& sprite);
// The sprite a 12-byte record holds (coloured as every sprite is). `record` must hold 12 bytes.
LevelSprite DecodeSprite(std::span<const std::uint8_t> record);

// Where a header field's copies lie in the file: the one read and the ones written.
struct FieldPlaces {
    std::optional<std::size_t> Read;      // nothing when the header does not hold the field
    std::array<std::size_t, 3> Writes{};  // every copy the header holds room for
    std::size_t WriteCount = 0;
};

class AreaHeader {
public:
    AreaHeader() = default;
    explicit AreaHeader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // The header file's bytes, as they are saved.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // The bytes to change by hand, for tools and tests that build damaged or unusual headers. The
    // header keeps no state besides its bytes; edits go through the changes below.
    std::vector<std::uint8_t>& RawBytes() { return bytes_; }
    const std::vector<std::uint8_t>& RawBytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }
    bool operator==(const AreaHeader&) const = default;

    // --- The block table ---
    bool HoldsBlockTable() const { return bytes_.size() >= HeaderBlockTableSize; }
    // Entry `block` (0..13) of the table. Throws std::out_of_range without a table or for a block
    // beyond 13.
    HeaderBlock Block(std::size_t block) const;
    // Nothing when the table is consistent, else why not ("entry 3 (20 bytes at 0x0100) runs past
    // the end of the file (0x00F0)"): the file holds the table; every entry lies within the file and
    // after the table; no two entries of any bytes share one.
    std::optional<std::string> TableFault() const;
    // Whether the table is consistent and its blocks hold whole records of the game's sizes
    // (block 0 one 0x20-byte record, block 1 0x18-byte records, blocks 2-5 0x14-byte records), so
    // that the header editor's fields are read and written where the blocks put them. Any other
    // header keeps the fields at the fixed offsets of the game's usual layout.
    bool HasGameLayout() const;

    // --- Records of a block, by 0-based index ---
    // How many whole `recordSize`-byte records block `block` holds.
    std::size_t RecordCount(std::size_t block, std::size_t recordSize) const;
    // The bytes of record `index`. Throws std::out_of_range when it lies outside the block or the file.
    std::span<const std::uint8_t> Record(std::size_t block, std::size_t index, std::size_t recordSize) const;
    // The change that writes `bytes` over record `index` (its size the record's), or nothing when
    // it holds them already. Throws std::out_of_range as Record does.
    std::optional<HeaderBytesChange> RecordChange(std::size_t block, std::size_t index,
                                                  std::span<const std::uint8_t> bytes) const;
    // The changes that put `bytes` (whole records of `recordSize`) into block `block` before
    // record `index` (index == count: at the block's end), or take `count` records from `index`
    // out: the block's size grows or shrinks by as much, every block that starts after it moves,
    // then the bytes are spliced. Throws std::out_of_range when the table is not consistent
    // (TableFault) or the records lie outside the block.
    HeaderChanges InsertRecords(std::size_t block, std::size_t index, std::size_t recordSize,
                                std::span<const std::uint8_t> bytes) const;
    HeaderChanges RemoveRecords(std::size_t block, std::size_t index, std::size_t count,
                                std::size_t recordSize) const;

    // --- The sprites (block 6) ---
    // The sprite block's offset as bytes 48-49 store it; 0 when the file is too short for them.
    std::size_t SpriteBlockOffset() const;
    // Record `index` (0-based) of the sprite block; throws std::out_of_range beyond the file.
    LevelSprite Sprite(std::size_t index) const;
    // The change that writes `sprite` over record `index`, or nothing when it holds it already.
    // Throws std::out_of_range when the record lies beyond the file.
    std::optional<HeaderBytesChange> SpriteChange(std::size_t index, const LevelSprite& sprite) const;
    // Nothing when the number of sprites may change (the `spriteCount` records of the block may be
    // inserted into and removed from), else why not: the table is held and every entry lies within
    // the file; entry 6 starts at the sprite block offset, spans the records and either their end
    // record too or ends right before it; no other entry overlaps the block; and, unless the blocks
    // are laid out as the game's (the fields then move with their blocks), no header field's copy
    // lies in or after it.
    std::optional<std::string> SpriteResizeFault(std::size_t spriteCount) const;
    // The changes that insert sprites before record `index`, or remove the records `indexes`
    // (ascending, no repeats); the table follows (InsertRecords). Throws std::out_of_range as
    // InsertRecords does.
    HeaderChanges InsertSprites(std::size_t index, std::span<const LevelSprite> sprites) const;
    HeaderChanges RemoveSprites(std::span<const std::size_t> indexes) const;

    // --- The header editor's seven fields ---
    FieldPlaces FieldCopies(HeaderField field) const;
    // The 16-bit value the field's read copy holds, or nothing when the header does not hold it.
    std::optional<std::int32_t> StoredField(HeaderField field) const;
    // The changes that write the 16-bit `stored` into every copy of the field the header holds.
    HeaderChanges FieldChanges(HeaderField field, std::int32_t stored) const;

    // --- Changes ---
    // Replaces change.Before by change.After (Apply) or After by Before (Revert). Throws
    // std::out_of_range, changing nothing, when the bytes replaced lie beyond the file.
    void Apply(const HeaderBytesChange& change);
    void Revert(const HeaderBytesChange& change);
    void Apply(const HeaderChanges& changes);

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tessary
