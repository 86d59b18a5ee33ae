// The desktop program's parts, and its start.
#include "app/Program.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace tessary::app {

Program::Program(const std::filesystem::path& definitionsFile, platform::Prompter& prompts,
                 std::function<void()> endProgram)
    : Defs(definitionsFile),
      TheSession(Defs, prompts, std::move(endProgram)),
      LevelEditWindow(TheSession),
      LoadRomWindow(TheSession) {
    TheSession.LevelEditWindow = &LevelEditWindow;
    TheSession.LoadRomWindow = &LoadRomWindow;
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
