// The open area and the ROM as files of their own: the area exported as JSON and imported from it
// (tessary-cli export's form), and the ROM saved under a new name, the editing going on there.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "core/edit/ItemJson.h"
#include "core/edit/LevelJson.h"
#include "core/level/Level.h"
#include "core/rom/SafeSave.h"
#include "gui/editor/EditorTools.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/FilePaths.h"
#include "gui/widgets/QtPrompter.h"
#include "gui/widgets/RomFiles.h"

namespace tessary::editor {

namespace {

// The click handlers ask for a path and pass it to ExportArea, ImportArea or SaveRomAs, which do
// the work and return whether it succeeded. Those three show failures through the session's
// prompts and successes in the status label. Export only reads the open document and import
// changes it in place. Saving the ROM writes a copy, reads that copy back as a separate Rom, and
// only then makes it the session's ROM and loads the level again from it.
constexpr const char* AreaFileFilter = "Area JSON files (*.json)";

using widgets::ShowError;
using widgets::ToPath;
using widgets::ToQString;

// The file as messages name it.
std::string FileText(const QString& path) {
    return "\"" + QDir::toNativeSeparators(path).toStdString() + "\"";
}

// The path a save dialog chose, `suffix` added when the name has none; empty when cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                       const QString& suffix) {
    QFileDialog dialog(parent, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (widgets::RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString path = dialog.selectedFiles().front();
    // The suffix is the text after the last dot, so with "json" the choice "area" becomes
    // "area.json", while "area.txt" stays as it was typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += "." + suffix;
    return path;
}

// Whether two paths name one file: the same file on disk, or, for one not there yet, the same
// absolute path.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // This also matches two spellings that reach one file through a link. It gives false when a
    // file is missing, and then the paths are compared as text: "/a/b/../c.nds" and "/a/c.nds"
    // both normalize to "/a/c.nds".
    if (std::filesystem::equivalent(a, b, error)) return true;
    return std::filesystem::absolute(a, error).lexically_normal() ==
           std::filesystem::absolute(b, error).lexically_normal();
}

}  // namespace

QString frmLevelEdit::SuggestedAreaFile() const {
    const Rom& rom = TheSession.TheRom;
    const Level& level = TheSession.Document.TheLevel();
    std::filesystem::path name = "area.json";
    // An index outside the ROM's file list leaves the name at "area.json"; otherwise the object
    // file's name is used with its extension replaced.
    if (level.ObjectFileIndex >= 0 && static_cast<std::size_t>(level.ObjectFileIndex) < rom.RomFiles.size())
        name = std::filesystem::path(rom.RomFiles[static_cast<std::size_t>(level.ObjectFileIndex)].Name)
                   .replace_extension(".json");
    const QString folder = QFileInfo(ToQString(rom.RomPath)).absolutePath();
    return QDir(folder).filePath(ToQString(name));
}

bool frmLevelEdit::ExportArea(const QString& path) {
    // The whole text is built before the file is touched, and the span below only views its bytes,
    // so the string must outlive the write.
    const std::string text =
        JsonText(LevelToJson(TheSession.Document.TheLevel(), TheSession.TheRom, TheSession.Defs));
    try {
        WriteFileAtomically(ToPath(path),
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const SafeSaveError& error) {
        ShowError(TheSession.Prompts,
                  "The area cannot be exported to " + FileText(path) + ": " + error.what());
        return false;
    }
    StatusLabel->setText("Area exported to " + QDir::toNativeSeparators(path));
    return true;
}

bool frmLevelEdit::ImportArea(const QString& path) {
    std::string text;
    {
        // Binary mode hands the parser the file's bytes without line-ending translation. The
        // enclosing block closes the file before the import begins.
        std::ifstream in(ToPath(path), std::ios::binary);
        std::ostringstream contents;
        // Streaming an empty file sets the fail state of `contents`, not of `in`, so an empty file
        // passes the check below and reaches the parser as empty text.
        if (in) contents << in.rdbuf();
        if (!in || in.bad()) {
            ShowError(TheSession.Prompts, "The file " + FileText(path) + " could not be read.");
            return false;
        }
        text = std::move(contents).str();
    }
    try {
        const nlohmann::ordered_json json = ParseCheckedJson(text);
        // The text is parsed first, so a file that cannot be parsed leaves the tool's current
        // action alone. The action is then ended before the level's items change under it.
        Tools->Cancel();
        ApplyLevelJson(TheSession.Document, json);
    } catch (const JsonTextError& error) {
        ShowError(TheSession.Prompts,
                  "The file " + FileText(path) +
                      (error.ErrorKind == JsonTextError::Kind::Syntax ? " is not valid JSON: "
                                                                      : " cannot be imported: ") +
                      error.what());
        return false;
    } catch (const EditError& error) {
        ShowError(TheSession.Prompts, "The file " + FileText(path) + " cannot be imported: " + error.what());
        return false;
    }
    StatusLabel->setText("Area imported from " + QDir::toNativeSeparators(path));
    return true;
}

bool frmLevelEdit::SaveRomAs(const QString& path) {
    const std::filesystem::path target = ToPath(path);
    Rom& rom = TheSession.TheRom;
    // Tested before anything is written, so a refusal leaves both the disk and the session as they
    // were.
    if (IsSameFile(target, rom.RomPath)) {
        ShowError(TheSession.Prompts,
                  "The ROM cannot be saved as " + FileText(path) +
                      ": that is the ROM being edited. Choose another file, or use Save Level.");
        return false;
    }
    // Copies: reopening replaces the level these come from.
    const Level& level = TheSession.Document.TheLevel();
    const std::string levelName = level.LevelName;
    // The name is kept instead of the index because the file is looked up again in the new ROM's
    // own list. An index out of range gives an empty name.
    const std::string objectFileName =
        level.ObjectFileIndex >= 0 && static_cast<std::size_t>(level.ObjectFileIndex) < rom.RomFiles.size()
            ? rom.RomFiles[static_cast<std::size_t>(level.ObjectFileIndex)].Name
            : std::string();
    try {
        WriteLevelCopy(level, rom, target);
    } catch (const LevelSaveError& error) {
        const std::string reason =
            error.ErrorKind == LevelSaveError::Kind::RomMissing ? RomMissingAtSaveMessage : error.what();
        ShowError(TheSession.Prompts, "The ROM cannot be saved as " + FileText(path) + ":\n" + reason);
        return false;
    }
    // The new file is read as a ROM of its own first, so that one that cannot be read leaves the
    // editor on the old ROM with the edits.
    Rom written;
    // Empty means no fault so far; each later step runs or is judged only while it stays empty.
    std::string fault;
    try {
        LoadRomFileSystem(written, target);
        // Loading can also end without an exception and without a loaded ROM, so the flag is
        // tested as well.
        if (!written.RomLoaded) fault = "the file is not there";
    } catch (const RomError& error) {
        fault = error.what();
    }
    const std::optional<std::int32_t> found =
        fault.empty() ? FindRomFile(written, objectFileName) : std::nullopt;
    // Past the check that follows, `found` is sure to hold a value, which the LoadLevel call
    // relies on.
    if (fault.empty() && !found) fault = "it does not hold the file " + objectFileName;
    if (!fault.empty()) {
        ShowError(TheSession.Prompts, "The ROM was saved as " + FileText(path) +
                                          " but cannot be opened there (" + fault +
                                          "); the editor stays on the ROM it had open.");
        return false;
    }
    // From here on the session is on the new file. `*found` is an index into the new ROM's files,
    // so the ROM is replaced before LoadLevel gets it. If the level does not load, the recent
    // entry and the signal still go out, but InitLevel and the status text are skipped and the
    // result is false.
    rom = std::move(written);
    const bool isLoaded = LoadLevel(*found, levelName);
    // As after a reload: the item windows showed items of the level as it was before.
    for (const QPointer<QWidget>& window : TheSession.ItemWindows) {
        // A QPointer turns null when its widget is destroyed, so windows that are already gone are
        // skipped.
        if (window) window->hide();
    }
    if (isLoaded) InitLevel();
    widgets::AddRecentRom(path);
    emit RomSavedAs(path);
    if (isLoaded) StatusLabel->setText("ROM saved as " + QDir::toNativeSeparators(path));
    return isLoaded;
}

void frmLevelEdit::ExportAreaClick() {
    const QString path = ChooseSaveFile(this, "Export Area", SuggestedAreaFile(), AreaFileFilter, "json");
    // The result can be ignored, since ExportArea has already told the user how it went.
    if (!path.isEmpty()) ExportArea(path);
}

void frmLevelEdit::ImportAreaClick() {
    const auto chosen = TheSession.Prompts.OpenFile({"Import Area", "Area JSON files|*.json"});
    if (!chosen) return;
    // The path's native form is a byte string here, and decodeName converts it by Qt's file name
    // encoding.
    ImportArea(QFile::decodeName(chosen->FullPath.native().c_str()));
}

void frmLevelEdit::SaveRomAsClick() {
    // Only the folder is suggested, not the current ROM's name, which SaveRomAs would refuse in
    // that folder.
    const QString folder = QFileInfo(ToQString(TheSession.TheRom.RomPath)).absolutePath();
    const QString path =
        ChooseSaveFile(this, "Save ROM As", folder, QString::fromUtf8("Nintendo DS ROMs (*.nds)"), "nds");
    if (!path.isEmpty()) SaveRomAs(path);
}

}  // namespace tessary::editor
