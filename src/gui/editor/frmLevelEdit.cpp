// The level editor window: its parts put together and laid out, placement, zoom, modes, the status
// text and the selection's front.
#include "gui/editor/frmLevelEdit.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <utility>

#include "Version.h"
#include "gui/editor/AreaItemPlaces.h"
#include "gui/editor/EditorTools.h"
#include "gui/editor/LevelViewWidget.h"
#include "gui/editor/Preferences.h"
#include "gui/editor/SelectionModel.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/PixelIcon.h"
#include "gui/widgets/RomFiles.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::editor {

namespace {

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

// Each mode: its menu item, its toolbar button, New's text and the status text's count.
struct ModeRow {
    ItemKind Kind;
    ActionId Menu;
    ActionId Button;
    const char* NewText;
    const char* Counted;
};
constexpr ModeRow ModeRows[] = {
    {ItemKind::Object, ActionId::EditLayout, ActionId::ButtonEditLayout, "&New Object", " objects"},
    {ItemKind::Sprite, ActionId::EditSprites, ActionId::ButtonEditSprites, "&New Sprite", " enemies/sprites"},
    {ItemKind::Entrance, ActionId::EditEntrances, ActionId::ButtonEditEntrances, "&New Entrance",
     " entrances"},
    {ItemKind::View, ActionId::EditViews, ActionId::ButtonEditViews, "&New View", " views"},
    {ItemKind::Zone, ActionId::EditZones, ActionId::ButtonEditZones, "&New Zone", " zones"},
    {ItemKind::PathNode, ActionId::EditPaths, ActionId::ButtonEditPaths, "&New Path Node", " path nodes"},
    {ItemKind::ProgressPathNode, ActionId::EditProgressPaths, ActionId::ButtonEditProgressPaths,
     "&New Progress Path Node", " progress path nodes"},
};

const ModeRow& ModeOf(ItemKind kind) {
    return ModeRows[static_cast<std::size_t>(kind)];
}

// Each layer: its View menu item, the key that keeps it in the settings, and the status tip.
struct LayerRow {
    AreaLayer Layer;
    ActionId Item;
    const char* Key;
    const char* Tip;
};
constexpr LayerRow LayerRows[] = {
    {AreaLayer::Entrances, ActionId::ShowEntrances, "Layers/Entrances",
     "Shows or hides the entrances; the Edit Entrances mode always shows them."},
    {AreaLayer::Views, ActionId::ShowViews, "Layers/Views",
     "Shows or hides the views; the Edit Views mode always shows them."},
    {AreaLayer::Zones, ActionId::ShowZones, "Layers/Zones",
     "Shows or hides the zones; the Edit Zones mode always shows them."},
    {AreaLayer::Paths, ActionId::ShowPaths, "Layers/Paths",
     "Shows or hides the paths and progress paths; their own modes always show them."},
};

// The settings keys of View → Grid and View → Screen Guides.
constexpr const char* GridKey = "View/Grid";
constexpr const char* ScreenGuidesKey = "View/ScreenGuides";
constexpr const char* PaletteKey = "View/Palette";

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

    // The commands, then the menus and the toolbar built from their tables.
    Actions = std::make_unique<EditorActions>(*this, ActionTable());
    Actions->BuildMenus(*this, MenuTable(), [this](QMenu& recent) {
        widgets::AttachRecentRomsMenu(recent, [this](const QString& path) { OpenRomFile(path); });
    });
    tlbToolbar = new QToolBar("tlbToolbar", this);
    tlbToolbar->setObjectName("tlbToolbar");
    tlbToolbar->setMovable(false);
    tlbToolbar->setFloatable(false);
    tlbToolbar->setIconSize(QSize(ToolbarIconSize, ToolbarIconSize));
    addToolBar(Qt::TopToolBarArea, tlbToolbar);
    Actions->BuildToolbar(*tlbToolbar, ToolbarTable());
    // Each toolbar button's tooltip follows the key of its menu item.
    for (const ActionId item : {ActionId::OpenLevel, ActionId::ReloadLevel, ActionId::SaveLevel})
        connect(Action(item), &QAction::changed, this, [this] { Actions->UpdateToolbarTips(); });
    for (const ModeRow& mode : ModeRows)
        connect(Action(mode.Menu), &QAction::changed, this, [this] { Actions->UpdateToolbarTips(); });
    Actions->UpdateToolbarTips();

    // Status bar with its one text, which may be cut at the bar's end but never widens the window.
    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName("stbStatus");
    setStatusBar(stbStatus);
    StatusLabel = new QLabel(stbStatus);
    StatusLabel->setObjectName("stbStatusText");
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stbStatus->addWidget(StatusLabel, 1);
    PointerLabel = new QLabel(stbStatus);
    PointerLabel->setObjectName("lblPointer");
    stbStatus->addPermanentWidget(PointerLabel);

    // The central area, between the toolbar and the status bar: the view with its scroll bars, and
    // beside it the side panel with the lists, whose width the splitter between them sets.
    auto* area = new QWidget(this);
    area->setObjectName("CentralArea");
    setCentralWidget(area);
    splPanels = new QSplitter(Qt::Horizontal, area);
    splPanels->setObjectName("splPanels");
    View = new LevelViewWidget(splPanels);
    View->SetPaintHandler([this](Canvas& canvas) {
        ::tessary::RedrawLevel(TheSession.Document.TheLevel(), TheSession.Document.Gfx(), CurrentViewState(),
                               canvas);
    });
    auto* sidePanel = new QWidget(splPanels);
    sidePanel->setObjectName("SidePanel");
    mnuContext = new QMenu(this);
    mnuContext->setObjectName("mnuContext");

    lstObjects = MakeItemList(sidePanel, "lstObjects");
    lstSprites = MakeItemList(sidePanel, "lstSprites");
    lstEntrances = MakeItemList(sidePanel, "lstEntrances");
    lstViews = MakeItemList(sidePanel, "lstViews");
    lstZones = MakeItemList(sidePanel, "lstZones");
    lstPathNodes = MakeItemList(sidePanel, "lstPathNodes");
    lstProgressPathNodes = MakeItemList(sidePanel, "lstProgressPathNodes");
    ItemLists = {lstObjects, lstSprites,   lstEntrances,        lstViews,
                 lstZones,   lstPathNodes, lstProgressPathNodes};
    for (QListWidget* list : ItemLists)
        if (list != lstObjects) list->hide();
    Selection = new SelectionModel(ItemLists, this);

    const QColor arrowColour = palette().color(QPalette::ButtonText);
    cmdMoveUp = new QPushButton(sidePanel);
    cmdMoveUp->setObjectName("cmdMoveUp");
    cmdMoveUp->setIcon(TriangleIcon(true, arrowColour));
    cmdMoveDown = new QPushButton(sidePanel);
    cmdMoveDown->setObjectName("cmdMoveDown");
    cmdMoveDown->setIcon(TriangleIcon(false, arrowColour));
    for (QPushButton* button : {cmdMoveUp, cmdMoveDown})
        button->setIconSize(button->icon().availableSizes().front());

    // The layout: the side panel holds the list of the mode (the other one hidden), the move
    // buttons under it at its left.
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(splPanels);
    auto* sideLayout = new QVBoxLayout(sidePanel);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    for (QListWidget* list : ItemLists) sideLayout->addWidget(list, 1);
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

    // The tools take the view's pointer events; the rubber band is drawn over the canvas.
    auto* band = new QRubberBand(QRubberBand::Rectangle, View->Canvas());
    band->setObjectName("bndSelect");
    Tools = std::make_unique<EditorTools>(
        ToolHost{TheSession.Document, *Selection, *View, [this] { return CurrentMode; },
                 [this] { return CurrentViewState(); }},
        *band);
    widgets::CanvasWidget* canvas = View->Canvas();
    const auto pointer = [](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y) {
        return PointerEvent{button, modifiers, QPointF(x, y), QCursor::pos()};
    };
    connect(canvas, &widgets::CanvasWidget::MouseDown, this,
            [this, pointer](auto button, auto modifiers, double x, double y) {
                Tools->Press(pointer(button, modifiers, x, y));
            });
    connect(canvas, &widgets::CanvasWidget::MouseMove, this,
            [this, pointer](auto, auto modifiers, double x, double y) {
                Tools->Move(pointer(Qt::NoButton, modifiers, x, y));
            });
    connect(canvas, &widgets::CanvasWidget::MouseUp, this,
            [this, pointer](auto button, auto modifiers, double x, double y) {
                Tools->Release(pointer(button, modifiers, x, y));
            });
    // The press of the double-click has already selected the item under the pointer, if any.
    connect(canvas, &widgets::CanvasWidget::DblClick, this, [this] { EditSelectedItem(); });
    connect(canvas, &QWidget::customContextMenuRequested, this, &frmLevelEdit::ShowContextMenu);
    View->MiddleButton = [this](QEvent::Type type, Qt::MouseButton, const QPointF& global) {
        return Tools->Middle(type, global);
    };
    View->ZoomInStep = [this](const QPoint& anchor) { ZoomInAt(anchor); };
    View->ZoomOutStep = [this](const QPoint& anchor) { ZoomOutAt(anchor); };
    // The arrow keys go to the tools.
    canvas->installEventFilter(this);
    connect(View, &LevelViewWidget::ZoomChanged, this, [this](std::int16_t zoom) {
        const std::pair<ActionId, int> items[] = {{ActionId::Zoom1x, 1},
                                                  {ActionId::Zoom2x, 2},
                                                  {ActionId::Zoom4x, 4},
                                                  {ActionId::Zoom8x, 8},
                                                  {ActionId::Zoom16x, 16}};
        for (const auto& [item, factor] : items) Action(item)->setChecked(factor == zoom);
        // The status text names the graphics files that are missing while they are wanted, at 16x.
        UpdateStatusText();
    });

    // The palette of the mode's types, left of the view.
    dockPalette = new PaletteDock(TheSession.Defs, this);
    addDockWidget(Qt::LeftDockWidgetArea, dockPalette);
    dockPalette->ShowTypes(CurrentMode);
    connect(dockPalette, &PaletteDock::TypeChosen, this,
            [this](const PaletteType& type) { StartStamp(type); });
    connect(dockPalette, &PaletteDock::ChoiceDropped, this, [this] { EndStamp(); });

    DocumentListener =
        TheSession.Document.Subscribe([this](const DocumentChange& change) { DocumentChanged(change); });
    View->LoadSpritePictures(TheSession.DefsFile.Current());
    connect(&TheSession.DefsFile, &DefinitionsFile::Changed, this, [this] {
        View->LoadSpritePictures(TheSession.DefsFile.Current());
        DefinitionsChanged();
    });
    UpdateHistoryActions();
    UpdateEditActions();

    connect(Selection, &SelectionModel::Changed, this, [this] {
        RedrawLevel();
        UpdateEditActions();
    });
    widgets::ConnectLeftDoubleClick(lstObjects, [this] {
        const int line = Selection->FirstLine(ItemKind::Object);
        if (line >= 0) EditObject(static_cast<std::int16_t>(line + 1));
    });
    widgets::ConnectLeftDoubleClick(lstSprites, [this] {
        const int line = Selection->FirstLine(ItemKind::Sprite);
        if (line >= 0) EditSprite(static_cast<std::int16_t>(line + 1));
    });
    for (const ItemKind kind : AllItemKinds) {
        if (!IsAreaRecordKind(kind)) continue;
        widgets::ConnectLeftDoubleClick(&Selection->List(kind), [this, kind] {
            const int line = Selection->FirstLine(kind);
            if (line >= 0) EditAreaItem(kind, static_cast<std::int16_t>(line + 1));
        });
    }

    // The layers as they were left.
    {
        const QSettings settings;
        for (const LayerRow& row : LayerRows) {
            IsLayerOn[static_cast<std::size_t>(row.Layer)] = settings.value(row.Key, true).toBool();
            Action(row.Item)->setChecked(IsLayerShown(row.Layer));
            Action(row.Item)->setStatusTip(QString::fromUtf8(row.Tip));
        }
        IsGridOn = settings.value(GridKey, false).toBool();
        Action(ActionId::Grid)->setChecked(IsGridOn);
        Action(ActionId::Grid)->setStatusTip("Shows or hides a line at every unit from zoom 4x up.");
        IsScreenGuideOn = settings.value(ScreenGuidesKey, false).toBool();
        Action(ActionId::ScreenGuides)->setChecked(IsScreenGuideOn);
        Action(ActionId::ScreenGuides)
            ->setStatusTip(
                "Outlines one screen of the game (16 x 12 units) from the cell under the pointer.");
        IsPaletteOn = settings.value(PaletteKey, true).toBool();
        Action(ActionId::Palette)->setChecked(IsPaletteOn);
        Action(ActionId::Palette)
            ->setStatusTip(
                "Shows or hides the palette of types: click one, then click in the view to place it.");
        dockPalette->setVisible(IsPaletteOn);
    }
    connect(cmdMoveUp, &QPushButton::clicked, this, [this] { MoveObject(-1); });
    connect(cmdMoveDown, &QPushButton::clicked, this, [this] { MoveObject(1); });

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
}

QAction* frmLevelEdit::Action(ActionId id) const {
    return Actions->Get(id);
}

std::int16_t frmLevelEdit::ZoomLevel() const {
    return View->Zoom();
}

bool frmLevelEdit::DragObject() const {
    return Tools->IsDragging();
}

bool frmLevelEdit::HasModified() const {
    return TheSession.Document.IsModified();
}

bool frmLevelEdit::LoadLevel(std::int32_t objectFileIndex, const std::string& name) {
    for (QListWidget* list : ItemLists) list->clear();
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
    Tools->Cancel();
    IsSeparatorsShown = true;
    Action(ActionId::Separators)->setChecked(true);
    View->ScrollHome();
    Selection->Clear();
    ChangeZoomLevel(static_cast<std::int16_t>(DefaultZoom()));
    ChangeEditor(ItemKind::Object);
    UpdateStatusText();
}

void frmLevelEdit::UpdatePositions() {
    View->PlaceCanvas();
}

void frmLevelEdit::ChangeZoomLevel(std::int16_t zoom) {
    // The view reports the new zoom, which marks its menu item and updates the status text.
    View->SetZoom(zoom);
}

void frmLevelEdit::ChangeEditor(ItemKind kind) {
    Tools->Cancel();
    EndStamp();
    CurrentMode = kind;
    dockPalette->ShowTypes(kind);
    for (const ModeRow& mode : ModeRows) {
        Action(mode.Menu)->setChecked(mode.Kind == kind);
        Action(mode.Button)->setChecked(mode.Kind == kind);
    }
    // All hidden first: the layout never gives the panel to two lists.
    for (QListWidget* list : ItemLists) list->hide();
    Selection->List(kind).show();
    // The area's records keep their block's order: only objects and sprites move up and down.
    for (QPushButton* button : {cmdMoveUp, cmdMoveDown}) button->setEnabled(!IsAreaRecordKind(kind));
    tlbToolbar->update();
    RedrawLevel();
    UpdateStatusText();
    UpdateEditActions();
}

// "<name> at offset 0x<hex> - <count> objects" (or " enemies/sprites"); at 16x each sentence of
// the graphics problems follows after " - ", so that the bar says which graphics file is missing.
void frmLevelEdit::UpdateStatusText() {
    if (const std::optional<PaletteType>& stamp = StampType()) {
        StatusLabel->setText("Placing " + QString::fromStdString(stamp->Name) +
                             ": click to place, Esc or right-click to stop");
        return;
    }
    const Level& level = TheSession.Document.TheLevel();
    const auto& files = TheSession.TheRom.RomFiles;
    std::int32_t startOffset = 0;
    if (level.ObjectFileIndex >= 0 && static_cast<std::size_t>(level.ObjectFileIndex) < files.size())
        startOffset = files[static_cast<std::size_t>(level.ObjectFileIndex)].StartOffset;
    std::string text = level.LevelName + " at offset 0x" + UpperHex(static_cast<std::uint32_t>(startOffset)) +
                       " - " + std::to_string(ItemCount(level, CurrentMode)) + ModeOf(CurrentMode).Counted;
    if (View->Zoom() == 16)
        for (const std::string& problem : TheSession.Document.Gfx().Problems) text += " - " + problem;
    StatusLabel->setText(QString::fromStdString(text));
}

void frmLevelEdit::RedrawLevel() {
    View->Repaint();
}

ViewState frmLevelEdit::CurrentViewState() const {
    ViewState view;
    view.ZoomLevel = View->Zoom();
    view.CurrentEditor = CurrentMode;
    view.DisplayLines = IsSeparatorsShown;
    view.ShowGrid = IsGridOn;
    view.ScreenGuideAt = ScreenGuideCell;
    view.SpritePictures = &View->SpritePictures();
    view.SelectedObjectLines = Selection->SelectedLines(ItemKind::Object);
    view.SelectedSpriteLines = Selection->SelectedLines(ItemKind::Sprite);
    view.SelectedObjectLine = view.SelectedObjectLines.empty() ? -1 : view.SelectedObjectLines.front();
    view.SelectedSpriteLine = view.SelectedSpriteLines.empty() ? -1 : view.SelectedSpriteLines.front();
    for (const ItemKind kind : AllItemKinds)
        if (IsAreaRecordKind(kind))
            view.SelectedItems[static_cast<std::size_t>(kind)] = Selection->Selected(kind);
    // A hidden layer is still drawn in its own mode.
    const auto shows = [this](AreaLayer layer, std::initializer_list<ItemKind> kinds) {
        return IsLayerShown(layer) || std::find(kinds.begin(), kinds.end(), CurrentMode) != kinds.end();
    };
    view.ShowEntrances = shows(AreaLayer::Entrances, {ItemKind::Entrance});
    view.ShowViews = shows(AreaLayer::Views, {ItemKind::View});
    view.ShowZones = shows(AreaLayer::Zones, {ItemKind::Zone});
    view.ShowPaths = shows(AreaLayer::Paths, {ItemKind::PathNode, ItemKind::ProgressPathNode});
    // The resize tool takes the handles of one selected view, zone or object.
    const bool isResizable =
        CurrentMode == ItemKind::Object || CurrentMode == ItemKind::View || CurrentMode == ItemKind::Zone;
    view.ShowHandles = isResizable && Selection->Selected(CurrentMode).size() == 1;
    return view;
}

int frmLevelEdit::SelectedLine() const {
    return Selection->FirstLine(CurrentMode);
}

std::vector<std::int16_t> frmLevelEdit::SelectedItems() const {
    return Selection->Selected(CurrentMode);
}

void frmLevelEdit::SelectItems(ItemKind kind, const std::vector<std::int16_t>& numbers) {
    Selection->Select(kind, numbers);
}

void frmLevelEdit::SelectAll() {
    Selection->SelectAll(CurrentMode);
}

void frmLevelEdit::UpdateEditActions() {
    Actions->UpdateEnabled();
    Action(ActionId::NewItem)->setText(QString::fromUtf8(ModeOf(CurrentMode).NewText));
}

void frmLevelEdit::ShowLayer(AreaLayer layer, bool isShown) {
    IsLayerOn[static_cast<std::size_t>(layer)] = isShown;
    for (const LayerRow& row : LayerRows) {
        if (row.Layer != layer) continue;
        Action(row.Item)->setChecked(isShown);
        QSettings().setValue(row.Key, isShown);
    }
    RedrawLevel();
    UpdatePointerText();
}

bool frmLevelEdit::ConfirmZoom16() {
    const widgets::Prompt warning{Zoom16Warning, widgets::AppTitle, widgets::PromptButtons::YesNo,
                                  widgets::PromptButton::Yes, widgets::PromptIcon::Warning};
    return TheSession.Prompts.Ask(warning) != widgets::PromptButton::No;
}

void frmLevelEdit::Zoom16Click() {
    if (ConfirmZoom16()) ChangeZoomLevel(16);
}

void frmLevelEdit::ShowGrid(bool isShown) {
    IsGridOn = isShown;
    Action(ActionId::Grid)->setChecked(isShown);
    QSettings().setValue(GridKey, isShown);
    RedrawLevel();
}

void frmLevelEdit::ShowPalette(bool isShown) {
    IsPaletteOn = isShown;
    Action(ActionId::Palette)->setChecked(isShown);
    QSettings().setValue(PaletteKey, isShown);
    dockPalette->setVisible(isShown);
}

void frmLevelEdit::StartStamp(const PaletteType& type) {
    if (type.Kind != CurrentMode || !TheSession.Document.IsOpen()) {
        EndStamp();
        dockPalette->ClearChoice();
        return;
    }
    dockPalette->Choose(type);
    Tools->StartStamp([this](std::pair<std::int32_t, std::int32_t> cell) { PlaceStamp(cell); },
                      [this] { EndStamp(); });
    UpdateStatusText();
}

const std::optional<PaletteType>& frmLevelEdit::StampType() const {
    static const std::optional<PaletteType> none;
    return Tools->IsStamping() ? dockPalette->Choice() : none;
}

void frmLevelEdit::EndStamp() {
    // The tool may have stopped itself already (Escape, a right-click): the choice still tells.
    const bool wasOn = Tools->IsStamping() || dockPalette->Choice().has_value();
    Tools->StopStamp();
    dockPalette->ClearChoice();
    if (wasOn) UpdateStatusText();
}

void frmLevelEdit::ShowScreenGuides(bool isShown) {
    IsScreenGuideOn = isShown;
    Action(ActionId::ScreenGuides)->setChecked(isShown);
    QSettings().setValue(ScreenGuidesKey, isShown);
    UpdateScreenGuide();
}

void frmLevelEdit::UpdateScreenGuide() {
    std::optional<std::pair<std::int32_t, std::int32_t>> cell;
    if (IsScreenGuideOn && TheSession.Document.IsOpen()) {
        if (const std::optional<QPoint> pixel = View->PointerPixel()) cell = View->CellAt(*pixel);
    }
    if (cell == ScreenGuideCell) return;
    ViewState view;
    view.ZoomLevel = View->Zoom();
    view.ScreenGuideAt = ScreenGuideCell;
    const PixelRect before = ScreenGuidePixels(view);
    ScreenGuideCell = cell;
    view.ScreenGuideAt = cell;
    View->RepaintPixels(before);
    View->RepaintPixels(ScreenGuidePixels(view));
}

void frmLevelEdit::SeparatorsClick() {
    QAction* item = Action(ActionId::Separators);
    item->setChecked(!item->isChecked());
    IsSeparatorsShown = !IsSeparatorsShown;
    RedrawLevel();
}

}  // namespace tessary::editor
