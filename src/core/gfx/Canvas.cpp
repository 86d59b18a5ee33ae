// The core's pixel buffer: clipped fills, lines, boxes and opaque area copies.
#include "core/gfx/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace tessary {

// Both sizes are widened to size_t before they are multiplied, so the pixel count is not computed
// in 32 bits. That is also why negative sizes are refused first: the cast would turn them into
// huge counts.
Canvas::Canvas(std::int32_t width, std::int32_t height, std::int64_t originX, std::int64_t originY,
               Colour background)
    : width_(width), height_(height), originX_(originX), originY_(originY), background_(background) {
    if (width < 0 || height < 0) throw std::invalid_argument("A canvas cannot have a negative size.");
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background);
}

void Canvas::Reset(std::int32_t width, std::int32_t height, std::int64_t originX, std::int64_t originY) {
    // Checked before any member changes, so a refused size leaves the canvas as it was.
    if (width < 0 || height < 0) throw std::invalid_argument("A canvas cannot have a negative size.");
    width_ = width;
    height_ = height;
    originX_ = originX;
    originY_ = originY;
    // Memory already held is kept (and not filled), so that repainting allocates and touches nothing twice.
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background_);
}

void Canvas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), background_);
}

void Canvas::FillRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      Colour colour) {
    // Surface coordinates become buffer coordinates, clipped to half-open ranges. With an origin
    // of 10 and a width of 20, left 5 and right 15 give x0 = 0 and x1 = 5.
    const std::int64_t x0 = std::max(left - originX_, std::int64_t{0});
    const std::int64_t y0 = std::max(top - originY_, std::int64_t{0});
    const std::int64_t x1 = std::min(right - originX_, std::int64_t{width_});
    const std::int64_t y1 = std::min(bottom - originY_, std::int64_t{height_});
    // Clipping can leave the ends reversed, which std::fill must not be given.
    if (x0 >= x1 || y0 >= y1) return;
    for (std::int64_t y = y0; y < y1; ++y) {
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y * width_);
        std::fill(row + static_cast<std::ptrdiff_t>(x0), row + static_cast<std::ptrdiff_t>(x1), colour);
    }
}

void Canvas::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Colour colour) {
    // The view draws only straight frames; those are one clipped fill each.
    if (x1 == x2 || y1 == y2) {
        // FillRect leaves out its right and bottom ends, hence the + 1; min and max let the points
        // come in either order. (5, 2) to (3, 2) fills columns 3 to 5 of row 2.
        FillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1, colour);
        return;
    }
    // Any other line: Bresenham, point by point (SetPixel clips each one).
    const std::int64_t dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
    const std::int64_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    // dy is held negative, so one error term serves both axes. From (0, 0) to (3, 1) it starts at
    // 3 - 1 = 2, and the loop draws (0, 0), (1, 0), (2, 1), (3, 1).
    std::int64_t error = dx + dy;
    std::int64_t x = x1, y = y1;
    for (;;) {
        SetPixel(x, y, colour);
        if (x == x2 && y == y2) break;
        // Taken once, so both tests judge the same error; when both pass, the step is diagonal.
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// The corners are drawn twice, which changes nothing because the colour simply overwrites.
void Canvas::Box(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Colour colour) {
    Line(x1, y1, x2, y1, colour);
    Line(x1, y2, x2, y2, colour);
    Line(x1, y1, x1, y2, colour);
    Line(x2, y1, x2, y2, colour);
}

void Canvas::SetPixel(std::int64_t x, std::int64_t y, Colour colour) {
    x -= originX_;
    y -= originY_;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
}

Colour Canvas::Pixel(std::int64_t x, std::int64_t y) const {
    x -= originX_;
    y -= originY_;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return background_;
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Canvas::CopyArea(const Canvas& source, std::int64_t sx, std::int64_t sy, std::int32_t size,
                      std::int64_t x, std::int64_t y, bool flipX, bool flipY) {
    if (size <= 0) return;
    sx -= source.originX_;
    sy -= source.originY_;
    // The source area is refused whole rather than clipped, unlike the target below.
    if (sx < 0 || sy < 0 || sx + size > source.width_ || sy + size > source.height_) return;
    // Only the target rows and columns inside this canvas.
    const std::int64_t tx = x - originX_, ty = y - originY_;
    // c and r count within the area, not the canvas. With size 8 and tx = -3 on a wide canvas, c
    // runs from 3 to 7 and lands in canvas columns 0 to 4.
    const std::int64_t c0 = std::max(std::int64_t{0}, -tx), c1 = std::min<std::int64_t>(size, width_ - tx);
    const std::int64_t r0 = std::max(std::int64_t{0}, -ty), r1 = std::min<std::int64_t>(size, height_ - ty);
    // An area wholly beside or above/below the canvas leaves an empty (or reversed) range.
    if (c0 >= c1 || r0 >= r1) return;
    for (std::int64_t r = r0; r < r1; ++r) {
        // Mirroring uses the full size, not the clipped range, so a partly visible tile still
        // shows the right part of its mirrored picture.
        const std::int64_t sourceRow = sy + (flipY ? size - 1 - r : r);
        const Colour* from = source.pixels_.data() + sourceRow * source.width_ + sx;
        Colour* to = pixels_.data() + (ty + r) * width_ + tx;
        if (flipX) {
            for (std::int64_t c = c0; c < c1; ++c) to[c] = from[size - 1 - c];
        } else {
            std::copy(from + c0, from + c1, to + c0);
        }
    }
}

}  // namespace tessary
