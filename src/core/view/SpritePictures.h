// The pictures the level view draws sprites with at its higher zooms: one picture per sprite type,
// decoded by whoever read the files (the desktop program reads the definitions' "pic" files) and
// handed to the view as straight RGBA pixels.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tessary {

// Pixels as 0xAABBGGRR words (the bytes R, G, B, A in memory), row by row from the top; alpha 0 is
// transparent, 255 opaque, between them blended over what lies below.
struct RgbaPicture {
    std::int32_t Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// The picture of each sprite type that has one. Pictures are at the scale of the 16x view (one
// picture pixel to one view pixel there, 16 to a unit); the 8x view shows them at half size.
class SpritePictureSet {
public:
    // Keeps `picture` for `type`, replacing any it had. Throws std::invalid_argument for a picture
    // with no pixels, a side over MaximumSide, or a pixel count that is not Width × Height.
    void Set(std::int16_t type, RgbaPicture picture);
    // The picture of `type`, or nullptr for a type without one.
    const RgbaPicture* Find(std::int16_t type) const;
    std::size_t Size() const { return Pictures.size(); }

    static constexpr std::int32_t MaximumSide = 1024;

private:
    std::unordered_map<std::int16_t, RgbaPicture> Pictures;
};

}  // namespace tessary
