// The definitions file objdef.ini: names, descriptions, preview pictures and view colours of
// the object and sprite types, looked up by section and key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/defs/Palette16.h"

namespace tessary {

// The file name and folder names the program uses beside its executable.
inline constexpr std::string_view DefinitionsFileName = "objdef.ini";
inline constexpr std::string_view PreviewsFolderName = "previews";

// The folder of the running executable (never the working directory, unless the system
// cannot name the executable at all).
std::filesystem::path ProgramFolder();

// One definitions file. Lookups behave as if the file were read afresh on every call; the
// parsed file is kept between calls only while its size, modification and change times and
// identity (device and inode) are unchanged, and not while its modification time lies within
// a few seconds of the moment it was read (a same-size rewrite in the same timestamp tick
// could otherwise go unseen). One object serves one thread.
//
// Grammar, as the lookup reads it: lines end with CR LF, a lone CR or a lone LF; a line
// beginning with ";" is ignored entirely; a line that is exactly "[" name "]" opens section
// `name`; any other line holding "[" closes the current section; in a section, a line
// beginning with key "=" defines key. Section headers and keys compare in ASCII lower case,
// without trimming; the first definition in file order wins, and a header that occurs twice
// opens its section twice.
class Definitions {
public:
    explicit Definitions(std::filesystem::path file);

    const std::filesystem::path& File() const { return FilePath; }
    // The folder that holds the file; previews are looked up in its "previews" folder.
    std::filesystem::path Folder() const { return FilePath.parent_path(); }

    // The value of `key` in `section` (both compared without regard to ASCII case), exactly as
    // written after the "=", or the literal "ERROR" when the file holds no such key there.
    // Creates a missing file empty (a failure to create it is no error). A file that exists
    // but is no regular file or cannot be read gives "ERROR"; this never throws.
    std::string GetIniValue(std::string_view section, std::string_view key);

    // The lookups of one operation (such as loading a level), which then read one version of
    // the file: while a Batch lives, the file is looked at by the first lookup only, and the
    // lookups after it answer from what that one found. Batches may nest; once the outermost
    // ends, every lookup looks at the file again.
    class Batch {
    public:
        explicit Batch(Definitions& defs) : Defs(defs) { ++Defs.BatchDepth; }
        ~Batch() {
            if (--Defs.BatchDepth == 0) Defs.IsCheckedInBatch = false;
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Definitions& Defs;
    };

private:
    struct Stamp {
        std::uintmax_t Size = 0;
        std::int64_t ModifiedNs = 0;
        std::int64_t ChangedNs = 0;
        std::uint64_t Device = 0, Inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Span {
        std::size_t Begin = 0, End = 0;  // a run of Content
    };
    // A line inside a section that holds "=": what a key containing "=" is matched against.
    struct KeyLine {
        std::size_t Header = 0;  // index into Headers
        Span Text;
    };

    bool Refresh();
    bool LookAtFile();
    void Parse(std::string content);
    void Forget();

    std::filesystem::path FilePath;
    bool HasCache = false;
    bool IsCacheTrusted = false;
    int BatchDepth = 0;
    bool IsCheckedInBatch = false;  // the current batch has looked at the file
    bool BatchFoundFile = false;    // and found a readable one
    Stamp CachedStamp;
    std::string Content;               // the file's bytes as read
    std::vector<std::string> Headers;  // lower-case header line of every section opening
    std::vector<KeyLine> KeyLines;
    // Lower-case header line + "\n" + lower-case key (the text before the line's first "=")
    // -> the value of its first definition.
    std::unordered_map<std::string, Span> FirstDefinition;
};

// The colour rule of a layout object: "<Tile1>colour" in section <Tile2>, else "sectcolour",
// else white. The value is read as a number (text that is no number reads as 0, black); exactly
// 15 means the view's background colour, any other value is rounded half to even and names a
// Palette16 entry. A value that rounds to a number outside 0..15, or is not finite, gives white.
Colour LookUpObjectColour(Definitions& defs, std::uint8_t tile1, std::uint8_t tile2,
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

enum class DefinitionMode { Objects, Sprites };

struct DefinitionEntry {
    std::string Text;         // everything after the first "="
    std::int16_t Number = 0;  // Tile1 in object mode, the sprite type in sprite mode
    std::int16_t Tile2 = 0;   // the section number in object mode; 0 in sprite mode
    bool operator==(const DefinitionEntry&) const = default;
};

// Every defined object or sprite type, in file order, by the scan's case-sensitive rules: a line
// beginning with "[" sets the section (its name is the line without its first and last
// characters, its number that name read as a number, rounded half to even; a line of fewer
// than two characters gives the empty name and number 0). Object mode lists the lines outside
// the section named exactly "sprites", sprite mode the lines inside it. Lines matching
// "*pic=*.*", "*desc=*", "*colour=*" or ";*", empty lines and lines without "=" are skipped;
// an entry's text is everything after the first "=", its number the text before it read as a
// number, rounded half to even. Entries whose number or section number does not fit a signed
// 16-bit value (or is not finite) are skipped. Line ends as for the lookup.
// Returns nothing when the file does not exist, is no regular file or cannot be read (the scan
// never creates it).
std::optional<std::vector<DefinitionEntry>> ScanDefinitionEntries(const std::filesystem::path& file,
                                                                  DefinitionMode mode);

}  // namespace tessary
