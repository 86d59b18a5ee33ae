// The find queries: reading them from a command line's words and asking them of an area's tables.
#include "core/edit/FindItems.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "core/level/AreaRecords.h"
#include "core/level/ItemCaptions.h"
#include "core/level/LevelNames.h"

namespace tessary {

namespace {

// Reads option and value words into one ItemQuery, then tests the items of an area's table against
// it, for a single level or for each level of a ROM. Every option except --number also settles the
// item kind through SetKind, so a parsed query asks about exactly one kind. That kind chooses the
// table ItemCount measures and the Holds overload FindItems runs on each entry. Numbers are
// 1-based in queries, matches and messages, and become 0-based only to index a table. This table
// of names serves both directions, kind to name and name to kind.
constexpr std::array<std::pair<ItemKind, std::string_view>, ItemKindCount> KindNames = {{
    {ItemKind::Object, "object"},
    {ItemKind::Sprite, "sprite"},
    {ItemKind::Entrance, "entrance"},
    {ItemKind::View, "view"},
    {ItemKind::Zone, "zone"},
    {ItemKind::PathNode, "path node"},
    {ItemKind::ProgressPathNode, "progress path node"},
}};

// Being noreturn, it lets callers go on to use a value they have just tested, such as
// dereferencing the kind after the test for an unknown name. The message quotes the option's whole
// value: --nybble "5": give it as N=V (5=2).
[[noreturn]] void Refuse(std::string_view option, std::string_view value, std::string_view fault) {
    throw ItemQueryError(std::string(option) + " \"" + std::string(value) + "\": " + std::string(fault));
}

// A decimal number min..max, the whole text and nothing else.
std::int64_t NumberIn(std::string_view option, std::string_view value, std::string_view text,
                      std::int64_t min, std::int64_t max, std::string_view what) {
    std::int64_t number = 0;
    // from_chars takes no leading blank or plus sign and reports overflow as an error. It stops at
    // the first character that is no digit, so "12x" is caught by comparing `end` with the end of
    // the text. Callers narrow the result with a cast, so the bounds they pass must fit their
    // target type.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < min ||
        number > max) {
        Refuse(option, value,
               std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                   std::to_string(max));
    }
    return number;
}

// Naming the same kind again is fine, so --kind sprite goes with --nybble in either order. A
// different kind is refused, as no item could meet both criteria.
void SetKind(ItemQuery& query, ItemKind kind, std::string_view option) {
    if (query.Kind && *query.Kind != kind) {
        throw ItemQueryError(std::string(option) + " asks for " + std::string(ItemKindName(kind)) +
                             "s, but the query already asks for " + std::string(ItemKindName(*query.Kind)) +
                             "s");
    }
    query.Kind = kind;
}

// Refuses a repeat even when it gives the same value: --number 3 --number 3 throws.
template <typename T>
void SetOnce(std::optional<T>& target, T value, std::string_view option) {
    if (target) throw ItemQueryError(std::string(option) + " is given more than once");
    target = value;
}

// A criterion that was not given passes, so a query of the kind alone matches every object.
bool Holds(const LevelObject& object, const ItemQuery& query) {
    return (!query.Tile1 || object.Tile1 == *query.Tile1) && (!query.Tile2 || object.Tile2 == *query.Tile2);
}

// Works on A to Z only, whatever the locale; other bytes, such as those of UTF-8 letters, must
// match exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAsciiText(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // Some character is not blank here, so find_last_not_of finds one too. For "  left " first is
    // 2 and last is 5, giving 4 characters. The result is a view into the caller's text.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether the field, as these settings show it, holds `value`: a value field its number with the
// offset added, a list its value's name (or the number itself), a check box 0/1 or off/on.
bool FieldHolds(const SpriteSettings& bytes, const SpriteField& field, std::string_view value) {
    const std::uint64_t raw = ReadSpriteField(bytes, field);
    if (field.Kind == SpriteFieldKind::List) {
        // A list may give one name to several values: the name of the value held counts.
        const auto name = field.Values.find(raw);
        if (name != field.Values.end() && SameAsciiText(name->second, value)) return true;
    }
    // A list whose held value has another name, or none, also comes here, which is how it can
    // match by number.
    const std::optional<std::uint64_t> wanted = SpriteFieldValueOfText(field, value);
    if (!wanted) return false;
    // A check box compares only zero against non-zero, so a wanted 1 matches any non-zero raw
    // value; other fields need the exact number.
    return field.Kind == SpriteFieldKind::Check ? (*wanted != 0) == (raw != 0) : *wanted == raw;
}

// Whether a field of that name, shown for these settings, holds the value (a type may give one
// name to fields shown under different conditions).
bool HoldsField(const SpriteSettings& bytes, const std::vector<SpriteField>& fields,
                const FieldValue& wanted) {
    return std::any_of(fields.begin(), fields.end(), [&](const SpriteField& field) {
        return SameAsciiText(field.Name, wanted.Name) && IsSpriteFieldShown(bytes, field) &&
               FieldHolds(bytes, field, wanted.Value);
    });
}

bool Holds(const LevelSprite& sprite, const ItemQuery& query, const Definitions& defs) {
    // The type is compared as an unsigned 16-bit pattern, the form in which --sprite takes it (0
    // to 65535).
    if (query.SpriteType && static_cast<std::uint16_t>(sprite.ObjType) != *query.SpriteType) return false;
    for (const NybbleValue& n : query.Nybbles)
        if (SpriteNybble(sprite, n.Nybble) != n.Value) return false;
    // Leaves before the definitions are consulted, so queries by type or nybble do not depend on
    // them.
    if (query.Fields.empty()) return true;
    const std::vector<SpriteField>& fields = defs.SpriteFields(sprite.ObjType);
    for (const FieldValue& wanted : query.Fields)
        if (!HoldsField(sprite.OtherBytes, fields, wanted)) return false;
    return true;
}

bool Holds(const AreaHeader& header, RecordKind kind, std::size_t index, const ItemQuery& query) {
    // Only entrances have criteria of their own among the area kinds. Views, zones and nodes match
    // by kind and number alone, and their records are not decoded here.
    if (kind != RecordKind::Entrance || (!query.EntranceType && !query.EntranceId)) return true;
    const AreaEntrance entrance = DecodeEntrance(AreaRecord(header, kind, index));
    return (!query.EntranceType || entrance.Type == *query.EntranceType) &&
           (!query.EntranceId || entrance.Id == *query.EntranceId);
}

std::size_t ItemCount(const Level& level, ItemKind kind) {
    // Kinds kept as header records are counted there; of the rest, anything that is not a sprite
    // counts as an object.
    if (const std::optional<RecordKind> records = RecordKindOf(kind))
        return AreaRecordCount(level.HeaderBytes, *records);
    return kind == ItemKind::Sprite ? level.LevelSprites.size() : level.LevelObjects.size();
}

}  // namespace

std::uint8_t SpriteNybble(const LevelSprite& sprite, std::uint8_t nybble) {
    // Nybbles 5 and 6 both give index 2, the third byte: 5 is odd and takes the high half, 6 the
    // low half. The number must be 1 to 12; 13 would give index 6, past the six bytes, and at()
    // throws.
    const std::uint8_t byte = sprite.OtherBytes.at(static_cast<std::size_t>((nybble - 1) / 2));
    return nybble % 2 == 1 ? static_cast<std::uint8_t>(byte >> 4) : static_cast<std::uint8_t>(byte & 0x0F);
}

std::string_view ItemKindName(ItemKind kind) {
    for (const auto& [k, name] : KindNames)
        if (k == kind) return name;
    return "item";
}

std::optional<ItemKind> ItemKindOfName(std::string_view name) {
    for (const auto& [kind, kindName] : KindNames) {
        if (name.size() != kindName.size()) continue;
        bool same = true;
        // A hyphen in the given name may stand for a space in the table's name, so "path-node" and
        // "progress-path node" are found. Case counts: "Sprite" finds nothing.
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = name[i] == kindName[i] || (name[i] == '-' && kindName[i] == ' ');
        if (same) return kind;
    }
    return std::nullopt;
}

ItemQuery ParseItemQuery(std::span<const std::string> words) {
    ItemQuery query;
    // Kept apart from query.Kind, which other criteria set as well: --object 5 --kind object is
    // allowed, while two --kind options are not.
    bool isKindGiven = false;
    bool isAnyCriterion = false;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const std::string_view option = words[i];
        // The word after an option is taken as its value whatever it looks like, so in "--kind
        // --number 3" the kind is "--number" and is refused.
        if (i + 1 >= words.size()) throw ItemQueryError(std::string(option) + " needs a value");
        const std::string_view value = words[i + 1];
        isAnyCriterion = true;
        if (option == "--kind") {
            const std::optional<ItemKind> kind = ItemKindOfName(value);
            if (!kind) {
                Refuse(option, value,
                       "no such kind of item (object, sprite, entrance, view, zone, path node, progress path "
                       "node)");
            }
            if (isKindGiven) throw ItemQueryError("--kind is given more than once");
            isKindGiven = true;
            SetKind(query, *kind, option);
        } else if (option == "--object") {
            const std::size_t comma = value.find(',');
            // Without a comma, find gives npos and substr returns the whole value. "12,3" gives
            // tile 1 as 12 and tile 2 as 3; "12," is refused because the text for tile 2 is empty.
            const auto tile1 =
                static_cast<std::uint8_t>(NumberIn(option, value, value.substr(0, comma), 0, 255, "tile 1"));
            SetKind(query, ItemKind::Object, option);
            SetOnce(query.Tile1, tile1, option);
            if (comma != std::string_view::npos) {
                // Needs no SetOnce: a second --object has already been refused when it tried to
                // set Tile1.
                query.Tile2 = static_cast<std::uint8_t>(
                    NumberIn(option, value, value.substr(comma + 1), 0, 255, "tile 2"));
            }
        } else if (option == "--sprite") {
            const auto type =
                static_cast<std::uint16_t>(NumberIn(option, value, value, 0, 65535, "the type"));
            SetKind(query, ItemKind::Sprite, option);
            SetOnce(query.SpriteType, type, option);
        } else if (option == "--nybble") {
            const std::size_t equals = value.find('=');
            if (equals == std::string_view::npos) Refuse(option, value, "give it as N=V (5=2)");
            const auto nybble = static_cast<std::uint8_t>(
                NumberIn(option, value, value.substr(0, equals), 1, NybbleCount, "the nybble"));
            const auto nybbleValue = static_cast<std::uint8_t>(
                NumberIn(option, value, value.substr(equals + 1), 0, 15, "the value"));
            SetKind(query, ItemKind::Sprite, option);
            // Two different values for one nybble could match no sprite, so they are refused. An
            // exact repeat is stored again and changes no result.
            for (const NybbleValue& n : query.Nybbles) {
                if (n.Nybble == nybble && n.Value != nybbleValue)
                    Refuse(option, value,
                           "nybble " + std::to_string(nybble) + " is already asked to be " +
                               std::to_string(n.Value));
            }
            query.Nybbles.push_back({nybble, nybbleValue});
        } else if (option == "--field") {
            // Splits at the first equals sign, so a value may contain one but a field's name may
            // not.
            const std::size_t equals = value.find('=');
            if (equals == std::string_view::npos)
                Refuse(option, value, "give it as NAME=VALUE (direction=left)");
            const std::string_view name = TrimBlanks(value.substr(0, equals));
            const std::string_view fieldValue = TrimBlanks(value.substr(equals + 1));
            if (name.empty()) Refuse(option, value, "the field's name is empty");
            if (fieldValue.empty()) Refuse(option, value, "the field's value is empty");
            SetKind(query, ItemKind::Sprite, option);
            // Names and values are compared as text without regard to case, before any sprite type
            // is known. Direction=Left after direction=left is accepted, but 1 and 01 count as
            // different values.
            for (const FieldValue& f : query.Fields) {
                if (SameAsciiText(f.Name, name) && !SameAsciiText(f.Value, fieldValue))
                    Refuse(option, value, "field \"" + f.Name + "\" is already asked to be " + f.Value);
            }
            query.Fields.push_back({std::string(name), std::string(fieldValue)});
        } else if (option == "--entrance-type") {
            std::optional<std::uint8_t> type = EntranceTypeOfName(value);
            if (!type) {
                // Decides which message a bad value gets: "300" is all digits and is told the
                // range 0 to 255, while a misspelt name is told that no type has it.
                const bool isNumber =
                    !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
                if (!isNumber) Refuse(option, value, "no entrance type has this name");
                type = static_cast<std::uint8_t>(NumberIn(option, value, value, 0, 255, "the type"));
            }
            SetKind(query, ItemKind::Entrance, option);
            SetOnce(query.EntranceType, *type, option);
        } else if (option == "--entrance-id") {
            const auto id = static_cast<std::uint8_t>(NumberIn(option, value, value, 0, 255, "the id"));
            SetKind(query, ItemKind::Entrance, option);
            SetOnce(query.EntranceId, id, option);
        } else if (option == "--number") {
            // The upper bound is the largest std::int16_t, which holds item numbers. This option
            // sets no kind, since a number fits any table.
            const auto number =
                static_cast<std::int16_t>(NumberIn(option, value, value, 1, 32767, "the number"));
            SetOnce(query.Number, number, option);
        } else {
            throw ItemQueryError("Unknown query option \"" + std::string(option) + "\"");
        }
    }
    // Must come before the test for a kind: an empty query lacks a kind too, and would get the
    // message about --number.
    if (!isAnyCriterion) throw ItemQueryError("The query is empty: give at least one of its options");
    if (!query.Kind) throw ItemQueryError("--number needs a kind of item: give --kind or another option");
    return query;
}

std::vector<ItemMatch> FindItems(const Level& level, const ItemQuery& query) {
    // Built once and shared by later calls; it is consulted only when a sprite query has fields.
    static const Definitions noDefinitions;
    return FindItems(level, query, noDefinitions);
}

std::vector<ItemMatch> FindItems(const Level& level, const ItemQuery& query, const Definitions& defs) {
    std::vector<ItemMatch> matches;
    if (!query.Kind) return matches;
    const ItemKind kind = *query.Kind;
    // Match numbers are std::int16_t, so the search stops at item 32767, index 32766, and the cast
    // of i + 1 below cannot overflow.
    const std::size_t count = std::min<std::size_t>(ItemCount(level, kind), 32767);
    // A number narrows the loop to one index, and the other criteria must still hold there. Number
    // 5 in a table of 3 gives first 4 and end 3, so the loop does not run and nothing is found,
    // without an error.
    const std::size_t first = query.Number ? static_cast<std::size_t>(*query.Number - 1) : 0;
    const std::size_t end = query.Number ? std::min(count, first + 1) : count;
    const std::optional<RecordKind> records = RecordKindOf(kind);
    for (std::size_t i = first; i < end; ++i) {
        bool holds = false;
        if (records)
            holds = Holds(level.HeaderBytes, *records, i, query);
        else if (kind == ItemKind::Sprite)
            holds = Holds(level.LevelSprites[i], query, defs);
        else
            holds = Holds(level.LevelObjects[i], query);
        if (holds) matches.push_back({kind, static_cast<std::int16_t>(i + 1)});
    }
    return matches;
}

RomMatches FindItemsInRom(const Rom& rom, const Definitions& defs, const ItemQuery& query) {
    RomMatches found;
    for (const LevelListEntry& entry : ListLevels(rom)) {
        const std::string& fileName = rom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name;
        // Declared inside the loop so that each area starts from a fresh Level and is released
        // before the next one loads.
        Level level;
        try {
            LoadLevel(level, rom, defs, entry.FileIndex, entry.DisplayName);
        } catch (const LevelLoadError& error) {
            found.Unreadable.push_back(fileName + " cannot be loaded: " + error.what());
            continue;
        }
        for (const ItemMatch& match : FindItems(level, query, defs)) {
            // The number comes from a search of this same level, so ItemPointOf finds it in range.
            found.Matches.push_back({entry.FileIndex, fileName, entry.DisplayName, match,
                                     ItemPointOf(level, match.Kind, match.Number),
                                     GetItemCaption(level, defs, match.Number, match.Kind)});
        }
    }
    return found;
}

ItemPoint ItemPointOf(const Level& level, ItemKind kind, std::int16_t number) {
    const std::size_t count = ItemCount(level, kind);
    // Tested before the subtraction and the cast, so a zero or negative number cannot become a
    // huge index. Unlike FindItems, a number past the table throws here.
    if (number < 1 || static_cast<std::size_t>(number) > count) {
        throw std::out_of_range(std::string(ItemKindName(kind)) + " " + std::to_string(number) +
                                " does not exist: the area has " + std::to_string(count));
    }
    const auto index = static_cast<std::size_t>(number - 1);
    switch (kind) {
        case ItemKind::Object:
            return {level.LevelObjects[index].X, level.LevelObjects[index].Y};
        case ItemKind::Sprite:
            return {level.LevelSprites[index].X, level.LevelSprites[index].Y};
        case ItemKind::Entrance: {
            const AreaEntrance e = DecodeEntrance(AreaRecord(level.HeaderBytes, RecordKind::Entrance, index));
            return {e.X, e.Y};
        }
        case ItemKind::View:
        case ItemKind::Zone: {
            // Views and zones are both decoded as rectangles, and the point is the rectangle's
            // stored X and Y. RecordKindOf picks the block, and its result is dereferenced on the
            // rule that these kinds have one.
            const AreaRectangle r =
                DecodeRectangle(AreaRecord(level.HeaderBytes, *RecordKindOf(kind), index));
            return {r.X, r.Y};
        }
        case ItemKind::PathNode:
        case ItemKind::ProgressPathNode: {
            const AreaPathNode n = DecodePathNode(AreaRecord(level.HeaderBytes, *RecordKindOf(kind), index));
            return {n.X, n.Y};
        }
    }
    // Reached only by a kind that none of the cases names.
    return {};
}

}  // namespace tessary
