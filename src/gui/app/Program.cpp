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
#include <initializer_list>
#include <stdexcept>
#include <system_error>

#include "gui/dialogs/frmPickEnemy.h"
#include "gui/dialogs/frmPickTile.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::app {

namespace {

// Where the block viewer stands in ItemWindows: after the tileset window, before the object
// conversions window.
constexpr std::size_t TSAViewerSlot = 6;

// Shows a modeless window, or brings it to the front when it is already shown.
void ShowModeless(QWidget& window) {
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
    window.setAttribute(Qt::WA_ShowWithoutActivating, !takesKeyboard);
    window.show();
    window.raise();
    if (takesKeyboard) window.activateWindow();
}

}  // namespace

Program::Program(const std::filesystem::path& definitionsFile, widgets::Prompter& prompts,
                 std::function<void()> endProgram)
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
      ObjConvWindow(TheSession, &LevelEditWindow) {
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::RomFileChosen, &LoadRomWindow,
                     [this](const QString& path) {
                         LoadRomWindow.show();
                         LoadRomWindow.LoadRomFile(path);
                     });
    TheSession.LevelEditWindow = &LevelEditWindow;
    TheSession.LoadRomWindow = &LoadRomWindow;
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
    TheSession.ItemWindows.assign(itemWindows.begin(), itemWindows.end());
    for (const auto& window : AreaItemWindows) TheSession.ItemWindows.emplace_back(window.get());
    TheSession.ItemWindows.emplace_back(&AreaSettingsWindow);

    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditObjectRequested, &EditTileWindow,
                     [this](std::int16_t, editor::DialogFocus focus) {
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
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditAreaItemRequested, &LevelEditWindow,
                     [this](ItemKind kind, std::int16_t number, editor::DialogFocus focus) {
                         if (!IsAreaRecordKind(kind)) return;
                         dialogs::frmEditAreaItem& window = AreaItemWindow(kind);
                         ShowBesideEditor(window, focus);
                         window.GetReady(number);
                     });
    for (const auto& window : AreaItemWindows) {
        QObject::connect(window.get(), &dialogs::frmEditAreaItem::Cancelled, &LevelEditWindow,
                         [this, kind = window->Items()] { LevelEditWindow.ItemDialogCancelled(kind); });
    }
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::AreaSettingsRequested, &AreaSettingsWindow,
                     [this] {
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
                         LevelEditWindow.ChangeEditor(kind);
                         LevelEditWindow.SelectItems(kind, {number});
                         LevelEditWindow.ScrollToItem(kind, number);
                     });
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

Program::~Program() {
    // The program ends without hiding its windows: those still shown keep where they stand now.
    for (const auto& window : AreaItemWindows) widgets::SaveWindowPlacement(*window);
    widgets::SaveWindowPlacement(AreaSettingsWindow);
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

void Program::ShowTSAViewer() {
    if (!TSAViewerWindow) {
        TSAViewerWindow = new viewers::frmTSAViewer(TheSession, &LevelEditWindow);
        TheSession.ItemWindows[TSAViewerSlot] = TSAViewerWindow.data();
    }
    ShowModeless(*TSAViewerWindow);
}

dialogs::frmEditAreaItem& Program::AreaItemWindow(ItemKind kind) {
    for (const auto& window : AreaItemWindows)
        if (window->Items() == kind) return *window;
    throw std::out_of_range("no dialog for the items of this kind");
}

void Program::Start(const std::optional<QString>& rom, const std::optional<QString>& level) {
    LoadRomWindow.show();
    // The mistakes of the definitions file, over the ROM window, and again whenever it is read
    // anew with other mistakes.
    QTimer::singleShot(0, &LoadRomWindow, [this] { Defs.TellProblems(TheSession.Prompts); });
    QObject::connect(&Defs, &editor::DefinitionsFile::Changed, &LoadRomWindow,
                     [this] { Defs.TellProblems(TheSession.Prompts); });
    if (!rom) return;
    QTimer::singleShot(0, &LoadRomWindow, [this, path = *rom, level] {
        if (LoadRomWindow.LoadRomFile(path) && level) LoadRomWindow.OpenLevelNamed(level->toStdString());
    });
}

std::vector<std::filesystem::path> DefinitionsFileCandidates(const std::filesystem::path& programFolder) {
    QStringList folders = {QFile::decodeName(programFolder.native().c_str()),
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
    folders += QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.push_back(folder + "/tessary");
    std::vector<std::filesystem::path> candidates;
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const std::filesystem::path file =
            std::filesystem::path(QFile::encodeName(QDir::cleanPath(folder)).toStdString()) /
            DefinitionsFileName;
        if (std::find(candidates.begin(), candidates.end(), file) == candidates.end())
            candidates.push_back(file);
    }
    return candidates;
}

std::filesystem::path FindDefinitionsFile(const std::filesystem::path& programFolder) {
    const std::vector<std::filesystem::path> candidates = DefinitionsFileCandidates(programFolder);
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return candidates.front();
}

}  // namespace tessary::app
