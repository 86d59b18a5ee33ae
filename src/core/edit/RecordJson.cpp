// Writing and reading the area's records as JSON: the one writer and the one reader of records for
// the clipboard and the command line.
#include "core/edit/RecordJson.h"

#include <cmath>
#include <stdexcept>

#include "core/edit/ItemJson.h"
#include "core/rom/Codecs.h"

namespace tessary {

using nlohmann::ordered_json;

namespace {

// The first-node and node-count fields of a path: its "nodes" say them, so they are neither
// written nor read.
bool IsPathNodeField(RecordKind kind, std::string_view key) {
    return (kind == RecordKind::Path || kind == RecordKind::ProgressPath) &&
           (key == "firstNode" || key == "nodeCount");
}

// The name is tried first, so a stored value that has one is written as text even in a number
// field; FieldNumber therefore accepts both forms. Of the rest, only Fixed fields pass through
// ShownValue.
ordered_json ValueJson(const RecordField& field, std::int64_t stored) {
    if (const std::optional<std::string_view> name = ValueName(field, stored)) return std::string(*name);
    if (field.Type != FieldType::Fixed) return stored;
    // Whole values are written without a fraction (2, not 2.0); x / 4096 is exact in a double.
    const double shown = ShownValue(field, stored);
    if (std::trunc(shown) == shown) return static_cast<std::int64_t>(shown);
    // A stored 6144 comes out here as 1.5, while 8192 has already left above as the integer 2.
    return shown;
}

// Sample text for HexMember's message, cut at four pairs: a count of 2 gives "00 0A", a count of 6
// gives "00 0A FF 10 ...".
std::string HexExample(std::size_t count) {
    static constexpr const char* Example[] = {"00", "0A", "FF", "10"};
    std::string text;
    for (std::size_t i = 0; i < std::min<std::size_t>(count, 4); ++i) {
        if (!text.empty()) text.push_back(' ');
        text += Example[i];
    }
    return text + (count > 4 ? " ..." : "");
}

std::vector<std::uint8_t> HexMember(const ordered_json& value, std::size_t count, const std::string& what) {
    // A value that is no string and a string that does not parse both end as nullopt, so one
    // message serves both.
    const auto bytes = value.is_string() ? ParseHexBytes(value.get<std::string>(), count) : std::nullopt;
    if (!bytes) {
        throw EditError(what + " must be " + DecimalText(static_cast<std::int64_t>(count)) + " hex pair" +
                        (count == 1 ? "" : "s") + " like \"" + HexExample(count) + "\", not " +
                        JsonValueText(value));
    }
    return *bytes;
}

// A number, or for a field of named values the name of one.
double FieldNumber(const RecordField& field, const ordered_json& value, const std::string& what) {
    // Numbers are taken for named fields too, because ValueJson writes a value without a name as a
    // plain number.
    if (value.is_number()) return value.get<double>();
    if (!field.Names.empty() && value.is_string()) {
        const std::string name = value.get<std::string>();
        for (const NamedValue& named : field.Names) {
            // The comparison is exact, so a name in other letter case is refused below.
            if (named.Name == name) return static_cast<double>(named.Value);
        }
    }
    if (!field.Names.empty()) {
        throw EditError(what + " must be a number or the name of one (\"" + std::string(field.Names[0].Name) +
                        "\"), not " + JsonValueText(value));
    }
    throw EditError(what + " must be a number, not " + JsonValueText(value));
}

}  // namespace

ordered_json RecordJson(std::span<const std::uint8_t> record, RecordKind kind) {
    // A sprite set has no named fields to show, so the record is a bare hex string and not an
    // object.
    if (kind == RecordKind::SpriteSet) return HexBytesText(OtherBytes(record, kind));
    ordered_json json = ordered_json::object();
    for (const RecordField& field : LayoutOf(kind).Fields) {
        if (IsPathNodeField(kind, field.Key)) continue;
        const std::string key(field.Key);
        // The field's Count alone decides between a plain value and an array, and
        // RecordValuesFromJson expects the same shape by the same test.
        if (field.Count == 1) {
            json[key] = ValueJson(field, ReadField(record, field));
            continue;
        }
        ordered_json values = ordered_json::array();
        for (std::size_t e = 0; e < field.Count; ++e)
            values.push_back(ValueJson(field, ReadField(record, field, e)));
        json[key] = std::move(values);
    }
    // Left out when the fields cover the whole record; the reader accepts "other" under the same
    // condition.
    if (OtherByteCount(kind) > 0) json["other"] = HexBytesText(OtherBytes(record, kind));
    return json;
}

ordered_json PathJson(const AreaHeader& header, RecordKind pathKind, std::size_t index) {
    const std::span<const std::uint8_t> record = AreaRecord(header, pathKind, index);
    ordered_json json = RecordJson(record, pathKind);
    const AreaPath path = DecodePath(record);
    const RecordKind nodeKind = NodeKindOf(pathKind);
    // Only the nodes the node block holds: a path may claim more than there are.
    const std::size_t nodeCount = AreaRecordCount(header, nodeKind);
    ordered_json nodes = ordered_json::array();
    // With FirstNode 5, NodeCount 4 and a block of 7 nodes, nodes 5 and 6 are written. A FirstNode
    // at or past the block's end gives an empty array.
    for (std::size_t n = path.FirstNode; n < nodeCount && n < std::size_t{path.FirstNode} + path.NodeCount;
         ++n) {
        nodes.push_back(RecordJson(AreaRecord(header, nodeKind, n), nodeKind));
    }
    json["nodes"] = std::move(nodes);
    return json;
}

// Only the keys present add to the result, so a missing field is no error here. Faults are named
// by `place` followed by the key.
RecordValues RecordValuesFromJson(const ordered_json& value, RecordKind kind, const std::string& place) {
    RecordValues values;
    const RecordLayout& layout = LayoutOf(kind);
    if (kind == RecordKind::SpriteSet) {
        values.Other = HexMember(value, layout.Size, place);
        return values;
    }
    if (!value.is_object()) throw EditError(place + " must be an object, not " + JsonValueText(value));
    const bool isPath = kind == RecordKind::Path || kind == RecordKind::ProgressPath;
    for (const auto& [key, member] : value.items()) {
        const std::string what = place + ": " + key;
        // The caption is skipped for records of any kind, but "nodes" only for paths; elsewhere it
        // goes through the field lookup like any other key.
        if (key == "caption" || (isPath && key == "nodes"))
            continue;  // a label; a path's nodes are read apart
        if (key == "other" && OtherByteCount(kind) > 0) {
            values.Other = HexMember(member, OtherByteCount(kind), what);
            continue;
        }
        const RecordField* field = FindField(kind, key);
        if (field == nullptr) {
            // The key comes from the input and may hold bad UTF-8, on which a plain dump would
            // throw a JSON error; the replace handler keeps the fault an EditError.
            throw EditError(place + ": " +
                            ordered_json(key).dump(-1, ' ', false, ordered_json::error_handler_t::replace) +
                            " names no field of " + std::string(layout.Name) + " records");
        }
        // FindField knows these two fields, so they need a refusal of their own: a given value
        // could contradict the "nodes" array.
        if (IsPathNodeField(kind, key)) {
            throw EditError(what + " is not given: the path's nodes say it");
        }
        if (field->Count == 1) {
            values.Fields.push_back({key, 0, FieldNumber(*field, member, what)});
            continue;
        }
        // The array must give every element; a shorter one is refused and not taken as a partial
        // change.
        if (!member.is_array() || member.size() != field->Count) {
            throw EditError(what + " must be an array of " +
                            DecimalText(static_cast<std::int64_t>(field->Count)) + " numbers, not " +
                            JsonValueText(member));
        }
        // Each element becomes an entry of its own with its index, and a fault in the second one
        // is reported as "key[1]".
        for (std::size_t e = 0; e < field->Count; ++e) {
            values.Fields.push_back(
                {key, e,
                 FieldNumber(*field, member[e],
                             what + "[" + DecimalText(static_cast<std::int64_t>(e)) + "]")});
        }
    }
    return values;
}

PathValues PathValuesFromJson(const ordered_json& value, RecordKind pathKind, const std::string& place) {
    PathValues path;
    // This call skips "nodes" and refuses a value that is no object, so the lookup below works on
    // an object.
    path.Path = RecordValuesFromJson(value, pathKind, place);
    const auto nodes = value.find("nodes");
    // An empty array is accepted as a path without nodes, but the key itself must be there.
    if (nodes == value.end()) throw EditError(place + ": nodes is missing");
    if (!nodes->is_array()) throw EditError(place + ": nodes must be an array, not " + JsonValueText(*nodes));
    path.Nodes.reserve(nodes->size());
    for (std::size_t n = 0; n < nodes->size(); ++n) {
        path.Nodes.push_back(
            RecordValuesFromJson((*nodes)[n], NodeKindOf(pathKind),
                                 place + ".nodes[" + DecimalText(static_cast<std::int64_t>(n)) + "]"));
    }
    return path;
}

}  // namespace tessary
