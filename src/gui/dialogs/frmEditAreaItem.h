// The dialog of one entrance, view, zone or path node: every named field of its record and the
// other bytes as hexadecimal text (RecordFieldsForm), stored as one edit of the level document on
// OK. A path node's dialog also edits its path's id.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "core/level/AreaRecords.h"
#include "gui/editor/Session.h"

class QCloseEvent;
class QLabel;
class QPushButton;

namespace tessary::dialogs {

class RecordFieldsForm;

// A dialog window of `parent` (the program gives the editor), modeless, first shown centred over
// `centreOver`, as Edit Enemy is: hidden, never destroyed, by OK, Cancel, Escape and the close box.
// One for each area kind (`items` Entrance, View, Zone, PathNode or ProgressPathNode), named
// "frmEditEntrance", "frmEditView", "frmEditZone", "frmEditPathNode", "frmEditProgressPathNode".
// While it is shown it follows its item through the document: a change made elsewhere updates
// the controls the user has not changed, a renumbering takes it to the item's new number, and an
// item that left the level closes it.
class frmEditAreaItem : public QWidget {
    Q_OBJECT
public:
    frmEditAreaItem(editor::Session& session, ItemKind items, QWidget* centreOver, QWidget* parent = nullptr);
    ~frmEditAreaItem() override;

    ItemKind Items() const { return ItemsEdited; }
    // The item shown (1-based); 0 before the first GetReady.
    std::int16_t Number() const { return EditingNumber; }

    // Fills every control from item `number` (1-based) and its path's record; a number that names
    // no item leaves the controls as they are.
    void GetReady(std::int16_t number);

signals:
    // Cancel, Escape or the close box closed the dialog: the editor takes back an item it added
    // only to open this dialog.
    void Cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // OK: refuses an other-bytes text of the wrong form, and whatever the core's record edit
    // refuses, with its message (writing nothing and staying open); otherwise stores the changed
    // fields (the node's and its path's id in one step) and hides. Nothing changed: hides.
    void OkClick();
    void CancelClick();
    void DocumentChanged(const DocumentChange& change);
    bool NamesAnItem(std::int16_t number) const;
    // The path of the node shown (0-based index in its block), or nothing.
    std::optional<std::size_t> PathIndex() const;
    void ShowItem(bool isFollowing);
    void Refuse(const QString& message);

    editor::Session& TheSession;
    ItemKind ItemsEdited;
    RecordKind Records;
    QPointer<QWidget> CentreOverWindow;
    std::int16_t EditingNumber = 0;
    std::optional<std::size_t> EditingPath;

    QLabel* lblItem = nullptr;
    RecordFieldsForm* Fields = nullptr;
    QLabel* lblPath = nullptr;               // "Path 2", path nodes only
    RecordFieldsForm* PathFields = nullptr;  // the path's id, path nodes only
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    int DocumentListener = 0;
};

// The window's object name and title for the items of `items` ("frmEditEntrance", "Edit Entrance").
QString AreaItemDialogName(ItemKind items);
QString AreaItemDialogTitle(ItemKind items);

}  // namespace tessary::dialogs
