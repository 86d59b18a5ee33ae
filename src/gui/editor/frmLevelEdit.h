// The level editor window: the view of the open level with its scroll bars, the object and sprite
// lists, the menus and toolbar, mouse editing, reordering, saving and the unsaved-change guards.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/view/LevelView.h"
#include "gui/editor/Session.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProcess;
class QPushButton;
class QRubberBand;
class QScrollBar;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace tessary::widgets {
class CanvasWidget;
}

namespace tessary::editor {

class frmPreferences;

class frmLevelEdit : public QMainWindow {
    Q_OBJECT
public:
    explicit frmLevelEdit(Session& session, QWidget* parent = nullptr);
    ~frmLevelEdit() override;

    // --- Editor state (reset by InitLevel) ---
    // The view's zoom: 1, 2, 4, 8 or 16.
    std::int16_t ZoomLevel() const { return CurrentZoom; }
    // false: layout mode (objects), true: sprite mode.
    bool CurrentEditor() const { return CurrentMode; }
    // Whether the view shows the separators.
    bool DisplayLines() const { return SeperatorsShown; }
    // Whether a press on an item started a drag that has not ended yet.
    bool DragObject() const { return Dragging; }
    // Whether the level differs from what was last loaded or saved: the document's history is
    // away from its clean marker.
    bool HasModified() const;

    // --- Loading and state (frmLevelEdit.cpp) ---
    // Loads the level through the core and fills both lists with the items' captions. A level the
    // core refuses as damaged: its message, the editor hidden and the ROM window shown again; a
    // missing header file: its message, then the program ends. Returns whether the level loaded.
    bool LoadLevel(std::int32_t objectFileIndex, const std::string& name);
    void InitLevel();
    // Places the canvas at the scroll position and sizes it for the zoom; the layouts place the
    // rest (`UpdList` is kept from the old placement steps and changes nothing).
    void UpdatePositions(bool UpdList);
    void ChangeZoomLevel(std::int16_t NewZoom);
    void ChangeEditor(bool NewEditor);
    void UpdateStatusText();
    // Repaints what is visible of the view from the model.
    void RedrawLevel();
    // The view state the core's drawing needs: zoom, mode, separators and the lists' selections.
    ViewState CurrentViewState() const;
    // The first selected line of the current mode's list, -1 for none.
    int SelectedLine() const;
    // The selected items of the current mode (1-based), ascending: the list's selected lines.
    std::vector<std::int16_t> SelectedItems() const;
    // Makes exactly `numbers` (1-based; others are skipped) the selection of a mode's list, the
    // first of them its current line.
    void SelectItems(bool IsSprite, const std::vector<std::int16_t>& numbers);
    // Selects every item of the current mode.
    void SelectAll();

    // --- Mouse editing and reordering (frmLevelEditEditing.cpp) ---
    void MoveObject(std::int16_t Offset);
    void EditObject(std::int16_t ObjNum);
    void EditSprite(std::int16_t ObjNum);

    // --- Editing: every change goes to the level document as an edit; the window shows what the
    // document reports as changed (list lines, the changed region of the view, the title's
    // modified marker, the Undo and Redo items). A number that names no item, or a sprite whose
    // record the header bytes cannot hold, changes nothing.
    // Moves object (or sprite) `ObjNum` by (dx, dy) units, each position stopping at the end of its
    // signed 16-bit range; steps with the same non-zero merge key form one history step.
    void MoveItemBy(bool IsSprite, std::int16_t ObjNum, std::int32_t dx, std::int32_t dy,
                    std::uint64_t mergeKey = 0);
    // Moves the selected item one cell (eight with `isLong`) in a direction, as the arrow keys
    // do; consecutive nudges of the same item are one history step.
    void NudgeSelection(int dx, int dy, bool isLong);
    // Moves several items of one table together, as one step (see MoveItemBy).
    void MoveItemsBy(bool IsSprite, const std::vector<std::int16_t>& numbers, std::int32_t dx,
                     std::int32_t dy, std::uint64_t mergeKey = 0);
    // Exchanges items b + 1 and c + 1 (list lines b and c) of a table; line c becomes selected.
    void SwapItems(bool IsSprite, int b, int c);

    // --- Adding and removing items (frmLevelEditItems.cpp): each one history step. An edit the
    // core refuses (a table that is full, values that do not fit) gets its message and changes
    // nothing.
    // A new item of the current mode's last used type at the pointer's cell (or the middle of the
    // visible area), selected, with its dialog open.
    void NewItem();
    void DeleteSelection();
    // Copies of the selection one cell right and down, selected.
    void DuplicateSelection();
    // The clipboard carries the items as their JSON text (tessary-cli export's form).
    void CopySelection();
    void CutSelection();
    // The clipboard's items at the pointer's cell (their top-left item there), or at their own
    // positions when the pointer is outside the view; selected, in their mode.
    void Paste();
    // Opens the ROM's backups folder, or says that no backup has been made yet.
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
    // running is then ended). No command: Preferences opens. A copy that cannot be made or a
    // command that cannot start gets a message naming it and the reason.
    void TestInEmulator();
    // Writes the view at the current zoom as a PNG file at `path`, replacing it: what the view
    // shows now (the visible rectangle) or, with `wholeLevel`, the whole view, drawn by the core as
    // the window paints it. A file that cannot be written gets a message naming it and the reason.
    // Returns whether the file was written.
    bool ExportImage(const QString& path, bool wholeLevel);
    // The Preferences dialog, shown window-modal without waiting (objectName "frmPreferences");
    // an open one is brought to the front.
    frmPreferences* ShowPreferences();

    // --- Saving and guards (LevelGuards.cpp) ---
    // Returns whether the level was written.
    bool SaveLevel();
    void OpenAnotherLevel();
    // File > Open ROM...: the unsaved-changes guard, then the open-file dialog of the ROM window's
    // "Load ROM"; a chosen file goes on as OpenRomFile does after its guard.
    void OpenRom();
    // A recent or dropped ROM: the unsaved-changes guard, then the editor and the item windows
    // hidden and RomFileChosen raised, whose receiver shows the ROM window and loads the file.
    void OpenRomFile(const QString& path);
    // What Help > About names: the program, its version and the definitions file in use.
    QString AboutText() const;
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
    // Scrolls the view so that item `ObjNum` (1-based) shows, centred on each axis where it lies
    // outside the visible area; an item larger than the area that already shows stays put.
    void ScrollToItem(bool IsSprite, std::int16_t ObjNum);

signals:
    // Where the item dialogs and the header editor attach: EditObject and EditSprite raise these
    // after setting EditingObject / EditingSprite to the number; EditHeader after its warning was
    // answered Yes.
    void EditObjectRequested(std::int16_t ObjNum);
    void EditSpriteRequested(std::int16_t ObjNum);
    void EditHeaderRequested();
    // The View menu's viewer items (mnuViewTilesets, mnuViewTSAs, mnuViewObjConv) were chosen.
    void ViewTilesetsRequested();
    void ViewTSAsRequested();
    void ViewObjConvRequested();
    // A ROM to load into the ROM window, after the guard let the editor go (OpenRom, OpenRomFile).
    void RomFileChosen(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A dropped .nds file opens as OpenRomFile does; other drops are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Session& TheSession;

    std::int16_t CurrentZoom = 4;
    bool CurrentMode = false;
    bool SeperatorsShown = true;
    bool Dragging = false;
    float DragStartX = 0, DragStartY = 0;

    // --- Controls, with their names ---
    QToolBar* tlbToolbar = nullptr;
    std::map<std::string, QAction*>
        ToolbarButtons;  // by key: "open", "reload", "save", "editlayout", "editsprites"
    QStatusBar* stbStatus = nullptr;
    QSplitter* splPanels = nullptr;  // the view on the left, the side panel with the lists on the right
    bool IsPanelRestored = false;    // the panel's width came from the settings
    QWidget* pbxScroller = nullptr;
    widgets::CanvasWidget* pbxDisplay = nullptr;
    QScrollBar* vscScroller = nullptr;
    QScrollBar* hscScroller = nullptr;
    QListWidget* lstObjects = nullptr;
    QListWidget* lstSprites = nullptr;
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuOpenRom = nullptr;
    QMenu* mnuOpenRecent = nullptr;
    QAction* mnuOpenLevel = nullptr;
    QAction* mnuReloadLevel = nullptr;
    QAction* mnuSaveLevel = nullptr;
    QAction* mnuOpenBackups = nullptr;
    QAction* mnuTestEmulator = nullptr;
    QAction* mnuExportImage = nullptr;
    QAction* mnuExportLevelImage = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEditor = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuDuplicate = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuNewItem = nullptr;
    QAction* mnuSelectAll = nullptr;
    QAction* mnuEditHeader = nullptr;
    QAction* mnuEditLayout = nullptr;
    QAction* mnuEditSprites = nullptr;
    QAction* mnuPreferences = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuZoom1x = nullptr;
    QAction* mnuZoom2x = nullptr;
    QAction* mnuZoom4x = nullptr;
    QAction* mnuZoom8x = nullptr;
    QAction* mnuZoom16x = nullptr;
    QAction* mnuSeperators = nullptr;
    QAction* mnuViewTilesets = nullptr;
    QAction* mnuViewTSAs = nullptr;
    QAction* mnuViewObjConv = nullptr;
    QAction* mnuHistory = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QMenu* mnuContext = nullptr;
    QAction* mnuContextEdit = nullptr;
    QAction* mnuContextNew = nullptr;  // New and Paste at the cell where the menu was opened
    QAction* mnuContextPaste = nullptr;

    // The guard in front of dropping unsaved edits with `question` (Yes saves first, No drops them,
    // Cancel stays); returns whether the editor may go on.
    bool ConfirmLeaveLevel(const char* question);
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
    void ItemsCameOrWent(const LevelEdit& edit, bool isReverted);
    // Shows the History window (created on first use): the steps, choosing one goes back to it.
    void ShowHistory();
    // Repaints the view pixels an item covers (with its frame) at the current zoom.
    void RepaintItem(const LevelObject& object);
    void RepaintItem(const LevelSprite& sprite);

    // Mouse handling of pbxDisplay (frmLevelEditEditing.cpp).
    void DisplayMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void DisplayMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, double x, double y);
    void DisplayMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void DisplayDblClick();
    // The rubber band's selection: every item of the mode whose pixels touch the band, added to
    // those selected at its start when Ctrl was held.
    void SelectInBand(const QRect& band);
    // The view cell under the pointer when the pointer is over the visible view.
    std::optional<std::pair<std::int32_t, std::int32_t>> PointerViewCell() const;
    // Adds `items`, selects what was added (switching to its mode) and returns its numbers; an
    // edit the core refuses gets its message and returns nothing.
    std::optional<AddedItems> AddAndSelect(const NewItems& items, EditKind kind);
    // Shows an edit's refusal.
    void ShowEditError(const EditError& error);
    void ObjectsDblClick();
    void SpritesDblClick();
    // The 16× warning, then ChangeZoomLevel(16).
    void Zoom16Click();
    // The 16× warning: whether the user goes on.
    bool ConfirmZoom16();
    void SeperatorsClick();
    // File → Export Image: the name from a save dialog, then ExportImage.
    void ExportImageClick(bool wholeLevel);
    // Removes a finished (or never started) emulator run's copy.
    void EndEmulatorRun(QProcess* process);
    // Ends the emulators still running and removes every copy (the window goes).
    void EndEmulators();

    // The one text of stbStatus (objectName "stbStatusText"): a label, so that the status tips of
    // menus and toolbar buttons passing over the bar do not wipe it.
    QLabel* StatusLabel = nullptr;
    QListWidget* HistoryList = nullptr;  // in the History window
    QWidget* HistoryWindow = nullptr;
    // The merge key of the drag under way, and of the last nudges with the item they moved.
    std::uint64_t DragKey = 0;
    std::uint64_t NudgeKey = 0;
    std::pair<bool, std::vector<std::int16_t>> NudgeTarget{false, {}};
    // A press on an item that was already part of a multiple selection: without a drag, the
    // release selects only it.
    std::int16_t PressedSelectedItem = 0;
    bool DragMoved = false;
    // The rubber band on empty space: its start and the selection it adds to (with Ctrl).
    QRubberBand* Band = nullptr;
    bool IsBandPending = false;
    QPoint BandStart;
    std::vector<std::int16_t> BandBase;
    // Where the context menu was opened, for its New and Paste.
    std::optional<QPoint> ContextPoint;
    // The type of the next new item: the last one added or set through the dialogs.
    ObjectValues LastObjectType{0, 0, 0, 0, 1, 1};
    SpriteValues LastSpriteType{};
    int DocumentListener = 0;

    // Navigation (frmLevelEditNavigation.cpp): the View menu's zoom steps, the pointer's cell and
    // item in the status bar (objectName "lblPointer"), the title, the tooltips, and the view's
    // wheel, middle-drag and list-choice scrolling.
    void SetUpNavigation();
    // The wheel, middle-button and pointer events of the view and the lists' tooltips; whether
    // the event was used up.
    bool NavigationEvent(QObject* watched, QEvent* event);
    void ZoomAround(std::int16_t NewZoom, const QPoint& anchor);
    QPoint ZoomAnchor() const;
    void UpdatePointerText();
    void UpdateWindowTitle();
    void UpdateToolbarTips();
    QAction* mnuZoomIn = nullptr;
    QAction* mnuZoomOut = nullptr;
    QLabel* PointerLabel = nullptr;
    std::optional<QPoint> PointerAt;          // the pointer in pbxScroller pixels while it is over the view
    bool IsSelectingFromCode = false;         // SelectItems under way: not a choice of the user's
    double ScrollRestX = 0, ScrollRestY = 0;  // screen pixels short of a whole cell
    int ZoomWheelRest = 0;                    // Ctrl+wheel eighths of a degree short of a step
    bool IsPanning = false;
    QPointF PanStart;  // global pixels
    QPoint PanStartValues;
    int NavigationListener = 0;

    // The emulators running a test copy, each with the temporary folder that holds its copy.
    std::map<QProcess*, std::unique_ptr<QTemporaryDir>> EmulatorRuns;
    // The folder the last exported image went to.
    QString ExportFolder;
};

}  // namespace tessary::editor
