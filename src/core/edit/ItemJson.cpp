// Writing and reading objects and sprites as JSON: the one writer and the one reader of items for
// the clipboard and the command line.
#include "core/edit/ItemJson.h"

#include <cstddef>

#include "core/level/ItemCaptions.h"
#include "core/rom/Codecs.h"

namespace tessary {

using nlohmann::ordered_json;

namespace {

std::string Place(const char* key, std::size_t position) {
    return std::string(key) + "[" + DecimalText(static_cast<std::int64_t>(position)) + "]";
}

// A JSON number as it stands; whether it fits the field is the level edit's check.
double NumberMember(const ordered_json& object, const char* key, const std::string& place) {
    const auto it = object.find(key);
    if (it == object.end()) throw EditError(place + ": " + key + " is missing");
    if (!it->is_number())
        throw EditError(place + ": " + key + " must be a number, not " + JsonValueText(*it));
    return it->get<double>();
}

// The array under `key`, or nothing when the key is missing.
const ordered_json* ArrayMember(const ordered_json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end()) return nullptr;
    if (!it->is_array()) throw EditError(std::string(key) + " must be an array, not " + JsonValueText(*it));
    return &*it;
}

const ordered_json& ItemObject(const ordered_json& array, std::size_t position, const std::string& place) {
    const ordered_json& value = array[position];
    if (!value.is_object()) throw EditError(place + " must be an object, not " + JsonValueText(value));
    return value;
}

}  // namespace

std::string JsonValueText(const ordered_json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    std::string text = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string ColourText(Colour colour) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
        text.push_back(Digits[channel >> 4]);
        text.push_back(Digits[channel & 0xF]);
    }
    return text;
}

ordered_json ItemsJson(const Level& level, const Definitions& defs, ItemKind items,
                       const std::vector<std::int16_t>& numbers) {
    const bool isSprite = items == ItemKind::Sprite;
    const std::int16_t count = isSprite ? level.SpriteCount : level.ObjectCount;
    const std::size_t table = isSprite ? level.LevelSprites.size() : level.LevelObjects.size();
    for (const std::int16_t number : numbers) {
        if (number < 1 || number > count || static_cast<std::size_t>(number) >= table) {
            throw EditError((isSprite ? "Sprite " : "Object ") + DecimalText(number) +
                            " does not exist: the level has " + DecimalText(count) +
                            (isSprite ? " sprites." : " objects."));
        }
    }
    ordered_json array = ordered_json::array();
    for (const std::int16_t number : numbers) {
        const auto index = static_cast<std::size_t>(number);
        ordered_json item;
        if (isSprite) {
            const LevelSprite& sprite = level.LevelSprites[index];
            item["type"] = sprite.ObjType;
            item["x"] = sprite.X;
            item["y"] = sprite.Y;
            item["other"] = OtherBytesText(sprite.OtherBytes);
        } else {
            const LevelObject& object = level.LevelObjects[index];
            item["tile1"] = object.Tile1;
            item["tile2"] = object.Tile2;
            item["x"] = object.X;
            item["y"] = object.Y;
            item["width"] = object.Width;
            item["height"] = object.Height;
            item["colour"] = ColourText(object.Colour);
        }
        item["caption"] = GetItemCaption(level, defs, number, isSprite);
        array.push_back(std::move(item));
    }
    return array;
}

std::string ItemsJsonText(const Level& level, const Definitions& defs, ItemKind items,
                          const std::vector<std::int16_t>& numbers) {
    ordered_json json;
    json[items == ItemKind::Sprite ? "sprites" : "objects"] = ItemsJson(level, defs, items, numbers);
    return json.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

NewItems ItemsFromJson(const ordered_json& document) {
    if (!document.is_object()) {
        throw EditError("The items must be a JSON object with an \"objects\" or a \"sprites\" array, not " +
                        JsonValueText(document) + ".");
    }
    NewItems items;
    if (const ordered_json* objects = ArrayMember(document, "objects")) {
        items.Objects.reserve(objects->size());
        for (std::size_t n = 0; n < objects->size(); ++n) {
            const std::string place = Place("objects", n);
            const ordered_json& json = ItemObject(*objects, n, place);
            ObjectValues object;
            object.Tile1 = NumberMember(json, "tile1", place);
            object.Tile2 = NumberMember(json, "tile2", place);
            object.X = NumberMember(json, "x", place);
            object.Y = NumberMember(json, "y", place);
            object.Width = NumberMember(json, "width", place);
            object.Height = NumberMember(json, "height", place);
            items.Objects.push_back(object);
        }
    }
    if (const ordered_json* sprites = ArrayMember(document, "sprites")) {
        items.Sprites.reserve(sprites->size());
        for (std::size_t s = 0; s < sprites->size(); ++s) {
            const std::string place = Place("sprites", s);
            const ordered_json& json = ItemObject(*sprites, s, place);
            SpriteValues sprite;
            sprite.ObjType = NumberMember(json, "type", place);
            sprite.X = NumberMember(json, "x", place);
            sprite.Y = NumberMember(json, "y", place);
            const auto other = json.find("other");
            if (other == json.end()) throw EditError(place + ": other is missing");
            const auto bytes = other->is_string() ? ParseOtherBytes(other->get<std::string>()) : std::nullopt;
            if (!bytes) {
                throw EditError(place +
                                ": other must be six upper-case hex pairs like \"00 0A FF 10 00 01\", not " +
                                JsonValueText(*other));
            }
            sprite.OtherBytes = *bytes;
            items.Sprites.push_back(sprite);
        }
    }
    return items;
}

NewItems ParseItemsJson(std::string_view text) {
    ordered_json document;
    try {
        document = ordered_json::parse(text.begin(), text.end());
    } catch (const ordered_json::parse_error& error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 1: ..." without its tag.
        std::string what = error.what();
        if (const auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
            what.erase(0, tag + 2);
        throw EditError("The clipboard text is not JSON: " + what);
    }
    if (!document.is_object() || (!document.contains("objects") && !document.contains("sprites"))) {
        throw EditError(
            "The clipboard text holds no objects or sprites: it must be a JSON object with an \"objects\" or "
            "a "
            "\"sprites\" array, not " +
            JsonValueText(document) + ".");
    }
    return ItemsFromJson(document);
}

}  // namespace tessary
