// The sample ROM's block graphics: palette, tiles, block map and object definitions of the shared
// (Jyotyu) block set and of the level tileset, drawn procedurally so that every pixel is our own.
#pragma once

#include <cstdint>
#include <vector>

namespace tessary::tools {

// Object numbers in the shared set's definition file: the Tile1 of layout objects whose Tile2 is 0.
struct JyotyuObjects {
    static constexpr std::uint8_t BrickBlock = 0;
    static constexpr std::uint8_t QuestionBlock = 1;
    static constexpr std::uint8_t Coin = 2;
    static constexpr std::uint8_t HardBlock = 3;
    static constexpr std::uint8_t HiddenBlock = 4;
    static constexpr std::uint8_t UsedBlock = 5;
    static constexpr std::uint8_t WoodBlock = 6;
    static constexpr std::uint8_t IceBlock = 7;
    static constexpr std::uint8_t NoteBlock = 8;
    static constexpr std::uint8_t SwitchBlock = 9;
    static constexpr std::uint8_t CaveBrick = 10;
    static constexpr std::uint8_t CastleBrick = 11;
    static constexpr std::uint8_t DonutBlock = 12;
    static constexpr std::uint8_t CloudBlock = 13;
    static constexpr std::uint8_t CoinRing = 14;
    static constexpr std::uint8_t BigCoin = 15;
    static constexpr std::uint8_t Count = 16;
};

// Object numbers in the level tileset's definition file: the Tile1 of layout objects whose Tile2
// is not 0.
struct LevelSetObjects {
    static constexpr std::uint8_t Ground = 0;
    static constexpr std::uint8_t Pipe = 1;
    static constexpr std::uint8_t FloatingPlatform = 2;
    static constexpr std::uint8_t Bush = 3;
    static constexpr std::uint8_t Hill = 4;
    static constexpr std::uint8_t Cloud = 5;
    static constexpr std::uint8_t Water = 6;
    static constexpr std::uint8_t Lava = 7;
    static constexpr std::uint8_t CastleWall = 8;
    static constexpr std::uint8_t Bridge = 9;
    static constexpr std::uint8_t GroundLeftEdge = 10;
    static constexpr std::uint8_t GroundRightEdge = 11;
    static constexpr std::uint8_t MushroomPlatform = 12;
    static constexpr std::uint8_t SandGround = 13;
    static constexpr std::uint8_t Dune = 14;
    static constexpr std::uint8_t RockGround = 15;
    static constexpr std::uint8_t StoneBlock = 16;
    static constexpr std::uint8_t Count = 17;
};

// The sizes in level units at which the decorations of fixed shape look whole; wider objects
// repeat the shape.
inline constexpr int BushWidth = 3;
inline constexpr int HillWidth = 5, HillHeight = 3;
inline constexpr int CloudWidth = 3, CloudHeight = 2;
inline constexpr int MushroomCapWidth = 3;

// The four files of one set: palette and tiles LZ77-compressed, block map and definitions plain.
struct BlockSetFiles {
    std::vector<std::uint8_t> Palette;            // 512 colours, 15-bit little-endian
    std::vector<std::uint8_t> Tiles;              // 8 × 8 tiles at 8 bits per pixel
    std::vector<std::uint8_t> BlockMap;           // 8-byte records of four screen entries
    std::vector<std::uint8_t> ObjectDefinitions;  // rows of 3-byte cells ended by FE, objects by FF
};

struct SampleGraphicsFiles {
    BlockSetFiles Jyotyu;  // 192 tiles; main palette half by day, alternate by night
    BlockSetFiles Level;   // 448 tiles as 16 × 7 areas of 16 × 16; alternate half by day (the
                           // half the level view draws level objects with), main half at dusk
};

// Builds both sets; the same bytes on every call and every machine.
SampleGraphicsFiles BuildSampleGraphics();

}  // namespace tessary::tools
