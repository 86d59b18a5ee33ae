// The level editor window: it wires the parts together (the view, the selection, the tools, the
// table of actions) and holds the commands: editing, adding and removing items, reordering,
// saving and the unsaved-change guards, testing and exporting.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/edit/FindItems.h"
#include "core/edit/LevelDocument.h"
#include "core/edit/LevelEdit.h"
#include "core/edit/ReplaceItems.h"
#include "core/level/AreaChecks.h"
#include "core/view/LevelView.h"
#include "gui/editor/EditorActions.h"
#include "gui/editor/PaletteDock.h"
#include "gui/editor/Session.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProcess;
class QPushButton;
class QRubberBand;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace tessary::widgets {
class CanvasWidget;
}

namespace tessary::editor {

// Who has the keyboard when an item's dialog opens beside the editor.
enum class DialogFocus : std::uint8_t { View, Dialog };

// The layers of the area's items that the View menu shows or hides (both kinds of path are Paths).
enum class AreaLayer : std::uint8_t { Entrances, Views, Zones, Paths };
inline constexpr std::size_t AreaLayerCount = 4;

class frmPreferences;
class EditorTools;
class LevelViewWidget;
class SelectionModel;

// What a save asks about: the area checks' findings when the level has unsaved changes and its
// header's block table can be read (an unchanged level writes nothing; a header without a readable
// table has no records to check), none otherwise.
std::vector<AreaFinding> SaveFindings(const LevelDocument& document);

class frmLevelEdit : public QMainWindow {
    Q_OBJECT
public:
    explicit frmLevelEdit(Session& session, QWidget* parent = nullptr);
    ~frmLevelEdit() override;

    // --- Editor state (reset by InitLevel) ---
    // The view's zoom: 1, 2, 4, 8 or 16.
    std::int16_t ZoomLevel() const;
    // The kind of item the editor edits: objects in layout mode, sprites in sprite mode, and the
    // area's entrances, views, zones, path nodes and progress path nodes in their modes.
    ItemKind CurrentEditor() const { return CurrentMode; }
    // Whether the View menu shows a layer. A hidden layer's items are still listed and edited in
    // their mode, which always draws them. The choice is kept in the settings between runs.
    bool IsLayerShown(AreaLayer layer) const { return IsLayerOn[static_cast<std::size_t>(layer)]; }
    void ShowLayer(AreaLayer layer, bool isShown);
    // Whether the view shows the separators.
    bool DisplayLines() const { return IsSeparatorsShown; }
    // View → Grid and View → Screen Guides, kept in the settings between runs. The guide outlines
    // one game screen from the cell under the pointer while the pointer is over the view.
    bool IsGridShown() const { return IsGridOn; }
    void ShowGrid(bool isShown);
    bool AreScreenGuidesShown() const { return IsScreenGuideOn; }
    void ShowScreenGuides(bool isShown);
    // View → Palette: the dock of the mode's types beside the view, kept in the settings between
    // runs.
    bool IsPaletteShown() const { return IsPaletteOn; }
    void ShowPalette(bool isShown);
    // The stamp of a palette type: each left click in the view adds one item of the type at the
    // clicked cell (an object 1x1, a sprite with its settings all zero), each one history step, the
    // new item selected; the pointer is a cross and the status text says so. Escape, a right-click,
    // another mode, a new level and the definitions read again end it. Nothing in the area modes.
    void StartStamp(const PaletteType& type);
    void EndStamp();
    // The type being placed, nothing without a stamp.
    const std::optional<PaletteType>& StampType() const;
    // Whether a press on an item started a drag that has not ended yet.
    bool DragObject() const;
    // Whether the level differs from what was last loaded or saved: the document's history is
    // away from its clean marker.
    bool HasModified() const;

    // --- Loading and state (frmLevelEdit.cpp) ---
    // Loads the level through the core and fills the lists with the items' captions. A level the
    // core refuses as damaged: its message, the editor hidden and the ROM window shown again; a
    // missing header file: its message, then the program ends. Returns whether the level loaded.
    bool LoadLevel(std::int32_t objectFileIndex, const std::string& name);
    void InitLevel();
    // Places the canvas at the scroll position and sizes it for the zoom; the layouts place the
    // rest.
    void UpdatePositions();
    void ChangeZoomLevel(std::int16_t zoom);
    void ChangeEditor(ItemKind kind);
    void UpdateStatusText();
    // Repaints what is visible of the view from the model.
    void RedrawLevel();
    // The view state the core's drawing needs: zoom, mode, separators, the lists' selections and
    // the layers drawn.
    ViewState CurrentViewState() const;
    // The first selected line of the current mode's list, -1 for none.
    int SelectedLine() const;
    // The selected items of the current mode (1-based), ascending: the list's selected lines.
    std::vector<std::int16_t> SelectedItems() const;
    // Makes exactly `numbers` (1-based; others are skipped) the selection of a kind's list, the
    // first of them its current line.
    void SelectItems(ItemKind kind, const std::vector<std::int16_t>& numbers);
    // Selects every item of the current mode.
    void SelectAll();

    // --- Editing (frmLevelEditEditing.cpp): every change goes to the level document as an edit;
    // the window shows what the document reports as changed (list lines, the changed region of
    // the view, the title's modified marker, the Undo and Redo items). A number that names no
    // item, or a sprite whose record the header bytes cannot hold, changes nothing.
    // The move buttons: the selected line one up (-1) or down (1).
    void MoveObject(std::int16_t offset);
    // Opens the item's dialog (EditObjectRequested / EditSpriteRequested) with `focus`.
    void EditObject(std::int16_t number, DialogFocus focus = DialogFocus::View);
    void EditSprite(std::int16_t number, DialogFocus focus = DialogFocus::View);
    // Raises EditAreaItemRequested for item `number` of an area kind.
    void EditAreaItem(ItemKind kind, std::int16_t number, DialogFocus focus = DialogFocus::View);
    // Moves item `number` of `kind` by (dx, dy) units (pixels for the area kinds), each position
    // stopping at the edge of its range; steps with the same non-zero merge key form one history
    // step.
    void MoveItemBy(ItemKind kind, std::int16_t number, std::int32_t dx, std::int32_t dy,
                    std::uint64_t mergeKey = 0);
    // Moves the selected item one cell (eight with `isLong`; an area item one pixel with
    // `isFine`) in a direction, as the arrow keys do; consecutive nudges of the same item are one
    // history step.
    void NudgeSelection(int dx, int dy, bool isLong, bool isFine = false);
    // Moves several items of one table together, as one step (see MoveItemBy).
    void MoveItemsBy(ItemKind kind, const std::vector<std::int16_t>& numbers, std::int32_t dx,
                     std::int32_t dy, std::uint64_t mergeKey = 0);
    // Exchanges items b + 1 and c + 1 (list lines b and c) of a table; line c becomes selected.
    void SwapItems(ItemKind kind, int b, int c);

    // --- Adding and removing items (frmLevelEditItems.cpp): each one history step. An edit the
    // core refuses (a table that is full, values that do not fit) gets its message and changes
    // nothing.
    // A new item of the current mode's last used type at the pointer's cell (or the middle of the
    // visible area), selected, with its dialog open. Cancel in that dialog (ItemDialogCancelled)
    // takes the item back, leaving no step in the history. In the area modes: an entrance (the
    // lowest id no entrance has), a view or a zone of 16 × 12 units at the cell; in a path mode a
    // node right after the selected node of its path, or with none selected a new path of two
    // nodes.
    void NewItem();
    // The item dialog of `kind` was closed by Cancel, Escape or its close box: an item New added
    // for it goes again, unless the document changed since.
    void ItemDialogCancelled(ItemKind kind);
    void DeleteSelection();
    // Copies of the selection one cell right and down, selected (area items: one unit, 16 pixels).
    void DuplicateSelection();
    // The clipboard carries the items as their JSON text (tessary-cli export's form: "objects",
    // "sprites", "entrances", "views", "zones", "paths", "progressPaths"; copied nodes carry their
    // paths with the selected nodes).
    void CopySelection();
    void CutSelection();
    // The clipboard's items at the pointer's cell (their top-left item there), or at their own
    // positions when the pointer is outside the view; selected, in their mode.
    void Paste();
    // Opens the ROM's backups folder, or says that no backup has been made yet; a desktop that
    // cannot open folders gets a message naming the folder.
    void OpenBackupsFolder();
    // The view's context menu for a right-click at `pos` (view pixels): the item under it becomes
    // selected unless it already is. Shown without waiting (objectName "mnuContext").
    void ShowContextMenu(const QPoint& pos);

    // --- Testing, exporting and preferences (frmLevelEditTools.cpp) ---
    // Writes the ROM with the level as it is now, unsaved edits included, to a copy in a temporary
    // folder (the ROM and its backups stay as they are) and starts the Preferences' emulator
    // command with the copy: split into arguments, "{rom}" in an argument replaced by the copy's
    // path, which is the last argument when no argument holds "{rom}"; started without a shell.
    // The copy goes when the emulator ends, and when the window is destroyed (an emulator still
    // running is then ended). No command: Preferences opens, and its OK with a command starts the
    // test. A copy that cannot be made or a command that cannot start gets a message naming it and
    // the reason.
    void TestInEmulator();
    // What an exported image shows: the view's visible rectangle or the whole view.
    enum class ImageArea : std::uint8_t { Visible, WholeLevel };
    // Whether an exported image shows the grid (File → Export Image With Grid).
    enum class ImageGrid : std::uint8_t { Without, With };
    // Writes the view at the current zoom as a PNG file at `path`, replacing it: `area` of the
    // view, drawn by the core as the window paints it, but never with the screen guide, and with
    // the grid only as `grid` asks. A file that cannot be written gets a message naming it and the
    // reason. Returns whether the file was written.
    bool ExportImage(const QString& path, ImageArea area, ImageGrid grid = ImageGrid::Without);
    // The Preferences dialog, shown window-modal without waiting (objectName "frmPreferences");
    // an open one is brought to the front.
    frmPreferences* ShowPreferences();

    // --- The area and the ROM as files (frmLevelEditFiles.cpp) ---
    // File → Export Area...: writes the open area at `path` as tessary-cli export writes it
    // (JsonText of LevelToJson), through a temporary file and a rename; the status bar says where.
    // A file that cannot be written gets a message naming it and the reason. Returns whether the
    // file was written.
    bool ExportArea(const QString& path);
    // File → Import Area...: reads the JSON file at `path` and applies it to the open area as one
    // step of the history, "Import Area" (ApplyLevelJson). A file that cannot be read, is not JSON,
    // or holds a value of the wrong shape or one that does not fit gets a message naming the file
    // and the core's fault, and nothing changes. Returns whether the file was applied (a file that
    // changes nothing makes no step).
    bool ImportArea(const QString& path);
    // File → Save ROM As...: writes the ROM with the open area's edits to the new file `path`
    // (WriteLevelCopy: no backups, the ROM being edited untouched), then goes on there: the
    // session's ROM is read from the new file, the same area opened again, unmodified, the title
    // naming the new file, which goes first in the recent-ROMs list; RomSavedAs is raised. `path`
    // naming the ROM being edited, a copy that cannot be written or read: a message, and the
    // editor stays on the old ROM with its edits. Returns whether the editor is on the new file.
    bool SaveRomAs(const QString& path);
    // Where Export Area suggests writing: "<object file name less .bin>.json" beside the ROM.
    QString SuggestedAreaFile() const;

    // --- Saving and guards (LevelGuards.cpp) ---
    // Runs the area checks first (SaveFindings): when they list anything, asks (Save anyway /
    // Cancel, the findings in the text); Cancel saves nothing. Returns whether the level was written.
    bool SaveLevel();
    void OpenAnotherLevel();
    // File > Open ROM...: the unsaved-changes guard, then the open-file dialog of the ROM window's
    // "Load ROM"; a chosen file goes on as OpenRomFile does after its guard.
    void OpenRom();
    // A recent or dropped ROM: the unsaved-changes guard, then the editor and the item windows
    // hidden and RomFileChosen raised, whose receiver shows the ROM window and loads the file.
    void OpenRomFile(const QString& path);
    // File > Export Patch...: the unsaved-changes guard (Yes saves first, No goes on with the ROM as
    // it is saved, Cancel stops), then ExportPatchRequested.
    void ExportPatch();
    // File > Apply Patch...: ApplyPatchRequested.
    void ApplyPatch();
    // What Help > About names: the program, its version and the definitions file in use.
    QString AboutText() const;
    // The reload guard, then the ROM's tables and the area's files read afresh from the ROM file
    // (another program may have changed them) and the level opened again. A ROM that can no longer
    // be read gets a message naming it and the fault, and the open level stays.
    void ReloadLevel();
    void ConfirmExit();
    // A toolbar click, dispatched by the button's key.
    void ToolbarButtonClick(const std::string& key);
    // The header warning, then the header editor (when it exists).
    void EditHeader();

    // --- Moving around the view (frmLevelEditNavigation.cpp) ---
    // One zoom level up or down (1, 2, 4, 8, 16), keeping the cell under `anchor` (pbxScroller
    // pixels) where it is on screen as far as the scroll bars allow. Going to 16x asks the 16x
    // warning first; nothing happens beyond 16x or below 1x, or after a No.
    void ZoomInAt(const QPoint& anchor);
    void ZoomOutAt(const QPoint& anchor);
    // As above, around the pointer when it is over the view, else around the view's middle.
    void ZoomIn();
    void ZoomOut();
    // Scrolls the view by (dx, dy) screen pixels; parts of a cell carry over to the next call.
    void ScrollViewBy(double dx, double dy);
    // Scrolls the view so that item `number` (1-based) shows, centred on each axis where it lies
    // outside the visible area; an item larger than the area that already shows stays put.
    void ScrollToItem(ItemKind kind, std::int16_t number);

    // --- Finding and replacing (frmLevelEditFind.cpp) ---
    // Finds `query`'s items in the open area (FindItems with the definitions), keeps them as the
    // matches F3 and Shift+F3 step through, switches to their mode and selects them all, the view
    // scrolled to the first; the status bar then says how many ("No matches", "1 match", "3
    // matches"). Returns the number of matches.
    std::size_t FindAndSelect(const ItemQuery& query);
    // The matches of the last find, following the document's renumbering (items that went are
    // dropped).
    const std::vector<ItemMatch>& FoundItems() const { return Matches; }
    // Edit → Find Next / Find Previous: the next (previous) match alone selected and scrolled to,
    // wrapping around at the ends; the status bar says which ("Match 2 of 3"). No matches: nothing.
    void FindNext();
    void FindPrevious();
    // The context menu's "Select Same Type": every item of the current mode of the selected item's
    // type (objects: tile 1 and tile 2; sprites: type; entrances: type), kept as the matches.
    void SelectSameType();
    // Changes every item `query` finds in the open area as `replacement` says, as one step of the
    // history (MakeReplaceEdit), the changed items selected as the matches. A refusal (EditError)
    // gets the core's message and changes nothing. Returns the number of matches changed (0 also
    // when nothing matched or nothing would change).
    std::size_t ReplaceItems(const ItemQuery& query, const ItemReplacement& replacement);
    // Opens another area of the ROM (after the unsaved-changes guard) with item `number` of `kind`
    // selected and scrolled to; the area already open is not loaded again. Returns whether the
    // item is now selected.
    bool OpenAreaWithItem(std::int32_t objectFileIndex, const std::string& name, ItemKind kind,
                          std::int16_t number);

signals:
    // Where the item dialogs and the header editor attach: EditObject and EditSprite raise these
    // after setting EditingObject / EditingSprite to the number; EditHeader after its warning was
    // answered Yes. `focus` says who takes the keyboard: the view (an item chosen in the view or
    // the list, whose dialog the user clicks into to type) or the dialog (a new item, whose values
    // the user sets next, and whose Escape takes the item back).
    void EditObjectRequested(std::int16_t number, tessary::editor::DialogFocus focus);
    void EditSpriteRequested(std::int16_t number, tessary::editor::DialogFocus focus);
    void EditHeaderRequested();
    // The dialog of an entrance, a view, a zone or a path node (`kind` one of the area kinds),
    // raised as EditObjectRequested is; and the Area Settings dialog (the settings block and the
    // camera, background, tileset and foreground records).
    void EditAreaItemRequested(tessary::ItemKind kind, std::int16_t number,
                               tessary::editor::DialogFocus focus);
    void AreaSettingsRequested();
    // Edit → Check Area: the window that lists the checks' findings.
    void CheckAreaRequested();
    // The View menu's viewer items (mnuViewTilesets, mnuViewTSAs, mnuViewObjConv) were chosen.
    void ViewTilesetsRequested();
    void ViewTSAsRequested();
    void ViewObjConvRequested();
    // Edit → Find... and Edit → Replace...: the Find window, shown with or without its replace part.
    void FindRequested();
    void ReplaceRequested();
    // Save ROM As went on to the new file `path`, now the session's ROM (for the ROM window's list).
    void RomSavedAs(const QString& path);
    // File > Export Patch... after its guard, and File > Apply Patch...
    void ExportPatchRequested();
    void ApplyPatchRequested();
    // A ROM to load into the ROM window, after the guard let the editor go (OpenRom, OpenRomFile).
    void RomFileChosen(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A dropped .nds file opens as OpenRomFile does; other drops are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Session& TheSession;

    ItemKind CurrentMode = ItemKind::Object;
    bool IsSeparatorsShown = true;
    bool IsGridOn = false;
    bool IsScreenGuideOn = false;
    bool IsExportGridOn = false;
    // The cell the screen guide is drawn from, while it is shown and the pointer is over the view.
    std::optional<std::pair<std::int32_t, std::int32_t>> ScreenGuideCell;

    // --- The parts ---
    std::unique_ptr<EditorActions> Actions;  // every command, with the menus and toolbar built from it
    LevelViewWidget* View = nullptr;         // "ViewArea": pbxScroller with pbxDisplay, the scroll bars
    SelectionModel* Selection = nullptr;     // kept in the lists, one per kind
    std::unique_ptr<EditorTools> Tools;      // select and move, rubber band, pan

    // --- Controls, with their names ---
    PaletteDock* dockPalette = nullptr;  // the types to place, whose choice is the stamp's type
    bool IsPaletteOn = false;
    // The stamp's item at a cell.
    void PlaceStamp(std::pair<std::int32_t, std::int32_t> cell);
    QToolBar* tlbToolbar = nullptr;
    QStatusBar* stbStatus = nullptr;
    QSplitter* splPanels = nullptr;  // the view on the left, the side panel with the lists on the right
    bool IsPanelRestored = false;    // the panel's width came from the settings
    QListWidget* lstObjects = nullptr;
    QListWidget* lstSprites = nullptr;
    QListWidget* lstEntrances = nullptr;
    QListWidget* lstViews = nullptr;
    QListWidget* lstZones = nullptr;
    QListWidget* lstPathNodes = nullptr;
    QListWidget* lstProgressPathNodes = nullptr;
    // Every kind's list, by ItemKind.
    std::array<QListWidget*, ItemKindCount> ItemLists{};
    // The View menu's layers, by AreaLayer.
    std::array<bool, AreaLayerCount> IsLayerOn{true, true, true, true};
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;
    QMenu* mnuContext = nullptr;
    // The one text of stbStatus (objectName "stbStatusText"): a label, so that the status tips of
    // menus and toolbar buttons passing over the bar do not wipe it.
    QLabel* StatusLabel = nullptr;
    // The pointer's cell and item, at the status bar's end (objectName "lblPointer").
    QLabel* PointerLabel = nullptr;
    QListWidget* HistoryList = nullptr;  // in the History window
    QWidget* HistoryWindow = nullptr;

    // The tables the actions, menus, toolbar and context menu are built from
    // (frmLevelEditActions.cpp).
    std::vector<ActionRow> ActionTable();
    static std::vector<MenuRow> MenuTable();
    static std::vector<MenuEntry> ToolbarTable();
    static std::vector<MenuEntry> ContextTable(std::int16_t hit);
    QAction* Action(ActionId id) const;

    // The guard in front of dropping unsaved edits with `question` (Yes saves first, No drops them,
    // Cancel stays); returns whether the editor may go on.
    bool ConfirmLeaveLevel(const char* question);
    // Reads the session's ROM again from its file, `objectFileIndex` following the area's object
    // file to its index in the new tables; a ROM that cannot be read gets its message, changes
    // nothing and returns false.
    bool ReadRomAgain(std::int32_t& objectFileIndex);
    // Hides the editor and the item windows and raises RomFileChosen.
    void LeaveForRom(const QString& path);

    // What the document reports: list lines, the view's changed region, the history's state.
    void DocumentChanged(const DocumentChange& change);
    // The definitions file was read again: the objects' colours, the list lines and the view.
    void DefinitionsChanged();
    void UpdateHistoryActions();
    // Enables the actions that need a selection, names New after the mode.
    void UpdateEditActions();
    // Rebuilds the lists of the tables an edit added items to or removed items from, the
    // selection following its items, and the view and the status text's count.
    void ItemsCameOrWent(const DocumentChange& change);
    // Follows a change of the header's bytes in the area kinds' lists (lines, selection, counts)
    // and the view.
    void AreaItemsChanged(const DocumentChange& change);
    // Shows the History window (created on first use): the steps, choosing one goes back to it.
    void ShowHistory();
    // The lines of a kind's list, and one line (1-based number).
    std::vector<std::string> ListLines(ItemKind kind) const;
    std::string ListLine(ItemKind kind, std::int16_t number) const;
    // The caption of the item under a view pixel: the current mode's kind first, then the area's
    // drawn kinds; empty for none.
    QString CaptionAt(const QPoint& pixel) const;
    // Repaints the view pixels an item covers (with its frame) at the current zoom.
    void RepaintItem(const LevelObject& object);
    void RepaintItem(const LevelSprite& sprite);

    // The view's double-click and the context menu's Edit: the dialog of the selected item.
    void EditSelectedItem();
    // The view cell under the pointer when the pointer is over the visible view (or where the
    // context menu was opened).
    std::optional<std::pair<std::int32_t, std::int32_t>> PointerViewCell() const;
    // Adds `items`, selects what was added (switching to its mode) and returns its numbers; an
    // edit the core refuses gets its message and returns nothing.
    std::optional<AddedItems> AddAndSelect(const NewItems& items, EditKind kind);
    // The area kinds' clipboard text of items `numbers` of `kind`: {"entrances": [...]}..., copied
    // nodes within their paths ({"paths": [{..., "nodes": [the selected ones]}]}).
    std::string AreaClipboardText(ItemKind kind, const std::vector<std::int16_t>& numbers) const;
    // Adds the area items of a clipboard text, each position moved by `offset` or the top-left
    // item put at `topLeftAt` (pixels), selected in their mode. Returns whether the text held area
    // items (a refusal gets its message).
    bool AddAreaItems(const std::string& clipboardText, std::optional<std::pair<double, double>> offset,
                      std::optional<std::pair<double, double>> topLeftAt, EditKind kind);
    // Insert in an area mode: the new item's number, or nothing after a refusal (shown).
    std::optional<std::int16_t> NewAreaItem(std::pair<std::int32_t, std::int32_t> cell);
    // Removes items `numbers` of the current mode as one step of `kind` (Delete, Cut).
    void DeleteItems(const std::vector<std::int16_t>& numbers, EditKind kind);
    // Shows an edit's refusal.
    void ShowEditError(const EditError& error);
    // The 16× warning, then ChangeZoomLevel(16).
    void Zoom16Click();
    // The 16× warning: whether the user goes on.
    bool ConfirmZoom16();
    void SeparatorsClick();
    // Moves the screen guide to the pointer's cell (or takes it away), repainting only the pixels
    // of the guide it was and the guide it becomes.
    void UpdateScreenGuide();
    // File → Export Image: the name from a save dialog, then ExportImage.
    void ExportImageClick(ImageArea area);
    // The File menu's Export Area..., Import Area... and Save ROM As...: the file chosen in a
    // dialog (Import's through the prompt seam), then ExportArea, ImportArea or SaveRomAs.
    void ExportAreaClick();
    void ImportAreaClick();
    void SaveRomAsClick();
    // The test of a TestInEmulator that opened Preferences for want of a command.
    void TestAfterPreferences();
    // Removes a finished (or never started) emulator run's copy.
    void EndEmulatorRun(QProcess* process);
    // Ends the emulators still running and removes every copy (the window goes).
    void EndEmulators();

    // The matches of the last find or Select Same Type, and the one F3 stands on (none yet: -1).
    std::vector<ItemMatch> Matches;
    std::ptrdiff_t MatchAt = -1;
    // Selects the matches in their mode, scrolls to the first and says how many.
    void SelectMatches();
    // One match alone selected and scrolled to.
    void StepToMatch(std::ptrdiff_t step);
    // The matches after a change of the document: renumbered, those that went dropped.
    void FollowMatches(const DocumentChange& change);

    // Where the context menu was opened, for its New and Paste.
    std::optional<QPoint> ContextPoint;
    // The item New added and opened a dialog for, with the history position after its step.
    struct Insertion {
        ItemKind Kind = ItemKind::Object;
        std::size_t Position = 0;
    };
    std::optional<Insertion> PendingInsertion;
    // The type of the next new item: the last one added or set through the dialogs.
    ObjectValues LastObjectType{0, 0, 0, 0, 1, 1};
    SpriteValues LastSpriteType{};
    int DocumentListener = 0;

    // Navigation (frmLevelEditNavigation.cpp): the pointer's cell and item in the status bar, the
    // title, the tooltips of cut list lines, and the lists' choices scrolling the view.
    void SetUpNavigation();
    // The lists' tooltips; whether the event was used up.
    bool ListTipEvent(QObject* watched, QEvent* event);
    void UpdatePointerText();
    void UpdateWindowTitle();

    // The emulators running a test copy, each with the temporary folder that holds its copy.
    std::map<QProcess*, std::unique_ptr<QTemporaryDir>> EmulatorRuns;
    // The folder the last exported image went to.
    QString ExportFolder;
};

}  // namespace tessary::editor
