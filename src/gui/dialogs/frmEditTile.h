// The Edit Tile dialog: edits one layout object's type bytes, position and size, showing the
// type's name, description and preview picture from the definitions file.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "gui/dialogs/FollowedBoxes.h"
#include "gui/editor/Session.h"

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tessary::widgets {
class UpDown;
}

namespace tessary::dialogs {

class frmPickTile;

// A dialog window of `parent` (the program gives the editor: the dialog stays above it while the user
// works in the view beside it).
// A modeless window laid out for its texts, first shown centred over `centreOver`; hidden (never
// destroyed) by OK, Cancel, Escape and its close box, each of which also hides the tile picker. The caller
// shows it and then calls GetReady. Every event works on the object that Session::EditingObject names at that
// moment; nothing else is kept but the boxes' texts. While it is shown the dialog follows its object through
// the level document: a change made elsewhere (a drag, a nudge, an undo) updates the boxes the user has not
// changed since they were filled, and a reorder takes the dialog along to the object's new number. The dialog
// owns its tile picker (TilePicker, a window of its own with this dialog as its parent), whose OK writes the
// chosen type into txtTile1, then txtTile2.
class frmEditTile : public QWidget {
    Q_OBJECT
public:
    frmEditTile(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);
    ~frmEditTile() override;

    // Fills every box from object EditingObject (decimal text: txtTile1, txtTile2, txtXPos, txtYPos,
    // txtWidth, txtHeight in this order, each change running LoadTileData), sets "Object number N"
    // and runs LoadTileData. A number that names no object of the open level is refused: the dialog
    // and the picker are hidden and nothing is filled.
    void GetReady();

    // Shows the name, preview and description of the type in the two boxes, looked up with the
    // boxes' texts exactly as typed (section txtTile2, key txtTile1): "05" finds nothing under 5.
    // Missing definitions read "Unknown tile", "No description available." and no preview; a
    // preview file that Qt cannot decode (WMF among them) counts as none.
    void LoadTileData();

    // The tile picker this dialog owns (a window of its own with this dialog as its parent).
    frmPickTile* TilePicker() const { return Picker; }

signals:
    // Cancel, Escape or the close box closed the dialog: the editor takes back an item it added
    // only to open this dialog.
    void Cancelled();

protected:
    // The close box discards the edits, as Cancel does.
    void closeEvent(QCloseEvent* event) override;

private:
    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over
    frmPickTile* Picker = nullptr;

    // --- Controls, with their names ---
    QLabel* lblObjNum = nullptr;
    QLabel* lblObjName = nullptr;
    std::array<QLabel*, 4> lblInfo{};  // named "lblInfo_0" .. "lblInfo_3"
    QPushButton* cmdPickTile = nullptr;
    QLineEdit* txtTile1 = nullptr;
    QLineEdit* txtTile2 = nullptr;
    QLineEdit* txtXPos = nullptr;
    QLineEdit* txtYPos = nullptr;
    QLineEdit* txtWidth = nullptr;
    QLineEdit* txtHeight = nullptr;
    widgets::UpDown* udTile1 = nullptr;
    widgets::UpDown* udTile2 = nullptr;
    widgets::UpDown* udXPos = nullptr;
    widgets::UpDown* udYPos = nullptr;
    widgets::UpDown* udWidth = nullptr;
    widgets::UpDown* udHeight = nullptr;
    QGroupBox* fraPreview = nullptr;
    QLabel* imgPreview = nullptr;    // inside fraPreview
    QLabel* lblNoPreview = nullptr;  // inside fraPreview, over imgPreview
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void PickTileClick();
    // Stores the six boxes into object EditingObject as one edit of the level document, each read
    // leniently and rounded half to even. A value the edit refuses (a type byte outside 0..255, a
    // position or size outside -32768..32767, or no finite number) is reported by a warning with
    // the edit's message, the box at fault selected; nothing is written and the dialog stays open.
    // A number that names no object writes nothing and closes the dialog without a word.
    void OKClick();
    void CancelClick();
    void CloseDialog();
    bool NamesAnObject(std::int16_t number) const;
    void DocumentChanged(const DocumentChange& change);
    void ShowObject(bool isFollowing);

    FollowedBoxes Boxes;
    int DocumentListener = 0;
};

}  // namespace tessary::dialogs
