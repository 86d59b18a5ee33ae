// The tile picker: lists every object type of the definitions file by name, shows the selected
// type's preview, description and numbers, and hands the chosen type to the Edit Tile dialog.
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

// A modeless window with a dialog border, laid out for its texts and first shown centred over
// `centreOver` (on the screen when there is none); hidden (never destroyed) by OK, Cancel, Escape and its
// close box. The Edit Tile dialog creates it as its child window and refills it with InitPicker before each
// showing; OK with an entry selected raises TilePicked, which that dialog writes into its two type boxes. The
// picker never touches the level.
class frmPickTile : public QWidget {
    Q_OBJECT
public:
    frmPickTile(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);

    // Rebuilds the list from the definitions file (object types, in file order; the file is read
    // afresh) with the filter emptied. The arguments are the calling dialog's current type numbers:
    // the first entry of that type is selected and shown, scrolled into sight; when the file has
    // none, no entry is selected, with "Tile type: N/A", no picture and an empty description.
    // Returns false, leaving every control and table as it was, when the file is missing or cannot
    // be read. Down in the filter box moves into the list; Return or Enter on a line is OK.
    bool InitPicker(std::int16_t Tile1, std::int16_t Tile2);

    // The listed entries' numbers, 0-based, in list order; each list line's item data
    // (Qt::UserRole) is its index here.
    const std::vector<std::int16_t>& EntryTile1() const { return Tile1Entries; }
    const std::vector<std::int16_t>& EntryTile2() const { return Tile2Entries; }

signals:
    // OK with an entry selected: the entry's Tile1 and Tile2.
    void TilePicked(std::int16_t Tile1, std::int16_t Tile2);

private:
    std::vector<std::int16_t> Tile1Entries;
    std::vector<std::int16_t> Tile2Entries;

    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over

    // --- Controls, with their names ---
    QLineEdit* txtFilter = nullptr;
    QListWidget* lstObjects = nullptr;
    QGroupBox* fraPreview = nullptr;
    QLabel* lblNoPreview = nullptr;  // inside fraPreview
    QLabel* imgPreview = nullptr;    // inside fraPreview
    QPlainTextEdit* txtDesc = nullptr;
    QLabel* lblTileType = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows the selected entry (a click or a keyboard selection change); nothing when none is.
    // The definitions file was read again: an open picker lists it anew, keeping the filter and
    // the selected type.
    void DefinitionsChanged();
    // InitPicker without the selection: the list rebuilt from the file with no entry selected, the
    // type's controls emptied and the filter cleared; false, changing nothing, when the file
    // cannot be read.
    bool FillList();
    void ObjectsClick();
    void OKClick();
    void CancelClick();
    // The index into the tables of the selected line, or -1 when none is selected.
    int SelectedEntry() const;
};

}  // namespace tessary::dialogs
