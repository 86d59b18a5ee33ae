// Which ROM files are level areas (A01_1_bgdat.bin and the like), and the readable names the ROM
// window lists them under.
#include "core/level/LevelNames.h"

#include <stdexcept>
#include <utility>

namespace tessary {

namespace {

constexpr std::string_view LevelFileSuffix = "_bgdat.bin";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsLevelFileName(std::string_view name) {
    // L D1 D2 _ A _bgdat.bin: five leading characters, then exactly the suffix.
    if (name.size() != 5 + LevelFileSuffix.size()) return false;
    // The size test above makes these fixed positions and substr(5) valid, even when an empty name
    // is passed in. Lower-case letters and K to Z are refused, which keeps the world number below
    // within 1 to 10.
    return name[0] >= 'A' && name[0] <= 'J' && IsDigit(name[1]) && IsDigit(name[2]) && name[3] == '_' &&
           IsDigit(name[4]) && name.substr(5) == LevelFileSuffix;
}

std::string LevelDisplayName(std::string_view objectFileName) {
    if (!IsLevelFileName(objectFileName)) {
        throw std::invalid_argument("\"" + std::string(objectFileName) +
                                    "\" is not the name of a level file");
    }
    const std::string world = std::to_string(objectFileName[0] - 'A' + 1);
    std::string level(objectFileName.substr(1, 2));
    // Drops one leading zero at most: "01" becomes "1", "00" becomes "0" and "10" stays, so the
    // text never ends up empty.
    if (level[0] == '0') level.erase(0, 1);
    return "World " + world + "-" + level + " area " + std::string(1, objectFileName[4]);
}

std::vector<LevelListEntry> ListLevels(const Rom& rom) {
    std::vector<LevelListEntry> levels;
    for (std::size_t i = 0; i < rom.RomFiles.size(); ++i) {
        const std::string& name = rom.RomFiles[i].Name;
        if (IsLevelFileName(name)) {
            // The index counts positions in the whole of RomFiles, not among the levels, so
            // FindLevels can look the file up again with it.
            levels.push_back({static_cast<std::int32_t>(i), LevelDisplayName(name)});
        }
    }
    return levels;
}

std::vector<LevelListEntry> FindLevels(const Rom& rom, std::string_view levelName) {
    std::vector<LevelListEntry> matches;
    for (LevelListEntry& entry : ListLevels(rom)) {
        const std::string& fileName = rom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name;
        // The list is a temporary that lives until the loop ends, so its entries can be moved out
        // once both names have been compared.
        if (fileName == levelName || entry.DisplayName == levelName) matches.push_back(std::move(entry));
    }
    return matches;
}

}  // namespace tessary
