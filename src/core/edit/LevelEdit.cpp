// Making, applying, reverting and merging the level edits: the one set of rules for what may be
// stored in an object, a sprite and the header.
#include "core/edit/LevelEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

constexpr double Int16Min = std::numeric_limits<std::int16_t>::min();
constexpr double Int16Max = std::numeric_limits<std::int16_t>::max();

std::string ItemName(ItemKind items, std::int16_t number) {
    return (items == ItemKind::Object ? "Object " : "Sprite ") + DecimalText(number);
}

std::int16_t CountOf(const Level& level, ItemKind items) {
    const std::size_t table =
        items == ItemKind::Object ? level.LevelObjects.size() : level.LevelSprites.size();
    const std::int16_t count = items == ItemKind::Object ? level.ObjectCount : level.SpriteCount;
    // A count the table does not back is never trusted past the table.
    return static_cast<std::int16_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(table) - 1));
}

void CheckNumber(const Level& level, ItemKind items, std::int16_t number) {
    const std::int16_t count = CountOf(level, items);
    if (number < 1 || number > count) {
        throw EditError(ItemName(items, number) + " does not exist: the level has " + DecimalText(count) +
                        (items == ItemKind::Object ? " objects." : " sprites."));
    }
}

// A whole number within [low, high], or EditError naming the item and the field.
double CheckedWhole(double value, double low, double high, const std::string& item, const char* field,
                    const char* besides = "") {
    // Written so that NaN fails the test as well.
    if (!(std::trunc(value) == value && value >= low && value <= high)) {
        throw EditError(item + ": " + field + " must be a whole number from " + DecimalText(low) + " to " +
                            DecimalText(high) + besides + ", not " + DecimalText(value) + ".",
                        field);
    }
    return value;
}

std::int16_t MovedPosition(std::int16_t position, std::int32_t delta) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(std::int64_t{position} + delta,
                                                              static_cast<std::int64_t>(Int16Min),
                                                              static_cast<std::int64_t>(Int16Max)));
}

// The difference of two equally long byte strings as one change covering the changed bytes, or
// nothing when they are equal.
void AddHeaderDifference(LevelEdit& edit, const std::vector<std::uint8_t>& before,
                         const std::vector<std::uint8_t>& after) {
    std::size_t first = 0;
    while (first < before.size() && before[first] == after[first]) ++first;
    if (first == before.size()) return;
    std::size_t end = before.size();
    while (end > first && before[end - 1] == after[end - 1]) --end;
    HeaderBytesChange change;
    change.Offset = static_cast<std::uint32_t>(first);
    change.Before.assign(before.begin() + static_cast<std::ptrdiff_t>(first),
                         before.begin() + static_cast<std::ptrdiff_t>(end));
    change.After.assign(after.begin() + static_cast<std::ptrdiff_t>(first),
                        after.begin() + static_cast<std::ptrdiff_t>(end));
    edit.Header.push_back(std::move(change));
}

// Writes the changed sprites' records into a copy of the header bytes, one change per record, so
// that the steps of a drag touch the same bytes and merge. StoreSprite needs a level; a scratch one
// holding only the tables keeps the caller's untouched.
void AddSpriteRecords(LevelEdit& edit, const Level& level) {
    if (edit.Sprites.empty()) return;
    Level scratch;
    scratch.HeaderBytes = level.HeaderBytes;
    scratch.LevelSprites = level.LevelSprites;
    scratch.SpriteCount = level.SpriteCount;
    std::vector<std::uint8_t>& header = scratch.HeaderBytes;
    for (const SpriteChange& change : edit.Sprites) {
        scratch.LevelSprites[static_cast<std::size_t>(change.Number)] = change.After;
        const std::vector<std::uint8_t> before = header;
        try {
            StoreSprite(scratch, change.Number);
        } catch (const std::out_of_range&) {
            throw EditError(ItemName(ItemKind::Sprite, change.Number) +
                            ": its record lies beyond the end of the level's header file, so it cannot be "
                            "changed.");
        }
        // Where StoreSprite wrote: the block offset as it stood before this record was written.
        const std::size_t offset =
            static_cast<std::size_t>(BytesToInt(std::span(before).subspan(SpriteBlockOffsetPosition, 2))) +
            static_cast<std::size_t>(change.Number - 1) * SpriteRecordSize;
        const auto first = before.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto last = first + static_cast<std::ptrdiff_t>(SpriteRecordSize);
        if (std::equal(first, last, header.begin() + static_cast<std::ptrdiff_t>(offset))) continue;
        HeaderBytesChange record;
        record.Offset = static_cast<std::uint32_t>(offset);
        record.Before.assign(first, last);
        record.After.assign(header.begin() + static_cast<std::ptrdiff_t>(offset),
                            header.begin() + static_cast<std::ptrdiff_t>(offset + SpriteRecordSize));
        edit.Header.push_back(std::move(record));
    }
}

// The object that `values` give, checked field by field, named as object `number`.
LevelObject CheckedObject(const Definitions& defs, std::int16_t number, const ObjectValues& values) {
    const std::string item = ItemName(ItemKind::Object, number);
    LevelObject object;
    object.Tile1 = static_cast<std::uint8_t>(CheckedWhole(values.Tile1, 0, 255, item, "Tile type 1"));
    object.Tile2 = static_cast<std::uint8_t>(CheckedWhole(values.Tile2, 0, 255, item, "Tile type 2"));
    object.X = static_cast<std::int16_t>(CheckedWhole(values.X, Int16Min, Int16Max, item, "X position"));
    object.Y = static_cast<std::int16_t>(CheckedWhole(values.Y, Int16Min, Int16Max, item, "Y position"));
    object.Width = static_cast<std::int16_t>(CheckedWhole(values.Width, Int16Min, Int16Max, item, "Width"));
    object.Height =
        static_cast<std::int16_t>(CheckedWhole(values.Height, Int16Min, Int16Max, item, "Height"));
    // Looked up under the stored numbers, so that the colour always matches the type.
    object.Colour = LookUpObjectColour(defs, object.Tile1, object.Tile2);
    return object;
}

// `base` with the values put in, checked field by field, named as sprite `number`.
LevelSprite CheckedSprite(const LevelSprite& base, std::int16_t number, const SpriteValues& values) {
    const std::string item = ItemName(ItemKind::Sprite, number);
    LevelSprite sprite = base;
    const char* typeBesides = " except -1 (FFFF), which would end the level's sprite list";
    sprite.ObjType = static_cast<std::int16_t>(
        CheckedWhole(values.ObjType, Int16Min, Int16Max, item, "Type", typeBesides));
    if (sprite.ObjType == -1) {
        throw EditError(item + ": Type must be a whole number from -32768 to 32767" + typeBesides +
                        ", not -1.");
    }
    sprite.X = static_cast<std::int16_t>(CheckedWhole(values.X, Int16Min, Int16Max, item, "X position"));
    sprite.Y = static_cast<std::int16_t>(CheckedWhole(values.Y, Int16Min, Int16Max, item, "Y position"));
    sprite.OtherBytes = values.OtherBytes;
    return sprite;
}

// A count with thousands grouped, as the limits' messages show it: "3,276".
std::string Grouped(std::size_t value) {
    const std::string digits = DecimalText(static_cast<std::int64_t>(value));
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
        text.push_back(digits[i]);
    }
    return text;
}

std::string HexText(std::size_t offset) {
    return "0x" + ZeroPadHex(static_cast<std::int32_t>(offset), offset > 0xFFFF ? 8 : 4);
}

// The header file's block table: 14 entries of a 32-bit offset and a 32-bit size, little-endian;
// entry 6 is the sprite block, whose records end with a 4-byte end record.
constexpr std::size_t BlockCount = 14;
constexpr std::size_t BlockEntrySize = 8;
constexpr std::size_t BlockTableSize = BlockCount * BlockEntrySize;
constexpr std::size_t SpriteBlockEntry = 6;
constexpr std::size_t EndRecordSize = 4;

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return BytesToLong(std::span(bytes).subspan(at, 4));
}

void Write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Block {
    std::uint64_t Offset = 0, Size = 0;
};

std::array<Block, BlockCount> ReadBlocks(const std::vector<std::uint8_t>& header) {
    std::array<Block, BlockCount> blocks{};
    for (std::size_t k = 0; k < BlockCount; ++k) {
        blocks[k] = {Read32(header, k * BlockEntrySize), Read32(header, k * BlockEntrySize + 4)};
    }
    return blocks;
}

std::string HeaderFileText(const Level& level) {
    return level.HeaderName.empty() ? "The level's header file" : "The header file " + level.HeaderName;
}

// Why the header bytes' block table cannot follow a change of the sprite count, or nothing.
std::optional<std::string> BlockTableFault(const Level& level) {
    const std::vector<std::uint8_t>& header = level.HeaderBytes;
    if (header.size() < BlockTableSize) {
        return "it holds " + Grouped(header.size()) + " bytes, fewer than the " + Grouped(BlockTableSize) +
               " of a block table";
    }
    const std::array<Block, BlockCount> blocks = ReadBlocks(header);
    const auto blockOffset =
        static_cast<std::size_t>(BytesToInt(std::span(header).subspan(SpriteBlockOffsetPosition, 2)));
    const Block& sprites = blocks[SpriteBlockEntry];
    if (sprites.Offset != blockOffset) {
        return "entry 6 starts at " + HexText(sprites.Offset) + ", not at the sprite block (" +
               HexText(blockOffset) + ")";
    }
    for (std::size_t k = 0; k < BlockCount; ++k) {
        if (blocks[k].Offset + blocks[k].Size > header.size()) {
            return "entry " + Grouped(k) + " (" + Grouped(blocks[k].Size) + " bytes at " +
                   HexText(blocks[k].Offset) + ") runs past the end of the file (" + HexText(header.size()) +
                   ")";
        }
    }
    const std::size_t records = static_cast<std::size_t>(CountOf(level, ItemKind::Sprite)) * SpriteRecordSize;
    if (sprites.Size != records && sprites.Size != records + EndRecordSize) {
        return "entry 6 holds " + Grouped(sprites.Size) + " bytes, not the " + Grouped(records) +
               " of the sprite records or " + Grouped(records + EndRecordSize) + " with their end record";
    }
    const std::size_t blockEnd = blockOffset + records + EndRecordSize;
    if (blockEnd > header.size()) {
        return "the sprite block's end record at " + HexText(blockOffset + records) +
               " runs past the end of the file (" + HexText(header.size()) + ")";
    }
    for (std::size_t k = 0; k < BlockCount; ++k) {
        if (k == SpriteBlockEntry) continue;
        const Block& other = blocks[k];
        // An empty entry overlaps nothing, unless it points into the block's middle.
        const bool overlaps = other.Size > 0
                                  ? other.Offset < blockEnd && blockOffset < other.Offset + other.Size
                                  : other.Offset > blockOffset && other.Offset < blockEnd;
        if (overlaps) {
            return "entry " + Grouped(k) + " (" + Grouped(other.Size) + " bytes at " + HexText(other.Offset) +
                   ") overlaps the sprite block (" + HexText(blockOffset) + " to " + HexText(blockEnd) + ")";
        }
    }
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        for (std::size_t copy = 0; copy < def.WriteCount; ++copy) {
            if (def.WriteOffsets[copy] + 2 > blockOffset) {
                return "the header field " + std::string(def.Key) + " at " + HexText(def.WriteOffsets[copy]) +
                       " lies in or after the sprite block (" + HexText(blockOffset) + ")";
            }
        }
    }
    return std::nullopt;
}

void RefuseFixedSpriteCount(const Level& level) {
    if (auto reason = SpriteCountFixedReason(level)) throw EditError(*reason);
}

// Adds `delta` bytes to the sprite block's size in the block table of `header`, moves the blocks
// behind it by as much, and records each changed entry in `edit` (four bytes each), before the
// records are spliced.
void ResizeSpriteBlock(LevelEdit& edit, const std::vector<std::uint8_t>& header, std::int64_t delta) {
    const std::array<Block, BlockCount> blocks = ReadBlocks(header);
    const std::uint64_t blockOffset = blocks[SpriteBlockEntry].Offset;
    const auto change = [&](std::size_t at, std::uint64_t before, std::uint64_t after) {
        HeaderBytesChange entry;
        entry.Offset = static_cast<std::uint32_t>(at);
        entry.Before.assign(header.begin() + static_cast<std::ptrdiff_t>(at),
                            header.begin() + static_cast<std::ptrdiff_t>(at + 4));
        std::vector<std::uint8_t> written(4);
        Write32(written, 0, static_cast<std::uint32_t>(after));
        entry.After = std::move(written);
        if (before != after) edit.Header.push_back(std::move(entry));
    };
    for (std::size_t k = 0; k < BlockCount; ++k) {
        const Block& block = blocks[k];
        if (k == SpriteBlockEntry) {
            change(k * BlockEntrySize + 4, block.Size,
                   static_cast<std::uint64_t>(static_cast<std::int64_t>(block.Size) + delta));
        } else if (block.Offset > blockOffset) {
            change(k * BlockEntrySize, block.Offset,
                   static_cast<std::uint64_t>(static_cast<std::int64_t>(block.Offset) + delta));
        }
    }
}

std::vector<std::uint8_t> SpriteRecord(const LevelSprite& sprite) {
    std::vector<std::uint8_t> record;
    record.reserve(SpriteRecordSize);
    for (const std::int16_t field : {sprite.ObjType, sprite.X, sprite.Y}) {
        const auto bytes = IntToBytes(Int16Pattern(field));
        record.insert(record.end(), bytes.begin(), bytes.end());
    }
    record.insert(record.end(), sprite.OtherBytes.begin(), sprite.OtherBytes.end());
    return record;
}

std::size_t SpriteBlockStart(const Level& level) {
    return static_cast<std::size_t>(
        BytesToInt(std::span(level.HeaderBytes).subspan(SpriteBlockOffsetPosition, 2)));
}

template <typename Table>
void InsertAt(Table& table, std::int16_t number, const typename Table::value_type& item) {
    if (number < 1 || static_cast<std::size_t>(number) > table.size()) {
        throw std::out_of_range("An item cannot be inserted at " + DecimalText(number));
    }
    table.insert(table.begin() + number, item);
}

template <typename Table>
void EraseAt(Table& table, std::int16_t number) {
    if (number < 1 || static_cast<std::size_t>(number) >= table.size()) {
        throw std::out_of_range("No item to remove at " + DecimalText(number));
    }
    table.erase(table.begin() + number);
}

void ApplyHeaderChange(std::vector<std::uint8_t>& header, std::uint32_t offset,
                       const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to) {
    if (offset > header.size() || header.size() - offset < from.size()) {
        throw std::out_of_range("A header change lies beyond the header bytes");
    }
    const auto at = header.begin() + static_cast<std::ptrdiff_t>(offset);
    if (from.size() == to.size()) {
        std::copy(to.begin(), to.end(), at);
    } else {
        const auto rest = header.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
        header.insert(rest, to.begin(), to.end());
    }
}

template <typename Change>
void MergeChanges(std::vector<Change>& into, const std::vector<Change>& next) {
    for (const Change& change : next) {
        const auto same = std::find_if(into.begin(), into.end(),
                                       [&](const Change& c) { return c.Number == change.Number; });
        if (same != into.end()) {
            same->After = change.After;
        } else {
            into.push_back(change);
        }
    }
}

bool Overlaps(const HeaderBytesChange& a, const HeaderBytesChange& b) {
    return a.Offset < b.Offset + b.After.size() && b.Offset < a.Offset + a.After.size();
}

}  // namespace

std::string LevelEdit::Text() const {
    const char* noun = Items == ItemKind::Object ? "Object" : "Sprite";
    // What an edit that adds or removes items names: one, several or both kinds.
    const std::size_t objects = InsertedObjects.size() + RemovedObjects.size();
    const std::size_t sprites = InsertedSprites.size() + RemovedSprites.size();
    std::string items = noun;
    if (objects > 0 && sprites > 0) {
        items = "Objects and Sprites";
    } else if (objects > 1 || sprites > 1) {
        items += "s";
    } else if (objects == 1 || sprites == 1) {
        items = objects == 1 ? "Object" : "Sprite";
    }
    switch (Kind) {
        case EditKind::Move:
            return std::string("Move ") + noun;
        case EditKind::EditItem:
            return std::string("Edit ") + noun;
        case EditKind::EditHeader:
            return "Edit Header";
        case EditKind::MoveUp:
            return std::string("Move ") + noun + " Up";
        case EditKind::MoveDown:
            return std::string("Move ") + noun + " Down";
        case EditKind::Add:
            return "Add " + items;
        case EditKind::Delete:
            return "Delete " + items;
        case EditKind::Duplicate:
            return "Duplicate " + items;
        case EditKind::Paste:
            return "Paste " + items;
        case EditKind::Cut:
            return "Cut " + items;
        case EditKind::Import:
            return "Import Level";
    }
    return "Edit";
}

bool LevelEdit::IsNoOp() const {
    return std::all_of(Objects.begin(), Objects.end(), [](const auto& c) { return c.Before == c.After; }) &&
           std::all_of(Sprites.begin(), Sprites.end(), [](const auto& c) { return c.Before == c.After; }) &&
           std::all_of(Header.begin(), Header.end(), [](const auto& c) { return c.Before == c.After; }) &&
           !ChangesCounts();
}

bool LevelEdit::ChangesCounts() const {
    return !RemovedObjects.empty() || !InsertedObjects.empty() || !RemovedSprites.empty() ||
           !InsertedSprites.empty();
}

std::optional<std::string> SpriteCountFixedReason(const Level& level) {
    const std::optional<std::string> fault = BlockTableFault(level);
    if (!fault) return std::nullopt;
    return HeaderFileText(level) + " has no block table that can be resized: " + *fault +
           "; its sprites can be moved and edited but not added or removed.";
}

LevelEdit MakeAddEdit(const Level& level, const Definitions& defs, const NewItems& items, EditKind kind) {
    LevelEdit edit;
    edit.Kind = kind;
    edit.Items = items.Objects.empty() && !items.Sprites.empty() ? ItemKind::Sprite : ItemKind::Object;

    const std::int16_t objectCount = CountOf(level, ItemKind::Object);
    if (items.Objects.size() > static_cast<std::size_t>(MaxObjectCount - objectCount)) {
        throw EditError("A level holds at most " + Grouped(static_cast<std::size_t>(MaxObjectCount)) +
                        " objects; adding " + Grouped(items.Objects.size()) + " to its " +
                        Grouped(static_cast<std::size_t>(objectCount)) + " would make " +
                        Grouped(static_cast<std::size_t>(objectCount) + items.Objects.size()) + ".");
    }
    for (std::size_t n = 0; n < items.Objects.size(); ++n) {
        const auto number = static_cast<std::int16_t>(objectCount + 1 + static_cast<std::int64_t>(n));
        edit.InsertedObjects.push_back({number, CheckedObject(defs, number, items.Objects[n])});
    }
    if (items.Sprites.empty()) return edit;

    RefuseFixedSpriteCount(level);
    const std::int16_t spriteCount = CountOf(level, ItemKind::Sprite);
    const std::size_t blockOffset = SpriteBlockStart(level);
    const std::size_t newEnd =
        blockOffset + (static_cast<std::size_t>(spriteCount) + items.Sprites.size()) * SpriteRecordSize +
        EndRecordSize;
    if (newEnd > MaxSpriteBlockEnd) {
        throw EditError("A level's sprites and their end record lie within the first " +
                        Grouped(MaxSpriteBlockEnd) + " bytes of its header file; adding " +
                        Grouped(items.Sprites.size()) + " to its " +
                        Grouped(static_cast<std::size_t>(spriteCount)) + " would end them at byte " +
                        Grouped(newEnd) + ".");
    }
    HeaderBytesChange records;
    records.Offset =
        static_cast<std::uint32_t>(blockOffset + static_cast<std::size_t>(spriteCount) * SpriteRecordSize);
    for (std::size_t s = 0; s < items.Sprites.size(); ++s) {
        const auto number = static_cast<std::int16_t>(spriteCount + 1 + static_cast<std::int64_t>(s));
        LevelSprite blank;
        blank.Colour = SpriteColour;
        const LevelSprite sprite = CheckedSprite(blank, number, items.Sprites[s]);
        const std::vector<std::uint8_t> record = SpriteRecord(sprite);
        records.After.insert(records.After.end(), record.begin(), record.end());
        edit.InsertedSprites.push_back({number, sprite});
    }
    ResizeSpriteBlock(edit, level.HeaderBytes, static_cast<std::int64_t>(records.After.size()));
    edit.Header.push_back(std::move(records));
    return edit;
}

LevelEdit MakeDeleteEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                         EditKind kind) {
    LevelEdit edit;
    edit.Kind = kind;
    edit.Items = items;
    std::vector<std::int16_t> unique = numbers;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (const std::int16_t number : unique) CheckNumber(level, items, number);
    if (items == ItemKind::Object) {
        for (const std::int16_t number : unique) {
            edit.RemovedObjects.push_back({number, level.LevelObjects[static_cast<std::size_t>(number)]});
        }
        return edit;
    }
    if (unique.empty()) return edit;
    RefuseFixedSpriteCount(level);
    ResizeSpriteBlock(edit, level.HeaderBytes, -static_cast<std::int64_t>(unique.size() * SpriteRecordSize));
    const std::size_t blockOffset = SpriteBlockStart(level);
    for (const std::int16_t number : unique) {
        edit.RemovedSprites.push_back({number, level.LevelSprites[static_cast<std::size_t>(number)]});
    }
    // From the last record up, so that each offset is the record's own when it goes.
    for (auto number = unique.rbegin(); number != unique.rend(); ++number) {
        HeaderBytesChange record;
        const std::size_t offset = blockOffset + static_cast<std::size_t>(*number - 1) * SpriteRecordSize;
        record.Offset = static_cast<std::uint32_t>(offset);
        record.Before.assign(
            level.HeaderBytes.begin() + static_cast<std::ptrdiff_t>(offset),
            level.HeaderBytes.begin() + static_cast<std::ptrdiff_t>(offset + SpriteRecordSize));
        edit.Header.push_back(std::move(record));
    }
    return edit;
}

LevelEdit MakeMoveEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                       std::int32_t dx, std::int32_t dy) {
    LevelEdit edit;
    edit.Kind = EditKind::Move;
    edit.Items = items;
    std::vector<std::int16_t> unique = numbers;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (const std::int16_t number : unique) {
        CheckNumber(level, items, number);
        const auto index = static_cast<std::size_t>(number);
        if (items == ItemKind::Object) {
            ObjectChange change{number, level.LevelObjects[index], level.LevelObjects[index]};
            change.After.X = MovedPosition(change.Before.X, dx);
            change.After.Y = MovedPosition(change.Before.Y, dy);
            if (change.After != change.Before) edit.Objects.push_back(change);
        } else {
            SpriteChange change{number, level.LevelSprites[index], level.LevelSprites[index]};
            change.After.X = MovedPosition(change.Before.X, dx);
            change.After.Y = MovedPosition(change.Before.Y, dy);
            if (change.After != change.Before) edit.Sprites.push_back(change);
        }
    }
    AddSpriteRecords(edit, level);
    return edit;
}

LevelEdit MakeObjectEdit(const Level& level, const Definitions& defs, std::int16_t number,
                         const ObjectValues& values) {
    CheckNumber(level, ItemKind::Object, number);
    LevelEdit edit;
    edit.Kind = EditKind::EditItem;
    edit.Items = ItemKind::Object;
    edit.Objects.push_back(
        {number, level.LevelObjects[static_cast<std::size_t>(number)], CheckedObject(defs, number, values)});
    return edit;
}

LevelEdit MakeSpriteEdit(const Level& level, std::int16_t number, const SpriteValues& values) {
    CheckNumber(level, ItemKind::Sprite, number);
    const LevelSprite& before = level.LevelSprites[static_cast<std::size_t>(number)];
    LevelEdit edit;
    edit.Kind = EditKind::EditItem;
    edit.Items = ItemKind::Sprite;
    edit.Sprites.push_back({number, before, CheckedSprite(before, number, values)});
    AddSpriteRecords(edit, level);
    return edit;
}

LevelEdit MakeHeaderEdit(const Level& level, const HeaderValues& values, HeaderFieldWrite write) {
    std::vector<std::uint8_t> header = level.HeaderBytes;
    // What the header stores before anything is written: a copy shared by two fields must not make
    // an unchanged one look changed.
    std::array<std::optional<std::int32_t>, HeaderFieldDefs.size()> storedBefore;
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        const auto shown = ReadHeaderField(header, HeaderFieldDefs[i].Field);
        if (shown) storedBefore[i] = StoredHeaderValue(HeaderFieldDefs[i].Field, *shown);
    }
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        if (!values[i]) continue;
        const HeaderFieldDef& def = HeaderFieldDefs[i];
        std::int32_t stored = 0;
        try {
            stored = StoredHeaderValue(def.Field, *values[i]);
        } catch (const HeaderValueError& error) {
            throw EditError(std::string("Header: ") + error.what() + ".", std::string(def.Key));
        }
        if (!storedBefore[i]) {
            throw EditError("Header: the level's header is too short to hold the field " +
                            std::string(def.Key) + ".");
        }
        if (write == HeaderFieldWrite::Every || stored != *storedBefore[i])
            WriteHeaderField(header, def.Field, *values[i]);
    }
    LevelEdit edit;
    edit.Kind = EditKind::EditHeader;
    AddHeaderDifference(edit, level.HeaderBytes, header);
    return edit;
}

LevelEdit MakeReorderEdit(const Level& level, ItemKind items, std::int16_t number, std::int16_t offset) {
    CheckNumber(level, items, number);
    const std::int32_t other = std::int32_t{number} + offset;
    if ((offset != -1 && offset != 1) || other < 1 || other > CountOf(level, items)) {
        throw EditError(ItemName(items, number) + " cannot move " + (offset < 0 ? "up" : "down") +
                        ": it is at the " + (offset < 0 ? "top" : "bottom") + " of its list.");
    }
    const auto a = static_cast<std::size_t>(number);
    const auto b = static_cast<std::size_t>(other);
    LevelEdit edit;
    edit.Kind = offset < 0 ? EditKind::MoveUp : EditKind::MoveDown;
    edit.Items = items;
    if (items == ItemKind::Object) {
        edit.Objects.push_back({number, level.LevelObjects[a], level.LevelObjects[b]});
        edit.Objects.push_back(
            {static_cast<std::int16_t>(other), level.LevelObjects[b], level.LevelObjects[a]});
    } else {
        // Both records follow the exchange, so that the header bytes list the sprites in the
        // table's order.
        edit.Sprites.push_back({number, level.LevelSprites[a], level.LevelSprites[b]});
        edit.Sprites.push_back(
            {static_cast<std::int16_t>(other), level.LevelSprites[b], level.LevelSprites[a]});
        AddSpriteRecords(edit, level);
    }
    return edit;
}

void ApplyEdit(Level& level, const LevelEdit& edit) {
    for (const ObjectChange& change : edit.Objects) {
        level.LevelObjects.at(static_cast<std::size_t>(change.Number)) = change.After;
    }
    for (const SpriteChange& change : edit.Sprites) {
        level.LevelSprites.at(static_cast<std::size_t>(change.Number)) = change.After;
    }
    for (auto slot = edit.RemovedObjects.rbegin(); slot != edit.RemovedObjects.rend(); ++slot) {
        EraseAt(level.LevelObjects, slot->Number);
    }
    for (auto slot = edit.RemovedSprites.rbegin(); slot != edit.RemovedSprites.rend(); ++slot) {
        EraseAt(level.LevelSprites, slot->Number);
    }
    for (const ObjectSlot& slot : edit.InsertedObjects) InsertAt(level.LevelObjects, slot.Number, slot.Item);
    for (const SpriteSlot& slot : edit.InsertedSprites) InsertAt(level.LevelSprites, slot.Number, slot.Item);
    level.ObjectCount = static_cast<std::int16_t>(level.ObjectCount + std::ssize(edit.InsertedObjects) -
                                                  std::ssize(edit.RemovedObjects));
    level.SpriteCount = static_cast<std::int16_t>(level.SpriteCount + std::ssize(edit.InsertedSprites) -
                                                  std::ssize(edit.RemovedSprites));
    for (const HeaderBytesChange& change : edit.Header) {
        ApplyHeaderChange(level.HeaderBytes, change.Offset, change.Before, change.After);
    }
}

void RevertEdit(Level& level, const LevelEdit& edit) {
    for (auto change = edit.Header.rbegin(); change != edit.Header.rend(); ++change) {
        ApplyHeaderChange(level.HeaderBytes, change->Offset, change->After, change->Before);
    }
    for (auto slot = edit.InsertedSprites.rbegin(); slot != edit.InsertedSprites.rend(); ++slot) {
        EraseAt(level.LevelSprites, slot->Number);
    }
    for (auto slot = edit.InsertedObjects.rbegin(); slot != edit.InsertedObjects.rend(); ++slot) {
        EraseAt(level.LevelObjects, slot->Number);
    }
    for (const SpriteSlot& slot : edit.RemovedSprites) InsertAt(level.LevelSprites, slot.Number, slot.Item);
    for (const ObjectSlot& slot : edit.RemovedObjects) InsertAt(level.LevelObjects, slot.Number, slot.Item);
    level.ObjectCount = static_cast<std::int16_t>(level.ObjectCount - std::ssize(edit.InsertedObjects) +
                                                  std::ssize(edit.RemovedObjects));
    level.SpriteCount = static_cast<std::int16_t>(level.SpriteCount - std::ssize(edit.InsertedSprites) +
                                                  std::ssize(edit.RemovedSprites));
    for (auto change = edit.Sprites.rbegin(); change != edit.Sprites.rend(); ++change) {
        level.LevelSprites.at(static_cast<std::size_t>(change->Number)) = change->Before;
    }
    for (auto change = edit.Objects.rbegin(); change != edit.Objects.rend(); ++change) {
        level.LevelObjects.at(static_cast<std::size_t>(change->Number)) = change->Before;
    }
}

namespace {

// The number an item has after the slots of one table were removed (ascending numbers) and others
// inserted, or, reverted, after the inserts were taken out and the removed put back.
template <typename Slot>
std::int16_t NumberAcrossSlots(const std::vector<Slot>& removed, const std::vector<Slot>& inserted,
                               std::int16_t number, bool isReverted) {
    std::int32_t n = number;
    const auto takeOut = [&n](const std::vector<Slot>& slots) {
        for (auto slot = slots.rbegin(); slot != slots.rend() && n != 0; ++slot) {
            if (slot->Number == n) {
                n = 0;
            } else if (slot->Number < n) {
                --n;
            }
        }
    };
    const auto putIn = [&n](const std::vector<Slot>& slots) {
        for (const Slot& slot : slots) {
            if (n != 0 && slot.Number <= n) ++n;
        }
    };
    if (isReverted) {
        takeOut(inserted);
        putIn(removed);
    } else {
        takeOut(removed);
        putIn(inserted);
    }
    return static_cast<std::int16_t>(n);
}

}  // namespace

std::int16_t NumberAfter(const LevelEdit& edit, ItemKind items, std::int16_t number, bool isReverted) {
    if (edit.ChangesCounts()) {
        return items == ItemKind::Object
                   ? NumberAcrossSlots(edit.RemovedObjects, edit.InsertedObjects, number, isReverted)
                   : NumberAcrossSlots(edit.RemovedSprites, edit.InsertedSprites, number, isReverted);
    }
    if ((edit.Kind != EditKind::MoveUp && edit.Kind != EditKind::MoveDown) || edit.Items != items)
        return number;
    std::int16_t first = 0, second = 0;
    if (items == ItemKind::Object && edit.Objects.size() == 2) {
        first = edit.Objects[0].Number;
        second = edit.Objects[1].Number;
    } else if (items == ItemKind::Sprite && edit.Sprites.size() == 2) {
        first = edit.Sprites[0].Number;
        second = edit.Sprites[1].Number;
    }
    // An exchange takes each of the two items to the other's place, whichever way it runs.
    if (number == first) return second;
    if (number == second) return first;
    return number;
}

void MergeEdit(LevelEdit& edit, const LevelEdit& next) {
    MergeChanges(edit.Objects, next.Objects);
    MergeChanges(edit.Sprites, next.Sprites);
    for (const HeaderBytesChange& change : next.Header) {
        // The same bytes again: keep the first Before and the last After. Anything else is kept as a
        // further step, which reverting undoes first.
        const auto same = std::find_if(edit.Header.begin(), edit.Header.end(), [&](const auto& c) {
            return c.Offset == change.Offset && c.After.size() == change.After.size();
        });
        const bool isAlone = same != edit.Header.end() &&
                             std::none_of(edit.Header.begin(), edit.Header.end(),
                                          [&](const auto& c) { return &c != &*same && Overlaps(c, change); });
        if (isAlone) {
            same->After = change.After;
        } else {
            edit.Header.push_back(change);
        }
    }
}

std::string OtherBytesText(const std::array<std::uint8_t, 6>& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text.push_back(' ');
        text += ZeroPadHex(byte, 2);
    }
    return text;
}

std::optional<std::array<std::uint8_t, 6>> ParseOtherBytes(std::string_view text) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Six pairs of digits and five single blanks between them: 17 characters.
    if (text.size() != 17) return std::nullopt;
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const int high = digit(text[3 * k]);
        const int low = digit(text[3 * k + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        if (k + 1 < bytes.size() && text[3 * k + 2] != ' ') return std::nullopt;
        bytes[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

}  // namespace tessary
