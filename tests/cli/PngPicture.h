// Reading back the PNG files tessary-cli writes: the header's bit depth and colour type, and the
// pixels as libpng decodes them.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/gfx/Canvas.h"
#include "rombuilder/RomBuilder.h"

namespace tessary::testing {

// A PNG file read back: its header's bit depth and colour type, and its pixels as 0x00BBGGRR.
// A file libpng cannot read gives no pixels and a size of 0 x 0.
struct PngPicture {
    std::uint32_t Width = 0, Height = 0;
    int BitDepth = 0, ColourType = 0;
    std::vector<Colour> Pixels;
};

inline PngPicture ReadPng(const std::filesystem::path& path) {
    PngPicture picture;
    const std::vector<std::uint8_t> bytes = tools::ReadFileBytes(path);
    // IHDR: the signature, the chunk's length and type, width, height, bit depth, colour type.
    if (bytes.size() < 26) return picture;
    picture.BitDepth = bytes[24];
    picture.ColourType = bytes[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return picture;
    picture.Width = image.width;
    picture.Height = image.height;
    picture.Pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        picture.Pixels.push_back(Rgb(rgb[i], rgb[i + 1], rgb[i + 2]));
    return picture;
}

}  // namespace tessary::testing
