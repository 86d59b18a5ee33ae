// Icons drawn at 1×, 2× and 3×.
#include "gui/widgets/PixelIcon.h"

#include <QPainter>
#include <QPixmap>

namespace tessary::widgets {

QIcon PixelIcon(QSize size, const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int ratio : {1, 2, 3}) {
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // The pixmap's ratio scales the painting: a pixel of the design covers ratio × ratio.
        painter.setRenderHint(QPainter::Antialiasing, false);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace tessary::widgets
