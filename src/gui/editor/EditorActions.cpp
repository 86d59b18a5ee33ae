// Building the editor window's actions, menus, toolbar and context menu from their tables.
#include "gui/editor/EditorActions.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <utility>

namespace tessary::editor {

// Turns the table of rows into one QAction per id and keeps both: the map serves lookups through
// Get, the rows serve later refreshes. Menus, the toolbar and refilled menus all show these same
// shared actions, so a change of text, mark or enabled state appears everywhere at once. Every id
// used in an entry or in StandsFor needs a row, because Get throws std::out_of_range for one that
// has none.
EditorActions::EditorActions(QObject& owner, std::vector<ActionRow> rows) : Rows(std::move(rows)) {
    for (const ActionRow& row : Rows) {
        auto* action = new QAction(row.Icon, row.Text, &owner);
        action->setObjectName(QString::fromUtf8(row.Name));
        action->setCheckable(row.Check == CheckKind::Checkable);
        if (!row.Keys.isEmpty()) action->setShortcuts(row.Keys);
        if (!row.Data.isEmpty()) {
            action->setData(row.Data);
            action->setToolTip(row.Text);
        }
        if (row.Role != QAction::NoRole) action->setMenuRole(row.Role);
        if (row.Handler) {
            // Qt flips a checkable item's mark before it reports the click; the handlers own the
            // marks, so the flip is undone first.
            QObject::connect(action, &QAction::triggered, &owner,
                             [action, handler = row.Handler](bool checked) {
                                 // With the mark off, a click arrives as checked = true and this
                                 // sets it back to false. setChecked emits toggled, not triggered,
                                 // so the handler runs once.
                                 if (action->isCheckable()) action->setChecked(!checked);
                                 handler();
                             });
        }
        Actions[row.Id] = action;
    }
}

// The result is keyed by each row's Name, plus the fixed key mnuOpenRecent when an entry asks for
// that submenu.
std::map<std::string, QMenu*> EditorActions::BuildMenus(QMainWindow& window,
                                                        const std::vector<MenuRow>& menus,
                                                        const std::function<void(QMenu&)>& fillRecent) const {
    std::map<std::string, QMenu*> built;
    for (const MenuRow& row : menus) {
        QMenu* menu = window.menuBar()->addMenu(row.Title);
        menu->setObjectName(QString::fromUtf8(row.Name));
        for (const MenuEntry& entry : row.Entries) {
            switch (entry.What) {
                case MenuEntry::Kind::Action:
                    menu->addAction(Get(entry.Id));
                    break;
                case MenuEntry::Kind::Separator:
                    menu->addSeparator()->setObjectName(QString::fromUtf8(entry.Name));
                    break;
                case MenuEntry::Kind::RecentRoms: {
                    QMenu* recent = menu->addMenu("Open Rec&ent");
                    recent->setObjectName("mnuOpenRecent");
                    // A submenu's entry in its parent is a QAction separate from the QMenu, so
                    // each is named for lookup.
                    recent->menuAction()->setObjectName("mnuOpenRecent");
                    fillRecent(*recent);
                    built["mnuOpenRecent"] = recent;
                    break;
                }
            }
        }
        built[row.Name] = menu;
    }
    return built;
}

// A RecentRoms entry adds nothing here.
void EditorActions::BuildToolbar(QToolBar& toolbar, const std::vector<MenuEntry>& entries) const {
    for (const MenuEntry& entry : entries) {
        if (entry.What == MenuEntry::Kind::Separator) {
            toolbar.addSeparator();
        } else if (entry.What == MenuEntry::Kind::Action) {
            toolbar.addAction(Get(entry.Id));
        }
    }
}

void EditorActions::FillMenu(QMenu& menu, const std::vector<MenuEntry>& entries) const {
    // Clearing deletes the menu's own separators, but the shared actions belong to the owner and
    // survive to be added again.
    menu.clear();
    for (const MenuEntry& entry : entries) {
        if (entry.What == MenuEntry::Kind::Separator) {
            menu.addSeparator();
        } else if (entry.What == MenuEntry::Kind::Action) {
            menu.addAction(Get(entry.Id));
        }
    }
}

// Rows without IsEnabled are skipped and keep the state they have.
void EditorActions::UpdateEnabled() const {
    for (const ActionRow& row : Rows)
        if (row.IsEnabled) Get(row.Id)->setEnabled(row.IsEnabled());
}

void EditorActions::UpdateToolbarTips() const {
    for (const ActionRow& row : Rows) {
        // Only rows with Data get a tip, so the default StandsFor of the others is never looked
        // up.
        if (row.Data.isEmpty()) continue;
        QString text = row.Text;
        if (text.endsWith("...")) text.chop(3);
        // Read from the live action, not from the row's Keys; shortcut() gives the first of
        // several. "Open..." with Ctrl+O becomes "Open (Ctrl+O)", and without a key just "Open".
        const QKeySequence key = Get(row.StandsFor)->shortcut();
        if (!key.isEmpty()) text += " (" + key.toString(QKeySequence::NativeText) + ")";
        Get(row.Id)->setToolTip(text);
    }
}

}  // namespace tessary::editor
