// Tests of sprites drawn with their types' pictures: placement and scale at 16× and 8×, the square
// where there is no picture or the zoom is lower, transparency, the selection frame above the
// picture, windows onto the view, and the pixels a sprite covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/view/LevelView.h"

namespace tessary {
namespace {

constexpr Colour Black = ViewBackgroundColour;
constexpr Colour Green = Palette16[10];

// Puts full alpha in the top byte of a picture pixel. The bytes below it are blue, green and red,
// with red lowest, so Opaque(0x0201) is red 1, green 2.
constexpr std::uint32_t Opaque(std::uint32_t rgb) {
    return 0xFF000000u | rgb;
}

LevelSprite Sprite(std::int16_t type, std::int16_t x, std::int16_t y) {
    LevelSprite sprite;
    sprite.ObjType = type;
    sprite.X = x;
    sprite.Y = y;
    sprite.Colour = SpriteColour;
    return sprite;
}

// A picture whose every pixel differs: opaque, red = column + 1, green = row + 1.
RgbaPicture Numbered(std::int32_t width, std::int32_t height) {
    // Pixels are appended row by row, so (x, y) is found at index y * width + x, which the tests
    // below rely on. Each side must stay within 255 for its number to fit one byte; the widest
    // picture here is 32.
    RgbaPicture picture{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            picture.Pixels.push_back(
                Opaque(static_cast<std::uint32_t>(x + 1) | (static_cast<std::uint32_t>(y + 1) << 8)));
    return picture;
}

// Only the address of the set is handed over, so a test keeps its set alive for as long as it
// draws with the view. Null asks for drawing without pictures.
ViewState View(std::int16_t zoom, const SpritePictureSet* pictures) {
    ViewState view;
    view.ZoomLevel = zoom;
    view.SpritePictures = pictures;
    return view;
}

// The origin is the view pixel that lands in the canvas's top left corner. Left at 0, 0 the canvas
// shows the start of the view; other values cut a window out of it.
Canvas Redrawn(const Level& level, const ViewState& view, std::int32_t width, std::int32_t height,
               std::int64_t originX = 0, std::int64_t originY = 0) {
    Canvas canvas(width, height, originX, originY);
    RedrawLevel(level, Graphics{}, view, canvas);
    return canvas;
}

::testing::AssertionResult PixelsAre(const Canvas& canvas,
                                     const std::function<Colour(std::int64_t, std::int64_t)>& expected) {
    std::ostringstream differences;
    int count = 0;
    // Coordinates run in view pixels from the canvas's origin, so the same expectation serves a
    // whole view and a window onto it.
    for (std::int64_t y = canvas.OriginY(); y < canvas.OriginY() + canvas.Height(); ++y) {
        for (std::int64_t x = canvas.OriginX(); x < canvas.OriginX() + canvas.Width(); ++x) {
            const Colour want = expected(x, y), got = canvas.Pixel(x, y);
            // The count goes up for every difference, but only the first five are described, which
            // keeps a wholly wrong canvas from flooding the output.
            if (want != got && ++count <= 5)
                differences << " (" << x << ", " << y << "): 0x" << std::hex << got << " instead of 0x"
                            << want << std::dec << ";";
        }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << differences.str();
}

// Checks the rectangle first and then every pixel of an 80 x 80 canvas. For type 7 at 16x, x = 2
// puts the cell at 2 * 16 + 4 = 36, and centring 4 pixels in 16 adds 6, giving a left edge of 42.
TEST(SpritePictureTest, PicturesAreCentredOnTheCellAndScaledNearestNeighbour) {
    SpritePictureSet pictures;
    pictures.Set(7, Numbered(4, 2));
    pictures.Set(8, Numbered(32, 32));
    pictures.Set(9, Numbered(17, 3));
    struct Case {
        std::int16_t Zoom, Type, X, Y;
        PixelRect Expected;
        std::int32_t Step;  // picture pixels per drawn pixel
    };
    // Cell (x, y) begins at pixel x × zoom + 4.
    const std::vector<Case> cases = {
        {16, 7, 2, 3, {42, 59, 46, 61}, 1},  // 4 x 2 in the 16-pixel cell at (36, 52)
        {8, 7, 2, 3, {23, 31, 25, 32}, 2},   // half size, 2 x 1, in the 8-pixel cell at (20, 28)
        {16, 8, 1, 1, {12, 12, 44, 44}, 1},  // larger than the cell: half a unit over each side
        {8, 8, 1, 1, {8, 8, 24, 24}, 2},     //
        {16, 9, 0, 0, {3, 10, 20, 13}, 1},   // odd differences: half a pixel up and left
        {8, 9, 5, 5, {44, 47, 52, 48}, 2},   // 17 / 2 = 8 wide, 3 / 2 = 1 high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.Zoom) + " type " + std::to_string(c.Type));
        Level level;
        level.LevelSprites = {Sprite(c.Type, c.X, c.Y)};
        const ViewState view = View(c.Zoom, &pictures);
        const auto rect = SpritePictureRect(level.LevelSprites[0], view);
        ASSERT_TRUE(rect.has_value());
        EXPECT_EQ(rect->Left, c.Expected.Left);
        EXPECT_EQ(rect->Top, c.Expected.Top);
        EXPECT_EQ(rect->Right, c.Expected.Right);
        EXPECT_EQ(rect->Bottom, c.Expected.Bottom);
        const RgbaPicture& picture = *pictures.Find(c.Type);
        const Canvas canvas = Redrawn(level, view, 80, 80);
        EXPECT_TRUE(PixelsAre(canvas, [&](std::int64_t x, std::int64_t y) -> Colour {
            // The background is also expected in the part of the cell a small picture leaves free,
            // so this fails if the plain square is drawn beneath the picture.
            if (x < c.Expected.Left || x >= c.Expected.Right || y < c.Expected.Top || y >= c.Expected.Bottom)
                return Black;
            // At step 2 drawn column 1 reads picture column 2, so odd columns and rows never
            // appear. No averaging takes place.
            const std::int64_t sx = (x - c.Expected.Left) * c.Step, sy = (y - c.Expected.Top) * c.Step;
            // The mask drops the alpha byte, since canvas pixels hold colour only.
            return picture.Pixels[static_cast<std::size_t>(sy * picture.Width + sx)] & 0xFFFFFFu;
        }));
    }
}

TEST(SpritePictureTest, TheSquareWhereThereIsNoPictureToDraw) {
    SpritePictureSet pictures;
    pictures.Set(7, Numbered(4, 4));
    struct Case {
        const char* What;
        std::int16_t Zoom, Type;
        bool WithSet;
    };
    const std::vector<Case> cases = {
        {"below 8x", 4, 7, true},
        {"at 2x", 2, 7, true},
        {"a type without a picture (or one that could not be read)", 16, 6, true},
        {"no pictures in the view state", 16, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Level level;
        level.LevelSprites = {Sprite(c.Type, 3, 2)};
        ViewState plain = View(c.Zoom, nullptr);
        const ViewState view = View(c.Zoom, c.WithSet ? &pictures : nullptr);
        // Having no rectangle is how the view reports that the square is used, and the canvas must
        // then match one drawn without any picture set.
        EXPECT_FALSE(SpritePictureRect(level.LevelSprites[0], view).has_value());
        const Canvas canvas = Redrawn(level, view, 70, 70);
        EXPECT_EQ(canvas, Redrawn(level, plain, 70, 70));
        // The cell's top left pixel, for example (52, 36) at 16x, proves that a square is really
        // there; two equally empty canvases would pass the comparison above.
        EXPECT_EQ(canvas.Pixel(3 * c.Zoom + 4, 2 * c.Zoom + 4), SpriteColour);
    }
    // A picture past the view's last drawn position is not drawn either.
    Level far;
    // Type 7 has a picture and 16x allows it, so only the position 513 can be the reason for the
    // refusal.
    far.LevelSprites = {Sprite(7, 513, 0)};
    EXPECT_FALSE(SpritePictureRect(far.LevelSprites[0], View(16, &pictures)).has_value());
}

TEST(SpritePictureTest, TransparencyShowsWhatLiesBelow) {
    // One row over a green object at 8x (every second pixel drawn): transparent, half, opaque red,
    // and nearly transparent blue.
    SpritePictureSet pictures;
    // Opaque white marks the pixels that halving must pass over; if one were sampled, white would
    // show up in the results.
    constexpr std::uint32_t Skipped = 0xFFFFFFFFu;
    pictures.Set(
        1, RgbaPicture{8,
                       2,
                       {0x000000FFu, Skipped, 0x800000FFu, Skipped, 0xFF0000FFu, Skipped, 0x01FF0000u,
                        Skipped, Skipped, Skipped, Skipped, Skipped, Skipped, Skipped, Skipped, Skipped}});
    Level level;
    LevelObject ground;
    ground.X = 0;
    ground.Y = 0;
    ground.Width = ground.Height = 4;
    ground.Colour = Green;
    level.LevelObjects = {ground};
    level.LevelSprites = {Sprite(1, 1, 1)};
    const ViewState view = View(8, &pictures);
    const auto rect = SpritePictureRect(level.LevelSprites[0], view);
    ASSERT_TRUE(rect.has_value());
    const Canvas canvas = Redrawn(level, view, 80, 80);
    // Blends each channel by itself; adding 127 before dividing by 255 rounds to the nearest
    // value. With alpha 1, a channel of 255 over 0 gives (255 + 0 + 127) / 255 = 1, so even the
    // faintest pixel leaves a trace.
    const auto blend = [](std::uint32_t over, std::uint32_t under, std::uint32_t alpha) {
        Colour c = 0;
        for (const int shift : {0, 8, 16})
            c |=
                ((((over >> shift) & 0xFFu) * alpha + ((under >> shift) & 0xFFu) * (255 - alpha) + 127) / 255)
                << shift;
        return c;
    };
    // The 8 x 2 picture is drawn as 4 x 1, so this is its only row and the four pixels from
    // rect->Left are its columns 0, 2, 4 and 6.
    const std::int64_t y = rect->Top;
    EXPECT_EQ(canvas.Pixel(rect->Left, y), Green);
    EXPECT_EQ(canvas.Pixel(rect->Left + 1, y), blend(0x0000FFu, Green, 0x80));
    EXPECT_EQ(canvas.Pixel(rect->Left + 2, y), 0x0000FFu);
    EXPECT_EQ(canvas.Pixel(rect->Left + 3, y), blend(0xFF0000u, Green, 1));
    EXPECT_NE(canvas.Pixel(rect->Left + 3, y), Green);
    EXPECT_EQ(canvas.Pixel(rect->Left, y + 1), Green);  // the row below the picture
}

TEST(SpritePictureTest, TheSelectionFrameShowsOverThePicture) {
    SpritePictureSet pictures;
    pictures.Set(3, Numbered(32, 32));
    Level level;
    level.LevelSprites = {Sprite(3, 2, 2), Sprite(3, 3, 2)};
    ViewState view = View(16, &pictures);
    view.CurrentEditor = ItemKind::Sprite;
    // The selected line counts from 0, so this selects the first sprite, whose cell is 36 to 52 on
    // both axes.
    view.SelectedSpriteLine = 0;
    const Canvas canvas = Redrawn(level, view, 90, 90);
    // The frame of sprite 1's cell (36..52) lies under sprite 2's picture (44..76) and still shows.
    for (const std::int64_t p : {35, 44, 52}) {
        SCOPED_TRACE(p);
        // The frame runs just outside the cell, at 35 and 52. Column 52 is inside the second
        // sprite's picture, so the frame has to be drawn after all the pictures.
        EXPECT_EQ(canvas.Pixel(52, p), SelectionColour);
        EXPECT_EQ(canvas.Pixel(p, 35), SelectionColour);
    }
    // Sprite 2, later in the table, is drawn over sprite 1: its first column at 44.
    EXPECT_EQ(canvas.Pixel(45, 40), Numbered(32, 32).Pixels[(40 - 28) * 32 + 1] & 0xFFFFFFu);
}

TEST(SpritePictureTest, AWindowOntoTheViewEqualsThatRectangleAndItemPixelsHoldThePicture) {
    SpritePictureSet pictures;
    pictures.Set(1, Numbered(32, 32));
    pictures.Set(2, Numbered(13, 21));
    Level level;
    // The remainders spread twelve sprites over different cells and let the two picture sizes
    // overlap. The first, at 0, 0, starts at pixel -4 at 16x, so clipping at the view's edge is
    // drawn too.
    for (std::int16_t i = 0; i < 12; ++i)
        level.LevelSprites.push_back(Sprite(static_cast<std::int16_t>(1 + i % 2), i * 3 % 17, i * 5 % 13));
    for (const std::int16_t zoom : {8, 16}) {
        const ViewState view = View(zoom, &pictures);
        const Canvas full = Redrawn(level, view, 320, 320);
        for (const auto& [x, y, w, h] :
             std::vector<std::array<std::int32_t, 4>>{{7, 9, 33, 17}, {51, 3, 101, 64}, {100, 100, 3, 200}}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + " window at " + std::to_string(x) + ", " +
                         std::to_string(y));
            // The windows start and end in the middle of cells and pictures, so a picture cut by
            // an edge must still sample the same pixels as in the full view.
            const Canvas window = Redrawn(level, view, w, h, x, y);
            EXPECT_TRUE(
                PixelsAre(window, [&](std::int64_t px, std::int64_t py) { return full.Pixel(px, py); }));
        }
        // Every pixel the pictures changed lies in some sprite's repaint rectangle.
        const Canvas squares = Redrawn(level, View(zoom, nullptr), 320, 320);
        for (std::int64_t py = 0; py < 320; ++py)
            for (std::int64_t px = 0; px < 320; ++px) {
                // Only pixels that differ from the drawing with squares matter here, whether a
                // picture added them or replaced part of a square.
                if (full.Pixel(px, py) == squares.Pixel(px, py)) continue;
                bool covered = false;
                // Item numbers count from 1, unlike indexes into LevelSprites, and the limit must
                // match the twelve sprites made above.
                for (std::int16_t n = 1; n <= 12; ++n) {
                    const PixelRect r = AreaItemPixels(level, view, ItemKind::Sprite, n);
                    covered = covered || (px >= r.Left && px < r.Right && py >= r.Top && py < r.Bottom);
                }
                ASSERT_TRUE(covered) << "(" << px << ", " << py << ") at zoom " << zoom;
            }
    }
}

TEST(SpritePictureTest, ThePictureSetRefusesPicturesThatDoNotHoldTheirSize) {
    struct Case {
        const char* What;
        RgbaPicture Picture;
    };
    // Each entry breaks one rule. The overlong picture has exactly as many pixels as its size asks
    // for, so only the length of its side can cause the refusal.
    const std::vector<Case> cases = {
        {"no pixels", {0, 0, {}}},
        {"a negative side", {-1, 2, {1, 2}}},
        {"fewer pixels than its size", {2, 2, {1, 2, 3}}},
        {"a side too long",
         {SpritePictureSet::MaximumSide + 1, 1,
          std::vector<std::uint32_t>(SpritePictureSet::MaximumSide + 1)}},
    };
    SpritePictureSet pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_THROW(pictures.Set(4, c.Picture), std::invalid_argument);
        // A refused picture must leave nothing behind under its type.
        EXPECT_EQ(pictures.Find(4), nullptr);
    }
    // A second picture for the same type replaces the first, which the width of 2 shows.
    pictures.Set(4, Numbered(1, 1));
    pictures.Set(4, Numbered(2, 1));
    ASSERT_NE(pictures.Find(4), nullptr);
    EXPECT_EQ(pictures.Find(4)->Width, 2);
}

}  // namespace
}  // namespace tessary
