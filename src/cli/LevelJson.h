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
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"

namespace tessary::cli {

// The loaded level as one JSON object with the keys, in this order: level, objectFile, headerFile
// ({index, name, start, end}), spriteBlockOffset, header (the seven fields as the header editor
// shows them, null where the header is too short), objects ({tile1, tile2, x, y, width, height,
// colour, caption}) and sprites ({type, x, y, other, caption}).
nlohmann::ordered_json LevelToJson(const Level& level, const Rom& rom, Definitions& defs);

// The JSON text as written: two-space indent and a final line feed. Text that is not UTF-8
// (names from an 8-bit definitions file or the ROM) has its bad bytes replaced by U+FFFD.
std::string JsonText(const nlohmann::ordered_json& json);

// "#rrggbb" in lower case for a packed 0x00BBGGRR colour.
std::string ColourText(Colour colour);

// The six other bytes of a sprite as the Edit Enemy dialog shows them: "00 0A FF 10 00 01".
std::string OtherBytesText(const std::array<std::uint8_t, 6>& bytes);

// The six bytes of an other-bytes text, or nothing unless it is exactly six pairs of upper-case
// hexadecimal digits separated by single blanks.
std::optional<std::array<std::uint8_t, 6>> ParseOtherBytes(std::string_view text);

// Checks every value of `json` (a document in LevelToJson's form) against `level`, then puts them
// into the level as the editor's dialogs would: objects into LevelObjects with their colour from
// the definitions file, sprites through StoreSprite, and each header field whose stored value
// changes into all its copies (unchanged fields are left alone). The keys level, objectFile,
// headerFile, spriteBlockOffset, colour and caption are ignored. Throws CliError naming the item
// and the field at the first bad value, with `level` unchanged.
void ApplyLevelJson(Level& level, Definitions& defs, const nlohmann::ordered_json& json);

}  // namespace tessary::cli
