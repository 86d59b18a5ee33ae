// The area records as JSON, the form "dump" and "export" write after "sprites" and the editor's
// clipboard carries: each record an object of its named fields in layout order (numbers; an
// entrance's type by its name when it has one; Fixed fields as decimals) and "other" (the bytes no
// field names, as hex pairs like a sprite's "other"); a path {id, other, nodes: [...]}; a sprite
// set a hex string; the settings one object.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "core/edit/AreaEdit.h"
#include "core/level/AreaRecords.h"

namespace tessary {

// One record of `kind` as JSON. A path's first-node and node-count fields are left out (its
// "nodes" say them): use PathJson for paths.
nlohmann::ordered_json RecordJson(std::span<const std::uint8_t> record, RecordKind kind);
// Path `index` (0-based) of `pathKind` (Path or ProgressPath) with its nodes.
nlohmann::ordered_json PathJson(const AreaHeader& header, RecordKind pathKind, std::size_t index);

// The values of a JSON object for one record of `kind`, as they stand (whether they fit is the
// edit's check). Throws EditError naming `place` and the fault ("entrances[2]: x must be a number,
// not \"abc\""; an unknown key, a type name that names no type, other bytes that are no hex pairs).
RecordValues RecordValuesFromJson(const nlohmann::ordered_json& value, RecordKind kind,
                                  const std::string& place);
PathValues PathValuesFromJson(const nlohmann::ordered_json& value, RecordKind pathKind,
                              const std::string& place);

}  // namespace tessary
