// The changes a level document accepts, as values: each is checked when it is made, names the
// item and the field of any value that does not fit, and holds what it changes before and after,
// so that applying and reverting it are exact.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/level/AreaRecords.h"
#include "core/level/HeaderFields.h"
#include "core/level/Level.h"

namespace tessary {

// Numbers and indexes: every `number` and `Number` of this API is an item's 1-based number, as users
// see it ("Object 3", the list lines); it names LevelObjects[number - 1] or LevelSprites[number - 1].
// The tables themselves are 0-based.

// The field an EditError blames: an object's or a sprite's, or one of the header editor's.
enum class EditField : std::uint8_t {
    None,
    Tile1,
    Tile2,
    X,
    Y,
    Width,
    Height,
    Type,
    OtherBytes,
    TimeLimit,
    StartX,
    StartY,
    Tileset,
    BGFar,
    BGNear,
    SP,
};

// The field as messages name it: "Tile type 1", "X position", "Type"; a header field by its key.
std::string_view EditFieldLabel(EditField field);
// The EditField of a header field: EditField::TimeLimit for HeaderField::TimeLimit...
EditField EditFieldOfHeader(HeaderField field);

// An edit that cannot be made: the message names the item and the field ("Object 3: Tile type 1
// must be a whole number from 0 to 255, not 300."). Nothing changed.
class EditError : public std::runtime_error {
public:
    explicit EditError(const std::string& message, EditField field = EditField::None)
        : std::runtime_error(message), field_(field) {}
    // A fault of an area record's field: its JSON key and element besides (the dialogs put the
    // focus on the field's box).
    EditError(const std::string& message, EditField field, std::string fieldKey, std::size_t fieldElement)
        : std::runtime_error(message),
          field_(field),
          fieldKey_(std::move(fieldKey)),
          fieldElement_(fieldElement) {}
    // The field at fault; None when the fault is not one field's (or an area record's field that
    // none of these names: see FieldKey).
    EditField Field() const { return field_; }
    // The area record's field at fault by its JSON key ("destArea") and element; empty when the
    // fault is no such field's.
    const std::string& FieldKey() const { return fieldKey_; }
    std::size_t FieldElement() const { return fieldElement_; }

private:
    EditField field_;
    std::string fieldKey_;
    std::size_t fieldElement_ = 0;
};

// The level's grid: positions 0..511 in both directions.
inline constexpr std::int16_t MaxGridPosition = 511;

// Which positions an edit takes: those on the grid (0..511), as the dialogs do, or every one the
// file format stores (-32768..32767), as the import and pasted items do.
enum class PositionRange : std::uint8_t { Grid, Stored };

// What the user asks to store in an object or a sprite, before it is checked: numbers as typed
// (already rounded by a dialog, possibly fractional or far out of range from a JSON file).
struct ObjectValues {
    double Tile1 = 0, Tile2 = 0, X = 0, Y = 0, Width = 0, Height = 0;
};
struct SpriteValues {
    double ObjType = 0, X = 0, Y = 0;
    std::array<std::uint8_t, 6> OtherBytes{};
};
// The seven header fields as the header editor shows them, in HeaderFieldDefs order; a field left
// empty is not written.
using HeaderValues = std::array<std::optional<double>, 7>;

// One slot of the level before and after an edit.
struct ObjectChange {
    std::int16_t Number = 0;  // 1-based
    LevelObject Before, After;
};
struct SpriteChange {
    std::int16_t Number = 0;  // 1-based
    LevelSprite Before, After;
};
// An item put into its table or taken out of it. Number (1-based) is where it stands in the
// table that holds it: for an insert the table after the insert, for a removal the table before.
struct ObjectSlot {
    std::int16_t Number = 0;
    LevelObject Item;
    bool operator==(const ObjectSlot&) const = default;
};
struct SpriteSlot {
    std::int16_t Number = 0;
    LevelSprite Item;
    bool operator==(const SpriteSlot&) const = default;
};

enum class EditKind : std::uint8_t {
    Move,
    EditItem,
    EditHeader,
    MoveUp,
    MoveDown,
    Add,
    Delete,
    Duplicate,
    Paste,
    Cut,
    Import,
    Resize,        // a view's, a zone's or an object's size dragged by a handle
    EditSettings,  // the area's settings, cameras and background records (Area Settings)
    Replace,       // the matches of a find changed at once ("Replace Sprites")
};

// One step of the history.
struct LevelEdit {
    EditKind Kind = EditKind::Move;
    ItemKind Items = ItemKind::Object;
    std::vector<ObjectChange> Objects;
    std::vector<SpriteChange> Sprites;
    // The header's changes as AreaHeader made them, applied in order (reverted in reverse).
    HeaderChanges Header;
    // Items taken out of their tables, in ascending numbers (applying removes them from the last
    // one up), then items put in, in ascending numbers of the table after (applying inserts them
    // from the first one down). The header bytes of sprites are in Header.
    std::vector<ObjectSlot> RemovedObjects, InsertedObjects;
    std::vector<SpriteSlot> RemovedSprites, InsertedSprites;
    // For an edit of an area kind's records (Items one of Entrance..ProgressPathNode) that adds,
    // removes or reorders them: Renumbered[old - 1] is the number that item `old` of the table
    // before the edit has after it (0 for one that left), and RecordCountAfter the table's size
    // after it. Empty (and 0) when the count and the numbers stay; an append keeps the old numbers
    // and still fills both, so that a table that was empty shows its new size.
    std::vector<std::int16_t> Renumbered;
    std::size_t RecordCountAfter = 0;
    // For an edit of the area's records: the kind it changes (a path edit names the paths, a
    // node edit the nodes), and how many records (paths, for an edit that adds paths) it adds or
    // removes, for its text.
    std::optional<RecordKind> Records;
    std::size_t AddedOrRemoved = 0;
    // Non-zero: the next edit with the same key, kind and items merges into this one (the steps of
    // one drag, consecutive nudges of one selection).
    std::uint64_t MergeKey = 0;

    // "Move Object", "Edit Sprite", "Edit Header", "Move Object Up", "Add Sprite", "Delete Objects"
    // (plural when it adds or removes more than one item), "Paste Objects and Sprites",
    // "Import Area"...
    std::string Text() const;
    // Whether applying it changes nothing.
    bool IsNoOp() const;
    // Whether it adds or removes items, so that the numbers of later items change.
    bool ChangesCounts() const;
    // Whether it renumbers the records of an area kind (Renumbered, RecordCountAfter).
    bool RenumbersRecords() const { return !Renumbered.empty() || RecordCountAfter != 0; }
};

// The most objects a level holds: their records and the FF FF end make at most 32,767 bytes.
inline constexpr std::int16_t MaxObjectCount = 3276;
// The sprite records and their end record lie within the header file's first 32,767 bytes.
inline constexpr std::size_t MaxSpriteBlockEnd = 32767;

// Items to put into the level, before they are checked.
struct NewItems {
    std::vector<ObjectValues> Objects;
    std::vector<SpriteValues> Sprites;
};

// Moves the items `numbers` (1-based) of one table by (dx, dy) units, each position stopping at
// the grid's edges (0..511): a position inside the grid stays inside, one outside it (as a file may
// hold) never moves further out; a sprite's record in the header bytes follows it. Throws
// EditError for a number that names no item, or a sprite whose record the header bytes cannot hold.
LevelEdit MakeMoveEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                       std::int32_t dx, std::int32_t dy);

// Replaces object `number` with `values`, its colour looked up in the definitions file. X and Y
// must lie within `range`, except that on the grid a position the object holds already (a file may
// hold one off the grid) is kept; the width and height anywhere in the signed 16-bit range.
LevelEdit MakeObjectEdit(const Level& level, const Definitions& defs, std::int16_t number,
                         const ObjectValues& values, PositionRange range = PositionRange::Grid);

// Replaces sprite `number` with `values` and writes its record into the header bytes. The type -1
// is refused: its stored pattern FF FF is the record that ends the sprite block. X and Y as
// MakeObjectEdit checks them.
LevelEdit MakeSpriteEdit(const Level& level, std::int16_t number, const SpriteValues& values,
                         PositionRange range = PositionRange::Grid);

// Which of the given header fields an edit writes: those whose value differs from what the header
// stores (other copies of an unchanged field stay as they are, so that an unchanged import changes
// no byte), or every one into all of its copies, as the header editor's OK does, so that the copies
// of each field end up equal to the first.
enum class HeaderFieldWrite : std::uint8_t { Changed, Every };

// Writes the header fields that are given, as `write` says (a field the header is too short for
// must be left empty).
LevelEdit MakeHeaderEdit(const Level& level, const HeaderValues& values,
                         HeaderFieldWrite write = HeaderFieldWrite::Changed);

// Exchanges item `number` with its neighbour above (offset -1) or below (+1) in its table.
LevelEdit MakeReorderEdit(const Level& level, ItemKind items, std::int16_t number, std::int16_t offset);

// Appends the objects at the end of the object table and the sprites at the end of the sprite
// table (drawn on top of the others), each checked as MakeObjectEdit and MakeSpriteEdit check it
// with PositionRange::Stored (pasted and imported items keep what a file may hold), its message
// naming the item by its new number; objects' colours are looked up in the definitions
// file. The sprites' records go in front of the sprite block's end record, the block table's
// entries following (see SpriteCountFixedReason). Throws EditError for a value that does not fit,
// for more objects than MaxObjectCount, for sprites that would end beyond MaxSpriteBlockEnd, and for
// sprites in a header file whose sprite count is fixed.
LevelEdit MakeAddEdit(const Level& level, const Definitions& defs, const NewItems& items,
                      EditKind kind = EditKind::Add);

// Removes the items `numbers` (1-based, in any order, repeats ignored) of one table; the items
// after them move up. Sprites' records leave the header bytes, the block table following. Throws
// EditError for a number that names no item, or for sprites of a header file whose sprite count is
// fixed.
LevelEdit MakeDeleteEdit(const Level& level, ItemKind items, const std::vector<std::int16_t>& numbers,
                         EditKind kind = EditKind::Delete);

// Nothing when the level's header file may change its number of sprites, else the sentence that
// says why not. It may when its block table (14 entries of a 32-bit offset and a 32-bit size at its
// start) is consistent: the file holds the table; every entry lies within the file; entry 6 starts
// at the sprite block offset, spans the sprite records and either its 4-byte end record too or
// ends right before it, and no other entry overlaps that; every header field lies before the block.
std::optional<std::string> SpriteCountFixedReason(const Level& level);

// Puts the edit's After values into the level; RevertEdit puts its Before values back, in the
// opposite order. Applying and then reverting leaves the level exactly as it was.
void ApplyEdit(Level& level, const LevelEdit& edit);
void RevertEdit(Level& level, const LevelEdit& edit);

// Where item `number` of `items` is after the edit was applied (or reverted, when isReverted): a
// reorder exchanges two numbers, an insert or a removal shifts the items behind it, an item that
// leaves the table has 0; every other edit keeps them.
std::int16_t NumberAfter(const LevelEdit& edit, ItemKind items, std::int16_t number, bool isReverted = false);

// Folds `next` into `edit` (the step that follows it): the result has edit's Before values and
// next's After values.
void MergeEdit(LevelEdit& edit, const LevelEdit& next);

// The edits, each made on the level as the ones before it left it, as one step of `kind` that
// applies and reverts exactly as they do in order: the items changed in place (an item changed
// twice keeps its first Before and its last After), the items removed and inserted, and every
// header change in order. Each table may have its count changed by one edit at most, after the
// edits that change its items in place, and no edit may renumber an area kind's records; throws
// std::logic_error otherwise.
LevelEdit JoinEdits(const std::vector<LevelEdit>& edits, EditKind kind);

// The six other bytes of a sprite as the Edit Enemy dialog and the JSON show them: "00 0A FF 10 00 01".
std::string OtherBytesText(const std::array<std::uint8_t, 6>& bytes);

// The six bytes of an other-bytes text, or nothing unless it is exactly six pairs of hexadecimal
// digits (either case) separated by single blanks.
std::optional<std::array<std::uint8_t, 6>> ParseOtherBytes(std::string_view text);

// Any number of bytes in that form ("00 0A FF", the empty text for none), and back: nothing unless
// the text is exactly `count` such pairs.
std::string HexBytesText(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text, std::size_t count);

}  // namespace tessary
