// The Find window: what to look for in the open area (an object type, a sprite type with a
// settings field or nybble, an entrance type or id, or an item by number), and in its replace part
// what to change in every match. With "In every area of this ROM" it lists the matches of every
// area instead; a double-clicked line opens its area with the item selected.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/edit/FindItems.h"
#include "core/edit/ReplaceItems.h"
#include "gui/editor/Session.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;

namespace tessary::dialogs {

// What the Find window looks for: its pages, in the order of cboFindKind.
enum class FindPage : std::uint8_t { Object, Sprite, Entrance, Number };

// A modeless top-level window (objectName "frmFind") owned by the editor. Hidden, never
// destroyed, by Close, Escape and its close box.
class frmFind : public QWidget {
    Q_OBJECT
public:
    frmFind(editor::Session& session, QWidget* parent = nullptr);

    // Shown for finding (the replace part hidden), or for replacing.
    void ShowFind();
    void ShowReplace();
    bool IsReplacing() const;

    // The query and the replacement the controls say; nothing (after saying why in lblMessage)
    // when a field's value is missing.
    std::optional<ItemQuery> Query();
    ItemReplacement Replacement();

    // Find: in the open area (the editor selects the matches) or, with chkEveryArea, in every
    // area of the ROM, listed in lstAreaMatches. Replace All: every match in the open area.
    void FindClick();
    void ReplaceClick();
    // The matches the every-area list shows, a line each.
    const std::vector<AreaMatch>& AreaMatches() const { return RomFound.Matches; }
    // A line of the every-area list chosen: its area opened, its item selected.
    void OpenAreaMatch(int line);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the window, raised; a window not shown yet first takes the page of the editor's mode and
    // stands centred over the editor.
    void ShowOverEditor();
    // The sprite type's fields in the field lists.
    void FillFieldNames();
    // The entrance type chosen or typed: -1 for any, nothing for a text that is neither a listed
    // name nor a number 0-255.
    std::optional<int> EntranceTypeChosen() const;

    editor::Session& TheSession;
    QComboBox* cboFindKind = nullptr;
    QStackedWidget* stkPages = nullptr;
    QSpinBox* spnTile1 = nullptr;
    QCheckBox* chkTile2 = nullptr;
    QSpinBox* spnTile2 = nullptr;
    QSpinBox* spnSpriteType = nullptr;
    QComboBox* cboField = nullptr;
    QLineEdit* txtFieldValue = nullptr;
    QCheckBox* chkNybble = nullptr;
    QSpinBox* spnNybble = nullptr;
    QSpinBox* spnNybbleValue = nullptr;
    QComboBox* cboEntranceType = nullptr;
    QCheckBox* chkEntranceId = nullptr;
    QSpinBox* spnEntranceId = nullptr;
    QComboBox* cboNumberKind = nullptr;
    QSpinBox* spnNumber = nullptr;
    QGroupBox* grpReplace = nullptr;
    QCheckBox* chkNewTile1 = nullptr;
    QSpinBox* spnNewTile1 = nullptr;
    QCheckBox* chkNewTile2 = nullptr;
    QSpinBox* spnNewTile2 = nullptr;
    QCheckBox* chkNewSpriteType = nullptr;
    QSpinBox* spnNewSpriteType = nullptr;
    QComboBox* cboSetField = nullptr;
    QLineEdit* txtSetFieldValue = nullptr;
    QCheckBox* chkSetNybble = nullptr;
    QSpinBox* spnSetNybble = nullptr;
    QSpinBox* spnSetNybbleValue = nullptr;
    QCheckBox* chkEveryArea = nullptr;
    QTreeWidget* lstAreaMatches = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdClose = nullptr;

    RomMatches RomFound;
};

}  // namespace tessary::dialogs
