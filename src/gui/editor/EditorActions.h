// The editor window's commands as one table: each action's name, text, keys, handler and when it is
// enabled, from which the menus, the toolbar and the view's context menu are built.
#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QMainWindow;
class QMenu;
class QToolBar;

namespace tessary::editor {

// Every command of the editor window. A menu item, a context menu item and a toolbar button is
// each one of these.
enum class ActionId : std::uint8_t {
    OpenRom,
    OpenLevel,
    ReloadLevel,
    SaveLevel,
    SaveRomAs,
    OpenBackups,
    TestEmulator,
    ExportImage,
    ExportLevelImage,
    ExportWithGrid,
    ExportArea,
    ImportArea,
    ExportPatch,
    ApplyPatch,
    Exit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Duplicate,
    Delete,
    NewItem,
    SelectAll,
    Find,
    FindNext,
    FindPrevious,
    Replace,
    EditHeader,
    AreaSettings,
    CheckArea,
    EditLayout,
    EditSprites,
    EditEntrances,  // the area's modes
    EditViews,
    EditZones,
    EditPaths,
    EditProgressPaths,
    Preferences,
    Zoom1x,
    Zoom2x,
    Zoom4x,
    Zoom8x,
    Zoom16x,
    ZoomIn,
    ZoomOut,
    Separators,
    ShowEntrances,  // the View menu's layers
    ShowViews,
    ShowZones,
    ShowPaths,
    Grid,
    ScreenGuides,
    ViewTilesets,
    ViewTSAs,
    ViewObjConv,
    Palette,
    History,
    About,
    ContextEdit,  // the context menu's own items: Edit..., and New and Paste at the menu's cell
    ContextNew,
    ContextPaste,
    ContextSelectSameType,
    ButtonOpen,  // the toolbar's buttons
    ButtonReload,
    ButtonSave,
    ButtonEditLayout,
    ButtonEditSprites,
    ButtonEditEntrances,
    ButtonEditViews,
    ButtonEditZones,
    ButtonEditPaths,
    ButtonEditProgressPaths,
};

enum class CheckKind : std::uint8_t { Plain, Checkable };

// One row of the table. The object name is what tests and outside checks find the action by.
struct ActionRow {
    ActionId Id;
    const char* Name;
    QString Text;
    QList<QKeySequence> Keys;
    CheckKind Check = CheckKind::Plain;
    // Runs on a click. For a checkable action the handler owns the mark: Qt's own flip is undone
    // before the handler runs (a refused 16x zoom keeps the old mark).
    std::function<void()> Handler;
    // Whether the action can be used now; none: always. Asked by UpdateEnabled.
    std::function<bool()> IsEnabled = {};
    QIcon Icon = {};                           // for toolbar buttons
    QString Data = {};                         // a toolbar button's key
    QAction::MenuRole Role = QAction::NoRole;  // where macOS puts it (only set when not NoRole)
    ActionId StandsFor = ActionId::OpenRom;    // a toolbar button: the menu item whose key its tip names
};

// One place in a menu or the toolbar: an action, a separator with its object name, or the recent
// ROMs submenu.
struct MenuEntry {
    enum class Kind : std::uint8_t { Action, Separator, RecentRoms };
    Kind What = Kind::Action;
    ActionId Id = ActionId::OpenRom;
    const char* Name = nullptr;  // a separator's object name
};
inline MenuEntry Item(ActionId id) {
    return {MenuEntry::Kind::Action, id, nullptr};
}
inline MenuEntry Separator(const char* name) {
    return {MenuEntry::Kind::Separator, ActionId::OpenRom, name};
}

struct MenuRow {
    const char* Name;
    QString Title;
    std::vector<MenuEntry> Entries;
};

class EditorActions {
public:
    // Makes one QAction per row, owned by `owner`, and connects its handler.
    EditorActions(QObject& owner, std::vector<ActionRow> rows);

    QAction* Get(ActionId id) const { return Actions.at(id); }

    // Adds the menus to the window's menu bar; the recent ROMs entry is filled by `fillRecent`.
    // Returns the menus by name.
    std::map<std::string, QMenu*> BuildMenus(QMainWindow& window, const std::vector<MenuRow>& menus,
                                             const std::function<void(QMenu&)>& fillRecent) const;
    // Adds the entries to the toolbar (separators without names).
    void BuildToolbar(QToolBar& toolbar, const std::vector<MenuEntry>& entries) const;
    // Empties `menu` and adds the entries.
    void FillMenu(QMenu& menu, const std::vector<MenuEntry>& entries) const;
    // Enables each action as its row's IsEnabled says.
    void UpdateEnabled() const;
    // The toolbar buttons' tooltips: the button's text (without "...") and the key of the menu item
    // it stands for.
    void UpdateToolbarTips() const;

private:
    std::vector<ActionRow> Rows;
    std::map<ActionId, QAction*> Actions;
};

}  // namespace tessary::editor
