// Draws the program's icon, a square of the level view with ground, blocks and a selected sprite,
// at every size the desktop's icon theme folders take, into <folder>/<size>x<size>/tessary.png.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <cstdio>

namespace {

constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr double DesignSize = 64.0;  // the drawing's own units, scaled to each size

QImage DrawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, size > 16);
    painter.scale(size / DesignSize, size / DesignSize);

    // The view's backdrop, rounded at the larger sizes.
    QPainterPath backdrop;
    backdrop.addRoundedRect(QRectF(2, 2, 60, 60), size > 16 ? 8 : 0, size > 16 ? 8 : 0);
    painter.setClipPath(backdrop);
    painter.fillRect(QRectF(0, 0, DesignSize, DesignSize), QColor(40, 56, 120));

    painter.fillRect(QRectF(0, 46, 64, 18), QColor(0, 200, 0));     // ground
    painter.fillRect(QRectF(8, 26, 16, 16), QColor(40, 110, 255));  // a block
    painter.fillRect(QRectF(34, 10, 16, 32), QColor(255, 220, 0));  // a pillar
    painter.fillRect(QRectF(12, 8, 10, 10), QColor(255, 0, 255));   // a sprite...
    QPen frame(QColor(255, 40, 40));
    frame.setWidthF(3);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.drawRect(QRectF(9.5, 5.5, 15, 15));  // ...in its selection frame
    painter.setClipping(false);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Painting needs no display: the offscreen platform serves where there is none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessary-icongen FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const int size : IconSizes) {
        const QString folder = QString("%1x%1").arg(size);
        const QString path = root.filePath(folder + "/tessary.png");
        if (!root.mkpath(folder) || !DrawIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "tessary-icongen: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
