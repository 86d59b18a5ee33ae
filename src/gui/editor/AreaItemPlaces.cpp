// The places of the editor's items in level pixels, read through the core's records.
#include "gui/editor/AreaItemPlaces.h"

#include <algorithm>

#include "core/level/AreaRecords.h"

namespace tessary::editor {

// Finds where an item lies in level pixels and turns that box into view pixels. Objects and
// sprites come from the level's own lists, in units; the other kinds are decoded from records in
// HeaderBytes and used unscaled. ItemPlace checks its number against ItemCount before it reads,
// and BoxPixels scales such a box by the zoom.
std::size_t ItemCount(const Level& level, ItemKind kind) {
    if (kind == ItemKind::Object) return level.LevelObjects.size();
    if (kind == ItemKind::Sprite) return level.LevelSprites.size();
    return AreaRecordCount(level.HeaderBytes, *RecordKindOf(kind));
}

std::optional<ItemBox> ItemPlace(const Level& level, ItemKind kind, std::int16_t number) {
    // Numbers start at 1: with three items, 3 reads index 2, while 0 and 4 give nothing.
    if (number < 1 || static_cast<std::size_t>(number) > ItemCount(level, kind)) return std::nullopt;
    const auto index = static_cast<std::size_t>(number - 1);
    if (kind == ItemKind::Object) {
        const LevelObject& object = level.LevelObjects[index];
        // Widened first, so that the product is computed in 64 bits.
        return ItemBox{std::int64_t{object.X} * PixelsPerUnit, std::int64_t{object.Y} * PixelsPerUnit,
                       std::int64_t{object.Width} * PixelsPerUnit,
                       std::int64_t{object.Height} * PixelsPerUnit};
    }
    if (kind == ItemKind::Sprite) {
        const LevelSprite& sprite = level.LevelSprites[index];
        return ItemBox{std::int64_t{sprite.X} * PixelsPerUnit, std::int64_t{sprite.Y} * PixelsPerUnit,
                       PixelsPerUnit, PixelsPerUnit};
    }
    const RecordKind records = *RecordKindOf(kind);
    const std::span<const std::uint8_t> record = AreaRecord(level.HeaderBytes, records, index);
    if (kind == ItemKind::View || kind == ItemKind::Zone) {
        const AreaRectangle rectangle = DecodeRectangle(record);
        return ItemBox{rectangle.X, rectangle.Y, rectangle.Width, rectangle.Height};
    }
    if (kind == ItemKind::Entrance) {
        const AreaEntrance entrance = DecodeEntrance(record);
        return ItemBox{entrance.X, entrance.Y, PixelsPerUnit, PixelsPerUnit};
    }
    // Whatever kind is left is read as a path node, a point with no size.
    const AreaPathNode node = DecodePathNode(record);
    return ItemBox{node.X, node.Y, 0, 0};
}

PixelRect BoxPixels(const ItemBox& box, const ViewState& view) {
    const std::int16_t zoom = view.ZoomLevel;
    const std::int64_t left = AreaPixelToView(box.X, zoom);
    const std::int64_t top = AreaPixelToView(box.Y, zoom);
    // Both edges are scaled, not the size. A path node's equal edges would give an empty
    // rectangle, so the end is at least one past the start.
    return {left, top, std::max(left + 1, AreaPixelToView(box.X + box.Width, zoom)),
            std::max(top + 1, AreaPixelToView(box.Y + box.Height, zoom))};
}

}  // namespace tessary::editor
