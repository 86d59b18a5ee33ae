/*
 * Converts file names both ways through QFile's byte encoding.
 */
#include "gui/widgets/FilePaths.h"

#include <QFile>

namespace tessary::widgets {

std::filesystem::path ToPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString ToQString(const std::filesystem::path& path) {
    // Needs char as the path's native character type, as on POSIX.
    return QFile::decodeName(path.native().c_str());
}

}  // namespace tessary::widgets
