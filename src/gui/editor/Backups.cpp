// The backups folder beside a ROM and the setting that says how many backups a save keeps.
#include "gui/editor/Backups.h"

#include <QSettings>
#include <system_error>

namespace tessary::editor {

std::filesystem::path RomBackupFolder(const std::filesystem::path& romPath) {
    // A ROM that has gone missing still names its folder, from the path as far as it exists.
    std::error_code error;
    std::filesystem::path rom = std::filesystem::weakly_canonical(romPath, error);
    if (error) rom = std::filesystem::absolute(romPath, error);
    if (error) rom = romPath;
    rom += ".backups";
    return rom;
}

int BackupsKept() {
    constexpr int DefaultBackupsKept = 10;
    return QSettings().value("Saving/BackupsKept", DefaultBackupsKept).toInt();
}

}  // namespace tessary::editor
