// The level view's drawing methods and the whole-view repaint.
#include "core/view/LevelView.h"

#include <algorithm>
#include <limits>

#include "core/gfx/BlockDrawing.h"
#include "core/level/AreaRecords.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// Items beyond this position on either axis are not drawn (512 itself is).
constexpr std::int16_t LastDrawnPosition = 512;

// Level coordinate u begins at pixel u × Z + 4. Positions and sizes are 16-bit, so at 16× a position
// plus a size overflows 16 bits; everything is computed in 64 bits and clipped by the canvas.
std::int64_t ToPixel(std::int64_t u, std::int64_t zoom) {
    return u * zoom + 4;
}

bool IsPastTheView(std::int16_t x, std::int16_t y) {
    return x > LastDrawnPosition || y > LastDrawnPosition;
}

// Whether the half-open pixel rectangle [left, right) × [top, bottom) misses the canvas.
bool MissesCanvas(const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom) {
    return right <= canvas.OriginX() || left >= canvas.OriginX() + canvas.Width() ||
           bottom <= canvas.OriginY() || top >= canvas.OriginY() + canvas.Height();
}

// The 1-based item number that a selected list line stands for, or 0 when the line lies outside
// a list of `count` lines.
std::int16_t SelectedItem(std::int32_t line, std::int16_t count) {
    if (line < 0 || line >= count) return 0;
    return static_cast<std::int16_t>(line + 1);
}

// Calls `draw` once for each item of a selection (the selected line and the further lines), in
// ascending order; lines outside the list are skipped.
template <typename Draw>
void ForEachSelected(std::int32_t line, const std::vector<std::int32_t>& lines, std::int16_t count,
                     Draw draw) {
    if (lines.empty()) {
        const std::int16_t selected = SelectedItem(line, count);
        if (selected != 0) draw(selected);
        return;
    }
    std::vector<std::int32_t> all = lines;
    all.push_back(line);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const std::int32_t each : all) {
        const std::int16_t selected = SelectedItem(each, count);
        if (selected != 0) draw(selected);
    }
}

// Item number ObjNum (1-based, LevelObjects[ObjNum - 1]), or nullptr for a number the level lacks.
const LevelObject* FindObject(const Level& level, std::int16_t ObjNum) {
    if (ObjNum < 1 || static_cast<std::size_t>(ObjNum) > level.LevelObjects.size()) return nullptr;
    return &level.LevelObjects[static_cast<std::size_t>(ObjNum - 1)];
}

const LevelSprite* FindSprite(const Level& level, std::int16_t ObjNum) {
    if (ObjNum < 1 || static_cast<std::size_t>(ObjNum) > level.LevelSprites.size()) return nullptr;
    return &level.LevelSprites[static_cast<std::size_t>(ObjNum - 1)];
}

}  // namespace

std::int16_t HitTest(const Level& level, const ViewState& view, double px, double py) {
    constexpr double FirstLivePixel = 5.0;
    constexpr std::int16_t NeverHit = std::numeric_limits<std::int16_t>::max();
    if (px < FirstLivePixel || py < FirstLivePixel) return 0;
    const std::int64_t z = view.ZoomLevel;
    const auto contains = [&](std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
        return static_cast<double>(ToPixel(x, z)) <= px &&
               px <= static_cast<double>(ToPixel(x + width, z) - 1) &&
               static_cast<double>(ToPixel(y, z)) <= py &&
               py <= static_cast<double>(ToPixel(y + height, z) - 1);
    };
    if (view.CurrentEditor == ItemKind::Sprite) {
        for (std::int32_t i = 1; i <= std::ssize(level.LevelSprites); ++i) {
            const LevelSprite* sprite = FindSprite(level, static_cast<std::int16_t>(i));
            if (sprite == nullptr) break;
            if (sprite->X == NeverHit || sprite->Y == NeverHit) continue;
            if (contains(sprite->X, sprite->Y, 1, 1)) return static_cast<std::int16_t>(i);
        }
    } else {
        for (std::int32_t i = 1; i <= std::ssize(level.LevelObjects); ++i) {
            const LevelObject* object = FindObject(level, static_cast<std::int16_t>(i));
            if (object == nullptr) break;
            if (object->X == NeverHit || object->Y == NeverHit) continue;
            if (contains(object->X, object->Y, object->Width, object->Height))
                return static_cast<std::int16_t>(i);
        }
    }
    return 0;
}

std::int64_t PointerCell(double p, std::int16_t zoom) {
    if (zoom <= 0) return 0;
    const double pixel = RoundHalfEven(p - 4.0);
    if (!std::isfinite(pixel) || std::fabs(pixel) > 1e15) return 0;
    return static_cast<std::int64_t>(pixel) / zoom;
}

PixelRect ItemPixels(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                     const ViewState& view) {
    const std::int64_t z = view.ZoomLevel;
    // The frame reaches one pixel beyond the item on every side.
    const std::int64_t left = std::min(ToPixel(x, z), ToPixel(std::int64_t{x} + width, z)) - 1;
    const std::int64_t top = std::min(ToPixel(y, z), ToPixel(std::int64_t{y} + height, z)) - 1;
    const std::int64_t right = std::max(ToPixel(x, z), ToPixel(std::int64_t{x} + width, z)) + 1;
    const std::int64_t bottom = std::max(ToPixel(y, z), ToPixel(std::int64_t{y} + height, z)) + 1;
    return {left, top, right, bottom};
}

std::int64_t AreaPixelToView(std::int64_t p, std::int16_t zoom) {
    const std::int64_t scaled = p * zoom;
    const std::int64_t whole = scaled / PixelsPerUnit;
    return (scaled % PixelsPerUnit < 0 ? whole - 1 : whole) + 4;
}

std::int64_t PointerAreaPixel(double p, std::int16_t zoom) {
    if (zoom <= 0) return 0;
    const double pixel = RoundHalfEven(p - 4.0);
    if (!std::isfinite(pixel) || std::fabs(pixel) > 1e15) return 0;
    // The first level pixel p with floor(p × zoom / 16) at this view pixel: a division rounding up.
    const std::int64_t scaled = static_cast<std::int64_t>(pixel) * PixelsPerUnit;
    return scaled >= 0 ? (scaled + zoom - 1) / zoom : -((-scaled) / zoom);
}

PixelRect AreaItemPixels(const Level&, const ViewState&, ItemKind, std::int16_t) {
    return {};
}

Handle HandleAt(const Level&, const ViewState&, ItemKind, std::int16_t, double, double) {
    return Handle::None;
}

PixelRect HandlePixels(const Level&, const ViewState&, ItemKind, std::int16_t, Handle) {
    return {};
}

std::int64_t ViewSize(const ViewState& view) {
    return std::int64_t{512} * view.ZoomLevel;
}

void LevelPainter::DrawObjectGFX(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                                 Colour colour) {
    if (IsPastTheView(x, y)) return;
    const std::int64_t zoom = view_.ZoomLevel;
    const std::int64_t s = view_.DisplayLines ? 1 : 0;
    const std::int64_t left = ToPixel(x, zoom);
    const std::int64_t top = ToPixel(y, zoom);
    const std::int64_t right = ToPixel(std::int64_t{x} + width, zoom) - s;
    const std::int64_t bottom = ToPixel(std::int64_t{y} + height, zoom) - s;
    canvas_.FillRect(left, top, right, bottom, colour);
}

void LevelPainter::DrawObject(std::int16_t ObjNum, bool OverrideColour, Colour colour) {
    const LevelObject* object = FindObject(level_, ObjNum);
    if (object == nullptr) return;
    DrawObjectGFX(object->X, object->Y, object->Width, object->Height,
                  OverrideColour ? colour : object->Colour);
}

void LevelPainter::DrawSprite(std::int16_t ObjNum, bool OverrideColour, Colour colour) {
    const LevelSprite* sprite = FindSprite(level_, ObjNum);
    if (sprite == nullptr) return;
    DrawObjectGFX(sprite->X, sprite->Y, 1, 1, OverrideColour ? colour : sprite->Colour);
}

void LevelPainter::DrawObjectTile(std::int16_t ObjNum) {
    const LevelObject* object = FindObject(level_, ObjNum);
    if (object == nullptr || IsPastTheView(object->X, object->Y)) return;
    const std::int64_t zoom = view_.ZoomLevel;
    const std::int64_t left = ToPixel(object->X, zoom);
    const std::int64_t top = ToPixel(object->Y, zoom);
    // Blocks are 16 pixels square whatever the zoom; an object whose blocks all miss the canvas
    // is skipped here, so that a window onto the view costs only what reaches it.
    constexpr std::int64_t BlockSize = 16;
    if (object->Width <= 0 || object->Height <= 0 ||
        MissesCanvas(canvas_, left, top, left + BlockSize * object->Width,
                     top + BlockSize * object->Height)) {
        return;
    }
    DrawObjectGraphics(gfx_, object->Tile1, left, top, object->Width, object->Height, object->Tile2 == 0,
                       canvas_);
}

void LevelPainter::DrawSelObject(std::int16_t ObjNum) {
    const LevelObject* object = FindObject(level_, ObjNum);
    if (object == nullptr) return;
    const std::int64_t zoom = view_.ZoomLevel;
    const std::int64_t l = ToPixel(object->X, zoom) - 1;
    const std::int64_t t = ToPixel(object->Y, zoom) - 1;
    const std::int64_t r = ToPixel(std::int64_t{object->X} + object->Width, zoom);
    const std::int64_t b = ToPixel(std::int64_t{object->Y} + object->Height, zoom);
    canvas_.Line(l, t, r, t, SelectionColour);
    canvas_.Line(l, t, l, b, SelectionColour);
    canvas_.Line(r, t, r, b, SelectionColour);
    canvas_.Line(l, b, r, b, SelectionColour);
}

void LevelPainter::DrawSelSprite(std::int16_t ObjNum) {
    const LevelSprite* sprite = FindSprite(level_, ObjNum);
    if (sprite == nullptr || IsPastTheView(sprite->X, sprite->Y)) return;
    const std::int64_t zoom = view_.ZoomLevel;
    canvas_.Box(ToPixel(sprite->X, zoom) - 1, ToPixel(sprite->Y, zoom) - 1,
                ToPixel(std::int64_t{sprite->X} + 1, zoom), ToPixel(std::int64_t{sprite->Y} + 1, zoom),
                SelectionColour);
}

void RedrawLevel(const Level& level, const Graphics& gfx, const ViewState& view, Canvas& canvas) {
    LevelPainter painter(level, gfx, view, canvas);
    canvas.Clear();
    const bool withBlocks = view.ZoomLevel == 16;
    for (std::int32_t item = 1; item <= std::ssize(level.LevelObjects); ++item) {
        const auto number = static_cast<std::int16_t>(item);
        if (withBlocks) {
            painter.DrawObjectTile(number);
        } else {
            painter.DrawObject(number, false, 0);
        }
    }
    if (view.CurrentEditor == ItemKind::Object) {
        ForEachSelected(view.SelectedObjectLine, view.SelectedObjectLines,
                        static_cast<std::int16_t>(level.LevelObjects.size()),
                        [&](std::int16_t number) { painter.DrawSelObject(number); });
    }
    for (std::int32_t item = 1; item <= std::ssize(level.LevelSprites); ++item) {
        painter.DrawSprite(static_cast<std::int16_t>(item), false, 0);
    }
    if (view.CurrentEditor == ItemKind::Sprite) {
        ForEachSelected(view.SelectedSpriteLine, view.SelectedSpriteLines,
                        static_cast<std::int16_t>(level.LevelSprites.size()),
                        [&](std::int16_t number) { painter.DrawSelSprite(number); });
    }
}

}  // namespace tessary
