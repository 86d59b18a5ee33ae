// Making, applying, reverting and merging the level edits: the one set of rules for what may be
// stored in an object, a sprite and the header.
#include "core/edit/LevelEdit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// Builds, applies, reverts and combines level edits. The Make functions check their input against
// the level as it stands and return a LevelEdit holding the values before and after, without
// touching the level; bad input ends in an EditError. ApplyEdit and RevertEdit then write such an
// edit into the object and sprite tables and the header bytes, the second undoing the steps of the
// first in reverse order. Because item numbers are 1-based and an edit's slots refer to particular
// table states, an edit fits only a level in the state it was made for. MergeEdit and JoinEdits
// fold several edits into one, and NumberAfter follows an item's number across an edit.
constexpr double Int16Min = std::numeric_limits<std::int16_t>::min();
constexpr double Int16Max = std::numeric_limits<std::int16_t>::max();

// Every kind but Object is named as a sprite, so an area kind must not be passed in.
std::string ItemName(ItemKind items, std::int16_t number) {
    return (items == ItemKind::Object ? "Object " : "Sprite ") + DecimalText(number);
}

// As in ItemName, any kind other than Object is taken for the sprite table.
std::size_t CountOf(const Level& level, ItemKind items) {
    return items == ItemKind::Object ? level.LevelObjects.size() : level.LevelSprites.size();
}

// The 0-based index of item `number` (1-based), or EditError when the level has no such item.
std::size_t CheckNumber(const Level& level, ItemKind items, std::int16_t number) {
    // The range test runs before the subtraction below, so number 0 or a negative one never
    // becomes a huge index. With 10 items, 1 gives index 0, 10 gives 9, and 0 and 11 throw.
    const std::size_t count = CountOf(level, items);
    if (number < 1 || static_cast<std::size_t>(number) > count) {
        throw EditError(ItemName(items, number) + " does not exist: the level has " +
                        DecimalText(static_cast<std::int64_t>(count)) +
                        (items == ItemKind::Object ? " objects." : " sprites."));
    }
    return static_cast<std::size_t>(number - 1);
}

// A whole number within [low, high], or EditError naming the item and the field.
double CheckedWhole(double value, double low, double high, const std::string& item, EditField field,
                    const char* besides = "") {
    // Written so that NaN fails the test as well.
    if (!(std::trunc(value) == value && value >= low && value <= high)) {
        // The field travels with the error as well as its label in the text, so a caller can tell
        // which input was refused without reading the message.
        throw EditError(item + ": " + std::string(EditFieldLabel(field)) + " must be a whole number from " +
                            DecimalText(low) + " to " + DecimalText(high) + besides + ", not " +
                            DecimalText(value) + ".",
                        field);
    }
    // Returned unchanged, so callers can narrow the result to the stored type directly: within the
    // checked limits the cast loses nothing.
    return value;
}

// The range a position may be given in: the grid's, or anything the file format stores.
std::pair<double, double> PositionLimits(PositionRange range) {
    // Both limits are inclusive, as CheckedWhole tests them with >= and <=.
    if (range == PositionRange::Grid) return {0, MaxGridPosition};
    return {Int16Min, Int16Max};
}

// A position checked against `range`. On the grid a value outside it is still taken when it is the
// one the item holds already (a file may hold such): only a position the user changes must lie on
// the grid, so that an item loaded off it can still have its other fields edited.
std::int16_t CheckedPosition(double value, std::optional<std::int16_t> held, PositionRange range,
                             const std::string& item, EditField field) {
    // An item held at X = -5 may be given -5 again, while -6 falls through to the grid check and
    // is refused. The comparison is exact because every 16-bit number has an exact double. NaN
    // equals nothing, so it also falls through and is refused there.
    if (range == PositionRange::Grid && held && value == static_cast<double>(*held)) return *held;
    const auto [low, high] = PositionLimits(range);
    return static_cast<std::int16_t>(CheckedWhole(value, low, high, item, field));
}

// A position moved by `delta`, stopping at the grid's edges: one inside the grid stays inside, one
// outside it (a file may hold such) never moves further out.
std::int16_t MovedPosition(std::int16_t position, std::int32_t delta) {
    // The limits stretch to include the present position. An item at -3 gets the lower limit -3:
    // moved by -2 it stays at -3, moved by +5 it lands on 2. One inside the grid gets the plain
    // limits 0 and MaxGridPosition.
    const std::int64_t low = std::min<std::int64_t>(position, 0);
    const std::int64_t high = std::max<std::int64_t>(position, MaxGridPosition);
    // The sum is made in 64 bits, so that a large 32-bit delta cannot overflow before the clamp
    // brings it back into range.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(std::int64_t{position} + delta, low, high));
}

// The changed sprites' records in the header bytes, one change per record, so that the steps of a
// drag touch the same bytes and merge. The records are distinct, so each is made against the
// header as it stands.
void AddSpriteRecords(LevelEdit& edit, const Level& level) {
    // Reads edit.Sprites, so the caller must have filled that list first. With an empty list, as
    // for an edit of objects, the header part stays as it is.
    for (const SpriteChange& change : edit.Sprites) {
        std::optional<HeaderBytesChange> record;
        try {
            record =
                level.HeaderBytes.SpriteChange(static_cast<std::size_t>(change.Number - 1), change.After);
        } catch (const std::out_of_range&) {
            // The header class reports a record outside its bytes as std::out_of_range; it becomes
            // an EditError here, so that callers of the Make functions meet this refusal like the
            // others, with the sprite named.
            throw EditError(ItemName(ItemKind::Sprite, change.Number) +
                            ": its record lies beyond the end of the level's header file, so it cannot be "
                            "changed.");
        }
        if (record) edit.Header.push_back(std::move(*record));
    }
}

// The object that `values` give, checked field by field, named as object `number`.
// `held` is the object it replaces, if any (CheckedPosition).
LevelObject CheckedObject(const Definitions& defs, std::int16_t number, const ObjectValues& values,
                          PositionRange range, const LevelObject* held = nullptr) {
    // Fields are checked in the order they are set below, and the first one that fails ends the
    // work, so a caller hears about one bad field at a time.
    const std::string item = ItemName(ItemKind::Object, number);
    LevelObject object;
    object.Tile1 = static_cast<std::uint8_t>(CheckedWhole(values.Tile1, 0, 255, item, EditField::Tile1));
    object.Tile2 = static_cast<std::uint8_t>(CheckedWhole(values.Tile2, 0, 255, item, EditField::Tile2));
    object.X =
        CheckedPosition(values.X, held ? std::optional(held->X) : std::nullopt, range, item, EditField::X);
    object.Y =
        CheckedPosition(values.Y, held ? std::optional(held->Y) : std::nullopt, range, item, EditField::Y);
    object.Width =
        static_cast<std::int16_t>(CheckedWhole(values.Width, Int16Min, Int16Max, item, EditField::Width));
    object.Height =
        static_cast<std::int16_t>(CheckedWhole(values.Height, Int16Min, Int16Max, item, EditField::Height));
    // Looked up under the stored numbers, so that the colour always matches the type.
    object.Colour = LookUpObjectColour(defs, object.Tile1, object.Tile2);
    return object;
}

// `base` with the values put in, checked field by field, named as sprite `number`; `isHeld` says
// whether base is the sprite they replace, whose positions stay acceptable (CheckedPosition).
LevelSprite CheckedSprite(const LevelSprite& base, std::int16_t number, const SpriteValues& values,
                          PositionRange range, bool isHeld) {
    const std::string item = ItemName(ItemKind::Sprite, number);
    // Starting from a copy keeps what SpriteValues does not set here, the colour included.
    LevelSprite sprite = base;
    const char* typeBesides = " except -1 (FFFF), which would end the level's sprite list";
    sprite.ObjType = static_cast<std::int16_t>(
        CheckedWhole(values.ObjType, Int16Min, Int16Max, item, EditField::Type, typeBesides));
    // -1 lies inside the range tested above, so it needs a test of its own. It must never be
    // stored: as an end mark it would cut off the sprites listed after it.
    if (sprite.ObjType == -1) {
        throw EditError(
            item + ": Type must be a whole number from -32768 to 32767" + typeBesides + ", not -1.",
            EditField::Type);
    }
    sprite.X =
        CheckedPosition(values.X, isHeld ? std::optional(base.X) : std::nullopt, range, item, EditField::X);
    sprite.Y =
        CheckedPosition(values.Y, isHeld ? std::optional(base.Y) : std::nullopt, range, item, EditField::Y);
    // Taken over without a check, since any byte value can be stored.
    sprite.OtherBytes = values.OtherBytes;
    return sprite;
}

}  // namespace

EditField EditFieldOfHeader(HeaderField field) {
    switch (field) {
        case HeaderField::TimeLimit:
            return EditField::TimeLimit;
        case HeaderField::StartX:
            return EditField::StartX;
        case HeaderField::StartY:
            return EditField::StartY;
        case HeaderField::Tileset:
            return EditField::Tileset;
        case HeaderField::BGFar:
            return EditField::BGFar;
        case HeaderField::BGNear:
            return EditField::BGNear;
        case HeaderField::SP:
            return EditField::SP;
    }
    // Reached only by a value that none of the cases above names.
    return EditField::None;
}

namespace {

// Begins with a capital because the text opens a sentence, which SpriteCountFixedReason completes.
std::string HeaderFileText(const Level& level) {
    return level.HeaderName.empty() ? "The level's header file" : "The header file " + level.HeaderName;
}

// Called by the add and delete makers only once they know that sprites are really concerned, so a
// fixed sprite block does not stand in the way of edits to objects.
void RefuseFixedSpriteCount(const Level& level) {
    if (auto reason = SpriteCountFixedReason(level)) throw EditError(*reason);
}

// Item `number` (1-based) of the table put in, so that it becomes that number.
template <typename Table>
void InsertAt(Table& table, std::int16_t number, const typename Table::value_type& item) {
    // Size + 1 is allowed, since that is appending: a table of 3 takes a new item at 1 to 4. A
    // number outside that range means the edit does not fit this table, which is reported as
    // std::out_of_range and not as the EditError used for refused input.
    if (number < 1 || static_cast<std::size_t>(number) > table.size() + 1) {
        throw std::out_of_range("An item cannot be inserted at " + DecimalText(number));
    }
    table.insert(table.begin() + (number - 1), item);
}

template <typename Table>
void EraseAt(Table& table, std::int16_t number) {
    // Unlike InsertAt, the last number allowed is the table's size, because an item must be there
    // to remove.
    if (number < 1 || static_cast<std::size_t>(number) > table.size()) {
        throw std::out_of_range("No item to remove at " + DecimalText(number));
    }
    table.erase(table.begin() + (number - 1));
}

// Folds later changes into earlier ones by item number, keeping the first Before and the last
// After. Item 3 going from X 5 to 6 and then from 6 to 7 ends as one change from 5 to 7, so a
// single revert restores 5. If `into` holds each number once and so does `next`, the result does
// too, and the order of its entries does not matter.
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

// Compares half-open byte ranges: two bytes at 10 and two bytes at 12 only touch and do not
// overlap, while two bytes at 11 would overlap both.
bool Overlaps(const HeaderBytesChange& a, const HeaderBytesChange& b) {
    return a.Offset < b.Offset + b.After.size() && b.Offset < a.Offset + a.After.size();
}

}  // namespace

std::string_view EditFieldLabel(EditField field) {
    switch (field) {
        case EditField::None:
            return "";
        case EditField::Tile1:
            return "Tile type 1";
        case EditField::Tile2:
            return "Tile type 2";
        case EditField::X:
            return "X position";
        case EditField::Y:
            return "Y position";
        case EditField::Width:
            return "Width";
        case EditField::Height:
            return "Height";
        case EditField::Type:
            return "Type";
        case EditField::OtherBytes:
            return "Other bytes";
        default:
            break;
    }
    // The remaining fields are the header's, whose labels come from their definitions. The search
    // runs EditFieldOfHeader backwards: it returns the key of the definition that maps to `field`.
    // A field that no definition maps to gets the empty text below.
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        if (EditFieldOfHeader(def.Field) == field) return def.Key;
    }
    return "";
}

namespace {

// A record kind's name as an edit's text names it: "Path Node", "Entrance".
std::string TitleText(RecordKind kind) {
    std::string text(LayoutOf(kind).Name);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast to unsigned char is needed because std::toupper has undefined behaviour for
        // negative values, which a plain char may hold.
        if (i == 0 || text[i - 1] == ' ')
            text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return text;
}

// An edit's text: `noun` names one item of its kind ("Object", "Path Node"), `items` what it adds
// or removes ("Sprites", "Objects and Sprites").
std::string EditText(EditKind kind, const std::string& noun, const std::string& items) {
    // Kinds that change items in place use `noun`, and those that bring items in or take them out
    // use `items`, which the caller has already put in the singular or plural.
    switch (kind) {
        case EditKind::Move:
            return "Move " + noun;
        case EditKind::EditItem:
            return "Edit " + noun;
        case EditKind::Resize:
            return "Resize " + noun;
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
        case EditKind::MoveUp:
            return "Move " + noun + " Up";
        case EditKind::MoveDown:
            return "Move " + noun + " Down";
        case EditKind::EditHeader:
            return "Edit Header";
        case EditKind::Import:
            return "Import Area";
        case EditKind::EditSettings:
            return "Edit Area Settings";
        case EditKind::Replace:
            return "Replace " + noun + "s";
    }
    // Fallback for a kind that the switch does not name.
    return "Edit";
}

}  // namespace

std::string LevelEdit::Text() const {
    // Edits of the area's records carry their own count, since the slot lists counted below belong
    // to objects and sprites. Deleting two path nodes reads "Delete Path Nodes".
    if (Records) {
        const std::string noun = TitleText(*Records);
        return EditText(Kind, noun, AddedOrRemoved > 1 ? noun + "s" : noun);
    }
    const std::string noun = Items == ItemKind::Object ? "Object" : "Sprite";
    // What an edit that adds or removes items names: one, several or both kinds.
    const std::size_t objects = InsertedObjects.size() + RemovedObjects.size();
    // Inserted and removed items are added up, so the same wording serves both directions: two
    // inserted objects give "Duplicate Objects", and one object with one sprite gives "Paste
    // Objects and Sprites".
    const std::size_t sprites = InsertedSprites.size() + RemovedSprites.size();
    std::string items = noun;
    if (objects > 0 && sprites > 0) {
        items = "Objects and Sprites";
    } else if (objects > 1 || sprites > 1) {
        // The plural is built on the noun from Items, so Items must name the table whose count
        // changes; the makers and JoinEdits set it that way.
        items += "s";
    } else if (objects == 1 || sprites == 1) {
        // With a single item the counts decide, not Items. When both counts are 0 the noun is left
        // as it was.
        items = objects == 1 ? "Object" : "Sprite";
    }
    return EditText(Kind, noun, items);
}

// An edit with empty lists is a no-op, since all_of is true for an empty range. After merging, a
// drag that went from 5 to 6 and back to 5 holds equal Before and After values and counts as a
// no-op too. Inserting or removing an item always counts as a change, whatever its values.
bool LevelEdit::IsNoOp() const {
    return std::all_of(Objects.begin(), Objects.end(), [](const auto& c) { return c.Before == c.After; }) &&
           std::all_of(Sprites.begin(), Sprites.end(), [](const auto& c) { return c.Before == c.After; }) &&
           std::all_of(Header.begin(), Header.end(), [](const auto& c) { return c.Before == c.After; }) &&
           !ChangesCounts();
}

// Covers the renumbering of area records as well as the four slot lists, so a true result does not
// by itself say that the object or sprite table changed.
bool LevelEdit::ChangesCounts() const {
    return !RemovedObjects.empty() || !InsertedObjects.empty() || !RemovedSprites.empty() ||
           !InsertedSprites.empty() || RenumbersRecords();
}

// Returns nothing when sprites can be added and removed. Otherwise the text is a full sentence,
// ready to be shown or thrown as it is by RefuseFixedSpriteCount.
std::optional<std::string> SpriteCountFixedReason(const Level& level) {
    const std::optional<std::string> fault = level.HeaderBytes.SpriteResizeFault(level.LevelSprites.size());
    if (!fault) return std::nullopt;
    return HeaderFileText(level) + " has no block table that can be resized: " + *fault +
           "; its sprites can be moved and edited but not added or removed.";
}

LevelEdit MakeAddEdit(const Level& level, const Definitions& defs, const NewItems& items, EditKind kind) {
    LevelEdit edit;
    edit.Kind = kind;
    // Sprite only when sprites alone are added; a mixed addition is filed under Object, and Text
    // finds out from the slot lists that both kinds are there.
    edit.Items = items.Objects.empty() && !items.Sprites.empty() ? ItemKind::Sprite : ItemKind::Object;

    const std::size_t objectCount = CountOf(level, ItemKind::Object);
    // A level loaded with more than the limit keeps its objects but takes no more.
    if (!items.Objects.empty() &&
        objectCount + items.Objects.size() > static_cast<std::size_t>(MaxObjectCount)) {
        // The message gives the present count, the number added and the total, so the user can see
        // by how much the limit would be passed.
        throw EditError("A level holds at most " +
                        GroupedDecimalText(static_cast<std::size_t>(MaxObjectCount)) + " objects; adding " +
                        GroupedDecimalText(items.Objects.size()) + " to its " +
                        GroupedDecimalText(objectCount) + " would make " +
                        GroupedDecimalText(objectCount + items.Objects.size()) + ".");
    }
    // New objects are numbered on from the end: with 10 objects in the level, two new ones become
    // 11 and 12. The ascending numbers let ApplyEdit insert them one by one, each being an append
    // at its moment. Positions are checked only against what the file stores, as there is no held
    // object to compare with and a copied one may lie off the grid.
    for (std::size_t n = 0; n < items.Objects.size(); ++n) {
        const auto number = static_cast<std::int16_t>(objectCount + 1 + n);
        edit.InsertedObjects.push_back(
            {number, CheckedObject(defs, number, items.Objects[n], PositionRange::Stored)});
    }
    // Leaving here keeps the header bytes out of an edit that adds objects alone, and spares it
    // the checks on the sprite block.
    if (items.Sprites.empty()) return edit;

    RefuseFixedSpriteCount(level);
    const std::size_t spriteCount = CountOf(level, ItemKind::Sprite);
    const std::size_t blockOffset = level.HeaderBytes.SpriteBlockOffset();
    // The end of the block after the addition, counted from the start of the header file. With 3
    // sprites and 2 new ones that is the block's offset plus five records plus the end record.
    const std::size_t newEnd =
        blockOffset + (spriteCount + items.Sprites.size()) * SpriteRecordSize + SpriteEndRecordSize;
    if (newEnd > MaxSpriteBlockEnd) {
        throw EditError("A level's sprites and their end record lie within the first " +
                        GroupedDecimalText(MaxSpriteBlockEnd) + " bytes of its header file; adding " +
                        GroupedDecimalText(items.Sprites.size()) + " to its " +
                        GroupedDecimalText(spriteCount) + " would end them at byte " +
                        GroupedDecimalText(newEnd) + ".");
    }
    std::vector<LevelSprite> sprites;
    for (std::size_t s = 0; s < items.Sprites.size(); ++s) {
        const auto number = static_cast<std::int16_t>(spriteCount + 1 + s);
        // A new sprite has no predecessor to copy from, and CheckedSprite does not set a colour,
        // so the base has to bring it.
        LevelSprite blank;
        blank.Colour = SpriteColour;
        sprites.push_back(CheckedSprite(blank, number, items.Sprites[s], PositionRange::Stored, false));
        edit.InsertedSprites.push_back({number, sprites.back()});
    }
    // The header takes all new records in one call. The place is a 0-based index, so the present
    // count means behind the last sprite. The checks above come first, so the bytes are worked out
    // only for an addition that fits.
    edit.Header = level.HeaderBytes.InsertSprites(spriteCount, sprites);
    return edit;
}

LevelEdit MakeDeleteEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                         EditKind kind) {
    LevelEdit edit;
    edit.Kind = kind;
    edit.Items = items;
    // {5, 2, 5} becomes {2, 5}. Ascending order is what ApplyEdit, RevertEdit and
    // NumberAcrossSlots expect of the slots, and a number listed twice would remove the item's
    // neighbour as well.
    std::vector<std::int16_t> unique = numbers;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    std::vector<std::size_t> indexes;
    // Every number is checked before anything is recorded, so one bad number refuses the whole
    // deletion.
    for (const std::int16_t number : unique) indexes.push_back(CheckNumber(level, items, number));
    if (items == ItemKind::Object) {
        for (std::size_t k = 0; k < unique.size(); ++k) {
            edit.RemovedObjects.push_back({unique[k], level.LevelObjects[indexes[k]]});
        }
        // Objects have no records in the header bytes, so their removal is complete with the
        // slots.
        return edit;
    }
    // Deleting no sprites gives an empty edit, even on a level whose sprite count is fixed.
    if (unique.empty()) return edit;
    RefuseFixedSpriteCount(level);
    for (std::size_t k = 0; k < unique.size(); ++k) {
        edit.RemovedSprites.push_back({unique[k], level.LevelSprites[indexes[k]]});
    }
    // Takes the 0-based indexes, all of them counted in the table before the removal, just as the
    // slots' numbers are.
    edit.Header = level.HeaderBytes.RemoveSprites(indexes);
    return edit;
}

LevelEdit MakeMoveEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                       std::int32_t dx, std::int32_t dy) {
    LevelEdit edit;
    edit.Kind = EditKind::Move;
    edit.Items = items;
    // A number listed twice would give two changes for one item and, for sprites, two changes of
    // the same record, while AddSpriteRecords counts on distinct ones.
    std::vector<std::int16_t> unique = numbers;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (const std::int16_t number : unique) {
        const std::size_t index = CheckNumber(level, items, number);
        if (items == ItemKind::Object) {
            // Before and After start out equal and only After is moved. An item that cannot go
            // further at the grid's edge stays equal and is left out, so a move in which
            // everything is stopped gives an edit that IsNoOp recognises.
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
                         const ObjectValues& values, PositionRange range) {
    // Checked first, so that a missing object is reported before any fault in the values.
    const std::size_t index = CheckNumber(level, ItemKind::Object, number);
    LevelEdit edit;
    edit.Kind = EditKind::EditItem;
    edit.Items = ItemKind::Object;
    // Recorded even when the values equal the present ones; IsNoOp tells such an edit apart.
    // Passing the present object lets a position off the grid stay as it is while other fields
    // change.
    edit.Objects.push_back({number, level.LevelObjects[index],
                            CheckedObject(defs, number, values, range, &level.LevelObjects[index])});
    return edit;
}

LevelEdit MakeSpriteEdit(const Level& level, std::int16_t number, const SpriteValues& values,
                         PositionRange range) {
    const LevelSprite& before = level.LevelSprites[CheckNumber(level, ItemKind::Sprite, number)];
    LevelEdit edit;
    edit.Kind = EditKind::EditItem;
    edit.Items = ItemKind::Sprite;
    // The present sprite is both the base, which keeps its colour, and the holder of positions
    // that stay acceptable off the grid.
    edit.Sprites.push_back({number, before, CheckedSprite(before, number, values, range, true)});
    AddSpriteRecords(edit, level);
    return edit;
}

LevelEdit MakeHeaderEdit(const Level& level, const HeaderValues& values, HeaderFieldWrite write) {
    const AreaHeader& header = level.HeaderBytes;
    LevelEdit edit;
    edit.Kind = EditKind::EditHeader;
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        // A field without a value is left alone, so a caller gives only the fields it means to
        // set.
        if (!values[i]) continue;
        const HeaderFieldDef& def = HeaderFieldDefs[i];
        std::int32_t stored = 0;
        try {
            stored = StoredHeaderValue(def.Field, *values[i]);
        } catch (const HeaderValueError& error) {
            // The header's own error is turned into an EditError that carries the matching field,
            // so a caller handles it like a bad value of an object or a sprite.
            throw EditError(std::string("Header: ") + error.what() + ".", EditFieldOfHeader(def.Field));
        }
        // What the header stores before anything is written: the fields' copies are distinct, so
        // every field's changes are made against the header as it stands.
        const std::optional<std::int32_t> before = header.StoredField(def.Field);
        if (!before) {
            throw EditError("Header: the level's header is too short to hold the field " +
                            std::string(def.Key) + ".");
        }
        // Every lists the field's bytes even when the value read is already the wanted one;
        // Changed skips such a field. One field can give several changes, as it may be stored in
        // more than one place.
        if (write == HeaderFieldWrite::Every || stored != *before) {
            for (HeaderBytesChange& change : header.FieldChanges(def.Field, stored)) {
                edit.Header.push_back(std::move(change));
            }
        }
    }
    return edit;
}

LevelEdit MakeReorderEdit(const Level& level, ItemKind items, std::int16_t number, std::int16_t offset) {
    const std::size_t a = CheckNumber(level, items, number);
    // Added in 32 bits, so the sum cannot leave the range of its type. For item 1 moved by -1 it
    // gives 0, which the test below refuses.
    const std::int32_t other = std::int32_t{number} + offset;
    if ((offset != -1 && offset != 1) || other < 1 ||
        static_cast<std::size_t>(other) > CountOf(level, items)) {
        throw EditError(ItemName(items, number) + " cannot move " + (offset < 0 ? "up" : "down") +
                        ": it is at the " + (offset < 0 ? "top" : "bottom") + " of its list.");
    }
    const auto b = static_cast<std::size_t>(other - 1);
    LevelEdit edit;
    edit.Kind = offset < 0 ? EditKind::MoveUp : EditKind::MoveDown;
    edit.Items = items;
    if (items == ItemKind::Object) {
        // The exchange is written as two changes in place and not as a removal and an insertion.
        // Moving object 3 down gives 3 the values of 4 and 4 those of 3. NumberAfter recognises an
        // exchange by its kind and by exactly two such changes.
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

// The order matters: changes in place use the numbers of the table before the edit, so they run
// before any item leaves or comes in. Removed slots carry those old numbers too, while inserted
// ones carry the numbers of the finished table. A slot or change that does not fit throws
// std::out_of_range, and the steps already done are not taken back.
void ApplyEdit(Level& level, const LevelEdit& edit) {
    for (const ObjectChange& change : edit.Objects) {
        level.LevelObjects.at(static_cast<std::size_t>(change.Number - 1)) = change.After;
    }
    for (const SpriteChange& change : edit.Sprites) {
        level.LevelSprites.at(static_cast<std::size_t>(change.Number - 1)) = change.After;
    }
    // Removed from the highest number down, so that the lower ones keep their meaning. Taking 2
    // and 3 out of A B C D removes C and then B, leaving A D; going upwards, the second step would
    // hit D.
    for (auto slot = edit.RemovedObjects.rbegin(); slot != edit.RemovedObjects.rend(); ++slot) {
        EraseAt(level.LevelObjects, slot->Number);
    }
    for (auto slot = edit.RemovedSprites.rbegin(); slot != edit.RemovedSprites.rend(); ++slot) {
        EraseAt(level.LevelSprites, slot->Number);
    }
    // Inserted in ascending order, so each item goes in when the ones before it are already in
    // place and ends up at exactly its number.
    for (const ObjectSlot& slot : edit.InsertedObjects) InsertAt(level.LevelObjects, slot.Number, slot.Item);
    for (const SpriteSlot& slot : edit.InsertedSprites) InsertAt(level.LevelSprites, slot.Number, slot.Item);
    level.HeaderBytes.Apply(edit.Header);
}

// Mirrors ApplyEdit step by step from the last to the first. The header changes run backwards
// because a merged or joined edit may write the same bytes twice, and the oldest Before must be
// the one that remains.
void RevertEdit(Level& level, const LevelEdit& edit) {
    for (auto change = edit.Header.rbegin(); change != edit.Header.rend(); ++change) {
        level.HeaderBytes.Revert(*change);
    }
    for (auto slot = edit.InsertedSprites.rbegin(); slot != edit.InsertedSprites.rend(); ++slot) {
        EraseAt(level.LevelSprites, slot->Number);
    }
    for (auto slot = edit.InsertedObjects.rbegin(); slot != edit.InsertedObjects.rend(); ++slot) {
        EraseAt(level.LevelObjects, slot->Number);
    }
    // Put back in ascending order, each under its old number: from A D, B goes in at 2 and then C
    // at 3, giving A B C D again. Only then do the numbers of the in-place changes below fit the
    // table.
    for (const SpriteSlot& slot : edit.RemovedSprites) InsertAt(level.LevelSprites, slot.Number, slot.Item);
    for (const ObjectSlot& slot : edit.RemovedObjects) InsertAt(level.LevelObjects, slot.Number, slot.Item);
    for (auto change = edit.Sprites.rbegin(); change != edit.Sprites.rend(); ++change) {
        level.LevelSprites.at(static_cast<std::size_t>(change->Number - 1)) = change->Before;
    }
    for (auto change = edit.Objects.rbegin(); change != edit.Objects.rend(); ++change) {
        level.LevelObjects.at(static_cast<std::size_t>(change->Number - 1)) = change->Before;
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
        // Walks from the highest slot down, as the removal itself does. With 2 and 4 removed, item
        // 5 becomes 4 and then 3, and item 4 becomes 0. Going upwards would be wrong: with 2 and 3
        // removed, item 3 would first drop to 2 and then no longer match its own slot.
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
            // An item at or behind the place of insertion moves up by one. Undoing the removal of
            // 2 and 4 takes item 3 to 4 and then to 5, where it was before. An item that has left
            // stays 0.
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
    if (IsAreaRecordKind(items)) {
        // An area kind is renumbered only by an edit of that same kind; for any other edit the
        // number stands, without a check that such an item exists.
        if (edit.Items != items || !edit.RenumbersRecords()) return number;
        if (!isReverted) {
            // With Renumbered as {1, 0, 2}, item 3 becomes 2 and item 2 has left, giving 0. A
            // number outside the old table gives 0 too.
            if (number < 1 || static_cast<std::size_t>(number) > edit.Renumbered.size()) return 0;
            return edit.Renumbered[static_cast<std::size_t>(number - 1)];
        }
        // Reverted: the item of the table before that had this number after, or 0 for one the
        // edit brought in.
        const auto old = std::find(edit.Renumbered.begin(), edit.Renumbered.end(), number);
        // The test for numbers below 1 is needed because 0 marks the items that left: searching
        // for 0 would find one of them. With {1, 0, 2}, number 2 is found at index 2 and gives the
        // old number 3.
        if (number < 1 || old == edit.Renumbered.end()) return 0;
        return static_cast<std::int16_t>(old - edit.Renumbered.begin() + 1);
    }
    // Also taken when the edit renumbers area records or changes only the other table. The slot
    // lists asked for are then empty, and the number comes back unchanged.
    if (edit.ChangesCounts()) {
        return items == ItemKind::Object
                   ? NumberAcrossSlots(edit.RemovedObjects, edit.InsertedObjects, number, isReverted)
                   : NumberAcrossSlots(edit.RemovedSprites, edit.InsertedSprites, number, isReverted);
    }
    if ((edit.Kind != EditKind::MoveUp && edit.Kind != EditKind::MoveDown) || edit.Items != items)
        return number;
    // Both stay 0 when the edit does not hold exactly two changes, so no valid number matches
    // below and it is returned as it is.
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

// Folds a later step into an earlier one, so that undoing `edit` also undoes `next`. Only changes
// in place and header bytes are taken over, not slots or renumbering, so it suits steps that keep
// every table's count, such as those of a drag.
void MergeEdit(LevelEdit& edit, const LevelEdit& next) {
    MergeChanges(edit.Objects, next.Objects);
    MergeChanges(edit.Sprites, next.Sprites);
    for (const HeaderBytesChange& change : next.Header) {
        // The same bytes again: keep the first Before and the last After. Anything else is kept as a
        // further step, which reverting undoes first.
        const auto same = std::find_if(edit.Header.begin(), edit.Header.end(), [&](const auto& c) {
            return c.Offset == change.Offset && c.After.size() == change.After.size();
        });
        // An entry with the same bytes may be overwritten only if no other entry overlaps them.
        // Suppose four bytes at 10 were followed by two at 12, and four at 10 come again: put into
        // the first entry, they would be partly overwritten by the second when the edit is
        // applied. Appending keeps the order of writing.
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

LevelEdit JoinEdits(const std::vector<LevelEdit>& edits, EditKind kind) {
    LevelEdit joined;
    joined.Kind = kind;
    // Applying puts the items changed in place first, then takes the removed ones out and puts the
    // inserted ones in: that is the order of the edits only while each table's count changes once,
    // after its items were changed in place.
    bool isObjectCountChanged = false, isSpriteCountChanged = false;
    const auto check = [](bool isCountChanged, bool changesItems, bool changesCount) {
        // After object 2 was removed, a change to object 5 means the fifth of the shorter table.
        // The joined edit would apply that change first, to the fifth of the full table, and so
        // hit another object. Objects and sprites are tracked apart, so a changed object count
        // does not hinder later sprite edits.
        if (isCountChanged && (changesItems || changesCount))
            throw std::logic_error("edits that change a table after its count changed cannot be joined");
    };
    for (const LevelEdit& edit : edits) {
        // Applies even to a single edit in the list, since the joined edit does not carry a
        // renumbering.
        if (edit.RenumbersRecords())
            throw std::logic_error("edits that renumber an area kind's records cannot be joined");
        const bool changesObjectCount = !edit.RemovedObjects.empty() || !edit.InsertedObjects.empty();
        const bool changesSpriteCount = !edit.RemovedSprites.empty() || !edit.InsertedSprites.empty();
        // Checked against the flags from the edits before, which are updated only afterwards. An
        // edit may therefore both change items in place and change the count, which is the order
        // ApplyEdit follows anyway.
        check(isObjectCountChanged, !edit.Objects.empty(), changesObjectCount);
        check(isSpriteCountChanged, !edit.Sprites.empty(), changesSpriteCount);
        isObjectCountChanged = isObjectCountChanged || changesObjectCount;
        isSpriteCountChanged = isSpriteCountChanged || changesSpriteCount;
        MergeChanges(joined.Objects, edit.Objects);
        MergeChanges(joined.Sprites, edit.Sprites);
        // Kept as separate steps in their order, overlapping or not: applying runs them forwards
        // and reverting runs them backwards.
        joined.Header.insert(joined.Header.end(), edit.Header.begin(), edit.Header.end());
        const auto append = [](auto& into, const auto& from) {
            into.insert(into.end(), from.begin(), from.end());
        };
        // At most one edit contributes slots to each table, so the appended lists keep the
        // ascending order in which that edit had them.
        append(joined.RemovedObjects, edit.RemovedObjects);
        append(joined.InsertedObjects, edit.InsertedObjects);
        append(joined.RemovedSprites, edit.RemovedSprites);
        append(joined.InsertedSprites, edit.InsertedSprites);
    }
    const bool hasObjects = !joined.Objects.empty() || isObjectCountChanged;
    const bool hasSprites = !joined.Sprites.empty() || isSpriteCountChanged;
    // Sprite only when no object is touched, as in MakeAddEdit. With no changes at all it is
    // Object.
    joined.Items = !hasObjects && hasSprites ? ItemKind::Sprite : ItemKind::Object;
    return joined;
}

std::string HexBytesText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // The blank goes before every byte but the first, so none trails at the end, as
        // ParseHexBytes requires.
        if (!text.empty()) text.push_back(' ');
        text += ZeroPadHex(byte, 2);
    }
    return text;
}

// Reads the form that HexBytesText writes and nothing looser: a missing digit, a doubled blank or
// a blank at either end gives no result. Small and capital digits are both taken.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text, std::size_t count) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // `count` pairs of digits with single blanks between them; no bytes, no text.
    if (text.size() != (count == 0 ? 0 : 3 * count - 1)) return std::nullopt;
    // The length test has passed, so every index used in the loop lies inside the text. Six bytes
    // need 17 characters: twelve digits and five blanks.
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Byte k starts at character 3 * k. In "0A 1F" the second byte reads characters 3 and 4,
        // and 1 * 16 + 15 gives 31.
        const int high = digit(text[3 * k]);
        const int low = digit(text[3 * k + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The last pair has no blank after it, so the test is left out there; it would read past
        // the end of the text.
        if (k + 1 < count && text[3 * k + 2] != ' ') return std::nullopt;
        bytes[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

std::string OtherBytesText(const std::array<std::uint8_t, 6>& bytes) {
    return HexBytesText(bytes);
}

std::optional<std::array<std::uint8_t, 6>> ParseOtherBytes(std::string_view text) {
    const std::optional<std::vector<std::uint8_t>> parsed = ParseHexBytes(text, 6);
    if (!parsed) return std::nullopt;
    // A successful parse yields exactly six bytes, so the copy fills the array and cannot run past
    // it.
    std::array<std::uint8_t, 6> bytes{};
    std::copy(parsed->begin(), parsed->end(), bytes.begin());
    return bytes;
}

}  // namespace tessary
