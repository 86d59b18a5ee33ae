// The level editor window: construction and layout, placement, zoom, modes, status text, the view
// and the filling of the item lists when a level is loaded.
#include "gui/editor/frmLevelEdit.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <functional>
#include <utility>

#include "Version.h"
#include "core/level/ItemCaptions.h"
#include "gui/editor/Preferences.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/PixelIcon.h"
#include "gui/widgets/RomFiles.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::editor {

namespace {

constexpr int ViewUnits = 512;
constexpr int ToolbarIconSize = 16;
// The window's first size, as a share of the screen's available width and height.
constexpr double FirstScreenShare = 0.75;
// The side panel's first width: a list line of this many average characters, with its scroll bar.
constexpr int PanelCharacters = 46;
constexpr const char* SplitterKey = "Splitter";

constexpr const char* WindowCaption = ProgramNameAndVersion;
constexpr const char* Zoom16Warning =
    "Warning:\nThe graphics mode is incomplete and will not show correct graphics.\n"
    "Are you sure you want to continue?";

// Connects a menu item's or toolbar button's click to `handler`. Qt flips a checkable item's mark
// before it reports the click, but here the handlers own the marks (a refused 16x zoom keeps the
// old mark, the separators switch inverts its own, the mode buttons are set by ChangeEditor), so
// the flip is undone first.
void ConnectClick(QObject* context, QAction* action, std::function<void()> handler) {
    QObject::connect(action, &QAction::triggered, context,
                     [action, handler = std::move(handler)](bool checked) {
                         if (action->isCheckable()) action->setChecked(!checked);
                         handler();
                     });
}

QAction* AddItem(QMenu* menu, const char* name, const char* caption, bool checkable = false) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    action->setCheckable(checkable);
    return action;
}

void AddSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromUtf8(name));
}

// A filled triangle, point up or down, for the move buttons: rows of pixels so that it stays crisp.
QIcon TriangleIcon(bool pointsUp, const QColor& colour) {
    constexpr int rows = 5;
    return widgets::PixelIcon(QSize(2 * rows - 1, rows), [pointsUp, colour](QPainter& painter) {
        for (int row = 0; row < rows; ++row) {
            const int width = 2 * row + 1;
            const int y = pointsUp ? row : rows - 1 - row;
            painter.fillRect(rows - 1 - row, y, width, 1, colour);
        }
    });
}

// The layout mode's button: a ground strip and two blocks in the view's colours.
QIcon LayoutIcon() {
    return widgets::PixelIcon(QSize(ToolbarIconSize, ToolbarIconSize), [](QPainter& painter) {
        painter.fillRect(0, 11, 16, 5, QColor(0, 255, 0));
        painter.fillRect(2, 5, 5, 5, QColor(0, 0, 255));
        painter.fillRect(9, 1, 5, 9, QColor(255, 255, 0));
    });
}

// The sprite mode's button: two sprite squares, one in its selection frame.
QIcon SpritesIcon() {
    return widgets::PixelIcon(QSize(ToolbarIconSize, ToolbarIconSize), [](QPainter& painter) {
        painter.fillRect(1, 9, 6, 6, QColor(255, 0, 255));
        // The frame as four strips: a pen would run along the pixels' edges at 2× and 3×.
        const QColor red(255, 0, 0);
        painter.fillRect(7, 1, 8, 1, red);
        painter.fillRect(7, 8, 8, 1, red);
        painter.fillRect(7, 1, 1, 8, red);
        painter.fillRect(14, 1, 1, 8, red);
        painter.fillRect(9, 3, 4, 4, QColor(255, 0, 255));
    });
}

// The selected lines of a list, ascending. Qt's current row may stand on a line without
// selecting it (a list that gets the focus), so only the selection counts.
std::vector<std::int32_t> SelectedRows(const QListWidget* list) {
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    std::vector<std::int32_t> rows;
    rows.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& index : selected) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The first selected line of a list, -1 for none.
int SelectedRow(const QListWidget* list) {
    const std::vector<std::int32_t> rows = SelectedRows(list);
    return rows.empty() ? -1 : rows.front();
}

QListWidget* MakeItemList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromUtf8(name));
    // Ctrl and Shift clicks make a multiple selection, which the view shows and the edits act on.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);  // a level's thousand lines lay out without measuring each
    // A line longer than the panel ends in "…": the panel is as wide as the user drags it. A
    // horizontal scroll bar would follow every caption an edit changes, repainting the whole list.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    widgets::SelectLineZeroOnFirstDown(list);
    return list;
}

std::string UpperHex(std::uint32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
    std::string text(digits, result.ptr);
    for (char& c : text)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

frmLevelEdit::frmLevelEdit(Session& session, QWidget* parent) : QMainWindow(parent), TheSession(session) {
    setObjectName("frmLevelEdit");
    // "[*]" is where Qt shows the modified marker.
    setWindowTitle(QString::fromUtf8(WindowCaption) + "[*]");
    // The toolbar stays docked at the top: no menu to hide it, no dragging it elsewhere.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(true);

    // Menus.
    mnuFile = menuBar()->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuOpenRom = AddItem(mnuFile, "mnuOpenRom", "Open &ROM...");
    mnuOpenRom->setShortcut(QKeySequence::Open);
    mnuOpenRecent = mnuFile->addMenu("Open Rec&ent");
    mnuOpenRecent->setObjectName("mnuOpenRecent");
    mnuOpenRecent->menuAction()->setObjectName("mnuOpenRecent");
    widgets::AttachRecentRomsMenu(*mnuOpenRecent, [this](const QString& path) { OpenRomFile(path); });
    AddSeparator(mnuFile, "mnuSepRom");
    mnuOpenLevel = AddItem(mnuFile, "mnuOpenLevel", "&Open Level...");
    mnuReloadLevel = AddItem(mnuFile, "mnuReloadLevel", "&Reload Level");
    mnuSaveLevel = AddItem(mnuFile, "mnuSaveLevel", "&Save Level");
    mnuSaveLevel->setShortcut(QKeySequence::Save);
    mnuOpenBackups = AddItem(mnuFile, "mnuOpenBackups", "Open &Backups Folder");
    mnuTestEmulator = AddItem(mnuFile, "mnuTestEmulator", "&Test in Emulator");
    mnuTestEmulator->setShortcut(QKeySequence(Qt::Key_F5));
    mnuExportImage = AddItem(mnuFile, "mnuExportImage", "Export &Image...");
    mnuExportLevelImage = AddItem(mnuFile, "mnuExportLevelImage", "Export &Whole Level Image...");
    AddSeparator(mnuFile, "mnuSep1");
    mnuExit = AddItem(mnuFile, "mnuExit", "E&xit");

    mnuEditor = menuBar()->addMenu("&Edit");
    mnuEditor->setObjectName("mnuEditor");
    mnuUndo = AddItem(mnuEditor, "mnuUndo", "&Undo");
    mnuUndo->setShortcuts(QKeySequence::Undo);
    mnuRedo = AddItem(mnuEditor, "mnuRedo", "&Redo");
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(key)) redoKeys.push_back(key);
    mnuRedo->setShortcuts(redoKeys);
    AddSeparator(mnuEditor, "mnuSepUndo");
    const auto addEditItem = [this](const char* name, const char* caption, QKeySequence::StandardKey key) {
        QAction* action = AddItem(mnuEditor, name, caption);
        action->setShortcuts(key);
        return action;
    };
    mnuCut = addEditItem("mnuCut", "Cu&t", QKeySequence::Cut);
    mnuCopy = addEditItem("mnuCopy", "&Copy", QKeySequence::Copy);
    mnuPaste = addEditItem("mnuPaste", "&Paste", QKeySequence::Paste);
    mnuDuplicate = AddItem(mnuEditor, "mnuDuplicate", "D&uplicate");
    mnuDuplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuDelete = addEditItem("mnuDelete", "&Delete", QKeySequence::Delete);
    // Desktops with emacs-like bindings add Ctrl+D to Delete, which here is Duplicate's key.
    QList<QKeySequence> deleteKeys = mnuDelete->shortcuts();
    deleteKeys.removeAll(mnuDuplicate->shortcut());
    mnuDelete->setShortcuts(deleteKeys);
    AddSeparator(mnuEditor, "mnuSepItems");
    mnuNewItem = AddItem(mnuEditor, "mnuNewItem", "&New Object");
    mnuNewItem->setShortcut(QKeySequence(Qt::Key_Insert));
    mnuSelectAll = addEditItem("mnuSelectAll", "Select &All", QKeySequence::SelectAll);
    AddSeparator(mnuEditor, "mnuSepSelect");
    mnuEditHeader = AddItem(mnuEditor, "mnuEditHeader", "Edit &Header...");
    AddSeparator(mnuEditor, "mnuSep2");
    mnuEditLayout = AddItem(mnuEditor, "mnuEditLayout", "Edit &Layout", true);
    mnuEditSprites = AddItem(mnuEditor, "mnuEditSprites", "Edit &Sprites/Enemies", true);
    AddSeparator(mnuEditor, "mnuSepPreferences");
    mnuPreferences = AddItem(mnuEditor, "mnuPreferences", "Pre&ferences...");
    mnuPreferences->setShortcuts(QKeySequence::Preferences);
    mnuPreferences->setMenuRole(QAction::PreferencesRole);

    mnuView = menuBar()->addMenu("&View");
    mnuView->setObjectName("mnuView");
    mnuZoom1x = AddItem(mnuView, "mnuZoom1x", "Zoom: &1x", true);
    mnuZoom2x = AddItem(mnuView, "mnuZoom2x", "Zoom: &2x", true);
    mnuZoom4x = AddItem(mnuView, "mnuZoom4x", "Zoom: &4x", true);
    mnuZoom8x = AddItem(mnuView, "mnuZoom8x", "Zoom: &8x", true);
    mnuZoom16x = AddItem(mnuView, "mnuZoom16x", "Zoom: 16x (&GFX)", true);
    AddSeparator(mnuView, "mnuSep3");
    mnuSeperators = AddItem(mnuView, "mnuSeperators", "&Display Seperators", true);
    AddSeparator(mnuView, "mnuSep4");
    mnuViewTilesets = AddItem(mnuView, "mnuViewTilesets", "View &Tilesets");
    mnuViewTSAs = AddItem(mnuView, "mnuViewTSAs", "View T&SAs");
    mnuViewObjConv = AddItem(mnuView, "mnuViewObjConv", "View Object &Conversions");
    AddSeparator(mnuView, "mnuSepHistory");
    mnuHistory = AddItem(mnuView, "mnuHistory", "&History");

    mnuHelp = menuBar()->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    mnuAbout = AddItem(mnuHelp, "mnuAbout", "&About Tessary Editor");

    // Toolbar.
    tlbToolbar = new QToolBar("tlbToolbar", this);
    tlbToolbar->setObjectName("tlbToolbar");
    tlbToolbar->setMovable(false);
    tlbToolbar->setFloatable(false);
    tlbToolbar->setIconSize(QSize(ToolbarIconSize, ToolbarIconSize));
    addToolBar(Qt::TopToolBarArea, tlbToolbar);
    const auto addButton = [this](const char* key, const QIcon& icon, const char* tip, bool isModeButton) {
        QAction* button = tlbToolbar->addAction(icon, QString::fromUtf8(tip));
        button->setObjectName(QString::fromUtf8(key));
        button->setToolTip(QString::fromUtf8(tip));
        button->setData(QString::fromUtf8(key));
        button->setCheckable(isModeButton);  // pressed shows the current mode
        ToolbarButtons[key] = button;
        ConnectClick(this, button, [this, key = std::string(key)] { ToolbarButtonClick(key); });
    };
    addButton("open", style()->standardIcon(QStyle::SP_DialogOpenButton), "Open Level...", false);
    addButton("reload", style()->standardIcon(QStyle::SP_BrowserReload), "Reload Level", false);
    addButton("save", style()->standardIcon(QStyle::SP_DialogSaveButton), "Save Level...", false);
    tlbToolbar->addSeparator();
    addButton("editlayout", LayoutIcon(), "Edit Layout", true);
    addButton("editsprites", SpritesIcon(), "Edit Enemies/Sprites", true);

    // Status bar with its one text, which may be cut at the bar's end but never widens the window.
    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName("stbStatus");
    setStatusBar(stbStatus);
    StatusLabel = new QLabel(stbStatus);
    StatusLabel->setObjectName("stbStatusText");
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stbStatus->addWidget(StatusLabel, 1);

    // The central area, between the toolbar and the status bar: the view with its scroll bars, and
    // beside it the side panel with the lists, whose width the splitter between them sets.
    auto* area = new QWidget(this);
    area->setObjectName("CentralArea");
    setCentralWidget(area);
    splPanels = new QSplitter(Qt::Horizontal, area);
    splPanels->setObjectName("splPanels");
    auto* viewArea = new QWidget(splPanels);
    viewArea->setObjectName("ViewArea");
    auto* sidePanel = new QWidget(splPanels);
    sidePanel->setObjectName("SidePanel");

    pbxScroller = new QWidget(viewArea);  // clips the canvas, which it holds at a negative offset
    pbxScroller->setObjectName("pbxScroller");
    pbxDisplay = new widgets::CanvasWidget(pbxScroller);
    pbxDisplay->setObjectName("pbxDisplay");
    pbxDisplay->resize(ViewUnits * CurrentZoom, ViewUnits * CurrentZoom);
    pbxDisplay->PaintHandler = [this](Canvas& canvas) {
        ::tessary::RedrawLevel(TheSession.Document.TheLevel(), TheSession.Document.Gfx(), CurrentViewState(),
                               canvas);
    };
    pbxDisplay->IsPaintedWhole = true;  // RedrawLevel clears the canvas first
    // A click gives the view the keyboard, so that the arrow keys nudge the selected item.
    pbxDisplay->setFocusPolicy(Qt::StrongFocus);
    pbxDisplay->installEventFilter(this);
    pbxDisplay->setContextMenuPolicy(Qt::CustomContextMenu);
    Band = new QRubberBand(QRubberBand::Rectangle, pbxDisplay);
    Band->setObjectName("bndSelect");

    // The view's context menu: the item actions, or New and Paste on empty space.
    mnuContext = new QMenu(this);
    mnuContext->setObjectName("mnuContext");
    // Its own actions belong to the window, so that rebuilding the menu keeps them.
    const auto contextAction = [this](const char* name, const char* caption, std::function<void()> handler) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    mnuContextEdit = contextAction("mnuContextEdit", "&Edit...", [this] { DisplayDblClick(); });
    mnuContextNew = contextAction("mnuContextNew", "&New Object", [this] { NewItem(); });
    mnuContextPaste = contextAction("mnuContextPaste", "&Paste", [this] { Paste(); });

    const auto makeScrollBar = [viewArea](Qt::Orientation orientation, const char* name) {
        auto* bar = new QScrollBar(orientation, viewArea);
        bar->setObjectName(QString::fromUtf8(name));
        bar->setRange(0, ViewUnits);
        bar->setSingleStep(2);
        bar->setPageStep(4);
        return bar;
    };
    vscScroller = makeScrollBar(Qt::Vertical, "vscScroller");
    hscScroller = makeScrollBar(Qt::Horizontal, "hscScroller");

    lstObjects = MakeItemList(sidePanel, "lstObjects");
    lstSprites = MakeItemList(sidePanel, "lstSprites");
    lstSprites->hide();

    const QColor arrowColour = palette().color(QPalette::ButtonText);
    cmdMoveUp = new QPushButton(sidePanel);
    cmdMoveUp->setObjectName("cmdMoveUp");
    cmdMoveUp->setIcon(TriangleIcon(true, arrowColour));
    cmdMoveDown = new QPushButton(sidePanel);
    cmdMoveDown->setObjectName("cmdMoveDown");
    cmdMoveDown->setIcon(TriangleIcon(false, arrowColour));
    for (QPushButton* button : {cmdMoveUp, cmdMoveDown})
        button->setIconSize(button->icon().availableSizes().front());

    // The layout. The view takes every pixel the side panel does not: the canvas's viewport beside
    // the vertical scroll bar and above the horizontal one, the corner between them left empty.
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(splPanels);
    auto* viewLayout = new QGridLayout(viewArea);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setSpacing(0);
    viewLayout->addWidget(pbxScroller, 0, 0);
    viewLayout->addWidget(vscScroller, 0, 1);
    viewLayout->addWidget(hscScroller, 1, 0);
    pbxScroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The side panel: the list of the mode (the other one hidden), the move buttons under it at its
    // left.
    auto* sideLayout = new QVBoxLayout(sidePanel);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(lstObjects, 1);
    sideLayout->addWidget(lstSprites, 1);
    auto* moveButtons = new QHBoxLayout;
    moveButtons->setSpacing(0);
    moveButtons->addWidget(cmdMoveUp);
    moveButtons->addWidget(cmdMoveDown);
    moveButtons->addStretch(1);
    sideLayout->addLayout(moveButtons);
    // A resize of the window goes to the view; the panel keeps the width the user dragged it to
    // and never collapses out of reach.
    splPanels->setStretchFactor(0, 1);
    splPanels->setStretchFactor(1, 0);
    splPanels->setChildrenCollapsible(false);

    // Events.
    ConnectClick(this, mnuOpenRom, [this] { OpenRom(); });
    ConnectClick(this, mnuAbout, [this] { QMessageBox::about(this, "About Tessary Editor", AboutText()); });
    ConnectClick(this, mnuOpenLevel, [this] { OpenAnotherLevel(); });
    ConnectClick(this, mnuReloadLevel, [this] { ReloadLevel(); });
    ConnectClick(this, mnuSaveLevel, [this] { SaveLevel(); });
    ConnectClick(this, mnuOpenBackups, [this] { OpenBackupsFolder(); });
    ConnectClick(this, mnuTestEmulator, [this] { TestInEmulator(); });
    ConnectClick(this, mnuExportImage, [this] { ExportImageClick(false); });
    ConnectClick(this, mnuExportLevelImage, [this] { ExportImageClick(true); });
    ConnectClick(this, mnuPreferences, [this] { ShowPreferences(); });
    ConnectClick(this, mnuExit, [this] { ConfirmExit(); });
    ConnectClick(this, mnuCut, [this] { CutSelection(); });
    ConnectClick(this, mnuCopy, [this] { CopySelection(); });
    ConnectClick(this, mnuPaste, [this] {
        ContextPoint.reset();
        Paste();
    });
    ConnectClick(this, mnuDuplicate, [this] { DuplicateSelection(); });
    ConnectClick(this, mnuDelete, [this] { DeleteSelection(); });
    ConnectClick(this, mnuNewItem, [this] {
        ContextPoint.reset();
        NewItem();
    });
    ConnectClick(this, mnuSelectAll, [this] { SelectAll(); });
    ConnectClick(this, mnuEditHeader, [this] { EditHeader(); });
    ConnectClick(this, mnuEditLayout, [this] { ChangeEditor(false); });
    ConnectClick(this, mnuEditSprites, [this] { ChangeEditor(true); });
    ConnectClick(this, mnuZoom1x, [this] { ChangeZoomLevel(1); });
    ConnectClick(this, mnuZoom2x, [this] { ChangeZoomLevel(2); });
    ConnectClick(this, mnuZoom4x, [this] { ChangeZoomLevel(4); });
    ConnectClick(this, mnuZoom8x, [this] { ChangeZoomLevel(8); });
    ConnectClick(this, mnuZoom16x, [this] { Zoom16Click(); });
    ConnectClick(this, mnuSeperators, [this] { SeperatorsClick(); });
    connect(mnuUndo, &QAction::triggered, this, [this] {
        Dragging = false;
        TheSession.Document.Undo();
    });
    connect(mnuRedo, &QAction::triggered, this, [this] {
        Dragging = false;
        TheSession.Document.Redo();
    });
    connect(mnuHistory, &QAction::triggered, this, [this] { ShowHistory(); });
    // The viewers are other windows: the program attaches them to these signals.
    connect(mnuViewTilesets, &QAction::triggered, this, &frmLevelEdit::ViewTilesetsRequested);
    connect(mnuViewTSAs, &QAction::triggered, this, &frmLevelEdit::ViewTSAsRequested);
    connect(mnuViewObjConv, &QAction::triggered, this, &frmLevelEdit::ViewObjConvRequested);
    DocumentListener =
        TheSession.Document.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
    connect(&TheSession.DefsFile, &DefinitionsFile::Changed, this, [this] { DefinitionsChanged(); });
    UpdateHistoryActions();
    UpdateEditActions();

    // valueChanged comes for the user's scrolling and for setValue from code alike.
    connect(vscScroller, &QScrollBar::valueChanged, this, [this] { UpdatePositions(false); });
    connect(hscScroller, &QScrollBar::valueChanged, this, [this] { UpdatePositions(false); });

    // itemSelectionChanged comes for the user's click and for a selection made from code alike.
    for (QListWidget* list : {lstObjects, lstSprites}) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            RedrawLevel();
            UpdateEditActions();
        });
    }
    widgets::ConnectLeftDoubleClick(lstObjects, [this] { ObjectsDblClick(); });
    widgets::ConnectLeftDoubleClick(lstSprites, [this] { SpritesDblClick(); });

    connect(cmdMoveUp, &QPushButton::clicked, this, [this] { MoveObject(-1); });
    connect(cmdMoveDown, &QPushButton::clicked, this, [this] { MoveObject(1); });

    connect(pbxDisplay, &widgets::CanvasWidget::MouseDown, this, &frmLevelEdit::DisplayMouseDown);
    connect(pbxDisplay, &widgets::CanvasWidget::MouseMove, this, &frmLevelEdit::DisplayMouseMove);
    connect(pbxDisplay, &widgets::CanvasWidget::MouseUp, this, &frmLevelEdit::DisplayMouseUp);
    connect(pbxDisplay, &widgets::CanvasWidget::DblClick, this, &frmLevelEdit::DisplayDblClick);
    connect(pbxDisplay, &QWidget::customContextMenuRequested, this, &frmLevelEdit::ShowContextMenu);

    SetUpNavigation();

    // The first showing takes three quarters of the screen's width and height, centred, the panel
    // as wide as a list line of some 46 characters (a third of the window at most); later runs
    // restore the window's geometry and the panel's width as they were left.
    const auto placeFirst = [this](QWidget& window) {
        widgets::CentreOnScreen(window, FirstScreenShare);
        if (IsPanelRestored) return;
        const int lineWidth = PanelCharacters * lstObjects->fontMetrics().averageCharWidth() +
                              lstObjects->verticalScrollBar()->sizeHint().width() +
                              2 * lstObjects->frameWidth();
        const int panelWidth = std::min(lineWidth, window.width() / 3);
        splPanels->setSizes({window.width() - panelWidth, panelWidth});
    };
    // The window is saved when hidden, also by the destruction of a window still shown: the saving
    // holds on to the splitter alone, which outlives this class's part of the window.
    widgets::RememberPlacement(
        *this, placeFirst,
        {[splitter = QPointer<QSplitter>(splPanels)](QSettings& settings) {
             if (splitter) settings.setValue(SplitterKey, splitter->saveState());
         },
         [this](const QSettings& settings) {
             if (settings.contains(SplitterKey))
                 IsPanelRestored = splPanels->restoreState(settings.value(SplitterKey).toByteArray());
         }});
}

frmLevelEdit::~frmLevelEdit() {
    EndEmulators();
    TheSession.Document.Unsubscribe(DocumentListener);
    TheSession.Document.Unsubscribe(NavigationListener);
}

bool frmLevelEdit::HasModified() const {
    return TheSession.Document.IsModified();
}

bool frmLevelEdit::LoadLevel(std::int32_t objectFileIndex, const std::string& name) {
    lstObjects->clear();
    lstSprites->clear();
    try {
        // The document reports the new level, which fills both lists.
        TheSession.Document.Open(objectFileIndex, name);
    } catch (const LevelLoadError& error) {
        using widgets::Prompt, widgets::PromptButtons, widgets::PromptIcon;
        if (error.ErrorKind == LevelLoadError::Kind::HeaderFileMissing) {
            TheSession.Prompts.Ask(Prompt{
                HeaderFileMissingMessage, widgets::AppTitle, PromptButtons::Ok, {}, PromptIcon::Error});
            TheSession.EndProgram();
            return false;
        }
        // A damaged area is refused; the open level stays as it was, and the user picks another
        // one in the ROM window.
        TheSession.Prompts.Ask(
            Prompt{error.what(), widgets::AppTitle, PromptButtons::Ok, {}, PromptIcon::Error});
        hide();
        if (TheSession.LoadRomWindow) TheSession.LoadRomWindow->show();
        return false;
    }
    return true;
}

void frmLevelEdit::InitLevel() {
    Dragging = false;
    SeperatorsShown = true;
    mnuSeperators->setChecked(true);
    vscScroller->setValue(0);
    hscScroller->setValue(0);
    for (QListWidget* list : {lstObjects, lstSprites}) {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    ChangeZoomLevel(static_cast<std::int16_t>(DefaultZoom()));
    ChangeEditor(false);
    UpdateStatusText();
}

// The layouts place every control; what is left is the canvas inside its viewport: at the scroll
// position (in units, times the zoom) and 512 units square.
void frmLevelEdit::UpdatePositions(bool) {
    pbxDisplay->move(-(hscScroller->value() * CurrentZoom), -(vscScroller->value() * CurrentZoom));
    const int viewSize = ViewUnits * CurrentZoom;
    if (viewSize >= 0 && pbxDisplay->size() != QSize(viewSize, viewSize))
        pbxDisplay->resize(viewSize, viewSize);
}

void frmLevelEdit::ChangeZoomLevel(std::int16_t NewZoom) {
    CurrentZoom = NewZoom;
    const std::pair<QAction*, int> items[] = {
        {mnuZoom1x, 1}, {mnuZoom2x, 2}, {mnuZoom4x, 4}, {mnuZoom8x, 8}, {mnuZoom16x, 16}};
    for (const auto& [item, factor] : items) item->setChecked(factor == NewZoom);
    UpdatePositions(false);
    RedrawLevel();
    // The status text names the graphics files that are missing while they are wanted, at 16x.
    UpdateStatusText();
}

void frmLevelEdit::ChangeEditor(bool NewEditor) {
    CurrentMode = NewEditor;
    QAction* layoutButton = ToolbarButtons.at("editlayout");
    QAction* spritesButton = ToolbarButtons.at("editsprites");
    mnuEditLayout->setChecked(false);
    mnuEditSprites->setChecked(false);
    layoutButton->setChecked(false);
    spritesButton->setChecked(false);
    lstObjects->hide();
    lstSprites->hide();
    if (NewEditor) {
        lstSprites->show();
        mnuEditSprites->setChecked(true);
        spritesButton->setChecked(true);
    } else {
        lstObjects->show();
        mnuEditLayout->setChecked(true);
        layoutButton->setChecked(true);
    }
    tlbToolbar->update();
    RedrawLevel();
    UpdateStatusText();
    UpdateEditActions();
}

// "<name> at offset 0x<hex> - <count> objects" (or " enemies/sprites"); at 16x each sentence of
// the graphics problems follows after " - ", so that the bar says which graphics file is missing.
void frmLevelEdit::UpdateStatusText() {
    const Level& level = TheSession.Document.TheLevel();
    const auto& files = TheSession.TheRom.RomFiles;
    std::int32_t startOffset = 0;
    if (level.ObjectFileIndex >= 0 && static_cast<std::size_t>(level.ObjectFileIndex) < files.size())
        startOffset = files[static_cast<std::size_t>(level.ObjectFileIndex)].StartOffset;
    std::string text = level.LevelName + " at offset 0x" + UpperHex(static_cast<std::uint32_t>(startOffset)) +
                       " - " +
                       (CurrentMode ? std::to_string(level.SpriteCount) + " enemies/sprites"
                                    : std::to_string(level.ObjectCount) + " objects");
    if (CurrentZoom == 16)
        for (const std::string& problem : TheSession.Document.Gfx().Problems) text += " - " + problem;
    StatusLabel->setText(QString::fromStdString(text));
}

void frmLevelEdit::RedrawLevel() {
    // Only what is visible gets repainted, by the paint handling, from the model as it is then.
    pbxDisplay->update();
}

ViewState frmLevelEdit::CurrentViewState() const {
    ViewState view;
    view.ZoomLevel = CurrentZoom;
    view.CurrentEditor = CurrentMode;
    view.DisplayLines = SeperatorsShown;
    view.SelectedObjectLines = SelectedRows(lstObjects);
    view.SelectedSpriteLines = SelectedRows(lstSprites);
    view.SelectedObjectLine = view.SelectedObjectLines.empty() ? -1 : view.SelectedObjectLines.front();
    view.SelectedSpriteLine = view.SelectedSpriteLines.empty() ? -1 : view.SelectedSpriteLines.front();
    return view;
}

int frmLevelEdit::SelectedLine() const {
    return SelectedRow(CurrentMode ? lstSprites : lstObjects);
}

std::vector<std::int16_t> frmLevelEdit::SelectedItems() const {
    std::vector<std::int16_t> numbers;
    for (const std::int32_t row : SelectedRows(CurrentMode ? lstSprites : lstObjects))
        numbers.push_back(static_cast<std::int16_t>(row + 1));
    return numbers;
}

void frmLevelEdit::SelectItems(bool IsSprite, const std::vector<std::int16_t>& numbers) {
    QListWidget* list = IsSprite ? lstSprites : lstObjects;
    QItemSelection selection;
    int first = -1;
    for (const std::int16_t number : numbers) {
        const int row = number - 1;
        if (row < 0 || row >= list->count()) continue;
        const QModelIndex index = list->model()->index(row, 0);
        selection.select(index, index);
        if (first < 0) first = row;
    }
    QItemSelectionModel* model = list->selectionModel();
    // The view follows the user's choices in a list, not the selections made here.
    const bool wasSelecting = std::exchange(IsSelectingFromCode, true);
    // One selection change for the whole set: the view repaints once.
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first >= 0) {
        model->setCurrentIndex(list->model()->index(first, 0), QItemSelectionModel::NoUpdate);
        list->scrollTo(list->model()->index(first, 0));
    }
    IsSelectingFromCode = wasSelecting;
}

void frmLevelEdit::SelectAll() {
    QListWidget* list = CurrentMode ? lstSprites : lstObjects;
    if (list->count() == 0) return;
    const QModelIndex first = list->model()->index(0, 0);
    const QModelIndex last = list->model()->index(list->count() - 1, 0);
    list->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void frmLevelEdit::UpdateEditActions() {
    const bool hasSelection = !SelectedItems().empty();
    for (QAction* action : {mnuCut, mnuCopy, mnuDuplicate, mnuDelete}) action->setEnabled(hasSelection);
    mnuNewItem->setText(CurrentMode ? "&New Sprite" : "&New Object");
}

void frmLevelEdit::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    UpdatePositions(true);
}

bool frmLevelEdit::ConfirmZoom16() {
    const widgets::Prompt warning{Zoom16Warning, widgets::AppTitle, widgets::PromptButtons::YesNo,
                                  widgets::PromptButton::Yes, widgets::PromptIcon::Warning};
    return TheSession.Prompts.Ask(warning) != widgets::PromptButton::No;
}

void frmLevelEdit::Zoom16Click() {
    if (ConfirmZoom16()) ChangeZoomLevel(16);
}

void frmLevelEdit::SeperatorsClick() {
    mnuSeperators->setChecked(!mnuSeperators->isChecked());
    SeperatorsShown = !SeperatorsShown;
    RedrawLevel();
}

}  // namespace tessary::editor
