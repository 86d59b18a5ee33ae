// The sample's preview pictures: each object type drawn from the sample's own block graphics the
// way the level view draws it, and each sprite type as a small figure of our own drawing on a
// transparent ground.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/gfx/Canvas.h"

namespace tessary::tools {

// The object types and sprite types the pictures are for, in the order objdef.ini lists them.
struct PreviewObject {
    std::uint8_t Tile1, Tile2;
    std::int32_t Width, Height;  // in level units: the object at a size that shows its shape
};

// What a sprite type's figure shows.
enum class SpriteLook : std::uint8_t {
    Walker,
    ShellCreeper,
    Hopper,
    WingedWalker,
    PipeBiter,
    SpikedRoller,
    FireBar,
    Thwacker,
    Flag,
    Pole
};

struct PreviewSprite {
    std::int16_t Type;
    SpriteLook Look;
};

// Pixels of this colour are written transparent (a sprite's ground); no other picture uses it.
inline constexpr Colour TransparentKey = Rgb(1, 2, 3);

struct Preview {
    std::string FileName;  // the "pic" value: a plain file name in the previews folder
    Canvas Picture;
    bool HasTransparency = false;  // TransparentKey pixels are written with alpha 0
};

// The "pic" values of an object type and of a sprite type.
std::string ObjectPreviewName(std::uint8_t tile1, std::uint8_t tile2);
std::string SpritePreviewName(std::int16_t type);

// Draws the pictures with the core from the block graphics of `romImage`, a sample image.
// Throws RomError when the image's tables do not parse.
std::vector<Preview> BuildPreviews(std::span<const std::uint8_t> romImage,
                                   const std::vector<PreviewObject>& objects,
                                   const std::vector<PreviewSprite>& sprites);

// Writes every pixel of `canvas` as an 8-bit RGB PNG file at `path`, replacing it; with
// `transparency` an RGBA one whose TransparentKey pixels have alpha 0 and the rest 255. Throws
// std::runtime_error naming the file when it cannot be written, and for an empty canvas.
enum class PngAlpha : std::uint8_t { None, KeyTransparent };
void WritePng(const Canvas& canvas, const std::filesystem::path& path,
              PngAlpha transparency = PngAlpha::None);

}  // namespace tessary::tools
