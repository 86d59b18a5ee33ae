// The list lines of the editor's object and sprite lists: position, size, the definitions
// file's name for the type, and the type numbers.
#include "core/level/ItemCaptions.h"

#include <stdexcept>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

std::string ObjectCaption(const LevelObject& object, const Definitions& defs) {
    const std::string_view name = defs.ObjectName(object.Tile1, object.Tile2).value_or("Unknown Tile");
    return "(" + DecimalText(object.X) + "," + DecimalText(object.Y) + " " + DecimalText(object.Width) + "x" +
           DecimalText(object.Height) + ") " + std::string(name) + " (" + DecimalText(object.Tile1) + " " +
           DecimalText(object.Tile2) + ")";
}

std::string SpriteCaption(const LevelSprite& sprite, const Definitions& defs) {
    const std::string_view name = defs.SpriteName(sprite.ObjType).value_or("Unknown Enemy");
    return "(" + DecimalText(sprite.X) + "," + DecimalText(sprite.Y) + ") " + std::string(name) + " (" +
           DecimalText(sprite.ObjType) + ")";
}

}  // namespace

std::string GetItemCaption(const Level& level, const Definitions& defs, std::int16_t number, ItemKind kind) {
    const bool isSprite = kind == ItemKind::Sprite;
    const std::size_t count = isSprite ? level.LevelSprites.size() : level.LevelObjects.size();
    if (number < 1 || static_cast<std::size_t>(number) > count) {
        throw std::out_of_range(std::string(isSprite ? "Sprite " : "Object ") + DecimalText(number) +
                                " does not exist: the level has " +
                                DecimalText(static_cast<std::int64_t>(count)) +
                                (isSprite ? " sprites" : " objects"));
    }
    const auto n = static_cast<std::size_t>(number - 1);
    return isSprite ? SpriteCaption(level.LevelSprites[n], defs) : ObjectCaption(level.LevelObjects[n], defs);
}

std::vector<std::string> GetItemCaptions(const Level& level, const Definitions& defs, ItemKind kind) {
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
