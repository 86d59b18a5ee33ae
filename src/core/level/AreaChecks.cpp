// The area's checks, read through the record layouts (AreaRecords.h) and nothing else.
#include "core/level/AreaChecks.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "core/level/AreaRecords.h"
#include "core/level/LevelNames.h"

namespace tessary {

namespace {

// The entrance types that send the player on to a destination: doors (2, 12 the transit one, 14
// and 15 the invisible ones), the pipes (3-6), the normal transit entrance (11), the versus pipe
// (13), the mini pipes (16-19) and the vine (21). The others (normal, falling, ground pound,
// sliding, swimming, jumping) only put the player down where they lie. The one list of them.
constexpr std::array<std::uint8_t, 15> OnwardEntranceTypes = {2,  3,  4,  5,  6,  11, 12, 13,
                                                              14, 15, 16, 17, 18, 19, 21};

// The grid's size in pixels: 512 units of 16.
constexpr std::int64_t GridPixels = 512 * PixelsPerUnit;

std::string Text(std::int64_t value) {
    return std::to_string(value);
}

// Turns a 0-based index into the 1-based number a finding carries. The cap comes before the cast,
// so a large index cannot wrap to a negative number: index 0 gives 1, index 40000 gives 32767. The
// message texts print the uncapped number.
std::int16_t NumberOf(std::size_t index) {
    return static_cast<std::int16_t>(std::min<std::size_t>(index + 1, 32767));
}

// Decodes all records of one kind in block order, so result i is record i; the numbers in the
// findings rest on that. Decoded cannot be deduced and has to be named by the caller. Both
// CheckArea and RomLevelAreas call AreaRecordsFault first and stop on a fault, so the counts used
// here come from a consistent block table.
template <typename Decoded, typename Decode>
std::vector<Decoded> ReadAll(const AreaHeader& header, RecordKind kind, Decode decode) {
    std::vector<Decoded> records;
    const std::size_t count = AreaRecordCount(header, kind);
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records.push_back(decode(AreaRecord(header, kind, i)));
    return records;
}

// The right and bottom edges are exclusive: X 0 with Width 256 holds 0 to 255, and a rectangle of
// width or height 0 holds nothing. The sums are made in 64 bits so that they cannot overflow the
// fields' own type.
bool Contains(const AreaRectangle& rectangle, std::int64_t x, std::int64_t y) {
    return x >= rectangle.X && x < std::int64_t{rectangle.X} + rectangle.Width && y >= rectangle.Y &&
           y < std::int64_t{rectangle.Y} + rectangle.Height;
}

// False for an empty list, so an area without views gets a finding for each entrance, and one
// without zones for each sprite.
bool InAny(const std::vector<AreaRectangle>& rectangles, std::int64_t x, std::int64_t y) {
    return std::any_of(rectangles.begin(), rectangles.end(),
                       [&](const AreaRectangle& r) { return Contains(r, x, y); });
}

// One finding for each record whose id an earlier record has already: "Views 1 and 3 share id 0".
template <typename Record>
void SharedIds(std::vector<AreaFinding>& findings, FindingKind kind, std::string_view plural,
               const std::vector<Record>& records) {
    // emplace leaves an existing entry alone, so the map keeps the first record with each id.
    // Three records with id 0 give "1 and 2" and "1 and 3", not "2 and 3", and each finding is
    // numbered after the later record.
    std::map<std::uint8_t, std::size_t> firstWithId;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto [first, isNew] = firstWithId.emplace(records[i].Id, i);
        if (isNew) continue;
        findings.push_back({kind, NumberOf(i),
                            std::string(plural) + " " + Text(first->second + 1) + " and " + Text(i + 1) +
                                " share id " + Text(records[i].Id)});
    }
}

void OutsideGrid(std::vector<AreaFinding>& findings, FindingKind kind, std::string_view name,
                 const std::vector<AreaRectangle>& rectangles) {
    for (std::size_t i = 0; i < rectangles.size(); ++i) {
        const AreaRectangle& r = rectangles[i];
        // A rectangle may end exactly on the grid's edge: with 8192 pixels, X 8000 and Width 192
        // pass, Width 193 is reported.
        if (std::int64_t{r.X} + r.Width <= GridPixels && std::int64_t{r.Y} + r.Height <= GridPixels) continue;
        findings.push_back(
            {kind, NumberOf(i), std::string(name) + " " + Text(i + 1) + " lies outside the 512 x 512 grid"});
    }
}

// Serves both path kinds: pathKind selects the records, the wording and, through NodeKindOf, the
// node block that the paths' ranges are measured against. Ids are compared within one kind only,
// so a path and a progress path may share one.
void CheckPaths(std::vector<AreaFinding>& findings, const AreaHeader& header, RecordKind pathKind) {
    const bool isProgress = pathKind == RecordKind::ProgressPath;
    const FindingKind kind = isProgress ? FindingKind::ProgressPath : FindingKind::Path;
    const std::string name = isProgress ? "Progress path" : "Path";
    const std::vector<AreaPath> paths = ReadAll<AreaPath>(header, pathKind, DecodePath);
    SharedIds(findings, kind, name + "s", paths);
    const std::size_t nodeCount = AreaRecordCount(header, NodeKindOf(pathKind));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const AreaPath& path = paths[i];
        const std::string item = name + " " + Text(i + 1);
        if (path.NodeCount < 2) {
            findings.push_back({kind, NumberOf(i),
                                item + " has " + Text(path.NodeCount) +
                                    (path.NodeCount == 1 ? " node" : " nodes") +
                                    "; a path needs at least 2"});
        }
        // FirstNode counts from 0, the message from 1. FirstNode 4 with NodeCount 3 uses nodes 4,
        // 5 and 6; in a block of 6 the sum 7 is too large, and the text says "5 to 7". A count of
        // 0 is skipped here, as it has no range to print and is reported above. A count of 1 can
        // earn both findings.
        if (path.NodeCount > 0 && std::size_t{path.FirstNode} + path.NodeCount > nodeCount) {
            findings.push_back({kind, NumberOf(i),
                                item + "'s nodes " + Text(path.FirstNode + 1) + " to " +
                                    Text(std::int64_t{path.FirstNode} + path.NodeCount) +
                                    " lie outside its node block, which holds " + Text(nodeCount) +
                                    (nodeCount == 1 ? " node" : " nodes")});
        }
    }
}

// Adds at most one finding for an entrance. The flags are tested before the type: exit-only ends
// the check, and a connected pipe is checked against the paths whatever its type. What remains is
// looked up through areas.Area, and only when that callable is set.
void CheckDestination(std::vector<AreaFinding>& findings, std::size_t index, const AreaEntrance& entrance,
                      const std::vector<AreaEntrance>& entrances, const std::vector<AreaPath>& paths,
                      const LevelAreas& areas) {
    if ((entrance.Flags & EntranceExitOnly) != 0) return;
    const std::string item = "Entrance " + Text(index + 1);
    if ((entrance.Flags & EntranceConnectedPipe) != 0) {
        // A connected pipe leads along a path of this area rather than to an entrance.
        const bool hasPath = std::any_of(paths.begin(), paths.end(),
                                         [&](const AreaPath& path) { return path.Id == entrance.DestIndex; });
        if (!hasPath) {
            findings.push_back(
                {FindingKind::Entrance, NumberOf(index),
                 item + ": the connected pipe's path id " + Text(entrance.DestIndex) + " names no path"});
        }
        return;
    }
    if (!LeadsOnward(entrance.Type, entrance.Flags) || !areas.Area) return;
    const std::string area = "destination area " + Text(entrance.DestArea);
    const DestinationArea destination = areas.Area(entrance.DestArea);
    // For the area being checked the ids come from the entrances already decoded, because
    // RomLevelAreas leaves EntranceIds unfilled for that state. For another area they come from
    // the list read out of its header.
    const auto hasId = [&](std::uint8_t id) {
        if (destination.State == DestinationState::Itself) {
            return std::any_of(entrances.begin(), entrances.end(),
                               [&](const AreaEntrance& other) { return other.Id == id; });
        }
        return std::find(destination.EntranceIds.begin(), destination.EntranceIds.end(), id) !=
               destination.EntranceIds.end();
    };
    // Stays empty when the destination is found, which is what the test after the switch relies
    // on.
    std::string message;
    switch (destination.State) {
        case DestinationState::Missing:
            message = area + " names no area of " + (areas.LevelName.empty() ? "the level" : areas.LevelName);
            break;
        case DestinationState::Unreadable:
            message = "the header file " + destination.HeaderName + " of " + area + " cannot be read (" +
                      destination.Fault + ")";
            break;
        case DestinationState::Itself:
        case DestinationState::Read:
            if (!hasId(entrance.DestEntrance)) {
                message = "destination entrance " + Text(entrance.DestEntrance) + " names no entrance of " +
                          (destination.State == DestinationState::Itself ? area + " (this area)" : area);
            }
            break;
    }
    if (!message.empty()) findings.push_back({FindingKind::Entrance, NumberOf(index), item + ": " + message});
}

// Only the first settings record is read. Its findings carry number 0, as they belong to no
// numbered item.
void CheckSettings(std::vector<AreaFinding>& findings, const AreaHeader& header,
                   const std::vector<AreaEntrance>& entrances) {
    if (AreaRecordCount(header, RecordKind::Settings) == 0) {
        findings.push_back({FindingKind::Settings, 0, "Settings: the area has no settings record"});
        return;
    }
    const std::span<const std::uint8_t> settings = AreaRecord(header, RecordKind::Settings, 0);
    const std::pair<std::string_view, std::string_view> fields[] = {{"startEntrance", "start"},
                                                                    {"midwayEntrance", "midway"}};
    for (const auto& [key, name] : fields) {
        // No id is exempt: a start entrance id of 0 also needs an entrance whose Id is 0.
        const std::int64_t id = ReadField(settings, RecordKind::Settings, key);
        const bool named = std::any_of(entrances.begin(), entrances.end(),
                                       [&](const AreaEntrance& entrance) { return entrance.Id == id; });
        if (!named) {
            findings.push_back(
                {FindingKind::Settings, 0,
                 "Settings: the " + std::string(name) + " entrance id " + Text(id) + " names no entrance"});
        }
    }
}

}  // namespace

std::string_view FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::Area:
            return "area";
        case FindingKind::Settings:
            return "settings";
        case FindingKind::Sprite:
            return "sprite";
        case FindingKind::Entrance:
            return "entrance";
        case FindingKind::View:
            return "view";
        case FindingKind::Zone:
            return "zone";
        case FindingKind::Path:
            return "path";
        case FindingKind::ProgressPath:
            return "progress path";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler's switch warning can point out an enumerator added later.
    return "area";
}

// The exit-only flag outranks the type: type 3 leads onward without the flag and does not with it.
bool LeadsOnward(std::uint8_t type, std::uint8_t flags) {
    if ((flags & EntranceExitOnly) != 0) return false;
    return std::find(OnwardEntranceTypes.begin(), OnwardEntranceTypes.end(), type) !=
           OnwardEntranceTypes.end();
}

// Builds the lookup that CheckDestination calls. The callable holds a reference to rom, so rom
// must outlive the returned value; the name parts are copied, so objectFileName need not. Nothing
// is cached: each call for another area finds and decodes that area's header again.
LevelAreas RomLevelAreas(const Rom& rom, std::string_view objectFileName) {
    LevelAreas areas;
    if (!IsLevelFileName(objectFileName)) {
        // Without a level file name there is no sibling name to build, so each number gets a
        // default DestinationArea and LevelName stays empty.
        areas.Area = [](std::uint8_t) { return DestinationArea{}; };
        return areas;
    }
    const std::string levelName = LevelDisplayName(objectFileName);
    // Keeps what stands before the last " area ". If the text lacks it, rfind gives npos and the
    // whole name is kept.
    areas.LevelName = levelName.substr(0, levelName.rfind(" area "));
    const std::string code(objectFileName.substr(0, 4));  // "A01_"
    // The area's digit stands at position 4, right after the code; reading it relies on the
    // IsLevelFileName test above. '1' gives 1.
    const std::uint8_t own = static_cast<std::uint8_t>(objectFileName[4] - '0');
    areas.Area = [&rom, code, own](std::uint8_t number) {
        DestinationArea area;
        // Answered before any file is looked up, so an entrance leading into its own area is
        // checked against the level in hand and not against the ROM's file.
        if (number == own) {
            area.State = DestinationState::Itself;
            return area;
        }
        if (number > 9) return area;  // no file name holds it
        const std::string objectName = code + static_cast<char>('0' + number) + "_bgdat.bin";
        if (!FindRomFile(rom, objectName)) return area;
        area.HeaderName = HeaderFileName(objectName);
        // Set ahead of the steps that can fail, so each early return and the catch below leave
        // this state with a Fault text. Only reaching the end changes it to Read.
        area.State = DestinationState::Unreadable;
        const std::optional<std::int32_t> headerIndex = FindRomFile(rom, area.HeaderName);
        if (!headerIndex) {
            area.Fault = "the ROM holds no file of that name";
            return area;
        }
        try {
            const std::span<const std::uint8_t> bytes = RomFileBytes(rom, *headerIndex);
            const AreaHeader header(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            // Has to come before ReadAll, which takes the block table's counts as they are.
            if (const std::optional<std::string> fault = AreaRecordsFault(header)) {
                area.Fault = "its block table is not consistent: " + *fault;
                return area;
            }
            for (const AreaEntrance& entrance :
                 ReadAll<AreaEntrance>(header, RecordKind::Entrance, DecodeEntrance))
                area.EntranceIds.push_back(entrance.Id);
        } catch (const std::exception& error) {
            // A header that cannot be read or decoded becomes a finding's text here, so one
            // damaged file does not end the check of the whole area.
            area.Fault = error.what();
            return area;
        }
        area.State = DestinationState::Read;
        return area;
    };
    return areas;
}

// Findings come out in a fixed order: settings, entrances, views, zones, paths, progress paths,
// sprites. An inconsistent block table gives a single finding and nothing else, not even the
// sprite check, since that needs the zones.
std::vector<AreaFinding> CheckArea(const Level& level, const LevelAreas& areas) {
    std::vector<AreaFinding> findings;
    const AreaHeader& header = level.HeaderBytes;
    if (const std::optional<std::string> fault = AreaRecordsFault(header)) {
        findings.push_back(
            {FindingKind::Area, 0,
             "The header's block table is not consistent: " + *fault + "; its records cannot be checked"});
        return findings;
    }

    const std::vector<AreaEntrance> entrances =
        ReadAll<AreaEntrance>(header, RecordKind::Entrance, DecodeEntrance);
    const std::vector<AreaRectangle> views =
        ReadAll<AreaRectangle>(header, RecordKind::View, DecodeRectangle);
    const std::vector<AreaRectangle> zones =
        ReadAll<AreaRectangle>(header, RecordKind::Zone, DecodeRectangle);
    const std::vector<AreaPath> paths = ReadAll<AreaPath>(header, RecordKind::Path, DecodePath);

    CheckSettings(findings, header, entrances);

    // Shared ids are reported for the whole list first; after that each entrance's view and
    // destination findings stand together.
    SharedIds(findings, FindingKind::Entrance, "Entrances", entrances);
    for (std::size_t i = 0; i < entrances.size(); ++i) {
        if (!InAny(views, entrances[i].X, entrances[i].Y)) {
            findings.push_back(
                {FindingKind::Entrance, NumberOf(i), "Entrance " + Text(i + 1) + " lies in no view"});
        }
        CheckDestination(findings, i, entrances[i], entrances, paths, areas);
    }

    SharedIds(findings, FindingKind::View, "Views", views);
    OutsideGrid(findings, FindingKind::View, "View", views);
    SharedIds(findings, FindingKind::Zone, "Zones", zones);
    OutsideGrid(findings, FindingKind::Zone, "Zone", zones);

    CheckPaths(findings, header, RecordKind::Path);
    CheckPaths(findings, header, RecordKind::ProgressPath);

    for (std::size_t i = 0; i < level.LevelSprites.size(); ++i) {
        const LevelSprite& sprite = level.LevelSprites[i];
        // Sprite positions are in units and zones in pixels, hence the multiplication: at 16
        // pixels a unit, X 10 is tested as 160. Only the sprite's position counts, not its size.
        if (!InAny(zones, std::int64_t{sprite.X} * PixelsPerUnit, std::int64_t{sprite.Y} * PixelsPerUnit)) {
            findings.push_back(
                {FindingKind::Sprite, NumberOf(i), "Sprite " + Text(i + 1) + " lies in no zone"});
        }
    }
    return findings;
}

std::vector<AreaFinding> CheckArea(const Level& level, const Rom& rom) {
    // Index 0 counts as no file, like a negative index or one past the table; the name is then
    // empty.
    const bool isFile =
        level.ObjectFileIndex > 0 && static_cast<std::size_t>(level.ObjectFileIndex) < rom.RomFiles.size();
    const std::string name =
        isFile ? rom.RomFiles[static_cast<std::size_t>(level.ObjectFileIndex)].Name : std::string();
    return CheckArea(level, RomLevelAreas(rom, name));
}

// Puts one message on each line without a newline at the end; no findings give an empty text.
std::string FindingsText(const std::vector<AreaFinding>& findings) {
    std::string text;
    for (const AreaFinding& finding : findings) {
        if (!text.empty()) text += '\n';
        text += finding.Message;
    }
    return text;
}

}  // namespace tessary
