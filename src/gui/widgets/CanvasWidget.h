// A drawing canvas on Qt whose paint handling asks its owner to draw the exposed rectangle into a
// core Canvas, then shows those pixels unsmoothed at the screen's full resolution (each canvas
// pixel as a square of device pixels); mouse events arrive in canvas pixels.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "core/gfx/Canvas.h"

class QPainter;

namespace tessary::widgets {

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr);

    // Draws the canvas's rectangle (in widget pixels, which are the canvas's pixels and
    // device-independent) with the core's drawing code; called for every exposed rectangle, never
    // for more than is exposed. At a device pixel ratio of 2 each canvas pixel shows as 2 × 2
    // device pixels of its colour, with no smoothing.
    // The canvas comes cleared to its background, unless IsPaintedWhole says that the handler
    // paints every pixel itself (the level view, which clears first).
    std::function<void(Canvas&)> PaintHandler;
    bool IsPaintedWhole = false;

signals:
    // Positions in canvas pixels (device-independent), buttons as Qt gives them.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, double x, double y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    // A double-click of the left button; those of the other buttons raise nothing.
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Canvas Buffer;        // the pixels of the last paint, reused by the next
    QImage DeviceBuffer;  // the same in device pixels, where a widget pixel covers several
    // The whole number of device pixels a widget pixel covers in `painter`'s target; 0 when that
    // is no whole number (a ratio of 1.5).
    static int WholeDeviceRatio(const QPainter& painter);
};

}  // namespace tessary::widgets
