// The text of one line of the editor's object and sprite lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/level/Level.h"

namespace tessary {

// "(X,Y WxH) name (Tile1 Tile2)" for object `number`, "(X,Y) name (ObjType)" for sprite `number`
// (1-based, as the lists number them: LevelObjects[number - 1]), the name from the definitions
// file or "Unknown Tile" / "Unknown Enemy". Throws std::out_of_range for a number the level lacks.
std::string GetItemCaption(const Level& level, const Definitions& defs, std::int16_t number, ItemKind kind);

// The captions of every object (or sprite), in table order: the lines of lstObjects / lstSprites.
std::vector<std::string> GetItemCaptions(const Level& level, const Definitions& defs, ItemKind kind);

}  // namespace tessary
