// The JSON form of one level area, as "dump" and "export" write it and "import" reads it back:
// the two files, the sprite block offset, the seven header fields, the objects and the sprites.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/defs/Definitions.h"
#include "core/edit/ItemJson.h"
#include "core/edit/LevelDocument.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"

namespace tessary {

// The loaded level as one JSON object with the keys, in this order: level, objectFile, headerFile
// ({index, name, start, end}), spriteBlockOffset, header (the seven fields as the header editor
// shows them, null where the header is too short), objects ({tile1, tile2, x, y, width, height,
// colour, caption}) and sprites ({type, x, y, other, caption}); then, when the header's block
// table is consistent (HoldsAreaRecords), the area's records (RecordJson): settings (an object,
// left out when block 0 holds no record), cameras, backgrounds, tilesetScreens, foregrounds,
// entrances, views, zones, paths and progressPaths (each with its nodes) and spriteSets.
nlohmann::ordered_json LevelToJson(const Level& level, const Rom& rom, const Definitions& defs);

// The JSON text as written: two-space indent and a final line feed. Text that is not UTF-8
// (names from an 8-bit definitions file or the ROM) has its bad bytes replaced by U+FFFD.
std::string JsonText(const nlohmann::ordered_json& json);

// Reads every value of `json` (a document in LevelToJson's form, its items read by the core's
// ItemsFromJson) for the document's level, then applies them as ONE step of the history, "Import
// Area" (EditKind::Import), all or none: the items up to the smaller of the two counts edited in
// place, the extra ones added or the surplus ones removed, the area's records (each of their keys
// given replaces its block whole, MakeAreaBlocksEdit; a key missing, or given as export writes it,
// leaves its blocks untouched), and the header (the fields whose values differ from what the
// header holds, written after the records, which may hold copies of them); a file that changes
// nothing makes no step. The keys level, objectFile, headerFile, spriteBlockOffset, colour and
// caption are ignored. Throws EditError at the first value of the wrong JSON type, and with the
// level edit's message (naming the item and the field, or the limit) at the first value that does
// not fit; the level and the history are then unchanged.
void ApplyLevelJson(LevelDocument& document, const nlohmann::ordered_json& json);

}  // namespace tessary
