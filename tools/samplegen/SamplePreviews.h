// The sample's preview pictures: each object type drawn from the sample's own block graphics the
// way the level view draws it, and each sprite type as a small block in the sprites' colour.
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

struct Preview {
    std::string FileName;  // the "pic" value: a plain file name in the previews folder
    Canvas Picture;
};

// The "pic" values of an object type and of a sprite type.
std::string ObjectPreviewName(std::uint8_t tile1, std::uint8_t tile2);
std::string SpritePreviewName(std::int16_t type);

// Draws the pictures with the core from the block graphics of `romImage`, a sample image.
// Throws RomError when the image's tables do not parse.
std::vector<Preview> BuildPreviews(std::span<const std::uint8_t> romImage,
                                   const std::vector<PreviewObject>& objects,
                                   const std::vector<std::int16_t>& sprites);

// Writes every pixel of `canvas` as an 8-bit RGB PNG file at `path`, replacing it. Throws
// std::runtime_error naming the file when it cannot be written, and for an empty canvas.
void WritePng(const Canvas& canvas, const std::filesystem::path& path);

}  // namespace tessary::tools
