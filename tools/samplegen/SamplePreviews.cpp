// The sample's preview pictures, drawn with the core from the sample's own graphics, and the PNG
// files they are written to.
#include "samplegen/SamplePreviews.h"

#include <png.h>

#include <stdexcept>
#include <utility>

#include "core/defs/Palette16.h"
#include "core/gfx/BlockDrawing.h"
#include "core/gfx/Graphics.h"
#include "core/rom/NitroRom.h"

namespace tessary::tools {

namespace {

constexpr std::int32_t UnitSize = 16;    // pixels per level unit, as the 16× view draws
constexpr std::int32_t SpriteSize = 32;  // a sprite's picture is this many pixels square (two units)

constexpr Colour Outline = Rgb(24, 16, 16);
constexpr Colour White = Rgb(248, 248, 248);

// A small painter for the sprites' figures: filled ellipses and boxes, each with a dark outline.
struct Figure {
    // The canvas starts filled with the key colour, so whatever no shape paints stays see-through
    // once the file is written. Figures must therefore never use that colour as paint.
    Canvas Picture{SpriteSize, SpriteSize, 0, 0, TransparentKey};

    // The ellipse centred on (cx, cy) with half axes rx, ry (in half pixels: pixel centres at odd
    // values), filled in `colour`, with a one-pixel outline unless `outlined` is false.
    void Ellipse(int cx, int cy, int rx, int ry, Colour colour, bool outlined = true) {
        // Coordinates are doubled so that pixel x has its centre at 2x + 1 and a shape can be
        // centred between two pixels. `grow` is in half pixels too, so 2 adds one whole pixel.
        // With cx 32 and rx 22, near the middle row, x = 5 gives 21/22 and is filled, x = 4 gives
        // 23/22 but 23/24 when grown and becomes outline, and x = 3 gives 25/24 and is left alone.
        const auto inside = [&](int x, int y, int grow) {
            const double dx = (2.0 * x + 1 - cx) / (rx + grow), dy = (2.0 * y + 1 - cy) / (ry + grow);
            return dx * dx + dy * dy <= 1.0;
        };
        // Scanning only the canvas also clips: a shape may reach over the edge, as the outlines of
        // PipeBiter's leaves do.
        for (int y = 0; y < SpriteSize; ++y) {
            for (int x = 0; x < SpriteSize; ++x) {
                // The fill test must come first, since the grown ellipse contains the filled one.
                // Pixels outside both keep what earlier shapes painted.
                if (inside(x, y, 0)) {
                    Picture.SetPixel(x, y, colour);
                } else if (outlined && inside(x, y, 2)) {
                    Picture.SetPixel(x, y, Outline);
                }
            }
        }
    }
    // Takes whole pixels, unlike Ellipse. The outline lies outside the given box, so edges from 1
    // to 31 keep it on the canvas.
    void Box(int left, int top, int right, int bottom, Colour colour) {
        Picture.FillRect(left - 1, top - 1, right + 1, bottom + 1, Outline);
        Picture.FillRect(left, top, right, bottom, colour);
    }
    // Two eyes looking ahead (to the right) at height y.
    void Eyes(int x, int y) {
        for (const int ex : {x, x + 6}) {
            Picture.FillRect(ex, y, ex + 3, y + 5, White);
            // The pupil shares the white's right edge, ex + 3, which makes the eye look right.
            Picture.FillRect(ex + 1, y + 1, ex + 3, y + 4, Outline);
        }
    }
};

// Shapes overwrite one another, so each case paints from back to front and reordering its calls
// changes the figure. A look without a case would come out as an entirely transparent picture.
Canvas SpriteFigure(SpriteLook look) {
    Figure f;
    switch (look) {
        case SpriteLook::Walker:
        case SpriteLook::WingedWalker:
            if (look == SpriteLook::WingedWalker) {
                // The wings go first so that the body, painted below, covers their inner ends.
                f.Ellipse(10, 24, 9, 13, White);
                f.Ellipse(54, 24, 9, 13, White);
            }
            f.Box(9, 26, 15, 30, Rgb(56, 32, 16));  // feet
            f.Box(18, 26, 24, 30, Rgb(56, 32, 16));
            f.Ellipse(32, 34, 22, 18, Rgb(160, 88, 40));
            f.Box(12, 22, 20, 27, Rgb(232, 200, 152));  // face
            f.Eyes(12, 12);
            break;
        case SpriteLook::ShellCreeper:
            f.Ellipse(52, 22, 8, 8, Rgb(248, 216, 80));  // head
            f.Picture.FillRect(26, 7, 29, 12, White);    // one eye, the head seen from the side
            f.Picture.FillRect(27, 8, 29, 11, Outline);
            f.Ellipse(28, 40, 22, 18, Rgb(40, 168, 56));
            f.Ellipse(28, 38, 10, 8, Rgb(136, 224, 120), false);
            f.Box(6, 27, 26, 29, Rgb(248, 240, 200));  // the shell's rim
            break;
        case SpriteLook::Hopper:
            f.Ellipse(32, 42, 24, 16, Rgb(72, 176, 72));
            f.Ellipse(20, 20, 7, 7, White);
            f.Ellipse(44, 20, 7, 7, White);
            f.Picture.FillRect(10, 9, 12, 12, Outline);
            f.Picture.FillRect(22, 9, 24, 12, Outline);
            f.Box(6, 28, 12, 30, Rgb(40, 120, 40));
            f.Box(20, 28, 26, 30, Rgb(40, 120, 40));
            break;
        case SpriteLook::PipeBiter:
            // Painted before the head, whose lower outline then covers the stem's top edge.
            f.Box(14, 18, 18, 31, Rgb(40, 144, 40));  // stem
            f.Ellipse(32, 18, 22, 16, Rgb(216, 40, 32));
            // Naming std::pair once is enough: the list's element type is deduced from the first
            // entry and the bare braces convert to it.
            for (const auto& [x, y] : {std::pair{8, 6}, {20, 4}, {14, 12}, {24, 11}})
                f.Picture.FillRect(x, y, x + 3, y + 3, White);
            f.Picture.FillRect(8, 16, 24, 18, White);    // teeth
            f.Ellipse(10, 52, 10, 6, Rgb(72, 200, 72));  // leaves
            f.Ellipse(54, 52, 10, 6, Rgb(72, 200, 72));
            break;
        case SpriteLook::SpikedRoller:
            for (int i = 0; i < 8; ++i) {
                static constexpr int SpikeX[] = {16, 25, 29, 25, 16, 7, 3, 7};
                static constexpr int SpikeY[] = {3, 7, 16, 25, 29, 25, 16, 7};
                // Entry i is a spike's centre in whole pixels, on a ring around (16, 16); i = 1
                // gives a box from (24, 6) to (26, 8). The body painted afterwards hides the inner
                // parts.
                f.Box(SpikeX[i] - 1, SpikeY[i] - 1, SpikeX[i] + 1, SpikeY[i] + 1, Rgb(232, 232, 232));
            }
            f.Ellipse(32, 32, 22, 22, Rgb(120, 120, 136));
            f.Eyes(13, 12);
            break;
        case SpriteLook::FireBar:
            f.Box(11, 11, 21, 21, Rgb(184, 120, 56));
            // The balls climb to the right in half pixels, (33, 33), (45, 21) and (57, 9), while
            // green rises through 160, 200 and 240. The last one's outline just reaches the canvas
            // edge at 64.
            for (int i = 0; i < 3; ++i) f.Ellipse(33 + 12 * i, 33 - 12 * i, 5, 5, Rgb(248, 160 + 40 * i, 32));
            f.Ellipse(32, 32, 5, 5, Rgb(248, 160, 32));
            break;
        case SpriteLook::Thwacker:
            // Gives x = 3, 9, 15, 21 and 27. The teeth stop at 2 and resume at 30, exactly where
            // the outline of the box below begins and ends.
            for (int x = 3; x < 29; x += 6) {
                f.Picture.FillRect(x, 0, x + 3, 2, Rgb(200, 200, 208));
                f.Picture.FillRect(x, 30, x + 3, 32, Rgb(200, 200, 208));
            }
            f.Box(3, 3, 29, 29, Rgb(144, 152, 176));
            f.Picture.FillRect(8, 8, 14, 11, Outline);  // frowning brows
            f.Picture.FillRect(18, 8, 24, 11, Outline);
            f.Eyes(9, 12);
            f.Picture.FillRect(9, 21, 23, 24, Outline);
            break;
        case SpriteLook::Flag:
            f.Box(8, 2, 10, 31, Rgb(200, 200, 200));
            f.Box(11, 3, 27, 13, Rgb(232, 48, 40));
            f.Ellipse(38, 16, 5, 5, White, false);
            break;
        case SpriteLook::Pole:
            f.Box(15, 8, 17, 31, Rgb(72, 200, 72));
            f.Ellipse(32, 8, 7, 7, Rgb(248, 216, 40));
            break;
    }
    // A member of a local is not moved implicitly on return, so without std::move the canvas would
    // be copied.
    return std::move(f.Picture);
}

}  // namespace

// Tile2 comes first in the name: tile1 3 with tile2 0 gives "object0_3.png".
std::string ObjectPreviewName(std::uint8_t tile1, std::uint8_t tile2) {
    return "object" + std::to_string(tile2) + "_" + std::to_string(tile1) + ".png";
}

std::string SpritePreviewName(std::int16_t type) {
    return "sprite" + std::to_string(type) + ".png";
}

std::vector<Preview> BuildPreviews(std::span<const std::uint8_t> romImage,
                                   const std::vector<PreviewObject>& objects,
                                   const std::vector<PreviewSprite>& sprites) {
    Rom rom;
    ParseRomFileSystem(rom, romImage);
    Graphics gfx;
    LoadGraphics(gfx, rom);
    // Loading reports faults in a list, so it has to be checked before drawing; only the first is
    // passed on.
    if (!gfx.Problems.empty())
        throw std::runtime_error("The sample's graphics do not load: " + gfx.Problems[0]);

    std::vector<Preview> previews;
    for (const PreviewObject& object : objects) {
        // A 3 × 2 object gives a 48 × 32 picture.
        Canvas picture(object.Width * UnitSize, object.Height * UnitSize);
        // Tile2 of 0 selects the shared block set, any other value the level tileset.
        DrawObjectGraphics(gfx, object.Tile1, 0, 0, object.Width, object.Height, object.Tile2 == 0, picture);
        previews.push_back({ObjectPreviewName(object.Tile1, object.Tile2), std::move(picture)});
    }
    for (const PreviewSprite& sprite : sprites)
        previews.push_back({SpritePreviewName(sprite.Type), SpriteFigure(sprite.Look), true});
    // Objects come first, then sprites, each in the order given.
    return previews;
}

void WritePng(const Canvas& canvas, const std::filesystem::path& path, PngAlpha transparency) {
    if (canvas.Width() <= 0 || canvas.Height() <= 0) {
        throw std::runtime_error("An empty picture cannot be written to " + path.string() + ".");
    }
    const bool withAlpha = transparency == PngAlpha::KeyTransparent;
    std::vector<png_byte> rgb;
    rgb.reserve(canvas.Pixels().size() * (withAlpha ? 4 : 3));
    for (const Colour pixel : canvas.Pixels()) {
        rgb.insert(rgb.end(), {RedOf(pixel), GreenOf(pixel), BlueOf(pixel)});
        if (withAlpha) rgb.push_back(pixel == TransparentKey ? 0 : 255);
    }

    // Zeroing matters: libpng expects its internal pointer to be null and the unused fields clear
    // before the version is set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.Width());
    image.height = static_cast<png_uint_32>(canvas.Height());
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The first 0 asks for no conversion to 8 bits, as the data already has that depth; the second
    // is the row stride, meaning rows packed without padding, as built above. RGB formats need no
    // colour map.
    const bool isWritten =
        png_image_write_to_file(&image, path.string().c_str(), 0, rgb.data(), 0, nullptr) != 0;
    // The text is copied and the image released before the throw, so the failure path leaks
    // nothing.
    const std::string message = image.message;
    png_image_free(&image);
    if (!isWritten) throw std::runtime_error("Cannot write " + path.string() + ": " + message + ".");
}

}  // namespace tessary::tools
