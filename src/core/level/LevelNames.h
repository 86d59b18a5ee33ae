// Which ROM files are level areas, and the readable names they are listed under.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom/NitroRom.h"

namespace tessary {

// True when the whole name matches [A-J][0-9][0-9]_[0-9]_bgdat.bin, case-sensitively.
bool IsLevelFileName(std::string_view name);

// "World 1-1 area 1" for A01_1_bgdat.bin, "World 2-0 area 3" for B00_3_bgdat.bin.
// Throws std::invalid_argument for a name that is not a level file name.
std::string LevelDisplayName(std::string_view objectFileName);

struct LevelListEntry {
    std::int32_t FileIndex = 0;  // RomFiles index of the object file
    std::string DisplayName;
};

// Every level area of the ROM in RomFiles order, as the ROM window lists them.
std::vector<LevelListEntry> ListLevels(const Rom& rom);

// The level areas that `levelName` names, in RomFiles order: those whose object file is called
// exactly that (A01_1_bgdat.bin) or whose display name it is ("World 1-1 area 1"). More than one
// when the ROM holds object files of the same name in different folders.
std::vector<LevelListEntry> FindLevels(const Rom& rom, std::string_view levelName);

}  // namespace tessary
