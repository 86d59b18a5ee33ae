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

#include "defs/Palette16.h"

namespace tessary {

// The file name and folder names the program uses beside its executable.
inline constexpr std::string_view DefinitionsFileName = "objdef.ini";
inline constexpr std::string_view PreviewsFolderName = "previews";

// The folder of the running executable (never the working directory).
std::filesystem::path ProgramFolder();

// One definitions file. Lookups behave as if the file were read afresh on every call; the
// parsed file is kept between calls only while its size, modification time and identity are
// unchanged (and not while its modification time is so recent that a same-size rewrite could
// go unseen).
class Definitions {
public:
    explicit Definitions(std::filesystem::path file);

    const std::filesystem::path& File() const { return FilePath; }
    // The folder that holds the file; previews are looked up in its "previews" folder.
    std::filesystem::path Folder() const { return FilePath.parent_path(); }

    // The value of `key` in `section` (both compared without regard to case), exactly as
    // written after the "=", or the literal "ERROR" when the file holds no such key there.
    // Creates a missing file empty (a failure to create it is no error).
    std::string GetIniValue(std::string_view section, std::string_view key);

private:
    struct Line {
        std::string Text;   // as read
        std::string Lower;  // ASCII lower case
    };
    struct Stamp {
        std::uintmax_t Size = 0;
        std::int64_t ModifiedNs = 0;
        std::uint64_t Device = 0, Inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    void Refresh();

    std::filesystem::path FilePath;
    bool HasCache = false;
    Stamp CachedStamp;
    std::vector<Line> Lines;
    // (lower-case section header line, lower-case key) -> line number of the first definition.
    std::unordered_map<std::string, std::size_t> FirstDefinition;
};

// The colour rule of a layout object: "<Tile1>colour" in section <Tile2>, else "sectcolour",
// else white; the value 15 means the view's background colour, other values 0..14 are
// Palette16 entries (rounded half to even). Values outside 0..15 fall back to white.
Colour LookUpObjectColour(Definitions& defs, std::uint8_t tile1, std::uint8_t tile2,
                          Colour backgroundColour = ViewBackgroundColour);

// The preview picture file for a "pic" value: `folder`/previews/<value>, with "\" read as the
// folder separator. Returns nothing when the value would reach outside the previews folder
// (a ".." component, an absolute path or a drive letter), when it is "ERROR", or when no
// regular file is there.
std::optional<std::filesystem::path> PreviewPath(const std::filesystem::path& folder,
                                                 std::string_view picValue);

enum class DefinitionMode { Objects, Sprites };

struct DefinitionEntry {
    std::string Text;        // everything after the first "="
    std::int16_t Number = 0;  // Tile1 in object mode, the sprite type in sprite mode
    std::int16_t Tile2 = 0;   // the section number in object mode; 0 in sprite mode
};

// Every defined object or sprite type, in file order, by the scan's case-sensitive rules.
// Returns nothing when the file does not exist (the scan does not create it).
std::optional<std::vector<DefinitionEntry>> ScanDefinitionEntries(const std::filesystem::path& file,
                                                                  DefinitionMode mode);

}  // namespace tessary
