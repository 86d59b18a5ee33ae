// The area's checks: what would break the area in the game, each finding naming the item it is
// about. The editor's Check Area window, the question before a save and `tessary-cli check` all
// list what CheckArea finds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level/Level.h"
#include "core/rom/NitroRom.h"

namespace tessary {

// What a finding is about.
enum class FindingKind : std::uint8_t {
    Area,      // the header file as a whole (its block table); Number 0
    Settings,  // the settings record; Number 0
    Sprite,
    Entrance,
    View,
    Zone,
    Path,          // a movement path (block 10)
    ProgressPath,  // a progress path (block 9)
};

// The kind as `tessary-cli check` prints it: "area", "settings", "sprite", "entrance", "view",
// "zone", "path", "progress path".
std::string_view FindingKindName(FindingKind kind);

struct AreaFinding {
    FindingKind Kind = FindingKind::Area;
    std::int16_t Number = 0;  // the item's 1-based number; 0 for the area and the settings
    std::string Message;      // names the item: "Entrance 3 lies in no view"
    bool operator==(const AreaFinding&) const = default;
};

// An area of the checked area's level, as an entrance's destination names it.
enum class DestinationState : std::uint8_t {
    Itself,      // the checked area: its own (edited) entrances are the destination's
    Missing,     // the ROM holds no such area of the level
    Unreadable,  // the ROM holds the area, but its header file cannot be read (Fault says why)
    Read,        // EntranceIds holds the ids of the area's entrances
};
struct DestinationArea {
    DestinationState State = DestinationState::Missing;
    std::string HeaderName;  // the area's header file ("A01_2.bin"), when it has a name
    std::string Fault;       // why it cannot be read
    std::vector<std::uint8_t> EntranceIds;
};

// The other areas of the checked area's level: areas of one level are the object files whose
// names share the code before the first "_" (A01_1_bgdat.bin and A01_2_bgdat.bin are areas 1 and 2
// of World 1-1), and an entrance's destination area is the number in those names.
struct LevelAreas {
    std::string LevelName;  // "World 1-1", for the messages
    std::function<DestinationArea(std::uint8_t areaNumber)> Area;
};

// The areas of the level `objectFileName` (a level file name, IsLevelFileName) belongs to, read
// from the ROM as they are asked for: only each area's header file (its entrances' ids), never the
// object file or the graphics. A header that cannot be read (missing, its bytes not readable from
// the ROM file, no consistent block table) is Unreadable with the reason, never an exception.
// A name that is not a level file name has no other areas: every area but none is Missing.
// `rom` must outlive the answer.
LevelAreas RomLevelAreas(const Rom& rom, std::string_view objectFileName);

// Every finding for the area, in this order: the header's block table (a header without a
// consistent one gets that one finding and no other header checks); the settings (the start and
// midway entrance ids name entrances); the entrances (ids shared, lying in no view, destinations);
// the views and zones (ids shared, outside the 512 x 512 grid); the paths and progress paths (ids
// shared, fewer than two nodes, nodes outside their node block); the sprites (lying in no zone).
// Destinations are checked only with `areas` (no Area function: not checked): an entrance that
// leads somewhere (LeadsOnward) must name an area the ROM holds and an entrance id of that area;
// a connected pipe names a movement path of this area by its destination index instead.
std::vector<AreaFinding> CheckArea(const Level& level, const LevelAreas& areas = {});

// CheckArea with the ROM's other areas of the level (RomLevelAreas of the level's object file).
std::vector<AreaFinding> CheckArea(const Level& level, const Rom& rom);

// Whether an entrance of this type and these flags sends the player on to a destination: not
// flagged exit only, and of one of the types that lead somewhere (doors, pipes, mini pipes, the
// vine, the versus pipe and the transit types).
bool LeadsOnward(std::uint8_t type, std::uint8_t flags);

// The findings' messages, one a line (no line break after the last): for messages and test output.
std::string FindingsText(const std::vector<AreaFinding>& findings);

}  // namespace tessary
