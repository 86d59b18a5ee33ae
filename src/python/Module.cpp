// The Python module `tessary`: open_rom, the Rom and its areas, find and replace over the whole
// ROM, and the core's exceptions as Python exceptions with the same messages.
#include <pybind11/stl.h>

#include <filesystem>
#include <system_error>

#include "Version.h"
#include "core/edit/FindItems.h"
#include "core/edit/LevelEdit.h"
#include "core/edit/ReplaceItems.h"
#include "core/level/Level.h"
#include "core/level/LevelNames.h"
#include "core/rom/SafeSave.h"
#include "python/Bindings.h"

namespace tessary::python {

namespace {

// A plain value copied out of the level list, so a script may keep it for as long as it likes.
// Index is what opens the area again; the two names are for reading and for error messages.
struct Area {
    std::string Name;        // "World 1-1 area 1"
    std::string ObjectFile;  // "A01_1_bgdat.bin"
    std::int32_t Index = 0;  // the object file's RomFiles index
};

// One find result flattened for Python: Find copies the area's names, the item's kind as its
// Python name, its number and its point into it, so it refers to nothing in the search's own
// results.
struct RomMatch {
    std::string AreaName, ObjectFile, Kind, Caption;
    std::int64_t Number = 0, X = 0, Y = 0;
};

// The exception types, made once when the module is imported and kept with it.
struct ErrorTypes {
    // Each pointer is null until RegisterErrors has run, and then owns one reference that is never
    // given back, so the types stay valid for the translator as long as the process runs.
    PyObject* Error = nullptr;
    PyObject* Edit = nullptr;
    PyObject* Query = nullptr;
    PyObject* LevelLoad = nullptr;
    PyObject* LevelSave = nullptr;
    PyObject* SafeSave = nullptr;
    PyObject* RomFault = nullptr;
};
// This has to be a global: pybind11 takes the translator as a plain function pointer, so its
// lambda can capture nothing and must find the types here.
ErrorTypes Errors;

// Makes a Python exception class and publishes it in the module. Python wants the name with its
// module in front, so "EditError" becomes "tessary.EditError". `bases` is one class or a tuple of
// classes. The module takes a reference of its own, and the one returned here belongs to the
// caller, so the type outlives a script that deletes the module's attribute.
PyObject* NewErrorType(py::module_& module, const char* name, const char* doc, py::handle bases) {
    const std::string qualified = std::string("tessary.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), nullptr);
    if (type == nullptr) throw py::error_already_set();
    module.add_object(name, py::handle(type));
    return type;
}

// Fills Errors and then installs the translator that reads it. Error must be made first, because
// the other types name it as a base.
void RegisterErrors(py::module_& module) {
    Errors.Error = NewErrorType(module, "Error", "The base of every error the module raises itself.",
                                py::handle(PyExc_Exception));
    // With two bases a script can catch these errors either as tessary.Error or as the ValueError
    // that Python code expects for a bad argument.
    const py::tuple valueBases = py::make_tuple(py::handle(Errors.Error), py::handle(PyExc_ValueError));
    const py::tuple errorBase = py::make_tuple(py::handle(Errors.Error));
    Errors.Edit =
        NewErrorType(module, "EditError",
                     "An edit was refused: the message names the item and the field, as the editor's "
                     "does. Nothing changed.",
                     valueBases);
    Errors.Query =
        NewErrorType(module, "QueryError",
                     "A find or replace query cannot be asked; the message names the option and the "
                     "fault.",
                     valueBases);
    Errors.LevelLoad =
        NewErrorType(module, "LevelLoadError", "An area cannot be read from the ROM.", errorBase);
    Errors.LevelSave = NewErrorType(module, "LevelSaveError",
                                    "A save was refused or failed; the ROM file is as it was.", errorBase);
    Errors.SafeSave =
        NewErrorType(module, "SafeSaveError",
                     "The ROM file could not be written safely (locked, changed by another program, "
                     "no backup possible); it is as it was.",
                     errorBase);
    Errors.RomFault = NewErrorType(module, "RomError",
                                   "The ROM's tables are malformed or its file changed since it was opened; "
                                   "`number` is the error's number.",
                                   errorBase);

    // Turns the core's C++ exceptions into the Python types above, with the same text. An
    // exception that matches no catch here leaves the lambda, and pybind11 then offers it to the
    // next translator; that is how py::key_error and the standard exceptions still reach the
    // script as their usual Python types. A new core exception needs both a type in ErrorTypes and
    // a catch here.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const EditError& error) {
            PyErr_SetString(Errors.Edit, error.what());
        } catch (const ItemQueryError& error) {
            PyErr_SetString(Errors.Query, error.what());
        } catch (const LevelLoadError& error) {
            PyErr_SetString(Errors.LevelLoad, error.what());
        } catch (const LevelSaveError& error) {
            PyErr_SetString(Errors.LevelSave, error.what());
        } catch (const SafeSaveError& error) {
            PyErr_SetString(Errors.SafeSave, error.what());
        } catch (const RomError& error) {
            // PyErr_SetString could carry only the text, so the exception object is built by
            // calling the type, given its `number`, and then set. Borrowing adds a reference for
            // the temporary object and leaves the one held in Errors untouched.
            py::object instance = py::reinterpret_borrow<py::object>(Errors.RomFault)(error.what());
            instance.attr("number") = error.Number;
            PyErr_SetObject(Errors.RomFault, instance.ptr());
        }
    });
}

// The definitions file a Rom reads when the script names none: the one installed with the
// programs (found from the module's own folder), else the build's beside the programs.
std::filesystem::path DefaultDefinitionsPath() {
    // The module is already loaded when a Rom is made, so this import just looks it up. Its
    // __file__ gives the folder from which both candidates are reached.
    const std::filesystem::path module = py::module_::import("tessary").attr("__file__").cast<std::string>();
    const std::filesystem::path folder = module.parent_path();
    // The order matters: the installed data folder wins over the build's bin folder when both hold
    // the file.
    for (const std::filesystem::path& candidate : {folder / TESSARY_PYTHON_DATA_DIR / DefinitionsFileName,
                                                   folder / ".." / "bin" / DefinitionsFileName}) {
        // With the error_code overload a folder that cannot be examined counts as one without the
        // file, instead of throwing. The path is then tidied as text: from the folder /a/lib,
        // "/a/lib/../bin" becomes "/a/bin".
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.lexically_normal();
    }
    // An empty path tells the PyRom constructor to load no definitions at all.
    return {};
}

// The Rom that scripts hold. Its one member is the shared OpenedRom, which OpenArea hands on to
// each document, so a document stays usable after the script has dropped its Rom. Copying or
// moving a PyRom passes on the pointer and never duplicates the ROM.
class PyRom {
public:
    // Checks come before work: a definitions path given by the script is tested first, then the
    // ROM is loaded, then the definitions. If any step throws, the script gets no Rom.
    PyRom(const std::string& path, const std::optional<std::string>& definitions)
        : rom_(std::make_shared<OpenedRom>()) {
        std::filesystem::path defsPath =
            definitions ? std::filesystem::path(*definitions) : DefaultDefinitionsPath();
        // Only a path the script named has to exist. When the default is not found, the ROM opens
        // without definitions.
        if (definitions) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(defsPath, error)) {
                PyErr_SetString(PyExc_FileNotFoundError,
                                ("The definitions file \"" + *definitions + "\" wasn't found!").c_str());
                // error_already_set picks up the Python error set just before it, so the script
                // sees a real FileNotFoundError, with no part played by the translator.
                throw py::error_already_set();
            }
        }
        LoadRomFileSystem(rom_->TheRom, path);
        // A ROM file that was not found shows as RomLoaded still being false after the call, so it
        // has to be tested here.
        if (!rom_->TheRom.RomLoaded) {
            PyErr_SetString(PyExc_FileNotFoundError, ("The ROM wasn't found! (" + path + ")").c_str());
            throw py::error_already_set();
        }
        // With an empty path Defs keeps its default state, and DefinitionsFile then reports None
        // if nothing counts as read.
        if (!defsPath.empty()) rom_->Defs = Definitions::Load(defsPath, MissingFile::Leave);
        for (const std::string& problem : rom_->Defs.Problems()) Warn(problem);
    }

    std::string Path() const { return rom_->TheRom.RomPath.string(); }
    // The empty optional reaches Python as None.
    std::optional<std::string> DefinitionsFile() const {
        if (!rom_->Defs.IsRead()) return std::nullopt;
        return rom_->Defs.File().string();
    }

    // Joins each entry of the level list with the name of its object file, keeping the list's
    // order. The entry's FileIndex indexes RomFiles, and at() throws for an index outside the
    // table instead of reading past it.
    std::vector<Area> Areas() const {
        std::vector<Area> areas;
        for (const LevelListEntry& entry : ListLevels(rom_->TheRom)) {
            areas.push_back({entry.DisplayName,
                             rom_->TheRom.RomFiles.at(static_cast<std::size_t>(entry.FileIndex)).Name,
                             entry.FileIndex});
        }
        return areas;
    }

    // An Area opens directly by its index, with no search by name. Anything else is taken as a
    // string and looked up among the levels, where exactly one match is required.
    py::object OpenArea(const py::object& which) const {
        if (py::isinstance<Area>(which)) {
            const Area& area = which.cast<const Area&>();
            return OpenDocument(rom_, area.Index, area.Name);
        }
        const std::string name = which.cast<std::string>();
        const std::vector<LevelListEntry> matches = FindLevels(rom_->TheRom, name);
        if (matches.empty()) {
            throw py::key_error("The ROM has no level \"" + name +
                                "\" (give an object file name like A01_1_bgdat.bin or a name like "
                                "\"World 1-1 area 1\")");
        }
        // An ambiguous name is refused rather than opened at its first match, since a script might
        // then edit the wrong area. An Area from areas() carries the index that tells the two
        // apart.
        if (matches.size() > 1) {
            throw py::key_error("The ROM lists the level \"" + name +
                                "\" more than once: open it by one of rom.areas()");
        }
        return OpenDocument(rom_, matches.front().FileIndex, matches.front().DisplayName);
    }

    // The keywords become option words, the words a query, and the query is run over the whole
    // ROM. Areas that could not be read become warnings, and the matches from the others are still
    // returned.
    std::vector<RomMatch> Find(const py::kwargs& query) const {
        const RomMatches found = FindItemsInRom(rom_->TheRom, rom_->Defs, ParseItemQuery(QueryWords(query)));
        for (const std::string& unreadable : found.Unreadable) Warn(unreadable);
        std::vector<RomMatch> matches;
        for (const AreaMatch& match : found.Matches) {
            matches.push_back({match.AreaName, match.ObjectFileName, ItemKindPythonName(match.Match.Kind),
                               match.Caption, match.Match.Number, match.Point.X, match.Point.Y});
        }
        return matches;
    }

    // Changes matching items across the ROM and reports them by area. The report is built in the
    // same way for a dry run, so a script can run one first and compare.
    py::list Replace(const py::dict& query, const py::dict& replacement, bool dryRun, bool backup) {
        // Both arguments are parsed before the ROM is touched, so a mistake in either is reported
        // with nothing changed.
        const ItemQuery itemQuery = ParseItemQuery(QueryWords(query));
        const ItemReplacement itemReplacement = ParseItemReplacement(ReplacementWords(replacement));
        SaveOptions options;
        // Keeping zero backups is how the save is told to make none; otherwise the options'
        // default number stands.
        if (!backup) options.BackupsKept = 0;
        RomItemsReplaced replaced;
        try {
            replaced = ReplaceItemsInRom(rom_->TheRom, rom_->Defs, itemQuery, itemReplacement, {},
                                         dryRun ? ReplaceMode::DryRun : ReplaceMode::Save, options);
        } catch (const SafeSaveError& error) {
            // Only a failed backup can be avoided with backup=False, so other failures are passed
            // on unchanged. The new exception keeps the kind and is of the same class, so the
            // script still gets a SafeSaveError, with the hint added to its text.
            if (error.ErrorKind != SafeSaveError::Kind::BackupFailed) throw;
            throw SafeSaveError(error.ErrorKind,
                                std::string(error.what()) + " Give backup=False to save without a backup.");
        }
        for (const std::string& unreadable : replaced.Unreadable) Warn(unreadable);
        py::list areas;
        // One dict for each area in the result. "numbers" holds the items' numbers in the order of
        // the matches, and "changes" the lines describing what was changed.
        for (const AreaReplacement& area : replaced.Areas) {
            py::dict entry;
            entry["area"] = area.AreaName;
            entry["object_file"] = area.ObjectFileName;
            py::list numbers;
            for (const ItemMatch& match : area.Matches) numbers.append(match.Number);
            entry["numbers"] = numbers;
            entry["changes"] = area.ChangeLines;
            areas.append(entry);
        }
        return areas;
    }

private:
    // Held by shared_ptr because documents opened from this Rom hold the same ROM and definitions.
    std::shared_ptr<OpenedRom> rom_;
};

}  // namespace

}  // namespace tessary::python

using namespace tessary;
using namespace tessary::python;

// Runs once, when Python first imports the module. The name given here must be the one scripts
// import, and DefaultDefinitionsPath looks the module up by it too.
PYBIND11_MODULE(tessary, module) {
    module.doc() =
        "Tessary Editor's core for scripts: open a ROM image, list and open its level areas, read and "
        "change their items through the editor's checked edits, undo and redo, find and replace as "
        "tessary-cli does, and save with the editor's safe save and backups.\n\n"
        "Edits that are refused raise EditError (also a ValueError), bad queries QueryError (also a "
        "ValueError); areas that cannot be read LevelLoadError, saves that are refused LevelSaveError "
        "or SafeSaveError, malformed ROMs RomError; all are subclasses of tessary.Error.";
    module.attr("__version__") = ProgramVersion;

    // The exception types are set up before the classes, so the translator has its types before
    // any bound function can be called.
    RegisterErrors(module);
    BindValues(module);
    BindDocument(module);

    // Area and Match are bound before Rom so that pybind11 can write their Python names into the
    // signatures of Rom's methods. Without a py::init, scripts cannot construct an Area; they get
    // them from Rom.areas().
    py::class_<Area>(module, "Area", "A level area of a ROM as Rom.areas() lists it.")
        .def_readonly("name", &Area::Name, "\"World 1-1 area 1\".")
        .def_readonly("object_file", &Area::ObjectFile, "The object file's name, \"A01_1_bgdat.bin\".")
        .def_readonly("index", &Area::Index, "The object file's index in the ROM's file table.")
        .def("__repr__",
             [](const Area& a) { return "<tessary.Area " + a.Name + " (" + a.ObjectFile + ")>"; });

    // Read-only, like Area: a match is a report, and changing it could not change the ROM.
    py::class_<RomMatch>(module, "Match", "An item Rom.find found.")
        .def_readonly("area", &RomMatch::AreaName, "The area's name.")
        .def_readonly("object_file", &RomMatch::ObjectFile, "The area's object file's name.")
        .def_readonly("kind", &RomMatch::Kind, "\"object\", \"sprite\", \"entrance\", ...")
        .def_readonly("number", &RomMatch::Number, "The item's 1-based number in its table.")
        .def_readonly("x", &RomMatch::X, "Where it lies: level units for objects and sprites, else pixels.")
        .def_readonly("y", &RomMatch::Y, "Where it lies: level units for objects and sprites, else pixels.")
        .def_readonly("caption", &RomMatch::Caption, "Its list line.")
        .def("__repr__", [](const RomMatch& m) {
            return "<tessary.Match " + m.AreaName + ": " + m.Kind + " " + std::to_string(m.Number) + ">";
        });

    // There is no constructor for scripts here either: a Rom comes from open_rom. The keyword
    // names a script uses are those in py::arg, not the C++ parameter names, so Replace's
    // `replacement` is passed as `set`. Find takes free keywords and therefore names none.
    py::class_<PyRom>(
        module, "Rom",
        "An open ROM image (open_rom). The file stays open; areas are read from it when opened.")
        .def_property_readonly("path", &PyRom::Path, "The ROM file's path.")
        .def_property_readonly("definitions", &PyRom::DefinitionsFile,
                               "The definitions file (objdef.ini) read, or None.")
        .def("areas", &PyRom::Areas, "Every level area, a list of Area, in the ROM window's order.")
        .def(
            "open_area", &PyRom::OpenArea, py::arg("area"),
            "Opens an area as a Document: `area` is an Area, an object file's name (\"A01_1_bgdat.bin\") or "
            "an area's name (\"World 1-1 area 1\"). Raises KeyError for a name the ROM lacks, LevelLoadError "
            "for an area that cannot be read.")
        .def(
            "find", &PyRom::Find,
            "Finds items in every area, as `tessary-cli find` does: the keywords of Document.find. Returns a "
            "list of Match; areas that cannot be read are passed over with a warning.")
        .def("replace", &PyRom::Replace, py::arg("query"), py::arg("set"), py::arg("dry_run") = false,
             py::arg("backup") = true,
             "Changes what `query` finds in every area, as `tessary-cli replace` does (see Document.replace "
             "for `query` and `set`), and saves every changed area in one safe save with one backup "
             "(backup=False: none). Every change is checked before anything is written; dry_run=True writes "
             "nothing. Returns one dict per area with matches: area, object_file, numbers, changes.")
        .def("__repr__", [](const PyRom& r) { return "<tessary.Rom " + r.Path() + ">"; });

    // A None for `definitions` arrives as an empty optional, so open_rom("a.nds") searches the
    // default places. Errors thrown by the PyRom constructor pass through to the script.
    module.def(
        "open_rom",
        [](const std::string& path, const std::optional<std::string>& definitions) {
            return PyRom(path, definitions);
        },
        py::arg("path"), py::arg("definitions") = py::none(),
        "Opens the ROM image at `path` as a Rom, with the definitions file `definitions` (objdef.ini), "
        "by default the one installed with Tessary Editor. Raises FileNotFoundError when there is no "
        "such file, RomError when it is no ROM image the editor can read.");
}
