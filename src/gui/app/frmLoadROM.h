// The ROM window: picks a ROM, lists its level areas and opens a double-clicked one in the editor.
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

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
    // in lblStatus and `fileName` in lblROM. A missing file: "The ROM wasn't found!" and an empty
    // list, the labels unchanged. A failure while reading: both labels reset, an empty list and
    // the warning "An error #N occured while loading the ROM:"; nothing is thrown.
    void LoadRom(const std::filesystem::path& path, const std::string& fileName);
    // The DblClick of lstLevels: hides this window, shows the editor and loads the selected
    // entry's level there, then InitLevel when it loaded. Nothing without a selected entry.
    void LevelsDblClick();

protected:
    // Closing the window ends the program at once (Session::EndProgram).
    void closeEvent(QCloseEvent* event) override;

private:
    editor::Session& TheSession;

    QGroupBox* fraLevel = nullptr;
    QListWidget* lstLevels = nullptr;
    QLabel* lblROM = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdLoadROM = nullptr;

    void ReportLoadError(int number, const std::string& description);
};

}  // namespace tessary::app
