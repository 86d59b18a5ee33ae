// The sample's preview pictures, drawn with the core from the sample's own graphics, and the PNG
// files they are written to.
#include "samplegen/SamplePreviews.h"

#include <png.h>

#include <stdexcept>

#include "core/defs/Palette16.h"
#include "core/gfx/BlockDrawing.h"
#include "core/gfx/Graphics.h"
#include "core/rom/NitroRom.h"

namespace tessary::tools {

namespace {

constexpr std::int32_t UnitSize = 16;     // pixels per level unit, as the 16× view draws
constexpr std::int32_t SpriteSize = 32;   // a sprite's picture is this many pixels square
constexpr std::int32_t SpriteMargin = 6;  // the view's background round the sprite's block

}  // namespace

std::string ObjectPreviewName(std::uint8_t tile1, std::uint8_t tile2) {
    return "object" + std::to_string(tile2) + "_" + std::to_string(tile1) + ".png";
}

std::string SpritePreviewName(std::int16_t type) {
    return "sprite" + std::to_string(type) + ".png";
}

std::vector<Preview> BuildPreviews(std::span<const std::uint8_t> romImage,
                                   const std::vector<PreviewObject>& objects,
                                   const std::vector<std::int16_t>& sprites) {
    Rom rom;
    ParseRomFileSystem(rom, romImage);
    Graphics gfx;
    LoadGraphics(gfx, rom);
    if (!gfx.Problems.empty())
        throw std::runtime_error("The sample's graphics do not load: " + gfx.Problems[0]);

    std::vector<Preview> previews;
    for (const PreviewObject& object : objects) {
        Canvas picture(object.Width * UnitSize, object.Height * UnitSize);
        DrawObjectGraphics(gfx, object.Tile1, 0, 0, object.Width, object.Height, object.Tile2 == 0, picture);
        previews.push_back({ObjectPreviewName(object.Tile1, object.Tile2), std::move(picture)});
    }
    // The editor shows every sprite as a block in one colour; its picture is that block, outlined.
    for (const std::int16_t type : sprites) {
        Canvas picture(SpriteSize, SpriteSize);
        const std::int32_t last = SpriteSize - 1 - SpriteMargin;
        picture.FillRect(SpriteMargin, SpriteMargin, last + 1, last + 1, SpriteColour);
        picture.Box(SpriteMargin, SpriteMargin, last, last, Palette16[15]);
        previews.push_back({SpritePreviewName(type), std::move(picture)});
    }
    return previews;
}

void WritePng(const Canvas& canvas, const std::filesystem::path& path) {
    if (canvas.Width() <= 0 || canvas.Height() <= 0) {
        throw std::runtime_error("An empty picture cannot be written to " + path.string() + ".");
    }
    std::vector<png_byte> rgb;
    rgb.reserve(canvas.Pixels().size() * 3);
    for (const Colour pixel : canvas.Pixels())
        rgb.insert(rgb.end(), {RedOf(pixel), GreenOf(pixel), BlueOf(pixel)});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.Width());
    image.height = static_cast<png_uint_32>(canvas.Height());
    image.format = PNG_FORMAT_RGB;
    const bool isWritten =
        png_image_write_to_file(&image, path.string().c_str(), 0, rgb.data(), 0, nullptr) != 0;
    const std::string message = image.message;
    png_image_free(&image);
    if (!isWritten) throw std::runtime_error("Cannot write " + path.string() + ": " + message + ".");
}

}  // namespace tessary::tools
