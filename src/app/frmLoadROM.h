// The ROM window: picks a ROM, lists its level areas and opens a double-clicked one in the editor.
#pragma once

#include <QWidget>

#include "editor/Session.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tessary::app {

class frmLoadROM : public QWidget {
    Q_OBJECT
public:
    explicit frmLoadROM(editor::Session& session, QWidget* parent = nullptr);

    // The Click of cmdLoadROM: the open-file dialog, then LoadRom with the chosen file.
    void LoadRomClick();
    // Reads the ROM at `path` and lists its levels, as after choosing it in the dialog.
    void LoadRom(const std::filesystem::path& path, const std::string& fileName);
    // The DblClick of lstLevels: opens the selected entry's level in the editor.
    void LevelsDblClick();

    QGroupBox* fraLevel = nullptr;
    QListWidget* lstLevels = nullptr;
    QLabel* lblROM = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdLoadROM = nullptr;

    editor::Session& TheSession;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace tessary::app
