// The backups folder beside a ROM and the setting that says how many backups a save keeps.
#include "gui/editor/Backups.h"

#include <QSettings>

#include "core/rom/SafeSave.h"
#include "gui/editor/Preferences.h"

namespace tessary::editor {

std::filesystem::path RomBackupFolder(const std::filesystem::path& romPath) {
    // The folder the saves write to: beside the ROM as it was opened (a link's own folder).
    return BackupFolder(romPath);
}

int BackupsKept() {
    constexpr int DefaultBackupsKept = 10;
    return QSettings().value(BackupsKeptKey, DefaultBackupsKept).toInt();
}

}  // namespace tessary::editor
