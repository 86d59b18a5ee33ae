// The header editor: the time limit, start position, tileset, backgrounds and S.P. value of the
// open level's header, read from and written into HeaderBytes through the core's field map.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "core/level/HeaderFields.h"
#include "gui/editor/Session.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary::widgets {
class UpDown;
}

namespace tessary::dialogs {

// The S.P. help, four lines joined by line feeds.
inline constexpr const char* SPHelpText =
    "The S.P. option is experimental, and should only be used by advanced users!\n"
    "So please, take care when using it, since it may crash the game or cause weird things to happen.\n"
    "I haven't fully tested what it does, but I think it specifies how Mario enters the level- eg. pipe, "
    "groundpound, standing, etc.\n"
    "If you can verify that it works and provide me some sample values, it would be great! :)";

// A modeless top-level window laid out for its texts, first shown centred over `centreOver`; its
// controls carry their names as object names (the labels "lblInfo0" to "lblInfo5"). Hidden, never
// destroyed, by OK, Cancel, Escape and its close box.
class frmHeaderEdit : public QWidget {
    Q_OBJECT
public:
    frmHeaderEdit(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);

    // Loads every box from HeaderBytes (the start position divided by 16). A field the header is too
    // short to hold leaves its box empty and disabled, with its arrows, and OK leaves it out.
    void InitEditor();

private:
    // The Click of cmdOK: each enabled box's number (times 16 for the start position) rounded half
    // to even and written into every copy of its field, in the order time limit, start X, start Y,
    // tileset, far and near background, S.P., as one edit of the level document; then hide. A number that a
    // 16-bit field cannot hold (outside 0..65535 once multiplied and rounded, or not finite)
    // writes nothing: a message names the field and its range, and the dialog stays open with
    // what was typed, the box in question focused.
    void OKClick();
    // The Click of cmdCancel (and Escape): hides; nothing is written.
    void CancelClick();
    // The Click of cmdSPHelp: the S.P. help as an information message.
    void SPHelpClick();

    // The box of a field, in HeaderFieldDefs order.
    QLineEdit* FieldBox(HeaderField field) const;

    std::array<QLabel*, 6> lblInfo{};
    QLineEdit* txtTimeLimit = nullptr;
    widgets::UpDown* udTimeLimit = nullptr;
    QLineEdit* txtStartX = nullptr;
    widgets::UpDown* udStartX = nullptr;
    QLineEdit* txtStartY = nullptr;
    widgets::UpDown* udStartY = nullptr;
    QLineEdit* txtTileset = nullptr;
    widgets::UpDown* udTileset = nullptr;
    QLineEdit* txtBGFar = nullptr;
    widgets::UpDown* udBGFar = nullptr;
    QLineEdit* txtBGNear = nullptr;
    widgets::UpDown* udBGNear = nullptr;
    QPushButton* cmdSPHelp = nullptr;
    QLineEdit* txtSP = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over

    // The arrows of a field's box; nothing for S.P.
    widgets::UpDown* FieldArrows(HeaderField field) const;
};

}  // namespace tessary::dialogs
