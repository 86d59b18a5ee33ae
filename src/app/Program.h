// The desktop program's parts as main puts them together: the definitions file, the session, the
// editor window and the ROM window, registered with one another.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/frmLoadROM.h"
#include "defs/Definitions.h"
#include "editor/Session.h"
#include "editor/frmLevelEdit.h"
#include "platform/Prompter.h"

namespace tessary::app {

class Program {
public:
    // `endProgram` is the session's EndProgram: it must end the program at once.
    Program(const std::filesystem::path& definitionsFile, platform::Prompter& prompts,
            std::function<void()> endProgram);

    // Shows the ROM window; a ROM named on the command line is loaded into it, as if chosen with
    // "Load ROM", once the event loop runs (so that the window stands behind any message box).
    void Start(const std::optional<QString>& rom);

    Definitions Defs;
    editor::Session TheSession;
    editor::frmLevelEdit LevelEditWindow;
    frmLoadROM LoadRomWindow;
};

}  // namespace tessary::app
