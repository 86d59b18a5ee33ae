// The desktop program's parts, and its start.
#include "gui/app/Program.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <initializer_list>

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

}  // namespace

Program::Program(const std::filesystem::path& definitionsFile, widgets::Prompter& prompts,
                 std::function<void()> endProgram)
    : Defs(definitionsFile),
      TheSession(Defs, prompts, std::move(endProgram)),
      LevelEditWindow(TheSession),
      LoadRomWindow(TheSession),
      EditTileWindow(TheSession, LevelEditWindow),
      EditEnemyWindow(TheSession, LevelEditWindow),
      HeaderEditWindow(TheSession, LevelEditWindow),
      TilesetHolderWindow(TheSession, LevelEditWindow),
      ObjConvWindow(TheSession, LevelEditWindow) {
    TheSession.LevelEditWindow = &LevelEditWindow;
    TheSession.LoadRomWindow = &LoadRomWindow;
    // The block viewer's place stays empty until it is first shown.
    const std::initializer_list<QWidget*> itemWindows = {
        &EditTileWindow,   EditTileWindow.TilePicker(), &EditEnemyWindow, EditEnemyWindow.EnemyPicker(),
        &HeaderEditWindow, &TilesetHolderWindow,        nullptr,          &ObjConvWindow};
    TheSession.ItemWindows.assign(itemWindows.begin(), itemWindows.end());

    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditObjectRequested, &EditTileWindow, [this] {
        ShowModeless(EditTileWindow);
        EditTileWindow.GetReady();
    });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditSpriteRequested, &EditEnemyWindow, [this] {
        ShowModeless(EditEnemyWindow);
        EditEnemyWindow.GetReady();
    });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::EditHeaderRequested, &HeaderEditWindow, [this] {
        HeaderEditWindow.InitEditor();
        ShowModeless(HeaderEditWindow);
    });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ViewTilesetsRequested, &TilesetHolderWindow,
                     [this] { ShowModeless(TilesetHolderWindow); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ViewTSAsRequested, &LevelEditWindow,
                     [this] { ShowTSAViewer(); });
    QObject::connect(&LevelEditWindow, &editor::frmLevelEdit::ViewObjConvRequested, &ObjConvWindow,
                     [this] { ShowModeless(ObjConvWindow); });
}

Program::~Program() {
    // The program ends without hiding its windows: those still shown keep where they stand now.
    QWidget* windows[] = {&LevelEditWindow,
                          &LoadRomWindow,
                          &EditTileWindow,
                          EditTileWindow.TilePicker(),
                          &EditEnemyWindow,
                          EditEnemyWindow.EnemyPicker(),
                          &HeaderEditWindow,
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
        TSAViewerWindow = new viewers::frmTSAViewer(TheSession, LevelEditWindow);
        TheSession.ItemWindows[TSAViewerSlot] = TSAViewerWindow.data();
    }
    ShowModeless(*TSAViewerWindow);
}

void Program::Start(const std::optional<QString>& rom) {
    LoadRomWindow.show();
    if (!rom) return;
    // The file system's own bytes for the name that Qt decoded from the command line.
    const std::filesystem::path path(QFile::encodeName(*rom).toStdString());
    const std::string fileName = QFileInfo(*rom).fileName().toStdString();
    QTimer::singleShot(0, &LoadRomWindow, [this, path, fileName] { LoadRomWindow.LoadRom(path, fileName); });
}

}  // namespace tessary::app
