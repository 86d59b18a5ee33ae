// Loading of the two block sets: palettes, tile sheets, block maps and object definitions.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/gfx/Graphics.h"
#include "core/gfx/Lz77.h"

namespace tessary {
namespace {

constexpr std::size_t PaletteBufferSize = 1024;
constexpr std::size_t JyotyuTileBufferSize = 0x3000;
constexpr std::size_t LevelTileBufferSize = 0x7000;
constexpr std::int32_t ObjectGridSize = 64;
// Positions in an object definition file are signed 16-bit.
constexpr std::int32_t MaxObjectFileSize = 32767;

// An index that names no entry reads as an empty file, so that nothing here can index outside
// RomFiles.
const RomFileEntry& FileAt(const Rom& rom, std::int32_t fileIndex) {
    static const RomFileEntry noFile;
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= rom.RomFiles.size()) return noFile;
    return rom.RomFiles[static_cast<std::size_t>(fileIndex)];
}

std::array<Colour, 512>& PaletteOf(Graphics& gfx, bool IsJyotyu) {
    return IsJyotyu ? gfx.JyotyuPalette : gfx.LevelPalette;
}

// " 5": the list's number format.
void AppendNumber(std::string& text, std::int64_t value) {
    text += ' ';
    text += std::to_string(value);
}

// The parse of one object definition file. Every read goes through Byte(), which refuses
// positions at or past the end, so a damaged file stops the parse instead of reading outside it.
class ObjectDefinitionParser {
public:
    explicit ObjectDefinitionParser(std::span<const std::uint8_t> contents)
        : contents_(contents),
          limit_(std::min<std::int64_t>(static_cast<std::int64_t>(contents.size()), MaxObjectFileSize)),
          buffer_(static_cast<std::size_t>(ObjectGridSize * ObjectGridSize)) {}

    // Fills `defs` and `captions`; returns the damage as a phrase ("ends inside object 5"), or
    // empty text when the whole file was parsed.
    std::string Parse(std::vector<ObjectDef>& defs, std::vector<std::string>& captions) {
        std::int64_t p = 0;
        std::int32_t r = 0, c = 0;
        // The last column index stays remembered from one object to the next, as an object
        // without rows keeps the one before it.
        std::int32_t lastColumn = 0;
        const auto size = static_cast<std::int64_t>(contents_.size());
        while (p < size) {
            const auto n = static_cast<std::int64_t>(defs.size());
            if (p >= limit_) return CutOff(n);
            std::string caption = "Object";
            AppendNumber(caption, n);
            caption += ':';
            for (;;) {
                std::uint8_t lead = 0;
                if (!Byte(p, lead)) return CutOff(n);
                if (lead == 0xFF) break;
                if (r >= ObjectGridSize) return "has more than 64 rows in object " + std::to_string(n);
                // One row: entries until a row end.
                for (;;) {
                    std::uint8_t b0 = 0, b1 = 0, b2 = 0;
                    if (!Byte(p, b0) || !Byte(p + 1, b1)) return CutOff(n);
                    if (b0 == 0xFE || b1 == 0xFE) {
                        lastColumn = c - 1;
                        c = 0;
                        ++r;
                        p += b1 == 0xFE ? 2 : 1;
                        caption += " <lf> +";
                        break;
                    }
                    if (!Byte(p + 2, b2)) return CutOff(n);
                    if (c >= ObjectGridSize)
                        return "has more than 64 entries in a row of object " + std::to_string(n);
                    p += 3;
                    buffer_[static_cast<std::size_t>(r * ObjectGridSize + c)] = ObjectCell{b0, b1, b2};
                    ++c;
                    AppendNumber(caption, b0);
                    AppendNumber(caption, b1);
                    AppendNumber(caption, b2);
                    caption += " +";
                }
            }
            // The 0xFF that ends the object.
            ++p;
            ObjectDef& def = defs.emplace_back();
            def.MaxCol = static_cast<std::int16_t>(lastColumn);
            def.MaxRow = static_cast<std::int16_t>(r - 1);
            CopyRectangle(def);
            r = 0;
            c = 0;
            // Cuts the final " <lf> +"; an object without rows loses the end of "Object n:".
            caption.resize(caption.size() - std::min<std::size_t>(caption.size(), 7));
            captions.push_back(std::move(caption));
        }
        return {};
    }

private:
    // The damage when the parse runs out of bytes inside object n.
    std::string CutOff(std::int64_t n) const {
        if (limit_ < static_cast<std::int64_t>(contents_.size()))
            return "is longer than 32,767 bytes, which cuts off object " + std::to_string(n);
        return "ends inside object " + std::to_string(n);
    }

    bool Byte(std::int64_t position, std::uint8_t& value) const {
        if (position >= limit_) return false;
        value = contents_[static_cast<std::size_t>(position)];
        return true;
    }

    // Only the rectangle that drawing reaches is kept, so that a file of many small objects does
    // not hold a whole 64 × 64 grid for each.
    void CopyRectangle(ObjectDef& def) const {
        if (def.MaxRow < 0) return;
        const std::int32_t rows = def.MaxRow + 1, columns = def.ColumnCount();
        def.Cells.reserve(static_cast<std::size_t>(rows * columns));
        for (std::int32_t row = 0; row < rows; ++row) {
            const auto start = buffer_.begin() + row * ObjectGridSize;
            def.Cells.insert(def.Cells.end(), start, start + columns);
        }
    }

    std::span<const std::uint8_t> contents_;
    std::int64_t limit_;
    std::vector<ObjectCell> buffer_;  // zeroed once per file, not between objects
};

// What a set holds when one of its files is missing: nothing of the previous level stays.
void EmptySet(Graphics& gfx, bool IsJyotyu) {
    PaletteOf(gfx, IsJyotyu).fill(0);
    if (IsJyotyu) {
        gfx.JyotyuTiles.Clear();
        gfx.JyotyuTiles2.Clear();
        gfx.JyotyuBlocks.clear();
        gfx.JyotyuObjectDefs.clear();
    } else {
        gfx.LevelTiles.Clear();
        gfx.LevelTiles2.Clear();
        gfx.LevelBlocks.clear();
        gfx.LevelObjectDefs.clear();
    }
    // The conversions list shows the set loaded last, which is now empty.
    gfx.ObjConvCaptions.clear();
}

void LoadSet(Graphics& gfx, const Rom& rom, bool IsJyotyu) {
    const GraphicsFileNames& names = IsJyotyu ? JyotyuFileNames : LevelFileNames;
    const char* const files[] = {names.Palette, names.Tiles, names.BlockMap, names.ObjectDefinitions};
    std::int32_t indexes[4] = {};
    bool complete = true;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::optional<std::int32_t> index = FindRomFile(rom, files[k]);
        if (index) {
            indexes[k] = *index;
            continue;
        }
        complete = false;
        gfx.Problems.push_back(std::string("The graphics file ") + files[k] +
                               " is missing from the ROM; the " + (IsJyotyu ? "shared" : "level") +
                               " block set is not drawn.");
    }
    // The files' bytes are read here first, so that a ROM file changed or cut short since it was
    // opened leaves the set empty with a problem, like a missing file, and the loaders below find
    // every file read already.
    for (std::size_t k = 0; complete && k < 4; ++k) {
        try {
            RomFileBytes(rom, indexes[k]);
        } catch (const RomError& error) {
            complete = false;
            gfx.Problems.push_back(std::string("The graphics file ") + files[k] + " cannot be read (" +
                                   error.what() + "); the " + (IsJyotyu ? "shared" : "level") +
                                   " block set is not drawn.");
        }
    }
    if (!complete) {
        EmptySet(gfx, IsJyotyu);
        return;
    }
    LoadPalette(gfx, rom, indexes[0], IsJyotyu);
    LoadTileSheets(gfx, rom, indexes[1], IsJyotyu);
    LoadBlockMap(gfx, rom, indexes[2], IsJyotyu);
    LoadObjectDefinitions(gfx, rom, indexes[3], IsJyotyu);
}

}  // namespace

void LoadPalette(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu) {
    std::array<std::uint8_t, PaletteBufferSize> buffer{};
    DecompressLZ77(rom, fileIndex, buffer);
    std::array<Colour, 512>& palette = PaletteOf(gfx, IsJyotyu);
    for (std::size_t k = 0; k < palette.size(); ++k) {
        const unsigned c = buffer[2 * k] | (buffer[2 * k + 1] << 8);
        palette[k] =
            Rgb(static_cast<std::uint8_t>((c & 31) * 8), static_cast<std::uint8_t>(((c >> 5) & 31) * 8),
                static_cast<std::uint8_t>(((c >> 10) & 31) * 8));
    }
}

void LoadTileSheets(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu) {
    std::vector<std::uint8_t> buffer(IsJyotyu ? JyotyuTileBufferSize : LevelTileBufferSize, 0);
    DecompressLZ77(rom, fileIndex, buffer);
    Canvas& main = IsJyotyu ? gfx.JyotyuTiles : gfx.LevelTiles;
    Canvas& alternate = IsJyotyu ? gfx.JyotyuTiles2 : gfx.LevelTiles2;
    const std::array<Colour, 512>& palette = PaletteOf(gfx, IsJyotyu);
    main.Clear();
    const std::int32_t rows = static_cast<std::int32_t>(buffer.size() / 64 / 32);
    // The sheets of a Graphics always have this shape; a caller's sheet of another shape is
    // left alone rather than written outside.
    for (const Canvas* sheet : {&main, &alternate})
        if (sheet->Width() != SheetWidth || sheet->Height() < 8 * rows) return;
    std::span<Colour> mainPixels = main.Pixels(), alternatePixels = alternate.Pixels();
    const std::size_t width = SheetWidth;
    // Every pixel of both sheets is painted: the alternate sheet needs no clearing.
    for (std::int32_t t = 0; t < 32 * rows; ++t) {
        const std::size_t left = static_cast<std::size_t>(8 * (t % 32)),
                          top = static_cast<std::size_t>(8 * (t / 32));
        const std::uint8_t* tile = buffer.data() + 64 * static_cast<std::size_t>(t);
        for (std::size_t py = 0; py < 8; ++py) {
            const std::size_t row = (top + py) * width + left;
            for (std::size_t px = 0; px < 8; ++px) {
                const std::uint8_t v = tile[8 * py + px];
                mainPixels[row + px] = palette[v];
                alternatePixels[row + px] = palette[v + 256u];
            }
        }
    }
}

void LoadBlockMap(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu) {
    const RomFileEntry& file = FileAt(rom, fileIndex);
    const std::span<const std::uint8_t> contents = RomFileBytes(rom, fileIndex);
    // The size the file table gives, never more than the bytes at hand; a partial record at the
    // end is left out.
    const std::int64_t stated = std::int64_t{file.EndOffset} - std::int64_t{file.StartOffset};
    const std::int64_t size = std::clamp<std::int64_t>(stated, 0, static_cast<std::int64_t>(contents.size()));
    std::vector<BlockDef>& blocks = IsJyotyu ? gfx.JyotyuBlocks : gfx.LevelBlocks;
    blocks.assign(static_cast<std::size_t>(size / 8), BlockDef{});
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::uint8_t* record = contents.data() + 8 * i;
        for (std::size_t k = 0; k < 4; ++k) {
            blocks[i].Tiles[k] = record[2 * k];
            blocks[i].Attrs[k] = record[2 * k + 1];
        }
    }
}

void LoadObjectDefinitions(Graphics& gfx, const Rom& rom, std::int32_t fileIndex, bool IsJyotyu) {
    const RomFileEntry& file = FileAt(rom, fileIndex);
    std::vector<ObjectDef>& defs = IsJyotyu ? gfx.JyotyuObjectDefs : gfx.LevelObjectDefs;
    defs.clear();
    gfx.ObjConvCaptions.clear();
    ObjectDefinitionParser parser(RomFileBytes(rom, fileIndex));
    const std::string damage = parser.Parse(defs, gfx.ObjConvCaptions);
    if (damage.empty()) return;
    const std::size_t kept = defs.size();
    std::string drawn = "none of its objects is drawn.";
    if (kept == 1) drawn = "only the object before it is drawn.";
    if (kept > 1) drawn = "only the " + std::to_string(kept) + " objects before it are drawn.";
    gfx.Problems.push_back("The object definition file " + file.Name + " " + damage + "; " + drawn);
}

void LoadJyotyuGraphics(Graphics& gfx, const Rom& rom) {
    LoadSet(gfx, rom, true);
}

void LoadLevelGraphics(Graphics& gfx, const Rom& rom) {
    LoadSet(gfx, rom, false);
}

void LoadGraphics(Graphics& gfx, const Rom& rom) {
    gfx.Problems.clear();
    LoadJyotyuGraphics(gfx, rom);
    LoadLevelGraphics(gfx, rom);
}

}  // namespace tessary
