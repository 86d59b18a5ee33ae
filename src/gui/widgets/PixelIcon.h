// Icons drawn in code from whole pixels, crisp at every scale: one pixmap each for device pixel
// ratios 1, 2 and 3, the drawing scaled by whole numbers.
#pragma once

#include <QIcon>
#include <QSize>
#include <functional>

class QPainter;

namespace tessary::widgets {

// An icon of `size` device-independent pixels whose picture `draw` paints in those pixels (whole
// coordinates, no smoothing) onto a transparent pixmap; QIcon picks the pixmap of the screen's ratio.
QIcon PixelIcon(QSize size, const std::function<void(QPainter&)>& draw);

}  // namespace tessary::widgets
