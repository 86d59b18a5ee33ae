// Where the editor's items lie, whatever their kind: the count of each kind's table and the place
// of one item in level pixels (objects and sprites in units × 16), as the selection, the rubber
// band, the drags and the scrolling of the editor window need them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/level/Level.h"
#include "core/view/LevelView.h"

namespace tessary::editor {

// How many items of `kind` the level holds (the area kinds: records read through a consistent
// block table, none otherwise).
std::size_t ItemCount(const Level& level, ItemKind kind);

// An item's place in level pixels: its position and the size it covers (a view's or a zone's
// rectangle, an object's units; an entrance, a sprite or a path node: the unit at its position).
struct ItemBox {
    std::int64_t X = 0, Y = 0, Width = 0, Height = 0;
};
// Item `number` (1-based) of `kind`, or nothing for a number the level lacks.
std::optional<ItemBox> ItemPlace(const Level& level, ItemKind kind, std::int16_t number);

// The view pixels a box of level pixels covers at the view's zoom, as a half-open rectangle (a
// box of no size still covers the view pixel of its position).
PixelRect BoxPixels(const ItemBox& box, const ViewState& view);

}  // namespace tessary::editor
