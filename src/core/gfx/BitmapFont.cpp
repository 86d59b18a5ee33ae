// The label font's glyphs: five rows of three bits each, the top row first, bit 2 the left column.
#include "core/gfx/BitmapFont.h"

#include <array>

namespace tessary {

namespace {

using Glyph = std::array<std::uint8_t, 5>;

constexpr std::array<Glyph, 10> Digits = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 3, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 2, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

constexpr std::array<Glyph, 26> Letters = {{
    {2, 5, 7, 5, 5},  // A
    {6, 5, 6, 5, 6},  // B
    {3, 4, 4, 4, 3},  // C
    {6, 5, 5, 5, 6},  // D
    {7, 4, 6, 4, 7},  // E
    {7, 4, 6, 4, 4},  // F
    {3, 4, 5, 5, 3},  // G
    {5, 5, 7, 5, 5},  // H
    {7, 2, 2, 2, 7},  // I
    {1, 1, 1, 5, 2},  // J
    {5, 5, 6, 5, 5},  // K
    {4, 4, 4, 4, 7},  // L
    {5, 7, 7, 5, 5},  // M
    {6, 5, 5, 5, 5},  // N
    {2, 5, 5, 5, 2},  // O
    {6, 5, 6, 4, 4},  // P
    {2, 5, 5, 6, 3},  // Q
    {6, 5, 6, 5, 5},  // R
    {3, 4, 2, 1, 6},  // S
    {7, 2, 2, 2, 2},  // T
    {5, 5, 5, 5, 7},  // U
    {5, 5, 5, 5, 2},  // V
    {5, 5, 7, 7, 5},  // W
    {5, 5, 2, 5, 5},  // X
    {5, 5, 2, 2, 2},  // Y
    {7, 1, 2, 4, 7},  // Z
}};

constexpr Glyph Question = {7, 1, 2, 0, 2};

const Glyph* GlyphOf(char c) {
    if (c >= '0' && c <= '9') return &Digits[static_cast<std::size_t>(c - '0')];
    if (c >= 'A' && c <= 'Z') return &Letters[static_cast<std::size_t>(c - 'A')];
    if (c == '?') return &Question;
    return nullptr;
}

}  // namespace

std::int64_t LabelTextWidth(std::string_view text, std::int64_t scale) {
    if (text.empty()) return 0;
    return (static_cast<std::int64_t>(text.size()) * (GlyphWidth + GlyphSpacing) - GlyphSpacing) * scale;
}

void DrawLabelText(Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view text, Colour colour,
                   std::int64_t scale) {
    for (const char c : text) {
        if (const Glyph* glyph = GlyphOf(c)) {
            for (std::int64_t row = 0; row < GlyphHeight; ++row) {
                const std::uint8_t bits = (*glyph)[static_cast<std::size_t>(row)];
                for (std::int64_t column = 0; column < GlyphWidth; ++column) {
                    if (((bits >> (GlyphWidth - 1 - column)) & 1) == 0) continue;
                    const std::int64_t left = x + column * scale, top = y + row * scale;
                    canvas.FillRect(left, top, left + scale, top + scale, colour);
                }
            }
        }
        x += (GlyphWidth + GlyphSpacing) * scale;
    }
}

}  // namespace tessary
