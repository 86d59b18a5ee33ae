// Where the saves of a ROM keep their backups, and how many of them they keep.
#pragma once

#include <filesystem>

namespace tessary::editor {

// The backups folder of a ROM: beside it, named after it ("game.nds.backups" for "game.nds"), where
// the saves keep the old images.
std::filesystem::path RomBackupFolder(const std::filesystem::path& romPath);

// How many backups a save keeps: the "Saving/BackupsKept" setting, 10 when it is not set.
int BackupsKept();

}  // namespace tessary::editor
