// The preview picture of the item dialogs and pickers: a picture file loaded unscaled into an image
// control, or the "no preview" label when there is none or it cannot be decoded.
#pragma once

#include <filesystem>
#include <optional>

class QImage;
class QLabel;

namespace tessary::widgets {

// Loads the picture at `path` (any format Qt reads: BMP, GIF, JPEG, ICO, PNG…) unscaled into
// `image` and hides `noPreview`; with no path, or a file Qt cannot decode (a WMF file among them),
// clears `image` and shows `noPreview`. Returns whether a picture is shown.
// The picture at `path` as Qt decodes it, its format found from its content (a picture whose
// extension lies still loads); a null image for a file Qt cannot decode.
QImage ReadPreview(const std::filesystem::path& path);

bool ShowPreview(QLabel* image, QLabel* noPreview, const std::optional<std::filesystem::path>& path);

}  // namespace tessary::widgets
