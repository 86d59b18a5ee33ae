// Named fields over a sprite's six settings bytes, as the definitions file describes them, and
// reading and writing one field's bits.
//
// The six bytes hold twelve nybbles: nybble 1 is the high half of the first byte, nybble 2 its
// low half, and so on to nybble 12, the low half of the sixth byte.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tessary {

using SpriteSettings = std::array<std::uint8_t, 6>;

inline constexpr int SpriteNybbleCount = 12;

enum class SpriteFieldKind {
    Value,  // a number, shown with Offset added
    Check,  // one bit
    List,   // a number whose values have names
};

// A field shows only while nybble `Nybble` holds `Value`.
struct SpriteFieldCondition {
    int Nybble = 1;
    std::uint8_t Value = 0;
    bool operator==(const SpriteFieldCondition&) const = default;
};

struct SpriteField {
    std::string Name;
    std::string Description;  // empty when the file gives none
    // The run of nybbles, read as one number with FirstNybble the most significant.
    int FirstNybble = 1;
    int LastNybble = 1;
    // The bits of that number the field uses (never 0; within the run). The field's value is
    // those bits moved down to bit 0.
    std::uint64_t Mask = 0xF;
    std::int64_t Offset = 0;  // added to the value for display
    SpriteFieldKind Kind = SpriteFieldKind::Value;
    std::map<std::uint64_t, std::string> Values;  // a list's value names
    std::optional<SpriteFieldCondition> Condition;
    // The line of the definitions file that describes it (from 1).
    std::size_t Line = 0;
    bool operator==(const SpriteField&) const = default;
};

// The bits `field` uses among the 48 bits of the settings, bit 47 being the first byte's top bit.
std::uint64_t SpriteFieldBits(const SpriteField& field);

// The value of nybble `nybble` (1 to 12; any other gives 0).
std::uint8_t SpriteNybble(const SpriteSettings& bytes, int nybble);

// The field's value: its bits of the run, moved down to bit 0 (no offset added).
std::uint64_t ReadSpriteField(const SpriteSettings& bytes, const SpriteField& field);

// `bytes` with the field holding `value` (its bits beyond the mask dropped); no other bit changes.
SpriteSettings WriteSpriteField(SpriteSettings bytes, const SpriteField& field, std::uint64_t value);

// The largest value the field's bits hold (no offset added).
std::uint64_t SpriteFieldMaximum(const SpriteField& field);

// The value (no offset added) that `text`, as a user writes it, names for the field: for a value
// field its decimal number as shown, the offset added; for a list a value's name (any ASCII case;
// the first entry of that name) or a decimal number the field's bits hold; for a check box 1 or
// "on", 0 or "off" (any case). Nothing for text that names no value the field holds.
std::optional<std::uint64_t> SpriteFieldValueOfText(const SpriteField& field, std::string_view text);

// Whether the field is shown for these settings: always, or while its condition holds.
bool IsSpriteFieldShown(const SpriteSettings& bytes, const SpriteField& field);

// One field line of the definitions file, the text after its "=":
//   KIND,RUN[,mask=M][,offset=N][,values=V:NAME;V:NAME...][,when=NYBBLE=V],name=NAME[,desc=TEXT]
// KIND is value, check or list (any case); RUN is a nybble "5" or a run "5-6"; numbers are decimal
// or hexadecimal after "0x"; desc takes the rest of the line, commas and all. The field, or the
// fault in words.
std::variant<SpriteField, std::string> ParseSpriteField(std::string_view text);

// Whether two fields of one sprite type share a bit while both can be shown: fields shown only
// for different values of one nybble never are.
bool SpriteFieldsClash(const SpriteField& a, const SpriteField& b);

}  // namespace tessary
