// The sprite types' pictures for the level view, read from the definitions' "pic" files.
#pragma once

#include <QImage>

#include "core/defs/Definitions.h"
#include "core/view/SpritePictures.h"

namespace tessary::editor {

// `image` as straight RGBA pixels; nothing for a null image or one with a side over
// SpritePictureSet::MaximumSide.
std::optional<RgbaPicture> ToRgbaPicture(const QImage& image);

// The picture of every sprite type of the definitions' entries whose "pic" names a file Qt can
// decode (PNG keeps its alpha; a BMP is opaque). Types whose file is missing or cannot be read
// have none, and are drawn as squares.
SpritePictureSet LoadSpritePictures(const Definitions& defs);

}  // namespace tessary::editor
