// The sprite types' pictures for the level view.
#include "core/view/SpritePictures.h"

#include <stdexcept>
#include <string>

namespace tessary {

// Checks a sprite type's picture before storing it, so what a lookup returns had sides of 1 to
// MaximumSide and exactly Width x Height pixels when stored. Set throws before it touches the map,
// so a refused picture leaves the type's earlier one in place. Find returns a pointer into that
// same map.
void SpritePictureSet::Set(std::int16_t type, RgbaPicture picture) {
    if (picture.Width <= 0 || picture.Height <= 0 || picture.Width > MaximumSide ||
        picture.Height > MaximumSide) {
        throw std::invalid_argument("The picture of sprite type " + std::to_string(type) + " is " +
                                    std::to_string(picture.Width) + " x " + std::to_string(picture.Height) +
                                    " pixels: a side must be 1 to " + std::to_string(MaximumSide) + ".");
    }
    // Runs after the range check because a negative side would turn into a huge std::size_t here.
    if (picture.Pixels.size() !=
        static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height)) {
        throw std::invalid_argument("The picture of sprite type " + std::to_string(type) +
                                    " does not hold Width x Height pixels.");
    }
    Pictures.insert_or_assign(type, std::move(picture));
}

const RgbaPicture* SpritePictureSet::Find(std::int16_t type) const {
    const auto found = Pictures.find(type);
    return found == Pictures.end() ? nullptr : &found->second;
}

}  // namespace tessary
