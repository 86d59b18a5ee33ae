// Tests of the labels' built-in font: the glyphs' pixels, their spacing, the scale and the width.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/BitmapFont.h"

namespace tessary {
namespace {

constexpr Colour Ink = Palette16[15];
constexpr Colour Paper = Palette16[1];

// The canvas's pixels as rows of '#' (ink) and '.' (anything else).
std::vector<std::string> Rows(const Canvas& canvas) {
    std::vector<std::string> rows;
    for (std::int64_t y = canvas.OriginY(); y < canvas.OriginY() + canvas.Height(); ++y) {
        std::string row;
        for (std::int64_t x = canvas.OriginX(); x < canvas.OriginX() + canvas.Width(); ++x)
            row += canvas.Pixel(x, y) == Ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(BitmapFontTest, GlyphsAreDrawnSpacedAndScaled) {
    struct Case {
        std::string Text;
        std::int64_t Scale;
        std::vector<std::string> Want;
    };
    const std::vector<Case> cases = {
        {"10", 1, {".#..###", "##..#.#", ".#..#.#", ".#..#.#", "###.###"}},
        {"V?", 1, {"#.#.###", "#.#...#", "#.#..#.", "#.#....", ".#...#."}},
        {"7",
         2,
         {"######", "######", "....##", "....##", "..##..", "..##..", "..##..", "..##..", "..##..",
          "..##.."}},
        // A character the font lacks leaves a blank glyph's room.
        {"a1", 1, {".....#.", "....##.", ".....#.", ".....#.", "....###"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text + " at scale " + std::to_string(c.Scale));
        // A pixel of paper around the text shows that nothing is drawn beyond it.
        const auto width = static_cast<std::int32_t>(c.Want.front().size());
        Canvas canvas(width + 2, static_cast<std::int32_t>(c.Want.size()) + 2, -1, -1, Paper);
        canvas.Clear();
        DrawLabelText(canvas, 0, 0, c.Text, Ink, c.Scale);
        std::vector<std::string> want = {std::string(static_cast<std::size_t>(width) + 2, '.')};
        for (const std::string& row : c.Want) want.push_back("." + row + ".");
        want.push_back(want.front());
        EXPECT_EQ(Rows(canvas), want);
        EXPECT_EQ(LabelTextWidth(c.Text, c.Scale), width);
    }
    EXPECT_EQ(LabelTextWidth(""), 0);
}

}  // namespace
}  // namespace tessary
