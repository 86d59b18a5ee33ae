// What the program holds while it runs: the open ROM, the level document (the open level, its
// graphics and its history), the definitions file, the prompt seam and the windows, owned by main
// (or a test) and passed around.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/edit/LevelDocument.h"
#include "core/gfx/Graphics.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "gui/editor/DefinitionsFile.h"
#include "gui/widgets/Prompter.h"

namespace tessary::editor {

class frmLevelEdit;

struct Session {
    Session(DefinitionsFile& defs, widgets::Prompter& prompts, std::function<void()> endProgram)
        : DefsFile(defs), Defs(defs.Current()), Prompts(prompts), EndProgram(std::move(endProgram)) {}

    // The definitions file, which tells the windows when it was read again (Changed).
    DefinitionsFile& DefsFile;
    // Its value read last (DefsFile.Current()): always the current one.
    const Definitions& Defs;
    Rom TheRom;
    // The open level, its graphics and its history: every change to the level goes through it.
    LevelDocument Document{TheRom, Defs};
    widgets::Prompter& Prompts;
    // Ends the program at once (QApplication's exit in the program; a recorder in the tests).
    std::function<void()> EndProgram;

    // The items whose dialogs were opened last, 1-based.
    std::int16_t EditingObject = 0;
    std::int16_t EditingSprite = 0;

    QPointer<QWidget> LoadRomWindow;  // frmLoadROM
    frmLevelEdit* LevelEditWindow = nullptr;
    // The dialogs and viewers beside the editor, in the order in which opening another level or
    // reloading hides them (frmEditTile, frmPickTile, frmEditEnemy, frmPickEnemy, frmHeaderEdit,
    // frmTilesetHolder, frmTSAViewer, frmObjConv, frmCheckArea), as far as they exist.
    std::vector<QPointer<QWidget>> ItemWindows;
};

}  // namespace tessary::editor
