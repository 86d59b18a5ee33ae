// What the Python module's files share: the open ROM that a script's Rom and its documents hold
// together, the item and record kinds by their Python names, and the conversions between the
// core's values (its JSON, its query words) and Python's.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/level/AreaRecords.h"
#include "core/level/LevelItems.h"
#include "core/rom/NitroRom.h"

namespace tessary::python {

namespace py = pybind11;

// A ROM a script opened and the definitions file its documents read. The Rom object and every
// document opened from it share it, so that it lives while any of them does.
struct OpenedRom {
    Rom TheRom;
    Definitions Defs;
};

// An object as a script sees it: a plain value, copied out of the level and into an edit.
// Caption is the list's line, for reading; edits ignore it.
struct ObjectItem {
    std::int64_t Tile1 = 0, Tile2 = 0, X = 0, Y = 0, Width = 1, Height = 1;
    std::string Caption;
    bool operator==(const ObjectItem& other) const {
        return Tile1 == other.Tile1 && Tile2 == other.Tile2 && X == other.X && Y == other.Y &&
               Width == other.Width && Height == other.Height;
    }
};
struct SpriteItem {
    std::int64_t Type = 0, X = 0, Y = 0;
    std::array<std::uint8_t, 6> Other{};
    std::string Caption;
    bool operator==(const SpriteItem& other) const {
        return Type == other.Type && X == other.X && Y == other.Y && Other == other.Other;
    }
};

// An item kind from its Python name ("sprite", "path_node"; blanks and hyphens for the
// underscores too), and back. Throws py::value_error naming the kinds for an unknown name.
ItemKind ItemKindArgument(const std::string& name);
std::string ItemKindPythonName(ItemKind kind);
// The same for the kinds of area record ("entrance", "settings", "progress_path"...).
RecordKind RecordKindArgument(const std::string& name);

// The core's JSON as plain Python values (dict, list, int, float, str, bool, None), and back
// (bytes become hex pairs, as the JSON writes other bytes). PythonToJson throws py::type_error for
// a value JSON cannot hold.
py::object JsonToPython(const nlohmann::ordered_json& value);
nlohmann::ordered_json PythonToJson(py::handle value);

// A query given as Python keywords (sprite=23, nybble=["5=2"], kind="path_node") as the words of
// the command line's options, for ParseItemQuery; and a replacement's dict ({"sprite": 24,
// "nybble": {5: 2}}) as the values of --set, for ParseItemReplacement.
std::vector<std::string> QueryWords(const py::dict& query);
std::vector<std::string> ReplacementWords(const py::dict& replacement);

// The 1-based number a script gives, as the edits take it: one outside 1..32767 names no item
// and becomes 0, which every edit refuses with its own message.
std::int16_t ItemNumber(std::int64_t number);
std::vector<std::int16_t> ItemNumbers(const std::vector<std::int64_t>& numbers);

// Every definitions problem and unreadable area as a Python warning.
void Warn(const std::string& message);

// The area whose object file is RomFiles entry `objectFileIndex` of `rom`, opened as a Document
// (LevelDocument::Open; LevelLoadError passes through).
py::object OpenDocument(const std::shared_ptr<OpenedRom>& rom, std::int32_t objectFileIndex,
                        const std::string& name);

void BindValues(py::module_& module);
void BindDocument(py::module_& module);

}  // namespace tessary::python
