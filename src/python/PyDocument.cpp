// tessary.Document: one open area, read as plain Python values and changed only through the
// level document's checked edits, with its undo history and its safe save.
#include <pybind11/stl.h>

#include <optional>

#include "core/edit/FindItems.h"
#include "core/edit/ItemJson.h"
#include "core/edit/LevelDocument.h"
#include "core/edit/RecordJson.h"
#include "core/edit/ReplaceItems.h"
#include "core/level/ItemCaptions.h"
#include "python/Bindings.h"

namespace tessary::python {

namespace {

// Wraps one opened level area for Python: getters copy the level's tables into plain values, and
// changes pass through LevelDocument, which holds the undo history and does the saving. Incoming
// Python data is turned into item numbers, ObjectValues, SpriteValues or RecordValues before
// document_ is called, so conversion errors arise before the level is touched. Numbers taken from
// scripts are 1-based, while the loops in here count from 0. The class shares ownership of the
// OpenedRom, whose definitions serve captions, queries and replacements. OpenDocument creates
// instances and BindDocument gives the class its Python face, partly through lambdas that call
// Edits() directly.
class Document {
public:
    // The parameter is moved into rom_ first, so document_ has to be built from rom_, not from the
    // by now empty rom. This relies on rom_ being declared before document_, because members are
    // initialized in declaration order.
    Document(std::shared_ptr<OpenedRom> rom, std::int32_t objectFileIndex, const std::string& name)
        : rom_(std::move(rom)), document_(rom_->TheRom, rom_->Defs) {
        // Opening happens in the constructor, so a Document that exists has had its Open call
        // return. If Open throws, no object is created and Python sees the exception instead.
        document_.Open(objectFileIndex, name);
    }

    const Level& TheLevel() const { return document_.TheLevel(); }
    // Gives changing access to the level document, so the bindings can call MoveItems, DeleteItems
    // and the undo state queries without a wrapper method for each. It is not const, which is why
    // those lambdas take a plain Document&.
    LevelDocument& Edits() { return document_; }
    const Definitions& Defs() const { return rom_->Defs; }

    std::string ObjectFileName() const {
        // As a size_t a negative index would become a huge number, so the single comparison below
        // covers both ends of the list. An index outside it gives an empty name, not an exception.
        const auto index = static_cast<std::size_t>(TheLevel().ObjectFileIndex);
        const auto& files = rom_->TheRom.RomFiles;
        return index < files.size() ? files[index].Name : std::string();
    }

    std::vector<ObjectItem> Objects() const {
        const Level& level = TheLevel();
        // Captions are worked out for the whole table at once and paired with the objects by
        // position. captions.at(i) would throw if the two lists ever differed in length, where []
        // would read past the end.
        const std::vector<std::string> captions = GetItemCaptions(level, Defs(), ItemKind::Object);
        std::vector<ObjectItem> objects;
        objects.reserve(level.LevelObjects.size());
        for (std::size_t i = 0; i < level.LevelObjects.size(); ++i) {
            const LevelObject& o = level.LevelObjects[i];
            // The braces fill ObjectItem by position, so this order has to follow the struct's
            // field order. The result is a copy: changing it in Python leaves the level alone
            // until SetObject is called.
            objects.push_back({o.Tile1, o.Tile2, o.X, o.Y, o.Width, o.Height, captions.at(i)});
        }
        return objects;
    }

    std::vector<SpriteItem> Sprites() const {
        const Level& level = TheLevel();
        const std::vector<std::string> captions = GetItemCaptions(level, Defs(), ItemKind::Sprite);
        std::vector<SpriteItem> sprites;
        sprites.reserve(level.LevelSprites.size());
        for (std::size_t i = 0; i < level.LevelSprites.size(); ++i) {
            const LevelSprite& s = level.LevelSprites[i];
            // Filled by position like the objects. The level's ObjType lands in the field that
            // Python sees as type, and OtherBytes in the one it sees as other.
            sprites.push_back({s.ObjType, s.X, s.Y, s.OtherBytes, captions.at(i)});
        }
        return sprites;
    }

    // The records of `kind` as the JSON export writes them (paths with their nodes); the settings
    // one dict, or None when the header holds no area records.
    py::object Records(RecordKind kind) const {
        // The test for area records comes before any count or record is read from the header.
        // Without them, settings give None and the other kinds an empty list, so a script can loop
        // over the result without a check of its own.
        const AreaHeader& header = TheLevel().HeaderBytes;
        if (!HoldsAreaRecords(header))
            return kind == RecordKind::Settings ? py::object(py::none()) : py::list();
        const std::size_t count = AreaRecordCount(header, kind);
        // Both path kinds go through PathJson, which takes the header and the index because it
        // also writes the path's nodes. The other kinds need just their own record.
        const bool isPath = kind == RecordKind::Path || kind == RecordKind::ProgressPath;
        // Settings are read as a single record, so the result is the dict of record 0 itself and
        // not a list holding it. A count of 0 is tested first, since record 0 would not exist
        // then.
        if (kind == RecordKind::Settings) {
            if (count == 0) return py::none();
            return JsonToPython(RecordJson(AreaRecord(header, kind, 0), kind));
        }
        py::list records;
        // n counts from 0 while the editing methods take numbers from 1: the dict at index 2 of
        // this list is record number 3 for SetRecord.
        for (std::size_t n = 0; n < count; ++n) {
            records.append(JsonToPython(isPath ? PathJson(header, kind, n)
                                               : RecordJson(AreaRecord(header, kind, n), kind)));
        }
        return records;
    }

    // ItemNumber turns a number outside 1..32767 into 0, which matches no item because numbering
    // starts at 1. The caption is left out by ValuesOf, so a changed object can be handed back as
    // it was read.
    void SetObject(std::int64_t number, const ObjectItem& item) {
        document_.SetObject(ItemNumber(number), ValuesOf(item));
    }
    void SetSprite(std::int64_t number, const SpriteItem& item) {
        document_.SetSprite(ItemNumber(number), ValuesOf(item));
    }

    std::vector<std::int16_t> AddObjects(const std::vector<ObjectItem>& items) {
        // All items are gathered into one NewItems and added by a single call, which makes them
        // one undo step however many there are. Calling AddItems inside the loop would leave one
        // step for each object.
        NewItems added;
        for (const ObjectItem& item : items) added.Objects.push_back(ValuesOf(item));
        return document_.AddItems(added).Objects;
    }
    std::vector<std::int16_t> AddSprites(const std::vector<SpriteItem>& items) {
        // Works like AddObjects with the sprite list filled instead. The object list stays empty,
        // so only the sprite numbers of the result are of use.
        NewItems added;
        for (const SpriteItem& item : items) added.Sprites.push_back(ValuesOf(item));
        return document_.AddItems(added).Sprites;
    }

    void SetRecord(const std::string& kindName, std::int64_t number, const py::dict& values) {
        // The kind is resolved first because the place text and the conversion of the fields both
        // depend on it. An unknown kind name raises ValueError before the dict is looked at.
        const RecordKind kind = RecordKindArgument(kindName);
        // The place text is built from the number as the caller wrote it, not from the result of
        // ItemNumber. For 40000 it therefore still says 40000, although the edit receives 0.
        const std::string place = std::string(LayoutOf(kind).Name) + " " + std::to_string(number);
        document_.SetRecord(kind, ItemNumber(number),
                            RecordValuesFromJson(PythonToJson(values), kind, place));
    }

    std::vector<std::int16_t> Find(const py::kwargs& query) const {
        std::vector<std::int16_t> numbers;
        // The keywords are first written as command line words and then parsed, so a script's
        // query follows the same parser as a typed one. ItemMatch carries more than the caller
        // needs; only the numbers are passed on.
        for (const ItemMatch& match : FindItems(TheLevel(), ParseItemQuery(QueryWords(query)), Defs()))
            numbers.push_back(match.Number);
        return numbers;
    }

    std::vector<std::int16_t> Replace(const py::dict& query, const py::dict& replacement) {
        // Query and replacement are both parsed before the search, so the replacement is read even
        // when the query turns out to find nothing.
        const ItemQuery itemQuery = ParseItemQuery(QueryWords(query));
        const ItemReplacement itemReplacement = ParseItemReplacement(ReplacementWords(replacement));
        const std::vector<ItemMatch> found = FindItems(TheLevel(), itemQuery, Defs());
        std::vector<std::int16_t> numbers;
        if (found.empty()) return numbers;
        // The edit is worked out from the level as it stands and from the matches just found.
        // Nothing may change the level between FindItems and Apply, or the numbers in found could
        // point at other items.
        const LevelEdit edit = MakeReplaceEdit(TheLevel(), Defs(), found, itemReplacement);
        // The result lists the items found, not the items changed: one that already has the new
        // values is included too.
        for (const ItemMatch& match : found) numbers.push_back(match.Number);
        // An edit that changes nothing is not applied, so it leaves no empty step in the undo
        // history.
        if (!edit.IsNoOp()) document_.Apply(edit);
        return numbers;
    }

    std::string Undo() {
        // Asking first gives the script a clear EditError when the history is empty, and keeps
        // UndoText() from being read without a step to name.
        if (!document_.CanUndo()) throw EditError("There is nothing to undo.");
        // The name is copied before the call, because Undo() moves the position in the history and
        // the text would then no longer be that of the step undone.
        std::string text = document_.UndoText();
        document_.Undo();
        return text;
    }
    std::string Redo() {
        if (!document_.CanRedo()) throw EditError("There is nothing to redo.");
        // Read before Redo() for the same reason as in Undo: afterwards the step is no longer the
        // next one to redo.
        std::string text = document_.RedoText();
        document_.Redo();
        return text;
    }

    bool Save(bool backup) {
        SaveOptions options;
        // Keeping 0 backups is how a save without a backup is asked for. With backup=True the
        // default of SaveOptions stays in force.
        if (!backup) options.BackupsKept = 0;
        try {
            return document_.Save(options) == SaveOutcome::Saved;
        } catch (const LevelSaveError& error) {
            // Other kinds of failure go on unchanged; the bare throw passes on the very same
            // exception object. Only a failed backup gets the extra hint, since that is the one
            // case that saving without a backup gets around.
            if (error.ErrorKind != LevelSaveError::Kind::BackupFailed) throw;
            // The new error keeps the kind, so code that tells failures apart by ErrorKind still
            // works; just the message grows.
            throw LevelSaveError(error.ErrorKind,
                                 std::string(error.what()) + " Give backup=False to save without a backup.");
        }
    }

    std::vector<std::int16_t> AddRecords(const std::string& kindName, const std::vector<py::dict>& records) {
        const ItemKind kind = ItemKindArgument(kindName);
        const std::optional<RecordKind> recordKind = RecordKindOf(kind);
        // Path nodes do have a record kind, so they have to be ruled out by name. Kinds with no
        // record kind at all are caught by the empty optional, which also makes the later
        // *recordKind valid.
        if (!recordKind || kind == ItemKind::PathNode || kind == ItemKind::ProgressPathNode) {
            throw py::value_error("add_records adds entrances, views or zones, not " + kindName);
        }
        std::vector<RecordValues> values;
        // Every dict is converted before the document is called. If the third one is bad, the
        // error comes with the place "records[2]", counted from 0 as Python indexes the list, and
        // none of the records has been added.
        for (std::size_t n = 0; n < records.size(); ++n) {
            const std::string place = "records[" + std::to_string(n) + "]";
            values.push_back(RecordValuesFromJson(PythonToJson(records[n]), *recordKind, place));
        }
        return document_.AddRecords(kind, values);
    }

private:
    // The casts are spelled out because braces do not allow an implicit narrowing from a 64-bit
    // integer to double. Values are passed on without a range check here, and the caption is
    // dropped.
    static ObjectValues ValuesOf(const ObjectItem& item) {
        return {static_cast<double>(item.Tile1), static_cast<double>(item.Tile2),
                static_cast<double>(item.X),     static_cast<double>(item.Y),
                static_cast<double>(item.Width), static_cast<double>(item.Height)};
    }
    // The overload for sprites: type and place become doubles, while the six settings bytes are
    // copied as they are.
    static SpriteValues ValuesOf(const SpriteItem& item) {
        return {static_cast<double>(item.Type), static_cast<double>(item.X), static_cast<double>(item.Y),
                item.Other};
    }

    // Has to stay above document_, which is constructed from it. Members are destroyed in reverse
    // order, so the ROM is still held while document_ is torn down. Shared ownership also keeps it
    // there after the script has let go of its own Rom.
    std::shared_ptr<OpenedRom> rom_;
    LevelDocument document_;
};

}  // namespace

// Document is local to this file, so other code gets one only as a Python object made here.
// BindDocument must have registered the class before, or the cast fails.
py::object OpenDocument(const std::shared_ptr<OpenedRom>& rom, std::int32_t objectFileIndex,
                        const std::string& name) {
    // Casting a unique_ptr hands ownership to Python, which deletes the Document when the last
    // reference to it goes.
    return py::cast(std::make_unique<Document>(rom, objectFileIndex, name));
}

// No py::init is bound, so scripts cannot construct a Document themselves. The signatures use
// ObjectItem and SpriteItem, so BindValues must have registered these before a script reads or
// passes items.
void BindDocument(py::module_& module) {
    py::class_<Document>(module, "Document",
                         "One level area opened from a Rom (Rom.open_area). Its items are read as plain "
                         "values (copies) and changed only through its methods, which make the same checked "
                         "edits as the editor (a refusal raises EditError with the editor's message and "
                         "changes nothing), each one step of the undo history. Numbers are 1-based, as the "
                         "lists show them. Nothing reaches the ROM file until save().")
        .def_property_readonly(
            "name", [](const Document& d) { return d.TheLevel().LevelName; }, "\"World 1-1 area 1\".")
        .def_property_readonly("object_file", &Document::ObjectFileName, "The area's object file's name.")
        .def_property_readonly(
            "header_file", [](const Document& d) { return d.TheLevel().HeaderName; },
            "The area's header file's name.")
        .def_property_readonly("objects", &Document::Objects,
                               "The objects, a list of Object, in table order.")
        .def_property_readonly("sprites", &Document::Sprites,
                               "The sprites, a list of Sprite, in table order.")
        .def_property_readonly(
            "entrances", [](const Document& d) { return d.Records(RecordKind::Entrance); },
            "The entrances, a list of dicts by the JSON export's keys (x and y in pixels).")
        .def_property_readonly(
            "views", [](const Document& d) { return d.Records(RecordKind::View); },
            "The views, a list of dicts by the JSON export's keys (pixels).")
        .def_property_readonly(
            "zones", [](const Document& d) { return d.Records(RecordKind::Zone); },
            "The zones, a list of dicts by the JSON export's keys (pixels).")
        .def_property_readonly(
            "paths", [](const Document& d) { return d.Records(RecordKind::Path); },
            "The movement paths, a list of dicts, each with its \"nodes\".")
        .def_property_readonly(
            "progress_paths", [](const Document& d) { return d.Records(RecordKind::ProgressPath); },
            "The progress paths, a list of dicts, each with its \"nodes\".")
        .def_property_readonly(
            "settings", [](const Document& d) { return d.Records(RecordKind::Settings); },
            "The area's settings record, a dict, or None when the header holds no area records.")
        .def(
            "records",
            [](const Document& d, const std::string& kind) { return d.Records(RecordKindArgument(kind)); },
            py::arg("kind"),
            "The records of any kind (\"camera\", \"background\", \"path_node\", ...) as dicts; "
            "\"settings\" gives one dict or None.")
        .def("set_object", &Document::SetObject, py::arg("number"), py::arg("object"),
             "Replaces object `number` with the Object given (its place on the grid, 0..511).")
        .def("set_sprite", &Document::SetSprite, py::arg("number"), py::arg("sprite"),
             "Replaces sprite `number` with the Sprite given (its place on the grid, 0..511).")
        .def(
            "move",
            [](Document& d, const std::string& kind, const std::vector<std::int64_t>& numbers,
               std::int32_t dx, std::int32_t dy) {
                // The whole list goes down in one call, so the move is one undo step for all the
                // items.
                d.Edits().MoveItems(ItemKindArgument(kind), ItemNumbers(numbers), dx, dy);
            },
            py::arg("kind"), py::arg("numbers"), py::arg("dx"), py::arg("dy"),
            "Moves items of one kind by (dx, dy): objects and sprites in level units, the area's items "
            "(\"entrance\", \"view\", \"zone\", \"path_node\", \"progress_path_node\") in pixels; each stops "
            "at the grid's edges.")
        .def("add_objects", &Document::AddObjects, py::arg("objects"),
             "Appends Objects at the end of the table as one step; returns their numbers.")
        .def("add_sprites", &Document::AddSprites, py::arg("sprites"),
             "Appends Sprites at the end of the table as one step; returns their numbers.")
        .def(
            "delete",
            [](Document& d, const std::string& kind, const std::vector<std::int64_t>& numbers) {
                // The numbers are passed together because the items behind a deleted one move up.
                // Deleting 2 and then 3 in two calls would remove the items that were 2 and 4.
                d.Edits().DeleteItems(ItemKindArgument(kind), ItemNumbers(numbers));
            },
            py::arg("kind"), py::arg("numbers"),
            "Removes the items `numbers` of one kind as one step; the items after them move up.")
        .def("add_records", &Document::AddRecords, py::arg("kind"), py::arg("records"),
             "Appends new entrances, views or zones (dicts by the JSON export's keys; the fields not given "
             "are "
             "0) at the end of their block as one step; returns their numbers.")
        .def("set_record", &Document::SetRecord, py::arg("kind"), py::arg("number"), py::arg("values"),
             "Sets fields of area record `number` of `kind` (\"entrance\", \"view\", \"zone\", \"path\", "
             "\"path_node\", \"settings\" (number 1), ...) from a dict by the JSON export's keys "
             "({\"x\": 64, \"type\": \"pipe up\"}); the fields not given stay.")
        .def("find", &Document::Find,
             "The numbers of the items a query finds, in table order. The query's keywords are the command "
             "line's find options: kind=, object=(t1, t2), sprite=, nybble=[\"5=2\"] or {5: 2}, "
             "field={\"name\": value}, entrance_type=, entrance_id=, number=. A bad query raises QueryError.")
        .def(
            "replace", &Document::Replace, py::arg("query"), py::arg("set"),
            "Changes every item `query` (a dict of find's keywords) finds, as one step: `set` is a dict of "
            "the command line's --set changes ({\"sprite\": 24}, {\"object\": (4, 1)}, {\"nybble\": {5: 2}}, "
            "{\"field\": {\"name\": value}}). Returns the numbers found.")
        .def("undo", &Document::Undo, "Undoes the last step and returns its name (\"Move Sprite\").")
        .def("redo", &Document::Redo, "Redoes the step undone last and returns its name.")
        .def_property_readonly(
            "can_undo", [](Document& d) { return d.Edits().CanUndo(); }, "Whether there is a step to undo.")
        .def_property_readonly(
            "can_redo", [](Document& d) { return d.Edits().CanRedo(); }, "Whether there is a step to redo.")
        .def_property_readonly(
            "is_modified", [](Document& d) { return d.Edits().IsModified(); },
            "Whether the area differs from what was last opened or saved.")
        .def("save", &Document::Save, py::arg("backup") = true,
             "Writes the area into the ROM file with the editor's safe save (every check first, a temporary "
             "copy renamed over the ROM) and keeps the old ROM in its backups folder unless backup=False. "
             "Returns False, writing nothing, when no byte would change.")
        .def("__repr__", [](const Document& d) {
            // ObjectFileName() gives an empty text for an index outside the file list, so the
            // brackets may be empty but printing a document does not fail over it.
            return "<tessary.Document " + d.TheLevel().LevelName + " (" + d.ObjectFileName() + ")>";
        });
}

}  // namespace tessary::python
