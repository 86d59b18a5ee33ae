// The enemy picker: lists every sprite type of the definitions file by name, shows the selected
// type's preview, description and number, and hands the number to the Edit Enemy dialog.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "gui/editor/Session.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessary::dialogs {

// Modeless, with a dialog border, laid out for its texts and first shown centred over `centreOver`;
// hidden, never destroyed, by OK, Cancel, Escape and the close box.
// The Edit Enemy dialog creates it as its child window and refills it with InitPicker before each
// showing; OK with an entry selected raises EnemyPicked, which that dialog writes into its type
// box. The picker never touches the level.
class frmPickEnemy : public QWidget {
    Q_OBJECT
public:
    frmPickEnemy(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);

    // Rebuilds the list from the sprite section of the definitions file, in file order, with the
    // filter emptied. `ObjType` is the dialog's current type: its first entry is selected and shown,
    // scrolled into sight; when the file has none, no entry is selected, with "Enemy type: N/A", no
    // picture and an empty description. Returns false, leaving every control as it was, when the
    // definitions file is missing or cannot be read. Down in the filter box moves into the list;
    // Return or Enter on a line is OK.
    bool InitPicker(std::int16_t ObjType);

    // The sprite type of every list entry, by the index each list item carries as its data.
    const std::vector<std::int16_t>& EntryObjType() const { return ObjTypeEntries; }

signals:
    // OK with an entry selected: the entry's sprite type.
    void EnemyPicked(std::int16_t ObjType);

private:
    // Shows the selected entry's picture (or the "no preview" label), description (or "No
    // description for this object.") and "Enemy type: N"; nothing when no entry is selected.
    // The definitions file was read again: an open picker lists it anew, keeping the filter and
    // the selected type.
    void DefinitionsChanged();
    // InitPicker without the selection: the list rebuilt from the file with no entry selected, the
    // type's controls emptied and the filter cleared; false, changing nothing, when the file
    // cannot be read.
    bool FillList();
    void ShowSelectedEntry();
    // OK: EnemyPicked with the selected type, then hides; with no selection it only hides.
    void OkClick();
    void CancelClick();

    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over
    // The sprite type of every list entry, by the index each list item carries as its data.
    std::vector<std::int16_t> ObjTypeEntries;

    // --- Controls, with their names ---
    QLineEdit* txtFilter = nullptr;
    QListWidget* lstObjects = nullptr;
    QGroupBox* fraPreview = nullptr;
    QLabel* lblNoPreview = nullptr;  // inside fraPreview, over imgPreview
    QLabel* imgPreview = nullptr;    // inside fraPreview
    QPlainTextEdit* txtDesc = nullptr;
    QLabel* lblTileType = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The index into EntryObjType of the selected line, or -1 when none is selected.
    int SelectedEntry() const;
};

}  // namespace tessary::dialogs
