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
    }
    return "Edit";
}

bool LevelEdit::IsNoOp() const {
    return std::all_of(Objects.begin(), Objects.end(), [](const auto& c) { return c.Before == c.After; }) &&
           std::all_of(Sprites.begin(), Sprites.end(), [](const auto& c) { return c.Before == c.After; }) &&
           std::all_of(Header.begin(), Header.end(), [](const auto& c) { return c.Before == c.After; });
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

LevelEdit MakeObjectEdit(const Level& level, Definitions& defs, std::int16_t number,
                         const ObjectValues& values) {
    CheckNumber(level, ItemKind::Object, number);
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

    LevelEdit edit;
    edit.Kind = EditKind::EditItem;
    edit.Items = ItemKind::Object;
    edit.Objects.push_back({number, level.LevelObjects[static_cast<std::size_t>(number)], object});
    return edit;
}

LevelEdit MakeSpriteEdit(const Level& level, std::int16_t number, const SpriteValues& values) {
    CheckNumber(level, ItemKind::Sprite, number);
    const std::string item = ItemName(ItemKind::Sprite, number);
    const LevelSprite& before = level.LevelSprites[static_cast<std::size_t>(number)];
    LevelSprite sprite = before;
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

    LevelEdit edit;
    edit.Kind = EditKind::EditItem;
    edit.Items = ItemKind::Sprite;
    edit.Sprites.push_back({number, before, sprite});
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
    for (const HeaderBytesChange& change : edit.Header) {
        std::copy(change.After.begin(), change.After.end(), level.HeaderBytes.begin() + change.Offset);
    }
}

void RevertEdit(Level& level, const LevelEdit& edit) {
    for (auto change = edit.Header.rbegin(); change != edit.Header.rend(); ++change) {
        std::copy(change->Before.begin(), change->Before.end(), level.HeaderBytes.begin() + change->Offset);
    }
    for (auto change = edit.Sprites.rbegin(); change != edit.Sprites.rend(); ++change) {
        level.LevelSprites.at(static_cast<std::size_t>(change->Number)) = change->Before;
    }
    for (auto change = edit.Objects.rbegin(); change != edit.Objects.rend(); ++change) {
        level.LevelObjects.at(static_cast<std::size_t>(change->Number)) = change->Before;
    }
}

std::int16_t NumberAfter(const LevelEdit& edit, ItemKind items, std::int16_t number) {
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
