// The sample ROM and its definitions file. Every byte is our own: filler files in a folder tree like
// a game's, the block graphics, and five level areas built from those blocks' objects.
#include "samplegen/SampleRom.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include "core/defs/Definitions.h"
#include "core/gfx/Graphics.h"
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
};

const std::vector<SpriteDefinition>& SpriteDefinitions() {
    static const std::vector<SpriteDefinition> sprites = {
        {Walker, "Walker", "Walks along the ground and turns round at walls."},
        {ShellCreeper, "Shell creeper", "Walks along; a stomp leaves a shell that can be kicked."},
        {Hopper, "Hopper", "Hops towards the player in short jumps."},
        {WingedWalker, "Winged walker", "A walker with wings that flutters up and down."},
        {PipeBiter, "Pipe biter", "Rises out of the pipe it sits on and snaps."},
        {SpikedRoller, "Spiked roller", "Rolls along the ground and cannot be stomped."},
        {FireBar, "Fire bar",
         "A chain of fireballs turning round a block; the fifth other byte is its length."},
        {Thwacker, "Thwacker", "A heavy stone face that drops when the player passes below."},
        {MidwayFlag, "Midway flag", "The restart point halfway through the area."},
        {GoalPole, "Goal pole", "The end of the level."},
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

// The seven header fields; the start position in level units (stored in sixteenths).
struct HeaderSettings {
    int TimeLimit;
    double StartX, StartY;
    int Tileset, BGFar, BGNear, SP;
};

constexpr std::size_t HeaderFieldsSize = 256;  // the sprite block follows the fields
constexpr std::size_t SpriteBlockOffsetAt = 48;
// The header file's block table: 14 entries, the sprite block's is entry 6.
constexpr std::size_t BlockCount = 14;
constexpr std::size_t BlockTableSize = BlockCount * 8;
constexpr std::size_t SpriteBlock = 6;
constexpr std::size_t TrailingBlockSize = 8;
constexpr int GroundTop = 24;  // the row the player walks on
constexpr int GroundDepth = 3;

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
    // size each) at the start, blocks 0-5 sharing the bytes up to the sprite block (the header
    // fields lie in them), block 6 the sprites with their FF FF FF FF end record, and blocks 7-13
    // of zeros behind it.
    std::vector<std::uint8_t> HeaderFile(const HeaderSettings& settings) const {
        std::vector<std::uint8_t> bytes(HeaderFieldsSize, 0);
        Put16(bytes, SpriteBlockOffsetAt, static_cast<int>(HeaderFieldsSize));
        Put16(bytes, 116, settings.TimeLimit);
        for (const std::size_t offset : {118, 170, 172}) Put16(bytes, offset, settings.BGFar);
        for (const std::size_t offset : {124, 192}) Put16(bytes, offset, settings.Tileset);
        for (const std::size_t offset : {130, 210, 212}) Put16(bytes, offset, settings.BGNear);
        Put16(bytes, 228, static_cast<int>(settings.StartX * 16));
        Put16(bytes, 230, static_cast<int>(settings.StartY * 16));
        Put16(bytes, 242, settings.SP);
        for (const PlacedSprite& sprite : Sprites) {
            Append16(bytes, sprite.Type);
            Append16(bytes, sprite.X);
            Append16(bytes, sprite.Y);
            bytes.insert(bytes.end(), sprite.Other.begin(), sprite.Other.end());
        }
        bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
        const std::size_t spritesEnd = bytes.size();
        bytes.resize(spritesEnd + (BlockCount - SpriteBlock - 1) * TrailingBlockSize, 0);

        const auto putBlock = [&bytes](std::size_t block, std::size_t offset, std::size_t size) {
            Put32(bytes, block * 8, offset);
            Put32(bytes, block * 8 + 4, size);
        };
        const std::size_t leadingSize = (HeaderFieldsSize - BlockTableSize) / SpriteBlock;
        for (std::size_t block = 0; block < SpriteBlock; ++block) {
            putBlock(block, BlockTableSize + block * leadingSize, leadingSize);
        }
        putBlock(SpriteBlock, HeaderFieldsSize, spritesEnd - HeaderFieldsSize);
        for (std::size_t block = SpriteBlock + 1; block < BlockCount; ++block) {
            putBlock(block, spritesEnd + (block - SpriteBlock - 1) * TrailingBlockSize, TrailingBlockSize);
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
    std::vector<PlacedObject> Objects;
    std::vector<PlacedSprite> Sprites;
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
    return {"A01_1", a, {400, 3, 22, 0, 1, 1, 0}};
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
    return {"A01_2", a, {300, 2, 10, 1, 3, 4, 1}};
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
    return {"A02_1", a, {300, 4, 22, 2, 5, 6, 0}};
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
    return {"B01_1", a, {400, 3, 22, 3, 7, 8, 2}};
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
    return {"J10_1", a, {500, 2.5, 20, 4, 9, 10, 3}};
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

std::vector<std::int16_t> PreviewSprites() {
    std::vector<std::int16_t> types;
    for (const SpriteDefinition& sprite : SpriteDefinitions()) types.push_back(sprite.Type);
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
        course.AddFile(area.Code + ".bin", area.Layout.HeaderFile(area.Header));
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
        WritePng(preview.Picture, previews / preview.FileName);
    }
}

}  // namespace tessary::tools
