// The JSON form of one level area: writing it from the loaded level, and checking and applying an
// edited copy the way the editor's dialogs apply their boxes.
#include "core/edit/LevelJson.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/edit/AreaBlocksEdit.h"
#include "core/edit/ItemJson.h"
#include "core/edit/LevelEdit.h"
#include "core/edit/RecordJson.h"
#include "core/level/AreaRecords.h"
#include "core/level/HeaderFields.h"
#include "core/rom/Codecs.h"

namespace tessary {

using nlohmann::ordered_json;

namespace {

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
    if (std::trunc(value) == value && std::fabs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}

const ordered_json& Member(const ordered_json& object, const std::string& key, const std::string& item) {
    const auto it = object.find(key);
    if (it == object.end()) throw EditError(item + ": " + key + " is missing");
    return *it;
}

struct ImportedValues {
    NewItems Items;
    HeaderValues Header;
    AreaBlocks Blocks;
};

// The keys of the area's records after "sprites", in the order they are written.
constexpr RecordKind AreaKeyKinds[] = {
    RecordKind::Settings,   RecordKind::Camera,       RecordKind::Background, RecordKind::TilesetScreen,
    RecordKind::Foreground, RecordKind::Entrance,     RecordKind::View,       RecordKind::Zone,
    RecordKind::Path,       RecordKind::ProgressPath, RecordKind::SpriteSet};

bool IsPathKind(RecordKind kind) {
    return kind == RecordKind::Path || kind == RecordKind::ProgressPath;
}

// The JSON of the area's records of one key, or nothing when the header does not hold them (no
// consistent block table, or no settings record).
std::optional<ordered_json> AreaKeyJson(const AreaHeader& header, RecordKind kind) {
    if (!HoldsAreaRecords(header)) return std::nullopt;
    const std::size_t count = AreaRecordCount(header, kind);
    if (kind == RecordKind::Settings) {
        if (count == 0) return std::nullopt;
        return RecordJson(AreaRecord(header, kind, 0), kind);
    }
    ordered_json records = ordered_json::array();
    for (std::size_t n = 0; n < count; ++n) {
        records.push_back(IsPathKind(kind) ? PathJson(header, kind, n)
                                           : RecordJson(AreaRecord(header, kind, n), kind));
    }
    return records;
}

// The blocks the document gives that differ from what the header holds: a key whose value is
// what export writes leaves its blocks as they are, so that an unchanged file changes no byte
// even of paths whose nodes the node block does not hold in path order.
AreaBlocks ReadAreaBlocks(const AreaHeader& header, const ordered_json& document) {
    AreaBlocks blocks;
    for (const RecordKind kind : AreaKeyKinds) {
        const std::string key(LayoutOf(kind).JsonKey);
        const auto it = document.find(key);
        if (it == document.end()) continue;
        if (const std::optional<ordered_json> held = AreaKeyJson(header, kind); held && *held == *it)
            continue;
        if (kind == RecordKind::Settings) {
            blocks.Settings = RecordValuesFromJson(*it, kind, key);
            continue;
        }
        if (!it->is_array()) throw EditError(key + " must be an array, not " + JsonValueText(*it));
        if (IsPathKind(kind)) {
            auto& paths = (kind == RecordKind::Path ? blocks.Paths : blocks.ProgressPaths).emplace();
            for (std::size_t n = 0; n < it->size(); ++n)
                paths.push_back(PathValuesFromJson(
                    (*it)[n], kind, key + "[" + DecimalText(static_cast<std::int64_t>(n)) + "]"));
            continue;
        }
        auto& records = blocks.Records[static_cast<std::size_t>(kind)].emplace();
        for (std::size_t n = 0; n < it->size(); ++n)
            records.push_back(RecordValuesFromJson(
                (*it)[n], kind, key + "[" + DecimalText(static_cast<std::int64_t>(n)) + "]"));
    }
    return blocks;
}

// Every check, before anything in the level changes.
ImportedValues ReadValues(const Level& level, const ordered_json& document) {
    if (!document.is_object()) {
        throw EditError("the file must hold a JSON object like the one dump prints, not " +
                        JsonValueText(document));
    }
    ImportedValues values;

    const ordered_json& header = Member(document, "header", "the file");
    if (!header.is_object()) throw EditError("header must be an object, not " + JsonValueText(header));
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        const HeaderFieldDef& def = HeaderFieldDefs[i];
        const std::string key(def.Key);
        const ordered_json& value = Member(header, key, "header");
        const bool isPresent = ReadHeaderField(level.HeaderBytes, def.Field).has_value();
        if (!isPresent) {
            if (!value.is_null()) {
                throw EditError("header: " + key +
                                " must be null, since the level's header is too short to hold it, not " +
                                JsonValueText(value));
            }
            continue;
        }
        if (!value.is_number())
            throw EditError("header: " + key + " must be a number, not " + JsonValueText(value));
        // A field given as the header holds it is not written: the area's records the file gives
        // may hold its copies (the start entrance's position, the settings' time limit), and they
        // then say what the field becomes.
        if (value.get<double>() != *ReadHeaderField(level.HeaderBytes, def.Field))
            values.Header[i] = value.get<double>();
    }

    // An import names every item the level is to keep: a missing array is a fault, not "none".
    for (const char* key : {"objects", "sprites"}) {
        const ordered_json& array = Member(document, key, "the file");
        if (!array.is_array())
            throw EditError(std::string(key) + " must be an array, not " + JsonValueText(array));
    }
    values.Items = ItemsFromJson(document);
    values.Blocks = ReadAreaBlocks(level.HeaderBytes, document);
    return values;
}

}  // namespace

ordered_json LevelToJson(const Level& level, const Rom& rom, const Definitions& defs) {
    ordered_json json;
    json["level"] = level.LevelName;
    json["objectFile"] = FileJson(rom, level.ObjectFileIndex);
    json["headerFile"] = FileJson(rom, level.HeaderFileIndex);
    json["spriteBlockOffset"] = level.HeaderBytes.SpriteBlockOffset();

    ordered_json header = ordered_json::object();
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        const auto shown = ReadHeaderField(level.HeaderBytes, def.Field);
        header[std::string(def.Key)] = shown ? NumberJson(*shown) : ordered_json();
    }
    json["header"] = std::move(header);

    const auto all = [](std::size_t count) {
        std::vector<std::int16_t> numbers;
        for (std::size_t n = 1; n <= count; ++n) numbers.push_back(static_cast<std::int16_t>(n));
        return numbers;
    };
    json["objects"] = ItemsJson(level, defs, ItemKind::Object, all(level.LevelObjects.size()));
    json["sprites"] = ItemsJson(level, defs, ItemKind::Sprite, all(level.LevelSprites.size()));
    for (const RecordKind kind : AreaKeyKinds) {
        if (std::optional<ordered_json> records = AreaKeyJson(level.HeaderBytes, kind))
            json[std::string(LayoutOf(kind).JsonKey)] = std::move(*records);
    }
    return json;
}

std::string JsonText(const ordered_json& json) {
    return json.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

namespace {

// The edits that make a table of `count` items hold the `wanted` values: the items up to the smaller
// count edited in place, then the extra ones added or the surplus removed.
template <typename Values, typename EditInPlace>
void AddTableEdits(std::vector<std::function<LevelEdit(const Level&)>>& edits, const Definitions& defs,
                   ItemKind items, std::int16_t count, const std::vector<Values>& wanted,
                   EditInPlace editInPlace) {
    const auto have = static_cast<std::size_t>(std::max<std::int16_t>(count, 0));
    for (std::size_t n = 0; n < std::min(have, wanted.size()); ++n) {
        edits.emplace_back([&wanted, editInPlace, n](const Level& level) {
            return editInPlace(level, static_cast<std::int16_t>(n + 1), wanted[n]);
        });
    }
    if (wanted.size() > have) {
        edits.emplace_back([&defs, &wanted, have](const Level& level) {
            NewItems extra;
            std::vector<Values>* into = nullptr;
            if constexpr (std::is_same_v<Values, ObjectValues>) {
                into = &extra.Objects;
            } else {
                into = &extra.Sprites;
            }
            into->assign(wanted.begin() + static_cast<std::ptrdiff_t>(have), wanted.end());
            return MakeAddEdit(level, defs, extra, EditKind::Import);
        });
    } else if (wanted.size() < have) {
        std::vector<std::int16_t> surplus;
        for (std::size_t n = wanted.size() + 1; n <= have; ++n)
            surplus.push_back(static_cast<std::int16_t>(n));
        edits.emplace_back([items, surplus](const Level& level) {
            return MakeDeleteEdit(level, items, surplus, EditKind::Import);
        });
    }
}

}  // namespace

void ApplyLevelJson(LevelDocument& document, const ordered_json& json) {
    const Level& current = document.TheLevel();
    const ImportedValues values = ReadValues(current, json);
    std::vector<std::function<LevelEdit(const Level&)>> edits;
    const Definitions& defs = document.Defs();
    AddTableEdits(edits, defs, ItemKind::Object, static_cast<std::int16_t>(current.LevelObjects.size()),
                  values.Items.Objects,
                  [&defs](const Level& l, std::int16_t number, const ObjectValues& object) {
                      return MakeObjectEdit(l, defs, number, object, PositionRange::Stored);
                  });
    AddTableEdits(edits, defs, ItemKind::Sprite, static_cast<std::int16_t>(current.LevelSprites.size()),
                  values.Items.Sprites, [](const Level& l, std::int16_t number, const SpriteValues& sprite) {
                      return MakeSpriteEdit(l, number, sprite, PositionRange::Stored);
                  });
    // The area's blocks before the header fields: a field the file changes is written last, into
    // the records as the blocks left them.
    if (!values.Blocks.IsEmpty()) {
        edits.emplace_back(
            [&values](const Level& level) { return MakeAreaBlocksEdit(level, values.Blocks); });
    }
    edits.emplace_back([&values](const Level& level) { return MakeHeaderEdit(level, values.Header); });
    document.ApplyAsOneStep(edits, EditKind::Import);
}

}  // namespace tessary
