// Tests of the level view's picture: rectangles, separators, frames, the drawing order, the 16×
// block graphics and windows onto the view at an offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/view/LevelView.h"

namespace tessary {
namespace {

constexpr Colour Green = Palette16[10];
constexpr Colour Blue = Palette16[9];
constexpr Colour Black = ViewBackgroundColour;
constexpr Colour Red = SelectionColour;

LevelObject Object(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, Colour colour,
                   std::uint8_t tile1 = 0, std::uint8_t tile2 = 0) {
    LevelObject object;
    object.X = x;
    object.Y = y;
    object.Width = width;
    object.Height = height;
    object.Colour = colour;
    object.Tile1 = tile1;
    object.Tile2 = tile2;
    return object;
}

LevelSprite Sprite(std::int16_t x, std::int16_t y) {
    LevelSprite sprite;
    sprite.X = x;
    sprite.Y = y;
    sprite.Colour = SpriteColour;
    return sprite;
}

Level MakeLevel(const std::vector<LevelObject>& objects, const std::vector<LevelSprite>& sprites = {}) {
    Level level;
    level.LevelObjects.clear();
    level.LevelObjects.insert(level.LevelObjects.end(), objects.begin(), objects.end());
    level.LevelSprites.clear();
    level.LevelSprites.insert(level.LevelSprites.end(), sprites.begin(), sprites.end());
    return level;
}

ViewState View(std::int16_t zoom, bool lines, bool spriteMode = false, std::int32_t objectLine = -1,
               std::int32_t spriteLine = -1) {
    ViewState view;
    view.ZoomLevel = zoom;
    view.DisplayLines = lines;
    view.CurrentEditor = spriteMode ? ItemKind::Sprite : ItemKind::Object;
    view.SelectedObjectLine = objectLine;
    view.SelectedSpriteLine = spriteLine;
    return view;
}

Canvas Redrawn(const Level& level, const ViewState& view, std::int32_t width, std::int32_t height,
               std::int64_t originX = 0, std::int64_t originY = 0, const Graphics& gfx = Graphics{}) {
    Canvas canvas(width, height, originX, originY);
    // Paint something first, so that a missing clear shows.
    canvas.FillRect(originX, originY, originX + width, originY + height, Blue);
    RedrawLevel(level, gfx, view, canvas);
    return canvas;
}

// Compares every pixel of the canvas with `expected`; the message names the first few differences.
::testing::AssertionResult PixelsAre(const Canvas& canvas,
                                     const std::function<Colour(std::int64_t, std::int64_t)>& expected) {
    std::ostringstream differences;
    int count = 0;
    for (std::int64_t y = canvas.OriginY(); y < canvas.OriginY() + canvas.Height(); ++y) {
        for (std::int64_t x = canvas.OriginX(); x < canvas.OriginX() + canvas.Width(); ++x) {
            const Colour want = expected(x, y);
            const Colour got = canvas.Pixel(x, y);
            if (want == got) continue;
            if (++count <= 5) {
                differences << " (" << x << ", " << y << "): 0x" << std::hex << got << " instead of 0x"
                            << want << std::dec << ";";
            }
        }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << differences.str();
}

bool Inside(std::int64_t v, std::int64_t first, std::int64_t last) {
    return v >= first && v <= last;
}

// Whether (x, y) lies on the one-pixel outline with corners (left, top) and (right, bottom).
bool OnOutline(std::int64_t x, std::int64_t y, std::int64_t left, std::int64_t top, std::int64_t right,
               std::int64_t bottom) {
    const bool onSide = (x == left || x == right) && Inside(y, top, bottom);
    const bool onEdge = (y == top || y == bottom) && Inside(x, left, right);
    return onSide || onEdge;
}

TEST(LevelViewTest, ObjectRectangleAtFourTimesWithAndWithoutSeparators) {
    // Object (2, 3) of 5 × 1 units: pixels 12 to 31 across and 16 to 19 down; with separators the
    // last column and row stay black. Its frame runs from (11, 15) to (32, 20) either way.
    const Level level = MakeLevel({Object(2, 3, 5, 1, Green)});
    for (const bool lines : {false, true}) {
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(std::string(lines ? "separators" : "no separators") +
                         (selected ? ", selected" : ""));
            const std::int64_t last = lines ? 1 : 0;
            const Canvas canvas = Redrawn(level, View(4, lines, false, selected ? 0 : -1), 40, 30);
            EXPECT_TRUE(PixelsAre(canvas, [&](std::int64_t x, std::int64_t y) {
                if (selected && OnOutline(x, y, 11, 15, 32, 20)) return Red;
                if (Inside(x, 12, 31 - last) && Inside(y, 16, 19 - last)) return Green;
                return Black;
            }));
        }
    }
}

TEST(LevelViewTest, AtOneTimesWithSeparatorsSpritesAndOneUnitObjectsVanishButFramesShow) {
    const Level level = MakeLevel({Object(3, 3, 1, 4, Green), Object(8, 2, 2, 2, Green)}, {Sprite(5, 6)});
    const Canvas plain = Redrawn(level, View(1, true, true), 20, 20);
    EXPECT_TRUE(PixelsAre(plain, [](std::int64_t x, std::int64_t y) {
        // Only the 2 × 2 object leaves a pixel: (12, 6), from 8 + 4 to 10 + 4 − 1 exclusive.
        return x == 12 && y == 6 ? Green : Black;
    }));
    const Canvas framed = Redrawn(level, View(1, true, true, -1, 0), 20, 20);
    EXPECT_TRUE(PixelsAre(framed, [](std::int64_t x, std::int64_t y) {
        if (OnOutline(x, y, 8, 9, 10, 11)) return Red;
        return x == 12 && y == 6 ? Green : Black;
    }));
}

TEST(LevelViewTest, EmptyLevelIsBlack) {
    for (const std::int16_t zoom : {1, 4, 16}) {
        SCOPED_TRACE(zoom);
        const Canvas canvas = Redrawn(MakeLevel({}), View(zoom, true, false, 0, 0), 64, 48, 100, 30);
        EXPECT_TRUE(PixelsAre(canvas, [](std::int64_t, std::int64_t) { return Black; }));
    }
}

TEST(LevelViewTest, DrawingOrderAndOnlyTheCurrentModesFrame) {
    // Object 2 covers object 1, the sprites cover both and the object frame (sprite 2 lies on its
    // right line), and the frame of sprite 1 lies on top of everything (sprite 3 under its right line).
    const Level level = MakeLevel({Object(1, 1, 4, 4, Green), Object(2, 2, 4, 4, Blue)},
                                  {Sprite(1, 1), Sprite(5, 2), Sprite(2, 1)});
    const auto object1 = [](std::int64_t x, std::int64_t y) { return Inside(x, 8, 23) && Inside(y, 8, 23); };
    const auto object2 = [](std::int64_t x, std::int64_t y) {
        return Inside(x, 12, 27) && Inside(y, 12, 27);
    };
    const auto sprite = [](std::int64_t x, std::int64_t y) {
        return (Inside(x, 8, 15) && Inside(y, 8, 11)) || (Inside(x, 24, 27) && Inside(y, 12, 15));
    };
    struct Case {
        const char* Name;
        bool SpriteMode;
        std::int32_t ObjectLine, SpriteLine;
        bool ObjectFrame, SpriteFrame;
    };
    const std::vector<Case> cases = {
        {"layout, nothing selected", false, -1, -1, false, false},
        {"layout, both lines selected", false, 0, 0, true, false},
        {"sprite mode, both lines selected", true, 0, 0, false, true},
        {"sprite mode, object line only", true, 0, -1, false, false},
        {"layout, sprite line only", false, -1, 0, false, false},
        {"layout, line past the list", false, 2, -1, false, false},
        {"sprite mode, line past the list", true, -1, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Canvas canvas =
            Redrawn(level, View(4, false, c.SpriteMode, c.ObjectLine, c.SpriteLine), 40, 40);
        EXPECT_TRUE(PixelsAre(canvas, [&](std::int64_t x, std::int64_t y) {
            if (c.SpriteFrame && OnOutline(x, y, 7, 7, 12, 12)) return Red;
            if (sprite(x, y)) return SpriteColour;
            if (c.ObjectFrame && OnOutline(x, y, 7, 7, 24, 24)) return Red;
            if (object2(x, y)) return Blue;
            if (object1(x, y)) return Green;
            return Black;
        }));
    }
}

TEST(LevelViewTest, SixteenTimesFramesTheObjectAndDrawsSpritesAsSquares) {
    // Without graphics the object draws nothing at 16×, but its frame still shows.
    const Level level = MakeLevel({Object(1, 1, 2, 1, Green)}, {Sprite(4, 0)});
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines);
        const std::int64_t last = lines ? 1 : 0;
        const Canvas layout = Redrawn(level, View(16, lines, false, 0), 100, 40);
        EXPECT_TRUE(PixelsAre(layout, [&](std::int64_t x, std::int64_t y) {
            if (OnOutline(x, y, 19, 19, 52, 36)) return Red;
            if (Inside(x, 68, 83 - last) && Inside(y, 4, 19 - last)) return SpriteColour;
            return Black;
        }));
        const Canvas sprites = Redrawn(level, View(16, lines, true, -1, 0), 100, 40);
        EXPECT_TRUE(PixelsAre(sprites, [&](std::int64_t x, std::int64_t y) {
            if (OnOutline(x, y, 67, 3, 84, 20)) return Red;
            if (Inside(x, 68, 83 - last) && Inside(y, 4, 19 - last)) return SpriteColour;
            return Black;
        }));
    }
}

TEST(LevelViewTest, TogglingTheSeparatorsTwiceRestoresThePicture) {
    const Level level = MakeLevel({Object(0, 0, 3, 3, Green), Object(3, 0, 3, 3, Green)}, {Sprite(7, 1)});
    ViewState view = View(8, true);
    const Canvas before = Redrawn(level, view, 80, 40);
    view.DisplayLines = !view.DisplayLines;
    const Canvas toggled = Redrawn(level, view, 80, 40);
    // Without separators the two neighbours merge: the column between them is green.
    EXPECT_EQ(before.Pixel(27, 10), Black);
    EXPECT_EQ(toggled.Pixel(27, 10), Green);
    view.DisplayLines = !view.DisplayLines;
    EXPECT_EQ(Redrawn(level, view, 80, 40), before);
}

TEST(LevelViewTest, PositionsPastFiveHundredTwelveAreNotDrawn) {
    // 512 itself is drawn (beyond the 512-unit square, so seen on a canvas that reaches further);
    // 513 is not. The object frame has no such rule.
    const Level level = MakeLevel({Object(512, 0, 1, 1, Green), Object(513, 1, 1, 1, Green),
                                   Object(0, 512, 1, 1, Green), Object(1, 513, 1, 1, Green)},
                                  {Sprite(512, 2), Sprite(513, 3)});
    ViewState view = View(2, false);
    const Canvas canvas = Redrawn(level, view, 1040, 1040);
    EXPECT_EQ(canvas.Pixel(1028, 4), Green);
    EXPECT_EQ(canvas.Pixel(1030, 6), Black);
    EXPECT_EQ(canvas.Pixel(4, 1028), Green);
    EXPECT_EQ(canvas.Pixel(6, 1030), Black);
    EXPECT_EQ(canvas.Pixel(1028, 8), SpriteColour);
    EXPECT_EQ(canvas.Pixel(1030, 10), Black);

    Graphics gfx;
    Canvas frames(1040, 1040);
    LevelPainter painter(level, gfx, view, frames);
    painter.DrawSelObject(2);
    EXPECT_EQ(frames.Pixel(1029, 5), Red) << "frame of the object at 513";
    painter.DrawSelSprite(1);
    EXPECT_EQ(frames.Pixel(1027, 7), Red) << "frame of the sprite at 512";
    painter.DrawSelSprite(2);
    EXPECT_EQ(frames.Pixel(1029, 9), Black) << "no frame for the sprite at 513";
}

TEST(LevelViewTest, NegativeAndHugePositionsAreClippedWithoutOverflow) {
    const Graphics gfx;
    struct Case {
        const char* Name;
        LevelObject Item;
        std::int16_t Zoom;
        std::int64_t OriginX, OriginY;
        std::function<bool(std::int64_t, std::int64_t)> Covers;
    };
    const std::vector<Case> cases = {
        {"negative position", Object(-2, -1, 5, 3, Green), 4, 0, 0,
         [](std::int64_t x, std::int64_t y) { return Inside(x, 0, 15) && Inside(y, 0, 11); }},
        // 32767 × 16 does not fit in 16 bits; the object still reaches the far corner of the view.
        {"largest size at 16x", Object(0, 0, 32767, 32767, Green), 16, 8100, 8100,
         [](std::int64_t, std::int64_t) { return true; }},
        {"most negative position at 16x", Object(-32768, -32768, 32767, 32767, Green), 16, 0, 0,
         [](std::int64_t, std::int64_t) { return false; }},
        // -3000 × 16 does not fit in 16 bits either; the object ends at 10 × 16 + 4.
        {"far left position at 16x", Object(-3000, 0, 3010, 2, Green), 16, 0, 0,
         [](std::int64_t, std::int64_t y) { return Inside(y, 4, 35); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Level level = MakeLevel({c.Item});
        Canvas canvas(80, 60, c.OriginX, c.OriginY);
        const ViewState view = View(c.Zoom, false);
        LevelPainter(level, gfx, view, canvas).DrawObject(1, false, 0);
        EXPECT_TRUE(PixelsAre(
            canvas, [&](std::int64_t x, std::int64_t y) { return c.Covers(x, y) ? Green : Black; }));
    }

    // The frame of the largest object at 16×: its left and top lines at 3, the others far away.
    const Level large = MakeLevel({Object(0, 0, 32767, 32767, Green)});
    const ViewState view = View(16, false, false, 0);
    Canvas corner(20, 20);
    RedrawLevel(large, gfx, view, corner);
    EXPECT_TRUE(PixelsAre(corner, [](std::int64_t x, std::int64_t y) {
        return (x == 3 && y >= 3) || (y == 3 && x >= 3) ? Red : Black;
    }));
}

TEST(LevelViewTest, ItemNumbersOutsideTheTablesDrawNothing) {
    const Level level = MakeLevel({Object(0, 0, 4, 4, Green)}, {Sprite(1, 1)});
    const Graphics gfx;
    const ViewState view = View(4, false);
    Canvas canvas(60, 60);
    LevelPainter painter(level, gfx, view, canvas);
    for (const std::int16_t number :
         {std::int16_t{0}, std::int16_t{-1}, std::int16_t{2}, std::int16_t{32767}}) {
        SCOPED_TRACE(number);
        painter.DrawObject(number, true, Green);
        painter.DrawSprite(number, true, Green);
        painter.DrawObjectTile(number);
        painter.DrawSelObject(number);
        painter.DrawSelSprite(number);
        EXPECT_TRUE(PixelsAre(canvas, [](std::int64_t, std::int64_t) { return Black; }));
    }
    painter.DrawSprite(1, true, Blue);
    EXPECT_EQ(canvas.Pixel(8, 8), Blue) << "the override colour";
}

// A small graphics set made by hand: every sheet pixel a colour of its own, a 768-block Jyotyu
// table with all four flip combinations, and a few object definitions of each set, with empty cells.
Graphics HandMadeGraphics() {
    Graphics gfx;
    const auto paint = [](Canvas& sheet, std::uint8_t salt) {
        for (std::int64_t y = 0; y < sheet.Height(); ++y) {
            for (std::int64_t x = 0; x < sheet.Width(); ++x) {
                sheet.SetPixel(x, y,
                               Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 2 + 1), salt));
            }
        }
    };
    paint(gfx.JyotyuTiles, 10);
    paint(gfx.JyotyuTiles2, 20);
    paint(gfx.LevelTiles, 30);
    paint(gfx.LevelTiles2, 40);
    gfx.JyotyuBlocks.resize(768);
    for (std::size_t n = 0; n < gfx.JyotyuBlocks.size(); ++n) {
        for (std::size_t k = 0; k < 4; ++k) {
            gfx.JyotyuBlocks[n].Tiles[k] = static_cast<std::int16_t>((n * 4 + k) % 192);
            gfx.JyotyuBlocks[n].Attrs[k] = static_cast<std::uint8_t>(((n + k) % 4) << 2);
        }
    }
    gfx.LevelBlocks = gfx.JyotyuBlocks;
    const auto definition = [](std::int16_t rows, std::int16_t columns, int seed) {
        ObjectDef def;
        def.MaxRow = static_cast<std::int16_t>(rows - 1);
        def.MaxCol = static_cast<std::int16_t>(columns - 1);
        for (int i = 0; i < rows * columns; ++i) {
            const bool empty = (i + seed) % 5 == 4;
            def.Cells.push_back(empty ? ObjectCell{}
                                      : ObjectCell{0, static_cast<std::uint8_t>((i * 7 + seed) % 112), 0});
        }
        return def;
    };
    for (int n = 0; n < 4; ++n) {
        gfx.JyotyuObjectDefs.push_back(
            definition(static_cast<std::int16_t>(1 + n % 3), static_cast<std::int16_t>(2 + n), n));
        gfx.LevelObjectDefs.push_back(
            definition(static_cast<std::int16_t>(2 + n % 2), static_cast<std::int16_t>(1 + n), n + 3));
    }
    return gfx;
}

TEST(LevelViewTest, SixteenTimesDrawsTheObjectsBlocks) {
    Graphics gfx;
    // Jyotyu block 3 is tiles 0, 1, 32 and 33 unmirrored: the sheet area (0, 0) to (15, 15).
    gfx.JyotyuBlocks.resize(4);
    gfx.JyotyuBlocks[3].Tiles = {0, 1, 32, 33};
    for (std::int64_t y = 0; y < 16; ++y) {
        for (std::int64_t x = 0; x < 16; ++x) {
            gfx.JyotyuTiles.SetPixel(x, y,
                                     Rgb(static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y), 1));
            gfx.LevelTiles2.SetPixel(x + 16, y + 16,
                                     Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y + 1), 2));
        }
    }
    ObjectDef jyotyu;
    jyotyu.MaxRow = 0;
    jyotyu.MaxCol = 0;
    jyotyu.Cells = {ObjectCell{0, 3, 0}};
    gfx.JyotyuObjectDefs = {ObjectDef{}, jyotyu};
    // The level set copies straight from its alternate sheet: block 17 is the area (16, 16).
    ObjectDef own = jyotyu;
    own.Cells = {ObjectCell{0, 17, 0}};
    gfx.LevelObjectDefs = {own};

    // Object type 1 of the shared set (Tile2 0) at (1, 0), 2 × 1; type 0 of the level set at (0, 2).
    // Separators do not change block graphics.
    const Level level = MakeLevel({Object(1, 0, 2, 1, Green, 1, 0), Object(0, 2, 1, 1, Green, 0, 7)});
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines);
        const Canvas canvas = Redrawn(level, View(16, lines), 60, 60, 0, 0, gfx);
        EXPECT_TRUE(PixelsAre(canvas, [](std::int64_t x, std::int64_t y) {
            if (Inside(x, 20, 51) && Inside(y, 4, 19)) {
                return Rgb(static_cast<std::uint8_t>((x - 20) % 16 + 1), static_cast<std::uint8_t>(y - 4), 1);
            }
            if (Inside(x, 4, 19) && Inside(y, 36, 51)) {
                return Rgb(static_cast<std::uint8_t>(x - 4), static_cast<std::uint8_t>(y - 36 + 1), 2);
            }
            return Black;
        }));
    }

    // Objects past 512 on either axis are not drawn; 512 is.
    const Level far = MakeLevel({Object(512, 0, 1, 1, Green, 1, 0), Object(513, 2, 1, 1, Green, 1, 0)});
    const Canvas edge = Redrawn(far, View(16, true), 60, 60, 8190, 0, gfx);
    EXPECT_EQ(edge.Pixel(8196, 4), Rgb(1, 0, 1));
    EXPECT_EQ(edge.Pixel(8212, 36), Black);
}

// A level of objects and sprites of many sizes, with some at negative and far positions.
Level MixedLevel() {
    std::vector<LevelObject> objects;
    std::vector<LevelSprite> sprites;
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t range) {
        state = state * 1103515245u + 12345u;
        return static_cast<std::int16_t>((state >> 8) % range);
    };
    for (int i = 0; i < 300; ++i) {
        const auto x = static_cast<std::int16_t>(next(540) - 10);
        const auto y = static_cast<std::int16_t>(next(540) - 10);
        objects.push_back(Object(x, y, static_cast<std::int16_t>(next(20) + 1),
                                 static_cast<std::int16_t>(next(8) + 1),
                                 Palette16[static_cast<std::size_t>(next(16))],
                                 static_cast<std::uint8_t>(next(5)), static_cast<std::uint8_t>(next(2))));
    }
    objects.push_back(Object(-32768, 3, 32767, 2, Green, 1, 0));
    objects.push_back(Object(100, 100, 32767, 32767, Blue, 2, 1));
    for (int i = 0; i < 100; ++i) sprites.push_back(Sprite(next(530), next(530)));
    return MakeLevel(objects, sprites);
}

TEST(LevelViewTest, AWindowOntoTheViewEqualsThatRectangleOfTheWholeView) {
    const Level level = MixedLevel();
    const Graphics gfx = HandMadeGraphics();
    struct Case {
        std::int16_t Zoom;
        bool SpriteMode;
        std::int64_t X, Y;
        std::int32_t Width, Height;
    };
    const std::vector<Case> cases = {
        {1, false, 0, 0, 512, 512},      {1, true, 37, 401, 100, 111}, {2, false, 500, 3, 524, 300},
        {4, true, 1023, 1500, 548, 548}, {4, false, 1, 1, 1, 1},       {8, false, 2001, 777, 640, 480},
        {8, true, 4000, 4000, 96, 96},   {16, false, 0, 0, 500, 400},  {16, false, 1601, 1590, 300, 257},
        {16, true, 1000, 13, 777, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.Zoom) + " at (" + std::to_string(c.X) + ", " +
                     std::to_string(c.Y) + ")");
        // The whole view, or at the two highest zooms its top-left 4096-pixel square (which holds
        // every window of those cases).
        const auto whole =
            static_cast<std::int32_t>(std::min<std::int64_t>(ViewSize(View(c.Zoom, true)), 4096));
        const ViewState view = View(c.Zoom, c.Zoom != 8, c.SpriteMode, 17, 9);
        const Canvas full = Redrawn(level, view, whole, whole, 0, 0, gfx);
        const Canvas window = Redrawn(level, view, c.Width, c.Height, c.X, c.Y, gfx);
        ASSERT_LE(c.X + c.Width, whole);
        ASSERT_LE(c.Y + c.Height, whole);
        EXPECT_TRUE(PixelsAre(window, [&](std::int64_t x, std::int64_t y) { return full.Pixel(x, y); }));
    }
}

TEST(LevelViewTest, GridLinesEveryUnitFromFourTimesStrongerEverySixteen) {
    // A level with one object, so that the lines are seen to cross what lies below them.
    const Level level = MakeLevel({Object(0, 0, 40, 40, Green)});
    struct Probe {
        std::int16_t Zoom;
        std::int64_t X, Y;
        Colour Expected;
    };
    const std::vector<Probe> probes = {
        {4, 7, 50, GridColour},           // unit 1's boundary (3 + 4), mid-unit row
        {4, 50, 7, GridColour},           // the same as a row
        {4, 67, 50, GridMajorColour},     // unit 16's boundary
        {4, 3, 50, GridMajorColour},      // unit 0's boundary, left of the first unit
        {4, 67, 7, GridMajorColour},      // where a strong line crosses a faint one
        {4, 8, 50, Green},                // inside unit 1: the object
        {8, 11, 100, GridColour},         // 3 + 8
        {8, 131, 100, GridMajorColour},   // 3 + 8 × 16
        {16, 19, 300, GridColour},        // 3 + 16
        {16, 259, 300, GridMajorColour},  // 3 + 16 × 16
        {16, 260, 300, Black},            // inside a unit (no block graphics at 16x)
        {2, 5, 50, Green},                // below 4×: no lines
        {2, 35, 50, Green},
        {1, 19, 30, Green},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE("zoom " + std::to_string(p.Zoom) + " at (" + std::to_string(p.X) + ", " +
                     std::to_string(p.Y) + ")");
        ViewState view = View(p.Zoom, false);
        view.ShowGrid = true;
        EXPECT_EQ(Redrawn(level, view, 400, 400).Pixel(p.X, p.Y), p.Expected);
        // Without the grid the picture is as ever: the object (no blocks at 16x, the graphics being
        // empty) or the background.
        view.ShowGrid = false;
        EXPECT_EQ(Redrawn(level, view, 400, 400).Pixel(p.X, p.Y),
                  p.Zoom < 16 && Inside(p.X, 4, 40 * p.Zoom + 3) && Inside(p.Y, 4, 40 * p.Zoom + 3) ? Green
                                                                                                    : Black);
    }
}

TEST(LevelViewTest, ScreenGuideOutlinesSixteenByTwelveUnitsFromThePointersCell) {
    const Level level = MixedLevel();
    struct Case {
        std::int16_t Zoom;
        std::int32_t X, Y;
    };
    for (const Case c : {Case{1, 0, 0}, Case{4, 10, 5}, Case{8, 100, 40}, Case{16, 3, 7}}) {
        SCOPED_TRACE("zoom " + std::to_string(c.Zoom));
        ViewState plain = View(c.Zoom, true);
        plain.ShowGrid = true;
        ViewState guided = plain;
        guided.ScreenGuideAt = std::pair{c.X, c.Y};
        // The outline runs on the unit boundaries around the 16 × 12 units from the cell.
        const std::int64_t left = std::int64_t{c.X} * c.Zoom + 3, top = std::int64_t{c.Y} * c.Zoom + 3;
        const std::int64_t right = left + 16 * c.Zoom, bottom = top + 12 * c.Zoom;
        const PixelRect rect = ScreenGuidePixels(guided);
        EXPECT_EQ(rect.Left, left);
        EXPECT_EQ(rect.Top, top);
        EXPECT_EQ(rect.Right, right + 1);
        EXPECT_EQ(rect.Bottom, bottom + 1);
        // A window around the guide: the outline in the guide's colour, every other pixel as
        // without the guide.
        const std::int64_t x0 = std::max<std::int64_t>(0, left - 20),
                           y0 = std::max<std::int64_t>(0, top - 20);
        const auto w = static_cast<std::int32_t>(right + 20 - x0),
                   h = static_cast<std::int32_t>(bottom + 20 - y0);
        const Canvas without = Redrawn(level, plain, w, h, x0, y0);
        EXPECT_TRUE(PixelsAre(Redrawn(level, guided, w, h, x0, y0), [&](std::int64_t x, std::int64_t y) {
            return OnOutline(x, y, left, top, right, bottom) ? ScreenGuideColour : without.Pixel(x, y);
        }));
    }
    EXPECT_EQ(ScreenGuidePixels(View(4, true)).Right, ScreenGuidePixels(View(4, true)).Left);
}

TEST(LevelViewTest, AWindowOntoTheViewWithGridAndGuideEqualsThatRectangle) {
    const Level level = MixedLevel();
    struct Case {
        std::int16_t Zoom;
        std::int64_t X, Y;
        std::int32_t Width, Height;
    };
    for (const Case& c : {Case{4, 1023, 1500, 548, 548}, Case{4, 1, 1, 1, 1}, Case{8, 2001, 777, 640, 480},
                          Case{16, 1601, 1590, 300, 257}, Case{16, 0, 0, 67, 35}}) {
        SCOPED_TRACE("zoom " + std::to_string(c.Zoom) + " at (" + std::to_string(c.X) + ", " +
                     std::to_string(c.Y) + ")");
        ViewState view = View(c.Zoom, true);
        view.ShowGrid = true;
        view.ScreenGuideAt =
            std::pair{static_cast<std::int32_t>(c.X / c.Zoom), static_cast<std::int32_t>(c.Y / c.Zoom)};
        const Canvas full = Redrawn(level, view, 4096, 4096);
        const Canvas window = Redrawn(level, view, c.Width, c.Height, c.X, c.Y);
        EXPECT_TRUE(PixelsAre(window, [&](std::int64_t x, std::int64_t y) { return full.Pixel(x, y); }));
    }
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

TEST(LevelViewHitTest, TheLowestNumberUnderThePixelOfTheCurrentModeWins) {
    Level level;
    level.LevelObjects = {Object(0, 0, 2, 2, Green), Object(1, 1, 1, 1, Blue), Object(32767, 0, 5, 5, Blue)};
    LevelSprite sprite;
    sprite.X = 3;
    sprite.Y = 3;
    level.LevelSprites = {sprite};
    ViewState layout;
    layout.ZoomLevel = 4;
    ViewState sprites = layout;
    sprites.CurrentEditor = ItemKind::Sprite;
    const struct Case {
        const ViewState& View;
        double X, Y;
        std::int16_t Hit;
    } cases[] = {
        {layout, 5, 5, 1},    // inside object 1 only
        {layout, 8, 8, 1},    // object 2 lies on top, but 1 is the lower number
        {layout, 11, 11, 1},  // the last pixel row and column the separators leave unpainted
        {layout, 12, 12, 0},  // just past object 1
        {layout, 4, 6, 0},    // left of pixel 5 nothing is hit
        {layout, 16, 16, 0},  // the sprite does not count in layout mode
        {sprites, 16, 16, 1}, {sprites, 19.0, 19.0, 1},
        {sprites, 20, 16, 0}, {layout, 32767.0 * 4 + 6, 6, 0},  // items at 32767 are never hit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        EXPECT_EQ(HitTest(level, c.View, c.X, c.Y), c.Hit);
    }
}

TEST(LevelViewHitTest, PointerCellsRoundHalvesToEvenAndTruncateTowardZero) {
    const struct Case {
        double Pixel;
        std::int16_t Zoom;
        std::int64_t Cell;
    } cases[] = {{4, 4, 0},   {7, 4, 0}, {8, 4, 1},   {6.5, 1, 2},
                 {7.5, 1, 4}, {1, 4, 0}, {-8, 4, -3}, {20, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pixel);
        EXPECT_EQ(PointerCell(c.Pixel, c.Zoom), c.Cell);
    }
}

}  // namespace
}  // namespace tessary
