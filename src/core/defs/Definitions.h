// The definitions file objdef.ini: names, descriptions, preview pictures and view colours of
// the object and sprite types, read once into a value that answers lookups by section and key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/defs/Palette16.h"
#include "core/defs/SpriteFields.h"

namespace tessary {

// The file name and folder names the program uses beside its executable.
inline constexpr std::string_view DefinitionsFileName = "objdef.ini";
inline constexpr std::string_view PreviewsFolderName = "previews";

// The folder of the running executable (never the working directory, unless the system
// cannot name the executable at all).
std::filesystem::path ProgramFolder();

// What Load does when the file does not exist.
enum class MissingFile {
    Create,  // creates it empty, so that the user finds where it belongs (a refusal is no error)
    Leave,   // leaves it missing
};

enum class DefinitionMode { Objects, Sprites };

struct DefinitionEntry {
    std::string Text;         // everything after the first "="
    std::int16_t Number = 0;  // Tile1 in object mode, the sprite type in sprite mode
    std::int16_t Tile2 = 0;   // the section number in object mode; 0 in sprite mode
    bool operator==(const DefinitionEntry&) const = default;
};

// One version of a definitions file, parsed: it never reads the file again (a program that
// follows the file loads a new value when the file changes). Copies are independent values.
//
// Grammar, as the lookup reads it: lines end with CR LF, a lone CR or a lone LF; a line
// beginning with ";" is ignored entirely; a line that is exactly "[" name "]" opens section
// `name`; any other line holding "[" closes the current section; in a section, a line
// beginning with key "=" defines key. Section headers and keys compare in ASCII lower case,
// without trimming; the first definition in file order wins, and a header that occurs twice
// opens its section twice. The sections are kept whatever their names, so that sections of
// new kinds are read by the same lookup.
//
// The typed lookups (ObjectName, SpriteDescription, ...) read a value written as "ERROR" as no
// value, as the file's readers always have; Value gives the text as written.
class Definitions {
public:
    // No file: every lookup finds nothing and there are no entries.
    Definitions() = default;
    // Load(file, missing).
    explicit Definitions(const std::filesystem::path& file, MissingFile missing = MissingFile::Create);

    // Reads `file` once. A file that is no regular file or cannot be read gives a value without
    // file (IsRead false); so does a missing one, which `missing` may create empty first (it is
    // then read). Never throws for the file's sake.
    static Definitions Load(const std::filesystem::path& file, MissingFile missing = MissingFile::Create);
    // The definitions in `content`, as if read from `file` (which names the previews folder).
    static Definitions Parse(std::string_view content, std::filesystem::path file);

    const std::filesystem::path& File() const { return FilePath; }
    // The folder that holds the file; previews are looked up in its "previews" folder.
    std::filesystem::path Folder() const { return FilePath.parent_path(); }
    // Whether the file was read (it may have been empty), and its text as read.
    bool IsRead() const { return HasFile; }
    std::string_view Text() const { return Content; }

    // The value of `key` in `section` (both compared without regard to ASCII case), exactly as
    // written after the "=", or nothing when the file holds no such key there. The view lives
    // as long as this value.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

    // An object type (Tile1 in section Tile2) by its numbers, or by the numbers' text as typed
    // ("05" is not 5): key "<Tile1>", "<Tile1>desc" and "<Tile1>pic" in section "<Tile2>".
    std::optional<std::string_view> ObjectName(std::string_view tile1, std::string_view tile2) const;
    std::optional<std::string_view> ObjectName(std::int32_t tile1, std::int32_t tile2) const;
    std::optional<std::string_view> ObjectDescription(std::string_view tile1, std::string_view tile2) const;
    std::optional<std::string_view> ObjectDescription(std::int32_t tile1, std::int32_t tile2) const;
    // PreviewPath of the "pic" value.
    std::optional<std::filesystem::path> ObjectPicture(std::string_view tile1, std::string_view tile2) const;
    std::optional<std::filesystem::path> ObjectPicture(std::int32_t tile1, std::int32_t tile2) const;
    // The colour rule of a layout object: "<Tile1>colour" in section <Tile2>, else "sectcolour",
    // else white. The value is read as a number (text that is no number reads as 0, black);
    // exactly 15 means the view's background colour, any other value is rounded half to even and
    // names a Palette16 entry. A value that rounds to a number outside 0..15, or is not finite,
    // gives white.
    Colour ObjectColour(std::uint8_t tile1, std::uint8_t tile2,
                        Colour backgroundColour = ViewBackgroundColour) const;

    // A sprite type: key "<type>", "<type>desc" and "<type>pic" in section "sprites".
    std::optional<std::string_view> SpriteName(std::string_view type) const;
    std::optional<std::string_view> SpriteName(std::int32_t type) const;
    std::optional<std::string_view> SpriteDescription(std::string_view type) const;
    std::optional<std::string_view> SpriteDescription(std::int32_t type) const;
    std::optional<std::filesystem::path> SpritePicture(std::string_view type) const;
    std::optional<std::filesystem::path> SpritePicture(std::int32_t type) const;

    // The fields of a sprite type's settings, in file order: the lines of the sections
    // "[SpriteFields <type>]" (header compared without regard to ASCII case, the type a decimal
    // number), one field a line, each as ParseSpriteField reads the text after its "=". Empty when
    // the file describes none for the type, or when a line of its description has a fault, or two
    // of its fields clash (SpriteFieldsClash): a type is described right or not at all.
    const std::vector<SpriteField>& SpriteFields(std::int32_t type) const;

    // The faults found in the file, one message each, naming the file, the line and the fault,
    // in line order.
    const std::vector<std::string>& Problems() const { return FileProblems; }

    // Every defined object or sprite type, in file order, by the pickers' case-sensitive rules: a
    // line beginning with "[" sets the section (its name is the line without its first and last
    // characters, its number that name read as a number, rounded half to even; a line of fewer
    // than two characters gives the empty name and number 0). Object mode lists the lines outside
    // the section named exactly "sprites", sprite mode the lines inside it. Lines matching
    // "*pic=*.*", "*desc=*", "*colour=*" or ";*", empty lines and lines without "=" are skipped;
    // an entry's text is everything after the first "=", its number the text before it read as a
    // number, rounded half to even. The lines of sprite field sections (see SpriteFields) are no
    // entries. Entries whose number or section number does not fit a signed
    // 16-bit value (or is not finite) are skipped. Line ends as for the lookup.
    // Nothing when the value has no file (IsRead false).
    const std::optional<std::vector<DefinitionEntry>>& Entries(DefinitionMode mode) const {
        return mode == DefinitionMode::Objects ? ObjectEntries : SpriteEntries;
    }

private:
    struct Span {
        std::size_t Begin = 0, End = 0;  // a run of Content
    };
    // A line inside a section that holds "=": what a key containing "=" is matched against.
    struct KeyLine {
        std::size_t Header = 0;  // index into Headers
        Span Text;
    };

    // Value, with a value written as "ERROR" read as none.
    std::optional<std::string_view> Defined(std::string_view section, std::string_view key) const;
    void Index();
    void ScanEntries();
    void ScanSpriteFields();

    std::filesystem::path FilePath;
    bool HasFile = false;
    std::string Content;               // the file's bytes as read
    std::vector<std::string> Headers;  // lower-case header line of every section opening
    std::vector<KeyLine> KeyLines;
    // Lower-case header line + "\n" + lower-case key (the text before the line's first "=")
    // -> the value of its first definition.
    std::unordered_map<std::string, Span> FirstDefinition;
    std::optional<std::vector<DefinitionEntry>> ObjectEntries, SpriteEntries;
    std::unordered_map<std::int32_t, std::vector<SpriteField>> FieldsByType;
    std::vector<std::string> FileProblems;
};

// defs.ObjectColour(tile1, tile2, backgroundColour).
Colour LookUpObjectColour(const Definitions& defs, std::uint8_t tile1, std::uint8_t tile2,
                          Colour backgroundColour = ViewBackgroundColour);

// The preview picture file for a "pic" value: `folder`/previews/<value>, with "\" read as the
// folder separator and one leading separator ignored ("\sub\a.bmp" is previews/sub/a.bmp).
// Returns nothing when the value would reach outside the previews folder (a ".." component,
// a path still absolute after that one separator, such as "\\server\x", or a drive letter
// "C:"), when the picture found there resolves, through symbolic links, to a place outside the
// previews folder's own resolved path, when it holds a NUL byte, when it is "ERROR", or when no
// regular file is there. A value with no file of exactly its name finds one whose name (and
// folders' names) differ from it only in ASCII letter case, the first in byte order when several
// do; the same rules then hold for that file. The path returned is the one under `folder`, links
// not resolved.
std::optional<std::filesystem::path> PreviewPath(const std::filesystem::path& folder,
                                                 std::string_view picValue);

// Definitions::Load(file, MissingFile::Leave).Entries(mode): the file read once, never created.
std::optional<std::vector<DefinitionEntry>> ScanDefinitionEntries(const std::filesystem::path& file,
                                                                  DefinitionMode mode);

}  // namespace tessary
