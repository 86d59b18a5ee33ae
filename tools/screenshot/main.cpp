// tessary-screenshot ROM LEVEL ZOOM X,Y OUT.png: opens a level in the real editor window on Qt's
// offscreen platform, at the given zoom and scroll position, and writes the window as a picture.
// tessary-screenshot --edit-tile ROM LEVEL OBJECT OUT.png: opens the level and the Edit Tile dialog
// on object OBJECT (1-based), as a double-click on its list line does, and writes the dialog.
// Used to make the README's screenshots.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QStringList>
#include <cstdlib>
#include <iostream>

#include "gui/app/Program.h"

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
    editor.resize(1000, 560);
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

int EditTileShot(tessary::app::Program& program, const QStringList& args) {
    if (!OpenLevel(program, args[2], args[3])) return 1;
    tessary::editor::frmLevelEdit& editor = program.LevelEditWindow;
    QListWidget& lstObjects = Control<QListWidget>(editor, "lstObjects");
    const int line = args[4].toInt() - 1;
    if (line < 0 || line >= lstObjects.count()) {
        std::cerr << "tessary-screenshot: the level has no object " << args[4].toStdString() << '\n';
        return 1;
    }
    lstObjects.setCurrentRow(line);
    editor.EditObject(static_cast<std::int16_t>(line + 1));
    return Save(program.EditTileWindow, args[5]) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    tessary::app::UseInterfaceFont();
    const QStringList args = QApplication::arguments();
    const bool isEditTile = args.size() == 6 && args[1] == "--edit-tile";
    if (args.size() != 6) {
        std::cerr << "Usage: tessary-screenshot ROM LEVEL ZOOM X,Y OUT.png\n"
                     "       tessary-screenshot --edit-tile ROM LEVEL OBJECT OUT.png\n";
        return 2;
    }
    YesPrompter prompts;
    tessary::app::Program program(tessary::ProgramFolder() / tessary::DefinitionsFileName, prompts,
                                  [] { std::exit(1); });
    return isEditTile ? EditTileShot(program, args) : EditorShot(program, args);
}
