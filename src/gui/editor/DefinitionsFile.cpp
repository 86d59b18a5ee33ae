// The definitions file as the desktop program follows it.
#include "gui/editor/DefinitionsFile.h"

#include <QString>
#include <utility>

namespace tessary::editor {

namespace {

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

DefinitionsFile::DefinitionsFile(std::filesystem::path file, QObject* parent)
    : QObject(parent), Value(Definitions::Load(file)) {
    Settle.setSingleShot(true);
    Settle.setInterval(SettleMs);
    connect(&Settle, &QTimer::timeout, this, [this] { Reload(); });
    // The folder too: a file replaced by rename, or removed and written anew, is a new file that
    // the watch on the old one no longer sees.
    connect(&Watcher, &QFileSystemWatcher::fileChanged, this, [this] { Settle.start(); });
    connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Settle.start(); });
    Watch();
}

void DefinitionsFile::Watch() {
    const std::filesystem::path& file = Value.File();
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    if (!Watcher.directories().contains(PathText(folder))) Watcher.addPath(PathText(folder));
    std::error_code error;
    if (std::filesystem::exists(file, error) && !Watcher.files().contains(PathText(file)))
        Watcher.addPath(PathText(file));
}

void DefinitionsFile::Reload() {
    Settle.stop();
    Definitions fresh = Definitions::Load(Value.File(), MissingFile::Leave);
    const bool isSame = fresh.IsRead() == Value.IsRead() && fresh.Text() == Value.Text();
    Value = std::move(fresh);
    Watch();
    if (!isSame) emit Changed();
}

}  // namespace tessary::editor
