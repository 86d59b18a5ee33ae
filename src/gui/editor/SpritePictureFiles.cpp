// Sprite pictures through Qt's image readers.
#include "gui/editor/SpritePictureFiles.h"

#include "gui/widgets/PreviewPicture.h"

namespace tessary::editor {

// Decodes the definitions' sprite pictures and packs them into 32-bit pixels. LoadSpritePictures
// walks the sprite entries, reads the file each one names and passes the image to ToRgbaPicture,
// whose empty result leaves that type without a picture instead of stopping the load.
std::optional<RgbaPicture> ToRgbaPicture(const QImage& image) {
    if (image.isNull() || image.width() > SpritePictureSet::MaximumSide ||
        image.height() > SpritePictureSet::MaximumSide) {
        return std::nullopt;
    }
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    RgbaPicture picture{rgba.width(), rgba.height(), {}};
    picture.Pixels.reserve(static_cast<std::size_t>(picture.Width) *
                           static_cast<std::size_t>(picture.Height));
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);  // the bytes R, G, B, A of each pixel
        for (int x = 0; x < rgba.width(); ++x) {
            const uchar* p = row + 4 * x;
            // Red lands in the lowest byte whatever the machine's byte order: R 0x11, G 0x22, B
            // 0x33, A 0x44 give 0x44332211.
            picture.Pixels.push_back(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
        }
    }
    return picture;
}

SpritePictureSet LoadSpritePictures(const Definitions& defs) {
    SpritePictureSet pictures;
    const auto& entries = defs.Entries(DefinitionMode::Sprites);
    if (!entries) return pictures;
    for (const DefinitionEntry& entry : *entries) {
        // The first entry of a number that yields a picture wins; after a failed one, a later
        // duplicate is still tried.
        if (pictures.Find(entry.Number) != nullptr) continue;
        const auto path = defs.SpritePicture(entry.Number);
        if (!path) continue;
        if (auto picture = ToRgbaPicture(widgets::ReadPreview(*path)))
            pictures.Set(entry.Number, std::move(*picture));
    }
    return pictures;
}

}  // namespace tessary::editor
