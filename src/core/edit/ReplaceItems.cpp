// The replacement: reading it from the command line's `--set` values, making one area's edit of
// it, and making it over the areas of a ROM with one save.
#include "core/edit/ReplaceItems.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

#include "core/level/LevelNames.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// Ends the parse by throwing ItemQueryError, quoting the whole --set text so that the user can
// tell which of several was refused. Callers rely on it not returning: the code after a call takes
// the checked condition as settled.
[[noreturn]] void Refuse(std::string_view value, std::string_view fault) {
    throw ItemQueryError("--set \"" + std::string(value) + "\": " + std::string(fault));
}

// A decimal number min..max, the whole text and nothing else.
std::optional<std::int64_t> DecimalIn(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars takes no leading space or plus sign and stops at the first character that is not
    // a digit, so the end must also be the end of the text: "12a" parses as 12 but stops early and
    // is refused. A number too large for 64 bits comes back as an error, not as a wrapped value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < min ||
        number > max) {
        return std::nullopt;
    }
    return number;
}

// `value` is the whole --set text, wanted for the message alone; `text` is the part of it that
// must be the number. Callers narrow the result with a cast, so the range they pass has to fit the
// type they cast to, as 0 to 255 does for a tile byte.
std::int64_t NumberIn(std::string_view value, std::string_view text, std::int64_t min, std::int64_t max,
                      std::string_view what) {
    const std::optional<std::int64_t> number = DecimalIn(text, min, max);
    if (!number) {
        Refuse(value, std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                          std::to_string(max));
    }
    return *number;
}

// Changes A to Z and leaves other bytes as they are, so the result does not depend on the locale
// and multi-byte characters stay whole.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Both the check for a field set twice and the lookup of a field's definition go through this
// comparison, so the two agree on which names are the same.
bool SameName(std::string_view a, std::string_view b) {
    return LowerAscii(a) == LowerAscii(b);
}

// Gives the "Sprite 3" form that messages and change lines start with. The capital is made by
// shifting the first character, which holds for a kind name that begins with a lower-case ASCII
// letter.
std::string ItemName(ItemKind kind, std::int16_t number) {
    std::string name(ItemKindName(kind));
    if (!name.empty()) name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name + " " + DecimalText(number);
}

// The type is stored signed but typed and shown unsigned: a stored -1 reads as 65535 here.
std::uint16_t TypePattern(const LevelSprite& sprite) {
    return static_cast<std::uint16_t>(sprite.ObjType);
}

// Gives the first field of that name, or null when there is none. The pointer leads into `fields`,
// so it is valid while that vector lives unchanged.
const SpriteField* FieldNamed(const std::vector<SpriteField>& fields, std::string_view name) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const SpriteField& f) { return SameName(f.Name, name); });
    return found == fields.end() ? nullptr : &*found;
}

// The field's value as it is shown: a check box on or off, a list's name (or the number where
// the list names none), a number with its offset.
std::string FieldText(const SpriteField& field, std::uint64_t value) {
    switch (field.Kind) {
        case SpriteFieldKind::Check:
            return value != 0 ? "on" : "off";
        case SpriteFieldKind::List: {
            const auto named = field.Values.find(value);
            if (named != field.Values.end()) return named->second;
            break;
        }
        case SpriteFieldKind::Value:
            // The offset is added for display alone: a stored 3 in a field with offset 1 is shown
            // as 4.
            return DecimalText(static_cast<std::int64_t>(value) + field.Offset);
    }
    return DecimalText(static_cast<std::int64_t>(value));
}

// The stored value (no offset) that `text` gives the field, or EditError naming the item.
std::uint64_t FieldValueOf(const SpriteField& field, std::string_view text, const std::string& item) {
    // The conversion decides whether the text fits the field; everything below it only builds the
    // message for a text that did not.
    if (const std::optional<std::uint64_t> value = SpriteFieldValueOfText(field, text)) return *value;
    const std::string fault = item + ": the field \"" + field.Name + "\" takes ";
    const std::string given = ", not \"" + std::string(text) + "\".";
    const auto maximum = static_cast<std::int64_t>(SpriteFieldMaximum(field));
    switch (field.Kind) {
        case SpriteFieldKind::Check:
            throw EditError(fault + "on or off (1 or 0)" + given, EditField::OtherBytes);
        case SpriteFieldKind::List: {
            std::string names;
            for (const auto& [value, name] : field.Values) names += (names.empty() ? "" : ", ") + name;
            throw EditError(
                fault + "one of " + names + " (or a number from 0 to " + DecimalText(maximum) + ")" + given,
                EditField::OtherBytes);
        }
        case SpriteFieldKind::Value:
            break;
    }
    // The limits are shown with the offset, as the user types them: a largest stored value of 15
    // with offset 1 reads "from 1 to 16".
    throw EditError(fault + "a number from " + DecimalText(field.Offset) + " to " +
                        DecimalText(maximum + field.Offset) + given,
                    EditField::OtherBytes);
}

// The sprite with the replacement's changes made, in order: the type, the nybbles, the fields of
// the type it then has.
SpriteValues ReplacedSprite(const LevelSprite& sprite, std::int16_t number, const Definitions& defs,
                            const ItemReplacement& replacement) {
    // Starts from the sprite's present values, so whatever the replacement does not name, the
    // position included, is carried over.
    SpriteValues values{static_cast<double>(sprite.ObjType), static_cast<double>(sprite.X),
                        static_cast<double>(sprite.Y), sprite.OtherBytes};
    std::uint16_t type = TypePattern(sprite);
    if (replacement.SpriteType) {
        type = *replacement.SpriteType;
        // Goes back to the signed form that the level stores, so 65535 becomes -1. MakeReplaceEdit
        // compares this value with the sprite's own signed type, and an unsigned one would look
        // like a change where there is none.
        values.ObjType = static_cast<std::int16_t>(type);
    }
    for (const NybbleValue& n : replacement.Nybbles) {
        // A field one nybble wide, made up on the spot, lets the same writer serve both nybbles
        // and named fields.
        SpriteField nybble;
        nybble.FirstNybble = nybble.LastNybble = n.Nybble;
        values.OtherBytes = WriteSpriteField(values.OtherBytes, nybble, n.Value);
    }
    if (replacement.Fields.empty()) return values;
    const std::string item = ItemName(ItemKind::Sprite, number);
    // Looked up by the new type when one was given. A name that only the old type has is therefore
    // refused below, even though the sprite matched with it.
    const std::vector<SpriteField>& fields = defs.SpriteFields(type);
    for (const FieldValue& change : replacement.Fields) {
        const SpriteField* field = FieldNamed(fields, change.Name);
        if (!field) {
            throw EditError(
                item + ": its type " + DecimalText(type) + " has no settings field \"" + change.Name + "\".",
                EditField::OtherBytes);
        }
        // Each write builds on the bytes left by the one before. Fields come after nybbles, so
        // where a field covers a nybble that was also set, the field's value stands.
        values.OtherBytes =
            WriteSpriteField(values.OtherBytes, *field, FieldValueOf(*field, change.Value, item));
    }
    return values;
}

// Tests whether a tile was given, not its value: "object=0" is a change too.
bool ChangesObjects(const ItemReplacement& replacement) {
    return replacement.Tile1 || replacement.Tile2;
}

bool ChangesSprites(const ItemReplacement& replacement) {
    return replacement.SpriteType || !replacement.Nybbles.empty() || !replacement.Fields.empty();
}

// "Object 7: type 4 1 -> 5 1"
std::string ObjectLine(const ObjectChange& change) {
    return ItemName(ItemKind::Object, change.Number) + ": type " + DecimalText(change.Before.Tile1) + " " +
           DecimalText(change.Before.Tile2) + " -> " + DecimalText(change.After.Tile1) + " " +
           DecimalText(change.After.Tile2);
}

// "Sprite 3: type 23 -> 24, nybble 5 2 -> 4, direction right -> left": what the replacement asked
// for that changed.
std::string SpriteLine(const SpriteChange& change, const Definitions& defs,
                       const ItemReplacement& replacement) {
    std::string parts;
    const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (change.Before.ObjType != change.After.ObjType) {
        add("type " + DecimalText(TypePattern(change.Before)) + " -> " +
            DecimalText(TypePattern(change.After)));
    }
    // Lists the nybbles whose value differs: asking for 4 where the sprite already holds 4 adds
    // nothing to the line.
    for (const NybbleValue& n : replacement.Nybbles) {
        const std::uint8_t before = SpriteNybble(change.Before, n.Nybble);
        const std::uint8_t after = SpriteNybble(change.After, n.Nybble);
        if (before != after)
            add("nybble " + DecimalText(n.Nybble) + " " + DecimalText(before) + " -> " + DecimalText(after));
    }
    // Both sides are read through the new type's fields. When the type changed as well, the
    // "before" value is the old bytes seen in the new type's layout, not what the old type meant
    // by them.
    const std::vector<SpriteField>& fields = defs.SpriteFields(TypePattern(change.After));
    for (const FieldValue& value : replacement.Fields) {
        const SpriteField* field = FieldNamed(fields, value.Name);
        if (!field) continue;
        const std::uint64_t before = ReadSpriteField(change.Before.OtherBytes, *field);
        const std::uint64_t after = ReadSpriteField(change.After.OtherBytes, *field);
        if (before != after)
            add(field->Name + " " + FieldText(*field, before) + " -> " + FieldText(*field, after));
    }
    // None of the parts asked for shows a difference, so the line falls back to the settings bytes
    // as a whole.
    if (parts.empty())
        parts = "settings " + OtherBytesText(change.Before.OtherBytes) + " -> " +
                OtherBytesText(change.After.OtherBytes);
    return ItemName(ItemKind::Sprite, change.Number) + ": " + parts;
}

}  // namespace

// Turns the --set texts into one replacement, checking form, ranges and repeats. Whether a field
// exists, and whether it takes the value, depends on each sprite's type, so that waits for
// ReplacedSprite.
ItemReplacement ParseItemReplacement(std::span<const std::string> setValues) {
    ItemReplacement replacement;
    bool isObjectGiven = false;
    for (const std::string& value : setValues) {
        // The first equals sign splits the text, so a value may hold more of them: "field:a=b=c"
        // gives the name "a" and the value "b=c".
        const std::size_t equals = value.find('=');
        if (equals == std::string::npos) {
            Refuse(value, "give it as object=T1[,T2], sprite=TYPE, nybble:N=V or field:NAME=VALUE");
        }
        const std::string_view key = std::string_view(value).substr(0, equals);
        const std::string_view rest = std::string_view(value).substr(equals + 1);
        if (key == "object") {
            if (isObjectGiven) Refuse(value, "the objects' new type is given more than once");
            isObjectGiven = true;
            const std::size_t comma = rest.find(',');
            // Without a comma, substr takes the whole rest: "object=4" sets tile 1 to 4 and leaves
            // tile 2 unset, which keeps each object's own. "object=4," is refused, as an empty
            // text is no number.
            replacement.Tile1 =
                static_cast<std::uint8_t>(NumberIn(value, rest.substr(0, comma), 0, 255, "tile 1"));
            if (comma != std::string_view::npos) {
                replacement.Tile2 =
                    static_cast<std::uint8_t>(NumberIn(value, rest.substr(comma + 1), 0, 255, "tile 2"));
            }
        } else if (key == "sprite") {
            if (replacement.SpriteType) Refuse(value, "the sprites' new type is given more than once");
            replacement.SpriteType = static_cast<std::uint16_t>(NumberIn(value, rest, 0, 65535, "the type"));
        } else if (key.starts_with("nybble:")) {
            // Nybbles are counted from 1, and the 7 skips the prefix "nybble:".
            const auto nybble =
                static_cast<std::uint8_t>(NumberIn(value, key.substr(7), 1, NybbleCount, "the nybble"));
            const auto nybbleValue = static_cast<std::uint8_t>(NumberIn(value, rest, 0, 15, "the value"));
            for (const NybbleValue& n : replacement.Nybbles)
                if (n.Nybble == nybble)
                    Refuse(value, "nybble " + std::to_string(nybble) + " is set more than once");
            replacement.Nybbles.push_back({nybble, nybbleValue});
        } else if (key.starts_with("field:")) {
            const std::string_view name = key.substr(6);
            if (name.empty()) Refuse(value, "the field's name is missing");
            if (rest.empty()) Refuse(value, "the field's value is missing");
            // Repeats are found regardless of case, so "Direction" and "direction" together are
            // refused rather than the later one quietly winning.
            for (const FieldValue& f : replacement.Fields)
                if (SameName(f.Name, name))
                    Refuse(value, "the field \"" + f.Name + "\" is set more than once");
            replacement.Fields.push_back({std::string(name), std::string(rest)});
        } else {
            Refuse(value, "no such change (object=T1[,T2], sprite=TYPE, nybble:N=V, field:NAME=VALUE)");
        }
    }
    if (ChangesObjects(replacement) && ChangesSprites(replacement)) {
        throw ItemQueryError(
            "--set changes objects and sprites at once: a replacement changes one kind of item");
    }
    if (replacement.IsEmpty()) throw ItemQueryError("Nothing to change: give at least one --set");
    return replacement;
}

// Builds one edit that covers all matches and leaves the level as it is; the caller applies it.
// The first match that cannot be changed throws, so no partial edit comes back.
LevelEdit MakeReplaceEdit(const Level& level, const Definitions& defs, std::span<const ItemMatch> matches,
                          const ItemReplacement& replacement) {
    LevelEdit edit;
    edit.Kind = EditKind::Replace;
    // With no match to take the kind from, it follows from what the replacement changes.
    edit.Items = matches.empty() ? (ChangesObjects(replacement) ? ItemKind::Object : ItemKind::Sprite)
                                 : matches.front().Kind;
    for (const ItemMatch& match : matches) {
        const std::string item = ItemName(match.Kind, match.Number);
        if (match.Kind == ItemKind::Object) {
            if (ChangesSprites(replacement))
                throw EditError(item + ": the replacement changes sprites, not objects.");
            // Item numbers start at 1, so number 1 is index 0. The lower bound is checked first
            // because a negative number cast to size_t would become huge.
            if (match.Number < 1 || static_cast<std::size_t>(match.Number) > level.LevelObjects.size()) {
                throw EditError(item + " does not exist: the level has " +
                                DecimalText(static_cast<std::int64_t>(level.LevelObjects.size())) +
                                " objects.");
            }
            const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(match.Number - 1)];
            const std::uint8_t tile1 = replacement.Tile1.value_or(object.Tile1);
            const std::uint8_t tile2 = replacement.Tile2.value_or(object.Tile2);
            // An object that already has the wanted type is left out; if that holds for all of
            // them, the edit stays empty.
            if (tile1 == object.Tile1 && tile2 == object.Tile2) continue;
            const ObjectValues values{static_cast<double>(tile1),        static_cast<double>(tile2),
                                      static_cast<double>(object.X),     static_cast<double>(object.Y),
                                      static_cast<double>(object.Width), static_cast<double>(object.Height)};
            LevelEdit one = MakeObjectEdit(level, defs, match.Number, values);
            edit.Objects.insert(edit.Objects.end(), one.Objects.begin(), one.Objects.end());
        } else if (match.Kind == ItemKind::Sprite) {
            if (ChangesObjects(replacement))
                throw EditError(item + ": the replacement changes objects, not sprites.");
            if (match.Number < 1 || static_cast<std::size_t>(match.Number) > level.LevelSprites.size()) {
                throw EditError(item + " does not exist: the level has " +
                                DecimalText(static_cast<std::int64_t>(level.LevelSprites.size())) +
                                " sprites.");
            }
            const LevelSprite& sprite = level.LevelSprites[static_cast<std::size_t>(match.Number - 1)];
            const SpriteValues values = ReplacedSprite(sprite, match.Number, defs, replacement);
            // Both sides are signed types held as double, which represents 16-bit numbers exactly,
            // so plain equality is enough.
            if (values.ObjType == static_cast<double>(sprite.ObjType) &&
                values.OtherBytes == sprite.OtherBytes)
                continue;
            // The sprite edit's own checks (the type FFFF ends the sprite list) and its record in
            // the header bytes; the records are distinct, so each is made against the header as it stands.
            LevelEdit one = MakeSpriteEdit(level, match.Number, values);
            edit.Sprites.insert(edit.Sprites.end(), one.Sprites.begin(), one.Sprites.end());
            edit.Header.insert(edit.Header.end(), one.Header.begin(), one.Header.end());
        } else {
            throw EditError(item + ": only objects and sprites can be replaced.");
        }
    }
    return edit;
}

// Areas are loaded, matched and edited one at a time, and their changed files collected. The
// single write comes after the loop, so an exception from any area leaves the ROM unwritten.
RomItemsReplaced ReplaceItemsInRom(Rom& rom, const Definitions& defs, const ItemQuery& query,
                                   const ItemReplacement& replacement,
                                   std::span<const std::int32_t> objectFileIndexes, ReplaceMode mode,
                                   const SaveOptions& options) {
    const std::vector<LevelListEntry> levels = ListLevels(rom);
    std::vector<LevelListEntry> named;
    // An empty index list means every area. Otherwise the areas are handled in the order they were
    // asked for, and an unknown index is refused before any area is loaded.
    if (objectFileIndexes.empty()) {
        named = levels;
    } else {
        for (const std::int32_t index : objectFileIndexes) {
            const auto listed = std::find_if(levels.begin(), levels.end(), [index](const LevelListEntry& e) {
                return e.FileIndex == index;
            });
            if (listed == levels.end()) {
                throw EditError("The file of index " + DecimalText(index) + " is no level area of this ROM.");
            }
            // An area named twice is changed once.
            if (std::none_of(named.begin(), named.end(),
                             [index](const LevelListEntry& e) { return e.FileIndex == index; }))
                named.push_back(*listed);
        }
    }

    RomItemsReplaced result;
    std::vector<RomFileChange> changes;
    for (const LevelListEntry& entry : named) {
        const std::string fileName = rom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name;
        Level level;
        try {
            LoadLevel(level, rom, defs, entry.FileIndex, entry.DisplayName);
        } catch (const LevelLoadError& error) {
            // An area asked for by name must load; over every area, one that cannot is passed over.
            if (!objectFileIndexes.empty()) throw;
            result.Unreadable.push_back(fileName + " cannot be loaded: " + error.what());
            continue;
        }
        AreaReplacement area{entry.FileIndex, fileName, entry.DisplayName, FindItems(level, query, defs), {}};
        // An area without matches does not appear in the result at all, unlike one whose items
        // matched but already had the wanted values.
        if (area.Matches.empty()) continue;
        LevelEdit edit;
        try {
            edit = MakeReplaceEdit(level, defs, area.Matches, replacement);
        } catch (const EditError& error) {
            // Thrown again with the area's file name in front, since an item number means little
            // across many areas; the field the error points to is kept.
            throw EditError(fileName + ": " + error.what(), error.Field());
        }
        // The lines come from the edit's own before and after values, so they read the same in a
        // dry run as in a save.
        for (const ObjectChange& change : edit.Objects) area.ChangeLines.push_back(ObjectLine(change));
        for (const SpriteChange& change : edit.Sprites)
            area.ChangeLines.push_back(SpriteLine(change, defs, replacement));
        if (!edit.IsNoOp()) {
            // Changes the local copy of the level, from which LevelFileChanges then makes the
            // files; the ROM is still as it was.
            ApplyEdit(level, edit);
            // The save's own checks run for a dry run as well, so that it refuses what a save would.
            std::vector<RomFileChange> files = LevelFileChanges(level, rom);
            if (mode == ReplaceMode::Save) std::move(files.begin(), files.end(), std::back_inserter(changes));
        }
        result.Areas.push_back(std::move(area));
    }
    // Nothing is written in a dry run, or when no area gave a changed file; Outcome then keeps its
    // initial state.
    if (mode == ReplaceMode::Save && !changes.empty())
        result.Outcome = ReplaceRomFiles(rom, changes, options);
    return result;
}

}  // namespace tessary
