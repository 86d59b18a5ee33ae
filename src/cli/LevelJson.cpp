// The JSON form of one level area: writing it from the loaded level, and checking and applying an
// edited copy the way the editor's dialogs apply their boxes.
#include "cli/LevelJson.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "cli/CliCommon.h"
#include "core/edit/LevelEdit.h"
#include "core/level/HeaderFields.h"
#include "core/level/ItemCaptions.h"
#include "core/rom/Codecs.h"

namespace tessary::cli {

using nlohmann::ordered_json;

namespace {

// Turns a loaded level into JSON and puts an edited copy back. LevelToJson builds the document and
// JsonText its text; in the other direction ApplyLevelJson has ReadValues check the document's
// shape and copy its numbers into ImportedValues, then passes one edit per object and sprite, and
// one for the header, to LevelDocument::ApplyAll. Items are matched by position alone, so the
// file's arrays must be as long as the level's tables. Keys that ReadValues does not ask for, such
// as colour and caption, have no effect on import.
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
    // The bound keeps the cast within the range of int64_t; infinity passes the trunc test but
    // fails here, and NaN fails the first test. So 300.0 is written as 300, while 2.5 stays a
    // double.
    if (std::trunc(value) == value && std::fabs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}

// A value as a message quotes it: scalars as JSON text (cut when long), containers by kind.
std::string Shown(const ordered_json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    // Bad UTF-8 is replaced because the default handler would throw in the middle of building an
    // error message.
    std::string text = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // A text of 41 bytes or more keeps its first 37 and gains three dots, so the result is 40
    // bytes long.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Only an absent key throws; a key holding null is returned, which the header check relies on. The
// result refers into `object`, so the document must outlive it.
const ordered_json& Member(const ordered_json& object, const std::string& key, const std::string& item) {
    const auto it = object.find(key);
    if (it == object.end()) throw CliError(item + ": " + key + " is missing");
    return *it;
}

// A JSON number as it stands; whether it fits the field is the level edit's check.
double NumberMember(const ordered_json& object, const std::string& key, const std::string& item) {
    const ordered_json& value = Member(object, key, item);
    if (!value.is_number()) throw CliError(item + ": " + key + " must be a number, not " + Shown(value));
    return value.get<double>();
}

// The length check does two jobs: it refuses added or removed items, which matching by position
// could not handle, and it keeps the index ItemObject uses within the array. A level with 12
// objects and a file with 13 stops here.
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

// `position` must be below the array's size, since operator[] on a const array does not check it.
// ArrayMember has to come first.
const ordered_json& ItemObject(const ordered_json& array, std::size_t position, const std::string& item) {
    const ordered_json& value = array[position];
    if (!value.is_object()) throw CliError(item + " must be an object, not " + Shown(value));
    return value;
}

// The file's numbers, not yet checked against the range of their fields. Element 0 of Objects or
// Sprites is item 1 of the level, and Header runs parallel to HeaderFieldDefs.
struct ImportedValues {
    std::vector<ObjectValues> Objects;
    std::vector<SpriteValues> Sprites;
    HeaderValues Header;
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
        // The level's own header, not the file, decides whether a field exists. The file must
        // agree: null for an absent field, a number for a present one. An absent field's entry in
        // values.Header keeps its initial state.
        const bool isPresent = ReadHeaderField(level.HeaderBytes, def.Field).has_value();
        if (!isPresent) {
            if (!value.is_null()) {
                throw CliError("header: " + key +
                               " must be null, since the level's header is too short to hold it, not " +
                               Shown(value));
            }
            continue;
        }
        if (!value.is_number()) throw CliError("header: " + key + " must be a number, not " + Shown(value));
        values.Header[i] = value.get<double>();
    }

    const auto objectCount = static_cast<std::size_t>(level.ObjectCount);
    const ordered_json& objects = ArrayMember(document, "objects", objectCount, "objects");
    for (std::size_t n = 0; n < objectCount; ++n) {
        // Messages count from 1 as the level's tables do, so a fault in element 0 of the array is
        // reported as "object 1".
        const std::string item = "object " + DecimalText(static_cast<std::int64_t>(n + 1));
        const ordered_json& json = ItemObject(objects, n, item);
        ObjectValues object;
        object.Tile1 = NumberMember(json, "tile1", item);
        object.Tile2 = NumberMember(json, "tile2", item);
        object.X = NumberMember(json, "x", item);
        object.Y = NumberMember(json, "y", item);
        object.Width = NumberMember(json, "width", item);
        object.Height = NumberMember(json, "height", item);
        values.Objects.push_back(object);
    }

    const auto spriteCount = static_cast<std::size_t>(level.SpriteCount);
    const ordered_json& sprites = ArrayMember(document, "sprites", spriteCount, "sprites");
    for (std::size_t s = 0; s < spriteCount; ++s) {
        const std::string item = "sprite " + DecimalText(static_cast<std::int64_t>(s + 1));
        const ordered_json& json = ItemObject(sprites, s, item);
        SpriteValues sprite;
        sprite.ObjType = NumberMember(json, "type", item);
        sprite.X = NumberMember(json, "x", item);
        sprite.Y = NumberMember(json, "y", item);
        const ordered_json& other = Member(json, "other", item);
        // A value that is not a string becomes nullopt too, so a wrong type and a malformed text
        // end in the same message.
        const auto bytes = other.is_string() ? ParseOtherBytes(other.get<std::string>()) : std::nullopt;
        if (!bytes) {
            throw CliError(item + ": other must be six upper-case hex pairs like \"00 0A FF 10 00 01\"");
        }
        sprite.OtherBytes = *bytes;
        values.Sprites.push_back(sprite);
    }
    return values;
}

}  // namespace

std::string ColourText(Colour colour) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text = "#";
    // Each channel gives two digits, high half first: red 248, green 0 and blue 16 become
    // "#f80010".
    for (const std::uint8_t channel : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
        text.push_back(Digits[channel >> 4]);
        text.push_back(Digits[channel & 0xF]);
    }
    return text;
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
        // A field the header is too short for is still written, as null, because ReadValues
        // demands every key and accepts only null there.
        header[std::string(def.Key)] = shown ? NumberJson(*shown) : ordered_json();
    }
    json["header"] = std::move(header);

    // The captions of the whole table are fetched in one call; the last argument selects sprites
    // (true) or objects (false).
    const auto objectCaptions = GetItemCaptions(level, defs, false);
    ordered_json objects = ordered_json::array();
    // The level's tables start at 1 but captions and JSON arrays at 0: LevelObjects[1] takes
    // caption 0 and becomes element 0. The sprite loop below works the same way.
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

void ApplyLevelJson(LevelDocument& document, const ordered_json& json) {
    // Reading everything first means a missing key, wrong type or wrong count throws before a
    // single edit has been made.
    const ImportedValues values = ReadValues(document.TheLevel(), json);
    std::vector<std::function<LevelEdit(const Level&)>> edits;
    Definitions& defs = document.Defs();
    for (std::size_t n = 0; n < values.Objects.size(); ++n) {
        // Each edit is built only when its function is called, from the level handed to it then.
        // `n` is captured by value because the loop changes it; `values` is captured by reference,
        // so these functions must not be used after ApplyLevelJson returns.
        edits.emplace_back([&defs, &values, n](const Level& level) {
            // Back from the array's position to the level's numbering: element 0 edits object 1.
            return MakeObjectEdit(level, defs, static_cast<std::int16_t>(n + 1), values.Objects[n]);
        });
    }
    for (std::size_t s = 0; s < values.Sprites.size(); ++s) {
        edits.emplace_back([&values, s](const Level& level) {
            return MakeSpriteEdit(level, static_cast<std::int16_t>(s + 1), values.Sprites[s]);
        });
    }
    edits.emplace_back([&values](const Level& level) { return MakeHeaderEdit(level, values.Header); });
    try {
        document.ApplyAll(edits);
    } catch (const EditError& error) {
        // Field values that an edit refuses surface here and leave as CliError, the same type
        // ReadValues throws.
        throw CliError(error.what());
    }
}

}  // namespace tessary::cli
