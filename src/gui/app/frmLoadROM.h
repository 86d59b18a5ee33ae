// The ROM window: picks a ROM, lists its level areas and opens a double-clicked one in the editor.
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "core/level/LevelNames.h"
#include "gui/editor/Session.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tessary::app {

// The numbers of the load failures that do not come from the ROM reader itself (whose RomError
// numbers run from 1 upwards), shown in "An error #N occured while loading the ROM:".
enum LoadErrorNumber : int {
    LoadErrorOutOfMemory = 100,  // the ROM's files do not fit into memory
    LoadErrorUnexpected = 101,   // any other failure while reading the ROM or listing its levels
};

// A top-level window whose list grows with it; its controls carry their names as object names.
class frmLoadROM : public QWidget {
    Q_OBJECT
public:
    explicit frmLoadROM(editor::Session& session, QWidget* parent = nullptr);

    // The Click of cmdLoadROM: the open-file dialog, then LoadRom with the chosen file.
    void LoadRomClick();
    // Reads the ROM at `path` and lists its levels, as after choosing it in the dialog: the level
    // areas in RomFiles order, each with its RomFiles index as item data (Qt::UserRole), the count
    // in lblStatus and `fileName` in lblROM. A missing file: "The ROM wasn't found!". A failure
    // while reading: the warning "An error #N occured while loading the ROM:"; nothing is thrown.
    // After either the ROM that was open stays open (TheSession.TheRom untouched), its levels
    // listed and the labels as they were.
    // A ROM that loaded goes first in the recent-ROMs list. A failure on a file that cannot be a DS
    // ROM at all (LooksLikeNdsImage) puts "<fileName> is not a Nintendo DS ROM image." in front of
    // the warning. Returns whether the ROM's levels are listed.
    bool LoadRom(const std::filesystem::path& path, const std::string& fileName);
    // LoadRom for a path as Qt names it (the command line, a drop, the recent list).
    bool LoadRomFile(const QString& path);
    // Lists the levels of the session's ROM as it is now (another window replaced it: Save ROM As),
    // its file name in lblROM.
    void ShowOpenRom();
    // Opens the listed level that `levelName` names (its object file name or display name, as
    // tessary-cli takes it) as a double-click on its entry does. A name that matches no entry, or
    // more than one, gets a message naming it and leaves this window as it is. Returns whether the
    // level was handed to the editor.
    bool OpenLevelNamed(const std::string& levelName);
    // The DblClick of lstLevels: hides this window, shows the editor and loads the selected
    // entry's level there, then InitLevel when it loaded. Nothing without a selected entry.
    void LevelsDblClick();

protected:
    // Closing the window ends the program at once (Session::EndProgram).
    void closeEvent(QCloseEvent* event) override;
    // A dropped .nds file loads as with "Load ROM"; other drops are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    editor::Session& TheSession;

    QGroupBox* fraLevel = nullptr;
    QListWidget* lstLevels = nullptr;
    QLabel* lblROM = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdLoadROM = nullptr;
    QPushButton* cmdRecent = nullptr;  // its menu (objectName "mnuRecentRoms") is the recent-ROMs list

    void ShowLevels(const std::vector<LevelListEntry>& levels, const std::string& fileName);
    void ReportLoadError(int number, const std::string& description, const std::string& notRomName = {});
};

}  // namespace tessary::app
