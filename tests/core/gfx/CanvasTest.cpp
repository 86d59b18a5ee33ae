// Tests of the canvas: clipped fills, lines and boxes, windows at an offset, and opaque mirrored
// copies of areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/gfx/Canvas.h"

namespace tessary {
namespace {

// Picture draws every other colour as '.', so a canvas checked through it needs a background other
// than this.
constexpr Colour Ink = Rgb(255, 0, 0);

// The canvas as rows of '#' (Ink) and '.' (anything else), top row first.
std::vector<std::string> Picture(const Canvas& canvas) {
    std::vector<std::string> rows;
    // The loops count from the window's corner and add the origin when reading, because Pixel
    // takes surface coordinates.
    for (std::int32_t y = 0; y < canvas.Height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < canvas.Width(); ++x)
            row += canvas.Pixel(canvas.OriginX() + x, canvas.OriginY() + y) == Ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(CanvasTest, StartsInItsBackgroundAndRefusesNegativeSizes) {
    Canvas canvas(3, 2, 0, 0, Rgb(1, 2, 3));
    for (const Colour pixel : canvas.Pixels()) EXPECT_EQ(pixel, Rgb(1, 2, 3));
    EXPECT_EQ(canvas.Pixels().size(), 6u);
    EXPECT_THROW(Canvas(-1, 2), std::invalid_argument);
    EXPECT_THROW(Canvas(2, -1), std::invalid_argument);
    // Zero is the smallest size accepted, and the copy tests below rely on it for a target without
    // pixels.
    EXPECT_NO_THROW(Canvas(0, 0));
}

TEST(CanvasTest, ClipsFillsLinesAndBoxes) {
    // Fills leave out their right and bottom edges, while lines and boxes include both end points:
    // FillRect(-3, -3, 2, 1) inks columns 0 and 1 of row 0, but Line(3, 0, 3, 1) inks rows 0 and
    // 1. Clipping must not pull an outside edge onto the border: Box(3, -1, 6, 1) shows only its
    // left and bottom sides.
    const struct {
        const char* Name;
        void (*Draw)(Canvas&);
        std::vector<std::string> Expected;
    } cases[] = {
        {"fill across the corner",
         [](Canvas& c) { c.FillRect(-3, -3, 2, 1, Ink); },
         {"##...", ".....", "....."}},
        {"fill with right == left",
         [](Canvas& c) { c.FillRect(2, 0, 2, 3, Ink); },
         {".....", ".....", "....."}},
        {"fill wholly outside", [](Canvas& c) { c.FillRect(5, 0, 9, 3, Ink); }, {".....", ".....", "....."}},
        {"horizontal line past both ends",
         [](Canvas& c) { c.Line(7, 1, -2, 1, Ink); },
         {".....", "#####", "....."}},
        {"vertical line, end points included",
         [](Canvas& c) { c.Line(3, 0, 3, 1, Ink); },
         {"...#.", "...#.", "....."}},
        {"diagonal line from outside",
         [](Canvas& c) { c.Line(-1, -1, 3, 3, Ink); },
         {"#....", ".#...", "..#.."}},
        {"single point", [](Canvas& c) { c.Line(4, 2, 4, 2, Ink); }, {".....", ".....", "....#"}},
        {"box with corners included", [](Canvas& c) { c.Box(1, 0, 3, 2, Ink); }, {".###.", ".#.#.", ".###."}},
        {"box partly outside", [](Canvas& c) { c.Box(3, -1, 6, 1, Ink); }, {"...#.", "...##", "....."}},
        {"pixels outside are ignored",
         [](Canvas& c) {
             // Each coordinate needs its own check. Pixels are stored row by row, so x = 5 in row
             // 0 of this 5-wide canvas would otherwise land at index 5, which is pixel (0, 1).
             c.SetPixel(-1, 0, Ink);
             c.SetPixel(5, 0, Ink);
             c.SetPixel(0, 3, Ink);
             c.SetPixel(4, 2, Ink);
         },
         {".....", ".....", "....#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh canvas for each case keeps ink from an earlier one out of the picture.
        Canvas canvas(5, 3);
        c.Draw(canvas);
        EXPECT_EQ(Picture(canvas), c.Expected);
    }
}

TEST(CanvasTest, AWindowAtAnOffsetTakesSurfaceCoordinates) {
    // The window covers x 100 to 103 and y -50 to -48.
    Canvas window(4, 3, 100, -50, Rgb(9, 9, 9));
    window.SetPixel(100, -50, Ink);
    // Clipping leaves columns 102 and 103 of rows -49 and -48, so the oversized extent must not
    // wrap into the next row.
    window.FillRect(102, -49, 1000, 1000, Rgb(1, 1, 1));
    EXPECT_EQ(window.Pixels()[0], Ink);
    // Index 4 + 2 is row 1, column 2 of the 4-wide window, surface pixel (102, -49), the first one
    // filled. The next check reads its left neighbour.
    EXPECT_EQ(window.Pixels()[4 + 2], Rgb(1, 1, 1));
    EXPECT_EQ(window.Pixels()[4 + 1], Rgb(9, 9, 9));
    EXPECT_EQ(window.Pixel(103, -48), Rgb(1, 1, 1));
    // Outside the window: the background, and no writes.
    EXPECT_EQ(window.Pixel(99, -50), Rgb(9, 9, 9));
    EXPECT_EQ(window.Pixel(104, -50), Rgb(9, 9, 9));
    // (0, 0) would be the first pixel if coordinates counted from the window's corner. Here it
    // lies outside, as does the line one row above the top.
    window.SetPixel(0, 0, Ink);
    window.Line(100, -51, 110, -51, Ink);
    EXPECT_EQ(std::count(window.Pixels().begin(), window.Pixels().end(), Ink), 1);
}

// A 4 × 4 source at (10, 20) of a surface whose pixel (10 + c, 20 + r) has colour r * 4 + c + 1.
Canvas NumberedSource() {
    Canvas source(4, 4, 10, 20);
    // The sixteen colours all differ, so a copied pixel's value tells which source pixel it came
    // from.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) source.SetPixel(10 + c, 20 + r, static_cast<Colour>(r * 4 + c + 1));
    return source;
}

TEST(CanvasTest, CopiesAreasMirroredAsAsked) {
    const Canvas source = NumberedSource();
    // Three corners are enough to tell the four flip combinations apart. With only the X flip, the
    // top left shows source column 3 of row 0, colour 4, and the bottom left column 3 of row 3,
    // colour 16.
    const struct {
        bool FlipX, FlipY;
        Colour TopLeft, TopRight, BottomLeft;  // target pixels (0, 0), (3, 0), (0, 3)
    } cases[] = {
        {false, false, 1, 4, 13}, {true, false, 4, 1, 16}, {false, true, 13, 16, 1}, {true, true, 16, 13, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("flip x ") + (c.FlipX ? "on" : "off") + ", flip y " +
                     (c.FlipY ? "on" : "off"));
        Canvas target(4, 4);
        target.CopyArea(source, 10, 20, 4, 0, 0, c.FlipX, c.FlipY);
        EXPECT_EQ(target.Pixel(0, 0), c.TopLeft);
        EXPECT_EQ(target.Pixel(3, 0), c.TopRight);
        EXPECT_EQ(target.Pixel(0, 3), c.BottomLeft);
    }
}

TEST(CanvasTest, ClipsCopiesAtTheTargetAndRefusesAreasOutsideTheSource) {
    const Canvas source = NumberedSource();
    // Only the part inside the target window is written, mirrored from the whole area.
    Canvas window(3, 3, 50, 50, Rgb(7, 7, 7));
    // The area covers x 48 to 51 and y 49 to 52, so it meets the window in columns 50 and 51 and
    // leaves column 52 alone.
    window.CopyArea(source, 10, 20, 4, 48, 49, true, false);
    // Target (50, 50) is area column 2, row 1; mirrored, source column 1: colour 1 * 4 + 1 + 1.
    EXPECT_EQ(window.Pixel(50, 50), 6u);
    EXPECT_EQ(window.Pixel(51, 52), 4u * 3 + 0 + 1);
    EXPECT_EQ(window.Pixel(52, 50), Rgb(7, 7, 7));

    // An area that sticks out of the source copies nothing at all.
    for (const auto& [sx, sy] : {std::pair{9, 20}, std::pair{11, 20}, std::pair{10, 21}, std::pair{10, 19}}) {
        // A size of 4 fits this source only at (10, 20), and each corner here misses that by one
        // pixel on one side.
        SCOPED_TRACE("source corner (" + std::to_string(sx) + ", " + std::to_string(sy) + ")");
        Canvas target(4, 4, 0, 0, Rgb(7, 7, 7));
        target.CopyArea(source, sx, sy, 4, 0, 0);
        EXPECT_EQ(std::count(target.Pixels().begin(), target.Pixels().end(), Rgb(7, 7, 7)), 16);
    }
    // Areas wholly beside, above or below the target, and a target without pixels.
    for (const auto& [x, y] : {std::pair{-4, 0}, std::pair{-20, 1}, std::pair{3, 0}, std::pair{40, -1},
                               std::pair{0, -4}, std::pair{1, 3}, std::pair{-9, -9}}) {
        SCOPED_TRACE("target corner (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        Canvas target(3, 3, 0, 0, Rgb(7, 7, 7));
        // Odd x values mirror the copy, so both directions meet the clipping. Comparing with 0
        // also catches negative odd values, as -9 % 2 is -1.
        target.CopyArea(source, 10, 20, 4, x, y, x % 2 != 0, false);
        EXPECT_EQ(std::count(target.Pixels().begin(), target.Pixels().end(), Rgb(7, 7, 7)), 9);
    }
    Canvas empty(0, 3);
    // Rows 0 to 2 overlap the target here, so only its zero width stops the copy. The area first
    // spans column 0, then starts to the right of it.
    empty.CopyArea(source, 10, 20, 4, -1, 0);
    empty.CopyArea(source, 10, 20, 4, 1, 0);
    EXPECT_TRUE(empty.Pixels().empty());

    Canvas target(4, 4, 0, 0, Rgb(7, 7, 7));
    // A 2 × 2 area fits inside the source at (11, 21). Its corners are source column 1, row 1 (1 *
    // 4 + 1 + 1 = 6) and column 2, row 2 (2 * 4 + 2 + 1 = 11).
    target.CopyArea(source, 11, 21, 2, 1, 1);
    EXPECT_EQ(target.Pixel(1, 1), 6u);
    EXPECT_EQ(target.Pixel(2, 2), 11u);
    EXPECT_EQ(target.Pixel(0, 0), Rgb(7, 7, 7));
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

TEST(CanvasReset, StandsForTheNewRectangleOnceCleared) {
    Canvas canvas(8, 8, 0, 0, Palette16[1]);
    // Filling with another colour makes leftover pixels show up in the comparison below.
    canvas.FillRect(0, 0, 8, 8, Palette16[2]);
    canvas.Reset(3, 2, 100, 50);
    // Reset is given no colour, so Clear has to paint the background passed to the constructor.
    // The pixels are compared only after this call.
    canvas.Clear();
    EXPECT_EQ(canvas, Canvas(3, 2, 100, 50, Palette16[1]));
    canvas.SetPixel(101, 51, Palette16[4]);
    EXPECT_EQ(canvas.Pixel(101, 51), Palette16[4]);
    // Index 4 is row 1, column 1 at the new width of 3. With the old width of 8 the same pixel
    // would be at index 9.
    EXPECT_EQ(canvas.Pixels()[4], Palette16[4]);
    EXPECT_THROW(canvas.Reset(-1, 2, 0, 0), std::invalid_argument);
}

}  // namespace
}  // namespace tessary
