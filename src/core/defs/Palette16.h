// The fixed 16-colour palette by which the program names colours 0 to 15, as packed
// 0x00BBGGRR values (red in the low byte).
#pragma once

#include <array>
#include <cstdint>

namespace tessary {

using Colour = std::uint32_t;  // 0x00BBGGRR

constexpr Colour Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) | (static_cast<Colour>(blue) << 16);
}
constexpr std::uint8_t RedOf(Colour c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GreenOf(Colour c) {
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(Colour c) {
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

inline constexpr std::array<Colour, 16> Palette16 = {
    Rgb(0, 0, 0),       Rgb(0, 0, 128),   Rgb(0, 128, 0),   Rgb(0, 128, 128),
    Rgb(128, 0, 0),     Rgb(128, 0, 128), Rgb(128, 128, 0), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(0, 0, 255),   Rgb(0, 255, 0),   Rgb(0, 255, 255),
    Rgb(255, 0, 0),     Rgb(255, 0, 255), Rgb(255, 255, 0), Rgb(255, 255, 255),
};

inline constexpr Colour SpriteColour = Palette16[13];         // every sprite is drawn magenta
inline constexpr Colour SelectionColour = Palette16[12];      // selection frames are red
inline constexpr Colour ViewBackgroundColour = Palette16[0];  // the level view's background

}  // namespace tessary
