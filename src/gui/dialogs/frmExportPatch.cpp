/*
 * Makes a BPS patch that turns a chosen base ROM into the ROM being edited, and remembers which
 * base belongs to which edited ROM. Showing the dialog fixes the edited ROM's path and fills both
 * boxes, and that path then serves the checks, the reading and the settings key until the next
 * showing. The checksum label follows the base box for information only, because OK reads both
 * ROMs from disk again. The base is stored in the settings after a successful export, where the
 * next showing for the same ROM finds it.
 */
#include "gui/dialogs/frmExportPatch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QSettings>
#include <QVBoxLayout>

#include "core/patch/Bps.h"
#include "core/rom/SafeSave.h"
#include "gui/dialogs/PatchFiles.h"
#include "gui/widgets/QtPrompter.h"
#include "gui/widgets/RomFiles.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

namespace {

using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButtons;
using widgets::PromptIcon;

constexpr const char* BaseDialogTitle = "Select the unmodified ROM...";

}  // namespace

// The path is made absolute and cleaned first, so "roms/../roms/a.nes" and "roms/a.nes" give one
// key. Hashing turns it into 40 hex digits without slashes, which QSettings would take as group
// separators. The key depends on the path and not on the contents: a ROM that is moved or renamed
// starts without a remembered base.
QString BaseRomKey(const QString& romPath) {
    const QString absolute = QDir::cleanPath(QFileInfo(romPath).absoluteFilePath());
    return "Patches/BaseRom/" +
           QString::fromLatin1(QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The boxes lose the focus while the dialog goes, and would tell a window no longer whole that
// their editing finished.
frmExportPatch::~frmExportPatch() {
    txtBaseRom->disconnect(this);
}

frmExportPatch::frmExportPatch(editor::Session& session, QWidget* parent)
    : QDialog(parent), TheSession(session) {
    setObjectName("frmExportPatch");
    setWindowTitle("Export Patch");
    widgets::SetDialogBorder(this, Qt::Dialog);
    setWindowModality(Qt::WindowModal);

    txtBaseRom = new QLineEdit(this);
    txtBaseRom->setObjectName("txtBaseRom");
    txtBaseRom->setMinimumWidth(24 * fontMetrics().averageCharWidth());
    QPushButton* cmdBrowseBase = widgets::MakeButton("&Browse...", "cmdBrowseBase", this);
    lblBaseCrc = widgets::PlainWrappedLabel(QString(), "lblBaseCrc", 24, this);
    txtPatchFile = new QLineEdit(this);
    txtPatchFile->setObjectName("txtPatchFile");
    QPushButton* cmdBrowsePatch = widgets::MakeButton("B&rowse...", "cmdBrowsePatch", this);
    QPushButton* cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    QPushButton* cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);
    cmdOK->setDefault(true);

    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(txtBaseRom, 1);
    baseRow->addWidget(cmdBrowseBase);
    auto* patchRow = new QHBoxLayout;
    patchRow->addWidget(txtPatchFile, 1);
    patchRow->addWidget(cmdBrowsePatch);
    auto* form = new QFormLayout;
    form->addRow(widgets::MakeLabel("&Unmodified ROM:", "lblBaseRom", this), baseRow);
    form->addRow(QString(), lblBaseCrc);
    form->addRow(widgets::MakeLabel("&Patch file:", "lblPatchFile", this), patchRow);
    // The field of each row is a layout, which the form cannot make a label's buddy by itself;
    // without these two calls Alt+U and Alt+P would not reach the boxes.
    static_cast<QLabel*>(form->labelForField(baseRow))->setBuddy(txtBaseRom);
    static_cast<QLabel*>(form->labelForField(patchRow))->setBuddy(txtPatchFile);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(widgets::OkCancelRow(cmdOK, cmdCancel, this));

    connect(cmdBrowseBase, &QPushButton::clicked, this, [this] { BrowseBase(); });
    connect(cmdBrowsePatch, &QPushButton::clicked, this, [this] { BrowsePatch(); });
    // Raised by Enter or by leaving the box, not by each key, so a half-typed path is not read.
    // Text set from code does not raise it, which is why ShowForRom and BrowseBase call
    // UpdateBaseCrc themselves.
    connect(txtBaseRom, &QLineEdit::editingFinished, this, [this] { UpdateBaseCrc(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { WritePatch(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    widgets::RememberPlacement(*this, PlaceFirst);
}

void frmExportPatch::ShowForRom() {
    RomPath = QDir::cleanPath(QFileInfo(ToQString(TheSession.TheRom.RomPath)).absoluteFilePath());
    // A ROM with no stored base gives an empty text, and UpdateBaseCrc then clears the label.
    txtBaseRom->setText(QSettings().value(BaseRomKey(RomPath)).toString());
    const QFileInfo rom(RomPath);
    // Only the last suffix is dropped: "hack.v2.nes" suggests "hack.v2.bps" in the same folder.
    txtPatchFile->setText(rom.dir().filePath(rom.completeBaseName() + ".bps"));
    UpdateBaseCrc();
    // Returns at once instead of waiting for the dialog to close; the outcome is handled by the
    // button connections.
    open();
    raise();
    activateWindow();
}

void frmExportPatch::UpdateBaseCrc() {
    const QString path = txtBaseRom->text();
    if (path.isEmpty()) {
        lblBaseCrc->clear();
        return;
    }
    // A file that cannot be read is reported in the label rather than in a message box, so leaving
    // the box with a mistyped path does not interrupt the user.
    try {
        const BusyCursor busy;
        lblBaseCrc->setText("CRC-32: " + CrcText(Crc32(ReadWholeFile(path))));
    } catch (const FileReadError& error) {
        lblBaseCrc->setText(
            QString("The file cannot be read (%1).").arg(QString::fromStdString(error.what())));
    }
}

void frmExportPatch::BrowseBase() {
    const auto chosen = TheSession.Prompts.OpenFile({BaseDialogTitle, widgets::RomDialogFilter});
    if (!chosen) return;
    txtBaseRom->setText(ToQString(chosen->FullPath));
    UpdateBaseCrc();
}

void frmExportPatch::BrowsePatch() {
    QFileDialog dialog(this, "Export Patch", txtPatchFile->text(), "BPS patches (*.bps)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("bps");
    if (widgets::RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    txtPatchFile->setText(dialog.selectedFiles().front());
}

// Only shows the message; the caller must return false itself to keep the dialog open.
void frmExportPatch::Refuse(const QString& text) {
    TheSession.Prompts.Ask(
        Prompt{text.toStdString(), AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error});
}

// Returns true only once the patch is written. The path checks come before any file is read, and
// each refusal leaves the dialog open with its texts for another try.
bool frmExportPatch::WritePatch() {
    const QString base = txtBaseRom->text();
    const QString patchPath = txtPatchFile->text();
    if (base.isEmpty()) {
        Refuse("Choose the unmodified ROM the patch is to be applied to.");
        return false;
    }
    if (IsSameFile(base, RomPath)) {
        Refuse(
            QString("The unmodified ROM must be another file than the ROM being edited (%1).").arg(RomPath));
        return false;
    }
    if (patchPath.isEmpty()) {
        Refuse("Choose the file the patch is written to.");
        return false;
    }
    // Writing the patch over either ROM would destroy one of the two files it is made from.
    if (IsSameFile(patchPath, RomPath) || IsSameFile(patchPath, base)) {
        Refuse(QString("The patch would replace the ROM %1: choose another file for it.").arg(patchPath));
        return false;
    }
    // Declared outside the block because the closing message still needs its size after the ROM
    // buffers are gone.
    std::vector<std::uint8_t> patch;
    {
        const BusyCursor busy;
        std::vector<std::uint8_t> source, target;
        try {
            source = ReadWholeFile(base);
        } catch (const FileReadError& error) {
            Refuse(QString("The unmodified ROM %1 cannot be read (%2).")
                       .arg(base, QString::fromStdString(error.what())));
            return false;
        }
        try {
            // Read from the file on disk, so edits not yet saved there are not part of the patch.
            target = ReadWholeFile(RomPath);
        } catch (const FileReadError& error) {
            Refuse(QString("The ROM %1 cannot be read (%2).")
                       .arg(RomPath, QString::fromStdString(error.what())));
            return false;
        }
        // Taken from the bytes the patch is made from, since the file may have changed after the
        // label was last set.
        lblBaseCrc->setText("CRC-32: " + CrcText(Crc32(source)));
        patch = CreatePatch(source, target);
        try {
            WriteFileAtomically(ToPath(patchPath), patch);
        } catch (const SafeSaveError& error) {
            Refuse(QString("The patch cannot be written: %1").arg(QString::fromStdString(error.what())));
            return false;
        }
    }
    // Reached only after a successful write, so a refused base is never remembered. The absolute
    // path keeps it valid when the program later runs from another working directory.
    QSettings().setValue(BaseRomKey(RomPath), QDir::cleanPath(QFileInfo(base).absoluteFilePath()));
    TheSession.Prompts.Ask(Prompt{QString("The patch was written to %1 (%2 bytes).")
                                      .arg(QDir::toNativeSeparators(patchPath))
                                      .arg(patch.size())
                                      .toStdString(),
                                  AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Information});
    accept();
    return true;
}

}  // namespace tessary::dialogs
