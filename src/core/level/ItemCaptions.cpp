// The list lines of the editor's object and sprite lists: position, size, the definitions
// file's name for the type, and the type numbers.
#include "core/level/ItemCaptions.h"

#include <stdexcept>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

constexpr std::string_view MissingDefinition = "ERROR";

std::string ObjectCaption(const LevelObject& object, Definitions& defs) {
    std::string name = defs.GetIniValue(DecimalText(object.Tile2), DecimalText(object.Tile1));
    if (name == MissingDefinition) name = "Unknown Tile";
    return "(" + DecimalText(object.X) + "," + DecimalText(object.Y) + " " + DecimalText(object.Width) + "x" +
           DecimalText(object.Height) + ") " + name + " (" + DecimalText(object.Tile1) + " " +
           DecimalText(object.Tile2) + ")";
}

std::string SpriteCaption(const LevelSprite& sprite, Definitions& defs) {
    std::string name = defs.GetIniValue("sprites", DecimalText(sprite.ObjType));
    if (name == MissingDefinition) name = "Unknown Enemy";
    return "(" + DecimalText(sprite.X) + "," + DecimalText(sprite.Y) + ") " + name + " (" +
           DecimalText(sprite.ObjType) + ")";
}

}  // namespace

std::string GetItemCaption(const Level& level, Definitions& defs, std::int16_t number, bool isSprite) {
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

std::vector<std::string> GetItemCaptions(const Level& level, Definitions& defs, bool isSprite) {
    const std::size_t count = isSprite ? level.LevelSprites.size() : level.LevelObjects.size();
    std::vector<std::string> captions;
    captions.reserve(count);
    // One version of the definitions file names the whole list.
    const Definitions::Batch batch(defs);
    for (std::size_t n = 0; n < count; ++n) {
        captions.push_back(isSprite ? SpriteCaption(level.LevelSprites[n], defs)
                                    : ObjectCaption(level.LevelObjects[n], defs));
    }
    return captions;
}

}  // namespace tessary
