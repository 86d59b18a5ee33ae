// A pixel buffer of the core that stands for one rectangle of a larger drawing surface: the level
// view, a tile sheet, a viewer's picture. Every operation takes surface coordinates and is clipped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/defs/Palette16.h"

namespace tessary {

// The rectangle [OriginX, OriginX + Width) × [OriginY, OriginY + Height) of a surface, as 0x00BBGGRR
// pixels row by row from the top. Coordinates are 64-bit so that positions computed from 16-bit
// level fields at any zoom never overflow; whatever falls outside the rectangle is not drawn.
class Canvas {
public:
    Canvas() = default;
    // Throws std::invalid_argument for a negative size.
    Canvas(std::int32_t width, std::int32_t height, std::int64_t originX = 0, std::int64_t originY = 0,
           Colour background = ViewBackgroundColour);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int64_t OriginX() const { return originX_; }
    std::int64_t OriginY() const { return originY_; }
    Colour Background() const { return background_; }

    // Paints every pixel in the background colour.
    void Clear();
    // Makes the canvas stand for another rectangle of the same surface, reusing its memory: the
    // pixels hold no defined picture until drawn (Clear first). For a window that repaints often.
    // Throws std::invalid_argument for a negative size.
    void Reset(std::int32_t width, std::int32_t height, std::int64_t originX, std::int64_t originY);
    // Every pixel (px, py) with left <= px < right and top <= py < bottom; nothing when right <= left
    // or bottom <= top.
    void FillRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                  Colour colour);
    // A one-pixel line joining the two points, both end points included.
    void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Colour colour);
    // A one-pixel unfilled rectangle outline with corners (x1, y1) and (x2, y2), corners included.
    void Box(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Colour colour);
    void SetPixel(std::int64_t x, std::int64_t y, Colour colour);
    // The pixel at surface position (x, y); the background colour outside the rectangle.
    Colour Pixel(std::int64_t x, std::int64_t y) const;

    // Copies the size × size area of `source` whose top-left corner is the source's surface position
    // (sx, sy) opaquely to (x, y): with flipX source column 0 lands at x + size - 1, with flipY
    // source row 0 lands at y + size - 1. An area that does not lie wholly inside the source's
    // rectangle copies nothing: the target keeps what it had.
    void CopyArea(const Canvas& source, std::int64_t sx, std::int64_t sy, std::int32_t size, std::int64_t x,
                  std::int64_t y, bool flipX = false, bool flipY = false);

    std::span<const Colour> Pixels() const { return pixels_; }
    std::span<Colour> Pixels() { return pixels_; }

    bool operator==(const Canvas&) const = default;

private:
    std::int32_t width_ = 0, height_ = 0;
    std::int64_t originX_ = 0, originY_ = 0;
    Colour background_ = ViewBackgroundColour;
    std::vector<Colour> pixels_;
};

}  // namespace tessary
