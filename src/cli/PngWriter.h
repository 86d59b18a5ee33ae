// Writing a canvas as a PNG file: 8-bit RGB, one row at a time, so that even the whole view at
// 16× needs only one extra row of memory.
#pragma once

#include <string>

#include "core/gfx/Canvas.h"

namespace tessary::cli {

// Writes every pixel of `canvas` (0x00BBGGRR) to the PNG file `path`, replacing it. Throws
// CliError naming the file when it cannot be created or written, and for an empty canvas, which
// PNG cannot hold.
void WritePng(const Canvas& canvas, const std::string& path);

}  // namespace tessary::cli
