// The game graphics loaded with a level: the 512-colour palettes, the four tile sheets, the block
// tables and the object definition tables of the shared (Jyotyu) set and the level set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/Canvas.h"
#include "core/rom/NitroRom.h"

namespace tessary {

// One 16 × 16 block of a block map: four 8 × 8 tiles, top-left, top-right, bottom-left, bottom-right.
struct BlockDef {
    std::array<std::int16_t, 4> Tiles{};  // bits 0-7 of each screen entry (0 to 255)
    std::array<std::uint8_t, 4> Attrs{};  // bits 8-15: bit 2 is the X flip, bit 3 the Y flip
    bool operator==(const BlockDef&) const = default;
};

struct ObjectCell {
    std::uint8_t Lead = 0, Block = 0, Tail = 0;
    bool IsEmpty() const { return Lead == 0 && Block == 0 && Tail == 0; }
    bool operator==(const ObjectCell&) const = default;
};

// One object definition: the rectangle of cells rows 0..MaxRow × columns 0..MaxCol. Cells that the
// object's own rows did not reach hold what the parse buffer held there (an earlier object's cell
// of the same load, or an empty cell). MaxRow is -1 for an object with no rows, which draws nothing.
// MaxCol is -1 when the object's last row is empty; drawing then repeats column 0, so the
// rectangle keeps that one column.
struct ObjectDef {
    std::int16_t MaxCol = 0;
    std::int16_t MaxRow = -1;
    std::vector<ObjectCell> Cells;  // (MaxRow + 1) × ColumnCount(), row by row; empty when MaxRow < 0
    // The columns the rectangle holds: MaxCol + 1, and 1 when MaxCol is -1.
    std::int32_t ColumnCount() const { return MaxCol < 0 ? 1 : MaxCol + 1; }
    // Cell (row, column) of the rectangle; the caller keeps to 0..MaxRow and 0..ColumnCount() - 1.
    const ObjectCell& Cell(std::int32_t row, std::int32_t column) const {
        return Cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(ColumnCount()) +
                     static_cast<std::size_t>(column)];
    }
    bool operator==(const ObjectDef&) const = default;
};

inline constexpr std::int32_t SheetWidth = 256;
inline constexpr std::int32_t JyotyuSheetHeight = 48;  // 6 rows of 32 tiles
inline constexpr std::int32_t LevelSheetHeight = 112;  // 14 rows of 32 tiles

// Everything the 16× view and the viewers draw from. Owned by the caller, refilled on each level
// load; before the first load the palettes are black, the sheets black and the tables empty.
struct Graphics {
    std::array<Colour, 512> JyotyuPalette{};  // 0-255 main palette, 256-511 alternate palette
    std::array<Colour, 512> LevelPalette{};
    Canvas JyotyuTiles{SheetWidth, JyotyuSheetHeight};   // main palette
    Canvas JyotyuTiles2{SheetWidth, JyotyuSheetHeight};  // alternate palette
    Canvas LevelTiles{SheetWidth, LevelSheetHeight};
    Canvas LevelTiles2{SheetWidth, LevelSheetHeight};
    std::vector<BlockDef> JyotyuBlocks, LevelBlocks;
    std::vector<ObjectDef> JyotyuObjectDefs, LevelObjectDefs;
    // The lines of the object conversions list, as LoadObjectDefinitions last filled them.
    std::vector<std::string> ObjConvCaptions;
    // What went wrong in the last load, one sentence each (a missing file, a damaged definition
    // file), for the editor's status bar; empty when both sets loaded whole.
    std::vector<std::string> Problems;
};

// The four files of each set, looked up by exact name (FindRomFile).
struct GraphicsFileNames {
    const char* Palette;
    const char* Tiles;
    const char* BlockMap;
    const char* ObjectDefinitions;
};
inline constexpr GraphicsFileNames JyotyuFileNames = {"d_2d_A_J_jyotyu_ncl.bin", "d_2d_A_J_jyotyu_ncg.bin",
                                                      "d_2d_PA_A_J_jyotyu.bin", "A_J_jyotyu.bin"};
inline constexpr GraphicsFileNames LevelFileNames = {"d_2d_I_M_tikei_nohara_ncl.bin",
                                                     "d_2d_I_M_tikei_nohara_ncg.bin",
                                                     "d_2d_PA_I_M_nohara.bin", "I_M_nohara.bin"};

// The four loaders below read the file's bytes through RomFileBytes and let its RomError through.
// Decodes the palette file RomFiles(fileIndex) (1,024 decoded bytes, 15-bit colours) into the
// set's palette.
void LoadPalette(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu);
// Decodes the tile file RomFiles(fileIndex) (192 or 448 tiles of 64 bytes) and repaints both of
// the set's sheets with the set's palette; LoadPalette for the set comes first.
void LoadTileSheets(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu);
// Rebuilds the set's block table from the plain block map RomFiles(fileIndex): one BlockDef per
// whole 8-byte record; a partial last record is ignored.
void LoadBlockMap(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu);
// Rebuilds the set's object definition table from RomFiles(fileIndex) and refills ObjConvCaptions.
// Parses what is whole: a file longer than 32,767 bytes, an object with more than 64 rows or a
// row with more than 64 entries, or a file ending inside a row or an object ends the parse at
// the damage, keeps the objects before it and adds a sentence to Problems. Never reads outside
// the file's bytes.
void LoadObjectDefinitions(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu);

// Load one set's four files in order. When one of them is missing from the ROM, or its bytes cannot
// be read from the ROM file (changed or cut short since it was opened), that set's palette turns
// black, its sheets are cleared, its tables (and for the level set ObjConvCaptions) are emptied,
// and Problems names the file and the fault. Never throws RomError.
void LoadJyotyuGraphics(Graphics& gfx, const Rom& rom);
void LoadLevelGraphics(Graphics& gfx, const Rom& rom);
// Clears Problems, then loads the Jyotyu set and the level set: what opening a level ends with.
void LoadGraphics(Graphics& gfx, const Rom& rom);

}  // namespace tessary
