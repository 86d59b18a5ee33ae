// The ROMs the user opened last (kept in the settings) and the ROM files dropped on a window: what
// both of the program's windows offer besides the open-file dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QMenu;
class QMimeData;

namespace tessary::widgets {

// The open-file dialog's title and filter for a ROM, in both windows.
inline constexpr const char* RomDialogTitle = "Select a New Super Mario Bros. ROM...";
inline constexpr const char* RomDialogFilter = "Nintendo DS ROMs|*.nds";

inline constexpr int RecentRomsKept = 10;

// The settings key of the list: the ROMs' absolute paths, newest first.
inline constexpr const char* RecentRomsKey = "RecentRoms";

// The remembered ROMs, newest first, at most RecentRomsKept.
QStringList RecentRoms();
// Puts the ROM at `path` (made absolute) first, dropping an earlier entry for the same path and
// whatever falls beyond RecentRomsKept.
void AddRecentRom(const QString& path);
void ClearRecentRoms();

// Fills `menu` afresh with the list: "&1 <path>" and so on, each action's data its path and each
// disabled when its file is gone (objectName "mnuRecentRom"), then a separator and "&Clear List"
// (objectName "mnuClearRecent", disabled when the list is empty); with no ROMs remembered, a
// disabled "(none)" stands first. Choosing an entry calls `open` with its path. The menu fills
// itself again each time it is about to show.
void AttachRecentRomsMenu(QMenu& menu, std::function<void(const QString&)> open);
void FillRecentRomsMenu(QMenu& menu, const std::function<void(const QString&)>& open);

// The ROM a drop carries: the first URL that names a local file ending in ".nds" (in any case).
std::optional<QString> DroppedRom(const QMimeData* data);

}  // namespace tessary::widgets
