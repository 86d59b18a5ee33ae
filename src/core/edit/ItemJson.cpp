// Writing and reading objects and sprites as JSON: the one writer and the one reader of items for
// the clipboard and the command line.
#include "core/edit/ItemJson.h"

#include <cstddef>
#include <unordered_set>

#include "core/level/ItemCaptions.h"
#include "core/rom/Codecs.h"

namespace tessary {

using nlohmann::ordered_json;

namespace {

// `position` counts from 0, so "objects[3]" in a message names the fourth element of the array,
// not the editor's 1-based item number.
std::string Place(const char* key, std::size_t position) {
    return std::string(key) + "[" + DecimalText(static_cast<std::int64_t>(position)) + "]";
}

// A JSON number as it stands; whether it fits the field is the level edit's check.
double NumberMember(const ordered_json& object, const char* key, const std::string& place) {
    // A missing key and a value of the wrong kind get separate messages. Integers and fractions
    // both pass (3, -3, 2.5); the string "3" and null do not.
    const auto it = object.find(key);
    if (it == object.end()) throw EditError(place + ": " + key + " is missing");
    if (!it->is_number())
        throw EditError(place + ": " + key + " must be a number, not " + JsonValueText(*it));
    return it->get<double>();
}

// The array under `key`, or nothing when the key is missing.
const ordered_json* ArrayMember(const ordered_json& document, const char* key) {
    // Only an absent key counts as missing: {"objects": null} throws instead of reading as no
    // objects. The returned pointer leads into `document` and is valid only while that lives
    // unchanged.
    const auto it = document.find(key);
    if (it == document.end()) return nullptr;
    if (!it->is_array()) throw EditError(std::string(key) + " must be an array, not " + JsonValueText(*it));
    return &*it;
}

const ordered_json& ItemObject(const ordered_json& array, std::size_t position, const std::string& place) {
    // `position` must be below the array's size, because the const operator[] does not check it;
    // both callers loop up to size().
    const ordered_json& value = array[position];
    if (!value.is_object()) throw EditError(place + " must be an object, not " + JsonValueText(value));
    return value;
}

}  // namespace

std::string JsonValueText(const ordered_json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    // The `replace` handler puts a substitute character in place of invalid UTF-8. The default
    // handler would throw, and a library exception would then hide the message being built.
    std::string text = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // Text of exactly 40 stays whole; 41 becomes 37 plus the three dots, so the result is never
    // longer than 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string ColourText(Colour colour) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text = "#";
    // The packed value has red in its lowest byte, but the text starts with red: 0x000080FF gives
    // ff, 80, 00 and so "#ff8000".
    for (const std::uint8_t channel : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
        text.push_back(Digits[channel >> 4]);
        text.push_back(Digits[channel & 0xF]);
    }
    return text;
}

ordered_json ItemsJson(const Level& level, const Definitions& defs, ItemKind items,
                       const std::vector<std::int16_t>& numbers) {
    const bool isSprite = items == ItemKind::Sprite;
    const std::size_t count = isSprite ? level.LevelSprites.size() : level.LevelObjects.size();
    // Every number is checked before any item is built, so a bad one throws with nothing half
    // done. The test for less than 1 matters for 0, which passes the comparison with `count` but
    // would wrap to a huge index below. A number given twice is allowed and gives its item twice.
    for (const std::int16_t number : numbers) {
        if (number < 1 || static_cast<std::size_t>(number) > count) {
            throw EditError(
                (isSprite ? "Sprite " : "Object ") + DecimalText(number) + " does not exist: the level has " +
                DecimalText(static_cast<std::int64_t>(count)) + (isSprite ? " sprites." : " objects."));
        }
    }
    // Made an array explicitly: a default value is null, and an empty `numbers` must still give
    // [].
    ordered_json array = ordered_json::array();
    for (const std::int16_t number : numbers) {
        const auto index = static_cast<std::size_t>(number - 1);
        ordered_json item;
        if (isSprite) {
            const LevelSprite& sprite = level.LevelSprites[index];
            item["type"] = sprite.ObjType;
            item["x"] = sprite.X;
            item["y"] = sprite.Y;
            // Written as text, which ItemsFromJson turns back into bytes with ParseOtherBytes; the
            // two formats have to stay in step.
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
        item["caption"] = GetItemCaption(level, defs, number, items);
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
    // Needed because the library's find() on a non-object simply finds nothing: without this test
    // a document such as 5 or [] would read as having no items instead of failing.
    if (!document.is_object()) {
        throw EditError("The items must be a JSON object with an \"objects\" or a \"sprites\" array, not " +
                        JsonValueText(document) + ".");
    }
    NewItems items;
    // The two arrays are read independently, so one document may fill both tables. The first fault
    // throws, and the caller gets no partial result.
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
            // A non-string becomes nullopt here, so it shares the message for malformed text.
            // Calling get<std::string>() on it directly would throw the library's own exception
            // instead of EditError.
            const auto bytes = other->is_string() ? ParseOtherBytes(other->get<std::string>()) : std::nullopt;
            if (!bytes) {
                throw EditError(place + ": other must be six hex pairs like \"00 0A FF 10 00 01\", not " +
                                JsonValueText(*other));
            }
            sprite.OtherBytes = *bytes;
            items.Sprites.push_back(sprite);
        }
    }
    return items;
}

namespace {

// Builds the document from the parser's events, with the checks ParseCheckedJson promises. Values
// are appended to the innermost open array or object only, so the pointers to the open ones stay
// valid; an object's keys are kept in a hash set, so that the check for a key given twice never
// walks the keys already read.
class CheckedJsonBuilder {
public:
    using number_integer_t = ordered_json::number_integer_t;
    using number_unsigned_t = ordered_json::number_unsigned_t;
    using number_float_t = ordered_json::number_float_t;
    using string_t = ordered_json::string_t;
    using binary_t = ordered_json::binary_t;

    // Open_ holds pointers into this tree, so the builder must stay where it is until parsing
    // ends. It is null until the first value arrives.
    ordered_json Root;

    // The names and signatures of these handlers are the ones nlohmann's SAX interface calls. Each
    // returns true to go on; a refusal is thrown, never reported by returning false.
    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(number_integer_t value) { return Put(value); }
    bool number_unsigned(number_unsigned_t value) { return Put(value); }
    bool number_float(number_float_t value, const string_t&) { return Put(value); }
    bool string(string_t& value) { return Put(std::move(value)); }
    bool binary(binary_t& value) { return Put(ordered_json::binary(std::move(value))); }

    // The size argument is unused, as a JSON text does not announce how many elements follow. The
    // 0 is no limit on members: Append reads Limit for arrays only.
    bool start_object(std::size_t) {
        Open(ordered_json::object(), 0);
        Keys.emplace_back();
        return true;
    }
    bool key(string_t& name) {
        // insert() copies the name, which leaves it intact for the message and for the move into
        // PendingKey. In {"x": 1, "x": 2} the second x is refused before its value is read.
        if (!Keys.back().insert(name).second) {
            // Two equal keys make no valid document for these readers: which value was meant cannot be told.
            throw JsonTextError(
                JsonTextError::Kind::Syntax,
                "the key " + ordered_json(name).dump(-1, ' ', false, ordered_json::error_handler_t::replace) +
                    " appears twice in one object");
        }
        PendingKey = std::move(name);
        return true;
    }
    bool end_object() {
        // Both stacks shrink together here, while end_array leaves Keys alone because arrays never
        // add a set to it.
        Keys.pop_back();
        Open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        std::size_t limit = MaxJsonArrayItems;
        // Only an array directly under the root object gets a limit by its name. Inside a root
        // array PendingKey says nothing about the new array, hence the is_object() test.
        if (Open_.size() == 1 && Open_.back().Value->is_object()) {
            if (PendingKey == "objects") limit = static_cast<std::size_t>(MaxObjectCount);
            if (PendingKey == "sprites") limit = MaxJsonSprites;
        }
        Open(ordered_json::array(), limit);
        return true;
    }
    bool end_array() {
        Open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 1: ..." without its tag.
        std::string what = error.what();
        // Only the leading tag is cut, whatever its kind, so a number overflow reported as
        // out_of_range loses its tag just as a parse_error does.
        if (const auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
            what.erase(0, tag + 2);
        throw JsonTextError(JsonTextError::Kind::Syntax, what);
    }

private:
    struct OpenValue {
        ordered_json* Value = nullptr;
        std::size_t Limit = 0;  // arrays: the most items they may hold
    };

    template <typename V>
    ordered_json* Append(V&& value) {
        // No open value means that this one is the document itself, be it a scalar, an array or an
        // object.
        if (Open_.empty()) {
            Root = ordered_json(std::forward<V>(value));
            return &Root;
        }
        OpenValue& top = Open_.back();
        if (top.Value->is_array()) {
            auto& items = top.Value->get_ref<ordered_json::array_t&>();
            // Tested before appending, so an array may hold exactly Limit items: with a limit of 3
            // the sizes 0, 1 and 2 pass and the fourth item throws.
            if (items.size() >= top.Limit) {
                const std::string limit = GroupedDecimalText(top.Limit);
                const bool isItems =
                    Open_.size() == 2 && (LastArrayKey == "objects" || LastArrayKey == "sprites");
                throw JsonTextError(
                    JsonTextError::Kind::Refused,
                    !isItems ? "an array holds more than " + limit + " values"
                    : LastArrayKey == "objects"
                        ? "a level holds at most " + limit + " objects, and its objects array holds more"
                        : "a header file holds at most " + limit +
                              " sprites, and its sprites array holds more");
            }
            items.emplace_back(std::forward<V>(value));
            return &items.back();
        }
        // The key was checked to be new: appended without a search of the keys before it.
        auto& members =
            static_cast<ordered_json::object_t::Container&>(top.Value->get_ref<ordered_json::object_t&>());
        // The vector's own emplace_back is used because ordered_map's emplace compares the new key
        // with each earlier one, which would make a large object take quadratic time.
        members.emplace_back(std::move(PendingKey), ordered_json(std::forward<V>(value)));
        return &members.back().second;
    }
    template <typename V>
    bool Put(V&& value) {
        Append(std::forward<V>(value));
        return true;
    }
    void Open(ordered_json value, std::size_t limit) {
        // Counts the containers already open: the eighth opens with 7 on the stack and passes, the
        // ninth finds 8 and is refused. Scalars add no depth.
        if (Open_.size() >= MaxJsonDepth) {
            throw JsonTextError(JsonTextError::Kind::Refused,
                                "its values nest deeper than " + std::to_string(MaxJsonDepth) + " levels");
        }
        // Has to come before the Append below, which moves PendingKey away when the parent is an
        // object.
        if (value.is_array()) LastArrayKey = Open_.size() == 1 ? PendingKey : std::string();
        // Append runs before the push, so it still sees the parent as innermost, and the stored
        // pointer is the new container's place inside Root.
        Open_.push_back({Append(std::move(value)), limit});
    }

    std::vector<OpenValue> Open_;
    // One set for each open object, none for arrays, so this can be shorter than Open_; its back
    // belongs to the innermost open object.
    std::vector<std::unordered_set<std::string>> Keys;
    std::string PendingKey;
    std::string LastArrayKey;
};

}  // namespace

ordered_json ParseCheckedJson(std::string_view text) {
    CheckedJsonBuilder builder;
    try {
        // The result is ignored because no handler returns false. By default the parser also
        // refuses text left over after the root value.
        ordered_json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const ordered_json::exception& error) {
        throw JsonTextError(JsonTextError::Kind::Syntax, error.what());
    }
    // A member of a local is not moved implicitly; without std::move the whole tree would be
    // copied.
    return std::move(builder.Root);
}

NewItems ParseItemsJson(std::string_view text) {
    ordered_json document;
    try {
        document = ParseCheckedJson(text);
    } catch (const JsonTextError& error) {
        throw EditError(std::string(error.ErrorKind == JsonTextError::Kind::Syntax
                                        ? "The clipboard text is not JSON: "
                                        : "The clipboard text is refused: ") +
                        error.what());
    }
    // Stricter than ItemsFromJson, which returns empty tables for an object with neither key. A
    // key whose value is not an array passes here and is refused there.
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
