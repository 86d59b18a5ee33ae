// The recent-ROMs list in the settings and its menu, and the ROM a drop carries.
#include "gui/widgets/RomFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <utility>

namespace tessary::widgets {

namespace {

// Works on the text of the path alone: "/roms/a/../b.nds" becomes "/roms/b.nds", while symbolic
// links are not resolved. A relative path is taken from the working directory.
QString AbsolutePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QStringList RecentRoms() {
    // The stored value is tidied on reading and not written back. A missing key gives an empty
    // list, and of duplicates the first, newest entry stays.
    QStringList roms = QSettings().value(RecentRomsKey).toStringList();
    roms.removeAll(QString());
    roms.removeDuplicates();
    while (roms.size() > RecentRomsKept) roms.removeLast();
    return roms;
}

void AddRecentRom(const QString& path) {
    const QString absolute = AbsolutePath(path);
    QStringList roms = RecentRoms();
    // Removing before prepending moves a known ROM to the front: adding c to a, b, c gives c, a,
    // b. The comparison is case-sensitive.
    roms.removeAll(absolute);
    roms.prepend(absolute);
    while (roms.size() > RecentRomsKept) roms.removeLast();
    QSettings().setValue(RecentRomsKey, roms);
}

void ClearRecentRoms() {
    QSettings().remove(RecentRomsKey);
}

void FillRecentRomsMenu(QMenu& menu, const std::function<void(const QString&)>& open) {
    menu.clear();
    const QStringList roms = RecentRoms();
    if (roms.isEmpty()) menu.addAction("(none)")->setEnabled(false);
    for (qsizetype i = 0; i < roms.size(); ++i) {
        const QString& path = roms[i];
        // "&" in a path would otherwise become a mnemonic.
        QString caption = path;
        caption.replace("&", "&&");
        // The two-argument arg fills both places at once, so a "%1" inside a path is left alone.
        // The tenth entry gets the digit 0.
        QAction* action = menu.addAction(
            QString("&%1 %2").arg(i + 1 == 10 ? QString("0") : QString::number(i + 1), caption));
        action->setObjectName("mnuRecentRom");
        action->setData(path);
        action->setEnabled(QFileInfo(path).isFile());
        // The lambda holds copies of the callback and the path, because both references end with
        // this function while the action lives on.
        QObject::connect(action, &QAction::triggered, &menu, [open, path] { open(path); });
    }
    menu.addSeparator();
    QAction* clear = menu.addAction("&Clear List");
    clear->setObjectName("mnuClearRecent");
    clear->setEnabled(!roms.isEmpty());
    // This changes only the settings; the entries already in the menu stay until it is filled
    // again.
    QObject::connect(clear, &QAction::triggered, &menu, [] { ClearRecentRoms(); });
}

void AttachRecentRomsMenu(QMenu& menu, std::function<void(const QString&)> open) {
    // The first fill must come before the callback is moved into the lambda below.
    FillRecentRomsMenu(menu, open);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                     [&menu, open = std::move(open)] { FillRecentRomsMenu(menu, open); });
}

std::optional<QString> DroppedRom(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // Only the name is tested, not whether the file exists. Of several ROMs dropped together,
        // the first is taken.
        if (path.endsWith(".nds", Qt::CaseInsensitive)) return path;
    }
    return std::nullopt;
}

}  // namespace tessary::widgets
