// The items of a level area as the editor holds them: layout objects and sprites, and the sizes of
// their records in the area's two files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/defs/Palette16.h"

namespace tessary {

// The kinds of item an area holds, each in a table of its own: the object file's objects, and the
// header file's sprites, entrances, views, zones and the nodes of its two kinds of path (the
// movement paths' and the progress paths'). Objects and sprites are decoded into the Level's tables;
// the others are read from the header's blocks where they lie (core/level/AreaRecords.h).
enum class ItemKind : std::uint8_t { Object, Sprite, Entrance, View, Zone, PathNode, ProgressPathNode };
inline constexpr std::size_t ItemKindCount = 7;
inline constexpr std::array<ItemKind, ItemKindCount> AllItemKinds = {
    ItemKind::Object, ItemKind::Sprite,   ItemKind::Entrance,        ItemKind::View,
    ItemKind::Zone,   ItemKind::PathNode, ItemKind::ProgressPathNode};
// Whether items of this kind are records of the header's blocks other than the sprites.
constexpr bool IsAreaRecordKind(ItemKind kind) {
    return kind != ItemKind::Object && kind != ItemKind::Sprite;
}

struct LevelObject {
    std::int16_t X = 0, Y = 0, Width = 0, Height = 0;  // level units, stored 16 bits as two's complement
    std::uint8_t Tile1 = 0, Tile2 = 0;
    tessary::Colour Colour = 0;
    bool operator==(const LevelObject&) const = default;
};

struct LevelSprite {
    std::int16_t ObjType = 0, X = 0, Y = 0;  // stored 16 bits as two's complement
    std::array<std::uint8_t, 6> OtherBytes{};
    tessary::Colour Colour = 0;
    bool operator==(const LevelSprite&) const = default;
};

// Object and sprite records and the header's sprite block offset (the low half of the block
// table's entry 6 offset).
inline constexpr std::size_t ObjectRecordSize = 10;
inline constexpr std::size_t SpriteRecordSize = 12;
inline constexpr std::size_t SpriteBlockOffsetPosition = 48;  // bytes 48-49 of the header file

}  // namespace tessary
