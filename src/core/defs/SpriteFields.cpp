// Sprite settings fields: parsing one field line of the definitions file, and reading and writing
// a field's bits in the six settings bytes.
#include "core/defs/SpriteFields.h"

#include <bit>
#include <charconv>
#include <limits>
#include <type_traits>
#include <vector>

namespace tessary {

namespace {

// The bits of a run of `count` nybbles.
std::uint64_t RunMask(int count) {
    // The largest run, all 12 nybbles, needs a shift of 48. The test for 16 or more is there
    // because shifting a 64-bit number by 64 is undefined. Two nybbles give 0xFF.
    return count >= 16 ? ~std::uint64_t{0} : (std::uint64_t{1} << (4 * count)) - 1;
}

// Each step moves the earlier nybbles up by four bits, so `first` ends as the most significant:
// bytes 0x12 0x34 read over nybbles 2 to 3 give 0x23. A run with `last` below `first` gives 0.
std::uint64_t ReadRun(const SpriteSettings& bytes, int first, int last) {
    std::uint64_t run = 0;
    for (int nybble = first; nybble <= last; ++nybble) run = (run << 4) | SpriteNybble(bytes, nybble);
    return run;
}

// Returns a view into the caller's characters, so it is valid only as long as they are. Only
// spaces and tabs are removed.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Changes A to Z and nothing else, whatever the locale, so the bytes of non-ASCII names are
// compared exactly.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// A whole number written in decimal, or in hexadecimal after "0x"; a "-" only where allowed.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    // For an unsigned T the "-" stays in the text and is refused by the sign test below.
    if constexpr (std::is_signed_v<T>) {
        if (!text.empty() && text.front() == '-') {
            negative = true;
            text.remove_prefix(1);
        }
    }
    int base = 10;
    // A bare "0x" is too short to count as a prefix. It is then read as decimal, stops at the "x"
    // and is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Refuses an empty rest, a second sign as in "--5" or "0x-5", and a leading "+".
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Digits followed by anything else, as in "12ab", leave `end` short of the text's end; a
    // number beyond 64 bits sets `error`.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        // Checked before the cast, so neither the cast nor the negation can overflow. The lowest
        // value accepted is therefore minus the maximum, one above the type's own minimum.
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        const T value = static_cast<T>(magnitude);
        return negative ? static_cast<T>(-value) : value;
    } else {
        return static_cast<T>(magnitude);
    }
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A nybble number 1 to 12, or the fault.
std::variant<int, std::string> NybbleNumber(std::string_view text) {
    const std::optional<int> nybble = WholeNumber<int>(text);
    if (!nybble) return Quoted(Trimmed(text)) + " is no nybble number";
    if (*nybble < 1 || *nybble > SpriteNybbleCount) {
        return "nybble " + std::to_string(*nybble) + " is outside 1 to 12";
    }
    return *nybble;
}

// A decimal number, optionally negative: the whole text and nothing else.
std::optional<std::int64_t> Decimal(std::string_view text) {
    // Unlike WholeNumber this trims nothing and knows no "0x": " 5" and "0x10" both give nothing.
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Whether `value`, moved up to the mask's lowest bit, lies within the mask.
bool FitsField(const SpriteField& field, std::uint64_t value) {
    // The order matters: a zero mask would make the shift 64, and the maximum test keeps high bits
    // from being shifted out before the last test. That one catches gaps in the mask: with mask
    // 0x5 the maximum is 5, yet 2 lands on the unused middle bit and is refused.
    return field.Mask != 0 && value <= SpriteFieldMaximum(field) &&
           ((value << std::countr_zero(field.Mask)) & ~field.Mask) == 0;
}

}  // namespace

std::uint64_t SpriteFieldMaximum(const SpriteField& field) {
    return field.Mask == 0 ? 0 : field.Mask >> std::countr_zero(field.Mask);
}

std::optional<std::uint64_t> SpriteFieldValueOfText(const SpriteField& field, std::string_view text) {
    switch (field.Kind) {
        case SpriteFieldKind::Check: {
            const std::string lower = LowerAscii(text);
            if (lower == "1" || lower == "on") return 1;
            if (lower == "0" || lower == "off") return 0;
            return std::nullopt;
        }
        case SpriteFieldKind::List: {
            const std::string lower = LowerAscii(text);
            // The map runs in ascending order of value, so of two entries with the same name the
            // lower value wins. Names are tried before numbers: if value 3 is named "7", the text
            // "7" gives 3.
            for (const auto& [value, name] : field.Values) {
                if (LowerAscii(name) == lower) return value;
            }
            const std::optional<std::int64_t> number = Decimal(text);
            // The sign is tested before the cast, which would turn a negative number into a huge
            // one. The number need not be among the named values.
            if (number && *number >= 0 && FitsField(field, static_cast<std::uint64_t>(*number))) {
                return static_cast<std::uint64_t>(*number);
            }
            return std::nullopt;
        }
        case SpriteFieldKind::Value: {
            const std::optional<std::int64_t> number = Decimal(text);
            // The text is in display terms, so the range is moved by the offset: mask 0xF with
            // offset -8 accepts -8 to 7, and "3" is stored as 11.
            const std::int64_t high = static_cast<std::int64_t>(SpriteFieldMaximum(field)) + field.Offset;
            if (!number || *number < field.Offset || *number > high) return std::nullopt;
            const auto value = static_cast<std::uint64_t>(*number - field.Offset);
            if (!FitsField(field, value)) return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

std::uint8_t SpriteNybble(const SpriteSettings& bytes, int nybble) {
    if (nybble < 1 || nybble > SpriteNybbleCount) return 0;
    // Nybbles count from 1, two to a byte: nybble 5 lies in byte 2, and being odd it is the high
    // half.
    const std::uint8_t byte = bytes[static_cast<std::size_t>((nybble - 1) / 2)];
    return static_cast<std::uint8_t>(nybble % 2 == 1 ? byte >> 4 : byte & 0xF);
}

std::uint64_t SpriteFieldBits(const SpriteField& field) {
    // The mask counts from the end of the run, so it moves up by four bits for each nybble after
    // LastNybble. Nybbles 5-6 with mask 0xFF move by 24 to 0xFF000000, the third byte.
    return field.Mask << (4 * (SpriteNybbleCount - field.LastNybble));
}

std::uint64_t ReadSpriteField(const SpriteSettings& bytes, const SpriteField& field) {
    if (field.Mask == 0) return 0;
    // With 0xA7 in the run and mask 0x3C, the masked bits are 0x24, which move down by two to give
    // 9.
    return (ReadRun(bytes, field.FirstNybble, field.LastNybble) & field.Mask) >> std::countr_zero(field.Mask);
}

SpriteSettings WriteSpriteField(SpriteSettings bytes, const SpriteField& field, std::uint64_t value) {
    // A field with no mask or a run outside the settings leaves them unchanged; the range test
    // also keeps the byte index below within the array.
    if (field.Mask == 0 || field.FirstNybble < 1 || field.LastNybble > SpriteNybbleCount) return bytes;
    const int shift = std::countr_zero(field.Mask);
    std::uint64_t run = ReadRun(bytes, field.FirstNybble, field.LastNybble);
    // Clears the field's bits, then sets them from the value: writing 9 under mask 0x3C into 0x81
    // gives 0xA5.
    run = (run & ~field.Mask) | ((shift < 64 ? value << shift : 0) & field.Mask);
    // Goes backwards because the lowest four bits of `run` belong to LastNybble; each step shifts
    // the next nybble down.
    for (int nybble = field.LastNybble; nybble >= field.FirstNybble; --nybble, run >>= 4) {
        std::uint8_t& byte = bytes[static_cast<std::size_t>((nybble - 1) / 2)];
        const auto half = static_cast<std::uint8_t>(run & 0xF);
        byte = nybble % 2 == 1 ? static_cast<std::uint8_t>((byte & 0x0F) | (half << 4))
                               : static_cast<std::uint8_t>((byte & 0xF0) | half);
    }
    return bytes;
}

bool IsSpriteFieldShown(const SpriteSettings& bytes, const SpriteField& field) {
    return !field.Condition || SpriteNybble(bytes, field.Condition->Nybble) == field.Condition->Value;
}

bool SpriteFieldsClash(const SpriteField& a, const SpriteField& b) {
    if ((SpriteFieldBits(a) & SpriteFieldBits(b)) == 0) return false;
    // Only conditions on the same nybble with different values exclude each other. Conditions on
    // two different nybbles can hold together, and a field without a condition is always shown, so
    // shared bits then count as a clash.
    const bool neverTogether = a.Condition && b.Condition && a.Condition->Nybble == b.Condition->Nybble &&
                               a.Condition->Value != b.Condition->Value;
    return !neverTogether;
}

std::variant<SpriteField, std::string> ParseSpriteField(std::string_view text) {
    // The items between commas; "desc=" takes the rest of the line.
    std::vector<std::string_view> items;
    std::optional<std::string_view> description;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = Trimmed(text.substr(0, comma));
        // The first item is always taken as the kind, so `items` is never empty after the loop,
        // even for empty text.
        if (!items.empty() && LowerAscii(item.substr(0, 5)) == "desc=") {
            // `text` still starts at this item and runs past its comma, so "desc=a, b" gives "a,
            // b". The inner trim drops leading blanks so that the five characters removed are
            // exactly "desc=".
            description = Trimmed(Trimmed(text).substr(5));
            break;
        }
        items.push_back(item);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }

    SpriteField field;
    const std::string kind = LowerAscii(items[0]);
    if (kind == "value") {
        field.Kind = SpriteFieldKind::Value;
    } else if (kind == "check") {
        field.Kind = SpriteFieldKind::Check;
    } else if (kind == "list") {
        field.Kind = SpriteFieldKind::List;
    } else {
        return "unknown kind " + Quoted(items[0]) + " (value, check or list)";
    }
    if (items.size() < 2 || items[1].empty()) return "the field names no nybbles";
    const std::size_t dash = items[1].find('-');
    const auto first = NybbleNumber(items[1].substr(0, dash));
    if (const auto* fault = std::get_if<std::string>(&first)) return *fault;
    // A lone number such as "5" is a run of one nybble, so its end is its start.
    const auto last = dash == std::string_view::npos ? first : NybbleNumber(items[1].substr(dash + 1));
    if (const auto* fault = std::get_if<std::string>(&last)) return *fault;
    field.FirstNybble = std::get<int>(first);
    field.LastNybble = std::get<int>(last);
    if (field.LastNybble < field.FirstNybble) {
        return "the run " + std::string(items[1]) + " runs backwards";
    }
    const std::uint64_t runMask = RunMask(field.LastNybble - field.FirstNybble + 1);
    // Without a mask setting the field uses the whole run: "5-6" gives 0xFF.
    field.Mask = runMask;

    bool hasMask = false, hasName = false;
    std::optional<std::string_view> values;
    for (std::size_t i = 2; i < items.size(); ++i) {
        const std::string_view item = items[i];
        // Splits at the first "=" only, so "when=5=2" has the key "when" and the value "5=2". When
        // a setting is repeated, the later one replaces the earlier.
        const std::size_t equals = item.find('=');
        const std::string key = LowerAscii(Trimmed(item.substr(0, equals)));
        if (equals == std::string_view::npos) return "setting " + Quoted(item) + " has no \"=\"";
        const std::string_view value = Trimmed(item.substr(equals + 1));
        if (key == "name") {
            field.Name = std::string(value);
            hasName = !value.empty();
        } else if (key == "mask") {
            const std::optional<std::uint64_t> mask = WholeNumber<std::uint64_t>(value);
            if (!mask) return "mask " + Quoted(value) + " is no number";
            if (*mask == 0 || (*mask & ~runMask) != 0) {
                return "mask " + std::string(value) + " is not within nybbles " + std::string(items[1]);
            }
            field.Mask = *mask;
            hasMask = true;
        } else if (key == "offset") {
            const std::optional<std::int64_t> offset = WholeNumber<std::int64_t>(value);
            if (!offset) return "offset " + Quoted(value) + " is no number";
            field.Offset = *offset;
        } else if (key == "values") {
            // Only kept here, since a mask later in the line may still change which values fit.
            values = value;
        } else if (key == "when") {
            const std::size_t is = value.find('=');
            if (is == std::string_view::npos) return "condition " + Quoted(value) + " is not NYBBLE=VALUE";
            const auto nybble = NybbleNumber(value.substr(0, is));
            if (const auto* fault = std::get_if<std::string>(&nybble)) return *fault;
            const std::optional<std::uint64_t> wanted = WholeNumber<std::uint64_t>(value.substr(is + 1));
            if (!wanted || *wanted > 0xF) {
                return "condition value " + Quoted(Trimmed(value.substr(is + 1))) + " is no nybble value";
            }
            field.Condition = SpriteFieldCondition{std::get<int>(nybble), static_cast<std::uint8_t>(*wanted)};
        } else {
            return "unknown setting " + Quoted(Trimmed(item.substr(0, equals)));
        }
    }
    if (!hasName) return "the field has no name";
    if (description) field.Description = std::string(*description);
    // The rules that join several settings are tested after the loop, because the settings may
    // come in any order.
    if (field.Kind == SpriteFieldKind::Check && (!hasMask || std::popcount(field.Mask) != 1)) {
        return "a check needs a mask of one bit";
    }
    if (field.Kind != SpriteFieldKind::List && values) return "only a list has values";
    if (field.Kind != SpriteFieldKind::Value && field.Offset != 0) return "only a value has an offset";
    if (field.Kind == SpriteFieldKind::List) {
        if (!values || values->empty()) return "a list needs values";
        const std::uint64_t largest = field.Mask >> std::countr_zero(field.Mask);
        std::string_view rest = *values;
        while (true) {
            // Every entry must be complete: a semicolon at the end leaves an empty last entry,
            // which is refused as no number.
            const std::size_t semicolon = rest.find(';');
            const std::string_view entry = Trimmed(rest.substr(0, semicolon));
            const std::size_t colon = entry.find(':');
            const std::optional<std::uint64_t> number = WholeNumber<std::uint64_t>(entry.substr(0, colon));
            if (!number) return "list entry " + Quoted(entry) + " is no number";
            if (*number > largest) return "list value " + std::to_string(*number) + " does not fit the field";
            const std::string_view name =
                colon == std::string_view::npos ? std::string_view() : Trimmed(entry.substr(colon + 1));
            if (name.empty()) return "list value " + std::to_string(*number) + " has no name";
            // `emplace` does not replace an existing key, so a repeated value is reported. Two
            // values may share a name.
            if (!field.Values.emplace(*number, std::string(name)).second) {
                return "list value " + std::to_string(*number) + " is named twice";
            }
            if (semicolon == std::string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
        }
    }
    // Line is still 0 here; this function is not given the line's number.
    return field;
}

}  // namespace tessary
