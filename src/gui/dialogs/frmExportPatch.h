// File → Export Patch...: a BPS patch that turns the unmodified ROM the user names into the open
// ROM as it is saved on disk, to share a mod without sharing the game.
#pragma once

#include <QDialog>
#include <QString>

#include "gui/editor/Session.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary::dialogs {

// The settings key under which the unmodified ROM of the ROM at `romPath` is kept: one per ROM,
// named by a hash of its absolute path.
QString BaseRomKey(const QString& romPath);

// A window-modal dialog (objectName "frmExportPatch") over the editor: the unmodified ROM
// (txtBaseRom, cmdBrowseBase through the prompter's open-file dialog) with its CRC-32 in
// lblBaseCrc ("CRC-32: 1A2B3C4D"), and the patch file (txtPatchFile, cmdBrowsePatch).
class frmExportPatch : public QDialog {
    Q_OBJECT
public:
    frmExportPatch(editor::Session& session, QWidget* parent = nullptr);
    ~frmExportPatch() override;

    // Shows the dialog for the session's ROM without waiting: the unmodified ROM last used for it
    // (with its CRC-32), the patch beside the ROM with its name and ".bps".
    void ShowForRom();
    // The CRC-32 line for what txtBaseRom names: its CRC-32, the reason it cannot be read, or
    // nothing for an empty name.
    void UpdateBaseCrc();
    // OK: refuses with a message (and writes nothing) when the unmodified ROM is missing, is the
    // open ROM itself or cannot be read, or when the patch would replace either ROM; otherwise
    // writes the patch of the ROM as saved through a temporary file, remembers the unmodified ROM,
    // says where the patch went and its size, and closes. Returns whether the patch was written.
    bool WritePatch();

private:
    editor::Session& TheSession;
    QString RomPath;  // the open ROM's absolute path
    QLineEdit* txtBaseRom = nullptr;
    QLabel* lblBaseCrc = nullptr;
    QLineEdit* txtPatchFile = nullptr;

    void BrowseBase();
    void BrowsePatch();
    void Refuse(const QString& text);
};

}  // namespace tessary::dialogs
