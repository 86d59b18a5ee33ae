// The records of the header file's blocks besides the sprites: the area's settings, cameras,
// background and tileset records, entrances, views, zones, paths, path nodes and sprite sets. Each
// kind's layout is a table of named fields (RecordLayout), the one place that says where a field
// lies; everything else (the edits, the JSON, the dialogs, the drawing and the checks) reads and
// writes records through it. Bytes no field names are a record's "other" bytes, kept as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/level/AreaHeader.h"
#include "core/level/LevelItems.h"

namespace tessary {

// The kinds of record, each the records of one block.
enum class RecordKind : std::uint8_t {
    Settings,          // block 0, one record
    Camera,            // block 1
    Background,        // block 2
    TilesetScreen,     // block 3
    Foreground,        // block 4
    Entrance,          // block 5
    View,              // block 7
    Zone,              // block 8
    ProgressPath,      // block 9
    Path,              // block 10
    PathNode,          // block 11: the movement paths' nodes
    ProgressPathNode,  // block 12: the progress paths' nodes
    SpriteSet,         // block 13, kept as bytes
};
inline constexpr std::size_t RecordKindCount = 13;
inline constexpr std::array<RecordKind, RecordKindCount> AllRecordKinds = {
    RecordKind::Settings,     RecordKind::Camera,   RecordKind::Background, RecordKind::TilesetScreen,
    RecordKind::Foreground,   RecordKind::Entrance, RecordKind::View,       RecordKind::Zone,
    RecordKind::ProgressPath, RecordKind::Path,     RecordKind::PathNode,   RecordKind::ProgressPathNode,
    RecordKind::SpriteSet};

// How a field's bytes hold its value (little-endian). Fixed is a signed 32-bit number with 12
// fraction bits (20.12 fixed point): its stored integer is the value × 4096.
enum class FieldType : std::uint8_t { U8, U16, S16, S32, Fixed };

// A named bit of a flags field; the bits not named are kept as they are.
struct NamedBit {
    std::uint32_t Mask = 0;
    std::string_view Label;  // "Start small"
};
// A named value of a field (the entrance types); other values are kept and shown as numbers.
struct NamedValue {
    std::int64_t Value = 0;
    std::string_view Name;  // "pipe up"
};

// One named field of a record.
struct RecordField {
    std::string_view Key;    // the JSON key: "cameraX"
    std::string_view Label;  // as messages and dialogs name it: "Camera X"
    std::uint8_t Offset = 0;
    FieldType Type = FieldType::U8;
    std::uint8_t Count = 1;             // more than 1: an array of values one after the other
    std::span<const NamedBit> Bits;     // named flag bits (the field is a set of flags)
    std::span<const NamedValue> Names;  // named values (the field is a type)

    std::size_t ElementSize() const;
    std::size_t Size() const { return ElementSize() * Count; }
};

// The layout of one kind of record.
struct RecordLayout {
    RecordKind Kind = RecordKind::Settings;
    std::string_view Name;     // as messages name one record: "Entrance", "Path node", "Area settings"
    std::string_view JsonKey;  // the key of the block's list (or object) in the JSON: "entrances"
    std::size_t Block = 0;     // the block table's entry
    std::size_t Size = 0;      // the record's size in bytes
    std::span<const RecordField> Fields;
};

const RecordLayout& LayoutOf(RecordKind kind);
// The field of `kind` with JSON key `key`, or nullptr.
const RecordField* FindField(RecordKind kind, std::string_view key);

// The record kind of an item kind's items (Entrance, View, Zone, PathNode, ProgressPathNode), or
// nothing for objects and sprites; and back.
std::optional<RecordKind> RecordKindOf(ItemKind kind);
std::optional<ItemKind> ItemKindOf(RecordKind kind);

// The two kinds of path and their nodes: the movement paths (block 10) have their nodes in block
// 11, the progress paths (block 9) theirs in block 12. The one place that pairs them.
RecordKind NodeKindOf(RecordKind pathKind);
RecordKind PathKindOf(RecordKind nodeKind);

// --- A field's values ---
// The stored integers a field holds: 0..255 for U8, -32768..32767 for S16, and so on (Fixed: the
// stored integer, the value × 4096).
std::int64_t StoredMin(const RecordField& field);
std::int64_t StoredMax(const RecordField& field);
// A stored integer as users see it (Fixed: divided by 4096, exactly) and back: nothing when `value`
// is no stored integer of the field (not whole, a Fixed value not a multiple of 1/4096, or out of
// range).
double ShownValue(const RecordField& field, std::int64_t stored);
std::optional<std::int64_t> StoredValue(const RecordField& field, double value);
// The value as text: a number, a Fixed one in the shortest decimals that read back exactly
// ("1.5", "0.000244140625").
std::string ShownValueText(const RecordField& field, std::int64_t stored);
// The name of a named value, or nothing.
std::optional<std::string_view> ValueName(const RecordField& field, std::int64_t stored);

// --- Reading and writing a record's bytes ---
// `record` holds the kind's whole record; `element` < field.Count.
std::int64_t ReadField(std::span<const std::uint8_t> record, const RecordField& field,
                       std::size_t element = 0);
// Writes the low bytes of `stored` (which the caller has checked: StoredMin..StoredMax).
void WriteField(std::span<std::uint8_t> record, const RecordField& field, std::int64_t stored,
                std::size_t element = 0);
// Reads the field with JSON key `key` (which the kind must have).
std::int64_t ReadField(std::span<const std::uint8_t> record, RecordKind kind, std::string_view key,
                       std::size_t element = 0);
// The bytes no field names, in record order, and writing them back (`other` of OtherByteCount).
std::size_t OtherByteCount(RecordKind kind);
std::vector<std::uint8_t> OtherBytes(std::span<const std::uint8_t> record, RecordKind kind);
void WriteOtherBytes(std::span<std::uint8_t> record, RecordKind kind, std::span<const std::uint8_t> other);

// --- The area's records ---
// How many whole records of `kind` the header holds (0 without a consistent block table: records
// are read only through a table every entry of which lies in the file), and record `index`
// (0-based; throws std::out_of_range beyond them).
std::size_t AreaRecordCount(const AreaHeader& header, RecordKind kind);
std::span<const std::uint8_t> AreaRecord(const AreaHeader& header, RecordKind kind, std::size_t index);
// Whether the header's records may be read at all: its block table is consistent (TableFault) and
// no entry starts inside the table (a table of zeros is no table of blocks, even of empty ones:
// records put into such a block would land in the table). AreaRecordsFault says why not.
bool HoldsAreaRecords(const AreaHeader& header);
std::optional<std::string> AreaRecordsFault(const AreaHeader& header);

// --- Decoded forms for drawing and checking ---
struct AreaEntrance {
    std::int32_t X = 0, Y = 0;  // pixels
    std::uint8_t Id = 0, DestArea = 0, DestIndex = 0, DestGroup = 0, DestEntrance = 0, Type = 0, Flags = 0,
                 ViewId = 0;
};
// A view or a zone: a rectangle in pixels.
struct AreaRectangle {
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;  // pixels
    std::uint8_t Id = 0;
};
struct AreaPath {
    std::uint8_t Id = 0;
    std::uint16_t FirstNode = 0, NodeCount = 0;
};
struct AreaPathNode {
    std::int32_t X = 0, Y = 0;  // pixels
};
AreaEntrance DecodeEntrance(std::span<const std::uint8_t> record);
AreaRectangle DecodeRectangle(std::span<const std::uint8_t> record);  // a view's or a zone's
AreaPath DecodePath(std::span<const std::uint8_t> record);            // either kind of path
AreaPathNode DecodePathNode(std::span<const std::uint8_t> record);    // either kind of node

// The entrance flag bits the program knows.
inline constexpr std::uint8_t EntranceBottomScreen = 0x01, EntranceConnectedPipe = 0x08, EntranceFade = 0x10,
                              EntranceExitOnly = 0x80;
// The entrance type's name ("pipe up"), or its number as text for a value without one.
std::string EntranceTypeText(std::int64_t type);
// The type a name stands for, or nothing.
std::optional<std::uint8_t> EntranceTypeOfName(std::string_view name);

// The pixels of a grid unit: positions and sizes of entrances, views, zones and nodes are pixels.
inline constexpr std::int32_t PixelsPerUnit = 16;

}  // namespace tessary
