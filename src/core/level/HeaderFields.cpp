// The map of the header editor's seven fields onto the area header file's bytes, and the
// checked reading and writing of those 16-bit fields.
#include "core/level/HeaderFields.h"

#include "core/rom/Codecs.h"

namespace tessary {

namespace {

constexpr std::size_t FieldSize = 2;
constexpr std::int32_t MaxStored = 65535;

bool HasRoomAt(std::size_t headerSize, std::size_t offset) {
    return offset <= headerSize && headerSize - offset >= FieldSize;
}

// The field's label as a user reads it in a message; the two start-position boxes share one label.
std::string FieldName(const HeaderFieldDef& def) {
    std::string name(def.Label);
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (def.Field == HeaderField::StartX) name += " (X)";
    if (def.Field == HeaderField::StartY) name += " (Y)";
    return name;
}

void WriteStoredValue(std::vector<std::uint8_t>& header, const HeaderFieldDef& def, std::int32_t stored) {
    const std::array<std::uint8_t, 2> bytes = IntToBytes(stored);
    for (std::size_t copy = 0; copy < def.WriteCount; ++copy) {
        const std::size_t offset = def.WriteOffsets[copy];
        // A copy the header is too short for is left out; half a field is never written.
        if (!HasRoomAt(header.size(), offset)) continue;
        header[offset] = bytes[0];
        header[offset + 1] = bytes[1];
    }
}

}  // namespace

// Offsets are byte positions within the area's header file; every field is 16-bit little-endian.
const std::array<HeaderFieldDef, 7> HeaderFieldDefs = {{
    {HeaderField::TimeLimit, "timeLimit", "Start time limit:", 116, {116, 0, 0}, 1, false},
    {HeaderField::StartX, "startX", "Mario's start position:", 228, {228, 0, 0}, 1, true},
    {HeaderField::StartY, "startY", "Mario's start position:", 230, {230, 0, 0}, 1, true},
    {HeaderField::Tileset, "tileset", "Tileset:", 124, {124, 192, 0}, 2, false},
    {HeaderField::BGFar, "bgFar", "BG (far):", 118, {118, 170, 172}, 3, false},
    {HeaderField::BGNear, "bgNear", "BG (near):", 130, {130, 210, 212}, 3, false},
    {HeaderField::SP, "sp", "S.P.", 242, {242, 0, 0}, 1, false},
}};

const HeaderFieldDef& GetHeaderFieldDef(HeaderField field) {
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        if (def.Field == field) return def;
    }
    throw std::invalid_argument("unknown header field");
}

std::optional<double> ReadHeaderField(std::span<const std::uint8_t> header, HeaderField field) {
    const HeaderFieldDef& def = GetHeaderFieldDef(field);
    if (!HasRoomAt(header.size(), def.ReadOffset)) return std::nullopt;
    const double value = BytesToInt(header.subspan(def.ReadOffset, FieldSize));
    return def.InSixteenths ? value / 16 : value;
}

std::int32_t StoredHeaderValue(HeaderField field, double shown) {
    const HeaderFieldDef& def = GetHeaderFieldDef(field);
    const double stored = RoundHalfEven(def.InSixteenths ? shown * 16 : shown);
    // Written so that NaN fails the test as well.
    if (!(stored >= 0 && stored <= MaxStored)) {
        const std::string highest = def.InSixteenths ? DecimalText(MaxStored / 16.0) : DecimalText(MaxStored);
        throw HeaderValueError(FieldName(def) + ": " + DecimalText(shown) +
                               " does not fit; the value must lie between 0 and " + highest);
    }
    return static_cast<std::int32_t>(stored);
}

void WriteHeaderField(std::vector<std::uint8_t>& header, HeaderField field, double shown) {
    WriteStoredValue(header, GetHeaderFieldDef(field), StoredHeaderValue(field, shown));
}

void WriteHeaderFields(std::vector<std::uint8_t>& header, const std::array<double, 7>& shown) {
    std::array<std::int32_t, 7> stored{};
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        stored[i] = StoredHeaderValue(HeaderFieldDefs[i].Field, shown[i]);
    }
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        WriteStoredValue(header, HeaderFieldDefs[i], stored[i]);
    }
}

}  // namespace tessary
