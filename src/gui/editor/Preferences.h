// The program's preferences: the emulator command, the number of backups a save keeps and the zoom
// a level opens at, kept in QSettings, and the dialog that changes them.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QSpinBox;
class QComboBox;

namespace tessary::editor {

// The settings' keys.
inline constexpr const char* EmulatorCommandKey = "Emulator/Command";
inline constexpr const char* BackupsKeptKey = "Saving/BackupsKept";
inline constexpr const char* DefaultZoomKey = "View/DefaultZoom";

// Where a desmume program is looked for when the PATH has none: Debian installs it in /usr/games,
// which not every PATH holds.
inline const QStringList EmulatorFolders = {QStringLiteral("/usr/games")};

// The command that runs a desmume program found on the PATH ("desmume {rom}") or else in one of
// `otherFolders` (its full path, then " {rom}"); empty when there is none.
QString DefaultEmulatorCommand(const QStringList& otherFolders = EmulatorFolders);

// The command "Test in Emulator" runs: the setting, or DefaultEmulatorCommand() when it was never
// set.
QString EmulatorCommand();

// The zoom a level opens at: the setting when it is one of 1, 2, 4, 8 and 16, otherwise 4.
int DefaultZoom();

// Edit → Preferences (objectName "frmPreferences"): the emulator command (txtEmulatorCommand), the
// backups kept (spnBackupsKept, 0 to 100) and the default zoom (cmbDefaultZoom). OK stores the
// three settings; Cancel and Escape change nothing. The command box's placeholder is
// DefaultEmulatorCommand(): empty when no desmume program was found.
class frmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit frmPreferences(QWidget* parent = nullptr);

    // Stores what the controls show.
    void Store() const;

private:
    QLineEdit* txtEmulatorCommand = nullptr;
    QSpinBox* spnBackupsKept = nullptr;
    QComboBox* cmbDefaultZoom = nullptr;
};

}  // namespace tessary::editor
