/*
 * Reads files whole, compares file names, formats checksums and handles window placement and the
 * wait cursor for the patch dialogs. Read failures leave as FileReadError with a reason to show,
 * while a failed file comparison falls back to comparing names. The functions share no state; only
 * the cursor guard touches something application-wide.
 */
#include "gui/dialogs/PatchFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <system_error>

#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

std::vector<std::uint8_t> ReadWholeFile(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isDir()) throw FileReadError("it is a folder");
    if (!file.open(QIODevice::ReadOnly)) throw FileReadError(file.errorString().toStdString());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
    const qint64 read = file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // A short read is an error too, so a caller never gets a buffer padded with zeros.
    if (read != static_cast<qint64>(bytes.size())) throw FileReadError(file.errorString().toStdString());
    return bytes;
}

QString CrcText(std::uint32_t crc) {
    return QString("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

bool IsSameFile(const QString& a, const QString& b) {
    std::error_code error;
    if (std::filesystem::equivalent(ToPath(a), ToPath(b), error)) return true;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

void PlaceFirst(QWidget& window) {
    const QWidget* over = window.parentWidget();
    if (const QScreen* screen = over != nullptr ? over->screen() : window.screen()) {
        const int room = screen->availableGeometry().width() * 3 / 4;
        const int wish = 80 * window.fontMetrics().averageCharWidth();
        // Only ever widens, up to three quarters of the screen, and comes before centring, which
        // depends on the final size.
        window.resize(std::max(window.width(), std::min(wish, room)), window.height());
    }
    widgets::CentreOver(window, over);
}

BusyCursor::BusyCursor() {
    // Qt stacks override cursors, so guards may nest; each must be undone exactly once, hence no
    // copying.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

}  // namespace tessary::dialogs
