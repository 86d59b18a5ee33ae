// Preview pictures through Qt's image readers.
#include "gui/widgets/PreviewPicture.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace tessary::widgets {

QImage ReadPreview(const std::filesystem::path& path) {
    QImageReader reader(QFile::decodeName(path.native().c_str()));
    reader.setDecideFormatFromContent(true);  // a picture whose extension lies still loads
    return reader.read();
}

bool ShowPreview(QLabel* image, QLabel* noPreview, const std::optional<std::filesystem::path>& path) {
    // The picture starts out null, so a missing path and a file that cannot be decoded take the
    // same branch below.
    QImage picture;
    if (path) picture = ReadPreview(*path);
    if (picture.isNull()) {
        // Removes the picture of an earlier call, which would otherwise stay visible beside the
        // label.
        image->clear();
        noPreview->show();
        return false;
    }
    image->setPixmap(QPixmap::fromImage(picture));
    // Keeps the picture at its own size even if the label was set to stretch its contents.
    image->setScaledContents(false);
    noPreview->hide();
    return true;
}

}  // namespace tessary::widgets
