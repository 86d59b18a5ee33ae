// The map of the header editor's seven fields onto the area header file's bytes, and the
// checked reading and writing of those 16-bit fields.
#include "core/level/HeaderFields.h"

#include "core/level/AreaHeader.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

constexpr std::int32_t MaxStored = 65535;

// The field's label as a user reads it in a message; the two start-position boxes share one label.
std::string FieldName(const HeaderFieldDef& def) {
    std::string name(def.Label);
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (def.Field == HeaderField::StartX) name += " (X)";
    if (def.Field == HeaderField::StartY) name += " (Y)";
    return name;
}

}  // namespace

// Offsets are byte positions within the area's header file; every field is 16-bit little-endian.
// The places are (block, offset within it): the time limit in the settings (block 0), the far
// background in block 0 and block 2, the tileset in block 0 and block 3, the near background in
// block 0 and block 4, the start position and S.P. in the first entrance (block 5).
const std::array<HeaderFieldDef, 7> HeaderFieldDefs = {{
    {HeaderField::TimeLimit,
     "timeLimit",
     "Start time limit:",
     116,
     {116, 0, 0},
     1,
     false,
     {0, 4},
     {{{0, 4}}}},
    {HeaderField::StartX, "startX", "Mario's start position:", 228, {228, 0, 0}, 1, true, {5, 0}, {{{5, 0}}}},
    {HeaderField::StartY, "startY", "Mario's start position:", 230, {230, 0, 0}, 1, true, {5, 2}, {{{5, 2}}}},
    {HeaderField::Tileset, "tileset", "Tileset:", 124, {124, 192, 0}, 2, false, {0, 12}, {{{0, 12}, {3, 4}}}},
    {HeaderField::BGFar,
     "bgFar",
     "BG (far):",
     118,
     {118, 170, 172},
     3,
     false,
     {0, 6},
     {{{0, 6}, {2, 2}, {2, 4}}}},
    {HeaderField::BGNear,
     "bgNear",
     "BG (near):",
     130,
     {130, 210, 212},
     3,
     false,
     {0, 18},
     {{{0, 18}, {4, 2}, {4, 4}}}},
    {HeaderField::SP, "sp", "S.P.", 242, {242, 0, 0}, 1, false, {5, 14}, {{{5, 14}}}},
}};

const HeaderFieldDef& GetHeaderFieldDef(HeaderField field) {
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        if (def.Field == field) return def;
    }
    throw std::invalid_argument("unknown header field");
}

std::optional<double> ReadHeaderField(const AreaHeader& header, HeaderField field) {
    const std::optional<std::int32_t> stored = header.StoredField(field);
    if (!stored) return std::nullopt;
    const double value = *stored;
    return GetHeaderFieldDef(field).InSixteenths ? value / 16 : value;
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

void WriteHeaderField(AreaHeader& header, HeaderField field, double shown) {
    header.Apply(header.FieldChanges(field, StoredHeaderValue(field, shown)));
}

void WriteHeaderFields(AreaHeader& header, const std::array<double, 7>& shown) {
    std::array<std::int32_t, 7> stored{};
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        stored[i] = StoredHeaderValue(HeaderFieldDefs[i].Field, shown[i]);
    }
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        header.Apply(header.FieldChanges(HeaderFieldDefs[i].Field, stored[i]));
    }
}

}  // namespace tessary
