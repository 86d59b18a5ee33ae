// The editor's view: the canvas in its viewport, the scroll bars, zoom, wheel scrolling and panning.
#include "gui/editor/LevelViewWidget.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/editor/SpritePictureFiles.h"
#include "gui/widgets/CanvasWidget.h"

namespace tessary::editor {

namespace {

// One wheel notch (120 eighths of a degree) scrolls the system's number of lines of this many
// screen pixels, whatever the zoom.
constexpr int WheelNotch = 120;
constexpr int WheelLinePixels = 16;
// Unit u of the view begins at pixel u × zoom + 4.
constexpr int ViewBorder = 4;

// Floor division for the negative pixels left of or above the view.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Adds `units` to a scroll bar, which stops at its ends.
void ScrollBarBy(QScrollBar* bar, std::int64_t units) {
    if (units == 0) return;
    const std::int64_t value = std::clamp<std::int64_t>(bar->value() + units, bar->minimum(), bar->maximum());
    bar->setValue(static_cast<int>(value));
}

void SetBar(QScrollBar* bar, std::int64_t value) {
    bar->setValue(static_cast<int>(std::clamp<std::int64_t>(value, bar->minimum(), bar->maximum())));
}

}  // namespace

LevelViewWidget::LevelViewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("ViewArea");
    pbxScroller = new QWidget(this);  // clips the canvas, which it holds at a negative offset
    pbxScroller->setObjectName("pbxScroller");
    pbxDisplay = new widgets::CanvasWidget(pbxScroller);
    pbxDisplay->setObjectName("pbxDisplay");
    pbxDisplay->resize(ViewUnits * CurrentZoom, ViewUnits * CurrentZoom);
    pbxDisplay->IsPaintedWhole = true;  // RedrawLevel clears the canvas first
    // A click gives the view the keyboard, so that the arrow keys nudge the selected item.
    pbxDisplay->setFocusPolicy(Qt::StrongFocus);
    pbxDisplay->setContextMenuPolicy(Qt::CustomContextMenu);

    const auto makeScrollBar = [this](Qt::Orientation orientation, const char* name) {
        auto* bar = new QScrollBar(orientation, this);
        bar->setObjectName(QString::fromUtf8(name));
        bar->setRange(0, ViewUnits);
        bar->setSingleStep(2);
        bar->setPageStep(4);
        // valueChanged comes for the user's scrolling and for setValue from code alike.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            PlaceCanvas();
            emit PointerChanged();
        });
        return bar;
    };
    vscScroller = makeScrollBar(Qt::Vertical, "vscScroller");
    hscScroller = makeScrollBar(Qt::Horizontal, "hscScroller");

    // The view takes every pixel: the viewport beside the vertical scroll bar and above the
    // horizontal one, the corner between them left empty.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pbxScroller, 0, 0);
    layout->addWidget(vscScroller, 0, 1);
    layout->addWidget(hscScroller, 1, 0);
    pbxScroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The view tells where the pointer is even over the part of the scroller the canvas leaves free.
    pbxScroller->setMouseTracking(true);
    pbxScroller->installEventFilter(this);
    pbxDisplay->installEventFilter(this);
}

void LevelViewWidget::SetPaintHandler(std::function<void(tessary::Canvas&)> handler) {
    pbxDisplay->PaintHandler = std::move(handler);
}

void LevelViewWidget::SetZoom(std::int16_t zoom) {
    CurrentZoom = zoom;
    PlaceCanvas();
    Repaint();
    emit ZoomChanged(zoom);
}

void LevelViewWidget::PlaceCanvas() {
    pbxDisplay->move(-(hscScroller->value() * CurrentZoom), -(vscScroller->value() * CurrentZoom));
    const int viewSize = ViewUnits * CurrentZoom;
    if (viewSize >= 0 && pbxDisplay->size() != QSize(viewSize, viewSize))
        pbxDisplay->resize(viewSize, viewSize);
}

void LevelViewWidget::ZoomAround(std::int16_t zoom, const QPoint& anchor) {
    const std::int16_t oldZoom = CurrentZoom;
    if (zoom == oldZoom || zoom <= 0 || oldZoom <= 0) {
        SetZoom(zoom);
        return;
    }
    // The cell under the anchor now, and the scroll values that put it under the anchor at the
    // new zoom: the view scrolls in whole cells, so the anchor's offset into the scroller, less
    // the view's border in front of unit 0, gives the cells in front of it.
    const QPoint pixel = pbxDisplay->mapFrom(pbxScroller, anchor);
    const std::int64_t cellX = PointerCell(pixel.x(), oldZoom);
    const std::int64_t cellY = PointerCell(pixel.y(), oldZoom);
    ResetScrollRest();
    SetZoom(zoom);
    const auto place = [zoom](QScrollBar* bar, std::int64_t cell, int offset) {
        SetBar(bar, cell - FloorDiv(std::int64_t{offset} - ViewBorder, zoom));
    };
    place(hscScroller, cellX, anchor.x());
    place(vscScroller, cellY, anchor.y());
    emit PointerChanged();
}

QPoint LevelViewWidget::ZoomAnchor() const {
    const QPoint pointer = pbxScroller->mapFromGlobal(QCursor::pos());
    if (window()->isVisible() && pbxScroller->rect().contains(pointer)) return pointer;
    return pbxScroller->rect().center();
}

void LevelViewWidget::ScrollBy(double dx, double dy) {
    if (CurrentZoom <= 0) return;
    const auto step = [this](QScrollBar* bar, double& rest, double pixels) {
        rest += pixels;
        const auto units = static_cast<std::int64_t>(rest / CurrentZoom);  // toward zero
        rest -= static_cast<double>(units) * CurrentZoom;
        ScrollBarBy(bar, units);
    };
    step(hscScroller, ScrollRestX, dx);
    step(vscScroller, ScrollRestY, dy);
}

void LevelViewWidget::ScrollToShow(const PixelRect& pixels) {
    if (CurrentZoom <= 0) return;
    const auto show = [this](QScrollBar* bar, std::int64_t low, std::int64_t high, int room) {
        const std::int64_t first = std::int64_t{bar->value()} * CurrentZoom;
        const std::int64_t last = first + room;
        const bool isInside = low >= first && high <= last;
        const bool isOutside = high <= first || low >= last;
        if (isInside || (!isOutside && high - low > room)) return;
        SetBar(bar, FloorDiv((low + high) / 2 - room / 2, CurrentZoom));
    };
    show(hscScroller, pixels.Left, pixels.Right, pbxScroller->width());
    show(vscScroller, pixels.Top, pixels.Bottom, pbxScroller->height());
}

void LevelViewWidget::ResetScrollRest() {
    ScrollRestX = ScrollRestY = 0;
}

void LevelViewWidget::ScrollHome() {
    vscScroller->setValue(0);
    hscScroller->setValue(0);
}

QRect LevelViewWidget::VisibleRect() const {
    return {hscScroller->value() * CurrentZoom, vscScroller->value() * CurrentZoom, pbxScroller->width(),
            pbxScroller->height()};
}

void LevelViewWidget::RepaintPixels(const PixelRect& r) {
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -1, std::numeric_limits<int>::max() / 2));
    };
    pbxDisplay->update(QRect(QPoint(clamp(r.Left), clamp(r.Top)), QPoint(clamp(r.Right), clamp(r.Bottom))));
}

void LevelViewWidget::Repaint() {
    // Only what is visible gets repainted, by the paint handling, from the model as it is then.
    pbxDisplay->update();
}

std::pair<std::int32_t, std::int32_t> LevelViewWidget::CellAt(const QPoint& pixel) const {
    return {static_cast<std::int32_t>(PointerCell(pixel.x(), CurrentZoom)),
            static_cast<std::int32_t>(PointerCell(pixel.y(), CurrentZoom))};
}

std::optional<std::pair<std::int32_t, std::int32_t>> LevelViewWidget::CursorCell() const {
    if (CurrentZoom <= 0) return std::nullopt;
    const QPoint global = QCursor::pos();
    if (!window()->isVisible() || !pbxScroller->rect().contains(pbxScroller->mapFromGlobal(global)))
        return std::nullopt;
    return CellAt(pbxDisplay->mapFromGlobal(global));
}

std::pair<std::int32_t, std::int32_t> LevelViewWidget::MiddleCell() const {
    if (CurrentZoom <= 0) return {0, 0};
    return CellAt(pbxDisplay->mapFrom(pbxScroller, pbxScroller->rect().center()));
}

std::optional<QPoint> LevelViewWidget::PointerPixel() const {
    if (!PointerAt || CurrentZoom <= 0 || !pbxScroller->rect().contains(*PointerAt)) return std::nullopt;
    const QPoint pixel = pbxDisplay->mapFrom(pbxScroller, *PointerAt);
    if (!pbxDisplay->rect().contains(pixel)) return std::nullopt;
    return pixel;
}

void LevelViewWidget::BeginPan(const QPointF& global) {
    PanStart = global;
    PanStartValues = QPoint(hscScroller->value(), vscScroller->value());
    pbxScroller->setCursor(Qt::ClosedHandCursor);
}

void LevelViewWidget::PanTo(const QPointF& global) {
    if (CurrentZoom <= 0) return;
    // The view follows the pointer: the cell grabbed stays under it.
    const QPointF moved = global - PanStart;
    const auto units = [this](double pixels) {
        return static_cast<std::int64_t>(std::lround(pixels / CurrentZoom));
    };
    hscScroller->setValue(PanStartValues.x());
    vscScroller->setValue(PanStartValues.y());
    ScrollBarBy(hscScroller, -units(moved.x()));
    ScrollBarBy(vscScroller, -units(moved.y()));
}

void LevelViewWidget::EndPan() {
    pbxScroller->unsetCursor();
}

void LevelViewWidget::Wheel(QWidget* widget, QWheelEvent* wheel) {
    const QPoint anchor = widget->mapTo(pbxScroller, wheel->position().toPoint());
    PointerAt = anchor;
    if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
        const QPoint angle = wheel->angleDelta();
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        // A turn the other way starts afresh rather than paying off the rest first.
        if ((delta > 0) != (ZoomWheelRest > 0)) ZoomWheelRest = 0;
        ZoomWheelRest += delta;
        for (; ZoomWheelRest >= WheelNotch; ZoomWheelRest -= WheelNotch)
            if (ZoomInStep) ZoomInStep(anchor);
        for (; ZoomWheelRest <= -WheelNotch; ZoomWheelRest += WheelNotch)
            if (ZoomOutStep) ZoomOutStep(anchor);
    } else {
        // Touchpads give exact pixels; wheels give notches. Up and left are positive.
        QPointF pixels = wheel->pixelDelta();
        if (pixels.isNull()) {
            const double lines = QApplication::wheelScrollLines();
            pixels = QPointF(wheel->angleDelta()) / WheelNotch * lines * WheelLinePixels;
        }
        // Shift turns a vertical wheel into a horizontal one.
        if ((wheel->modifiers() & Qt::ShiftModifier) != 0 && qFuzzyIsNull(pixels.x()))
            pixels = QPointF(pixels.y(), 0);
        ScrollBy(-pixels.x(), -pixels.y());
    }
    emit PointerChanged();
    wheel->accept();
}

bool LevelViewWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != pbxDisplay && watched != pbxScroller) return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Wheel:
            Wheel(widget, static_cast<QWheelEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton || !MiddleButton) return false;
            return MiddleButton(event->type(), mouse->button(), mouse->globalPosition());
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            PointerAt = widget->mapTo(pbxScroller, mouse->position().toPoint());
            const bool isUsed =
                MiddleButton && MiddleButton(event->type(), Qt::NoButton, mouse->globalPosition());
            emit PointerChanged();
            return isUsed;
        }
        case QEvent::Leave:
            // Going from the canvas to the free part of the scroller, the next move there tells.
            PointerAt.reset();
            emit PointerChanged();
            return false;
        default:
            return false;
    }
}

void LevelViewWidget::LoadSpritePictures(const Definitions& defs) {
    Pictures = editor::LoadSpritePictures(defs);
    Repaint();
}

}  // namespace tessary::editor
