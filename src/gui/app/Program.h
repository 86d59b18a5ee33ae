// The desktop program's parts as main puts them together: the definitions file, the session, the
// editor window, the ROM window, the item dialogs and the graphics viewers, registered with one
// another.
#pragma once

#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/defs/Definitions.h"
#include "gui/app/frmLoadROM.h"
#include "gui/dialogs/frmApplyPatch.h"
#include "gui/dialogs/frmAreaSettings.h"
#include "gui/dialogs/frmCheckArea.h"
#include "gui/dialogs/frmEditAreaItem.h"
#include "gui/dialogs/frmEditEnemy.h"
#include "gui/dialogs/frmEditTile.h"
#include "gui/dialogs/frmExportPatch.h"
#include "gui/dialogs/frmFind.h"
#include "gui/dialogs/frmHeaderEdit.h"
#include "gui/editor/RecoveryWriter.h"
#include "gui/editor/Session.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/viewers/frmObjConv.h"
#include "gui/viewers/frmTSAViewer.h"
#include "gui/viewers/frmTilesetHolder.h"
#include "gui/widgets/Prompter.h"

namespace tessary::app {

// Where the definitions file is looked for, in order: `programFolder`, the user's data folder
// (QStandardPaths::AppDataLocation), then the system's data folders (the other AppDataLocation
// folders, then each GenericDataLocation folder's "tessary"), each with objdef.ini, no path twice.
std::vector<std::filesystem::path> DefinitionsFileCandidates(const std::filesystem::path& programFolder);
// The first candidate that exists; the one in `programFolder` when none does (which the program
// then creates empty, as it always has).
std::filesystem::path FindDefinitionsFile(const std::filesystem::path& programFolder);

class Program {
public:
    // `endProgram` is the session's EndProgram: it must end the program at once. The dialogs and
    // viewers are registered in TheSession.ItemWindows in the order in which opening another level
    // or reloading hides them, and attached to the editor: a double-clicked object opens Edit Tile
    // (shown, then GetReady), a sprite Edit Enemy, the header warning's Yes the header editor
    // (InitEditor, then shown), an entrance, view, zone or path node its kind's dialog (shown, then
    // GetReady), Area Settings its window (InitEditor, then shown), and the View menu's three items
    // their viewers, all modeless and first centred over the editor. Edit Tile, Edit Enemy and the
    // area items' dialogs are windows owned by the editor: they stay above it and are shown without
    // taking the keyboard focus from it.
    // The recovery files of the open area's unsaved changes are kept in `recoveryFolder`.
    Program(const std::filesystem::path& definitionsFile, widgets::Prompter& prompts,
            std::function<void()> endProgram,
            std::filesystem::path recoveryFolder = editor::RecoveryFolder());
    // Saves the placement of the windows still shown: the program ends without hiding them.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the ROM window; a ROM named on the command line is loaded into it, as if chosen with
    // "Load ROM", once the event loop runs (so that the window stands behind any message box). A
    // level named as well is then opened in the editor (frmLoadROM::OpenLevelNamed). The mistakes of
    // the definitions file are warned of once the event loop runs, and again whenever it is read
    // anew with other text (DefinitionsFile::TellProblems).
    void Start(const std::optional<QString>& rom, const std::optional<QString>& level = std::nullopt);
    // Asks about each recovery file a program that no longer runs left (StaleRecoveryFiles):
    // "<area> of <ROM file name> had unsaved changes when Tessary Editor stopped. Recover them?"
    // Recover opens that ROM and area as the ROM window does and applies the steps (the level
    // modified, each step undoable), the file then replaced by this program's own; Discard removes
    // it. A ROM that is gone or whose area's files no longer match, a step that does not fit and a
    // file that cannot be read are said so, with Keep aside (the file renamed to ".kept", its path
    // told) or Discard. Once one area is recovered, the files left wait for the next start; so do
    // those whose question was closed without an answer.
    void OfferRecovery();

    // Read again whenever the file changes; the windows follow it.
    editor::DefinitionsFile Defs;
    editor::Session TheSession;
    editor::frmLevelEdit LevelEditWindow;
    frmLoadROM LoadRomWindow;
    dialogs::frmEditTile EditTileWindow;    // owns its tile picker
    dialogs::frmEditEnemy EditEnemyWindow;  // owns its enemy picker
    dialogs::frmHeaderEdit HeaderEditWindow;
    // The dialogs of entrances, views, zones and the two kinds of path node, one for each kind, in
    // AllItemKinds order from the entrances on; owned by the editor as Edit Enemy is.
    std::vector<std::unique_ptr<dialogs::frmEditAreaItem>> AreaItemWindows;
    dialogs::frmAreaSettings AreaSettingsWindow;
    // Edit → Check Area; a double-clicked line selects its item in the editor (ChangeEditor,
    // SelectItems, ScrollToItem), a settings line opens Area Settings.
    dialogs::frmCheckArea CheckAreaWindow;
    // Edit → Find... and Edit → Replace... (ShowFind, ShowReplace).
    dialogs::frmFind FindWindow;
    viewers::frmTilesetHolder TilesetHolderWindow;
    // File → Export Patch... (after the editor's guard) and File → Apply Patch..., window-modal
    // over the editor; a patched ROM the user opens goes to the editor's OpenRomFile (its guard,
    // then the ROM window loads it).
    dialogs::frmExportPatch ExportPatchWindow;
    dialogs::frmApplyPatch ApplyPatchWindow;
    viewers::frmObjConv ObjConvWindow;
    // The block viewer destroys itself when closed; ShowTSAViewer makes a new one when there is
    // none, so that it starts with its initial choices again.
    QPointer<viewers::frmTSAViewer> TSAViewerWindow;

    // Keeps the open area's unsaved changes in a recovery file while there are any.
    editor::RecoveryWriter Recovery;

    // The "View T&SAs" command: the block viewer shown and brought to the front, made anew (and
    // registered in its place in ItemWindows) when the last one was closed.
    void ShowTSAViewer();
    // The dialog of the items of an area kind (Entrance...ProgressPathNode).
    dialogs::frmEditAreaItem& AreaItemWindow(ItemKind kind);

private:
    std::filesystem::path RecoveryFolder;
    // One stale recovery file's question and what its answer does; whether an area was recovered.
    bool OfferRecoveryFile(const std::filesystem::path& file);
    // The question after a recovery that cannot be made: `text`, then Keep aside or Discard.
    void KeepAsideOrDiscard(const std::filesystem::path& file, const std::string& text);
};

}  // namespace tessary::app
