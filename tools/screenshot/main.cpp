// tessary-screenshot ROM LEVEL ZOOM X,Y OUT.png: opens a level in the real editor window on Qt's
// offscreen platform, at the given zoom and scroll position, and writes the window as a picture.
// tessary-screenshot --edit-tile ROM LEVEL OBJECT OUT.png: opens the level and the Edit Tile dialog
// on object OBJECT (1-based), as a double-click on its list line does, and writes the dialog.
// tessary-screenshot --window NAME ROM LEVEL OUT.png: opens the level and shows the window of that
// object name (frmLoadROM, frmLevelEdit, frmEditTile, frmPickTile, frmEditEnemy, frmPickEnemy,
// frmHeaderEdit, frmTilesetHolder, frmTSAViewer, frmObjConv, frmHistory) as its menu item does.
// Every window stands where a first run puts it on a 1600 × 1000 screen (the editor at three
// quarters of it), in the platform's default font; no settings of earlier runs are read or kept.
// Used to make the README's screenshots.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>

#include "gui/app/Program.h"
#include "gui/dialogs/frmPickEnemy.h"
#include "gui/dialogs/frmPickTile.h"

namespace {

// Answers every message box with Yes (or OK), so the 16× warning lets the zoom through.
class YesPrompter : public tessary::widgets::Prompter {
public:
    tessary::widgets::PromptButton Ask(const tessary::widgets::Prompt& prompt) override {
        if (prompt.Buttons == tessary::widgets::PromptButtons::Ok) {
            std::cerr << "tessary-screenshot: " << prompt.Text << '\n';
            return tessary::widgets::PromptButton::Ok;
        }
        return tessary::widgets::PromptButton::Yes;
    }
    std::optional<tessary::widgets::OpenFileResult> OpenFile(
        const tessary::widgets::OpenFileRequest&) override {
        return std::nullopt;
    }
};

// A window's control by its object name, as the windows name them.
template <typename T>
T& Control(const QObject& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromUtf8(name));
    if (child == nullptr) {
        std::cerr << "tessary-screenshot: the window has no control named " << name << '\n';
        std::exit(1);
    }
    return *child;
}

// Opens `level` of `rom` from the ROM window, as a double-click on its entry does.
bool OpenLevel(tessary::app::Program& program, const QString& rom, const QString& level) {
    program.LoadRomWindow.show();
    program.LoadRomWindow.LoadRom(rom.toStdString(), rom.section('/', -1).toStdString());
    QListWidget& lstLevels = Control<QListWidget>(program.LoadRomWindow, "lstLevels");
    const auto found = lstLevels.findItems(level, Qt::MatchExactly);
    if (found.isEmpty()) {
        std::cerr << "tessary-screenshot: no level " << level.toStdString() << '\n';
        return false;
    }
    lstLevels.setCurrentItem(found.front());
    program.LoadRomWindow.LevelsDblClick();
    return true;
}

bool Save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    if (window.grab().toImage().save(path)) return true;
    std::cerr << "tessary-screenshot: cannot write " << path.toStdString() << '\n';
    return false;
}

int EditorShot(tessary::app::Program& program, const QStringList& args) {
    if (!OpenLevel(program, args[1], args[2])) return 1;
    tessary::editor::frmLevelEdit& editor = program.LevelEditWindow;
    const int zoom = args[3].toInt();
    if (zoom == 16) {
        Control<QAction>(editor, "mnuZoom16x").trigger();
    } else {
        editor.ChangeZoomLevel(static_cast<std::int16_t>(zoom));
    }
    Control<QScrollBar>(editor, "hscScroller").setValue(args[4].section(',', 0, 0).toInt());
    Control<QScrollBar>(editor, "vscScroller").setValue(args[4].section(',', 1, 1).toInt());
    Control<QListWidget>(editor, "lstObjects").setCurrentRow(0);
    return Save(editor, args[5]) ? 0 : 1;
}

// Selects object (or sprite) `number` (1-based) and opens its dialog as a double-click does.
bool EditItem(tessary::app::Program& program, bool isSprite, int number) {
    tessary::editor::frmLevelEdit& editor = program.LevelEditWindow;
    editor.ChangeEditor(isSprite ? tessary::ItemKind::Sprite : tessary::ItemKind::Object);
    QListWidget& list = Control<QListWidget>(editor, isSprite ? "lstSprites" : "lstObjects");
    if (number < 1 || number > list.count()) {
        std::cerr << "tessary-screenshot: the level has no " << (isSprite ? "sprite " : "object ") << number
                  << '\n';
        return false;
    }
    list.setCurrentRow(number - 1);
    if (isSprite) {
        editor.EditSprite(static_cast<std::int16_t>(number));
    } else {
        editor.EditObject(static_cast<std::int16_t>(number));
    }
    return true;
}

int EditTileShot(tessary::app::Program& program, const QStringList& args) {
    if (!OpenLevel(program, args[2], args[3])) return 1;
    if (!EditItem(program, false, args[4].toInt())) return 1;
    return Save(program.EditTileWindow, args[5]) ? 0 : 1;
}

int WindowShot(tessary::app::Program& program, const QStringList& args) {
    const QString name = args[2];
    if (!OpenLevel(program, args[3], args[4])) return 1;
    tessary::editor::frmLevelEdit& editor = program.LevelEditWindow;
    QWidget* window = nullptr;
    if (name == "frmLoadROM") {
        program.LoadRomWindow.show();
        window = &program.LoadRomWindow;
    } else if (name == "frmLevelEdit") {
        window = &editor;
    } else if (name == "frmEditTile" || name == "frmPickTile") {
        if (!EditItem(program, false, 1)) return 1;
        window = &program.EditTileWindow;
        if (name == "frmPickTile") {
            Control<QPushButton>(program.EditTileWindow, "cmdPickTile").click();
            window = program.EditTileWindow.TilePicker();
        }
    } else if (name == "frmEditEnemy" || name == "frmPickEnemy") {
        if (!EditItem(program, true, 1)) return 1;
        window = &program.EditEnemyWindow;
        if (name == "frmPickEnemy") {
            Control<QPushButton>(program.EditEnemyWindow, "cmdPickTile").click();
            window = program.EditEnemyWindow.EnemyPicker();
        }
    } else if (name == "frmHeaderEdit") {
        Control<QAction>(editor, "mnuEditHeader").trigger();
        window = &program.HeaderEditWindow;
    } else if (name == "frmTilesetHolder") {
        Control<QAction>(editor, "mnuViewTilesets").trigger();
        window = &program.TilesetHolderWindow;
    } else if (name == "frmTSAViewer") {
        Control<QAction>(editor, "mnuViewTSAs").trigger();
        window = program.TSAViewerWindow.data();
    } else if (name == "frmObjConv") {
        Control<QAction>(editor, "mnuViewObjConv").trigger();
        window = &program.ObjConvWindow;
    } else if (name == "frmHistory") {
        Control<QAction>(editor, "mnuHistory").trigger();
        window = editor.findChild<QWidget*>("frmHistory");
    }
    if (window == nullptr) {
        std::cerr << "tessary-screenshot: no window named " << name.toStdString() << '\n';
        return 1;
    }
    return Save(*window, args[5]) ? 0 : 1;
}

// The screen the shots are taken on, written for Qt's offscreen platform.
constexpr const char* ScreenConfiguration =
    R"({"screens": [{"name": "screenshot", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

}  // namespace

int main(int argc, char** argv) {
    // Nothing of this run is kept, and nothing of an earlier one is read.
    QTemporaryDir scratch;
    const QString screens = scratch.filePath("screens.json");
    QFile config(screens);
    if (!scratch.isValid() || !config.open(QIODevice::WriteOnly) || config.write(ScreenConfiguration) < 0) {
        std::cerr << "tessary-screenshot: cannot write the screen's description\n";
        return 1;
    }
    config.close();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit().constData(), 0);
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, scratch.filePath("settings"));
    const QStringList args = QApplication::arguments();
    const bool isEditTile = args.size() == 6 && args[1] == "--edit-tile";
    const bool isWindow = args.size() == 6 && args[1] == "--window";
    if (args.size() != 6) {
        std::cerr << "Usage: tessary-screenshot ROM LEVEL ZOOM X,Y OUT.png\n"
                     "       tessary-screenshot --edit-tile ROM LEVEL OBJECT OUT.png\n"
                     "       tessary-screenshot --window NAME ROM LEVEL OUT.png\n";
        return 2;
    }
    YesPrompter prompts;
    tessary::app::Program program(tessary::ProgramFolder() / tessary::DefinitionsFileName, prompts,
                                  [] { std::exit(1); });
    if (isEditTile) return EditTileShot(program, args);
    if (isWindow) return WindowShot(program, args);
    return EditorShot(program, args);
}
