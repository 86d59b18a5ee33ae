// The sample's block graphics, drawn in code: each block or 16 × 16 area is painted from a few
// shapes (bevels, ellipses, brick courses, noise) in ramps of one palette, then cut into tiles.
#include "samplegen/SampleGraphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>

#include "lz77/Lz77Encoder.h"

namespace tessary::tools {

namespace {

// ---------------------------------------------------------------------------------------------
// Colours. Index = 8 · ramp + shade: shade 0 is the darkest (outlines), 3 the body, 5 the lightest.

enum Ramp : std::uint8_t {
    Special,  // 0 background (black, as the level view's), 1 outline, 2 white
    Grey,
    Brick,
    Question,
    Gold,
    Wood,
    Ice,
    Grass,
    Dirt,
    PipeGreen,
    BushGreen,
    HillGreen,
    CloudWhite,
    WaterBlue,
    LavaRed,
    CastleGrey,
    Rope,
    MushroomRed,
    Stem,
    Sand,
    Rock,
    CaveBlue,
    UsedBrown,
    SwitchRed,
    RampCount
};

constexpr std::uint8_t Bg = 0;
constexpr std::uint8_t Outline = 1;
constexpr std::uint8_t White = 2;

constexpr std::uint8_t C(Ramp ramp, int shade) {
    return static_cast<std::uint8_t>(ramp * 8 + shade);
}

struct Rgb {
    int R, G, B;
};

// Darkest, body and lightest colour of each ramp, by day.
constexpr std::array<std::array<Rgb, 3>, RampCount> RampColours = {{
    {{{0, 0, 0}, {24, 20, 32}, {248, 248, 248}}},  // Special: background, outline, white
    {{{56, 56, 64}, {136, 136, 144}, {232, 232, 240}}},  {{{72, 24, 8}, {184, 80, 40}, {248, 168, 120}}},
    {{{120, 56, 0}, {232, 160, 16}, {255, 240, 144}}},   {{{120, 72, 0}, {240, 184, 24}, {255, 248, 176}}},
    {{{64, 32, 8}, {160, 100, 48}, {232, 184, 128}}},    {{{40, 96, 152}, {136, 200, 240}, {240, 252, 255}}},
    {{{16, 72, 8}, {64, 168, 32}, {184, 248, 104}}},     {{{72, 36, 16}, {168, 104, 56}, {232, 176, 120}}},
    {{{8, 56, 16}, {40, 160, 56}, {176, 248, 160}}},     {{{8, 56, 16}, {40, 136, 40}, {144, 224, 96}}},
    {{{24, 88, 32}, {88, 176, 72}, {192, 240, 152}}},    {{{96, 120, 176}, {200, 216, 240}, {255, 255, 255}}},
    {{{8, 40, 120}, {32, 112, 208}, {176, 232, 255}}},   {{{120, 16, 0}, {232, 88, 8}, {255, 232, 104}}},
    {{{40, 36, 56}, {120, 116, 136}, {208, 204, 224}}},  {{{88, 48, 16}, {184, 128, 64}, {240, 208, 144}}},
    {{{96, 8, 16}, {216, 40, 48}, {255, 168, 160}}},     {{{120, 96, 64}, {216, 192, 152}, {255, 248, 224}}},
    {{{136, 96, 40}, {224, 184, 104}, {255, 240, 192}}}, {{{32, 40, 64}, {88, 104, 136}, {176, 192, 216}}},
    {{{8, 32, 72}, {40, 96, 176}, {136, 192, 248}}},     {{{72, 40, 16}, {152, 96, 48}, {216, 160, 96}}},
    {{{104, 8, 8}, {208, 48, 32}, {255, 168, 136}}},
}};

int Lerp(int a, int b, int num, int den) {
    return a + (b - a) * num / den;
}

Rgb Shade(const std::array<Rgb, 3>& ramp, int shade) {
    const Rgb d = ramp[0], m = ramp[1], l = ramp[2];
    auto mix = [](Rgb a, Rgb b, int num, int den) {
        return Rgb{Lerp(a.R, b.R, num, den), Lerp(a.G, b.G, num, den), Lerp(a.B, b.B, num, den)};
    };
    switch (shade) {
        case 0:
            return d;
        case 1:
            return mix(d, m, 1, 3);
        case 2:
            return mix(d, m, 2, 3);
        case 3:
            return m;
        case 4:
            return mix(m, l, 1, 2);
        default:
            return l;
    }
}

std::array<Rgb, 256> DayColours() {
    std::array<Rgb, 256> colours{};
    for (std::size_t ramp = 0; ramp < RampCount; ++ramp) {
        if (ramp == Special) {
            for (std::size_t shade = 0; shade < 3; ++shade) colours[shade] = RampColours[ramp][shade];
            continue;
        }
        for (int shade = 0; shade < 6; ++shade) {
            colours[ramp * 8 + static_cast<std::size_t>(shade)] = Shade(RampColours[ramp], shade);
        }
    }
    return colours;
}

int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

// The same colours late at night: dark and blue.
Rgb Night(Rgb c) {
    return {Clamp(c.R * 40 / 100), Clamp(c.G * 50 / 100), Clamp(c.B * 75 / 100 + 40)};
}

// The same colours at dusk: warm and a little dark.
Rgb Dusk(Rgb c) {
    return {Clamp(c.R * 90 / 100 + 48), Clamp(c.G * 68 / 100 + 12), Clamp(c.B * 55 / 100 + 16)};
}

void AppendColour(std::vector<std::uint8_t>& out, Rgb c) {
    const int value = (c.R >> 3) | (c.G >> 3) << 5 | (c.B >> 3) << 10;
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// 512 colours: the day colours in one half, their transform in the other. The background stays
// black in both, so that blocks sit on the view's background without a seam.
std::vector<std::uint8_t> PaletteBytes(bool dayIsMain, Rgb (*other)(Rgb)) {
    const std::array<Rgb, 256> day = DayColours();
    std::vector<std::uint8_t> out;
    for (int half = 0; half < 2; ++half) {
        const bool isDay = (half == 0) == dayIsMain;
        for (std::size_t i = 0; i < day.size(); ++i) {
            AppendColour(out, i == Bg || isDay ? day[i] : other(day[i]));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Pictures of palette indices.

class Picture {
public:
    Picture(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), Bg) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint8_t At(int x, int y) const {
        return Contains(x, y) ? pixels_[static_cast<std::size_t>(y * width_ + x)] : Bg;
    }
    void Set(int x, int y, std::uint8_t c) {
        if (Contains(x, y)) pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
    }
    void Fill(int left, int top, int right, int bottom, std::uint8_t c) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) Set(x, y, c);
    }
    // The 16 × 16 area whose top-left corner is (16 · column, 16 · row).
    Picture Area(int column, int row) const {
        Picture area(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) area.Set(x, y, At(16 * column + x, 16 * row + y));
        return area;
    }
    bool IsBlank() const {
        return std::all_of(pixels_.begin(), pixels_.end(), [](std::uint8_t p) { return p == Bg; });
    }
    Picture MirroredX() const {
        Picture mirrored(width_, height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) mirrored.Set(width_ - 1 - x, y, At(x, y));
        return mirrored;
    }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// A well-mixed hash of a position, for speckles that look random but never change.
std::uint32_t Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393U +
                      static_cast<std::uint32_t>(y) * 668265263U +
                      static_cast<std::uint32_t>(seed) * 2246822519U;
    h = (h ^ (h >> 13)) * 1274126177U;
    return h ^ (h >> 16);
}

// Whether (u, v), in doubled coordinates centred on the shape, lies in the ellipse of doubled
// radii rx, ry. Doubled coordinates keep shapes centred between pixels exactly symmetrical.
bool InEllipse(int u, int v, int rx, int ry) {
    if (rx <= 0 || ry <= 0) return false;
    const long long a = static_cast<long long>(u) * u * ry * ry + static_cast<long long>(v) * v * rx * rx;
    return a <= static_cast<long long>(rx) * rx * ry * ry;
}

bool InCircle(int u, int v, int cu, int cv, int r) {
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// Paints `glyph` ('X' for a pixel) at (x, y) with a drop shadow one pixel down and right.
void DrawGlyph(Picture& p, int x, int y, std::initializer_list<const char*> glyph, std::uint8_t colour,
               std::uint8_t shadow) {
    for (int pass = 0; pass < 2; ++pass) {
        int row = 0;
        for (const char* line : glyph) {
            for (int column = 0; line[column] != '\0'; ++column) {
                if (line[column] != 'X') continue;
                if (pass == 0)
                    p.Set(x + column + 1, y + row + 1, shadow);
                else
                    p.Set(x + column, y + row, colour);
            }
            ++row;
        }
    }
}

// Gives every pixel of `p` whose shape test holds an outline, a lit top and a body: `inside`
// decides the shape, the distance to the edge above picks the shade.
template <typename Inside>
void PaintLitShape(Picture& p, Ramp ramp, Inside inside, int bodyShade = 3) {
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            if (!inside(x, y)) continue;
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            int depth = 1;
            while (depth < 4 && inside(x, y - depth)) ++depth;
            std::uint8_t c = C(ramp, bodyShade);
            if (edge)
                c = C(ramp, 0);
            else if (depth <= 2)
                c = C(ramp, 5);
            else if (depth == 3)
                c = C(ramp, 4);
            p.Set(x, y, c);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The shared set's blocks.

Picture BrickBlockArt(Ramp ramp) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Courses of bricks 8 wide and 4 high, every other course shifted by half a brick: the
            // pattern repeats every 8 pixels, so the four tiles of the block are one tile.
            const int xx = (x + ((y / 4) % 2) * 4) % 8;
            const int yy = y % 4;
            std::uint8_t c = C(ramp, 3);
            if (yy == 3 || xx == 7)
                c = C(ramp, 0);
            else if (yy == 0 || xx == 0)
                c = C(ramp, 4);
            else if (yy == 2)
                c = C(ramp, 2);
            p.Set(x, y, c);
        }
    }
    return p;
}

// A block with a one-pixel outline, rounded corners and facets `bevel` pixels wide, lit from the
// top left.
Picture BevelledBlock(Ramp ramp, int bevel) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (x == 0 || y == 0 || x == 15 || y == 15) {
                const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
                p.Set(x, y, corner ? Bg : Outline);
                continue;
            }
            const int top = y - 1, left = x - 1, right = 14 - x, bottom = 14 - y;
            const int nearest = std::min({top, left, right, bottom});
            std::uint8_t c = C(ramp, 3);
            if (nearest < bevel) {
                if (nearest == top)
                    c = C(ramp, 5);
                else if (nearest == left)
                    c = C(ramp, 4);
                else if (nearest == bottom)
                    c = C(ramp, 1);
                else
                    c = C(ramp, 2);
            }
            p.Set(x, y, c);
        }
    }
    return p;
}

void AddRivets(Picture& p, Ramp ramp) {
    for (const auto& [x, y] : {std::pair{3, 3}, {12, 3}, {3, 12}, {12, 12}}) {
        p.Set(x, y, C(ramp, 0));
        p.Set(x - 1, y - 1, C(ramp, 5));
    }
}

Picture QuestionBlockArt(Ramp ramp) {
    Picture p = BevelledBlock(ramp, 1);
    AddRivets(p, ramp);
    DrawGlyph(p, 5, 3, {".XXXX.", "XX..XX", "....XX", "...XX.", "..XX..", "..XX..", "......", "..XX.."},
              White, C(ramp, 0));
    return p;
}

Picture UsedBlockArt() {
    Picture p = BevelledBlock(UsedBrown, 1);
    AddRivets(p, UsedBrown);
    return p;
}

Picture HardBlockArt(Ramp ramp) {
    Picture p = BevelledBlock(ramp, 3);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            if (Hash(x, y, 5) % 7 == 0) p.Set(x, y, C(ramp, 2));
    return p;
}

// A plate with a frame and four rivets, symmetrical both ways, so one tile serves all four
// quarters.
Picture PlateArt(Ramp ramp) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int e = std::min({x, y, 15 - x, 15 - y});
            const bool corner = std::min(x, 15 - x) == 0 && std::min(y, 15 - y) == 0;
            p.Set(x, y,
                  corner   ? Bg
                  : e == 0 ? Outline
                  : e == 1 ? C(ramp, 4)
                  : e == 2 ? C(ramp, 2)
                           : C(ramp, 3));
        }
    }
    for (const int x : {3, 12})
        for (const int y : {3, 12}) p.Set(x, y, C(ramp, 5));
    return p;
}

// An arrow sign on a plate pointing right; mirrored, it points left.
Picture ArrowArt() {
    Picture p = PlateArt(Wood);
    DrawGlyph(p, 4, 4, {"...X...", "...XX..", "XXXXXX.", "XXXXXXX", "XXXXXX.", "...XX..", "...X..."}, White,
              C(Wood, 0));
    return p;
}

Picture StarBlockArt() {
    Picture p = BevelledBlock(CaveBlue, 1);
    DrawGlyph(p, 3, 3,
              {"....X....", "...XXX...", "XXXXXXXXX", ".XXXXXXX.", "..XXXXX..", ".XXX.XXX.", ".XX...XX."},
              C(Gold, 4), C(CaveBlue, 0));
    return p;
}

Picture IceBlockArt() {
    Picture p = BevelledBlock(Ice, 2);
    for (int i = 0; i < 5; ++i) {
        p.Set(4 + i, 8 - i, White);
        p.Set(5 + i, 10 - i, C(Ice, 4));
    }
    return p;
}

Picture NoteBlockArt() {
    Picture p = BevelledBlock(Grey, 1);
    p.Fill(2, 2, 13, 13, C(Grey, 5));
    DrawGlyph(p, 4, 3,
              {"...XXX.", "...X.XX", "...X..X", "...X...", "...X...", ".XXX...", "XXXX...", ".XX...."},
              Outline, C(Grey, 3));
    return p;
}

Picture SwitchBlockArt() {
    Picture p = BevelledBlock(SwitchRed, 2);
    DrawGlyph(p, 7, 3, {"XX", "XX", "XX", "XX", "XX", "..", "XX"}, White, C(SwitchRed, 0));
    return p;
}

// A coin of doubled half-width rx: dark rim, bright ring, gold face and a slot down the middle.
// Symmetrical both ways, so one tile serves all four quarters.
Picture CoinArt(int rx) {
    Picture p(16, 16);
    const int ry = 13;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int u = 2 * x - 15, v = 2 * y - 15;
            if (!InEllipse(u, v, rx, ry)) continue;
            std::uint8_t c = C(Gold, 3);
            if (!InEllipse(u, v, rx - 2, ry - 2))
                c = C(Gold, 0);
            else if (!InEllipse(u, v, rx - 4, ry - 4))
                c = C(Gold, 5);
            else if (std::abs(u) <= 1 && std::abs(v) <= 5)
                c = C(Gold, 1);
            p.Set(x, y, c);
        }
    }
    return p;
}

// A dashed frame: where a block will appear when hit.
Picture HiddenBlockArt() {
    Picture p(16, 16);
    for (int i = 0; i < 16; ++i) {
        if (std::min(i, 15 - i) % 4 >= 2) continue;
        for (const auto& [x, y] : {std::pair{i, 0}, {i, 15}, {0, i}, {15, i}}) p.Set(x, y, C(Grey, 4));
    }
    return p;
}

Picture WoodBlockArt() {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Square growth rings round the centre.
            const int d = std::max(std::abs(2 * x - 15), std::abs(2 * y - 15));
            std::uint8_t c = ((d + 1) / 4) % 2 != 0 ? C(Wood, 2) : C(Wood, 3);
            if (d == 15)
                c = C(Wood, 0);
            else if (d == 13)
                c = C(Wood, 4);
            else if (d == 1)
                c = C(Wood, 1);
            p.Set(x, y, c);
        }
    }
    return p;
}

Picture DonutBlockArt() {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int u = 2 * x - 15, v = 2 * y - 15;
            const int d = std::max(std::abs(u), std::abs(v));
            const int r2 = u * u + v * v;
            if (d == 15 && std::abs(u) == std::abs(v)) continue;  // rounded corners
            std::uint8_t c = C(Sand, 3);
            if (d == 15)
                c = C(Sand, 0);
            else if (d == 13)
                c = C(Sand, 5);
            if (r2 <= 36)
                c = Bg;
            else if (r2 <= 64)
                c = C(Sand, 1);
            p.Set(x, y, c);
        }
    }
    return p;
}

Picture CloudBlockArt() {
    Picture p(16, 16);
    auto inside = [](int x, int y) {
        if (x < 0 || y < 0 || x > 15 || y > 15) return false;
        const int u = 2 * x + 1, v = 2 * y + 1;
        for (const int cu : {9, 23})
            for (const int cv : {11, 21})
                if (InCircle(u, v, cu, cv, 9)) return true;
        return u >= 9 && u <= 23 && v >= 3 && v <= 29;
    };
    PaintLitShape(p, CloudWhite, inside, 5);
    for (int y = 10; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (p.At(x, y) == C(CloudWhite, 5)) p.Set(x, y, C(CloudWhite, 4));
    return p;
}

// A 32 × 32 coin, symmetrical both ways, in four blocks.
Picture BigCoinArt() {
    Picture p(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int u = 2 * x - 31, v = 2 * y - 31;
            const int r2 = u * u + v * v;
            if (r2 > 30 * 30) continue;
            std::uint8_t c = C(Gold, 3);
            if (r2 > 27 * 27)
                c = C(Gold, 0);
            else if (r2 > 23 * 23)
                c = C(Gold, 5);
            else if (r2 > 15 * 15 && r2 <= 18 * 18)
                c = C(Gold, 1);
            else if (std::abs(u) + std::abs(v) <= 10)
                c = C(Gold, 5);
            else if (std::abs(u) + std::abs(v) <= 14)
                c = C(Gold, 4);
            p.Set(x, y, c);
        }
    }
    return p;
}

// ---------------------------------------------------------------------------------------------
// Tiles, block maps and definition files.

using Tile = std::array<std::uint8_t, 64>;

Tile TileOf(const Picture& p, int left, int top) {
    Tile t{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t[static_cast<std::size_t>(8 * y + x)] = p.At(left + x, top + y);
    return t;
}

Tile Flipped(const Tile& t, bool flipX, bool flipY) {
    Tile out{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            out[static_cast<std::size_t>(8 * y + x)] =
                t[static_cast<std::size_t>(8 * (flipY ? 7 - y : y) + (flipX ? 7 - x : x))];
    return out;
}

constexpr std::uint16_t XFlip = 1 << 10;
constexpr std::uint16_t YFlip = 1 << 11;

// The screen entry that draws `wanted` from one of the first `count` tiles (at most 256, the
// tile numbers an entry holds), flipped where that finds a match; none when no tile matches.
std::optional<std::uint16_t> FindEntry(const std::vector<Tile>& tiles, std::size_t count,
                                       const Tile& wanted) {
    count = std::min({count, tiles.size(), std::size_t{256}});
    for (std::size_t n = 0; n < count; ++n) {
        for (const std::uint16_t flips :
             {std::uint16_t{0}, XFlip, YFlip, static_cast<std::uint16_t>(XFlip | YFlip)}) {
            if (Flipped(tiles[n], (flips & XFlip) != 0, (flips & YFlip) != 0) == wanted) {
                return static_cast<std::uint16_t>(n | flips);
            }
        }
    }
    return std::nullopt;
}

void AppendEntry(std::vector<std::uint8_t>& out, std::uint16_t entry) {
    out.push_back(static_cast<std::uint8_t>(entry & 0xFF));
    out.push_back(static_cast<std::uint8_t>(entry >> 8));
}

std::vector<std::uint8_t> TileBytes(const std::vector<Tile>& tiles, std::size_t tileCount) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(tileCount * 64);
    for (const Tile& t : tiles) bytes.insert(bytes.end(), t.begin(), t.end());
    bytes.resize(tileCount * 64, Bg);
    return bytes;
}

// One cell of an object definition: a block (shared set) or area (level set) number; 0 leaves the
// cell empty, which is why block 0 and area 0 are blank.
struct Cell {
    std::uint8_t Block = 0;
};
constexpr Cell Empty{};

using Rows = std::vector<std::vector<Cell>>;

class DefinitionFile {
public:
    // Appends object `number`, which must be the next one: a cell of block b is written 00 b 00,
    // an empty cell 00 00 00, each row ends with FE and the object with FF.
    void Define(std::uint8_t number, const Rows& rows) {
        if (number != count_) throw std::logic_error("object definitions out of order");
        if (rows.empty() || rows.size() > 64) throw std::logic_error("an object has 1 to 64 rows");
        for (const auto& row : rows) {
            if (row.empty() || row.size() > 64 || row.size() != rows.back().size()) {
                throw std::logic_error("the rows of an object have 1 to 64 cells and one length");
            }
            for (const Cell cell : row) {
                if (cell.Block >= 0xFE) throw std::logic_error("block numbers FE and FF end rows");
                bytes_.insert(bytes_.end(), {0, cell.Block, 0});
            }
            bytes_.push_back(0xFE);
        }
        bytes_.push_back(0xFF);
        ++count_;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint8_t count_ = 0;
};

// A top row followed by filler rows: the definition repeats only every `rowCount` rows, so tall
// objects keep their top row at the top.
Rows TopAndFill(const std::vector<Cell>& top, const std::vector<std::vector<Cell>>& fill, int rowCount = 32) {
    Rows rows = {top};
    for (int r = 1; r < rowCount; ++r) rows.push_back(fill[static_cast<std::size_t>(r - 1) % fill.size()]);
    return rows;
}

// ---------------------------------------------------------------------------------------------
// The shared set: blocks through a block map whose tiles are shared wherever a quarter repeats,
// mirrored or not.

constexpr std::size_t JyotyuTileCount = 192;
constexpr std::size_t LevelTileCount = 448;

class JyotyuSheet {
public:
    JyotyuSheet() { tiles_.push_back(Tile{}); }  // tile 0 blank

    // Adds a 16 × 16 block and returns its number.
    std::uint8_t AddBlock(const Picture& block) {
        if (blockMap_.size() / 8 > 0xFD)
            throw std::logic_error("a definition cell holds block numbers to 253");
        for (int quarter = 0; quarter < 4; ++quarter) {
            const Tile t = TileOf(block, 8 * (quarter % 2), 8 * (quarter / 2));
            std::optional<std::uint16_t> entry = FindEntry(tiles_, tiles_.size(), t);
            if (!entry) {
                if (tiles_.size() >= JyotyuTileCount)
                    throw std::logic_error("the shared set's sheet is full");
                entry = static_cast<std::uint16_t>(tiles_.size());
                tiles_.push_back(t);
            }
            AppendEntry(blockMap_, *entry);
        }
        return static_cast<std::uint8_t>(blockMap_.size() / 8 - 1);
    }
    // Adds the blocks of a picture whose sides are multiples of 16, row by row, and returns their
    // numbers as definition rows.
    Rows AddBlocks(const Picture& picture) {
        Rows rows;
        for (int row = 0; row < picture.Height() / 16; ++row) {
            rows.emplace_back();
            for (int column = 0; column < picture.Width() / 16; ++column) {
                rows.back().push_back({AddBlock(picture.Area(column, row))});
            }
        }
        return rows;
    }
    const std::vector<Tile>& Tiles() const { return tiles_; }
    const std::vector<std::uint8_t>& BlockMap() const { return blockMap_; }

private:
    std::vector<Tile> tiles_;
    std::vector<std::uint8_t> blockMap_;
};

BlockSetFiles BuildJyotyuSet() {
    JyotyuSheet sheet;
    sheet.AddBlock(Picture(16, 16));  // block 0 blank: a cell 00 00 00 is empty anyway
    DefinitionFile defs;
    auto single = [&](std::uint8_t number, const Picture& art) {
        defs.Define(number, {{{sheet.AddBlock(art)}}});
    };

    single(JyotyuObjects::BrickBlock, BrickBlockArt(Brick));
    single(JyotyuObjects::QuestionBlock, QuestionBlockArt(Question));
    const std::uint8_t coin = sheet.AddBlock(CoinArt(11));
    defs.Define(JyotyuObjects::Coin, {{{coin}}});
    single(JyotyuObjects::HardBlock, HardBlockArt(Grey));
    single(JyotyuObjects::HiddenBlock, HiddenBlockArt());
    single(JyotyuObjects::UsedBlock, UsedBlockArt());
    single(JyotyuObjects::WoodBlock, WoodBlockArt());
    single(JyotyuObjects::IceBlock, IceBlockArt());
    single(JyotyuObjects::NoteBlock, NoteBlockArt());
    single(JyotyuObjects::SwitchBlock, SwitchBlockArt());
    single(JyotyuObjects::CaveBrick, BrickBlockArt(CaveBlue));
    single(JyotyuObjects::CastleBrick, BrickBlockArt(CastleGrey));
    single(JyotyuObjects::DonutBlock, DonutBlockArt());
    single(JyotyuObjects::CloudBlock, CloudBlockArt());
    // Coins in a ring round an empty middle.
    const Cell c{coin};
    defs.Define(JyotyuObjects::CoinRing,
                {{Empty, c, c, Empty}, {c, Empty, Empty, c}, {c, Empty, Empty, c}, {Empty, c, c, Empty}});
    defs.Define(JyotyuObjects::BigCoin, sheet.AddBlocks(BigCoinArt()));
    // Blocks that no object uses, for the block viewer: turning frames of the coin, colour
    // variants, plates and signs.
    sheet.AddBlock(CoinArt(7));
    sheet.AddBlock(CoinArt(3));
    sheet.AddBlock(QuestionBlockArt(CaveBlue));
    sheet.AddBlock(QuestionBlockArt(SwitchRed));
    for (const Ramp ramp : {UsedBrown, CaveBlue, CastleGrey, Ice}) sheet.AddBlock(HardBlockArt(ramp));
    for (const Ramp ramp : {Grey, Gold, CaveBlue}) sheet.AddBlock(PlateArt(ramp));
    const Picture arrow = ArrowArt();
    sheet.AddBlock(arrow);
    sheet.AddBlock(arrow.MirroredX());
    sheet.AddBlock(StarBlockArt());
    sheet.AddBlock(BrickBlockArt(UsedBrown));
    sheet.AddBlock(BrickBlockArt(Sand));

    return {CompressLZ77(PaletteBytes(true, Night)), CompressLZ77(TileBytes(sheet.Tiles(), JyotyuTileCount)),
            sheet.BlockMap(), defs.Bytes()};
}

// ---------------------------------------------------------------------------------------------
// The level set: the level view copies 16 × 16 areas straight out of the sheet, so every area is
// painted whole where its number puts it.

constexpr int AreaColumns = 16;
constexpr int AreaRows = 7;

class LevelSheet {
public:
    LevelSheet() : sheet_(16 * AreaColumns, 16 * AreaRows) { ++count_; }  // area 0 blank

    std::uint8_t AddArea(const Picture& area) {
        if (count_ >= AreaColumns * AreaRows) throw std::logic_error("the level sheet is full");
        const int column = count_ % AreaColumns, row = count_ / AreaColumns;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) sheet_.Set(16 * column + x, 16 * row + y, area.At(x, y));
        return static_cast<std::uint8_t>(count_++);
    }
    // Cuts a picture into areas, row by row; an area with nothing on it becomes an empty cell.
    Rows AddAreas(const Picture& picture) {
        Rows rows;
        for (int row = 0; row < picture.Height() / 16; ++row) {
            rows.emplace_back();
            for (int column = 0; column < picture.Width() / 16; ++column) {
                const Picture area = picture.Area(column, row);
                rows.back().push_back(area.IsBlank() ? Empty : Cell{AddArea(area)});
            }
        }
        return rows;
    }

    // The 448 tiles, tile t at (8 · (t mod 32), 8 · (t div 32)) of the sheet.
    std::vector<Tile> Tiles() const {
        std::vector<Tile> tiles;
        for (std::size_t t = 0; t < LevelTileCount; ++t) {
            tiles.push_back(TileOf(sheet_, 8 * static_cast<int>(t % 32), 8 * static_cast<int>(t / 32)));
        }
        return tiles;
    }
    // One block per area whose tiles a screen entry can reach (tile numbers below 256, the first
    // four rows of areas): each quarter drawn from the first tile that matches it, mirrored where
    // that is how it repeats.
    std::vector<std::uint8_t> BlockMap() const {
        const std::vector<Tile> tiles = Tiles();
        std::vector<std::uint8_t> map;
        for (int area = 0; area < 4 * AreaColumns; ++area) {
            for (int quarter = 0; quarter < 4; ++quarter) {
                const std::size_t t = static_cast<std::size_t>((2 * (area / AreaColumns) + quarter / 2) * 32 +
                                                               2 * (area % AreaColumns) + quarter % 2);
                AppendEntry(map, FindEntry(tiles, t + 1, tiles[t]).value());
            }
        }
        return map;
    }

private:
    Picture sheet_;
    int count_ = 0;
};

// Dirt at absolute position (x, y) of a run of ground: speckles and pebbles that never repeat.
std::uint8_t DirtPixel(int x, int y, int seed) {
    const int cellX = x / 8, cellY = y / 8;
    const std::uint32_t cell = Hash(cellX, cellY, seed + 100);
    if (cell % 3 == 0) {
        // A pebble of 3 × 2 pixels with a lit top and a shadow, inside the 8 × 8 cell.
        const int px = 1 + static_cast<int>(cell / 3 % 4), py = 1 + static_cast<int>(cell / 12 % 4);
        const int dx = x % 8 - px, dy = y % 8 - py;
        if (dy == 0 && dx >= 0 && dx <= 2) return C(Dirt, 5);
        if (dy == 1 && dx >= 0 && dx <= 2) return C(Dirt, 4);
        if (dy == 2 && dx >= 1 && dx <= 3) return C(Dirt, 1);
    }
    const std::uint32_t h = Hash(x, y, seed) % 16;
    if (h == 0) return C(Dirt, 2);
    if (h == 1) return C(Dirt, 4);
    return C(Dirt, 3);
}

Picture DirtArea(int seed) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.Set(x, y, DirtPixel(x, y, seed));
    return p;
}

// Grass over dirt; `column` is the area's first pixel column in a 32-pixel pattern, so that the
// two grass areas side by side make one continuous tuft line.
Picture GrassArea(int column) {
    Picture p(16, 16);
    for (int x = 0; x < 16; ++x) {
        const int cx = column + x;
        const int bladeTop = 1 + static_cast<int>(Hash(cx, 0, 11) % 3) + (cx % 4 == 3 ? 1 : 0);
        const int dirtTop = 7 + static_cast<int>(Hash(cx / 3, 1, 12) % 2);
        for (int y = 0; y < 16; ++y) {
            std::uint8_t c;
            if (y < bladeTop)
                c = Bg;
            else if (y == bladeTop)
                c = C(Grass, 5);
            else if (y < dirtTop - 1)
                c = Hash(cx, y, 13) % 5 == 0 ? C(Grass, 4) : C(Grass, 3);
            else if (y == dirtTop - 1)
                c = C(Grass, 1);
            else if (y == dirtTop)
                c = C(Dirt, 1);
            else
                c = DirtPixel(cx, y, 1);
            p.Set(x, y, c);
        }
    }
    return p;
}

bool IsGrass(std::uint8_t c) {
    return c >= C(Grass, 0) && c <= C(Grass, 5);
}

// The left end of a run of ground: the grass rounds off and hangs over a dark side of dirt.
Picture WithLeftEdge(Picture p, bool isTop) {
    constexpr int side = 3;  // the first column of ground
    if (isTop) {
        static constexpr std::array<int, 5> lower = {4, 2, 1, 1, 0};
        static constexpr std::array<int, 5> hang = {6, 5, 3, 2, 0};
        for (int k = 0; k < 5; ++k) {
            const int x = side + k;
            int top = 0;
            while (top < 16 && p.At(x, top) == Bg) ++top;
            int dirtTop = top;
            while (dirtTop < 16 && IsGrass(p.At(x, dirtTop))) ++dirtTop;
            for (int y = 0; y < top + lower[static_cast<std::size_t>(k)]; ++y) p.Set(x, y, Bg);
            p.Set(x, top + lower[static_cast<std::size_t>(k)], C(Grass, 5));
            const int hangEnd = dirtTop + hang[static_cast<std::size_t>(k)];
            for (int y = dirtTop - 1; y < hangEnd; ++y)
                p.Set(x, y, y == hangEnd - 1 ? C(Grass, 1) : C(Grass, 3));
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < side; ++x) p.Set(x, y, Bg);
        const std::uint8_t here = p.At(side, y);
        if (here == Bg) continue;
        p.Set(side, y, IsGrass(here) ? C(Grass, 0) : C(Dirt, 0));
        if (!IsGrass(p.At(side + 1, y))) p.Set(side + 1, y, C(Dirt, 1));
        if (!IsGrass(p.At(side + 2, y))) p.Set(side + 2, y, C(Dirt, 2));
    }
    return p;
}

// The pipe, 32 pixels wide and symmetrical: its right half is its left half mirrored.
std::uint8_t PipeShade(int e) {
    static constexpr std::array<int, 16> shades = {0, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 4, 4, 4};
    return C(PipeGreen, shades[static_cast<std::size_t>(std::clamp(e, 0, 15))]);
}

Picture PipeLipArt() {
    Picture p(32, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int e = std::min(x, 31 - x);
            std::uint8_t c;
            if (y >= 14) {
                if (e < 2)
                    c = Bg;
                else if (e == 2)
                    c = Outline;
                else
                    c = y == 14 ? C(PipeGreen, 0) : PipeShade(e - 2);
            } else if (e == 0 || y == 0 || y == 13) {
                c = Outline;
            } else {
                c = PipeShade(e);
                if (y == 1)
                    c = C(PipeGreen, 5);
                else if (y == 12)
                    c = C(PipeGreen, 1);
            }
            p.Set(x, y, c);
        }
    }
    return p;
}

Picture PipeBodyArt() {
    Picture p(32, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int e = std::min(x, 31 - x);
            p.Set(x, y, e < 2 ? Bg : e == 2 ? Outline : PipeShade(e - 2));
        }
    }
    return p;
}

// A floating log platform: the upper ten rows of the cell, with bolts and plank joints.
Picture PlankArea(int column) {
    Picture p(16, 16);
    for (int x = 0; x < 16; ++x) {
        const int cx = column + x;
        for (int y = 0; y <= 9; ++y) {
            std::uint8_t c = C(Wood, 3);
            if (y == 0 || y == 9)
                c = Outline;
            else if (y == 1)
                c = C(Wood, 5);
            else if (y == 8)
                c = C(Wood, 1);
            else if (x == 0)
                c = C(Wood, 1);
            else if (Hash(cx / 5, y, 21) % 4 == 0)
                c = C(Wood, 2);
            p.Set(x, y, c);
        }
    }
    for (const int bx : {4, 11}) {
        p.Set(bx, 4, C(Grey, 5));
        p.Set(bx + 1, 4, C(Grey, 3));
        p.Set(bx, 5, C(Grey, 3));
        p.Set(bx + 1, 5, C(Grey, 1));
    }
    return p;
}

Picture BushArt() {
    Picture p(48, 16);
    auto inside = [](int x, int y) {
        if (x < 0 || x > 47 || y < 0) return false;
        if (y > 15) return x >= 1 && x <= 46;  // the bush goes on into the ground
        const int u = 2 * x + 1, v = 2 * y + 1;
        if (y >= 11 && x >= 1 && x <= 46) return true;
        return InCircle(u, v, 16, 22, 14) || InCircle(u, v, 48, 15, 16) || InCircle(u, v, 80, 22, 14);
    };
    PaintLitShape(p, BushGreen, inside);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (p.At(x, y) == C(BushGreen, 3) && Hash(x, y, 31) % 9 == 0) p.Set(x, y, C(BushGreen, 2));
            if (y >= 14 && p.At(x, y) == C(BushGreen, 3)) p.Set(x, y, C(BushGreen, 2));
            p.Set(47 - x, y, p.At(x, y));  // the right end is the left end mirrored
        }
    }
    return p;
}

// A round hill 5 areas wide and 3 high; the top corners stay empty.
Picture HillArt(Ramp ramp, bool isDune) {
    Picture p(16 * HillWidth, 16 * HillHeight);
    const int w = p.Width(), h = p.Height();
    auto inside = [w, h](int x, int y) {
        if (x < 0 || x >= w || y < 0) return false;
        if (y >= h) return true;
        const int u = 2 * x + 1 - w;
        return y >= 4 + u * u / 176;
    };
    PaintLitShape(p, ramp, inside);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (p.At(x, y) != C(ramp, 3)) continue;
            if (isDune) {
                // Ripples of wind-blown sand.
                if ((y + (x / 6) % 3) % 7 == 0 && Hash(x / 9, y, 41) % 3 != 0) p.Set(x, y, C(ramp, 2));
            } else {
                for (const auto& [cx, cy, rx, ry] : {std::array{30, 24, 9, 6},
                                                     {54, 33, 7, 5},
                                                     {20, 40, 8, 5},
                                                     {44, 18, 5, 4},
                                                     {64, 42, 6, 4}}) {
                    if (InEllipse(2 * (x - cx), 2 * (y - cy), 2 * rx, 2 * ry)) p.Set(x, y, C(ramp, 2));
                }
            }
        }
    }
    return p;
}

// A cloud 3 areas wide and 2 high, symmetrical.
Picture CloudArt() {
    Picture p(16 * CloudWidth, 16 * CloudHeight);
    auto inside = [](int x, int y) {
        if (x < 0 || y < 0 || x >= 48 || y >= 32) return false;
        const int u = 2 * x + 1, v = 2 * y + 1;
        return InCircle(u, v, 22, 38, 17) || InCircle(u, v, 48, 26, 22) || InCircle(u, v, 74, 38, 17) ||
               InCircle(u, v, 36, 46, 15) || InCircle(u, v, 60, 46, 15);
    };
    PaintLitShape(p, CloudWhite, inside, 5);
    for (int y = 20; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            if (p.At(x, y) == C(CloudWhite, 5)) p.Set(x, y, C(CloudWhite, 4));
    return p;
}

// The surface of water or lava: a wave line, then the body, fading into the deep colour.
Picture LiquidSurface(Ramp ramp, int column) {
    static constexpr std::array<int, 16> wave = {2, 1, 1, 0, 0, 1, 1, 2, 3, 4, 4, 5, 5, 4, 4, 3};
    Picture p(16, 16);
    for (int x = 0; x < 16; ++x) {
        const int cx = column + x;
        const int crest = 1 + wave[static_cast<std::size_t>(cx % 16)];
        for (int y = crest; y < 16; ++y) {
            std::uint8_t c = C(ramp, 3);
            if (y == crest)
                c = ramp == WaterBlue ? White : C(ramp, 5);
            else if (y == crest + 1)
                c = C(ramp, 4);
            else if (y >= 12 && (y >= 14 || (x + y) % 2 == 0))
                c = C(ramp, 2);
            else if (Hash((cx + 3 * y) / 4, y, 51) % 9 == 0)
                c = C(ramp, 4);
            p.Set(x, y, c);
        }
    }
    return p;
}

Picture LiquidDeep(Ramp ramp, int column) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t c = C(ramp, 2);
            const std::uint32_t h = Hash((column + x + 5 * y) / 4, y, 52);
            if (h % 13 == 0)
                c = C(ramp, 3);
            else if (h % 29 == 1)
                c = C(ramp, 4);
            p.Set(x, y, c);
        }
    }
    if (ramp == LavaRed && column == 0) {
        // A bubble rising in one of the two areas.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int d = (2 * x - 19) * (2 * x - 19) + (2 * y - 13) * (2 * y - 13);
                if (d <= 25 && d > 9)
                    p.Set(x, y, C(LavaRed, 5));
                else if (d <= 9)
                    p.Set(x, y, C(LavaRed, 4));
            }
    }
    return p;
}

// Big stone bricks 16 × 8, every other course shifted by 8; (column, row) in a 32 × 32 pattern.
Picture CastleArea(int column, int row) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int cx = column + x, cy = row + y;
            const int xx = (cx + ((cy / 8) % 2) * 8) % 16, yy = cy % 8;
            std::uint8_t c = C(CastleGrey, 3);
            if (yy == 7 || xx == 15)
                c = C(CastleGrey, 0);
            else if (yy == 0 || xx == 0)
                c = C(CastleGrey, 4);
            else if (yy == 6 || xx == 14)
                c = C(CastleGrey, 2);
            else if (Hash(cx, cy, 61) % 11 == 0)
                c = C(CastleGrey, 2);
            p.Set(x, y, c);
        }
    }
    return p;
}

// A rope bridge: a rail on posts over a deck of planks.
Picture BridgeArea(bool withPost) {
    Picture p(16, 16);
    for (int x = 0; x < 16; ++x) {
        p.Set(x, 2, C(Rope, 4));
        p.Set(x, 3, C(Rope, 1));
        for (int y = 7; y <= 13; ++y) {
            std::uint8_t c = C(Wood, 3);
            if (y == 7)
                c = C(Wood, 5);
            else if (y == 13)
                c = Outline;
            else if (x % 4 == 3)
                c = C(Wood, 1);
            else if (y == 12)
                c = C(Wood, 2);
            p.Set(x, y, c);
        }
    }
    if (withPost) {
        p.Fill(2, 1, 3, 6, C(Wood, 2));
        p.Fill(2, 1, 2, 6, C(Wood, 4));
        p.Set(2, 0, Outline);
        p.Set(3, 0, Outline);
    }
    return p;
}

// A red mushroom cap with white spots, 3 areas wide, on a stem under its middle.
Picture MushroomCapArt() {
    Picture p(48, 16);
    auto inside = [](int x, int y) {
        if (x < 0 || x >= 48 || y < 0 || y > 12) return false;
        return InEllipse(2 * x + 1 - 48, 2 * y + 1 - 26, 47, 26);
    };
    PaintLitShape(p, MushroomRed, inside);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int u = 2 * x + 1, v = 2 * y + 1;
            if (p.At(x, y) == C(MushroomRed, 3) &&
                (InCircle(u, v, 20, 12, 6) || InCircle(u, v, 48, 9, 7) || InCircle(u, v, 76, 12, 6))) {
                p.Set(x, y, White);
            }
            if (y == 13) {
                if (x >= 2 && x <= 45) p.Set(x, y, C(MushroomRed, 0));
            } else if (y > 13 && std::min(x, 47 - x) >= 18) {
                p.Set(x, y, std::min(x, 47 - x) == 18 ? C(Stem, 0) : C(Stem, 1));
            }
        }
    }
    return p;
}

Picture StemArea(bool isTop) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 2; x <= 13; ++x) {
            const int e = std::min(x - 2, 13 - x);
            std::uint8_t c = e == 0 ? C(Stem, 0) : e <= 1 ? C(Stem, 3) : e <= 3 ? C(Stem, 4) : C(Stem, 5);
            if (isTop && y < 3 && e > 0) c = C(Stem, 1);
            p.Set(x, y, c);
        }
    }
    return p;
}

Picture SandArea(int column, bool isTop, int seed) {
    static constexpr std::array<int, 16> drift = {1, 1, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 2, 2, 2, 1};
    Picture p(16, 16);
    for (int x = 0; x < 16; ++x) {
        const int cx = column + x;
        const int top = isTop ? 1 + drift[static_cast<std::size_t>(cx % 16)] : -16;
        for (int y = 0; y < 16; ++y) {
            std::uint8_t c = C(Sand, 3);
            if (y < top)
                c = Bg;
            else if (y == top)
                c = C(Sand, 5);
            else if (y == top + 1)
                c = C(Sand, 4);
            else if ((y + drift[static_cast<std::size_t>((cx / 2) % 16)]) % 6 == 0)
                c = C(Sand, 2);
            else if (Hash(cx, y, seed) % 11 == 0)
                c = C(Sand, 4);
            p.Set(x, y, c);
        }
    }
    return p;
}

// Cobbles in courses 8 pixels high, each course shifted by its own amount; (column, row) is the
// area's place in a pattern 32 pixels wide, so that areas side by side join up.
Picture RockArea(int column, int row, bool isTop, int seed) {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int cx = column + x, cy = row + y;
            const int course = cy / 8;
            const int shifted = cx + static_cast<int>(Hash(course, 0, seed) % 8);
            const std::uint32_t cell = Hash((shifted / 8) % 4, course, seed);
            const int lx = shifted % 8, ly = cy % 8;
            const int right = 6 - static_cast<int>(cell % 2), bottom = 6 - static_cast<int>(cell / 2 % 2);
            const bool corner = (lx == 0 || lx == right) && (ly == 0 || ly == bottom);
            std::uint8_t c = C(Rock, 1);
            if (lx <= right && ly <= bottom && !corner) {
                c = cell / 4 % 3 == 0 ? C(Rock, 2) : C(Rock, 3);
                if (lx == 0 || ly == 0)
                    c = C(Rock, 4);
                else if (lx == right || ly == bottom)
                    c = C(Rock, 0);
                else if (Hash(cx, cy, seed + 1) % 10 == 0)
                    c = C(Rock, 2);
            }
            if (isTop && y == 0) c = C(Rock, 5);
            p.Set(x, y, c);
        }
    }
    return p;
}

// A carved stone block, symmetrical both ways.
Picture StoneArea() {
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int e = std::min({x, y, 15 - x, 15 - y});
            const int d = std::abs(2 * x - 15) + std::abs(2 * y - 15);
            std::uint8_t c = C(CastleGrey, 2);
            if (e == 0)
                c = C(CastleGrey, 0);
            else if (e == 1)
                c = C(CastleGrey, 4);
            else if (e == 2)
                c = C(CastleGrey, 3);
            else if (d <= 6)
                c = C(CastleGrey, 5);
            else if (d <= 10)
                c = C(CastleGrey, 1);
            p.Set(x, y, c);
        }
    }
    return p;
}

BlockSetFiles BuildLevelSet() {
    LevelSheet sheet;
    DefinitionFile defs;
    // Areas are numbered in the order they are added, so each is added in a statement (or braced
    // list) of its own: the order of function arguments is not fixed.
    auto area = [&](const Picture& art) { return Cell{sheet.AddArea(art)}; };

    const Cell grassA = area(GrassArea(0)), grassB = area(GrassArea(16));
    std::vector<Cell> dirt;
    for (int seed = 1; seed <= 4; ++seed) dirt.push_back(area(DirtArea(seed)));
    defs.Define(LevelSetObjects::Ground,
                TopAndFill({grassA, grassB}, {{dirt[0], dirt[1]}, {dirt[2], dirt[3]}, {dirt[1], dirt[0]}}));

    const Picture lip = PipeLipArt(), body = PipeBodyArt();
    const Cell lipLeft = area(lip.Area(0, 0)), lipRight = area(lip.Area(1, 0));
    const Cell bodyLeft = area(body.Area(0, 0)), bodyRight = area(body.Area(1, 0));
    defs.Define(LevelSetObjects::Pipe, TopAndFill({lipLeft, lipRight}, {{bodyLeft, bodyRight}}));
    // Among the first areas, so that the block map reaches it too.
    const Cell stone = area(StoneArea());

    defs.Define(LevelSetObjects::FloatingPlatform, {{area(PlankArea(0)), area(PlankArea(16))}});
    defs.Define(LevelSetObjects::Bush, sheet.AddAreas(BushArt()));
    defs.Define(LevelSetObjects::Hill, sheet.AddAreas(HillArt(HillGreen, false)));
    defs.Define(LevelSetObjects::Cloud, sheet.AddAreas(CloudArt()));

    for (const auto& [number, ramp] :
         {std::pair{LevelSetObjects::Water, WaterBlue}, {LevelSetObjects::Lava, LavaRed}}) {
        const Cell surfaceA = area(LiquidSurface(ramp, 0)), surfaceB = area(LiquidSurface(ramp, 16));
        const Cell deepA = area(LiquidDeep(ramp, 0)), deepB = area(LiquidDeep(ramp, 16));
        defs.Define(number, TopAndFill({surfaceA, surfaceB}, {{deepA, deepB}}));
    }

    const Cell castle00 = area(CastleArea(0, 0)), castle10 = area(CastleArea(16, 0));
    const Cell castle01 = area(CastleArea(0, 16)), castle11 = area(CastleArea(16, 16));
    defs.Define(LevelSetObjects::CastleWall, {{castle00, castle10}, {castle01, castle11}});
    defs.Define(LevelSetObjects::Bridge, {{area(BridgeArea(true)), area(BridgeArea(false))}});

    const Picture cornerLeft = WithLeftEdge(GrassArea(0), true), sideLeft = WithLeftEdge(DirtArea(2), false);
    const Cell leftCorner = area(cornerLeft), leftSide = area(sideLeft);
    defs.Define(LevelSetObjects::GroundLeftEdge, TopAndFill({leftCorner}, {{leftSide}}));
    const Cell rightCorner = area(cornerLeft.MirroredX()), rightSide = area(sideLeft.MirroredX());
    defs.Define(LevelSetObjects::GroundRightEdge, TopAndFill({rightCorner}, {{rightSide}}));

    Rows mushroom = sheet.AddAreas(MushroomCapArt());
    mushroom.push_back({Empty, area(StemArea(true)), Empty});
    const Cell stem = area(StemArea(false));
    for (int r = 2; r < 32; ++r) mushroom.push_back({Empty, stem, Empty});
    defs.Define(LevelSetObjects::MushroomPlatform, mushroom);

    const Cell sandTopA = area(SandArea(0, true, 71)), sandTopB = area(SandArea(16, true, 72));
    const Cell sandA = area(SandArea(0, false, 73)), sandB = area(SandArea(16, false, 74));
    defs.Define(LevelSetObjects::SandGround, TopAndFill({sandTopA, sandTopB}, {{sandA, sandB}}));
    defs.Define(LevelSetObjects::Dune, sheet.AddAreas(HillArt(Sand, true)));

    const Cell rockTopA = area(RockArea(0, 0, true, 81)), rockTopB = area(RockArea(16, 0, true, 81));
    const Cell rockA = area(RockArea(0, 16, false, 81)), rockB = area(RockArea(16, 16, false, 81));
    const Cell rockC = area(RockArea(0, 32, false, 81)), rockD = area(RockArea(16, 32, false, 81));
    defs.Define(LevelSetObjects::RockGround,
                TopAndFill({rockTopA, rockTopB}, {{rockA, rockB}, {rockC, rockD}}));

    defs.Define(LevelSetObjects::StoneBlock, {{stone}});

    return {CompressLZ77(PaletteBytes(false, Dusk)), CompressLZ77(TileBytes(sheet.Tiles(), LevelTileCount)),
            sheet.BlockMap(), defs.Bytes()};
}

}  // namespace

SampleGraphicsFiles BuildSampleGraphics() {
    return {BuildJyotyuSet(), BuildLevelSet()};
}

}  // namespace tessary::tools
