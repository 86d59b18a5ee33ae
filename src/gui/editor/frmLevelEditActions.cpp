// The level editor window's table of actions and the places they take in the menus, the toolbar
// and the view's context menu. A new command is a row here and an entry where it shows.
#include <QKeySequence>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <utility>

#include "gui/editor/EditorActions.h"
#include "gui/editor/EditorTools.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/PixelIcon.h"

namespace tessary::editor {

namespace {

// The pictures below are painted at literal coordinates from 0 to 15, so this value can't change
// alone: a larger one would leave an empty margin and a smaller one would cut the drawings off.
constexpr int ToolbarIconSize = 16;

// The layout mode's button: a ground strip and two blocks in the view's colours.
QIcon LayoutIcon() {
    // The painter works in icon pixels, with y growing downwards, so the ground strip at y 11 with
    // height 5 fills rows 11 to 15, the bottom of the picture.
    return widgets::PixelIcon(QSize(ToolbarIconSize, ToolbarIconSize), [](QPainter& painter) {
        painter.fillRect(0, 11, 16, 5, QColor(0, 255, 0));
        // Both blocks end at row 9 (5 + 5 - 1 and 1 + 9 - 1), which leaves row 10 clear between
        // them and the ground at row 11.
        painter.fillRect(2, 5, 5, 5, QColor(0, 0, 255));
        painter.fillRect(9, 1, 5, 9, QColor(255, 255, 0));
    });
}

// The sprite mode's button: two sprite squares, one in its selection frame.
QIcon SpritesIcon() {
    return widgets::PixelIcon(QSize(ToolbarIconSize, ToolbarIconSize), [](QPainter& painter) {
        // The unselected square takes columns 1 to 6 and rows 9 to 14. The frame starts at column
        // 7 and ends at row 8, so the two meet at a corner without overlapping.
        painter.fillRect(1, 9, 6, 6, QColor(255, 0, 255));
        // The frame as four strips: a pen would run along the pixels' edges at 2× and 3×.
        const QColor red(255, 0, 0);
        // The frame spans columns 7 to 14 and rows 1 to 8. The square inside it spans columns 9 to
        // 12 and rows 3 to 6, which keeps one clear pixel between them on every side.
        painter.fillRect(7, 1, 8, 1, red);
        painter.fillRect(7, 8, 8, 1, red);
        painter.fillRect(7, 1, 1, 8, red);
        painter.fillRect(14, 1, 1, 8, red);
        painter.fillRect(9, 3, 4, 4, QColor(255, 0, 255));
    });
}

// The area modes' buttons: one picture each, drawn as strips and dots like the two above.
QIcon AreaModeIcon(ItemKind kind) {
    // The kind is captured by value, so the drawing code doesn't depend on this function's
    // parameter still being there when it runs.
    return widgets::PixelIcon(QSize(ToolbarIconSize, ToolbarIconSize), [kind](QPainter& painter) {
        // Draws a one-pixel frame that lies wholly inside the given rectangle: width and height
        // count both edges, hence the - 1 for the right and bottom strips. The corners are painted
        // twice, which doesn't show because the colours are opaque.
        const auto outline = [&painter](int x, int y, int width, int height, const QColor& colour) {
            painter.fillRect(x, y, width, 1, colour);
            painter.fillRect(x, y + height - 1, width, 1, colour);
            painter.fillRect(x, y, 1, height, colour);
            painter.fillRect(x + width - 1, y, 1, height, colour);
        };
        // Objects and sprites have no picture of their own here and would fall into the default
        // branch. Their buttons use LayoutIcon and SpritesIcon instead, so the default serves the
        // two path kinds.
        switch (kind) {
            case ItemKind::Entrance:
                // A door with an arrow into it.
                outline(7, 2, 7, 13, QColor(255, 128, 0));
                // The arrow's shaft covers columns 1 to 5 on row 8, which leaves column 6 clear
                // before the door's frame at column 7.
                painter.fillRect(1, 8, 5, 1, QColor(255, 128, 0));
                // The bar of the arrowhead covers rows 6 to 10, two pixels above and two below the
                // shaft's row 8.
                painter.fillRect(4, 6, 1, 5, QColor(255, 128, 0));
                break;
            case ItemKind::View:
                // The frame covers columns 1 to 14 and rows 3 to 12. The zone picture has the same
                // outer frame, so the colour and what stands inside it tell the two buttons apart.
                outline(1, 3, 14, 10, QColor(0, 160, 255));
                painter.fillRect(3, 5, 3, 2, QColor(0, 160, 255));
                break;
            case ItemKind::Zone:
                outline(1, 3, 14, 10, QColor(0, 200, 80));
                // The inner frame covers columns 4 to 11 and rows 6 to 9, two clear pixels in from
                // the outer frame on every side.
                outline(4, 6, 8, 4, QColor(0, 200, 80));
                break;
            default: {
                // Three points joined by lines; the progress paths' in another colour.
                const QColor colour =
                    kind == ItemKind::PathNode ? QColor(255, 64, 160) : QColor(160, 96, 255);
                // The three lines run from (2, 12) to (8, 12), up to (8, 4) and across to (13, 4).
                // The bend at (8, 4) gets no dot, as it is a corner of the line and not a point of
                // the path.
                painter.fillRect(2, 12, 6, 1, colour);
                painter.fillRect(8, 4, 1, 9, colour);
                painter.fillRect(8, 4, 6, 1, colour);
                // These are the top left corners of 3 by 3 dots, one pixel up and left of the spot
                // each is centred on: {1, 11} centres on (2, 12), where the first line starts, and
                // {12, 3} on (13, 4), where the last one ends.
                for (const auto& [x, y] : {std::pair{1, 11}, std::pair{7, 11}, std::pair{12, 3}})
                    painter.fillRect(x, y, 3, 3, colour);
                break;
            }
        }
    });
}

// A platform may bind several keys to one command, or none. An empty list is a valid result and
// leaves the row without a shortcut.
QList<QKeySequence> Keys(QKeySequence::StandardKey key) {
    return QKeySequence::keyBindings(key);
}

// For commands whose key is the same on every platform. A plain Qt::Key such as Key_F5 converts to
// a QKeySequence on the way in.
QList<QKeySequence> Key(const QKeySequence& key) {
    return {key};
}

// The standard bindings and the usual others where the platform lacks them.
QList<QKeySequence> WithKeys(QKeySequence::StandardKey key, std::initializer_list<QKeySequence> others) {
    // The platform's own keys come first because Qt treats the first shortcut of an action as its
    // primary one and shows that one in the menu.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // Keys the platform already has are skipped. Where Redo is bound to Ctrl+Y alone, the row's
    // extras Ctrl+Shift+Z and Ctrl+Y add just the first, giving Ctrl+Y, Ctrl+Shift+Z.
    for (const QKeySequence& other : others)
        if (!keys.contains(other)) keys.push_back(other);
    return keys;
}

}  // namespace

// Builds the rows afresh on each call. The handlers capture this, so they must not run once the
// window is gone. The using enum lines bring names such as OpenRom and Paste into this scope,
// where they hide the window's methods of the same name; handlers therefore call those methods
// through this->, and a new row whose id matches a method needs the same.
std::vector<ActionRow> frmLevelEdit::ActionTable() {
    using enum ActionId;
    using enum CheckKind;
    // Named once because two rows depend on it: Duplicate takes this key and Delete gives it up.
    const QKeySequence duplicateKey(Qt::CTRL | Qt::Key_D);
    // Desktops with emacs-like bindings add Ctrl+D to Delete, which here is Duplicate's key.
    QList<QKeySequence> deleteKeys = Keys(QKeySequence::Delete);
    // Qt treats a shortcut held by two enabled actions as ambiguous and triggers neither, so with
    // Ctrl+D left in both lists the key would stop working while something is selected. Where
    // Delete doesn't have the key, this changes nothing.
    deleteKeys.removeAll(duplicateKey);
    // Stored in the rows as a function, not as a result: it looks at the selection whenever it is
    // called, so the answer isn't fixed at the time the table is built.
    const auto hasSelection = [this] { return !SelectedItems().empty(); };
    // Called while the table is built, and returns the handler with its factor copied in: zoom(4)
    // gives a function that calls ChangeZoomLevel(4) when the command runs. The 16x row has a
    // handler of its own and doesn't use this.
    const auto zoom = [this](std::int16_t factor) { return [this, factor] { ChangeZoomLevel(factor); }; };
    // Returns a handler that flips one layer. It asks IsLayerShown when it runs, not when the
    // table is built, so it goes by the window's state and not by the check mark on the action.
    const auto layer = [this](AreaLayer shown) {
        return [this, shown] { ShowLayer(shown, !IsLayerShown(shown)); };
    };
    // The modes in menu order on Ctrl+1, Ctrl+2...: no standard binding uses a digit.
    const auto modeKey = [](int digit) {
        // Qt numbers the digit keys in sequence, so Key_0 + 3 is Key_3. This holds for 0 to 9
        // only: 10 would give the colon's key, so a tenth mode would need another scheme.
        return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit));
    };
    // Makes a toolbar button's row. The key serves both as the row's name and as its data, and the
    // handlers below pass the same text to ToolbarButtonClick. Nothing checks that the two
    // spellings agree, so change them together.
    const auto button = [](ActionId id, const char* key, QIcon icon, const char* tip, CheckKind check,
                           std::function<void()> handler, ActionId standsFor) {
        // The tip is used as the row's text. The shortcut list stays empty on purpose: the keys
        // belong to the menu command, and a second action with the same keys would make them
        // ambiguous.
        ActionRow row{id, key, QString::fromUtf8(tip), {}, check, std::move(handler)};
        row.Icon = std::move(icon);
        row.Data = QString::fromUtf8(key);
        // Ties the button to its menu command by id, so the menu's text can change without
        // touching the button.
        row.StandsFor = standsFor;
        return row;
    };
    // The values are given by position: id, name, text, shortcuts, kind, handler and then, where a
    // row has one, the test for whether it is enabled. A row without shortcuts still needs its
    // empty braces, or the values after it would land in the wrong fields. The menus refer to rows
    // by id, so a row's place here doesn't decide where it shows.
    std::vector<ActionRow> rows = {
        {OpenRom, "mnuOpenRom", "Open &ROM...", Keys(QKeySequence::Open), Plain, [this] { this->OpenRom(); }},
        {OpenLevel, "mnuOpenLevel", "&Open Level...", {}, Plain, [this] { OpenAnotherLevel(); }},
        {ReloadLevel, "mnuReloadLevel", "&Reload Level", {}, Plain, [this] { this->ReloadLevel(); }},
        {SaveLevel, "mnuSaveLevel", "&Save Level", Keys(QKeySequence::Save), Plain,
         [this] { this->SaveLevel(); }},
        {SaveRomAs, "mnuSaveRomAs", "Save ROM &As...",
         WithKeys(QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}), Plain,
         [this] { SaveRomAsClick(); }},
        {OpenBackups, "mnuOpenBackups", "Open &Backups Folder", {}, Plain, [this] { OpenBackupsFolder(); }},
        {TestEmulator, "mnuTestEmulator", "&Test in Emulator", Key(Qt::Key_F5), Plain,
         [this] { TestInEmulator(); }},
        {ExportImage,
         "mnuExportImage",
         "Export &Image...",
         {},
         Plain,
         [this] { ExportImageClick(ImageArea::Visible); }},
        {ExportLevelImage,
         "mnuExportLevelImage",
         "Export &Whole Level Image...",
         {},
         Plain,
         [this] { ExportImageClick(ImageArea::WholeLevel); }},
        {ExportWithGrid,
         "mnuExportWithGrid",
         "Export Image With &Grid",
         {},
         Checkable,
         [this] {
             // The flag is flipped first and the check mark is then set from it, so the two agree
             // whatever state the click itself left the action in.
             IsExportGridOn = !IsExportGridOn;
             Action(ActionId::ExportWithGrid)->setChecked(IsExportGridOn);
         }},
        {ExportArea, "mnuExportArea", "Ex&port Area...", {}, Plain, [this] { ExportAreaClick(); }},
        {ImportArea, "mnuImportArea", "I&mport Area...", {}, Plain, [this] { ImportAreaClick(); }},
        {ExportPatch, "mnuExportPatch", "Export Patc&h...", {}, Plain, [this] { this->ExportPatch(); }},
        {ApplyPatch, "mnuApplyPatch", "Appl&y Patch...", {}, Plain, [this] { this->ApplyPatch(); }},
        {Exit, "mnuExit", "E&xit", {}, Plain, [this] { ConfirmExit(); }},
        {Undo, "mnuUndo", "&Undo", Keys(QKeySequence::Undo), Plain,
         [this] {
             // What the tool has in progress is dropped before the step is taken back, because an
             // undo can remove or renumber items and the tool would otherwise go on with a level
             // that has changed under it.
             Tools->Cancel();
             TheSession.Document.Undo();
         },
         [this] { return TheSession.Document.CanUndo(); }},
        {Redo, "mnuRedo", "&Redo",
         WithKeys(QKeySequence::Redo,
                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}),
         Plain,
         [this] {
             // The order matters as for Undo: a redone step can also insert, remove or renumber
             // items.
             Tools->Cancel();
             TheSession.Document.Redo();
         },
         [this] { return TheSession.Document.CanRedo(); }},
        {Cut, "mnuCut", "Cu&t", Keys(QKeySequence::Cut), Plain, [this] { CutSelection(); }, hasSelection},
        {Copy, "mnuCopy", "&Copy", Keys(QKeySequence::Copy), Plain, [this] { CopySelection(); },
         hasSelection},
        {Paste, "mnuPaste", "&Paste", Keys(QKeySequence::Paste), Plain,
         [this] {
             // ShowContextMenu leaves the right-clicked position in ContextPoint. It is cleared
             // here so that a paste from the Edit menu or the keyboard isn't tied to an earlier
             // right click. The ContextPaste row calls the same Paste without clearing it.
             ContextPoint.reset();
             this->Paste();
         }},
        {Duplicate, "mnuDuplicate", "D&uplicate", Key(duplicateKey), Plain, [this] { DuplicateSelection(); },
         hasSelection},
        {Delete, "mnuDelete", "&Delete", deleteKeys, Plain, [this] { DeleteSelection(); }, hasSelection},
        {NewItem, "mnuNewItem", "&New Object", Key(Qt::Key_Insert), Plain,
         [this] {
             // Cleared for the same reason as in Paste; the ContextNew row keeps the point. That
             // row's text is replaced by this one's each time the context menu opens, so the
             // wording to maintain is the one set on this action.
             ContextPoint.reset();
             this->NewItem();
         }},
        {SelectAll, "mnuSelectAll", "Select &All", Keys(QKeySequence::SelectAll), Plain,
         [this] { this->SelectAll(); }},
        {Find, "mnuFind", "&Find...", WithKeys(QKeySequence::Find, {QKeySequence(Qt::CTRL | Qt::Key_F)}),
         Plain, [this] { emit FindRequested(); }},
        {FindNext, "mnuFindNext", "Find Ne&xt", WithKeys(QKeySequence::FindNext, {QKeySequence(Qt::Key_F3)}),
         Plain, [this] { this->FindNext(); }, [this] { return !Matches.empty(); }},
        {FindPrevious, "mnuFindPrevious", "Find Pre&vious",
         WithKeys(QKeySequence::FindPrevious, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}), Plain,
         [this] { this->FindPrevious(); }, [this] { return !Matches.empty(); }},
        {Replace, "mnuReplace", "R&eplace...",
         WithKeys(QKeySequence::Replace, {QKeySequence(Qt::CTRL | Qt::Key_H)}), Plain,
         [this] { emit ReplaceRequested(); }},
        {EditHeader, "mnuEditHeader", "Edit &Header...", {}, Plain, [this] { this->EditHeader(); }},
        {AreaSettings,
         "mnuAreaSettings",
         "Area Sett&ings...",
         {},
         Plain,
         [this] { emit AreaSettingsRequested(); }},
        // The Check Area window is a dialog of its own: the program attaches it to the signal.
        {CheckArea, "mnuCheckArea", "Chec&k Area", {}, Plain, [this] { emit CheckAreaRequested(); }},
        {EditLayout, "mnuEditLayout", "Edit &Layout", Key(modeKey(1)), Checkable,
         [this] { ChangeEditor(ItemKind::Object); }},
        {EditSprites, "mnuEditSprites", "Edit &Sprites/Enemies", Key(modeKey(2)), Checkable,
         [this] { ChangeEditor(ItemKind::Sprite); }},
        {EditEntrances, "mnuEditEntrances", "Edit &Entrances", Key(modeKey(3)), Checkable,
         [this] { ChangeEditor(ItemKind::Entrance); }},
        {EditViews, "mnuEditViews", "Edit &Views", Key(modeKey(4)), Checkable,
         [this] { ChangeEditor(ItemKind::View); }},
        {EditZones, "mnuEditZones", "Edit &Zones", Key(modeKey(5)), Checkable,
         [this] { ChangeEditor(ItemKind::Zone); }},
        {EditPaths, "mnuEditPaths", "Edit &Movement Paths", Key(modeKey(6)), Checkable,
         [this] { ChangeEditor(ItemKind::PathNode); }},
        {EditProgressPaths, "mnuEditProgressPaths", "Edit Pr&ogress Paths", Key(modeKey(7)), Checkable,
         [this] { ChangeEditor(ItemKind::ProgressPathNode); }},
        {Preferences,
         "mnuPreferences",
         "Pre&ferences...",
         Keys(QKeySequence::Preferences),
         Plain,
         [this] { ShowPreferences(); },
         {},
         {},
         {},
         QAction::PreferencesRole},
        {Zoom1x, "mnuZoom1x", "Zoom: &1x", {}, Checkable, zoom(1)},
        {Zoom2x, "mnuZoom2x", "Zoom: &2x", {}, Checkable, zoom(2)},
        {Zoom4x, "mnuZoom4x", "Zoom: &4x", {}, Checkable, zoom(4)},
        {Zoom8x, "mnuZoom8x", "Zoom: &8x", {}, Checkable, zoom(8)},
        {Zoom16x, "mnuZoom16x", "Zoom: 16x (&GFX)", {}, Checkable, [this] { Zoom16Click(); }},
        // Ctrl+= is Ctrl++ without Shift on most keyboards.
        {ZoomIn, "mnuZoomIn", "Zoom &In",
         WithKeys(QKeySequence::ZoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Equal)}), Plain,
         [this] { this->ZoomIn(); }},
        {ZoomOut, "mnuZoomOut", "Zoom &Out",
         WithKeys(QKeySequence::ZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}), Plain,
         [this] { this->ZoomOut(); }},
        {Separators, "mnuSeperators", "&Display Seperators", {}, Checkable, [this] { SeparatorsClick(); }},
        {ShowEntrances, "mnuShowEntrances", "&Entrances", {}, Checkable, layer(AreaLayer::Entrances)},
        {ShowViews, "mnuShowViews", "&Views", {}, Checkable, layer(AreaLayer::Views)},
        {ShowZones, "mnuShowZones", "&Zones", {}, Checkable, layer(AreaLayer::Zones)},
        {ShowPaths, "mnuShowPaths", "&Paths", {}, Checkable, layer(AreaLayer::Paths)},
        {Grid, "mnuGrid", "G&rid", {}, Checkable, [this] { ShowGrid(!IsGridOn); }},
        {ScreenGuides,
         "mnuScreenGuides",
         "Screen G&uides",
         {},
         Checkable,
         [this] { ShowScreenGuides(!IsScreenGuideOn); }},
        {Palette, "mnuPalette", "Pa&lette", {}, Checkable, [this] { ShowPalette(!IsPaletteOn); }},
        // The viewers are other windows: the program attaches them to these signals.
        {ViewTilesets,
         "mnuViewTilesets",
         "View &Tilesets",
         {},
         Plain,
         [this] { emit ViewTilesetsRequested(); }},
        {ViewTSAs, "mnuViewTSAs", "View T&SAs", {}, Plain, [this] { emit ViewTSAsRequested(); }},
        {ViewObjConv,
         "mnuViewObjConv",
         "View Object &Conversions",
         {},
         Plain,
         [this] { emit ViewObjConvRequested(); }},
        {History, "mnuHistory", "&History", {}, Plain, [this] { ShowHistory(); }},
        {About,
         "mnuAbout",
         "&About Tessary Editor",
         {},
         Plain,
         [this] { QMessageBox::about(this, "About Tessary Editor", AboutText()); }},
        {ContextEdit, "mnuContextEdit", "&Edit...", {}, Plain, [this] { EditSelectedItem(); }},
        {ContextNew, "mnuContextNew", "&New Object", {}, Plain, [this] { this->NewItem(); }},
        {ContextPaste, "mnuContextPaste", "&Paste", {}, Plain, [this] { this->Paste(); }},
        {ContextSelectSameType,
         "mnuContextSelectSameType",
         "Select Same &Type",
         {},
         Plain,
         [this] { SelectSameType(); }},
    };
    // The first three buttons take their icons from the widget style, so they look different from
    // desktop to desktop, while the mode buttons are drawn above. The icons are fetched once, as
    // the table is built.
    const QStyle& look = *style();
    // This button stands for OpenLevel, not OpenRom, although both menu commands open something.
    rows.push_back(button(
        ButtonOpen, "open", look.standardIcon(QStyle::SP_DialogOpenButton), "Open Level...", Plain,
        [this] { ToolbarButtonClick("open"); }, OpenLevel));
    rows.push_back(button(
        ButtonReload, "reload", look.standardIcon(QStyle::SP_BrowserReload), "Reload Level", Plain,
        [this] { ToolbarButtonClick("reload"); }, ReloadLevel));
    rows.push_back(button(
        ButtonSave, "save", look.standardIcon(QStyle::SP_DialogSaveButton), "Save Level...", Plain,
        [this] { ToolbarButtonClick("save"); }, SaveLevel));
    // Pressed shows the current mode.
    rows.push_back(button(
        ButtonEditLayout, "editlayout", LayoutIcon(), "Edit Layout", Checkable,
        [this] { ToolbarButtonClick("editlayout"); }, EditLayout));
    // Each mode thus has two checkable actions, this button and the menu command it stands for,
    // and both must show the same state.
    rows.push_back(button(
        ButtonEditSprites, "editsprites", SpritesIcon(), "Edit Enemies/Sprites", Checkable,
        [this] { ToolbarButtonClick("editsprites"); }, EditSprites));
    // The mode is named several times over in such a row: by the button's id, its key, the icon's
    // kind, the handler's text and the menu command. A new mode must get all of them right, since
    // a mismatch still compiles.
    rows.push_back(button(
        ButtonEditEntrances, "editentrances", AreaModeIcon(ItemKind::Entrance), "Edit Entrances", Checkable,
        [this] { ToolbarButtonClick("editentrances"); }, EditEntrances));
    rows.push_back(button(
        ButtonEditViews, "editviews", AreaModeIcon(ItemKind::View), "Edit Views", Checkable,
        [this] { ToolbarButtonClick("editviews"); }, EditViews));
    rows.push_back(button(
        ButtonEditZones, "editzones", AreaModeIcon(ItemKind::Zone), "Edit Zones", Checkable,
        [this] { ToolbarButtonClick("editzones"); }, EditZones));
    // This row and the next draw the same picture; only the colour differs, pink for PathNode and
    // violet for ProgressPathNode.
    rows.push_back(button(
        ButtonEditPaths, "editpaths", AreaModeIcon(ItemKind::PathNode), "Edit Movement Paths", Checkable,
        [this] { ToolbarButtonClick("editpaths"); }, EditPaths));
    rows.push_back(button(
        ButtonEditProgressPaths, "editprogresspaths", AreaModeIcon(ItemKind::ProgressPathNode),
        "Edit Progress Paths", Checkable, [this] { ToolbarButtonClick("editprogresspaths"); },
        EditProgressPaths));
    return rows;
}

// Describes the menu bar in display order. The entries hold ids and not actions, so an id listed
// here needs its row in ActionTable, and a row that isn't listed, such as ContextEdit, stays out
// of the menu bar.
std::vector<MenuRow> frmLevelEdit::MenuTable() {
    using enum ActionId;
    // The RecentRoms entry has a kind but no action id: it marks the place of the recent ROMs. The
    // separators carry names, each different, so a single one can be told from the rest. On macOS,
    // Qt moves Preferences to the application menu because of the role its row gives it.
    return {
        {"mnuFile",
         "&File",
         {Item(OpenRom),
          {MenuEntry::Kind::RecentRoms},
          Separator("mnuSepRom"),
          Item(OpenLevel),
          Item(ReloadLevel),
          Item(SaveLevel),
          Item(SaveRomAs),
          Item(OpenBackups),
          Item(TestEmulator),
          Item(ExportImage),
          Item(ExportLevelImage),
          Item(ExportWithGrid),
          Separator("mnuSepArea"),
          Item(ExportArea),
          Item(ImportArea),
          Separator("mnuSepPatch"),  // patches of the ROM as saved
          Item(ExportPatch),
          Item(ApplyPatch),
          Separator("mnuSep1"),
          Item(Exit)}},
        {"mnuEditor",
         "&Edit",
         {Item(Undo),
          Item(Redo),
          Separator("mnuSepUndo"),
          Item(Cut),
          Item(Copy),
          Item(Paste),
          Item(Duplicate),
          Item(Delete),
          Separator("mnuSepItems"),
          Item(NewItem),
          Item(SelectAll),
          Separator("mnuSepFind"),
          Item(Find),
          Item(FindNext),
          Item(FindPrevious),
          Item(Replace),
          Separator("mnuSepSelect"),
          Item(EditHeader),
          Item(AreaSettings),
          Item(CheckArea),
          Separator("mnuSep2"),
          Item(EditLayout),
          Item(EditSprites),
          Item(EditEntrances),
          Item(EditViews),
          Item(EditZones),
          Item(EditPaths),
          Item(EditProgressPaths),
          Separator("mnuSepPreferences"),
          Item(Preferences)}},
        {"mnuView",
         "&View",
         {Item(Zoom1x),
          Item(Zoom2x),
          Item(Zoom4x),
          Item(Zoom8x),
          Item(Zoom16x),
          Item(ZoomIn),
          Item(ZoomOut),
          Separator("mnuSep3"),
          Item(Separators),
          Item(Grid),  // drawn above the items, below the area's layers
          Item(ScreenGuides),
          Separator("mnuSepLayers"),
          Item(ShowEntrances),
          Item(ShowViews),
          Item(ShowZones),
          Item(ShowPaths),
          Separator("mnuSep4"),
          Item(ViewTilesets),
          Item(ViewTSAs),
          Item(ViewObjConv),
          Separator("mnuSepHistory"),
          Item(Palette),
          Item(History)}},
        {"mnuHelp", "&Help", {Item(About)}},
    };
}

// Lists the Button rows, which have the icons, and not the menu commands they stand for. The
// separator needs no name here, hence the nullptr.
std::vector<MenuEntry> frmLevelEdit::ToolbarTable() {
    using enum ActionId;
    // The mode buttons keep the order of the Edit menu and of the shortcuts Ctrl+1 to Ctrl+7, so a
    // new mode should take the same place in all three.
    return {Item(ButtonOpen),          Item(ButtonReload),           Item(ButtonSave),
            Separator(nullptr),        Item(ButtonEditLayout),       Item(ButtonEditSprites),
            Item(ButtonEditEntrances), Item(ButtonEditViews),        Item(ButtonEditZones),
            Item(ButtonEditPaths),     Item(ButtonEditProgressPaths)};
}

// Takes the number of the item under the pointer, counted from 1, with 0 for none. ShowContextMenu
// selects that item before it asks for this table, unless it is selected already, so Cut, Copy and
// the rest act on what was clicked. If it is part of a larger selection, they act on the whole of
// it.
std::vector<MenuEntry> frmLevelEdit::ContextTable(std::int16_t hit) {
    using enum ActionId;
    // On an item: what acts on the selection; on empty space: what puts items there.
    if (hit != 0)
        return {Item(ContextEdit), Item(ContextSelectSameType), Separator(nullptr), Item(Cut),
                Item(Copy),        Item(ContextPaste),          Item(Duplicate),    Item(Delete)};
    // A click on empty space leaves the selection as it was, so items may still be selected
    // elsewhere; the commands for them are left out here. Both entries are the context versions,
    // which keep the clicked point.
    return {Item(ContextNew), Item(ContextPaste)};
}

}  // namespace tessary::editor
