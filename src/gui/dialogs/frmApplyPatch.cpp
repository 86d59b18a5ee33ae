/*
 * Makes a patched ROM from a base ROM and a patch, both named by path in text boxes. Leaving a
 * path box or choosing a file runs UpdateInfo, which only informs: it shows checksums, sizes and
 * fit, and proposes an output name. OK runs ApplyClick, which relies on none of that; it reads
 * both files again, builds the result in memory and writes it last, so a refusal on the way leaves
 * the output untouched. After a successful write the dialog closes, and a Yes to the question that
 * follows emits OpenRequested.
 */
#include "gui/dialogs/frmApplyPatch.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QVBoxLayout>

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
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

constexpr const char* BaseDialogTitle = "Select the ROM to apply the patch to...";
constexpr const char* PatchDialogTitle = "Select a patch...";
// The prompter takes description and pattern split by a bar, unlike the Qt filter in BrowseOutput,
// which puts the pattern in parentheses.
constexpr const char* PatchDialogFilter = "BPS patches|*.bps";

QString What(const std::exception& error) {
    return QString::fromStdString(error.what());
}

}  // namespace

// The boxes lose the focus while the dialog goes, and would tell a window no longer whole that
// their editing finished.
frmApplyPatch::~frmApplyPatch() {
    // Only these two boxes have editingFinished connected to the dialog, so the output box needs
    // no disconnecting.
    txtBaseRom->disconnect(this);
    txtPatchFile->disconnect(this);
}

frmApplyPatch::frmApplyPatch(editor::Session& session, QWidget* parent)
    : QDialog(parent), TheSession(session) {
    setObjectName("frmApplyPatch");
    setWindowTitle("Apply Patch");
    widgets::SetDialogBorder(this, Qt::Dialog);
    setWindowModality(Qt::WindowModal);

    // The minimum width follows the font, room for about 24 average characters, so the boxes stay
    // usable at large font sizes.
    const auto pathBox = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMinimumWidth(24 * fontMetrics().averageCharWidth());
        return box;
    };
    txtBaseRom = pathBox("txtBaseRom");
    txtPatchFile = pathBox("txtPatchFile");
    txtOutputRom = pathBox("txtOutputRom");
    lblBaseCrc = widgets::PlainWrappedLabel(QString(), "lblBaseCrc", 24, this);
    lblPatchInfo = widgets::PlainWrappedLabel(QString(), "lblPatchInfo", 24, this);
    lblBaseMatch = widgets::PlainWrappedLabel(QString(), "lblBaseMatch", 24, this);
    QPushButton* cmdBrowseBase = widgets::MakeButton("&Browse...", "cmdBrowseBase", this);
    QPushButton* cmdBrowsePatch = widgets::MakeButton("Brow&se...", "cmdBrowsePatch", this);
    QPushButton* cmdBrowseOutput = widgets::MakeButton("Bro&wse...", "cmdBrowseOutput", this);
    QPushButton* cmdOK = widgets::MakeButton("OK", "cmdOK", this);
    QPushButton* cmdCancel = widgets::MakeButton("Cancel", "cmdCancel", this);
    // Enter in a text box presses this button.
    cmdOK->setDefault(true);

    auto* form = new QFormLayout;
    // Box and button share one line of the form, the box taking the spare width. The buddy makes
    // the label's mnemonic move the focus to the box, since the label itself cannot take it.
    const auto row = [this, form](const char* text, const char* name, QLineEdit* box, QPushButton* browse) {
        auto* line = new QHBoxLayout;
        line->addWidget(box, 1);
        line->addWidget(browse);
        QLabel* label = widgets::MakeLabel(text, name, this);
        label->setBuddy(box);
        form->addRow(label, line);
    };
    row("Base &ROM:", "lblBaseRom", txtBaseRom, cmdBrowseBase);
    form->addRow(QString(), lblBaseCrc);
    row("&Patch:", "lblPatchFile", txtPatchFile, cmdBrowsePatch);
    form->addRow(QString(), lblPatchInfo);
    form->addRow(QString(), lblBaseMatch);
    row("Patched R&OM:", "lblOutputRom", txtOutputRom, cmdBrowseOutput);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(widgets::OkCancelRow(cmdOK, cmdCancel, this));

    connect(cmdBrowseBase, &QPushButton::clicked, this, [this] { BrowseBase(); });
    connect(cmdBrowsePatch, &QPushButton::clicked, this, [this] { BrowsePatch(); });
    connect(cmdBrowseOutput, &QPushButton::clicked, this, [this] { BrowseOutput(); });
    // editingFinished comes on Enter or loss of focus, not for each key, so a half-typed path is
    // not read from disk. setText does not raise it, which is why the browse methods call
    // UpdateInfo themselves.
    connect(txtBaseRom, &QLineEdit::editingFinished, this, [this] { UpdateInfo(); });
    connect(txtPatchFile, &QLineEdit::editingFinished, this, [this] { UpdateInfo(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    widgets::RememberPlacement(*this, PlaceFirst);
}

void frmApplyPatch::ShowDialog() {
    // The dialog keeps its paths between showings, and the files behind them may have changed
    // meanwhile, so the labels are worked out again before it appears. open() returns at once.
    UpdateInfo();
    open();
    raise();
    activateWindow();
}

// Works in three stages: the base, the patch, then the comparison. Each label is cleared first, so
// an emptied box or a failed read leaves no text from an earlier file.
void frmApplyPatch::UpdateInfo() {
    const BusyCursor busy;
    // These stay empty when no base is named or it cannot be read. They are set together, so the
    // comparison below tests baseCrc alone before it uses both.
    std::optional<std::uint32_t> baseCrc;
    std::optional<std::uint64_t> baseSize;
    lblBaseCrc->clear();
    if (!txtBaseRom->text().isEmpty()) {
        try {
            const std::vector<std::uint8_t> base = ReadWholeFile(txtBaseRom->text());
            baseCrc = Crc32(base);
            baseSize = base.size();
            lblBaseCrc->setText("CRC-32: " + CrcText(*baseCrc));
        } catch (const FileReadError& error) {
            lblBaseCrc->setText(QString("The file cannot be read (%1).").arg(What(error)));
        }
    }
    std::optional<PatchInfo> info;
    lblPatchInfo->clear();
    if (!txtPatchFile->text().isEmpty()) {
        try {
            // If reading or parsing throws, info stays empty; the label then shows the error, and
            // both the comparison and the proposed output name are skipped.
            info = ReadPatchInfo(ReadWholeFile(txtPatchFile->text()));
            QString text =
                QString("Made for a ROM of %1 bytes, CRC-32 %2.\nMakes a ROM of %3 bytes, CRC-32 %4.")
                    .arg(info->SourceSize)
                    .arg(CrcText(info->SourceCrc))
                    .arg(info->TargetSize)
                    .arg(CrcText(info->TargetCrc));
            if (!info->Metadata.empty()) text += "\nMetadata: " + QString::fromStdString(info->Metadata);
            lblPatchInfo->setText(text);
        } catch (const FileReadError& error) {
            lblPatchInfo->setText(QString("The file cannot be read (%1).").arg(What(error)));
        } catch (const PatchError& error) {
            lblPatchInfo->setText(What(error));
        }
    }
    lblBaseMatch->clear();
    // Without both files there is nothing to compare and the label stays blank. Checksum and size
    // must both agree: a base with the right CRC-32 but another length is still reported as not
    // fitting.
    if (info && baseCrc) {
        lblBaseMatch->setText(
            *baseCrc == info->SourceCrc && *baseSize == info->SourceSize
                ? QString("The base ROM's CRC-32 and size are the patch's.")
                : QString("The base ROM does not fit: its CRC-32 is %1 (%2 bytes), the patch was made for %3 "
                          "(%4 bytes).")
                      .arg(CrcText(*baseCrc))
                      .arg(*baseSize)
                      .arg(CrcText(info->SourceCrc))
                      .arg(info->SourceSize));
    }
    // Proposes a name beside the patch, dropping only the last suffix: "hack.v2.bps" gives
    // "hack.v2.nds". A name already in the box is kept, even one proposed for an earlier patch.
    if (info && txtOutputRom->text().isEmpty()) {
        const QFileInfo patch(txtPatchFile->text());
        txtOutputRom->setText(patch.dir().filePath(patch.completeBaseName() + ".nds"));
    }
}

void frmApplyPatch::BrowseBase() {
    const auto chosen = TheSession.Prompts.OpenFile({BaseDialogTitle, widgets::RomDialogFilter});
    // A cancelled dialog leaves the path and the labels as they were.
    if (!chosen) return;
    txtBaseRom->setText(ToQString(chosen->FullPath));
    UpdateInfo();
}

void frmApplyPatch::BrowsePatch() {
    const auto chosen = TheSession.Prompts.OpenFile({PatchDialogTitle, PatchDialogFilter});
    if (!chosen) return;
    txtPatchFile->setText(ToQString(chosen->FullPath));
    UpdateInfo();
}

// The labels describe only the two input files, so no UpdateInfo follows here. AnyFile lets the
// user name a file that does not exist yet, and a name typed without a suffix, such as "patched",
// becomes "patched.nds".
void frmApplyPatch::BrowseOutput() {
    QFileDialog dialog(this, "Patched ROM", txtOutputRom->text(), "Nintendo DS ROMs (*.nds)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("nds");
    if (widgets::RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    txtOutputRom->setText(dialog.selectedFiles().front());
}

// ApplyClick returns false after each call of this and before accept(), so the dialog stays open
// with its paths for another try.
void frmApplyPatch::Refuse(const QString& text) {
    TheSession.Prompts.Ask(
        Prompt{text.toStdString(), AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error});
}

bool frmApplyPatch::ApplyClick() {
    const QString basePath = txtBaseRom->text();
    const QString patchPath = txtPatchFile->text();
    const QString outputPath = txtOutputRom->text();
    if (basePath.isEmpty() || patchPath.isEmpty() || outputPath.isEmpty()) {
        Refuse("Choose the base ROM, the patch and the file the patched ROM is written to.");
        return false;
    }
    // The output is checked against both inputs and the open ROM before anything is read or
    // written. With no ROM open the path is empty, and that comparison is left out.
    const QString openRom = ToQString(TheSession.TheRom.RomPath);
    if (IsSameFile(outputPath, basePath) || IsSameFile(outputPath, patchPath) ||
        (!openRom.isEmpty() && IsSameFile(outputPath, openRom))) {
        Refuse(QString("The patched ROM would replace %1: choose another file for it.").arg(outputPath));
        return false;
    }
    {
        // The block ends the busy cursor and frees the three file buffers before the closing
        // question is asked.
        const BusyCursor busy;
        std::vector<std::uint8_t> base, patch, target;
        try {
            base = ReadWholeFile(basePath);
        } catch (const FileReadError& error) {
            Refuse(QString("The base ROM %1 cannot be read (%2).").arg(basePath, What(error)));
            return false;
        }
        try {
            patch = ReadWholeFile(patchPath);
        } catch (const FileReadError& error) {
            Refuse(QString("The patch %1 cannot be read (%2).").arg(patchPath, What(error)));
            return false;
        }
        try {
            // The whole result exists in memory before the output file is touched, so a patch that
            // fails here cannot leave a partial ROM behind.
            target = ApplyPatch(base, patch);
        } catch (const PatchError& error) {
            Refuse(QString("The patch %1 cannot be applied: %2").arg(patchPath, What(error)));
            return false;
        }
        try {
            WriteFileAtomically(ToPath(outputPath), target);
        } catch (const SafeSaveError& error) {
            Refuse(QString("The patched ROM cannot be written: %1").arg(What(error)));
            return false;
        }
    }
    // The dialog closes before the question appears, yet the lines below still use its members and
    // emit its signal. Whoever owns the dialog must therefore not delete it in response to its
    // closing.
    accept();
    const PromptButton answer =
        TheSession.Prompts.Ask(Prompt{QString("The patched ROM was written to %1.\n\nOpen the patched ROM?")
                                          .arg(QDir::toNativeSeparators(outputPath))
                                          .toStdString(),
                                      AppTitle, PromptButtons::YesNo, std::nullopt, PromptIcon::Information});
    // Opening is left to whoever is connected to the signal. The return value is true for either
    // answer, because it reports the write and not the opening.
    if (answer == PromptButton::Yes) emit OpenRequested(outputPath);
    return true;
}

}  // namespace tessary::dialogs
