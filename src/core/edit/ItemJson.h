// Objects and sprites as JSON text, the form the command line's export writes and the editor's
// clipboard carries: objects {tile1, tile2, x, y, width, height, colour, caption}, sprites
// {type, x, y, other, caption}.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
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

// The values of the "objects" and "sprites" arrays of a JSON object (either may be missing; other
// keys, colour and caption are ignored), as they stand: whether they fit is MakeAddEdit's check.
// Throws EditError naming the place and the fault ("objects[3]: x must be a number, not \"abc\"").
NewItems ItemsFromJson(const nlohmann::ordered_json& document);

// The same for JSON text, as the clipboard holds it. Throws EditError for text that is not JSON or
// not an object with an "objects" or a "sprites" array.
NewItems ParseItemsJson(std::string_view text);

}  // namespace tessary
