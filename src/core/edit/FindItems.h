// Finding the items of an area by what they are: an object's type, a sprite's type or a nybble of
// its settings, an entrance's type or id, an item's number. The Find dialog and `tessary-cli find`
// both ask through an ItemQuery, which either builds itself or reads from the words of a command
// line (ParseItemQuery).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/level/Level.h"
#include "core/level/LevelItems.h"

namespace tessary {

// One nybble of a sprite's six settings bytes (OtherBytes): nybble 1 is the high half of the first
// byte, nybble 2 its low half, ... nybble 12 the low half of the sixth.
struct NybbleValue {
    std::uint8_t Nybble = 1;  // 1..12
    std::uint8_t Value = 0;   // 0..15
    bool operator==(const NybbleValue&) const = default;
};
inline constexpr std::uint8_t NybbleCount = 12;
// Nybble `nybble` (1..12) of a sprite's settings.
std::uint8_t SpriteNybble(const LevelSprite& sprite, std::uint8_t nybble);

// A named field of a sprite type's settings (the definitions file's SpriteFields) and a value:
// a number as the field shows it (its offset added), a list's value name, or for a check box
// 0/1 (also "off"/"on"). Names compare without regard to ASCII case.
struct FieldValue {
    std::string Name;
    std::string Value;
    bool operator==(const FieldValue&) const = default;
};

// What to find. Every criterion given must hold (they all ask about items of one kind); an item
// kind alone finds every item of that kind.
struct ItemQuery {
    std::optional<ItemKind> Kind;              // set by every criterion below; alone: every item of the kind
    std::optional<std::uint8_t> Tile1, Tile2;  // objects (Tile2 only with Tile1)
    std::optional<std::uint16_t> SpriteType;   // sprites: ObjType as its 16-bit pattern
    std::vector<NybbleValue> Nybbles;          // sprites
    std::vector<FieldValue> Fields;            // sprites, by their type's fields
    std::optional<std::uint8_t> EntranceType, EntranceId;
    std::optional<std::int16_t> Number;  // the item's 1-based number in its table
    bool operator==(const ItemQuery&) const = default;
};

// A query that cannot be asked; what() names the option and the fault.
class ItemQueryError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The words of a query as the command line gives them, each option followed by its value:
//   --kind KIND            object, sprite, entrance, view, zone, path node, progress path node
//                          (also with hyphens: path-node)
//   --object T1[,T2]       objects of tile 1 T1 (and tile 2 T2), 0..255 each
//   --sprite TYPE          sprites of type TYPE, 0..65535
//   --nybble N=V           sprites whose settings' nybble N (1..12) is V (0..15); may be repeated
//   --field NAME=VALUE     sprites whose type has a settings field NAME holding VALUE; may be
//                          repeated
//   --entrance-type TYPE   entrances of type TYPE, by name ("pipe up") or number 0..255
//   --entrance-id ID       entrances of id ID, 0..255
//   --number N             the item numbered N (1..32767); needs a kind (--kind or another option)
// Numbers are decimal. Throws ItemQueryError for an unknown option, a missing or bad value, an
// option given twice (but --nybble and --field), a --field without "=" or with an empty name or
// value, criteria of different kinds, --number without a kind, and
// no criterion at all.
ItemQuery ParseItemQuery(std::span<const std::string> words);

// The kind's name as the query and the listings give it ("path node"), and back (also
// "path-node"; nothing for an unknown name).
std::string_view ItemKindName(ItemKind kind);
std::optional<ItemKind> ItemKindOfName(std::string_view name);

struct ItemMatch {
    ItemKind Kind = ItemKind::Object;
    std::int16_t Number = 0;  // 1-based
    bool operator==(const ItemMatch&) const = default;
};

// Where an item lies as it stores it: objects and sprites in level units, the area kinds in
// pixels. Throws std::out_of_range for a number the area lacks.
struct ItemPoint {
    std::int32_t X = 0, Y = 0;
    bool operator==(const ItemPoint&) const = default;
};
ItemPoint ItemPointOf(const Level& level, ItemKind kind, std::int16_t number);

// The items that match, in table order. A query without a kind finds nothing; the area kinds are
// read only from a header that holds area records (HoldsAreaRecords).
std::vector<ItemMatch> FindItems(const Level& level, const ItemQuery& query);
// The same, with the sprites' fields looked up in `defs`: a sprite matches a FieldValue when its
// type has a field of that name, shown for the sprite's settings (its condition holding), that
// holds the value; a list's value also by its number when no name of the list is that text.
// (Without `defs` a query with fields matches no sprite.)
std::vector<ItemMatch> FindItems(const Level& level, const ItemQuery& query, const Definitions& defs);

// A match in one area of a ROM, as the listings show it.
struct AreaMatch {
    std::int32_t ObjectFileIndex = 0;  // RomFiles index of the area's object file
    std::string ObjectFileName;        // "A01_1_bgdat.bin"
    std::string AreaName;              // "World 1-1 area 1"
    ItemMatch Match;
    ItemPoint Point;
    std::string Caption;  // GetItemCaption
};
struct RomMatches {
    std::vector<AreaMatch> Matches;  // in area order (ListLevels), then table order
    // One message for each area that could not be loaded ("A05_2_bgdat.bin cannot be loaded: ..."),
    // passed over.
    std::vector<std::string> Unreadable;
};
// FindItems over every level area of the ROM, each read, searched and let go in turn.
RomMatches FindItemsInRom(const Rom& rom, const Definitions& defs, const ItemQuery& query);

}  // namespace tessary
