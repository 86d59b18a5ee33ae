// The level view's drawing methods and the whole-view repaint.
#include "view/LevelView.h"

namespace tessary {

// Sizes the view at 512 pixels per zoom step, so zoom 4 gives 2048, and the repaint clears the
// canvas it is handed; the 64-bit constant keeps the product from being computed in a narrower
// type.
std::int64_t ViewSize(const ViewState& view) {
    return std::int64_t{512} * view.ZoomLevel;
}

void LevelPainter::DrawObjectGFX(std::int16_t, std::int16_t, std::int16_t, std::int16_t, Colour) {}
void LevelPainter::DrawObject(std::int16_t, bool, Colour) {}
void LevelPainter::DrawSprite(std::int16_t, bool, Colour) {}
void LevelPainter::DrawObjectTile(std::int16_t) {}
void LevelPainter::DrawSelObject(std::int16_t) {}
void LevelPainter::DrawSelSprite(std::int16_t) {}

void RedrawLevel(const Level&, const Graphics&, const ViewState&, Canvas& canvas) {
    canvas.Clear();
}

}  // namespace tessary
