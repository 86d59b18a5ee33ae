// Writing a picture as a PNG file: 8-bit RGB, from a whole canvas or drawn a strip of rows at a time,
// so that even the whole view at 16× needs only a few strips of memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/gfx/Canvas.h"

namespace tessary::cli {

// Paints the rectangle of the surface that `strip` stands for; the canvas holds no defined picture
// before (Clear it or paint every pixel).
using DrawStrip = std::function<void(Canvas& strip)>;

// Rows encoded at a time, by each of up to four threads: 8,192 pixels wide, a strip and what its
// encoding needs come to 8 MiB.
inline constexpr std::int32_t PngStripRows = 128;

// Writes every pixel of `canvas` (0x00BBGGRR) to the PNG file `path`, replacing it. Throws
// CliError naming the file when it cannot be created or written, and for an empty canvas, which
// PNG cannot hold.
void WritePng(const Canvas& canvas, const std::string& path);

// Writes the width × height rectangle of a surface whose top-left pixel is (originX, originY) to
// the PNG file `path`, replacing it: `draw` paints strips of the full width and at most
// `stripRows` rows (and the row above each), each into a canvas of its thread's; it is called from
// up to four threads at once, so it may only read what it shares. The file is the one WritePng
// writes for the whole rectangle drawn at once (when `draw` paints any rectangle as the whole
// would show it). Errors as WritePng's; what `draw` throws passes through, and the file is then
// left as it was. A `stripRows` below 1 counts as 1.
void WritePngInStrips(std::int32_t width, std::int32_t height, std::int64_t originX, std::int64_t originY,
                      const DrawStrip& draw, const std::string& path, std::int32_t stripRows = PngStripRows);

}  // namespace tessary::cli
