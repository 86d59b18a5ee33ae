// Objects and sprites as JSON text, the form the command line's export writes and the editor's
// clipboard carries: objects {tile1, tile2, x, y, width, height, colour, caption}, sprites
// {type, x, y, other, caption}.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/edit/LevelEdit.h"
#include "core/level/Level.h"

namespace tessary {

// "#rrggbb" in lower case for a packed 0x00BBGGRR colour.
std::string ColourText(Colour colour);

// A JSON value as a message quotes it: scalars as JSON text (cut after 37 characters with "..."),
// objects and arrays by kind ("an object", "an array").
std::string JsonValueText(const nlohmann::ordered_json& value);

// The items `numbers` (1-based, in the order given) of one table as a JSON array, each with its
// colour and its caption (the list's line). Throws EditError for a number that names no item.
nlohmann::ordered_json ItemsJson(const Level& level, const Definitions& defs, ItemKind items,
                                 const std::vector<std::int16_t>& numbers);

// {"objects": [...]} or {"sprites": [...]} as text: two-space indent and a final line feed.
std::string ItemsJsonText(const Level& level, const Definitions& defs, ItemKind items,
                          const std::vector<std::int16_t>& numbers);

// The deepest nesting of arrays and objects the item readers take (the item form needs three
// levels, a level area's five: the file, "paths", a path, its "nodes", a node), and the most items
// an array may hold: no more objects than a level keeps (MaxObjectCount), no more sprites than the
// header's 32,767 bytes hold, and no more than MaxJsonArrayItems of anything else. That bound is far
// above the records of any block of an area (3,276 entrances alone would take 65,520 bytes, twice
// what all sprites may) and the nodes of any path, so the area's keys need no limits of their own.
inline constexpr std::size_t MaxJsonDepth = 8;
inline constexpr std::size_t MaxJsonSprites = MaxSpriteBlockEnd / SpriteRecordSize;
inline constexpr std::size_t MaxJsonArrayItems = MaxObjectCount;

// JSON text the readers refuse. Syntax: not JSON (what() is the parser's message without its
// "[json.exception...]" tag), or a key given twice in one object. Refused: JSON, but nested too
// deep or with an array longer than the limits.
class JsonTextError : public std::runtime_error {
public:
    enum class Kind { Syntax, Refused };
    JsonTextError(Kind kind, const std::string& message) : std::runtime_error(message), ErrorKind(kind) {}
    Kind ErrorKind;
};

// Parses JSON text for the item readers in one pass, refusing as soon as it is met: nesting deeper
// than MaxJsonDepth, a key that appears twice in one object (the parser would keep one of them
// silently), an "objects" array of more than MaxObjectCount items, a "sprites" array of more than
// MaxJsonSprites, any other array of more than MaxJsonArrayItems. Time and memory grow linearly
// with the text. Throws JsonTextError.
nlohmann::ordered_json ParseCheckedJson(std::string_view text);

// The values of the "objects" and "sprites" arrays of a JSON object (either may be missing; other
// keys, colour and caption are ignored), as they stand: whether they fit is MakeAddEdit's check.
// Throws EditError naming the place and the fault ("objects[3]: x must be a number, not \"abc\"").
NewItems ItemsFromJson(const nlohmann::ordered_json& document);

// The same for JSON text, as the clipboard holds it. Throws EditError for text that is not JSON or
// not an object with an "objects" or a "sprites" array.
NewItems ParseItemsJson(std::string_view text);

}  // namespace tessary
