// The seven header fields the header editor shows, mapped onto the bytes of the area's header
// file: each an unsigned 16-bit little-endian value, some stored in more than one place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

enum class HeaderField { TimeLimit, StartX, StartY, Tileset, BGFar, BGNear, SP };

// A field's copy within a block of the header file's block table: block `Block`, `Offset` bytes in.
struct HeaderBlockPlace {
    std::uint8_t Block = 0;
    std::uint8_t Offset = 0;
};

// Where each field lies: the fixed offsets of the game's usual layout (block 0 at 0x70, one camera
// record, block 5 at 0xE4), used for any header whose blocks are not laid out as the game's, and the
// places within the blocks, used for the headers that are (AreaHeader::HasGameLayout).
struct HeaderFieldDef {
    HeaderField Field;
    std::string_view Key;    // as the command line's JSON names it: "timeLimit", ...
    std::string_view Label;  // as the header editor labels it
    std::size_t ReadOffset;  // the copy that is read
    std::array<std::size_t, 3> WriteOffsets;
    std::size_t WriteCount;  // how many of WriteOffsets are used
    bool InSixteenths;       // shown divided by 16, written multiplied by 16
    HeaderBlockPlace ReadPlace;
    std::array<HeaderBlockPlace, 3> WritePlaces;  // WriteCount of them, as WriteOffsets
};

// The seven fields in the order the header editor writes them.
extern const std::array<HeaderFieldDef, 7> HeaderFieldDefs;

const HeaderFieldDef& GetHeaderFieldDef(HeaderField field);

class AreaHeader;

// The field as the header editor shows it (divided by 16 for the start position), or nothing
// when the header does not hold the field's read copy (AreaHeader::FieldCopies says where it is).
std::optional<double> ReadHeaderField(const AreaHeader& header, HeaderField field);

// The 16-bit value that storing `shown` writes: times 16 for the start position, rounded half
// to even. Throws HeaderValueError, naming the field's label and the range, when it lies outside
// 0..65535 (or is not a number).
std::int32_t StoredHeaderValue(HeaderField field, double shown);

class HeaderValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes one field into every copy the header holds (copies it has no room for are skipped).
// Throws HeaderValueError, writing nothing, when the value does not fit.
void WriteHeaderField(AreaHeader& header, HeaderField field, double shown);

// Writes all seven fields (shown[i] for HeaderFieldDefs[i]), in the editor's order, after checking
// every value first: a value that does not fit leaves the header untouched. Fields the header has
// no room for are skipped.
void WriteHeaderFields(AreaHeader& header, const std::array<double, 7>& shown);

}  // namespace tessary
