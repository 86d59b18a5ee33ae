// The sample ROM and its definitions file. Every byte is our own: filler files in a folder tree like
// a game's, the block graphics, and five level areas built from those blocks' objects.
#include "samplegen/SampleRom.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <span>
#include <stdexcept>

#include "core/defs/Definitions.h"
#include "core/gfx/Graphics.h"
#include "core/level/AreaHeader.h"
#include "core/level/AreaRecords.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "samplegen/SamplePreviews.h"

namespace tessary::tools {

namespace {

// ---------------------------------------------------------------------------------------------
// Object and sprite types, with the names, descriptions and colours objdef.ini gives them.

struct ObjectType {
    std::uint8_t Tile1;
    std::uint8_t Tile2;
};

// Section [0]: blocks shared by every area, drawn from the shared block set (Tile2 0); Tile1 is the
// object's number in that set's definition file.
constexpr ObjectType BrickBlock{JyotyuObjects::BrickBlock, 0};
constexpr ObjectType QuestionBlock{JyotyuObjects::QuestionBlock, 0};
constexpr ObjectType Coin{JyotyuObjects::Coin, 0};
constexpr ObjectType HardBlock{JyotyuObjects::HardBlock, 0};
constexpr ObjectType HiddenBlock{JyotyuObjects::HiddenBlock, 0};
constexpr ObjectType UsedBlock{JyotyuObjects::UsedBlock, 0};
constexpr ObjectType WoodBlock{JyotyuObjects::WoodBlock, 0};
constexpr ObjectType IceBlock{JyotyuObjects::IceBlock, 0};
constexpr ObjectType NoteBlock{JyotyuObjects::NoteBlock, 0};
constexpr ObjectType SwitchBlock{JyotyuObjects::SwitchBlock, 0};
constexpr ObjectType CaveBrick{JyotyuObjects::CaveBrick, 0};
constexpr ObjectType CastleBrick{JyotyuObjects::CastleBrick, 0};
constexpr ObjectType DonutBlock{JyotyuObjects::DonutBlock, 0};
constexpr ObjectType CloudBlock{JyotyuObjects::CloudBlock, 0};
constexpr ObjectType CoinRing{JyotyuObjects::CoinRing, 0};
constexpr ObjectType BigCoin{JyotyuObjects::BigCoin, 0};
// Section [1]: scenery of the areas' tileset (Tile2 1), numbered as in the tileset's definitions.
constexpr ObjectType Ground{LevelSetObjects::Ground, 1};
constexpr ObjectType Pipe{LevelSetObjects::Pipe, 1};
constexpr ObjectType FloatingPlatform{LevelSetObjects::FloatingPlatform, 1};
constexpr ObjectType Bush{LevelSetObjects::Bush, 1};
constexpr ObjectType Hill{LevelSetObjects::Hill, 1};
constexpr ObjectType Cloud{LevelSetObjects::Cloud, 1};
constexpr ObjectType Water{LevelSetObjects::Water, 1};
constexpr ObjectType Lava{LevelSetObjects::Lava, 1};
constexpr ObjectType CastleWall{LevelSetObjects::CastleWall, 1};
constexpr ObjectType Bridge{LevelSetObjects::Bridge, 1};
constexpr ObjectType GroundLeftEdge{LevelSetObjects::GroundLeftEdge, 1};
constexpr ObjectType GroundRightEdge{LevelSetObjects::GroundRightEdge, 1};
constexpr ObjectType MushroomPlatform{LevelSetObjects::MushroomPlatform, 1};
constexpr ObjectType SandGround{LevelSetObjects::SandGround, 1};
constexpr ObjectType Dune{LevelSetObjects::Dune, 1};
constexpr ObjectType RockGround{LevelSetObjects::RockGround, 1};
constexpr ObjectType StoneBlock{LevelSetObjects::StoneBlock, 1};

struct ObjectDefinition {
    ObjectType Type;
    const char* Name;
    const char* Description;
    int Colour;  // a Palette16 entry; -1: the section's colour
};

struct SectionDefinition {
    std::uint8_t Tile2;
    const char* Comment;
    int SectionColour;
    std::vector<ObjectDefinition> Objects;
};

const std::vector<SectionDefinition>& ObjectSections() {
    static const std::vector<SectionDefinition> sections = {
        {0,
         "Blocks every area shares.",
         14,
         {
             {BrickBlock, "Brick block", "A block of bricks that breaks when hit from below.", 4},
             {QuestionBlock, "Question block", "Hit it from below to get what is inside.", -1},
             {Coin, "Coin", "A row of coins floating in the air.", -1},
             {HardBlock, "Hard block", "A solid block that cannot be broken. Stairs are built from it.", 8},
             {HiddenBlock, "Hidden block", "An invisible block that appears when hit from below.", 15},
             {UsedBlock, "Used block", "An empty block that has already given what it held.", 6},
             {WoodBlock, "Wood block", "A solid block of wood.", 6},
             {IceBlock, "Ice block", "A slippery block of ice.", 11},
             {NoteBlock, "Note block", "A springy block that bounces the player up.", 7},
             {SwitchBlock, "Switch block", "Hit it to turn the area's switches on or off.", 12},
             {CaveBrick, "Cave brick", "Blue bricks of the underground; they break like brick blocks.", 1},
             {CastleBrick, "Castle brick", "Grey bricks for castle pillars; they cannot be broken.", 8},
             {DonutBlock, "Donut block", "A block that falls a moment after the player steps on it.", -1},
             {CloudBlock, "Cloud block", "A soft cloud to stand on, high in the sky.", 7},
             {CoinRing, "Coin ring", "Eight coins in a ring round an empty middle; four units square.", -1},
             {BigCoin, "Big coin", "A large coin worth many, two units square.", -1},
         }},
        {1,
         "Scenery of the areas' tilesets.",
         2,
         {
             {Ground, "Ground", "Solid ground; the top row is the surface the player walks on.", 6},
             {Pipe, "Pipe", "A pipe standing on the ground, two units wide.", 10},
             {FloatingPlatform, "Floating platform", "A thin platform that floats in the air.", 3},
             {Bush, "Bush", "A bush in the background, three units wide; purely decoration.", -1},
             {Hill, "Hill", "A rounded hill in the background, five units wide and three high.", -1},
             {Cloud, "Cloud", "A cloud in the sky, three units wide and two high; purely decoration.", 7},
             {Water, "Water", "Deep water at the bottom of a pit.", 9},
             {Lava, "Lava", "A pool of lava; touching it costs a life.", 12},
             {CastleWall, "Castle wall", "Grey stone for castle floors, walls and ceilings.", 8},
             {Bridge, "Bridge", "A wooden bridge over a pit.", 5},
             {GroundLeftEdge, "Ground edge (left)", "The left end of a run of ground, at the edge of a pit.",
              6},
             {GroundRightEdge, "Ground edge (right)",
              "The right end of a run of ground, at the edge of a pit.", 6},
             {MushroomPlatform, "Mushroom platform", "A mushroom cap, three units wide, on a long stem.", 5},
             {SandGround, "Sand ground", "Solid ground of the desert.", 14},
             {Dune, "Dune", "A sand dune in the background, five units wide and three high.", 14},
             {RockGround, "Rock ground", "Solid rock of the underground.", 1},
             {StoneBlock, "Stone block", "A carved block of castle stone.", 8},
         }},
    };
    return sections;
}

constexpr std::int16_t Walker = 5;
constexpr std::int16_t ShellCreeper = 6;
constexpr std::int16_t Hopper = 12;
constexpr std::int16_t WingedWalker = 20;
constexpr std::int16_t PipeBiter = 31;
constexpr std::int16_t SpikedRoller = 44;
constexpr std::int16_t FireBar = 57;
constexpr std::int16_t Thwacker = 63;
constexpr std::int16_t MidwayFlag = 90;
constexpr std::int16_t GoalPole = 91;

struct SpriteDefinition {
    std::int16_t Type;
    const char* Name;
    const char* Description;
    // Its settings fields, each the text after "fieldN=" in its [SpriteFields <type>] section.
    std::vector<const char*> Fields;
    SpriteLook Look;  // its preview picture
};

const std::vector<SpriteDefinition>& SpriteDefinitions() {
    static const std::vector<SpriteDefinition> sprites = {
        {Walker,
         "Walker",
         "Walks along the ground and turns round at walls.",
         {"list,12,name=Direction,values=0:left;1:right,desc=The way it starts walking.",
          "check,11,mask=1,name=Stays on ledges,desc=Turns round at the edge of a ledge instead of "
          "falling."},
         SpriteLook::Walker},
        {ShellCreeper,
         "Shell creeper",
         "Walks along; a stomp leaves a shell that can be kicked.",
         {"list,12,name=Direction,values=0:left;1:right",
          "list,11,name=Contents,values=0:nothing;1:coin;2:mushroom;3:star,desc=What its shell leaves "
          "behind."},
         SpriteLook::ShellCreeper},
        {Hopper,
         "Hopper",
         "Hops towards the player in short jumps.",
         {"value,9,offset=1,name=Jump height,desc=How high each hop goes, in blocks.",
          "check,12,mask=1,name=Starts facing right"},
         SpriteLook::Hopper},
        {WingedWalker,
         "Winged walker",
         "A walker with wings that flutters up and down.",
         {"list,7,name=Flight,values=0:hops;1:up and down;2:left and right",
          "value,9-10,offset=1,when=7=1,name=Height,desc=How far it flies up and down, in blocks.",
          "value,9-10,offset=1,when=7=2,name=Width,desc=How far it flies to each side, in blocks."},
         SpriteLook::WingedWalker},
        {PipeBiter,
         "Pipe biter",
         "Rises out of the pipe it sits on and snaps.",
         {"list,12,name=Faces,values=0:up;1:down",
          "value,11,offset=1,name=Wait,desc=The time between two bites, in half seconds."},
         SpriteLook::PipeBiter},
        {SpikedRoller,
         "Spiked roller",
         "Rolls along the ground and cannot be stomped.",
         {"list,12,name=Direction,values=0:left;1:right"},
         SpriteLook::SpikedRoller},
        {FireBar,
         "Fire bar",
         "A chain of fireballs turning round a block; the fifth other byte is its length.",
         {"list,8,name=Turns,values=0:anticlockwise;1:clockwise",
          "value,9-10,name=Length,desc=The fireballs in the chain."},
         SpriteLook::FireBar},
        {Thwacker,
         "Thwacker",
         "A heavy stone face that drops when the player passes below.",
         {"check,12,mask=1,name=Drops again and again,desc=Falls and rises without waiting for the player."},
         SpriteLook::Thwacker},
        {MidwayFlag,
         "Midway flag",
         "The restart point halfway through the area.",
         {"value,12,name=Restart entrance,desc=The entrance the player restarts at."},
         SpriteLook::Flag},
        {GoalPole,
         "Goal pole",
         "The end of the level.",
         {"check,12,mask=1,name=Secret exit,desc=Opens the secret path on the world map."},
         SpriteLook::Pole},
    };
    return sprites;
}

std::string DefinitionsText() {
    std::vector<std::string> lines = {
        "; Definitions for the Tessary Editor sample ROM.",
        "; Section [N] holds the object types whose second type byte (Tile2) is N, keyed by the first",
        "; type byte (Tile1); [sprites] holds the sprite types. Colours are Palette16 entries 0 to 14;",
        "; 15 draws an object in the view's background colour. Pictures lie in the previews folder.",
        "",
    };
    for (const SectionDefinition& section : ObjectSections()) {
        lines.push_back("; " + std::string(section.Comment));
        lines.push_back("[" + std::to_string(section.Tile2) + "]");
        lines.push_back("sectcolour=" + std::to_string(section.SectionColour));
        for (const ObjectDefinition& object : section.Objects) {
            const std::string key = std::to_string(object.Type.Tile1);
            lines.push_back(key + "=" + object.Name);
            lines.push_back(key + "desc=" + object.Description);
            lines.push_back(key + "pic=" + ObjectPreviewName(object.Type.Tile1, object.Type.Tile2));
            if (object.Colour >= 0) lines.push_back(key + "colour=" + std::to_string(object.Colour));
        }
        lines.push_back("");
    }
    lines.push_back("; Sprites take no colour from this file; the editor draws every sprite in magenta.");
    lines.push_back("[sprites]");
    for (const SpriteDefinition& sprite : SpriteDefinitions()) {
        const std::string key = std::to_string(sprite.Type);
        lines.push_back(key + "=" + sprite.Name);
        lines.push_back(key + "desc=" + sprite.Description);
        lines.push_back(key + "pic=" + SpritePreviewName(sprite.Type));
    }
    lines.push_back("");
    lines.push_back("; [SpriteFields N] names the settings of sprite type N, one field a line:");
    lines.push_back("; KIND,NYBBLES,settings,name=NAME,desc=TEXT (nybble 1 is the first byte's high half).");
    for (const SpriteDefinition& sprite : SpriteDefinitions()) {
        lines.push_back("[SpriteFields " + std::to_string(sprite.Type) + "]");
        for (std::size_t i = 0; i < sprite.Fields.size(); ++i) {
            lines.push_back("field" + std::to_string(i + 1) + "=" + sprite.Fields[i]);
        }
    }

    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// ---------------------------------------------------------------------------------------------
// Level areas.

void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
    const auto pattern = static_cast<std::uint16_t>(value);
    bytes.at(offset) = static_cast<std::uint8_t>(pattern & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(pattern >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void Append16(std::vector<std::uint8_t>& bytes, int value) {
    bytes.resize(bytes.size() + 2);
    Put16(bytes, bytes.size() - 2, value);
}

// The seven header fields; the start position in level units (stored in sixteenths). The start
// position and S.P. are the start entrance's position and type. MidwayEntrance is the id of the
// entrance a restart after the midway flag uses.
struct HeaderSettings {
    int TimeLimit;
    double StartX, StartY;
    int Tileset, BGFar, BGNear, SP;
    int MidwayEntrance;
};

// One named field's value as shown (a Fixed one as its fraction), element `Element` of an array.
struct FieldValue {
    std::string_view Key;
    double Value;
    std::size_t Element = 0;
};

// A record of `kind` with the fields `values` names set and every other byte zero, written through
// the core's layout of the kind. Throws std::logic_error for a key the kind has not or a value
// its field cannot hold: the sample's own data is wrong then.
std::vector<std::uint8_t> MakeRecord(RecordKind kind, std::initializer_list<FieldValue> values) {
    const RecordLayout& layout = LayoutOf(kind);
    std::vector<std::uint8_t> record(layout.Size, 0);
    for (const FieldValue& value : values) {
        const RecordField* field = FindField(kind, value.Key);
        const std::optional<std::int64_t> stored = field != nullptr && value.Element < field->Count
                                                       ? StoredValue(*field, value.Value)
                                                       : std::nullopt;
        if (!stored) {
            throw std::logic_error(std::string(layout.Name) + " field " + std::string(value.Key) +
                                   " cannot hold " + std::to_string(value.Value));
        }
        WriteField(record, *field, *stored, value.Element);
    }
    return record;
}

void AppendBytes(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// The header file's block table: 14 entries, the sprite block's is entry 6.
constexpr std::size_t BlockCount = HeaderBlockCount;
constexpr std::size_t BlockTableSize = HeaderBlockTableSize;
constexpr std::size_t SpriteBlock = static_cast<std::size_t>(HeaderBlockId::Sprites);
constexpr int GroundTop = 24;  // the row the player walks on
constexpr int GroundDepth = 3;
// Views reach from the top row to a row below the ground; zones, where sprites are active, from
// row 2 to the ground's bottom.
constexpr int ViewBottom = GroundTop + GroundDepth + 1;
constexpr int ZoneTop = 2;
constexpr int ZoneBottom = GroundTop + GroundDepth;

// The start entrance is each area's first, with this id.
constexpr int StartEntranceId = 0;
// Entrance types.
constexpr int NormalEntrance = 0;
constexpr int PipeUp = 3;

// Where an entrance leads: an area of the same level (2 for A01_2) and the id of an entrance there.
struct Destination {
    int Area;
    int Entrance;
};

class AreaBuilder {
public:
    AreaBuilder& Put(ObjectType type, int x, int y, int width, int height) {
        Objects.push_back({type, x, y, width, height});
        return *this;
    }
    AreaBuilder& Row(ObjectType type, int x, int y, int width) { return Put(type, x, y, width, 1); }
    // A run of grass ground with its two ends rounded off; the level's first run has no left end.
    AreaBuilder& GroundRun(int x, int width) {
        Put(Ground, x, GroundTop, width, GroundDepth);
        if (x > 0) Put(GroundLeftEdge, x, GroundTop, 1, GroundDepth);
        return Put(GroundRightEdge, x + width - 1, GroundTop, 1, GroundDepth);
    }
    AreaBuilder& FlatRun(ObjectType type, int x, int width) {
        return Put(type, x, GroundTop, width, GroundDepth);
    }
    // Decorations of fixed shape, standing on the ground or floating at row y; `count` of them side
    // by side.
    AreaBuilder& HillOnGround(ObjectType type, int x, int count = 1) {
        return Put(type, x, GroundTop - HillHeight, HillWidth * count, HillHeight);
    }
    AreaBuilder& BushOnGround(int x) { return Put(Bush, x, GroundTop - 1, BushWidth, 1); }
    AreaBuilder& CloudAt(int x, int y, int count = 1) {
        return Put(Cloud, x, y, CloudWidth * count, CloudHeight);
    }
    // A mushroom platform whose cap is at row y and whose stem reaches down to row `bottom`.
    AreaBuilder& Mushroom(int x, int y, int bottom) {
        return Put(MushroomPlatform, x, y, MushroomCapWidth, bottom - y + 1);
    }
    // A pipe of `height` units standing on the ground.
    AreaBuilder& PipeOnGround(int x, int height) { return Put(Pipe, x, GroundTop - height, 2, height); }
    // Columns of hard blocks, one per step, rising to the right (or falling when !isRising).
    AreaBuilder& Stairs(int x, int steps, bool isRising) {
        for (int i = 0; i < steps; ++i) {
            const int height = isRising ? i + 1 : steps - i;
            Put(HardBlock, x + i, GroundTop - height, 1, height);
        }
        return *this;
    }
    AreaBuilder& Sprite(std::int16_t type, int x, int y, std::array<std::uint8_t, 6> other = {}) {
        Sprites.push_back({type, x, y, other});
        return *this;
    }
    // An entrance besides the start entrance (which the header settings place), at (x, y) in level
    // units; one without a destination leads to itself.
    AreaBuilder& Entrance(int id, double x, double y, int type, std::optional<Destination> destination = {}) {
        Entrances.push_back({id, x, y, type, destination});
        return *this;
    }
    // Two views side by side over the layout's whole width, the second from column `split`; and two
    // zones likewise.
    AreaBuilder& Views(int split) {
        ViewSplit = split;
        return *this;
    }
    AreaBuilder& Zones(int split) {
        ZoneSplit = split;
        return *this;
    }
    // A path a moving platform follows, through `nodes` (level units).
    AreaBuilder& Path(int id, std::vector<std::array<int, 2>> nodes) {
        Paths.push_back({id, std::move(nodes)});
        return *this;
    }

    std::vector<std::uint8_t> ObjectFile() const {
        std::vector<std::uint8_t> bytes;
        for (const PlacedObject& object : Objects) {
            bytes.push_back(object.Type.Tile1);
            bytes.push_back(object.Type.Tile2);
            Append16(bytes, object.X);
            Append16(bytes, object.Y);
            Append16(bytes, object.Width);
            Append16(bytes, object.Height);
        }
        bytes.push_back(0xFF);
        bytes.push_back(0xFF);
        return bytes;
    }

    // The header file as the game lays it out: a table of 14 blocks (a 32-bit offset and a 32-bit
    // size each) at the start, then the blocks one after the other in table order, each of whole
    // records of the game's sizes: the settings, one camera, the background, tileset and foreground
    // records, the entrances (the start entrance first), the sprites with their FF FF FF FF end
    // record, the views, the zones, no progress paths, the paths and their nodes, no progress path
    // nodes and one sprite set. The header editor's fields lie where the game's usual layout puts
    // them. `areaNumber` is the area's number within its level (2 for A01_2).
    std::vector<std::uint8_t> HeaderFile(const HeaderSettings& settings, int areaNumber) const {
        std::array<std::vector<std::uint8_t>, BlockCount> blocks;
        const auto add = [&blocks](RecordKind kind, const std::vector<std::uint8_t>& record) {
            AppendBytes(blocks[LayoutOf(kind).Block], record);
        };
        add(RecordKind::Settings,
            MakeRecord(RecordKind::Settings,
                       {{"startEntrance", StartEntranceId},
                        {"midwayEntrance", static_cast<double>(settings.MidwayEntrance)},
                        {"timeLimit", static_cast<double>(settings.TimeLimit)},
                        {"backgrounds", static_cast<double>(settings.BGFar)},
                        {"tilesets", static_cast<double>(settings.Tileset)},
                        {"foregrounds", static_cast<double>(settings.BGNear)}}));
        const double viewBottom = ViewBottom * PixelsPerUnit;
        add(RecordKind::Camera,
            MakeRecord(RecordKind::Camera, {{"bottom", viewBottom}, {"bottom2", viewBottom}}));
        const auto farLayer = static_cast<double>(settings.BGFar);
        const auto nearLayer = static_cast<double>(settings.BGNear);
        add(RecordKind::Background,
            MakeRecord(RecordKind::Background, {{"layout", farLayer}, {"palette", farLayer}}));
        add(RecordKind::TilesetScreen,
            MakeRecord(RecordKind::TilesetScreen, {{"palette", static_cast<double>(settings.Tileset)}}));
        add(RecordKind::Foreground,
            MakeRecord(RecordKind::Foreground, {{"layout", nearLayer}, {"palette", nearLayer}}));

        const std::vector<Rectangle> views = SplitRectangles(ViewSplit, 0, ViewBottom);
        const std::vector<Rectangle> zones = SplitRectangles(ZoneSplit, ZoneTop, ZoneBottom);
        std::vector<PlacedEntrance> entrances = {
            {StartEntranceId, settings.StartX, settings.StartY, settings.SP, std::nullopt}};
        entrances.insert(entrances.end(), Entrances.begin(), Entrances.end());
        for (const PlacedEntrance& entrance : entrances) {
            const double x = entrance.X * PixelsPerUnit;
            const double y = entrance.Y * PixelsPerUnit;
            const Destination to = entrance.To.value_or(Destination{areaNumber, entrance.Id});
            add(RecordKind::Entrance,
                MakeRecord(RecordKind::Entrance, {{"x", x},
                                                  {"y", y},
                                                  {"cameraX", std::max(0.0, x - CameraLeadX)},
                                                  {"cameraY", std::max(0.0, y - CameraLeadY)},
                                                  {"id", static_cast<double>(entrance.Id)},
                                                  {"destArea", static_cast<double>(to.Area)},
                                                  {"destEntrance", static_cast<double>(to.Entrance)},
                                                  {"type", static_cast<double>(entrance.Type & 0xFF)},
                                                  {"flags", static_cast<double>(entrance.Type >> 8)},
                                                  {"viewId", static_cast<double>(ViewAt(views, x, y))}}));
        }

        std::vector<std::uint8_t>& sprites = blocks[SpriteBlock];
        for (const PlacedSprite& sprite : Sprites) {
            const LevelSprite placed{sprite.Type, static_cast<std::int16_t>(sprite.X),
                                     static_cast<std::int16_t>(sprite.Y), sprite.Other};
            AppendBytes(sprites, EncodeSprite(placed));
        }
        sprites.insert(sprites.end(), {0xFF, 0xFF, 0xFF, 0xFF});

        for (const Rectangle& view : views) {
            add(RecordKind::View, MakeRecord(RecordKind::View, {{"x", view.X * 1.0 * PixelsPerUnit},
                                                                {"y", view.Y * 1.0 * PixelsPerUnit},
                                                                {"width", view.Width * 1.0 * PixelsPerUnit},
                                                                {"height", view.Height * 1.0 * PixelsPerUnit},
                                                                {"id", static_cast<double>(view.Id)}}));
        }
        for (const Rectangle& zone : zones) {
            add(RecordKind::Zone, MakeRecord(RecordKind::Zone, {{"x", zone.X * 1.0 * PixelsPerUnit},
                                                                {"y", zone.Y * 1.0 * PixelsPerUnit},
                                                                {"width", zone.Width * 1.0 * PixelsPerUnit},
                                                                {"height", zone.Height * 1.0 * PixelsPerUnit},
                                                                {"id", static_cast<double>(zone.Id)}}));
        }
        std::size_t firstNode = 0;
        for (const PlacedPath& path : Paths) {
            add(RecordKind::Path,
                MakeRecord(RecordKind::Path, {{"id", static_cast<double>(path.Id)},
                                              {"firstNode", static_cast<double>(firstNode)},
                                              {"nodeCount", static_cast<double>(path.Nodes.size())}}));
            for (std::size_t n = 0; n < path.Nodes.size(); ++n) {
                // The platform waits a moment at either end before it turns.
                const bool isEnd = n == 0 || n + 1 == path.Nodes.size();
                add(RecordKind::PathNode,
                    MakeRecord(RecordKind::PathNode, {{"x", path.Nodes[n][0] * 1.0 * PixelsPerUnit},
                                                      {"y", path.Nodes[n][1] * 1.0 * PixelsPerUnit},
                                                      {"speed", PathSpeed},
                                                      {"acceleration", PathAcceleration},
                                                      {"delay", isEnd ? PathEndDelay : 0.0}}));
            }
            firstNode += path.Nodes.size();
        }
        add(RecordKind::SpriteSet, std::vector<std::uint8_t>(LayoutOf(RecordKind::SpriteSet).Size, 0));

        std::vector<std::uint8_t> bytes(BlockTableSize, 0);
        for (std::size_t block = 0; block < BlockCount; ++block) {
            Put32(bytes, block * HeaderBlockEntrySize, bytes.size());
            Put32(bytes, block * HeaderBlockEntrySize + 4, blocks[block].size());
            AppendBytes(bytes, blocks[block]);
        }
        return bytes;
    }

private:
    struct PlacedObject {
        ObjectType Type;
        int X, Y, Width, Height;
    };
    struct PlacedSprite {
        std::int16_t Type;
        int X, Y;
        std::array<std::uint8_t, 6> Other;
    };
    struct PlacedEntrance {
        int Id;
        double X, Y;  // level units
        int Type;     // the type byte, and above it the flags byte (S.P. holds both)
        std::optional<Destination> To;
    };
    struct PlacedPath {
        int Id;
        std::vector<std::array<int, 2>> Nodes;  // level units
    };
    // A view's or a zone's rectangle in level units.
    struct Rectangle {
        int X, Y, Width, Height;
        int Id;
    };

    // How far an entrance's camera position lies up and left of it, in pixels.
    static constexpr double CameraLeadX = 112;
    static constexpr double CameraLeadY = 128;
    // The platforms' speed (pixels a frame), acceleration and wait at a path's ends (frames).
    static constexpr double PathSpeed = 1;
    static constexpr double PathAcceleration = 0.0625;
    static constexpr double PathEndDelay = 60;

    // How far right the layout reaches, in level units.
    int LayoutWidth() const {
        int width = 0;
        for (const PlacedObject& object : Objects) width = std::max(width, object.X + object.Width);
        return width;
    }
    // Two rectangles, ids 0 and 1, side by side over the layout's width from row `top` to `bottom`,
    // the second from column `split`.
    std::vector<Rectangle> SplitRectangles(int split, int top, int bottom) const {
        const int width = LayoutWidth();
        if (split <= 0 || split >= width) throw std::logic_error("A split lies outside the layout");
        return {{0, top, split, bottom - top, 0}, {split, top, width - split, bottom - top, 1}};
    }
    // The id of the view (x, y) (pixels) lies in.
    static int ViewAt(const std::vector<Rectangle>& views, double x, double y) {
        for (const Rectangle& view : views) {
            if (x >= view.X * PixelsPerUnit && x < (view.X + view.Width) * PixelsPerUnit &&
                y >= view.Y * PixelsPerUnit && y < (view.Y + view.Height) * PixelsPerUnit) {
                return view.Id;
            }
        }
        throw std::logic_error("An entrance lies in no view");
    }

    std::vector<PlacedObject> Objects;
    std::vector<PlacedSprite> Sprites;
    std::vector<PlacedEntrance> Entrances;
    std::vector<PlacedPath> Paths;
    int ViewSplit = 0, ZoneSplit = 0;
};

struct Area {
    std::string Code;  // "A01_1": the object file is A01_1_bgdat.bin, the header file A01_1.bin
    AreaBuilder Layout;
    HeaderSettings Header;
};

// World 1-1: an open field with pipes, block rows and two staircases before the goal.
Area FieldArea() {
    AreaBuilder a;
    a.HillOnGround(Hill, 0).BushOnGround(11).CloudAt(8, 6).CloudAt(19, 5).CloudAt(36, 7);
    a.BushOnGround(41).HillOnGround(Hill, 48).CloudAt(60, 6).CloudAt(100, 4, 2).HillOnGround(Hill, 144);
    a.BushOnGround(170).CloudAt(176, 7).HillOnGround(Hill, 214).BushOnGround(226).CloudAt(232, 5);
    a.GroundRun(0, 70).GroundRun(73, 57).GroundRun(134, 60).GroundRun(196, 60);
    a.Put(QuestionBlock, 16, 20, 1, 1).Row(BrickBlock, 20, 20, 5).Put(QuestionBlock, 22, 16, 1, 1);
    a.PipeOnGround(28, 2).PipeOnGround(38, 3).PipeOnGround(46, 4).PipeOnGround(57, 4);
    a.Put(HiddenBlock, 64, 19, 1, 1).Put(CoinRing, 66, 10, 4, 4);
    a.Row(BrickBlock, 77, 20, 3).Row(BrickBlock, 80, 16, 8).Row(BrickBlock, 91, 16, 3);
    a.Put(QuestionBlock, 94, 16, 1, 1).Row(Coin, 99, 18, 5);
    a.Put(QuestionBlock, 106, 20, 1, 1).Put(QuestionBlock, 109, 20, 1, 1).Put(QuestionBlock, 112, 20, 1, 1);
    a.Put(QuestionBlock, 109, 16, 1, 1).Row(BrickBlock, 118, 20, 1).Row(BrickBlock, 121, 16, 3);
    a.Row(BrickBlock, 128, 16, 4).Put(BigCoin, 129, 12, 2, 2);
    a.Stairs(134, 4, true).Stairs(140, 4, false).Stairs(150, 4, true).Put(HardBlock, 154, 20, 1, 4);
    a.PipeOnGround(163, 2).Row(BrickBlock, 168, 20, 4).Put(UsedBlock, 170, 20, 1, 1).PipeOnGround(179, 2);
    a.Stairs(182, 8, true).Put(HardBlock, 190, 16, 1, 8);
    a.Put(HardBlock, 203, 23, 1, 1);

    a.Sprite(Walker, 22, 23).Sprite(Walker, 40, 23).Sprite(Walker, 51, 23).Sprite(Walker, 53, 23);
    a.Sprite(Walker, 80, 15).Sprite(Walker, 82, 15).Sprite(MidwayFlag, 98, 23);
    a.Sprite(ShellCreeper, 107, 23, {0, 0, 0, 0, 0, 1}).Sprite(Walker, 114, 23).Sprite(Walker, 116, 23);
    a.Sprite(Walker, 124, 23).Sprite(Walker, 126, 23).Sprite(Walker, 174, 23).Sprite(Walker, 176, 23);
    a.Sprite(GoalPole, 203, 13);

    // Down the pipe at column 57 to the cave and back up out of its first pipe; the cave's second
    // pipe leads out of the one at column 163, and that one back in.
    a.Entrance(1, 98, 22, NormalEntrance);
    a.Entrance(2, 57, 18, PipeUp, Destination{2, 2}).Entrance(3, 163, 20, PipeUp, Destination{2, 3});
    a.Views(128).Zones(96);
    return {"A01_1", a, {400, 3, 22, 0, 1, 1, 0, 1}};
}

// World 1-1, second area: an underground bonus room under a ceiling of cave bricks, entered by pipe.
Area CaveArea() {
    AreaBuilder a;
    a.FlatRun(RockGround, 0, 80).FlatRun(RockGround, 83, 40).FlatRun(RockGround, 126, 60);
    a.Put(CaveBrick, 0, 3, 1, 21).Put(CaveBrick, 6, 2, 110, 1).Put(CaveBrick, 120, 2, 60, 1);
    a.Row(QuestionBlock, 10, 20, 5)
        .Put(CaveBrick, 22, 20, 2, 4)
        .Row(CaveBrick, 29, 20, 8)
        .Row(Coin, 30, 18, 6);
    a.Put(CaveBrick, 40, 14, 2, 6)
        .Put(CaveBrick, 44, 14, 6, 2)
        .Row(Coin, 45, 12, 4)
        .Row(CaveBrick, 44, 19, 6);
    a.PipeOnGround(60, 3).PipeOnGround(66, 4).PipeOnGround(72, 2);
    a.Row(DonutBlock, 80, 22, 3)
        .Row(CaveBrick, 86, 17, 10)
        .Row(Coin, 86, 15, 10)
        .Put(HiddenBlock, 98, 20, 1, 1);
    a.Stairs(100, 4, true)
        .Row(Coin, 106, 19, 4)
        .Put(QuestionBlock, 112, 20, 1, 1)
        .Row(DonutBlock, 123, 22, 3);
    a.Put(CaveBrick, 130, 8, 4, 12).Row(Coin, 135, 10, 6).Row(Coin, 135, 14, 6).Row(IceBlock, 136, 20, 4);
    a.PipeOnGround(150, 6).Row(SwitchBlock, 160, 19, 1).Put(CaveBrick, 172, 3, 8, 21);

    a.Sprite(Walker, 20, 23).Sprite(Walker, 25, 19).Sprite(ShellCreeper, 35, 23);
    a.Sprite(Walker, 52, 23).Sprite(PipeBiter, 66, 19, {0, 0, 0, 0, 0, 0}).Sprite(ShellCreeper, 90, 16);
    a.Sprite(Walker, 104, 23).Sprite(Hopper, 118, 23).Sprite(PipeBiter, 150, 17).Sprite(Walker, 160, 23);

    a.Entrance(2, 60, 19, PipeUp, Destination{1, 2}).Entrance(3, 72, 20, PipeUp, Destination{1, 3});
    a.Views(96).Zones(64);
    // No midway flag: a restart begins at the start.
    return {"A01_2", a, {300, 2, 10, 1, 3, 4, 1, StartEntranceId}};
}

// World 1-2: islands in a lake, crossed on bridges, floating platforms and mushrooms.
Area LakeArea() {
    AreaBuilder a;
    a.Put(Water, 20, 25, 150, 2)
        .CloudAt(5, 6)
        .CloudAt(40, 3)
        .CloudAt(78, 4)
        .CloudAt(150, 6)
        .CloudAt(118, 5, 2);
    a.GroundRun(0, 20).BushOnGround(8);
    a.Put(FloatingPlatform, 24, 20, 4, 1)
        .Put(FloatingPlatform, 31, 17, 4, 1)
        .Put(FloatingPlatform, 38, 20, 3, 1);
    a.GroundRun(44, 10).PipeOnGround(48, 3).Put(Bridge, 54, 23, 16, 1);
    a.GroundRun(70, 12).Row(QuestionBlock, 74, 20, 3).Row(CloudBlock, 62, 14, 4);
    a.Mushroom(86, 19, 24).Mushroom(94, 15, 24).Mushroom(102, 19, 24);
    a.Row(Coin, 95, 13, 3).GroundRun(110, 8).Stairs(112, 3, true);
    a.Put(FloatingPlatform, 122, 18, 3, 1)
        .Put(FloatingPlatform, 128, 14, 3, 1)
        .Put(FloatingPlatform, 134, 18, 3, 1);
    a.Row(Coin, 128, 12, 3).Row(NoteBlock, 130, 21, 2);
    a.HillOnGround(Hill, 146).GroundRun(140, 50).BushOnGround(180);
    a.Stairs(160, 6, true).Put(HardBlock, 166, 18, 1, 6).Put(HardBlock, 175, 23, 1, 1);

    a.Sprite(WingedWalker, 28, 18, {0, 0, 0, 16, 0, 0}).Sprite(WingedWalker, 40, 16, {0, 0, 0, 16, 0, 0});
    a.Sprite(MidwayFlag, 72, 23).Sprite(Hopper, 76, 23).Sprite(WingedWalker, 97, 12, {0, 0, 0, 32, 0, 0});
    a.Sprite(ShellCreeper, 114, 20).Sprite(WingedWalker, 130, 11).Sprite(Walker, 145, 23);
    a.Sprite(Walker, 148, 23).Sprite(GoalPole, 175, 13);

    a.Entrance(1, 72, 22, NormalEntrance).Views(96).Zones(110);
    // A platform rising over the floating ones and sinking again beyond them.
    a.Path(0, {{{120, 16}, {125, 9}, {133, 9}, {138, 16}}});
    return {"A02_1", a, {300, 4, 22, 2, 5, 6, 0, 1}};
}

// World 2-1: dunes with pyramids of hard blocks, biting pipes and rolling spikes.
Area DesertArea() {
    AreaBuilder a;
    a.HillOnGround(Dune, 5).HillOnGround(Dune, 44).HillOnGround(Dune, 130, 2).HillOnGround(Dune, 180);
    a.FlatRun(SandGround, 0, 60).PipeOnGround(20, 3).Stairs(30, 5, true).Stairs(35, 5, false);
    a.Row(DonutBlock, 60, 22, 4);
    a.FlatRun(SandGround, 64, 50)
        .Row(BrickBlock, 70, 19, 6)
        .Put(QuestionBlock, 72, 15, 1, 1)
        .Put(QuestionBlock, 75, 19, 1, 1);
    a.PipeOnGround(85, 4).PipeOnGround(92, 2).Stairs(100, 4, true).Stairs(104, 4, false);
    a.FlatRun(SandGround, 118, 80).Row(Coin, 120, 18, 8).Put(WoodBlock, 126, 22, 2, 2);
    a.Row(BrickBlock, 142, 20, 3).Put(QuestionBlock, 145, 20, 1, 1).Row(BrickBlock, 146, 20, 3);
    a.PipeOnGround(156, 3).Stairs(170, 8, true).Put(HardBlock, 178, 16, 1, 8).Put(HardBlock, 188, 23, 1, 1);

    a.Sprite(PipeBiter, 20, 20).Sprite(Walker, 26, 23).Sprite(SpikedRoller, 50, 23);
    a.Sprite(Hopper, 68, 23).Sprite(PipeBiter, 85, 19).Sprite(SpikedRoller, 96, 23, {0, 0, 0, 0, 0, 1});
    a.Sprite(MidwayFlag, 116, 23).Sprite(ShellCreeper, 125, 23).Sprite(SpikedRoller, 135, 23);
    a.Sprite(PipeBiter, 156, 20).Sprite(Walker, 164, 23).Sprite(GoalPole, 188, 13);

    a.Entrance(1, 116, 22, NormalEntrance).Views(112).Zones(80);
    return {"B01_1", a, {400, 3, 22, 3, 7, 8, 2, 1}};
}

// World 10-10: a castle of grey stone over lava, with fire bars and falling stone faces.
Area CastleArea() {
    AreaBuilder a;
    a.Put(CastleWall, 0, 0, 200, 3).Put(CastleWall, 0, 24, 30, 3).Put(CastleWall, 0, 3, 2, 21);
    a.Put(Lava, 30, 25, 10, 2).Put(CastleWall, 40, 24, 24, 3).Put(UsedBlock, 44, 20, 1, 1);
    a.Put(CastleWall, 50, 3, 10, 6).Put(Lava, 64, 25, 6, 2).Put(CastleWall, 70, 24, 30, 3);
    a.Put(UsedBlock, 80, 18, 1, 1).Put(CastleWall, 84, 3, 6, 8).Row(QuestionBlock, 92, 20, 2);
    a.Put(CastleBrick, 96, 16, 2, 8);
    a.Put(Lava, 100, 25, 12, 2).Put(FloatingPlatform, 103, 20, 3, 1).Put(FloatingPlatform, 108, 17, 3, 1);
    a.Put(CastleWall, 112, 24, 38, 3).Stairs(116, 3, true).Put(UsedBlock, 125, 19, 1, 1);
    a.Put(CastleWall, 130, 3, 8, 7).Put(Lava, 150, 25, 20, 2).Put(Bridge, 150, 23, 20, 1);
    a.Put(CastleWall, 170, 21, 30, 6).Put(CastleWall, 196, 3, 4, 18).Row(SwitchBlock, 186, 17, 1);

    a.Sprite(FireBar, 44, 20, {0, 0, 0, 0, 6, 0}).Sprite(Thwacker, 52, 9).Sprite(ShellCreeper, 75, 23);
    a.Sprite(FireBar, 80, 18, {0, 0, 0, 1, 5, 0}).Sprite(Thwacker, 86, 11);
    a.Sprite(MidwayFlag, 114, 23).Sprite(FireBar, 125, 19, {0, 0, 0, 0, 4, 0}).Sprite(Thwacker, 132, 10);
    a.Row(StoneBlock, 140, 20, 3).Put(StoneBlock, 164, 19, 1, 4);
    a.Sprite(SpikedRoller, 140, 23).Sprite(Hopper, 160, 21).Sprite(GoalPole, 190, 10);

    a.Entrance(1, 114, 22, NormalEntrance).Views(96).Zones(120);
    // A lift across the lava pool between the two floating platforms.
    a.Path(0, {{{100, 21}, {105, 15}, {111, 21}}});
    return {"J10_1", a, {500, 2.5, 20, 4, 9, 10, 3, 1}};
}

std::vector<Area> Areas() {
    return {FieldArea(), CaveArea(), LakeArea(), DesertArea(), CastleArea()};
}

// ---------------------------------------------------------------------------------------------
// Preview pictures.

// The size in level units an object type's preview picture shows it at: the whole shape of a
// decoration, a few blocks of anything that repeats.
struct PreviewSize {
    int Width, Height;
};

PreviewSize PreviewSizeOf(ObjectType type) {
    struct Entry {
        ObjectType Type;
        PreviewSize Size;
    };
    static constexpr Entry sizes[] = {
        {Coin, {3, 1}},
        {CoinRing, {4, 4}},
        {BigCoin, {2, 2}},
        {Ground, {4, GroundDepth}},
        {Pipe, {2, 3}},
        {FloatingPlatform, {4, 1}},
        {Bush, {BushWidth, 1}},
        {Hill, {HillWidth, HillHeight}},
        {Cloud, {CloudWidth, CloudHeight}},
        {Water, {4, 2}},
        {Lava, {4, 2}},
        {CastleWall, {4, 3}},
        {Bridge, {4, 1}},
        {GroundLeftEdge, {1, GroundDepth}},
        {GroundRightEdge, {1, GroundDepth}},
        {MushroomPlatform, {MushroomCapWidth, 3}},
        {SandGround, {4, GroundDepth}},
        {Dune, {HillWidth, HillHeight}},
        {RockGround, {4, GroundDepth}},
        {StoneBlock, {2, 2}},
    };
    for (const Entry& entry : sizes) {
        if (entry.Type.Tile1 == type.Tile1 && entry.Type.Tile2 == type.Tile2) return entry.Size;
    }
    return {3, 2};  // a single block, repeated
}

std::vector<PreviewObject> PreviewObjects() {
    std::vector<PreviewObject> objects;
    for (const SectionDefinition& section : ObjectSections()) {
        for (const ObjectDefinition& object : section.Objects) {
            const PreviewSize size = PreviewSizeOf(object.Type);
            objects.push_back({object.Type.Tile1, object.Type.Tile2, size.Width, size.Height});
        }
    }
    return objects;
}

std::vector<PreviewSprite> PreviewSprites() {
    std::vector<PreviewSprite> types;
    for (const SpriteDefinition& sprite : SpriteDefinitions()) types.push_back({sprite.Type, sprite.Look});
    return types;
}

// ---------------------------------------------------------------------------------------------
// The rest of the file system: filler files whose bytes follow from their names.

std::vector<std::uint8_t> Filler(const std::string& name) {
    std::uint32_t state = 2166136261U;  // FNV-1a of the name seeds the generator
    for (const char c : name) state = (state ^ static_cast<std::uint8_t>(c)) * 16777619U;
    const std::size_t size = 16 + state % 240;
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) {
        state = state * 1664525U + 1013904223U;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::vector<std::uint8_t> TextBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

RomFolder SampleTree() {
    RomFolder root;
    root.AddFile("readme.txt",
                 TextBytes("Tessary Editor sample ROM. Every byte is our own; it holds no game.\n"));

    // The block graphics: the shared set and the level tileset, four files each, kept by kind.
    const SampleGraphicsFiles graphics = BuildSampleGraphics();
    RomFolder& backgrounds = root.AddFolder("BG_ncg");
    for (const char* name :
         {"bg_field.ncg", "bg_cave.ncg", "bg_lake.ncg", "bg_desert.ncg", "bg_castle.ncg"}) {
        backgrounds.AddFile(name, Filler(name));
    }
    backgrounds.AddFile(JyotyuFileNames.Tiles, graphics.Jyotyu.Tiles)
        .AddFile(LevelFileNames.Tiles, graphics.Level.Tiles);
    root.AddFolder("BG_ncl")
        .AddFile(JyotyuFileNames.Palette, graphics.Jyotyu.Palette)
        .AddFile(LevelFileNames.Palette, graphics.Level.Palette);
    root.AddFolder("BG_blk")
        .AddFile(JyotyuFileNames.BlockMap, graphics.Jyotyu.BlockMap)
        .AddFile(LevelFileNames.BlockMap, graphics.Level.BlockMap);
    root.AddFolder("BG_obj")
        .AddFile(JyotyuFileNames.ObjectDefinitions, graphics.Jyotyu.ObjectDefinitions)
        .AddFile(LevelFileNames.ObjectDefinitions, graphics.Level.ObjectDefinitions);

    RomFolder& course = root.AddFolder("course");
    course.AddFile("course_list.bin", Filler("course_list.bin"));
    for (const Area& area : Areas()) {
        course.AddFile(area.Code + "_bgdat.bin", area.Layout.ObjectFile());
        course.AddFile(area.Code + ".bin", area.Layout.HeaderFile(area.Header, area.Code[4] - '0'));
    }

    RomFolder& enemy = root.AddFolder("enemy");
    for (const char* name :
         {"walker.bin", "shell_creeper.bin", "hopper.bin", "pipe_biter.bin", "thwacker.bin"}) {
        enemy.AddFile(name, Filler(name));
    }

    RomFolder& objects = root.AddFolder("obj");
    objects.AddFile("block.bin", Filler("block.bin"));
    RomFolder& effects = objects.AddFolder("effect");
    effects.AddFile("sparkle.bin", Filler("sparkle.bin")).AddFile("smoke.bin", Filler("smoke.bin"));

    RomFolder& sound = root.AddFolder("sound");
    sound.AddFile("sound_data.sdat", Filler("sound_data.sdat"));
    RomFolder& stream = sound.AddFolder("stream");
    for (const char* name : {"field.strm", "cave.strm", "castle.strm"}) stream.AddFile(name, Filler(name));
    return root;
}

// File ids 0 to 5 are left to unnamed files, as a game's overlays are.
constexpr std::uint16_t OverlayCount = 6;

}  // namespace

std::vector<std::string> SampleLevelFileNames() {
    std::vector<std::string> names;
    for (const Area& area : Areas()) names.push_back(area.Code + "_bgdat.bin");
    return names;
}

SampleFiles BuildSample() {
    RomBuildOptions options;
    options.FirstFileId = OverlayCount;
    return {BuildRom(SampleTree(), options).Image, DefinitionsText()};
}

void WriteSample(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const SampleFiles sample = BuildSample();
    WriteFileBytes(folder / SampleRomFileName, sample.RomImage);
    WriteFileBytes(folder / "objdef.ini", TextBytes(sample.DefinitionsText));
    const std::filesystem::path previews = folder / PreviewsFolderName;
    std::filesystem::create_directories(previews);
    for (const Preview& preview : BuildPreviews(sample.RomImage, PreviewObjects(), PreviewSprites())) {
        WritePng(preview.Picture, previews / preview.FileName,
                 preview.HasTransparency ? PngAlpha::KeyTransparent : PngAlpha::None);
    }
}

}  // namespace tessary::tools
