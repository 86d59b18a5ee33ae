// Saving from the editor, and the guards in front of the three ways of dropping unsaved edits:
// opening another level, reloading and leaving the program.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <filesystem>

#include "Version.h"
#include "core/level/AreaChecks.h"
#include "gui/editor/AreaItemPlaces.h"
#include "gui/editor/Backups.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/RomFiles.h"

namespace tessary::editor {

namespace {

using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

constexpr const char* UnsavedBeforeOpenText =
    "Your level contains unsaved changes.\r\n"
    "Would you like to save them before opening another level? :)";
constexpr const char* UnsavedBeforeRomText =
    "Your level contains unsaved changes.\r\n"
    "Would you like to save them before opening another ROM? :)";
constexpr const char* UnsavedBeforePatchText =
    "Your level contains unsaved changes.\r\n"
    "Would you like to save them before exporting a patch of the ROM? :)";
constexpr const char* UnsavedBeforeReloadText =
    "Your level contains unsaved changes.\r\n"
    "Are you sure you want to discard them?";
constexpr const char* UnsavedBeforeExitText =
    "Your level contains unsaved changes.\r\n"
    "Would you like to save them before exiting Tessary Editor? :)";
constexpr const char* HeaderWarningText =
    "Warning! The header editing is incomplete and may not work correctly for all levels. If you see "
    "garbage values in the tileset or Mario Start fields, then do not save your changes; this is an "
    "incompatible level.\r\n"
    "Are you sure you want to change the header?";

// The question before saving an area the checks find problems in; the findings follow, a line each,
// as many as a message box shows on a screen, and then how many more Check Area lists.
constexpr const char* SaveQuestionStart = "Check Area found problems that may break this area in the game:";
constexpr const char* SaveQuestionEnd = "Save anyway?";
constexpr std::size_t SaveQuestionLines = 12;

std::string SaveQuestionText(const std::vector<AreaFinding>& findings) {
    std::string text = SaveQuestionStart;
    for (std::size_t i = 0; i < findings.size() && i < SaveQuestionLines; ++i)
        text += "\n" + findings[i].Message;
    if (findings.size() > SaveQuestionLines) {
        text += "\n... and " + std::to_string(findings.size() - SaveQuestionLines) +
                " more, which Edit > Check Area lists.";
    }
    return text + "\n\n" + SaveQuestionEnd;
}

// Names the Preferences setting (its label "Backups kept per save") that turns backups off.
constexpr const char* BackupFailedAdvice =
    " To save without a backup, set \"Backups kept per save\" to 0 in Preferences.";

Prompt MessageBox(std::string text, PromptButtons buttons, PromptIcon icon,
                  std::optional<PromptButton> defaultButton = std::nullopt) {
    return Prompt{std::move(text), AppTitle, buttons, defaultButton, icon};
}

void HideAll(const std::vector<QPointer<QWidget>>& windows) {
    for (const QPointer<QWidget>& window : windows) {
        if (window) window->hide();
    }
}

}  // namespace

std::vector<AreaFinding> SaveFindings(const LevelDocument& document) {
    // Nothing to write, nothing to ask about. A header whose block table cannot be read has no
    // records to check (Check Area says so): its saves go on as they always did.
    if (!document.IsModified() || AreaRecordsFault(document.TheLevel().HeaderBytes)) return {};
    return CheckArea(document.TheLevel(), document.TheRom());
}

bool frmLevelEdit::SaveLevel() {
    const std::vector<AreaFinding> findings = SaveFindings(TheSession.Document);
    if (!findings.empty()) {
        const Prompt question{SaveQuestionText(findings), AppTitle, PromptButtons::SaveAnywayCancel,
                              PromptButton::Cancel, PromptIcon::Warning};
        if (TheSession.Prompts.Ask(question) != PromptButton::SaveAnyway) return false;
    }
    SaveOutcome outcome = SaveOutcome::Saved;
    try {
        SaveOptions options;
        options.BackupsKept = BackupsKept();
        outcome = TheSession.Document.Save(options);
    } catch (const LevelSaveError& error) {
        // Nothing was saved (or the write broke off, which the message says): the level keeps its
        // unsaved state.
        std::string text =
            error.ErrorKind == LevelSaveError::Kind::RomMissing ? RomMissingAtSaveMessage : error.what();
        if (error.ErrorKind == LevelSaveError::Kind::BackupFailed) text += BackupFailedAdvice;
        TheSession.Prompts.Ask(MessageBox(text, PromptButtons::Ok, PromptIcon::Error));
        return false;
    }
    const std::string text = outcome == SaveOutcome::NothingToSave
                                 ? std::string(NothingToSaveMessage)
                                 : SaveSuccessMessage(TheSession.Document.TheLevel(), TheSession.TheRom);
    TheSession.Prompts.Ask(MessageBox(text, PromptButtons::Ok, PromptIcon::Information));
    return true;
}

bool frmLevelEdit::ConfirmLeaveLevel(const char* question) {
    if (!HasModified()) return true;
    const PromptButton answer =
        TheSession.Prompts.Ask(MessageBox(question, PromptButtons::YesNoCancel, PromptIcon::Warning));
    // A failed save leaves the user in the editor with the edits, rather than behind the ROM
    // window where the next level would drop them.
    if (answer == PromptButton::Yes) return SaveLevel();
    return answer == PromptButton::No;
}

void frmLevelEdit::OpenAnotherLevel() {
    if (!ConfirmLeaveLevel(UnsavedBeforeOpenText)) return;
    hide();
    HideAll(TheSession.ItemWindows);
    if (TheSession.LoadRomWindow) TheSession.LoadRomWindow->show();
}

void frmLevelEdit::OpenRom() {
    if (!ConfirmLeaveLevel(UnsavedBeforeRomText)) return;
    const auto chosen = TheSession.Prompts.OpenFile({widgets::RomDialogTitle, widgets::RomDialogFilter});
    if (!chosen) return;
    LeaveForRom(QFile::decodeName(chosen->FullPath.native().c_str()));
}

void frmLevelEdit::OpenRomFile(const QString& path) {
    if (!ConfirmLeaveLevel(UnsavedBeforeRomText)) return;
    LeaveForRom(path);
}

void frmLevelEdit::LeaveForRom(const QString& path) {
    hide();
    HideAll(TheSession.ItemWindows);
    emit RomFileChosen(path);
}

void frmLevelEdit::ExportPatch() {
    // No keeps the edits in the editor; the patch is of the ROM as it is on disk.
    if (!ConfirmLeaveLevel(UnsavedBeforePatchText)) return;
    emit ExportPatchRequested();
}

void frmLevelEdit::ApplyPatch() {
    emit ApplyPatchRequested();
}

void frmLevelEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (widgets::DroppedRom(event->mimeData())) event->acceptProposedAction();
}

void frmLevelEdit::dropEvent(QDropEvent* event) {
    const std::optional<QString> rom = widgets::DroppedRom(event->mimeData());
    if (!rom) return;
    event->acceptProposedAction();
    // The guard's message box must not run inside the drop, which the source waits for.
    QMetaObject::invokeMethod(
        this, [this, path = *rom] { OpenRomFile(path); }, Qt::QueuedConnection);
}

QString frmLevelEdit::AboutText() const {
    const std::filesystem::path definitions = std::filesystem::absolute(TheSession.Defs.File());
    return QString(
               "<p><b>%1</b></p><p>A level editor for New Super Mario Bros. DS ROMs.</p>"
               "<p>Definitions file: %2</p>")
        .arg(QString::fromUtf8(ProgramNameAndVersion),
             QString(QFile::decodeName(definitions.native().c_str())).toHtmlEscaped());
}

void frmLevelEdit::ReloadLevel() {
    if (HasModified()) {
        const PromptButton answer = TheSession.Prompts.Ask(
            MessageBox(UnsavedBeforeReloadText, PromptButtons::YesNo, PromptIcon::Warning));
        if (answer != PromptButton::Yes) return;
    }
    // Copies: loading replaces the level these come from.
    std::int32_t objectFileIndex = TheSession.Document.TheLevel().ObjectFileIndex;
    const std::string levelName = TheSession.Document.TheLevel().LevelName;
    if (!ReadRomAgain(objectFileIndex)) return;
    const bool isLoaded = LoadLevel(objectFileIndex, levelName);
    HideAll(TheSession.ItemWindows);
    // A level that did not load has already been reported and the editor left.
    if (isLoaded) InitLevel();
}

bool frmLevelEdit::ReadRomAgain(std::int32_t& objectFileIndex) {
    Rom& rom = TheSession.TheRom;
    // A level handed over without a ROM file behind it has nothing to read again.
    if (!rom.RomLoaded || rom.RomPath.empty()) return true;
    const std::string fileName =
        objectFileIndex >= 0 && static_cast<std::size_t>(objectFileIndex) < rom.RomFiles.size()
            ? rom.RomFiles[static_cast<std::size_t>(objectFileIndex)].Name
            : std::string();
    const std::string romName = QFile::decodeName(rom.RomPath.native().c_str()).toStdString();
    // Read into a Rom of its own, so that a ROM that cannot be opened any more leaves the open one
    // (and the level read from it) as it is.
    Rom fresh;
    std::string fault;
    try {
        LoadRomFileSystem(fresh, rom.RomPath);
        if (!fresh.RomLoaded) fault = "the file is no longer there";
    } catch (const RomError& error) {
        fault = error.what();
    }
    // Another program may have rebuilt the tables: the area is found again by its file's name.
    const std::optional<std::int32_t> found = fault.empty() ? FindRomFile(fresh, fileName) : std::nullopt;
    if (fault.empty() && !found) fault = "it no longer holds the file " + fileName;
    if (!fault.empty()) {
        TheSession.Prompts.Ask(MessageBox(
            "The level cannot be reloaded: the ROM " + romName + " cannot be read again (" + fault + ").",
            PromptButtons::Ok, PromptIcon::Error));
        return false;
    }
    objectFileIndex = *found;
    rom = std::move(fresh);
    return true;
}

void frmLevelEdit::ConfirmExit() {
    if (HasModified()) {
        const PromptButton answer = TheSession.Prompts.Ask(
            MessageBox(UnsavedBeforeExitText, PromptButtons::YesNoCancel, PromptIcon::Warning));
        if (answer == PromptButton::Yes) {
            // Ending after a failed save would drop the edits the user asked to keep.
            if (!SaveLevel()) return;
        } else if (answer != PromptButton::No) {
            return;
        }
    }
    TheSession.EndProgram();
}

void frmLevelEdit::ToolbarButtonClick(const std::string& key) {
    if (key == "open") {
        OpenAnotherLevel();
    } else if (key == "save") {
        SaveLevel();
    } else if (key == "reload") {
        ReloadLevel();
    } else if (key == "editlayout") {
        ChangeEditor(ItemKind::Object);
    } else if (key == "editsprites") {
        ChangeEditor(ItemKind::Sprite);
    } else if (key == "editentrances") {
        ChangeEditor(ItemKind::Entrance);
    } else if (key == "editviews") {
        ChangeEditor(ItemKind::View);
    } else if (key == "editzones") {
        ChangeEditor(ItemKind::Zone);
    } else if (key == "editpaths") {
        ChangeEditor(ItemKind::PathNode);
    } else if (key == "editprogresspaths") {
        ChangeEditor(ItemKind::ProgressPathNode);
    }
}

void frmLevelEdit::EditHeader() {
    // A header laid out as the game's has its fields read and written where its blocks put them:
    // nothing to warn about. Any other keeps the fixed offsets, which may miss.
    if (TheSession.Document.TheLevel().HeaderBytes.HasGameLayout()) {
        emit EditHeaderRequested();
        return;
    }
    const PromptButton answer = TheSession.Prompts.Ask(
        MessageBox(HeaderWarningText, PromptButtons::YesNo, PromptIcon::Warning, PromptButton::No));
    if (answer == PromptButton::Yes) emit EditHeaderRequested();
}

void frmLevelEdit::closeEvent(QCloseEvent* event) {
    ConfirmExit();
    // The editor never closes by itself: the program either ended in ConfirmExit or goes on with
    // the window open.
    event->ignore();
}

bool frmLevelEdit::OpenAreaWithItem(std::int32_t objectFileIndex, const std::string& name, ItemKind kind,
                                    std::int16_t number) {
    if (TheSession.Document.TheLevel().ObjectFileIndex != objectFileIndex || !isVisible()) {
        if (isVisible() && !ConfirmLeaveLevel(UnsavedBeforeOpenText)) return false;
        HideAll(TheSession.ItemWindows);
        if (TheSession.LoadRomWindow) TheSession.LoadRomWindow->hide();
        show();
        // A level that did not load has already been reported and the editor left.
        if (!LoadLevel(objectFileIndex, name)) return false;
        InitLevel();
    }
    if (number < 1 || static_cast<std::size_t>(number) > ItemCount(TheSession.Document.TheLevel(), kind))
        return false;
    ChangeEditor(kind);
    SelectItems(kind, {number});
    ScrollToItem(kind, number);
    return true;
}

}  // namespace tessary::editor
