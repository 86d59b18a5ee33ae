// The text of one line of the editor's item lists.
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

// The leading fields of a sprite's settings as a caption shows them: the fields shown for
// `settings` (IsSpriteFieldShown), in file order, each as "name value" joined by ", ", at most
// `maxFields` of them. A value shows its number with the offset added, a list its value's name
// (or the number when the list names none), a check its name alone while set; a clear check is
// left out and takes no place. Empty when nothing is shown.
std::string SpriteFieldsText(const SpriteSettings& settings, const std::vector<SpriteField>& fields,
                             std::size_t maxFields);

// The caption of a sprite names its first three shown fields after a " - " when its type has any:
// "(22,23) Walker (5) - direction right, distance 4".
inline constexpr std::size_t CaptionFieldCount = 3;

// For the area kinds (1-based numbers of their blocks' records; positions and sizes in pixels):
// "(x,y) Entrance 3: pipe up (id 2) -> area 1 entrance 4" (with " [start]" when the settings'
// start entrance id is its id), "(x,y wxh) View 1 (id 0)" and "(x,y wxh) Zone 2 (id 1)",
// "(x,y) Path 2 node 3" (the path by its 1-based place in its block, the node by its place in the
// path; "(x,y) Progress path 1 node 2" for the progress paths) and "(x,y) Node 7" for a node no
// path holds. A header without a consistent block table has none of them.
//
// The captions of every item of a kind, in table order: the lines of lstObjects / lstSprites and
// the area kinds' lists.
std::vector<std::string> GetItemCaptions(const Level& level, const Definitions& defs, ItemKind kind);

}  // namespace tessary
