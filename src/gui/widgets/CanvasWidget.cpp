// The canvas widget: exposed rectangles drawn by the core, mouse input in canvas pixels.
#include "gui/widgets/CanvasWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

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
    painter.drawImage(exposed.topLeft(), image);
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
