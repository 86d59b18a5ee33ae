// The list lines of the editor's item lists: position, size, the definitions file's name for
// an object's or a sprite's type and the type numbers; an area record's kind, number and what it
// leads to.
#include "core/level/ItemCaptions.h"

#include <stdexcept>

#include "core/level/AreaRecords.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// Both type bytes go into one name lookup, and the last parentheses repeat them, so an object the
// definitions file does not name can still be told apart: Tile1 5 and Tile2 0 without a name, at
// (3,-2) and 4 by 1 in size, read "(3,-2 4x1) Unknown Tile (5 0)".
std::string ObjectCaption(const LevelObject& object, const Definitions& defs) {
    const std::string_view name = defs.ObjectName(object.Tile1, object.Tile2).value_or("Unknown Tile");
    return "(" + DecimalText(object.X) + "," + DecimalText(object.Y) + " " + DecimalText(object.Width) + "x" +
           DecimalText(object.Height) + ") " + std::string(name) + " (" + DecimalText(object.Tile1) + " " +
           DecimalText(object.Tile2) + ")";
}

std::string SpriteCaption(const LevelSprite& sprite, const Definitions& defs) {
    const std::string_view name = defs.SpriteName(sprite.ObjType).value_or("Unknown Enemy");
    std::string caption = "(" + DecimalText(sprite.X) + "," + DecimalText(sprite.Y) + ") " +
                          std::string(name) + " (" + DecimalText(sprite.ObjType) + ")";
    // The type picks the list of fields, while the sprite's own six bytes decide which of them are
    // shown and with what values, so two sprites of one type can have different endings.
    const std::string fields =
        SpriteFieldsText(sprite.OtherBytes, defs.SpriteFields(sprite.ObjType), CaptionFieldCount);
    // The dash depends on the text, not on whether the type has fields: a type whose shown fields
    // are all clear checks ends at its number.
    if (!fields.empty()) caption += " - " + fields;
    return caption;
}

// Shared by the entrance and node captions; rectangles build their own, as their size stands
// inside the same parentheses.
std::string Point(std::int64_t x, std::int64_t y) {
    return "(" + DecimalText(x) + "," + DecimalText(y) + ")";
}

// "(x,y) Entrance 3: pipe up (id 2) -> area 1 entrance 4", " [start]" behind the start entrance.
std::string EntranceCaption(const AreaHeader& header, std::size_t index) {
    const AreaEntrance e = DecodeEntrance(AreaRecord(header, RecordKind::Entrance, index));
    std::string caption = Point(e.X, e.Y) + " Entrance " + DecimalText(static_cast<std::int64_t>(index + 1)) +
                          ": " + EntranceTypeText(e.Type) + " (id " + DecimalText(e.Id) + ") -> area " +
                          DecimalText(e.DestArea) + " entrance " + DecimalText(e.DestEntrance);
    // The count is tested first because record 0 of the settings is read only if it exists. The
    // start entrance is matched by id, not by place: a stored 5 marks the entrance with id 5,
    // wherever it stands, and would mark each one that shares that id.
    if (AreaRecordCount(header, RecordKind::Settings) > 0 &&
        ReadField(AreaRecord(header, RecordKind::Settings, 0), RecordKind::Settings, "startEntrance") ==
            e.Id) {
        caption += " [start]";
    }
    return caption;
}

// "(x,y wxh) View 1 (id 0)", in pixels.
std::string RectangleCaption(const AreaHeader& header, RecordKind kind, std::size_t index) {
    // Views and zones decode alike and differ here only in the block read and the layout's name.
    // The number shown is the place in the block plus one, while the id comes from the record, so
    // the two need not agree.
    const AreaRectangle r = DecodeRectangle(AreaRecord(header, kind, index));
    return "(" + DecimalText(r.X) + "," + DecimalText(r.Y) + " " + DecimalText(r.Width) + "x" +
           DecimalText(r.Height) + ") " + std::string(LayoutOf(kind).Name) + " " +
           DecimalText(static_cast<std::int64_t>(index + 1)) + " (id " + DecimalText(r.Id) + ")";
}

// "(x,y) Path 2 node 3": the path by its place in its block, the node by its place in the path
// (the first path whose fields span it); "(x,y) Node 7" for a node no path holds.
std::string NodeCaption(const AreaHeader& header, RecordKind kind, std::size_t index) {
    const AreaPathNode node = DecodePathNode(AreaRecord(header, kind, index));
    const RecordKind pathKind = PathKindOf(kind);
    const std::size_t paths = AreaRecordCount(header, pathKind);
    // The nodes of all paths of a kind lie in one block, so the owner is found by scanning the
    // paths; where ranges overlap, the earliest path wins.
    for (std::size_t p = 0; p < paths; ++p) {
        const AreaPath path = DecodePath(AreaRecord(header, pathKind, p));
        // The range is half open: FirstNode 4 with NodeCount 3 spans indexes 4 to 6, so index 5 is
        // node 2, and a path of no nodes spans nothing. The first test also keeps the subtraction
        // below from wrapping.
        if (index >= path.FirstNode && index < std::size_t{path.FirstNode} + path.NodeCount) {
            return Point(node.X, node.Y) + " " + std::string(LayoutOf(pathKind).Name) + " " +
                   DecimalText(static_cast<std::int64_t>(p + 1)) + " node " +
                   DecimalText(static_cast<std::int64_t>(index - path.FirstNode + 1));
        }
    }
    return Point(node.X, node.Y) + " Node " + DecimalText(static_cast<std::int64_t>(index + 1));
}

// The index must already lie within the block. The default branch takes every remaining kind as a
// node, so a kind with another record layout needs a case of its own.
std::string RecordCaption(const AreaHeader& header, RecordKind kind, std::size_t index) {
    switch (kind) {
        case RecordKind::Entrance:
            return EntranceCaption(header, index);
        case RecordKind::View:
        case RecordKind::Zone:
            return RectangleCaption(header, kind, index);
        default:
            return NodeCaption(header, kind, index);
    }
}

}  // namespace

// Only fields that yield text count towards the limit: with maxFields 2, a clear check, a list, a
// hidden field and a value give the list and the value.
std::string SpriteFieldsText(const SpriteSettings& settings, const std::vector<SpriteField>& fields,
                             std::size_t maxFields) {
    std::string text;
    std::size_t shown = 0;
    for (const SpriteField& field : fields) {
        if (shown == maxFields) break;
        if (!IsSpriteFieldShown(settings, field)) continue;
        const std::uint64_t value = ReadSpriteField(settings, field);
        std::string part;
        switch (field.Kind) {
            case SpriteFieldKind::Check:
                // A clear check says nothing and takes no place among the leading fields.
                if (value != 0) part = field.Name;
                break;
            case SpriteFieldKind::List: {
                // Looked up by the raw stored value; the field's offset plays no part for lists,
                // not even when the bare number is shown.
                const auto named = field.Values.find(value);
                part = field.Name + " " +
                       (named != field.Values.end() ? named->second
                                                    : DecimalText(static_cast<std::int64_t>(value)));
                break;
            }
            case SpriteFieldKind::Value:
                // Made signed before the offset is added, so a stored 0 with an offset of -1 shows
                // as -1 instead of wrapping.
                part = field.Name + " " + DecimalText(static_cast<std::int64_t>(value) + field.Offset);
                break;
        }
        if (part.empty()) continue;
        ++shown;
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

std::string GetItemCaption(const Level& level, const Definitions& defs, std::int16_t number, ItemKind kind) {
    if (const std::optional<RecordKind> records = RecordKindOf(kind)) {
        const std::size_t count = AreaRecordCount(level.HeaderBytes, *records);
        // Zero must be refused separately: it would pass the comparison with the count, and number
        // - 1 would then turn into a huge index.
        if (number < 1 || static_cast<std::size_t>(number) > count) {
            throw std::out_of_range(std::string(LayoutOf(*records).Name) + " " + DecimalText(number) +
                                    " does not exist: the area has " +
                                    DecimalText(static_cast<std::int64_t>(count)));
        }
        return RecordCaption(level.HeaderBytes, *records, static_cast<std::size_t>(number - 1));
    }
    const bool isSprite = kind == ItemKind::Sprite;
    const std::size_t count = isSprite ? level.LevelSprites.size() : level.LevelObjects.size();
    if (number < 1 || static_cast<std::size_t>(number) > count) {
        throw std::out_of_range(std::string(isSprite ? "Sprite " : "Object ") + DecimalText(number) +
                                " does not exist: the level has " +
                                DecimalText(static_cast<std::int64_t>(count)) +
                                (isSprite ? " sprites" : " objects"));
    }
    // The vectors are indexed unchecked below, so this relies on the range test above.
    const auto n = static_cast<std::size_t>(number - 1);
    return isSprite ? SpriteCaption(level.LevelSprites[n], defs) : ObjectCaption(level.LevelObjects[n], defs);
}

// Entry n is the same text GetItemCaption gives for number n + 1, as both use the same helpers; a
// kind without items gives an empty list where the single lookup throws.
std::vector<std::string> GetItemCaptions(const Level& level, const Definitions& defs, ItemKind kind) {
    if (const std::optional<RecordKind> records = RecordKindOf(kind)) {
        std::vector<std::string> captions;
        const std::size_t count = AreaRecordCount(level.HeaderBytes, *records);
        captions.reserve(count);
        for (std::size_t n = 0; n < count; ++n)
            captions.push_back(RecordCaption(level.HeaderBytes, *records, n));
        return captions;
    }
    const bool isSprite = kind == ItemKind::Sprite;
    const std::size_t count = isSprite ? level.LevelSprites.size() : level.LevelObjects.size();
    std::vector<std::string> captions;
    captions.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        captions.push_back(isSprite ? SpriteCaption(level.LevelSprites[n], defs)
                                    : ObjectCaption(level.LevelObjects[n], defs));
    }
    return captions;
}

}  // namespace tessary
