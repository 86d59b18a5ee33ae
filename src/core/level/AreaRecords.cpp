// The header blocks' record layouts, and reading and writing their fields.
#include "core/level/AreaRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

using enum FieldType;

// Masks apply to the 16-bit value once its two bytes are joined low byte first, so 0x20 is a bit
// of the record's byte 2, not byte 3.
constexpr NamedBit SettingsFlagBits[] = {
    {0x01, "Start small"},
    {0x02, "Small physics"},
    {0x20, "Wrap around"},
};

constexpr NamedBit EntranceFlagBits[] = {
    {EntranceBottomScreen, "Bottom screen"},
    {EntranceConnectedPipe, "Connected pipe"},
    {EntranceFade, "Fade"},
    {EntranceExitOnly, "Exit only"},
};

// Both directions search this table: ValueName takes the first entry with a value,
// EntranceTypeOfName the first with a name. Values and names must therefore stay unique, and
// values must fit the one byte the type field has.
constexpr NamedValue EntranceTypes[] = {
    {0, "normal"},
    {1, "normal (overridden)"},
    {2, "door"},
    {3, "pipe up"},
    {4, "pipe down"},
    {5, "pipe left"},
    {6, "pipe right"},
    {7, "falling"},
    {8, "ground pound"},
    {9, "sliding"},
    {10, "swimming"},
    {11, "normal (transit)"},
    {12, "door (transit)"},
    {13, "versus pipe"},
    {14, "invisible door (silent)"},
    {15, "invisible door"},
    {16, "mini pipe up"},
    {17, "mini pipe down"},
    {18, "mini pipe left"},
    {19, "mini pipe right"},
    {20, "jumping"},
    {21, "vine"},
};

// Leaves Bits and Names empty, which makes a plain number. With a count above 1 the offset is that
// of the first element: "backgrounds" at 6 with three U16 values has them at 6, 8 and 10.
constexpr RecordField Field(std::string_view key, std::string_view label, std::uint8_t offset, FieldType type,
                            std::uint8_t count = 1) {
    RecordField field;
    field.Key = key;
    field.Label = label;
    field.Offset = offset;
    field.Type = type;
    field.Count = count;
    return field;
}

// The field keeps only a span of the bits, so the table passed in must outlive it; the tables here
// are namespace constants and do.
constexpr RecordField Flags(std::string_view key, std::string_view label, std::uint8_t offset, FieldType type,
                            std::span<const NamedBit> bits) {
    RecordField field = Field(key, label, offset, type);
    field.Bits = bits;
    return field;
}

constexpr RecordField Named(std::string_view key, std::string_view label, std::uint8_t offset, FieldType type,
                            std::span<const NamedValue> names) {
    RecordField field = Field(key, label, offset, type);
    field.Names = names;
    return field;
}

// These fields cover the 32 bytes without a gap, so a settings record has no "other" bytes.
constexpr RecordField SettingsFields[] = {
    Field("startEntrance", "Start entrance", 0, U8),   Field("midwayEntrance", "Midway entrance", 1, U8),
    Flags("flags", "Flags", 2, U16, SettingsFlagBits), Field("timeLimit", "Time limit", 4, U16),
    Field("backgrounds", "Background", 6, U16, 3),     Field("tilesets", "Tileset", 12, U16, 3),
    Field("foregrounds", "Foreground", 18, U16, 3),    Field("events", "Events", 24, U16),
    Field("soundGroup", "Sound group", 26, U16),       Field("spritePriority", "Sprite priority", 28, U16),
    Field("dropChance", "Drop chance", 30, U16),
};

// Ends at byte 19 of a 24-byte record; bytes 20 to 23 have no field and travel as "other" bytes.
constexpr RecordField CameraFields[] = {
    Field("top", "Top", 0, S32),    Field("bottom", "Bottom", 4, S32),
    Field("top2", "Top 2", 8, S32), Field("bottom2", "Bottom 2", 12, S32),
    Field("id", "ID", 16, U16),     Field("scroll", "Scroll", 18, U16),
};

// Shared by the background, tileset screen and foreground layouts, so a change here alters the
// three kinds together. Only the first 6 of 20 bytes are named; the remaining 14 are "other"
// bytes.
constexpr RecordField LayerFields[] = {
    Field("id", "ID", 0, U16),
    Field("layout", "Layout", 2, U16),
    Field("palette", "Palette", 4, U16),
};

// Bytes 16 and 17 lie between the flags and the view ID without a field, so they are the two
// "other" bytes of an entrance. Naming one of them changes OtherByteCount, and WriteOtherBytes
// then refuses byte lists of the former length.
constexpr RecordField EntranceFields[] = {
    Field("x", "X position", 0, U16),
    Field("y", "Y position", 2, U16),
    Field("cameraX", "Camera X", 4, U16),
    Field("cameraY", "Camera Y", 6, U16),
    Field("id", "ID", 8, U8),
    Field("destArea", "Destination area", 9, U8),
    Field("destIndex", "Destination index", 10, U8),
    Field("destGroup", "Destination group", 11, U8),
    Field("destEntrance", "Destination entrance", 12, U8),
    Field("zoom", "Camera zoom", 13, U8),
    Named("type", "Type", 14, U8, EntranceTypes),
    Flags("flags", "Flags", 15, U8, EntranceFlagBits),
    Field("viewId", "View ID", 18, U8),
    Field("mapNode", "Map node", 19, U8),
};

// The fields from x to id must keep the same offsets and types as in ZoneFields, because
// DecodeRectangle reads views through the zone layout. Bytes 11 to 13 are unnamed.
constexpr RecordField ViewFields[] = {
    Field("x", "X position", 0, U16),
    Field("y", "Y position", 2, U16),
    Field("width", "Width", 4, U16),
    Field("height", "Height", 6, U16),
    Field("id", "ID", 8, U8),
    Field("cameraId", "Camera ID", 9, U8),
    Field("music", "Music", 10, U8),
    Field("light", "Light", 14, U8),
    Field("progressPathId", "Progress path ID", 15, U8),
};

constexpr RecordField ZoneFields[] = {
    Field("x", "X position", 0, U16),  Field("y", "Y position", 2, U16), Field("width", "Width", 4, U16),
    Field("height", "Height", 6, U16), Field("id", "ID", 8, U8),
};

// Used for both kinds of path, which lets DecodePath read either through the Path layout. Bytes 1,
// 6 and 7 are unnamed.
constexpr RecordField PathFields[] = {
    Field("id", "ID", 0, U8),
    Field("firstNode", "First node", 2, U16),
    Field("nodeCount", "Node count", 4, U16),
};

// Positions are signed here, unlike those of entrances, views and zones, so a node can have
// negative coordinates. The fields fill the 16 bytes completely.
constexpr RecordField NodeFields[] = {
    Field("x", "X position", 0, S16),  Field("y", "Y position", 2, S16),
    Field("speed", "Speed", 4, Fixed), Field("acceleration", "Acceleration", 8, Fixed),
    Field("delay", "Delay", 12, U16),  Field("flags", "Flags", 14, U16),
};

// In RecordKind order.
constexpr RecordLayout Layouts[] = {
    {RecordKind::Settings, "Area settings", "settings", 0, 0x20, SettingsFields},
    {RecordKind::Camera, "Camera", "cameras", 1, 0x18, CameraFields},
    {RecordKind::Background, "Background", "backgrounds", 2, 0x14, LayerFields},
    {RecordKind::TilesetScreen, "Tileset screen", "tilesetScreens", 3, 0x14, LayerFields},
    {RecordKind::Foreground, "Foreground", "foregrounds", 4, 0x14, LayerFields},
    {RecordKind::Entrance, "Entrance", "entrances", 5, 0x14, EntranceFields},
    {RecordKind::View, "View", "views", 7, 0x10, ViewFields},
    {RecordKind::Zone, "Zone", "zones", 8, 0x0C, ZoneFields},
    {RecordKind::ProgressPath, "Progress path", "progressPaths", 9, 8, PathFields},
    {RecordKind::Path, "Path", "paths", 10, 8, PathFields},
    {RecordKind::PathNode, "Path node", "pathNodes", 11, 0x10, NodeFields},
    {RecordKind::ProgressPathNode, "Progress path node", "progressPathNodes", 12, 0x10, NodeFields},
    {RecordKind::SpriteSet, "Sprite set", "spriteSets", 13, 0x10, {}},
};

// A power of two, so scaling a stored integer up or down loses no precision in a double.
constexpr double FixedScale = 4096.0;

// Whether byte `offset` of a `kind` record is named by a field.
bool IsNamedByte(RecordKind kind, std::size_t offset) {
    // Size() spans an array's elements, so bytes 6 to 11 of a settings record all count as
    // "backgrounds". For an entrance, byte 15 is named by the flags, while 16 matches no field and
    // gives false.
    for (const RecordField& field : LayoutOf(kind).Fields) {
        if (offset >= field.Offset && offset < field.Offset + field.Size()) return true;
    }
    return false;
}

}  // namespace

std::size_t RecordField::ElementSize() const {
    switch (Type) {
        case U8:
            return 1;
        case U16:
        case S16:
            return 2;
        case S32:
        case Fixed:
            return 4;
    }
    // Reached only by a Type value outside the enumerators; one byte keeps the size from being
    // zero.
    return 1;
}

// The kind's number is used directly as the index, with no search and no bounds check, so the
// table must have one row per kind in enum order. The index is not the block number: View is row 6
// but lies in block 7, since no kind uses block 6.
const RecordLayout& LayoutOf(RecordKind kind) {
    return Layouts[static_cast<std::size_t>(kind)];
}

// Matches the key exactly, including case. The pointer refers into the constant layout tables, so
// it stays valid for the whole run and must not be freed. A sprite set has no fields, so any key
// gives nullptr there.
const RecordField* FindField(RecordKind kind, std::string_view key) {
    for (const RecordField& field : LayoutOf(kind).Fields) {
        if (field.Key == key) return &field;
    }
    return nullptr;
}

std::optional<RecordKind> RecordKindOf(ItemKind kind) {
    switch (kind) {
        case ItemKind::Entrance:
            return RecordKind::Entrance;
        case ItemKind::View:
            return RecordKind::View;
        case ItemKind::Zone:
            return RecordKind::Zone;
        case ItemKind::PathNode:
            return RecordKind::PathNode;
        case ItemKind::ProgressPathNode:
            return RecordKind::ProgressPathNode;
        // Listed by name rather than left to a default, so that compilers can warn when a new item
        // kind is not handled here.
        case ItemKind::Object:
        case ItemKind::Sprite:
            break;
    }
    return std::nullopt;
}

std::optional<ItemKind> ItemKindOf(RecordKind kind) {
    switch (kind) {
        case RecordKind::Entrance:
            return ItemKind::Entrance;
        case RecordKind::View:
            return ItemKind::View;
        case RecordKind::Zone:
            return ItemKind::Zone;
        case RecordKind::PathNode:
            return ItemKind::PathNode;
        case RecordKind::ProgressPathNode:
            return ItemKind::ProgressPathNode;
        default:
            break;
    }
    return std::nullopt;
}

// Any kind other than ProgressPath yields PathNode, even one that is no path, so the caller must
// pass a path kind.
RecordKind NodeKindOf(RecordKind pathKind) {
    return pathKind == RecordKind::ProgressPath ? RecordKind::ProgressPathNode : RecordKind::PathNode;
}

// The inverse of NodeKindOf for the two node kinds; anything that is not ProgressPathNode falls to
// Path.
RecordKind PathKindOf(RecordKind nodeKind) {
    return nodeKind == RecordKind::ProgressPathNode ? RecordKind::ProgressPath : RecordKind::Path;
}

std::int64_t StoredMin(const RecordField& field) {
    switch (field.Type) {
        case U8:
        case U16:
            return 0;
        case S16:
            return -32768;
        case S32:
        case Fixed:
            return -2147483648LL;
    }
    return 0;
}

// For Fixed this bounds the stored integer, not the shown number: 2147483647 is shown as
// 524287.999755859375.
std::int64_t StoredMax(const RecordField& field) {
    switch (field.Type) {
        case U8:
            return 255;
        case U16:
            return 65535;
        case S16:
            return 32767;
        case S32:
        case Fixed:
            return 2147483647LL;
    }
    return 0;
}

// A stored 6144 in a Fixed field is shown as 1.5, and -2048 as -0.5; other types only change to
// double.
double ShownValue(const RecordField& field, std::int64_t stored) {
    return field.Type == Fixed ? static_cast<double>(stored) / FixedScale : static_cast<double>(stored);
}

// Nothing is rounded or clamped. For a Fixed field 1.5 becomes 6144, while 0.0001 scales to about
// 0.41 and is refused. For a U8 field, 255 passes and 256 does not.
std::optional<std::int64_t> StoredValue(const RecordField& field, double value) {
    const double scaled = field.Type == Fixed ? value * FixedScale : value;
    // Written so that NaN fails the test as well.
    if (!(std::trunc(scaled) == scaled && scaled >= static_cast<double>(StoredMin(field)) &&
          scaled <= static_cast<double>(StoredMax(field)))) {
        return std::nullopt;
    }
    // The range test has to come first: converting a double that the integer type cannot hold is
    // undefined behaviour. Infinity passes the whole-number test but fails the range test.
    return static_cast<std::int64_t>(scaled);
}

std::string ShownValueText(const RecordField& field, std::int64_t stored) {
    if (field.Type != Fixed) return DecimalText(stored);
    // The shortest text that reads back as the same double; x / 4096 is exact in a double.
    const double value = ShownValue(field, stored);
    // The shortest form of a double needs far fewer than 64 characters, so the buffer cannot run
    // out. to_chars writes no terminating zero, which is why the string's end is taken from
    // result.ptr.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Fields without a name table have an empty Names, so the loop does not run and the result is
// nothing.
std::optional<std::string_view> ValueName(const RecordField& field, std::int64_t stored) {
    for (const NamedValue& named : field.Names) {
        if (named.Value == stored) return named.Name;
    }
    return std::nullopt;
}

// Returns the stored integer, so Fixed values are still unscaled and need ShownValue for display.
// The width and sign come from the field's type.
std::int64_t ReadField(std::span<const std::uint8_t> record, const RecordField& field, std::size_t element) {
    const std::size_t at = field.Offset + element * field.ElementSize();
    // Checked before a pointer into the record is formed. The second half catches a record that is
    // too short: element 2 of "backgrounds" starts at 10 and needs at least 12 bytes.
    if (element >= field.Count || at + field.ElementSize() > record.size()) {
        throw std::out_of_range("record field outside the record");
    }
    const std::uint8_t* p = record.data() + at;
    switch (field.Type) {
        case U8:
            return p[0];
        case U16:
            return p[0] | (p[1] << 8);
        case S16:
            // Going through the 16-bit signed type restores the sign: bytes F0 FF join to 65520
            // and come out as -16.
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        case S32:
        case Fixed:
            // Each byte is widened to unsigned before shifting, because a byte of 0x80 or more
            // shifted by 24 would not fit a signed int. The final cast then restores the sign.
            return static_cast<std::int32_t>(
                static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    }
    return 0;
}

// Only the element's own bytes change. The value's range is not tested here: 300 written to a U8
// field would be stored as 44, so values from users should go through StoredValue first.
void WriteField(std::span<std::uint8_t> record, const RecordField& field, std::int64_t stored,
                std::size_t element) {
    const std::size_t size = field.ElementSize();
    const std::size_t at = field.Offset + element * size;
    if (element >= field.Count || at + size > record.size()) {
        throw std::out_of_range("record field outside the record");
    }
    // Conversion to unsigned gives the two's complement pattern, so signed and unsigned types
    // share one loop. For an S16, -16 is written as F0 then FF, which ReadField turns back into
    // -16.
    const auto pattern = static_cast<std::uint64_t>(stored);
    for (std::size_t i = 0; i < size; ++i) record[at + i] = static_cast<std::uint8_t>(pattern >> (8 * i));
}

// Looks the key up on each call and then uses the overload above. An unknown key throws the same
// exception type as a field that does not fit the record.
std::int64_t ReadField(std::span<const std::uint8_t> record, RecordKind kind, std::string_view key,
                       std::size_t element) {
    const RecordField* field = FindField(kind, key);
    if (field == nullptr) throw std::out_of_range("no such record field");
    return ReadField(record, *field, element);
}

// Computed from the layout alone: an entrance gives 2, a zone 3, and a sprite set, which has no
// fields, its full 16.
std::size_t OtherByteCount(RecordKind kind) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < LayoutOf(kind).Size; ++i) count += IsNamedByte(kind, i) ? 0 : 1;
    return count;
}

std::vector<std::uint8_t> OtherBytes(std::span<const std::uint8_t> record, RecordKind kind) {
    std::vector<std::uint8_t> other;
    // A record shorter than its layout is read only as far as it goes rather than refused. The
    // result can then be shorter than OtherByteCount, and WriteOtherBytes would reject it.
    const std::size_t size = std::min(LayoutOf(kind).Size, record.size());
    for (std::size_t i = 0; i < size; ++i) {
        if (!IsNamedByte(kind, i)) other.push_back(record[i]);
    }
    return other;
}

// Walks the record in the same ascending order as OtherBytes, so the two undo each other. Named
// bytes, and any bytes past the layout's size, are left alone.
void WriteOtherBytes(std::span<std::uint8_t> record, RecordKind kind, std::span<const std::uint8_t> other) {
    // Both lengths are checked before the first write, so a failure leaves the record unchanged.
    // The exact match also keeps `next` inside `other` below.
    if (other.size() != OtherByteCount(kind) || record.size() < LayoutOf(kind).Size) {
        throw std::out_of_range("other bytes of the wrong length");
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < LayoutOf(kind).Size; ++i) {
        if (!IsNamedByte(kind, i)) record[i] = other[next++];
    }
}

// Returns the first fault found, the table's own before those of single entries. The offset is
// tested whatever the block's size, so an empty block that starts inside the table is a fault too.
// Entries are numbered from 0 in the message.
std::optional<std::string> AreaRecordsFault(const AreaHeader& header) {
    if (std::optional<std::string> fault = header.TableFault()) return fault;
    for (std::size_t k = 0; k < HeaderBlockCount; ++k) {
        const HeaderBlock block = header.Block(k);
        if (block.Offset < HeaderBlockTableSize) {
            return "entry " + DecimalText(static_cast<std::int64_t>(k)) + " starts at 0x" +
                   ZeroPadHex(static_cast<std::int32_t>(block.Offset), 4) + ", inside the block table";
        }
    }
    return std::nullopt;
}

bool HoldsAreaRecords(const AreaHeader& header) {
    return !AreaRecordsFault(header);
}

// An unreadable table looks the same here as a block with no records; AreaRecordsFault tells the
// two apart. Code that loops up to this count never reaches the throw in AreaRecord for a bad
// table.
std::size_t AreaRecordCount(const AreaHeader& header, RecordKind kind) {
    if (!HoldsAreaRecords(header)) return 0;
    const RecordLayout& layout = LayoutOf(kind);
    return header.RecordCount(layout.Block, layout.Size);
}

std::span<const std::uint8_t> AreaRecord(const AreaHeader& header, RecordKind kind, std::size_t index) {
    const RecordLayout& layout = LayoutOf(kind);
    // The same table AreaRecordCount reads through: none of an inconsistent one's blocks.
    if (!HoldsAreaRecords(header)) throw std::out_of_range("The header holds no area records to read");
    return header.Record(layout.Block, index, layout.Size);
}

// Keeps only some of the fields; camera position, zoom and map node have to be read with
// ReadField. The narrowing casts lose nothing, as those fields are U8. A record that ends before
// byte 18, the view ID, throws.
AreaEntrance DecodeEntrance(std::span<const std::uint8_t> record) {
    const auto get = [&](std::string_view key) { return ReadField(record, RecordKind::Entrance, key); };
    AreaEntrance entrance;
    entrance.X = static_cast<std::int32_t>(get("x"));
    entrance.Y = static_cast<std::int32_t>(get("y"));
    entrance.Id = static_cast<std::uint8_t>(get("id"));
    entrance.DestArea = static_cast<std::uint8_t>(get("destArea"));
    entrance.DestIndex = static_cast<std::uint8_t>(get("destIndex"));
    entrance.DestGroup = static_cast<std::uint8_t>(get("destGroup"));
    entrance.DestEntrance = static_cast<std::uint8_t>(get("destEntrance"));
    entrance.Type = static_cast<std::uint8_t>(get("type"));
    entrance.Flags = static_cast<std::uint8_t>(get("flags"));
    entrance.ViewId = static_cast<std::uint8_t>(get("viewId"));
    return entrance;
}

AreaRectangle DecodeRectangle(std::span<const std::uint8_t> record) {
    // Views and zones share the first nine bytes' layout.
    const auto get = [&](std::string_view key) { return ReadField(record, RecordKind::Zone, key); };
    // The order must follow the members of AreaRectangle, since the braces fill them by position.
    return {static_cast<std::int32_t>(get("x")), static_cast<std::int32_t>(get("y")),
            static_cast<std::int32_t>(get("width")), static_cast<std::int32_t>(get("height")),
            static_cast<std::uint8_t>(get("id"))};
}

// Reads through the Path layout for progress paths as well, which works because both kinds use
// PathFields. Giving one of them its own table would require passing the kind in.
AreaPath DecodePath(std::span<const std::uint8_t> record) {
    const auto get = [&](std::string_view key) { return ReadField(record, RecordKind::Path, key); };
    return {static_cast<std::uint8_t>(get("id")), static_cast<std::uint16_t>(get("firstNode")),
            static_cast<std::uint16_t>(get("nodeCount"))};
}

// As with DecodePath, one layout serves both node kinds because they share NodeFields. Speed,
// acceleration, delay and flags are not carried over.
AreaPathNode DecodePathNode(std::span<const std::uint8_t> record) {
    return {static_cast<std::int32_t>(ReadField(record, RecordKind::PathNode, "x")),
            static_cast<std::int32_t>(ReadField(record, RecordKind::PathNode, "y"))};
}

std::string EntranceTypeText(std::int64_t type) {
    // The lookup result is dereferenced without a test, so the entrance layout must keep a field
    // with the key "type". Type 3 gives "pipe up"; 30 has no name and gives its digits.
    const std::optional<std::string_view> name = ValueName(*FindField(RecordKind::Entrance, "type"), type);
    return name ? std::string(*name) : DecimalText(type);
}

// Needs the exact name, so "pipe up" gives 3 but "Pipe up" gives nothing. Number text that
// EntranceTypeText produces for an unnamed type is not accepted either; a caller has to parse that
// itself.
std::optional<std::uint8_t> EntranceTypeOfName(std::string_view name) {
    for (const NamedValue& named : EntranceTypes) {
        if (named.Name == name) return static_cast<std::uint8_t>(named.Value);
    }
    return std::nullopt;
}

}  // namespace tessary
