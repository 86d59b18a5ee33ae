// The module's plain values (Object, Sprite), the kinds by their Python names, and the
// conversions between Python's values and the core's JSON and query words.
#include <pybind11/operators.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/edit/LevelEdit.h"
#include "python/Bindings.h"

namespace tessary::python {

namespace {

// A name as a script may spell it: lower case, blanks and hyphens as underscores.
std::string NormalName(std::string_view name) {
    // Only ASCII letters are lowered, by hand, so the result does not depend on the locale.
    // "Progress-Path Node" becomes "progress_path_node". Blanks at the ends are not trimmed: "view
    // " becomes "view_" and matches no kind.
    std::string normal;
    for (char c : name) {
        if (c == ' ' || c == '-') c = '_';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        normal.push_back(c);
    }
    return normal;
}

// Read in both directions, from name to kind and from kind to name. The names must be in the form
// NormalName produces (lower case, underscores), or no script's spelling could match them. An
// added ItemKind needs a line here: a missing one leaves an entry with an empty name.
constexpr std::array<std::pair<ItemKind, std::string_view>, ItemKindCount> ItemKindNames = {{
    {ItemKind::Object, "object"},
    {ItemKind::Sprite, "sprite"},
    {ItemKind::Entrance, "entrance"},
    {ItemKind::View, "view"},
    {ItemKind::Zone, "zone"},
    {ItemKind::PathNode, "path_node"},
    {ItemKind::ProgressPathNode, "progress_path_node"},
}};

// The same kind of table for area records. Five names, such as "entrance" and "path_node", are in
// both tables, so one word works for items and records alike. "path" and "settings" are records
// only, and ItemKindArgument refuses them.
constexpr std::array<std::pair<RecordKind, std::string_view>, RecordKindCount> RecordKindNames = {{
    {RecordKind::Settings, "settings"},
    {RecordKind::Camera, "camera"},
    {RecordKind::Background, "background"},
    {RecordKind::TilesetScreen, "tileset_screen"},
    {RecordKind::Foreground, "foreground"},
    {RecordKind::Entrance, "entrance"},
    {RecordKind::View, "view"},
    {RecordKind::Zone, "zone"},
    {RecordKind::ProgressPath, "progress_path"},
    {RecordKind::Path, "path"},
    {RecordKind::PathNode, "path_node"},
    {RecordKind::ProgressPathNode, "progress_path_node"},
    {RecordKind::SpriteSet, "sprite_set"},
}};

// A template because the two name tables are arrays of different types. It builds the list for the
// error messages, "object, sprite, entrance, ...", straight from the table, so the messages keep
// up with it.
template <typename Names>
std::string NameList(const Names& names) {
    std::string list;
    for (const auto& [kind, name] : names) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Goes through Python's str(), so the number 5 gives "5" and a text comes back as it is, without
// the quotes repr would add.
std::string PythonText(py::handle value) {
    return py::str(value).cast<std::string>();
}

// A value of a query or a replacement as the command line writes it: a sequence of numbers
// joined by commas ("4,1"), anything else as Python prints it.
std::string OptionText(py::handle value) {
    // Has to come before the general case, since Python prints a bool as "True" or "False" and the
    // option is to read 1 or 0.
    if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? "1" : "0";
    if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
        std::string text;
        // The comma is put before each element but the first: (4, 1) gives "4" and then "4,1". An
        // empty sequence gives an empty text.
        for (py::handle element : value) text += (text.empty() ? "" : ",") + PythonText(element);
        return text;
    }
    return PythonText(value);
}

// "N=V" pairs from a dict ({5: 2}), a list of texts or 2-tuples (["5=2"], [(5, 2)]), one text or
// one 2-tuple.
std::vector<std::string> PairTexts(py::handle value) {
    std::vector<std::string> pairs;
    // Makes one "N=V" text from one element. The tuple (5, 2) becomes "5=2"; anything else, such
    // as the text "5=2", is taken as Python prints it.
    const auto pairText = [](py::handle element) {
        if (py::isinstance<py::tuple>(element) && py::len(element) == 2) {
            const py::tuple pair = py::reinterpret_borrow<py::tuple>(element);
            return PythonText(pair[0]) + "=" + PythonText(pair[1]);
        }
        return PythonText(element);
    };
    // Each entry of a dict is one pair, in the dict's own order: {5: 2, 6: 1} gives "5=2" and
    // "6=1".
    if (py::isinstance<py::dict>(value)) {
        for (const auto& [key, element] : py::reinterpret_borrow<py::dict>(value))
            pairs.push_back(PythonText(key) + "=" + PythonText(element));
    } else if (py::isinstance<py::list>(value) ||
               (py::isinstance<py::tuple>(value) && py::len(value) > 0 &&
                !py::isinstance<py::int_>(py::reinterpret_borrow<py::tuple>(value)[0]))) {
        // A tuple gets here only if its first element is not an int. That tells ("5=2", "6=1"),
        // two pairs, from (5, 2), a single pair that belongs in the branch below. The length is
        // tested before element 0 is read, so an empty tuple is not indexed.
        for (py::handle element : value) pairs.push_back(pairText(element));
    } else {
        pairs.push_back(pairText(value));
    }
    return pairs;
}

// These two options may be given several times, once for each pair, where the others take one
// value. The key must already be in NormalName's form, as both callers pass it.
bool IsRepeatedOption(const std::string& key) {
    return key == "nybble" || key == "field";
}

// The size is passed along because the bytes may contain zeros, and a plain C string would end at
// the first one.
py::bytes BytesOf(const std::array<std::uint8_t, 6>& bytes) {
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::array<std::uint8_t, 6> SixBytes(const py::bytes& value) {
    const std::string text = value;
    // The length is checked before the copy, since the loop below reads six characters. Other
    // lengths are refused with ValueError, neither padded nor cut. Both the Sprite constructor and
    // its other property come through here.
    if (text.size() != 6) {
        throw py::value_error("A sprite's other bytes are 6 bytes, not " + std::to_string(text.size()));
    }
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
    return bytes;
}

}  // namespace

// Looks the normalized name up in the table, so "Path Node" and "path-node" both find PathNode.
// The error quotes the name as the script wrote it and lists the valid ones.
ItemKind ItemKindArgument(const std::string& name) {
    const std::string normal = NormalName(name);
    for (const auto& [kind, kindName] : ItemKindNames)
        if (normal == kindName) return kind;
    throw py::value_error("\"" + name + "\" is no kind of item (" + NameList(ItemKindNames) + ")");
}

// The way back from a kind to its name. A kind the table does not hold gives the general word
// "item" and no exception.
std::string ItemKindPythonName(ItemKind kind) {
    for (const auto& [k, name] : ItemKindNames)
        if (k == kind) return std::string(name);
    return "item";
}

// Like ItemKindArgument, but for the record table, which has more kinds. Document uses it to read
// and set records, while moving, deleting and adding go by item kind.
RecordKind RecordKindArgument(const std::string& name) {
    const std::string normal = NormalName(name);
    for (const auto& [kind, kindName] : RecordKindNames)
        if (normal == kindName) return kind;
    throw py::value_error("\"" + name + "\" is no kind of area record (" + NameList(RecordKindNames) + ")");
}

// Converts recursively, so nested values such as a path's nodes become lists and dicts of their
// own. Ordered JSON and Python dicts both keep insertion order, so the keys reach the script in
// the order in which they were written.
py::object JsonToPython(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::object: {
            py::dict dict;
            for (const auto& [key, member] : value.items()) dict[py::str(key)] = JsonToPython(member);
            return dict;
        }
        case nlohmann::ordered_json::value_t::array: {
            py::list list;
            for (const auto& element : value) list.append(JsonToPython(element));
            return list;
        }
        case nlohmann::ordered_json::value_t::string:
            return py::str(value.get<std::string>());
        case nlohmann::ordered_json::value_t::boolean:
            return py::bool_(value.get<bool>());
        // Signed and unsigned numbers are read by their own types. An unsigned value above the
        // int64 maximum would turn negative if it were read as signed.
        case nlohmann::ordered_json::value_t::number_integer:
            return py::int_(value.get<std::int64_t>());
        case nlohmann::ordered_json::value_t::number_unsigned:
            return py::int_(value.get<std::uint64_t>());
        case nlohmann::ordered_json::value_t::number_float:
            return py::float_(value.get<double>());
        // JSON null ends up here and becomes None, as does any type without a case above.
        default:
            return py::none();
    }
}

// The counterpart of JsonToPython for values a script hands in. The order of the type tests
// matters, and containers are converted by calling it again for each member, so an unsupported
// value deep inside raises the same TypeError as one at the top.
nlohmann::ordered_json PythonToJson(py::handle value) {
    if (value.is_none()) return nullptr;
    // Must come before the int test: Python's bool is a subclass of int, so True would pass as an
    // integer and become 1 instead of true.
    if (py::isinstance<py::bool_>(value)) return value.cast<bool>();
    if (py::isinstance<py::int_>(value)) {
        // Beyond 64 bits no field holds it; as a double the edit's range check names it.
        try {
            // The cast throws for a number that does not fit, it does not wrap, so the fallback
            // below sees each value that is too large or too small for 64 bits.
            return value.cast<std::int64_t>();
        } catch (const py::cast_error&) {
            return value.cast<double>();
        }
    }
    if (py::isinstance<py::float_>(value)) return value.cast<double>();
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    if (py::isinstance<py::bytes>(value)) {
        // JSON has no type for bytes, so they travel as hex text. The copy in bytes has to outlive
        // the span, which only points into it.
        const std::string bytes = value.cast<py::bytes>();
        return HexBytesText(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    if (py::isinstance<py::dict>(value)) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        // JSON keys must be texts, so a key like 5 becomes "5". If a dict holds both 5 and "5",
        // the two fall together and the later one wins.
        for (const auto& [key, member] : py::reinterpret_borrow<py::dict>(value))
            object[PythonText(key)] = PythonToJson(member);
        return object;
    }
    // Tuples and lists both become arrays, so a tuple that is converted back by JsonToPython comes
    // out as a list.
    if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (py::handle element : value) array.push_back(PythonToJson(element));
        return array;
    }
    // The message shows the value's repr, in which the text "5" and the number 5 look different.
    throw py::type_error("A record's value must be a number, a text, bytes, a list or a dict, not " +
                         PythonText(py::repr(value)));
}

// Turns find's keywords into the word list a command line would give. {"kind": "path_node",
// "nybble": {5: 2, 6: 1}} becomes --kind, path-node, --nybble, 5=2, --nybble, 6=1. Unknown keys
// are not refused here but passed on to the parser.
std::vector<std::string> QueryWords(const py::dict& query) {
    std::vector<std::string> words;
    for (const auto& [keyHandle, value] : query) {
        const std::string key = NormalName(PythonText(keyHandle));
        // The key keeps its underscores for the comparisons below, while the option word gets
        // hyphens: entrance_type becomes "--entrance-type".
        std::string option = "--" + key;
        for (char& c : option)
            if (c == '_') c = '-';
        // The option word is repeated before each pair. An empty dict or list therefore adds no
        // words at all, as if the keyword had not been given.
        if (IsRepeatedOption(key)) {
            for (const std::string& pair : PairTexts(value)) {
                words.push_back(option);
                words.push_back(pair);
            }
            continue;
        }
        words.push_back(option);
        std::string text = OptionText(value);
        // The kinds' Python names ("path_node") read as the command line's ("path-node").
        if (key == "kind")
            for (char& c : text)
                if (c == '_') c = '-';
        // The value is a word of its own and needs no quoting: a text with blanks in it stays in
        // one piece.
        words.push_back(text);
    }
    return words;
}

// Makes one text for each change, unlike QueryWords with its two words: {"sprite": 24} gives
// "sprite=24", {"object": (4, 1)} gives "object=4,1" and {"nybble": {5: 2}} gives "nybble:5=2".
// Keys keep their underscores here.
std::vector<std::string> ReplacementWords(const py::dict& replacement) {
    std::vector<std::string> values;
    for (const auto& [keyHandle, value] : replacement) {
        const std::string key = NormalName(PythonText(keyHandle));
        if (IsRepeatedOption(key)) {
            for (const std::string& pair : PairTexts(value)) values.push_back(key + ":" + pair);
            continue;
        }
        values.push_back(key + "=" + OptionText(value));
    }
    return values;
}

std::int16_t ItemNumber(std::int64_t number) {
    // Numbers start at 1, so 0 can stand for "no such item". A plain cast would wrap: 65537 would
    // become 1 and the edit would hit the first item.
    if (number < 1 || number > std::numeric_limits<std::int16_t>::max()) return 0;
    return static_cast<std::int16_t>(number);
}

// Keeps length, order and duplicates. A number out of range stays in the list as 0 and is not
// dropped, so the edit still gets to see that the script asked for an item that cannot exist.
std::vector<std::int16_t> ItemNumbers(const std::vector<std::int64_t>& numbers) {
    std::vector<std::int16_t> result;
    result.reserve(numbers.size());
    for (std::int64_t number : numbers) result.push_back(ItemNumber(number));
    return result;
}

void Warn(const std::string& message) {
    // A nonzero result means that a Python exception is pending, for instance because the script's
    // warning filter turns warnings into errors. It has to be thrown on as error_already_set;
    // returning normally with an exception set would break the interpreter's rules.
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1) != 0) throw py::error_already_set();
}

// Registers the two value types. Numbers are taken as 64-bit integers and not checked against the
// ranges the help texts name, so an Object with x=600 can be made and only an edit can refuse it.
// Values made in Python have an empty caption.
void BindValues(py::module_& module) {
    py::class_<ObjectItem>(module, "Object",
                           "A layout object as a plain value: tile1 and tile2 name its type, x, y, width "
                           "and height are level units (16 pixels each). Reading a document's objects "
                           "copies them; change one and hand it to Document.set_object. caption is the "
                           "object list's line, for reading only.")
        .def(py::init([](std::int64_t tile1, std::int64_t tile2, std::int64_t x, std::int64_t y,
                         std::int64_t width,
                         std::int64_t height) { return ObjectItem{tile1, tile2, x, y, width, height, {}}; }),
             py::arg("tile1") = 0, py::arg("tile2") = 0, py::arg("x") = 0, py::arg("y") = 0,
             py::arg("width") = 1, py::arg("height") = 1, "An object of type (tile1, tile2) at (x, y).")
        .def_readwrite("tile1", &ObjectItem::Tile1, "The type's first number, 0..255.")
        .def_readwrite("tile2", &ObjectItem::Tile2, "The type's second number (its tileset), 0..255.")
        .def_readwrite("x", &ObjectItem::X, "Level units from the left, 0..511.")
        .def_readwrite("y", &ObjectItem::Y, "Level units from the top, 0..511.")
        .def_readwrite("width", &ObjectItem::Width, "Width in level units.")
        .def_readwrite("height", &ObjectItem::Height, "Height in level units.")
        .def_readonly("caption", &ObjectItem::Caption, "The object list's line for it.")
        .def(py::self == py::self)
        .def("__repr__", [](const ObjectItem& o) {
            // Prints the fields under the constructor's argument names, so the text can be pasted
            // into a script to make the same object again. The caption is left out because the
            // constructor does not take one.
            std::ostringstream text;
            text << "Object(tile1=" << o.Tile1 << ", tile2=" << o.Tile2 << ", x=" << o.X << ", y=" << o.Y
                 << ", width=" << o.Width << ", height=" << o.Height << ")";
            return text.str();
        });

    py::class_<SpriteItem>(module, "Sprite",
                           "A sprite as a plain value: its type, its place (x, y in level units) and its "
                           "six settings bytes (other, bytes). Reading a document's sprites copies them; "
                           "change one and hand it to Document.set_sprite. caption is the sprite list's "
                           "line, for reading only.")
        .def(py::init([](std::int64_t type, std::int64_t x, std::int64_t y, const py::bytes& other) {
                 // SixBytes throws on a wrong length before the item is built, so a Sprite holds
                 // six bytes from the start. The setter of other does the same, which keeps it
                 // that way.
                 return SpriteItem{type, x, y, SixBytes(other), {}};
             }),
             py::arg("type") = 0, py::arg("x") = 0, py::arg("y") = 0,
             py::arg("other") = py::bytes(std::string(6, '\0')), "A sprite of `type` at (x, y).")
        .def_readwrite("type", &SpriteItem::Type, "The sprite type, as the JSON export writes it.")
        .def_readwrite("x", &SpriteItem::X, "Level units from the left, 0..511.")
        .def_readwrite("y", &SpriteItem::Y, "Level units from the top, 0..511.")
        .def_property(
            "other", [](const SpriteItem& s) { return BytesOf(s.Other); },
            [](SpriteItem& s, const py::bytes& value) { s.Other = SixBytes(value); },
            "The six settings bytes.")
        .def(
            "nybble",
            [](const SpriteItem& s, int nybble) {
                // Checked before the index is computed: 13 would give index 6, one past the last
                // byte.
                if (nybble < 1 || nybble > 12) throw py::value_error("A nybble is numbered 1 to 12");
                // Two nybbles share a byte. For 5 the index is (5 - 1) / 2 = 2, the third byte,
                // and 6 gives the same index.
                const std::uint8_t byte = s.Other[static_cast<std::size_t>((nybble - 1) / 2)];
                // Odd numbers take the high half and even ones the low half. With a third byte of
                // 0x2F, nybble 5 is 2 and nybble 6 is 15. Both branches have type int, so Python
                // gets a number and not a character.
                return nybble % 2 == 1 ? byte >> 4 : byte & 0x0F;
            },
            py::arg("nybble"),
            "Settings nybble 1..12: 1 is the high half of the first byte, 12 the low half of the sixth.")
        .def_readonly("caption", &SpriteItem::Caption, "The sprite list's line for it.")
        .def(py::self == py::self)
        .def("__repr__", [](const SpriteItem& s) {
            std::ostringstream text;
            // The bytes are written as a bytes.fromhex call, so this text too can be run in a
            // script to get the sprite back.
            text << "Sprite(type=" << s.Type << ", x=" << s.X << ", y=" << s.Y << ", other=bytes.fromhex('"
                 << HexBytesText(s.Other) << "'))";
            return text.str();
        });
}

}  // namespace tessary::python
