// The desktop program's parts, and its start.
#include "gui/app/Program.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "core/edit/Recovery.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "gui/app/RecoveryAtStart.h"
#include "gui/dialogs/frmPickEnemy.h"
#include "gui/dialogs/frmPickTile.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::app {

namespace {

// Where the block viewer stands in ItemWindows: after the tileset window, before the object
// conversions window.
constexpr std::size_t TSAViewerSlot = 6;

// Both endings begin with a space because they are appended to an area text such as "<area> of
// <ROM file name>".
constexpr const char* RecoveryQuestionEnd = " had unsaved changes when Tessary Editor stopped. Recover them?";
constexpr const char* RecoveryChangedEnd = " has changed since; the unsaved changes cannot be applied to it.";
constexpr const char* KeepAsideQuestion = "Keep the recovery file aside, or discard it?";

widgets::Prompt RecoveryPrompt(std::string text, widgets::PromptButtons buttons, widgets::PromptIcon icon) {
    return {std::move(text), widgets::AppTitle, buttons, std::nullopt, icon};
}

// Decodes the native bytes the way Qt decodes file names and returns UTF-8, so that paths can be
// joined with the other prompt texts.
std::string PathText(const std::filesystem::path& path) {
    return QFile::decodeName(path.native().c_str()).toStdString();
}

// The whole of a file; throws RecoveryError naming it when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open yields an empty vector without any exception, so the stream is
    // checked after reading to tell it from a file that is really empty.
    if (in.bad() || !in.is_open()) throw RecoveryError(PathText(file) + ": the file cannot be read");
    return bytes;
}

// What keeps a record's steps from the ROM as it is now: its fault, empty when its area's two files
// still hold what the steps were made on.
std::string RecoveryRomFault(const RecoveryRecord& record) {
    // A ROM of its own, so that the check leaves the session's loaded ROM alone.
    Rom rom;
    try {
        LoadRomFileSystem(rom, record.RomPath);
    } catch (const RomError& error) {
        return error.what();
    }
    // Loading can also end without an exception and without a ROM; that is taken as the file being
    // gone.
    if (!rom.RomLoaded) return "the ROM " + record.RomPath + " is no longer there";
    const std::optional<std::int32_t> objects = FindRomFile(rom, record.ObjectFileName);
    // The header file's name is derived from the object file's. Both files are needed because the
    // hash covers the two together.
    const std::optional<std::int32_t> header = FindRomFile(rom, HeaderFileName(record.ObjectFileName));
    if (!objects || !header) return "the ROM no longer holds the area's files";
    try {
        if (AreaFilesHash(RomFileBytes(rom, *objects), RomFileBytes(rom, *header)) == record.AreaHash)
            return {};
    } catch (const RomError& error) {
        return error.what();
    }
    // Reached only when both files could be read and their hash is not the recorded one.
    return "the area's files differ";
}

// Shows a modeless window, or brings it to the front when it is already shown.
void ShowModeless(QWidget& window) {
    // show() does nothing for a window already visible; raise() and activateWindow() then bring it
    // forward.
    window.show();
    window.raise();
    window.activateWindow();
}

// Shows a window owned by the editor beside it, or raises it when it is already shown. With the
// view's focus it leaves the keyboard to the editor: the user goes on in the view or the list
// (arrows nudge, Delete deletes) and clicks into the window to type. With the dialog's (a new
// item's values come next) the window takes the keyboard, so that typing and Escape reach it.
void ShowBesideEditor(QWidget& window, editor::DialogFocus focus) {
    const bool takesKeyboard = focus == editor::DialogFocus::Dialog;
    // Has to be set before show(), which reads it. It is written for both cases because the same
    // window is shown again later, perhaps with the other focus.
    window.setAttribute(Qt::WA_ShowWithoutActivating, !takesKeyboard);
    window.show();
    window.raise();
    if (takesKeyboard) window.activateWindow();
}

}  // namespace

// Builds the windows around one shared session, then connects them. The windows do not call each
// other for most requests: the editor emits a signal, and the lambdas here show and fill the
// window that answers it. They capture this Program, so it has to live as long as the connections
// can fire.
Program::Program(const std::filesystem::path& definitionsFile, widgets::Prompter& prompts,
                 std::function<void()> endProgram, std::filesystem::path recoveryFolder)
    : Defs(definitionsFile),
      TheSession(Defs, prompts, std::move(endProgram)),
      LevelEditWindow(TheSession),
      LoadRomWindow(TheSession),
      EditTileWindow(TheSession, &LevelEditWindow, &LevelEditWindow),
      EditEnemyWindow(TheSession, &LevelEditWindow, &LevelEditWindow),
      HeaderEditWindow(TheSession, &LevelEditWindow),
      AreaSettingsWindow(TheSession, &LevelEditWindow),
      CheckAreaWindow(TheSession, &LevelEditWindow),
      FindWindow(TheSession, &LevelEditWindow),
      TilesetHolderWindow(TheSession, &LevelEditWindow),
      ExportPatchWindow(TheSession, &LevelEditWindow),
      ApplyPatchWindow(TheSession, &LevelEditWindow),
      ObjConvWindow(TheSession, &LevelEditWindow),
      Recovery(TheSession.Document, recoveryFolder),
      RecoveryFolder(recoveryFolder) {
    // A ROM chosen in the editor is loaded by the ROM window, which is shown first.
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::RomFileChosen, &LoadRomWindow,
                     [this](const QString& path) {
                         LoadRomWindow.show();
                         LoadRomWindow.LoadRomFile(path);
                     });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::RomSavedAs, &LoadRomWindow,
                     [this] { LoadRomWindow.ShowOpenRom(); });
    // The session learns of these two windows only now, because both are constructed from the
    // session.
    TheSession.LevelEditWindow = &LevelEditWindow;
    TheSession.LoadRomWindow = &LoadRomWindow;
    // One dialog for each area record kind. AreaItemWindow finds them by kind later and throws for
    // a kind that got none here.
    for (const ItemKind kind : AllItemKinds) {
        if (IsAreaRecordKind(kind))
            AreaItemWindows.push_back(std::make_unique<dialogs::frmEditAreaItem>(
                TheSession, kind, &LevelEditWindow, &LevelEditWindow));
    }
    // The block viewer's place stays empty until it is first shown.
    const std::initializer_list<QWidget*> itemWindows = {
        &EditTileWindow,   EditTileWindow.TilePicker(), &EditEnemyWindow, EditEnemyWindow.EnemyPicker(),
        &HeaderEditWindow, &TilesetHolderWindow,        nullptr,          &ObjConvWindow,
        &CheckAreaWindow};
    // The order is relied on: counting from 0, the tileset window is at 5, the empty place at 6,
    // which is TSAViewerSlot, and the object conversions window at 7. The area windows are
    // appended behind these, so however many there are, slot 6 does not move.
    TheSession.ItemWindows.assign(itemWindows.begin(), itemWindows.end());
    for (const auto& window : AreaItemWindows) TheSession.ItemWindows.emplace_back(window.get());
    TheSession.ItemWindows.emplace_back(&AreaSettingsWindow);

    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditObjectRequested, &EditTileWindow,
                     [this](std::int16_t, editor::DialogFocus focus) {
                         // The window is shown before GetReady runs. The item number in the signal
                         // is not passed on, unlike for the area items below.
                         ShowBesideEditor(EditTileWindow, focus);
                         EditTileWindow.GetReady();
                     });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditSpriteRequested, &EditEnemyWindow,
                     [this](std::int16_t, editor::DialogFocus focus) {
                         ShowBesideEditor(EditEnemyWindow, focus);
                         EditEnemyWindow.GetReady();
                     });
    QObject::connect(&EditTileWindow, &dialogs::frmEditTile::Cancelled, &LevelEditWindow,
                     [this] { LevelEditWindow.ItemDialogCancelled(ItemKind::Object); });
    QObject::connect(&EditEnemyWindow, &dialogs::frmEditEnemy::Cancelled, &LevelEditWindow,
                     [this] { LevelEditWindow.ItemDialogCancelled(ItemKind::Sprite); });
    // The editor is the receiver here because the dialog is known only once the signal brings the
    // kind.
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditAreaItemRequested, &LevelEditWindow,
                     [this](ItemKind kind, std::int16_t number, editor::DialogFocus focus) {
                         // Kinds without an area dialog are dropped here; AreaItemWindow would
                         // throw for them in the middle of signal handling.
                         if (!IsAreaRecordKind(kind)) return;
                         dialogs::frmEditAreaItem& window = AreaItemWindow(kind);
                         ShowBesideEditor(window, focus);
                         window.GetReady(number);
                     });
    for (const auto& window : AreaItemWindows) {
        // The kind is copied into the lambda when connecting, so each dialog reports its own kind
        // on cancelling.
        QObject::connect(window.get(), &dialogs::frmEditAreaItem::Cancelled, &LevelEditWindow,
                         [this, kind = window->Items()] { LevelEditWindow.ItemDialogCancelled(kind); });
    }
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::AreaSettingsRequested, &AreaSettingsWindow,
                     [this] {
                         // Filled before it is shown. A request while the window is already open
                         // runs InitEditor again as well.
                         AreaSettingsWindow.InitEditor();
                         ShowModeless(AreaSettingsWindow);
                     });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditHeaderRequested, &HeaderEditWindow, [this] {
        HeaderEditWindow.InitEditor();
        ShowModeless(HeaderEditWindow);
    });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::CheckAreaRequested, &CheckAreaWindow,
                     [this] { ShowModeless(CheckAreaWindow); });
    QObject::connect(&CheckAreaWindow, &dialogs::frmCheckArea::ItemChosen, &LevelEditWindow,
                     [this](ItemKind kind, std::int16_t number) {
                         // The editor is switched to the item's kind first; selecting and
                         // scrolling then work on a kind that is being edited.
                         LevelEditWindow.ChangeEditor(kind);
                         LevelEditWindow.SelectItems(kind, {number});
                         LevelEditWindow.ScrollToItem(kind, number);
                     });
    // Emits the editor's own signal, so that this route runs the same InitEditor and show steps
    // connected above.
    QObject::connect(&CheckAreaWindow, &dialogs::frmCheckArea::SettingsChosen, &LevelEditWindow,
                     [this] { emit LevelEditWindow.AreaSettingsRequested(); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::FindRequested, &FindWindow,
                     [this] { FindWindow.ShowFind(); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ReplaceRequested, &FindWindow,
                     [this] { FindWindow.ShowReplace(); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ExportPatchRequested, &ExportPatchWindow,
                     [this] { ExportPatchWindow.ShowForRom(); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ApplyPatchRequested, &ApplyPatchWindow,
                     [this] { ApplyPatchWindow.ShowDialog(); });
    QObject::connect(&ApplyPatchWindow, &dialogs::frmApplyPatch::OpenRequested, &LevelEditWindow,
                     [this](const QString& path) { LevelEditWindow.OpenRomFile(path); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ViewTilesetsRequested, &TilesetHolderWindow,
                     [this] { ShowModeless(TilesetHolderWindow); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ViewTSAsRequested, &LevelEditWindow,
                     [this] { ShowTSAViewer(); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ViewObjConvRequested, &ObjConvWindow,
                     [this] { ShowModeless(ObjConvWindow); });
}

// Saves the placements in the body, while the member windows still exist; they are destroyed only
// after it ends.
Program::~Program() {
    // The program ends without hiding its windows: those still shown keep where they stand now.
    for (const auto& window : AreaItemWindows) widgets::SaveWindowPlacement(*window);
    widgets::SaveWindowPlacement(AreaSettingsWindow);
    // Two entries can be null: the block viewer when there is none, and the history window, which
    // is looked up by object name and may not be found. The loop skips them.
    QWidget* windows[] = {&LevelEditWindow,
                          &LoadRomWindow,
                          &EditTileWindow,
                          EditTileWindow.TilePicker(),
                          &EditEnemyWindow,
                          EditEnemyWindow.EnemyPicker(),
                          &HeaderEditWindow,
                          &CheckAreaWindow,
                          &FindWindow,
                          &ExportPatchWindow,
                          &ApplyPatchWindow,
                          &TilesetHolderWindow,
                          TSAViewerWindow.data(),
                          &ObjConvWindow,
                          LevelEditWindow.findChild<QWidget*>("frmHistory")};
    for (QWidget* window : windows)
        if (window != nullptr) widgets::SaveWindowPlacement(*window);
    // A block viewer still open has no owner but this program; it goes before the editor it names.
    delete TSAViewerWindow.data();
}

// Creates the block viewer on the first request, and again whenever the pointer is empty, then
// shows it.
void Program::ShowTSAViewer() {
    if (!TSAViewerWindow) {
        TSAViewerWindow = new viewers::frmTSAViewer(TheSession, &LevelEditWindow);
        // The new viewer takes the place kept for it in ItemWindows, which the constructor must
        // have filled first.
        TheSession.ItemWindows[TSAViewerSlot] = TSAViewerWindow.data();
    }
    ShowModeless(*TSAViewerWindow);
}

// Finds the dialog made for `kind` in the constructor. A kind without one is a caller's mistake
// and throws, so check IsAreaRecordKind first.
dialogs::frmEditAreaItem& Program::AreaItemWindow(ItemKind kind) {
    for (const auto& window : AreaItemWindows)
        if (window->Items() == kind) return *window;
    throw std::out_of_range("no dialog for the items of this kind");
}

// Shows the ROM window and queues the rest with zero timers, so that it runs from the event loop
// after Start has returned.
void Program::Start(const std::optional<QString>& rom, const std::optional<QString>& level) {
    LoadRomWindow.show();
    // The mistakes of the definitions file, over the ROM window, and again whenever it is read
    // anew with other mistakes.
    QTimer::singleShot(0, &LoadRomWindow, [this] { Defs.TellProblems(TheSession.Prompts); });
    QObject::connect(&Defs, &editor::DefinitionsFile::Changed, &LoadRomWindow,
                     [this] { Defs.TellProblems(TheSession.Prompts); });
    // A level name without a ROM is ignored.
    if (!rom) return;
    // The path and the level are copied into the lambda, since the caller's arguments may be gone
    // when it runs. The level is opened only if the ROM loaded.
    QTimer::singleShot(0, &LoadRomWindow, [this, path = *rom, level] {
        if (LoadRomWindow.LoadRomFile(path) && level) LoadRomWindow.OpenLevelNamed(level->toStdString());
    });
}

// Offers the left-over recovery files one by one and stops at the first that is recovered, because
// the session has a single document to put changes into. The files after it are not touched.
void Program::OfferRecovery() {
    for (const std::filesystem::path& file : StaleRecoveryFiles(RecoveryFolder))
        if (OfferRecoveryFile(file)) return;
}

// Returns true only when the file's changes are in the document; false lets OfferRecovery go on to
// the next file. The record is decoded, the user asked, the ROM compared, the level opened and the
// steps applied, in that order, and the file is removed last.
bool Program::OfferRecoveryFile(const std::filesystem::path& file) {
    using widgets::PromptButton;
    using widgets::PromptButtons;
    using widgets::PromptIcon;
    // Declared outside the try block because the steps after it need the decoded record.
    RecoveryRecord record;
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(file);
        record = DecodeRecovery(bytes, file);
    } catch (const RecoveryError& error) {
        // An unreadable file is not deleted unasked; the user decides what becomes of it.
        KeepAsideOrDiscard(
            file,
            std::string("Unsaved changes a stopped Tessary Editor left cannot be read: ") + error.what());
        return false;
    }
    // Only the file name of the ROM is shown: a record for /roms/a.nds reads "<area name> of
    // a.nds".
    const std::string area =
        record.AreaName + " of " + PathText(std::filesystem::path(record.RomPath).filename());
    const PromptButton answer = TheSession.Prompts.Ask(
        RecoveryPrompt(area + RecoveryQuestionEnd, PromptButtons::RecoverDiscard, PromptIcon::Warning));
    if (answer == PromptButton::Discard) {
        // The error_code overload does not throw for a file system error; a file that cannot be
        // removed simply stays.
        std::error_code error;
        std::filesystem::remove(file, error);
        return false;
    }
    // Any answer other than Recover or Discard leaves the file where it is.
    if (answer != PromptButton::Recover) return false;
    // Compared before anything is loaded into the session, so a record that no longer fits leaves
    // the open ROM and level as they are.
    const std::string fault = RecoveryRomFault(record);
    if (!fault.empty()) {
        KeepAsideOrDiscard(file, area + RecoveryChangedEnd + " (" + fault + ")");
        return false;
    }
    const QString romPath = QFile::decodeName(record.RomPath.c_str());
    // The level is looked for only in a ROM that loaded. A failure of either keeps the recovery
    // file.
    if (!LoadRomWindow.LoadRomFile(romPath) || !LoadRomWindow.OpenLevelNamed(record.ObjectFileName))
        return false;
    const LevelDocument& document = TheSession.Document;
    const std::int32_t index = document.TheLevel().ObjectFileIndex;
    // The tests run left to right: the index is known to be at least 0 and below the number of
    // files before it is used as a subscript. The name comparison then makes sure the open level
    // is the recorded one, since the steps belong to that area alone.
    if (!document.IsOpen() || index < 0 ||
        static_cast<std::size_t>(index) >= TheSession.TheRom.RomFiles.size() ||
        TheSession.TheRom.RomFiles[static_cast<std::size_t>(index)].Name != record.ObjectFileName)
        return false;  // the level did not load, which the editor has said
    try {
        RecoverUnsavedChanges(TheSession.Document, record);
    } catch (const RecoveryError& error) {
        // The steps could not be applied, so the file is still the only record of them and its
        // fate is asked for.
        KeepAsideOrDiscard(file, error.what());
        return false;
    }
    // This program's own file holds the changes from now on.
    std::error_code error;
    // Removed only after the changes were applied without an exception. A failed removal is
    // ignored, and the recovery still counts as done.
    std::filesystem::remove(file, error);
    return true;
}

// Asks what to do with a recovery file that cannot be used; `text` gives the reason. Only Discard
// deletes it, so any other answer keeps it aside.
void Program::KeepAsideOrDiscard(const std::filesystem::path& file, const std::string& text) {
    using widgets::PromptButton;
    using widgets::PromptButtons;
    using widgets::PromptIcon;
    const PromptButton answer = TheSession.Prompts.Ask(RecoveryPrompt(
        text + "\n\n" + KeepAsideQuestion, PromptButtons::KeepAsideDiscard, PromptIcon::Warning));
    if (answer == PromptButton::Discard) {
        std::error_code error;
        std::filesystem::remove(file, error);
        return;
    }
    try {
        // The new path is shown to the user. A file system error is caught below and shown
        // instead, so it does not end the round of offers.
        const std::filesystem::path kept = KeepRecoveryFileAside(file);
        TheSession.Prompts.Ask(RecoveryPrompt("The recovery file was kept aside as " + PathText(kept) + ".",
                                              PromptButtons::Ok, PromptIcon::Information));
    } catch (const std::filesystem::filesystem_error& error) {
        TheSession.Prompts.Ask(RecoveryPrompt(
            "The recovery file " + PathText(file) + " cannot be kept aside: " + error.code().message() + ".",
            PromptButtons::Ok, PromptIcon::Error));
    }
}

// Lists the places where the definitions file may be, in order of preference: the program's
// folder, the writable application data folder, the other application data folders, then "tessary"
// in each generic data folder. Nothing is checked on disk here.
std::vector<std::filesystem::path> DefinitionsFileCandidates(const std::filesystem::path& programFolder) {
    QStringList folders = {QFile::decodeName(programFolder.native().c_str()),
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
    folders += QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.push_back(folder + "/tessary");
    std::vector<std::filesystem::path> candidates;
    for (const QString& folder : folders) {
        // Qt gives an empty string for a location it cannot determine.
        if (folder.isEmpty()) continue;
        // cleanPath removes differences in spelling, so "/a/b/" and "/a//b" give the same
        // candidate and the search for duplicates below can match them.
        const std::filesystem::path file =
            std::filesystem::path(QFile::encodeName(QDir::cleanPath(folder)).toStdString()) /
            DefinitionsFileName;
        // Qt's standard locations can repeat the writable one. The earlier entry stays, which
        // keeps the order of preference.
        if (std::find(candidates.begin(), candidates.end(), file) == candidates.end())
            candidates.push_back(file);
    }
    return candidates;
}

// Returns the first candidate that is a regular file. If there is none it returns the first
// candidate all the same, so the result may name a file that does not exist.
std::filesystem::path FindDefinitionsFile(const std::filesystem::path& programFolder) {
    const std::vector<std::filesystem::path> candidates = DefinitionsFileCandidates(programFolder);
    for (const std::filesystem::path& candidate : candidates) {
        // With the error_code overload a folder that cannot be examined counts as having no file,
        // and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    // Needs a list that is not empty, which holds as long as one of the folders has a name.
    return candidates.front();
}

}  // namespace tessary::app
