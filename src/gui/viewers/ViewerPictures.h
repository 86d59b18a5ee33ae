// What the three graphics viewers' pictures share: the background where nothing is drawn and the
// copy of a tile sheet into the rectangle a picture paints.
#pragma once

#include "core/gfx/Canvas.h"

namespace tessary::viewers {

// The background of a viewer's picture where nothing is drawn: the platform's face colour.
inline constexpr Colour PictureBackground = Rgb(240, 240, 240);

// Paints the whole of the target's rectangle in PictureBackground.
inline void PaintPictureBackground(Canvas& target) {
    target.FillRect(target.OriginX(), target.OriginY(), target.OriginX() + target.Width(),
                    target.OriginY() + target.Height(), PictureBackground);
}

// Copies the part of `sheet` (whose origin is (0, 0)) that lies in the target's rectangle, pixel
// for pixel; the target keeps what it had beyond the sheet's edges.
// With a `zoom` above 1, each pixel of the sheet becomes a zoom × zoom square: target pixel (x, y)
// shows sheet pixel (x / zoom, y / zoom).
inline void CopySheetInto(const Canvas& sheet, Canvas& target, int zoom = 1) {
    for (std::int64_t y = target.OriginY(); y < target.OriginY() + target.Height(); ++y) {
        for (std::int64_t x = target.OriginX(); x < target.OriginX() + target.Width(); ++x) {
            const std::int64_t sx = x / zoom, sy = y / zoom;
            if (x >= 0 && y >= 0 && sx < sheet.Width() && sy < sheet.Height())
                target.SetPixel(x, y, sheet.Pixel(sx, sy));
        }
    }
}

// The zooms the tile sheets and object conversions viewers offer.
inline constexpr int ViewerZooms[] = {1, 2, 4};

}  // namespace tessary::viewers
