// The canvas widget: exposed rectangles drawn by the core, mouse input in canvas pixels.
#include "gui/widgets/CanvasWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace tessary::widgets {

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every exposed pixel is painted by the core
    setMouseTracking(true);                 // moves arrive with no button held too
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect().intersected(rect());
    if (exposed.isEmpty() || !PaintHandler) return;
    // One buffer for every paint: a drag repaints many times a second.
    Canvas& canvas = Buffer;
    canvas.Reset(exposed.width(), exposed.height(), exposed.x(), exposed.y());
    if (!IsPaintedWhole) canvas.Clear();
    PaintHandler(canvas);
    // The core's 0x00BBGGRR pixels are R, G, B, X bytes in memory: Qt's RGBX8888, no copy.
    const QImage image(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                       canvas.Height(), canvas.Width() * 4, QImage::Format_RGBX8888);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int ratio = WholeDeviceRatio(painter);
    if (ratio <= 1) {
        // One canvas pixel to a device pixel, or a ratio such as 1.5 that no whole number of device
        // pixels matches: the painter scales without smoothing.
        painter.drawImage(exposed.topLeft(), image);
        return;
    }
    // Each canvas pixel becomes ratio × ratio device pixels of its own colour, drawn one to one.
    const int width = canvas.Width() * ratio;
    const int height = canvas.Height() * ratio;
    if (DeviceBuffer.size() != QSize(width, height))
        DeviceBuffer = QImage(width, height, QImage::Format_RGBX8888);
    const std::span<const Colour> pixels = std::as_const(canvas).Pixels();
    for (int y = 0; y < canvas.Height(); ++y) {
        auto* row = reinterpret_cast<Colour*>(DeviceBuffer.scanLine(y * ratio));
        const Colour* source =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width());
        for (int x = 0; x < canvas.Width(); ++x) std::fill_n(row + x * ratio, ratio, source[x]);
        for (int copy = 1; copy < ratio; ++copy)
            std::copy_n(row, width, reinterpret_cast<Colour*>(DeviceBuffer.scanLine(y * ratio + copy)));
    }
    DeviceBuffer.setDevicePixelRatio(ratio);
    painter.drawImage(exposed.topLeft(), DeviceBuffer);
}

int CanvasWidget::WholeDeviceRatio(const QPainter& painter) {
    // The painter's own scale says how many device pixels a widget pixel covers: the screen's
    // ratio on screen, the target's when the widget is rendered into a picture.
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != toDevice.m22()) return 0;
    const double ratio = toDevice.m11();
    const double whole = std::round(ratio);
    return whole >= 1 && std::abs(ratio - whole) < 1e-9 ? static_cast<int>(whole) : 0;
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit MouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends press, release, double-click, release: the press of a double-click has already
    // arrived as MouseDown.
    if (event->button() == Qt::LeftButton) emit DblClick();
}

}  // namespace tessary::widgets
