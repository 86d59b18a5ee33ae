// A tiny built-in bitmap font for the level view's labels: digits, capital letters and '?', each
// 3 font pixels wide and 5 high, drawn as squares of `scale` canvas pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/gfx/Canvas.h"

namespace tessary {

inline constexpr std::int64_t GlyphWidth = 3, GlyphHeight = 5;
// The pixels between two characters.
inline constexpr std::int64_t GlyphSpacing = 1;

// The width in canvas pixels of `text` drawn by DrawLabelText (0 for no text); its height is
// GlyphHeight × scale.
std::int64_t LabelTextWidth(std::string_view text, std::int64_t scale = 1);
// Draws `text` with its top-left corner at surface pixel (x, y): the font's pixels only, the rest
// left as it was. Characters the font lacks (it has 0-9, A-Z and '?') leave a blank of one glyph.
void DrawLabelText(Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view text, Colour colour,
                   std::int64_t scale = 1);

}  // namespace tessary
