// File → Apply Patch...: a new ROM made from a base ROM and a BPS patch, which the program then
// offers to open.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/patch/Bps.h"
#include "gui/editor/Session.h"

class QLabel;
class QLineEdit;

namespace tessary::dialogs {

// A window-modal dialog (objectName "frmApplyPatch") over the editor: the base ROM (txtBaseRom,
// cmdBrowseBase, its CRC-32 in lblBaseCrc), the patch (txtPatchFile, cmdBrowsePatch, what it says
// in lblPatchInfo and whether the base fits it in lblBaseMatch) and the patched ROM
// (txtOutputRom, cmdBrowseOutput). Both Browse... for reading go through the prompter's
// open-file dialog.
class frmApplyPatch : public QDialog {
    Q_OBJECT
public:
    frmApplyPatch(editor::Session& session, QWidget* parent = nullptr);
    ~frmApplyPatch() override;

    // Shows the dialog without waiting, its fields as they were left.
    void ShowDialog();
    // Reads the base and the patch the fields name again and shows their CRC-32s, the patch's
    // sizes and metadata, and whether the base fits.
    void UpdateInfo();
    // OK: applies the patch to the base in memory; a refusal (a base that does not fit, a damaged
    // patch, a file that cannot be read, an output that would replace the base, the patch or the
    // open ROM) is shown with its message and nothing is written. Otherwise the patched ROM is
    // written through a temporary file, the dialog closes and "Open the patched ROM?" is asked;
    // Yes raises OpenRequested. Returns whether the patched ROM was written.
    bool ApplyClick();

signals:
    // The patched ROM at `path`, to be opened as the program opens a ROM.
    void OpenRequested(const QString& path);

private:
    editor::Session& TheSession;
    QLineEdit* txtBaseRom = nullptr;
    QLabel* lblBaseCrc = nullptr;
    QLineEdit* txtPatchFile = nullptr;
    QLabel* lblPatchInfo = nullptr;
    QLabel* lblBaseMatch = nullptr;
    QLineEdit* txtOutputRom = nullptr;

    void BrowseBase();
    void BrowsePatch();
    void BrowseOutput();
    void Refuse(const QString& text);
};

}  // namespace tessary::dialogs
