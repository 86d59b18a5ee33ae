// tessary-screenshot ROM LEVEL ZOOM X,Y OUT.png: opens a level in the real editor window on Qt's
// offscreen platform, at the given zoom and scroll position, and writes the window as a picture.
// Used to make the README's screenshots.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QStringList>
#include <cstdlib>
#include <iostream>

#include "app/Program.h"

namespace {

// Answers every message box with Yes (or OK), so the 16× warning lets the zoom through.
class YesPrompter : public tessary::platform::Prompter {
public:
    tessary::platform::PromptButton Ask(const tessary::platform::Prompt& prompt) override {
        if (prompt.Buttons == tessary::platform::PromptButtons::Ok) {
            std::cerr << "tessary-screenshot: " << prompt.Text << '\n';
            return tessary::platform::PromptButton::Ok;
        }
        return tessary::platform::PromptButton::Yes;
    }
    std::optional<tessary::platform::OpenFileResult> OpenFile(
        const tessary::platform::OpenFileRequest&) override {
        return std::nullopt;
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 6) {
        std::cerr << "Usage: tessary-screenshot ROM LEVEL ZOOM X,Y OUT.png\n";
        return 2;
    }
    YesPrompter prompts;
    tessary::app::Program program(tessary::ProgramFolder() / tessary::DefinitionsFileName, prompts,
                                  [] { std::exit(1); });
    program.LoadRomWindow.LoadRom(args[1].toStdString(), args[1].section('/', -1).toStdString());
    const auto found = program.LoadRomWindow.lstLevels->findItems(args[2], Qt::MatchExactly);
    if (found.isEmpty()) {
        std::cerr << "tessary-screenshot: no level " << args[2].toStdString() << '\n';
        return 1;
    }
    program.LoadRomWindow.lstLevels->setCurrentItem(found.front());
    program.LoadRomWindow.LevelsDblClick();

    tessary::editor::frmLevelEdit& editor = program.LevelEditWindow;
    editor.resize(1000, 560);
    const int zoom = args[3].toInt();
    if (zoom == 16) {
        editor.mnuZoom16x->trigger();
    } else {
        editor.ChangeZoomLevel(static_cast<std::int16_t>(zoom));
    }
    editor.hscScroller->setValue(args[4].section(',', 0, 0).toInt());
    editor.vscScroller->setValue(args[4].section(',', 1, 1).toInt());
    editor.lstObjects->setCurrentRow(0);
    QApplication::processEvents();
    if (!editor.grab().toImage().save(args[5])) {
        std::cerr << "tessary-screenshot: cannot write " << args[5].toStdString() << '\n';
        return 1;
    }
    return 0;
}
