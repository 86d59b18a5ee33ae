// The editor's view of the level: the canvas (pbxDisplay) inside its viewport (pbxScroller) with
// the two scroll bars, the zoom, scrolling by wheel and touchpad, zooming around a point, and the
// pointer's place. It paints through a handler and knows nothing of items or selections.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "core/defs/Definitions.h"
#include "core/gfx/Canvas.h"
#include "core/view/LevelView.h"
#include "core/view/SpritePictures.h"

class QScrollBar;
class QWheelEvent;

namespace tessary::widgets {
class CanvasWidget;
}

namespace tessary::editor {

class LevelViewWidget : public QWidget {
    Q_OBJECT
public:
    // The view is 512 units square.
    static constexpr int ViewUnits = 512;

    explicit LevelViewWidget(QWidget* parent = nullptr);

    widgets::CanvasWidget* Canvas() const { return pbxDisplay; }
    QWidget* Scroller() const { return pbxScroller; }
    QScrollBar* HorizontalBar() const { return hscScroller; }
    QScrollBar* VerticalBar() const { return vscScroller; }
    // Draws a rectangle of the view (the exposed part of the canvas).
    void SetPaintHandler(std::function<void(tessary::Canvas&)> handler);

    // The zoom: 1, 2, 4, 8 or 16 from the menus; other factors can be set from code (0 or less
    // gives no cells). Setting it sizes and places the canvas and repaints; ZoomChanged follows.
    std::int16_t Zoom() const { return CurrentZoom; }
    void SetZoom(std::int16_t zoom);
    // Sets the zoom keeping the cell under `anchor` (pbxScroller pixels) where it is on screen as far
    // as the scroll bars allow.
    void ZoomAround(std::int16_t zoom, const QPoint& anchor);
    // The pointer when it is over the viewport (while the window shows), else the viewport's middle:
    // where the menus' zoom steps zoom around.
    QPoint ZoomAnchor() const;

    // Places the canvas at the scroll position (in units, times the zoom), 512 units square.
    void PlaceCanvas();
    // Scrolls by (dx, dy) screen pixels; parts of a cell carry over to the next call.
    void ScrollBy(double dx, double dy);
    // Scrolls so that `pixels` (canvas pixels) show, centred on each axis where they lie outside the
    // visible area; a rectangle larger than the area that already shows stays put.
    void ScrollToShow(const PixelRect& pixels);
    // Forgets the parts of a cell that scrolling carried over (a new level).
    void ResetScrollRest();
    // Back to the top-left corner.
    void ScrollHome();
    // The canvas pixels the viewport shows.
    QRect VisibleRect() const;
    // Repaints the canvas pixels of `pixels`.
    void RepaintPixels(const PixelRect& pixels);
    void Repaint();

    // The sprite types' pictures the view draws sprites with at 8x and 16x (the view state's
    // SpritePictures), read from the definitions' "pic" files; read again, and the view repainted,
    // whenever the definitions change.
    const SpritePictureSet& SpritePictures() const { return Pictures; }
    void LoadSpritePictures(const Definitions& defs);

    // The cell under the mouse cursor while it is over the viewport of the shown view.
    std::optional<std::pair<std::int32_t, std::int32_t>> CursorCell() const;
    // The cell of a canvas pixel.
    std::pair<std::int32_t, std::int32_t> CellAt(const QPoint& pixel) const;
    // The cell in the middle of the viewport.
    std::pair<std::int32_t, std::int32_t> MiddleCell() const;
    // The pointer in canvas pixels while it is over the canvas part of the viewport (the last place
    // mouse moves and wheel turns reported).
    std::optional<QPoint> PointerPixel() const;

    // Middle-button panning: the cell grabbed stays under the pointer (global pixels).
    void BeginPan(const QPointF& global);
    void PanTo(const QPointF& global);
    void EndPan();

    // Ctrl+wheel zoom steps, given by the window (which asks the 16x question); `anchor` in
    // pbxScroller pixels.
    std::function<void(const QPoint&anchor)> ZoomInStep, ZoomOutStep;
    // The middle button's press, moves and release over the canvas or the viewport's free part, in
    // global pixels; returns whether the event was used up.
    std::function<bool(QEvent::Type type, Qt::MouseButton button, const QPointF& global)> MiddleButton;

signals:
    void ZoomChanged(std::int16_t zoom);
    // The pointer moved, left, or the view scrolled under it.
    void PointerChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* pbxScroller = nullptr;
    widgets::CanvasWidget* pbxDisplay = nullptr;
    QScrollBar* vscScroller = nullptr;
    QScrollBar* hscScroller = nullptr;

    SpritePictureSet Pictures;
    std::int16_t CurrentZoom = 4;
    std::optional<QPoint> PointerAt;          // the pointer in pbxScroller pixels while it is over the view
    double ScrollRestX = 0, ScrollRestY = 0;  // screen pixels short of a whole cell
    int ZoomWheelRest = 0;                    // Ctrl+wheel eighths of a degree short of a step
    QPointF PanStart;                         // global pixels
    QPoint PanStartValues;

    void Wheel(QWidget* widget, QWheelEvent* wheel);
};

}  // namespace tessary::editor
