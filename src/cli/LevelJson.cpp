// The JSON form of one level area: writing it from the loaded level, and checking and applying an
// edited copy the way the editor's dialogs apply their boxes.
#include "cli/LevelJson.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "cli/CliCommon.h"
#include "core/level/HeaderFields.h"
#include "core/level/ItemCaptions.h"
#include "core/rom/Codecs.h"

namespace tessary::cli {

using nlohmann::ordered_json;

namespace {

ordered_json FileJson(const Rom& rom, std::int32_t index) {
    const auto& file = rom.RomFiles.at(static_cast<std::size_t>(index));
    ordered_json json;
    json["index"] = index;
    json["name"] = file.Name;
    json["start"] = file.StartOffset;
    json["end"] = file.EndOffset;
    return json;
}

// Whole numbers are written without a fraction (300, not 300.0); the start position may have one.
ordered_json NumberJson(double value) {
    if (std::trunc(value) == value && std::fabs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}

// A value as a message quotes it: scalars as JSON text (cut when long), containers by kind.
std::string Shown(const ordered_json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    std::string text = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

const ordered_json& Member(const ordered_json& object, const std::string& key, const std::string& item) {
    const auto it = object.find(key);
    if (it == object.end()) throw CliError(item + ": " + key + " is missing");
    return *it;
}

std::int64_t WholeNumber(const ordered_json& object, const std::string& key, std::int64_t min,
                         std::int64_t max, const std::string& item) {
    const ordered_json& value = Member(object, key, item);
    bool isValid = false;
    std::int64_t number = 0;
    if (value.is_number_unsigned()) {
        const auto unsignedNumber = value.get<std::uint64_t>();
        isValid = unsignedNumber <= static_cast<std::uint64_t>(max);
        number = static_cast<std::int64_t>(unsignedNumber);
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
        isValid = true;
    } else if (value.is_number_float()) {
        // 3.0 is as whole as 3; 2.5 and numbers too large for any field are not.
        const double real = value.get<double>();
        isValid = std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < 1e15;
        if (isValid) number = static_cast<std::int64_t>(real);
    }
    if (!isValid || number < min || number > max) {
        throw CliError(item + ": " + key + " must be a whole number from " + DecimalText(min) + " to " +
                       DecimalText(max) + ", not " + Shown(value));
    }
    return number;
}

std::int16_t Int16Member(const ordered_json& object, const std::string& key, const std::string& item) {
    return static_cast<std::int16_t>(WholeNumber(object, key, -32768, 32767, item));
}

std::uint8_t ByteMember(const ordered_json& object, const std::string& key, const std::string& item) {
    return static_cast<std::uint8_t>(WholeNumber(object, key, 0, 255, item));
}

const ordered_json& ArrayMember(const ordered_json& document, const std::string& key, std::size_t expected,
                                std::string_view noun) {
    const ordered_json& array = Member(document, key, "the file");
    if (!array.is_array()) throw CliError(key + " must be an array, not " + Shown(array));
    if (array.size() != expected) {
        throw CliError(key + ": the file has " + DecimalText(static_cast<std::int64_t>(array.size())) + " " +
                       std::string(noun) + " but the level has " +
                       DecimalText(static_cast<std::int64_t>(expected)) +
                       " (import cannot add or remove any)");
    }
    return array;
}

const ordered_json& ItemObject(const ordered_json& array, std::size_t position, const std::string& item) {
    const ordered_json& value = array[position];
    if (!value.is_object()) throw CliError(item + " must be an object, not " + Shown(value));
    return value;
}

struct ImportedValues {
    std::vector<LevelObject> Objects;
    std::vector<LevelSprite> Sprites;
    std::array<std::optional<double>, HeaderFieldDefs.size()> Header;
};

// Every check, before anything in the level changes.
ImportedValues ReadValues(const Level& level, const ordered_json& document) {
    if (!document.is_object()) {
        throw CliError("the file must hold a JSON object like the one dump prints, not " + Shown(document));
    }
    ImportedValues values;

    const ordered_json& header = Member(document, "header", "the file");
    if (!header.is_object()) throw CliError("header must be an object, not " + Shown(header));
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        const HeaderFieldDef& def = HeaderFieldDefs[i];
        const std::string key(def.Key);
        const ordered_json& value = Member(header, key, "header");
        const bool isPresent = ReadHeaderField(level.HeaderBytes, def.Field).has_value();
        if (!isPresent) {
            if (!value.is_null()) {
                throw CliError("header: " + key +
                               " must be null, since the level's header is too short to hold it, not " +
                               Shown(value));
            }
            continue;
        }
        bool isValid = value.is_number() && std::isfinite(value.get<double>());
        if (isValid) {
            try {
                StoredHeaderValue(def.Field, value.get<double>());
            } catch (const HeaderValueError&) {
                isValid = false;
            }
        }
        if (!isValid) {
            const double largest = def.InSixteenths ? 65535.0 / 16 : 65535.0;
            throw CliError("header: " + key + " must be a number from 0 to " + DecimalText(largest) +
                           (def.InSixteenths ? " (the position is stored in sixteenths)" : "") + ", not " +
                           Shown(value));
        }
        values.Header[i] = value.get<double>();
    }

    const auto objectCount = static_cast<std::size_t>(level.ObjectCount);
    const ordered_json& objects = ArrayMember(document, "objects", objectCount, "objects");
    for (std::size_t n = 0; n < objectCount; ++n) {
        const std::string item = "object " + DecimalText(static_cast<std::int64_t>(n + 1));
        const ordered_json& json = ItemObject(objects, n, item);
        LevelObject object;
        object.Tile1 = ByteMember(json, "tile1", item);
        object.Tile2 = ByteMember(json, "tile2", item);
        object.X = Int16Member(json, "x", item);
        object.Y = Int16Member(json, "y", item);
        object.Width = Int16Member(json, "width", item);
        object.Height = Int16Member(json, "height", item);
        values.Objects.push_back(object);
    }

    const auto spriteCount = static_cast<std::size_t>(level.SpriteCount);
    const ordered_json& sprites = ArrayMember(document, "sprites", spriteCount, "sprites");
    for (std::size_t s = 0; s < spriteCount; ++s) {
        const std::string item = "sprite " + DecimalText(static_cast<std::int64_t>(s + 1));
        const ordered_json& json = ItemObject(sprites, s, item);
        LevelSprite sprite;
        sprite.ObjType = Int16Member(json, "type", item);
        sprite.X = Int16Member(json, "x", item);
        sprite.Y = Int16Member(json, "y", item);
        const ordered_json& other = Member(json, "other", item);
        const auto bytes = other.is_string() ? ParseOtherBytes(other.get<std::string>()) : std::nullopt;
        if (!bytes) {
            throw CliError(item + ": other must be six upper-case hex pairs like \"00 0A FF 10 00 01\"");
        }
        sprite.OtherBytes = *bytes;
        values.Sprites.push_back(sprite);
    }
    return values;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ColourText(Colour colour) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
        text.push_back(Digits[channel >> 4]);
        text.push_back(Digits[channel & 0xF]);
    }
    return text;
}

std::string OtherBytesText(const std::array<std::uint8_t, 6>& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text.push_back(' ');
        text += ZeroPadHex(byte, 2);
    }
    return text;
}

std::optional<std::array<std::uint8_t, 6>> ParseOtherBytes(std::string_view text) {
    // Six pairs of digits and five single blanks between them: 17 characters.
    if (text.size() != 17) return std::nullopt;
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const int high = HexDigitValue(text[3 * k]);
        const int low = HexDigitValue(text[3 * k + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        if (k + 1 < bytes.size() && text[3 * k + 2] != ' ') return std::nullopt;
        bytes[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

ordered_json LevelToJson(const Level& level, const Rom& rom, Definitions& defs) {
    ordered_json json;
    json["level"] = level.LevelName;
    json["objectFile"] = FileJson(rom, level.ObjectFileIndex);
    json["headerFile"] = FileJson(rom, level.HeaderFileIndex);
    json["spriteBlockOffset"] = level.SpriteBlockOffset;

    ordered_json header = ordered_json::object();
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        const auto shown = ReadHeaderField(level.HeaderBytes, def.Field);
        header[std::string(def.Key)] = shown ? NumberJson(*shown) : ordered_json();
    }
    json["header"] = std::move(header);

    const auto objectCaptions = GetItemCaptions(level, defs, false);
    ordered_json objects = ordered_json::array();
    for (std::int16_t n = 1; n <= level.ObjectCount; ++n) {
        const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(n)];
        ordered_json item;
        item["tile1"] = object.Tile1;
        item["tile2"] = object.Tile2;
        item["x"] = object.X;
        item["y"] = object.Y;
        item["width"] = object.Width;
        item["height"] = object.Height;
        item["colour"] = ColourText(object.Colour);
        item["caption"] = objectCaptions.at(static_cast<std::size_t>(n - 1));
        objects.push_back(std::move(item));
    }
    json["objects"] = std::move(objects);

    const auto spriteCaptions = GetItemCaptions(level, defs, true);
    ordered_json sprites = ordered_json::array();
    for (std::int16_t s = 1; s <= level.SpriteCount; ++s) {
        const LevelSprite& sprite = level.LevelSprites[static_cast<std::size_t>(s)];
        ordered_json item;
        item["type"] = sprite.ObjType;
        item["x"] = sprite.X;
        item["y"] = sprite.Y;
        item["other"] = OtherBytesText(sprite.OtherBytes);
        item["caption"] = spriteCaptions.at(static_cast<std::size_t>(s - 1));
        sprites.push_back(std::move(item));
    }
    json["sprites"] = std::move(sprites);
    return json;
}

std::string JsonText(const ordered_json& json) {
    return json.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

void ApplyLevelJson(Level& level, Definitions& defs, const ordered_json& json) {
    const ImportedValues values = ReadValues(level, json);

    // Worked on a copy, so that the level stays as it was should anything below throw.
    Level updated = level;
    for (std::size_t n = 0; n < values.Objects.size(); ++n) {
        LevelObject object = values.Objects[n];
        object.Colour = LookUpObjectColour(defs, object.Tile1, object.Tile2);
        updated.LevelObjects.at(n + 1) = object;
    }

    // Which header values are stored now, taken before the sprites are written: a sprite block
    // that overlaps a field must not make an unchanged field look changed.
    std::array<std::optional<std::int32_t>, HeaderFieldDefs.size()> storedBefore;
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        const auto shown = ReadHeaderField(updated.HeaderBytes, HeaderFieldDefs[i].Field);
        if (shown) storedBefore[i] = StoredHeaderValue(HeaderFieldDefs[i].Field, *shown);
    }

    for (std::size_t s = 0; s < values.Sprites.size(); ++s) {
        LevelSprite& sprite = updated.LevelSprites.at(s + 1);
        sprite.ObjType = values.Sprites[s].ObjType;
        sprite.X = values.Sprites[s].X;
        sprite.Y = values.Sprites[s].Y;
        sprite.OtherBytes = values.Sprites[s].OtherBytes;
        StoreSprite(updated, static_cast<std::int16_t>(s + 1));
    }

    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        if (!values.Header[i] || !storedBefore[i]) continue;
        const HeaderField field = HeaderFieldDefs[i].Field;
        if (StoredHeaderValue(field, *values.Header[i]) != *storedBefore[i]) {
            WriteHeaderField(updated.HeaderBytes, field, *values.Header[i]);
        }
    }
    level = std::move(updated);
}

}  // namespace tessary::cli
